// A new lab document from the browser in non-browser mode: the offer, the video copy
// under its short name, the snapshot figure and its JPEG from the real converter, the
// new document in our browser, the refusals, copying a picture and printing to PDF.
#include "browser/browser_mode.h"
#include "browser/browser_window.h"
#include "browser/figure_snapshot.h"
#include "core/child_windows.h"
#include "core/experiment_state.h"
#include "files/opening.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/launcher.h"
#include "platform/printer.h"
#include "platform/prompt.h"
#include "shell/main_window.h"
#include "support/click.h"
#include "support/test_support.h"
#include "support/video_screen.h"
#include "video/video_commands.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QtTest>

using namespace zvk;

class LabDocumentTest : public QObject {
  Q_OBJECT
  QString app_dir_, lab_;

  // A copy of a generated clip as `name` in a fresh lab folder, opened.
  void open_copy(const QString& name) {
    lab_ = test::scratch_dir();
    const QString video = QDir(lab_).filePath(name);
    QVERIFY(QFile::copy(test::media_path(QStringLiteral("falling_ball_avi_mjpeg_320x240_15fps.avi")), video));
    ScopedScriptedPrompts script;
    script->answers.push_back(Answer::Ok);  // no saved parameters
    open_video_by_path(video);
    QVERIFY(state.video_open);
  }
  QString in_lab(const char* name) const { return QDir(lab_).filePath(QLatin1String(name)); }

 private slots:
  void initTestCase() {
    app_dir_ = test::scratch_dir();
    QVERIFY(test::make_video_screen(app_dir_));
  }

  void acceptingCreatesTheFilesAndShowsTheNewDocument() {
    ScopedFakeClipboard clip(set_clipboard_backend);
    open_copy(QStringLiteral("Pendulum1.avi"));
    ScopedScriptedPrompts script;
    script->answers = {Answer::Yes, Answer::Ok};  // the offer, "Press OK to finish."
    show_browser();
    QVERIFY2(script->shown.size() >= 2, qPrintable(script->texts().join(" | ")));
    const QString offer = script->shown[0].text;
    QVERIFY(offer.startsWith(QStringLiteral("The htm file associated with this video file could not be found.")));
    QVERIFY(offer.endsWith(in_lab("Pendulu.htm") + '\n' + in_lab("Pendulu.bmp") + '\n' + in_lab("pendulu.jpg") + '\n' +
                           in_lab("Pendulu.avi")));
    QCOMPARE(script->shown[1].text, QStringLiteral("Press OK to finish."));
    QCOMPARE(main_window()->windowTitle(), QStringLiteral("Zelvan-Kinetics-Pendulu"));
    QCOMPARE(state.video_file, in_lab("Pendulu.avi"));
    QVERIFY(state.video_open);
    QVERIFY(QFile::exists(in_lab("Pendulum1.avi")));  // the old video is left alone
    QCOMPARE(QImage(in_lab("Pendulu.bmp")).size(), QSize(242, 182));
    QCOMPARE(clip->image().size(), QSize(242, 182));  // the snapshot went through the clipboard
    if (!find_program(QStringLiteral("cjpeg")).isEmpty()) {
      QImage jpeg;
      QVERIFY(jpeg.load(in_lab("pendulu.jpg"), "JPEG"));
      QCOMPARE(jpeg.size(), QSize(242, 182));
    }
    BrowserWindow* b = browser_window();
    QVERIFY(b);
    QCOMPARE(b->view().kind, PageKind::Lab);
    QCOMPARE(b->view().figure_loaded_path, in_lab("Pendulu.bmp"));
    QVERIFY2(script->shown.size() == 2, qPrintable(script->texts().join(" | ")));
    // Kept for a look in a general web browser.
    if (!qEnvironmentVariableIsEmpty("ZVK_KEEP_LAB")) {
      const QString keep = QString::fromLocal8Bit(qgetenv("ZVK_KEEP_LAB"));
      QDir().mkpath(keep);
      for (const char* f : {"Pendulu.htm", "Pendulu.bmp", "pendulu.jpg"}) {
        QFile::remove(QDir(keep).filePath(QLatin1String(f)));
        QFile::copy(in_lab(f), QDir(keep).filePath(QLatin1String(f)));
      }
      b->grab().save(QDir(keep).filePath(QStringLiteral("browser.png")));
    }

    // A right click on the figure copies it.
    clip->clear();
    QWidget* image1 = find_control(QStringLiteral("Browser"), QStringLiteral("Image1"));
    test::click(image1, QPointF(5, 5), Qt::RightButton);
    QCOMPARE(clip->image().size(), QSize(242, 182));
    QCOMPARE(b->view().pane_back_color, PANE_GREY);  // the pane below did not toggle
    QVERIFY(script->shown.back().text.startsWith(QStringLiteral("This image is now on the clipboard.")));

    // Print, Yes: our own pages to the PDF of the fake printer.
    ScopedFakePrinter printer(set_printer_backend);
    printer->folder = test::scratch_dir();
    script->answers = {Answer::Yes};
    test::click(find_control(QStringLiteral("Browser"), QStringLiteral("Label4")), QPointF(2, 2), Qt::LeftButton);
    QCOMPARE(printer->files.size(), 1);
    QVERIFY(QFileInfo(printer->files[0]).size() > 1000);
    if (!qEnvironmentVariableIsEmpty("ZVK_KEEP_LAB")) {
      const QString kept = QDir(QString::fromLocal8Bit(qgetenv("ZVK_KEEP_LAB"))).filePath(QStringLiteral("print.pdf"));
      QFile::remove(kept);
      QFile::copy(printer->files[0], kept);
    }
    // No: the desktop's browser gets the document.
    ScopedFakeLauncher launcher(set_launcher_backend);
    script->answers = {Answer::No};
    test::click(find_control(QStringLiteral("Browser"), QStringLiteral("Label4")), QPointF(2, 2), Qt::LeftButton);
    QCOMPARE(launcher->calls.size(), size_t(1));
    QCOMPARE(launcher->calls[0].program, in_lab("Pendulu.htm"));
    close_child_window(browser_window());
  }

  void decliningOrRefusingToReplaceWritesNothing() {
    QTRY_VERIFY(!browser_window());
    open_copy(QStringLiteral("cart.avi"));
    {
      ScopedScriptedPrompts script;
      script->answers = {Answer::No};
      show_browser();
      QCOMPARE(script->shown.size(), size_t(1));
      QVERIFY(!script->shown[0].text.contains(QStringLiteral("cart.avi")));  // no copy listed
      QVERIFY(!browser_window());
      QVERIFY(!QFile::exists(in_lab("cart.htm")));
    }
    QFile old(in_lab("cart.bmp"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("mine");
    old.close();
    {
      ScopedScriptedPrompts script;
      script->answers = {Answer::Yes, Answer::Cancel};
      show_browser();
      QCOMPARE(script->shown.size(), size_t(2));
      QCOMPARE(script->shown[1].text, QStringLiteral("Replace existing file?\n\n") + in_lab("cart.bmp"));
      QVERIFY(!browser_window());
      QCOMPARE(QFileInfo(in_lab("cart.bmp")).size(), 4);
      QVERIFY(!QFile::exists(in_lab("cart.htm")));
    }
    {
      // With the analysis wizard open there is no question at all.
      ScopedScriptedPrompts script;
      state.analysis_wizard_open = true;
      show_browser();
      state.analysis_wizard_open = false;
      QVERIFY(script->shown.empty());
      QVERIFY(!browser_window());
    }
  }
};

ZVK_QTEST_MAIN(LabDocumentTest)
#include "test_lab_document_qtest.moc"
