// The browser as the start screen, on the sample lab written by the generator (linked
// beside this test as the program's own lab): first sight, links, history, the video
// hand-over and the way back.
#include "browser/browser_mode.h"
#include "browser/browser_window.h"
#include "browser/lab_template.h"
#include "core/child_windows.h"
#include "core/experiment_state.h"
#include "files/opening.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/launcher.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "shell/main_window.h"
#include "support/click.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>
#include <QTemporaryDir>
#include <QtTest>

using namespace zvk;

namespace {

// Top of pane `p` in the document area, in twips.
int pane_top(BrowserWindow* b, int p) {
  QWidget* pane = b->findChild<QWidget*>(QStringLiteral("Picture1(%1)").arg(p));
  return pane ? static_cast<int>(std::lround(px_to_twips(pane->y()))) : 0;
}

void click_label(const QString& name) {
  QWidget* w = find_control(QStringLiteral("Browser"), name);
  QVERIFY2(w, qPrintable(name));
  test::click(w, QPointF(2, 2), Qt::LeftButton);
}

}  // namespace

class BrowserTest : public QObject {
  Q_OBJECT
  QTemporaryDir app_dir_;
  QPointer<MainWindow> window_;

  void fresh_start() {
    if (window_) delete window_.data();
    qputenv("ZVK_APP_PATH", app_dir_.path().toLocal8Bit());
    start_up(QString());
    window_ = physics_mdi();
    QVERIFY(window_);
  }

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    set_display_scale(1.0);
  }

  void firstStartShowsTheSampleLabCover() {
    ScopedScriptedPrompts script;
    fresh_start();
    QVERIFY2(script->shown.empty(), qPrintable(script->texts().join(" | ")));
    QVERIFY(state.browser_mode);
    BrowserWindow* b = browser_window();
    QVERIFY(b);
    QCOMPARE(b->view().kind, PageKind::Cover);
    QVERIFY(b->view().figure_loaded_path.endsWith(QStringLiteral("zvk.jpg")));
    QVERIFY(find_control(QStringLiteral("Browser"), QStringLiteral("zvk_link(0)")));
    QVERIFY(find_control(QStringLiteral("Browser"), QStringLiteral("Image1"))->isVisible());
  }

  void linkOpensALabDocumentAndItsVideoOpensReadyToMark() {
    ScopedScriptedPrompts script;
    BrowserWindow* b = browser_window();
    QVERIFY(b);
    // zvk_link(3) is the first experiment after Cover, Contents and All experiments.
    click_label(QStringLiteral("zvk_link(3)"));
    QCOMPARE(b->view().kind, PageKind::Lab);
    QVERIFY(state.browser_document_path.endsWith(QStringLiteral("ball.htm")));
    QVERIFY(b->view().figure_loaded_path.endsWith(QStringLiteral("ball.bmp")));
    QCOMPARE(b->history().entries().size(), 2);
    QVERIFY(find_control(QStringLiteral("Browser"), QStringLiteral("open_the_video"))->isEnabled());
    QVERIFY(script->shown.empty());

    click_label(QStringLiteral("open_the_video"));
    QVERIFY(state.video_open);
    QVERIFY(state.video_file.endsWith(QStringLiteral("ball.avi")));
    QCOMPARE(state.params.max_frame, 29);  // from the parameters stored in the video
    QVERIFY(state.params.video_scale_x != 400);

    // "Lab Document" brings the same document back at the same place.
    show_browser();
    QCOMPARE(b->view().kind, PageKind::Lab);
    QVERIFY(state.browser_document_path.endsWith(QStringLiteral("ball.htm")));
  }

  void historyAndIndexPage() {
    ScopedScriptedPrompts script;
    BrowserWindow* b = browser_window();
    click_label(QStringLiteral("zvk_link(2)"));  // all experiments: an index page
    QCOMPARE(b->view().kind, PageKind::Index);
    QCOMPARE(b->view().index_rows.size(), size_t(8));
    click_label(QStringLiteral("zvk_sub_link(1)"));
    QVERIFY(state.browser_document_path.endsWith(QStringLiteral("throw.htm")));
    b->back();
    QCOMPARE(b->view().kind, PageKind::Index);
    b->forward();  // "<" left the index page selected: ">" goes on to the lab page again
    QVERIFY(state.browser_document_path.endsWith(QStringLiteral("throw.htm")));
    QVERIFY(script->shown.empty());
  }

  void rightClickTogglesTheBackgroundAndRedraws() {
    BrowserWindow* b = browser_window();
    click_label(QStringLiteral("zvk_link(4)"));
    QWidget* pane = find_control(QStringLiteral("Browser"), QStringLiteral("Picture1(0)"));
    test::click(pane, QPointF(5, 5), Qt::RightButton);
    QCOMPARE(b->view().pane_back_color, QColor(Qt::white));
    QCOMPARE(b->view().kind, PageKind::Lab);
    test::click(pane, QPointF(5, 5), Qt::RightButton);
    QCOMPARE(b->view().pane_back_color, PANE_GREY);
  }

  // In a lab document the wheel and the keys scroll as the scroll bar does, and Ctrl+C
  // copies the document's text as plain text.
  void documentWheelKeysAndCopy() {
    ScopedFakeClipboard clip(set_clipboard_backend);
    BrowserWindow* b = browser_window();
    click_label(QStringLiteral("zvk_link(3)"));
    QCOMPARE(b->view().kind, PageKind::Lab);
    auto* bar = b->findChild<QScrollBar*>(QStringLiteral("VScroll1"));
    QWidget* pane = find_control(QStringLiteral("Browser"), QStringLiteral("Picture1(0)"));
    QVERIFY(bar && pane && bar->maximum() > 40);
    QCOMPARE(bar->value(), 0);
    QWheelEvent down(QPointF(30, 30), pane->mapToGlobal(QPointF(30, 30)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane, &down);
    QCOMPARE(bar->value(), 3 * bar->singleStep());
    QCOMPARE(pane_top(b, 0), -100 * bar->value());  // the panes moved with the bar
    struct Key {
      Qt::Key key;
      int value;  // -1: the end
    };
    for (const Key k : {Key{Qt::Key_Home, 0}, Key{Qt::Key_Down, bar->singleStep()}, Key{Qt::Key_Up, 0}, Key{Qt::Key_End, -1}}) {
      QTest::keyClick(pane, k.key);
      QCOMPARE(bar->value(), k.value < 0 ? bar->maximum() : k.value);
    }
    QTest::keyClick(pane, Qt::Key_Home);
    QTest::keyClick(pane, Qt::Key_PageDown);
    // A page is the view's height less a line.
    QVERIFY2(bar->value() > 40 && bar->value() < 70, qPrintable(QString::number(bar->value())));
    QTest::keyClick(pane, Qt::Key_PageUp);
    QCOMPARE(bar->value(), 0);

    QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
    const QString text = clip->text();
    QVERIFY(clip->image().isNull());
    const QStringList lines = text.split(QLatin1Char('\n'));
    QVERIFY2(lines.size() > 20, qPrintable(text));
    QVERIFY(lines.contains(QStringLiteral("Discussion")));
    QVERIFY(lines.contains(QStringLiteral("Graphical Analysis")));
    // Words stay whole and apart: no letter-by-letter blanks, no words run together.
    QVERIFY2(!text.contains(QStringLiteral("  ")), qPrintable(text));
    QVERIFY(text.indexOf(QStringLiteral("Discussion")) < text.indexOf(QStringLiteral("The Model")));
  }

  void useYourBrowserAndCalcGoThroughTheLauncher() {
    ScopedFakeLauncher fake(set_launcher_backend);
    click_label(QStringLiteral("Label5"));
    QCOMPARE(fake->calls.size(), size_t(1));
    QCOMPARE(fake->calls[0].kind, QStringLiteral("open"));
    QVERIFY(fake->calls[0].program.endsWith(QStringLiteral("zvkmain.htm")));
  }

  // Without a web browser the student learns why nothing opened, and which page.
  void useYourBrowserWithoutAWebBrowserSaysSo() {
    ScopedFakeLauncher fake(set_launcher_backend);
    fake->open_result = false;
    ScopedScriptedPrompts script;
    click_label(QStringLiteral("Label5"));
    QCOMPARE(script->shown.size(), size_t(1));
    const QString page = QDir::toNativeSeparators(state.settings.lab_directory + QStringLiteral("zvkmain.htm"));
    QCOMPARE(script->shown[0].text, QStringLiteral("No web browser is set up to open the document:\n\n") + page);
  }

  // A document made by our template for an MP4 video opens that video; a document
  // whose video is missing names the file it looked for and leaves everything as it was.
  void labDocumentOpensItsMp4VideoOrChangesNothing() {
    const QString dir = test::scratch_dir();
    auto write_document = [&](const QString& name) {
      QFile f(QDir(dir).filePath(name + QStringLiteral(".htm")));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(lab_template_lines(name, QStringLiteral("mp4")).join(QStringLiteral("\r\n")).toUtf8());
    };
    write_document(QStringLiteral("gone"));
    write_document(QStringLiteral("carts"));
    QVERIFY(QFile::copy(test::media_path(QStringLiteral("falling_ball_mp4_h264_320x240_60fps.mp4")), QDir(dir).filePath(QStringLiteral("carts.mp4"))));

    show_browser();
    BrowserWindow* b = browser_window();
    QVERIFY(b);
    {
      ScopedScriptedPrompts script;
      b->open_link(QDir(dir).filePath(QStringLiteral("gone.htm")));
      QCOMPARE(b->view().kind, PageKind::Lab);
      script->shown.clear();  // the figure picture the template names is missing too
      const QString caption = main_window()->windowTitle();
      const bool was_open = state.video_open;
      const QString was_file = state.video_file;
      click_label(QStringLiteral("open_the_video"));
      QVERIFY2(script->shown.size() == 1, qPrintable(script->texts().join(" | ")));
      QVERIFY2(script->shown[0].text.startsWith(QStringLiteral("Could not open the video.\n\n") +
                                                QDir::toNativeSeparators(QDir(dir).filePath(QStringLiteral("gone.mp4")))),
               qPrintable(script->shown[0].text));
      QCOMPARE(main_window()->windowTitle(), caption);
      QCOMPARE(state.video_open, was_open);
      QCOMPARE(state.video_file, was_file);
      QCOMPARE(b->x(), 0);
      QVERIFY(b->isEnabled());
      QVERIFY(find_control(QStringLiteral("Browser"), QStringLiteral("open_the_video"))->isEnabled());
    }
    ScopedScriptedPrompts script;
    script->answers.push_back(Answer::Ok);  // no saved parameters in the MP4
    b->open_link(QDir(dir).filePath(QStringLiteral("carts.htm")));
    click_label(QStringLiteral("open_the_video"));
    QVERIFY(state.video_open);
    QCOMPARE(state.video_file, QDir(dir).filePath(QStringLiteral("carts.mp4")));
    QVERIFY(state.params.max_frame > 0);
  }

  void nonBrowserModeShowsTheOpenVideosDocument() {
    ScopedScriptedPrompts script;
    close_child_window(browser_window());
    QTRY_VERIFY(!browser_window());
    state.browser_mode = false;
    open_video_by_path(state.settings.lab_directory + QStringLiteral("carts.avi"));
    QVERIFY(state.video_open);
    QVERIFY(state.browser_document_path.endsWith(QStringLiteral("carts.htm")));
    show_browser();  // the "Lab Document" button
    BrowserWindow* b = browser_window();
    QVERIFY(b);
    QCOMPARE(b->view().kind, PageKind::Lab);
    QVERIFY(!find_control(QStringLiteral("Browser"), QStringLiteral("History"))->isVisibleTo(b));
    QVERIFY(!find_control(QStringLiteral("Browser"), QStringLiteral("open_the_video"))->isEnabled());
    QVERIFY2(script->shown.empty(), qPrintable(script->texts().join(" | ")));
  }

  void cleanupTestCase() {
    if (window_) delete window_.data();
  }
};

ZVK_QTEST_MAIN(BrowserTest)
#include "test_browser_qtest.moc"
