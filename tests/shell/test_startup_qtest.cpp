// Start-up, the close refusals, Exit and the fixed main window, on the offscreen
// platform with scripted message boxes.
#include "core/experiment_state.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "shell/main_window.h"
#include "support/click.h"
#include "support/test_support.h"
#include "video/video_commands.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace zvk;

// QtTest runs each private slot as one test, in declaration order, all sharing the global state
// and the one temporary app directory.
class StartupTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  // QPointer becomes null when the MainWindow is destroyed, which lets tests check that a close or
  // Exit really deleted it.
  QPointer<MainWindow> window_;

  // Deletes any window left by an earlier test and sets ZVK_APP_PATH to the temporary directory
  // before start_up runs; script is unused, and the caller's ScopedScriptedPrompts must already be
  // alive so start-up prompts are captured.
  void fresh_start(const QString& command_line, ScriptedPrompts& script) {
    Q_UNUSED(script);
    if (window_) delete window_.data();
    qputenv("ZVK_APP_PATH", app_dir_.path().toLocal8Bit());
    start_up(command_line);
    window_ = physics_mdi();
    QVERIFY(window_);
  }

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    // At scale 1.0 one pixel is 15 twips, since twips_to_px(7200) gives 480 in
    // displayScaleIsUniformAndOverridable.
    set_display_scale(1.0);
  }

  void startsInBrowserModeThatFallsBackWithoutALabDirectory() {
    ScopedScriptedPrompts script;
    fresh_start(QString(), *script);
    QCOMPARE(window_->objectName(), QStringLiteral("PHYSICSMDI"));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Zelvan-Kinetics"));
    // No settings file: browser mode was the start value; no lab is found (none lies
    // beside this test program), the question for its path is cancelled, so browser
    // mode is switched off for the session and the user is told.
    QCOMPARE(script->shown.size(), size_t(2));
    QCOMPARE(script->shown[0].title, QStringLiteral("File not found."));
    QVERIFY(script->shown[0].input);
    QVERIFY(script->shown[1].text.startsWith(QStringLiteral("The zvk directory could not be found.")));
    QVERIFY(!state.browser_mode);
    QVERIFY(find_window(QStringLiteral("VCR")));
    QVERIFY(find_window(QStringLiteral("VCRB")));
    QCOMPARE(control_text(QStringLiteral("VCR"), QStringLiteral("play")), QStringLiteral("Play >"));
    QCOMPARE(control_text(QStringLiteral("VCRB"), QStringLiteral("Label13")), QStringLiteral("1"));
    QCOMPARE(state.t_values.size(), size_t(54));
    QVERIFY(state.about_text.contains(QStringLiteral("Independent JPEG Group.")));
  }

  void commandLineOpensThePathWithoutQuotes() {
    ScopedScriptedPrompts script;
    // The quotes are removed from the path, and the title adds the base name without its
    // extension, "my clip"; the file does not exist, so the video stays closed and only the
    // could-not-open message appears.
    fresh_start(QStringLiteral("\"/nonexistent dir/my clip.avi\""), *script);
    QCOMPARE(state.command_line_file, QStringLiteral("/nonexistent dir/my clip.avi"));
    QCOMPARE(state.video_file, QStringLiteral("/nonexistent dir/my clip.avi"));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Zelvan-Kinetics-my clip"));
    QVERIFY(!state.browser_mode);
    QVERIFY(!state.video_open);
    // The four-reason message, once, and no browser message.
    QCOMPARE(script->shown.size(), size_t(1));
    QCOMPARE(script->shown[0].text, could_not_open_video_message());
  }

  void leadingQuoteOnlyLosesThatQuote() {
    ScopedScriptedPrompts script;
    fresh_start(QStringLiteral("\"/nowhere/e1010.avi"), *script);
    // A quote at the start alone is removed, with nothing else cut from the path.
    QCOMPARE(state.command_line_file, QStringLiteral("/nowhere/e1010.avi"));
  }

  void closeIsRefusedFromTheEnlargedGraphAndPrintScreens() {
    ScopedScriptedPrompts script;
    fresh_start(QString(), *script);
    script->shown.clear();
    state.enlarged_graph_open = true;
    state.print_mode = true;
    // Each active reason adds one message: with both flags set, one close gives two prompts, and
    // once the graph flag is cleared the print-mode refusal adds the third.
    QVERIFY(!window_->close());
    QVERIFY(window_);
    QCOMPARE(script->shown.size(), size_t(2));
    QVERIFY(script->shown[0].text.contains(QStringLiteral("Click the left mouse button on this graph")));
    QVERIFY(script->shown[1].text.contains(QStringLiteral("Use the OK or Cancel button to exit the print mode first.")));
    state.enlarged_graph_open = false;
    QVERIFY(!window_->close());
    QCOMPARE(script->shown.size(), size_t(3));
    state.print_mode = false;
    QVERIFY(window_->close());
    // Pending deferred deletions are run so window_ becomes null once an accepted close has
    // scheduled the window's deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window_);
  }

  void mainWindowKeepsItsSize() {
    ScopedScriptedPrompts script;
    fresh_start(QString(), *script);
    // The document area is the panels' 9510 x 6530 twips; the menu bar sits above it.
    QCOMPARE(window_->area()->size(), QSize(634, 435));
    const QSize fixed = window_->size();
    QCOMPARE(fixed, QSize(634, 435 + window_->menuBar()->height()));
    // Neither a resize nor maximizing may change the size, and the maximized state must not remain
    // set.
    window_->resize(300, 200);
    QCoreApplication::processEvents();
    QCOMPARE(window_->size(), fixed);
    window_->showMaximized();
    QCoreApplication::processEvents();
    QTest::qWait(20);
    QCOMPARE(window_->size(), fixed);
    QVERIFY(!(window_->windowState() & Qt::WindowMaximized));
  }

  void exitAsksAndCancelKeepsRunning() {
    ScopedScriptedPrompts script;
    fresh_start(QString(), *script);
    script->shown.clear();
    // The first answer cancels the question and the window survives; the Ok answer queued next
    // lets confirm_exit delete it after the deferred deletions.
    script->answers.push_back(Answer::Cancel);
    confirm_exit();
    QCOMPARE(script->shown.size(), size_t(1));
    QCOMPARE(script->shown[0].text, QStringLiteral("Exit Zelvan-Kinetics?"));
    QCOMPARE(script->shown[0].title, QStringLiteral("Zelvan-Kinetics"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window_);
    script->answers.push_back(Answer::Ok);
    confirm_exit();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window_);
  }

  void exitInLocalHelpOnlyExplains() {
    ScopedScriptedPrompts script;
    fresh_start(QString(), *script);
    script->shown.clear();
    state.local_help_on = true;
    // With local help on, Command1 only shows its help text; local_help_on is cleared at once so
    // later tests see a normal Exit button.
    test::click(QStringLiteral("VCR"), QStringLiteral("Command1"));
    state.local_help_on = false;
    QCOMPARE(script->texts(), QStringList{QStringLiteral("Exit\n\nUse this button to exit Zelvan-Kinetics.")});
    QVERIFY(window_);
  }

  // No grey band below the panels or right of VCR: the document area ends where they do.
  void clientAreaAndPanelsLineUp_data() {
    // Each row reruns the layout check at a different display scale.
    QTest::addColumn<double>("scale");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 1.5") << 1.5;
  }

  void clientAreaAndPanelsLineUp() {
    QFETCH(double, scale);
    ScopedScriptedPrompts script;
    set_display_scale(scale);
    fresh_start(QString(), *script);
    QCoreApplication::processEvents();
    QMdiArea* area = window_->area();
    // The panel found by name sits in a parent frame, and that frame is what lies in the MDI
    // viewport and must touch the area's right and bottom edges.
    QWidget* vcr = find_window(QStringLiteral("VCR"))->parentWidget();
    QWidget* vcrb = find_window(QStringLiteral("VCRB"))->parentWidget();
    QCOMPARE(vcr->parentWidget(), area->viewport());
    QCOMPARE(vcr->geometry().right() + 1, area->width());
    QCOMPARE(vcr->geometry().bottom() + 1, area->height());
    QCOMPARE(vcrb->geometry().bottom() + 1, area->height());
    QCOMPARE(vcrb->x(), twips_to_px(10));
    // The window holds the menu bar and the document area, nothing more.
    QCOMPARE(area->geometry().top(), window_->menuBar()->geometry().bottom() + 1);
    QCOMPARE(window_->size(), QSize(area->width(), area->geometry().bottom() + 1));
    // The scale is put back to 1.0 so later tests compute sizes at 15 twips per pixel.
    set_display_scale(1.0);
  }

  void displayScaleIsUniformAndOverridable() {
    // Screen heights of 0 and 600 keep scale 1.0, while 1024 gives 1.25 and 2160 gives 2.75.
    QCOMPARE(choose_display_scale(7230, 0), 1.0);
    QCOMPARE(choose_display_scale(7230, 600), 1.0);
    QCOMPARE(choose_display_scale(7230, 1024), 1.25);
    QCOMPARE(choose_display_scale(7230, 2160), 2.75);
    set_display_scale(2.0);
    // 7200 twips is 480 pixels at scale 1, and scale 2 doubles it to 960.
    QCOMPARE(twips_to_px(7200), 960);
    set_display_scale(1.0);
    QCOMPARE(twips_to_px(7200), 480);
  }

  // Exit ends the program as a close by the frame does: the event loop returns.
  void exitEndsTheEventLoop() {
    ScopedScriptedPrompts script;
    fresh_start(QString(), *script);
    script->answers.push_back(Answer::Ok);  // "Exit Zelvan-Kinetics?"
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    // The click is posted with a zero delay so it runs inside QApplication::exec below, where
    // ending the program can end the event loop.
    QTimer::singleShot(0, [] {
      test::click(QStringLiteral("VCR"), QStringLiteral("Command1"));
    });
    QTimer watchdog;  // still running after five seconds: Exit did not end the program
    watchdog.setSingleShot(true);
    // The watchdog ends the loop with code 1, so a result of 0 and exactly one aboutToQuit show
    // that Exit itself quit the loop.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(5000);
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(quitting.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window_);
  }

  // Deletes any window a test left open; with none left, the QPointer gives null and the delete
  // does nothing.
  void cleanupTestCase() { delete window_.data(); }
};

ZVK_QTEST_MAIN(StartupTest)

#include "test_startup_qtest.moc"
