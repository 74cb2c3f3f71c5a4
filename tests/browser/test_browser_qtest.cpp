// The browser as the start screen, on the sample lab written by the generator (linked
// beside this test as the program's own lab): first sight, links, history, the video
// hand-over and the way back.
#include "browser/browser_mode.h"
#include "browser/browser_window.h"
#include "core/child_windows.h"
#include "core/experiment_state.h"
#include "files/opening.h"
#include "platform/controls.h"
#include "platform/launcher.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "shell/main_window.h"
#include "support/click.h"
#include "support/test_support.h"

#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace zvk;

namespace {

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

  void useYourBrowserAndCalcGoThroughTheLauncher() {
    ScopedFakeLauncher fake(set_launcher_backend);
    click_label(QStringLiteral("Label5"));
    QCOMPARE(fake->calls.size(), size_t(1));
    QCOMPARE(fake->calls[0].kind, QStringLiteral("open"));
    QVERIFY(fake->calls[0].program.endsWith(QStringLiteral("zvkmain.htm")));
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
