// Undo and redo on the video screen: marks, a new scale and a new origin made with
// real clicks are taken back one action at a time to exact values by Ctrl+Z and the
// Video menu, and made again by Ctrl+Shift+Z and Ctrl+Y; another video starts with
// no history.
#include "core/experiment_state.h"
#include "marking/mark_history.h"
#include "platform/prompt.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/undo_wiring.h"
#include "support/click.h"
#include "support/test_support.h"
#include "support/video_screen.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QAction>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace zvk;

namespace {

// What undo gives back, without the times (showing a frame writes them).
struct Marks {
  float x1_0, y1_0, x1_1, y1_1, scale, x_origin, y_origin;
  bool operator==(const Marks&) const = default;
};

Marks marks_now() {
  return {state.x1_values[0], state.y1_values[0], state.x1_values[1], state.y1_values[1],
          state.params.video_scale_x, state.params.x_origin, state.params.y_origin};
}

char* marks_text(const Marks& m) {
  return QTest::toString(QStringLiteral("(%1, %2) (%3, %4) scale %5 origin (%6, %7)")
                             .arg(m.x1_0).arg(m.y1_0).arg(m.x1_1).arg(m.y1_1).arg(m.scale).arg(m.x_origin).arg(m.y_origin));
}

}  // namespace

namespace QTest {
template <>
char* toString(const Marks& m) { return marks_text(m); }
}  // namespace QTest

class UndoTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  QPointer<MainWindow> window_;

  // A press at a fraction of the video window's width and height (from the top left).
  void press(double fx, double fy, Qt::MouseButton button) {
    VideoWindow* w = video_window();
    test::click(w, QPointF(w->width() * fx, w->height() * fy), button);
  }

  void keys(const QKeySequence& k) { QTest::keySequence(window_.data(), k); }

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.data()));
  }

  void marksScaleAndOriginGoBackAndComeAgain() {
    ScopedScriptedPrompts script;
    QVERIFY(test::open_clip_for_marking(QStringLiteral("falling_ball_avi_mjpeg_640x480.avi"), *script));
    const Marks none{UNMARKED, UNMARKED, UNMARKED, UNMARKED, 400, 0, 0};
    QCOMPARE(marks_now(), none);

    press(0.5, 0.5, Qt::LeftButton);   // point 0 at the centre
    press(0.9, 0.9, Qt::RightButton);  // step
    press(0.25, 0.25, Qt::LeftButton);  // point 1
    const Marks one{0.5f, 0.375f, UNMARKED, UNMARKED, 400, 0, 0};
    const Marks two{0.5f, 0.375f, 0.25f, 0.5625f, 400, 0, 0};
    QCOMPARE(marks_now(), two);

    // 200 units between the scale points are 0.25 m: 800 units per metre.
    script->answers.push_back(Answer::Ok);
    menu_item(QStringLiteral("video_new_scale"))->trigger();
    press(0.25, 0.5, Qt::LeftButton);
    script->inputs.push_back(QStringLiteral("0.25"));
    press(0.75, 0.5, Qt::RightButton);
    const Marks scaled{0.25f, 0.1875f, 0.125f, 0.28125f, 800, 0, 0};
    QCOMPARE(marks_now(), scaled);

    // The origin at the centre: point 0 becomes (0, 0).
    script->answers.push_back(Answer::Ok);
    menu_item(QStringLiteral("video_new_origin"))->trigger();
    press(0.5, 0.5, Qt::LeftButton);
    const Marks moved{0, 0, -0.125f, 0.09375f, 800, 0.25f, 0.1875f};
    QCOMPARE(marks_now(), moved);

    keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(marks_now(), scaled);
    menu_item(QStringLiteral("video_undo"))->trigger();
    QCOMPARE(marks_now(), two);
    keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(marks_now(), one);
    keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(marks_now(), none);
    QVERIFY(!undo_marks());  // the opening of the video is not a step
    QCOMPARE(marks_now(), none);

    keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    QCOMPARE(marks_now(), one);
    keys(QKeySequence(Qt::CTRL | Qt::Key_Y));
    QCOMPARE(marks_now(), two);
    menu_item(QStringLiteral("video_redo"))->trigger();
    QCOMPARE(marks_now(), scaled);
    keys(QKeySequence(Qt::CTRL | Qt::Key_Y));
    QCOMPARE(marks_now(), moved);
    QVERIFY(!redo_marks());

    // Undo and a new mark instead: the redo is gone.
    QVERIFY(undo_marks());
    press(0.5, 0.5, Qt::LeftButton);
    QVERIFY(!redo_marks());
    close_video();
  }

  void anotherVideoStartsWithoutHistory() {
    ScopedScriptedPrompts script;
    QVERIFY(test::open_clip_for_marking(QStringLiteral("falling_ball_avi_mjpeg_640x480.avi"), *script));
    press(0.5, 0.5, Qt::LeftButton);
    QVERIFY(test::open_clip_for_marking(QStringLiteral("falling_ball_avi_raw_320x240.avi"), *script));
    QVERIFY(!undo_marks());
    QCOMPARE(state.x1_values[0], float(UNMARKED));
    close_video();
    QVERIFY(!undo_marks());  // nothing without a video
  }
};

ZVK_QTEST_MAIN(UndoTest)
#include "test_undo_qtest.moc"
