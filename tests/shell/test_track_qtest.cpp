// Tracking on the video screen: one click on the falling ball, then Video - "Track" or
// the key T marks every later frame as clicks on the true positions would (within a
// fraction of a screen pixel), with the video and readouts following; Undo takes the
// whole run back at once; Cancel keeps the marks made so far and nothing else; a
// frame without a mark is refused with a message.
#include "core/experiment_state.h"
#include "marking/mark_history.h"
#include "platform/video_backend.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/track_wiring.h"
#include "shell/undo_wiring.h"
#include "support/click.h"
#include "support/ground_truth.h"
#include "support/test_support.h"
#include "support/video_screen.h"
#include "video/navigation.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QAction>
#include <QPointer>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace zvk;

namespace {

const QString CLIP = QStringLiteral("falling_ball_avi_mjpeg_640x480.avi");

// The window point of a stored-frame truth position (the whole frame fills the
// window's width, centred).
QPointF on_screen(const testgen::GroundTruth& truth, testgen::PointPx p, const QSize& shown) {
  VideoWindow* w = video_window();
  const double k = std::min(w->width() / double(shown.width()), w->height() / double(shown.height()));
  const double left = (w->width() - shown.width() * k) / 2, top = (w->height() - shown.height() * k) / 2;
  return {left + p.x * shown.width() / truth.width * k, top + p.y * shown.height() / truth.height * k};
}

// Metres of a window point, as a click there stores them (scale 400, origin 0, 0).
QPointF metres(QPointF window_px) {
  VideoWindow* w = video_window();
  return {window_px.x() / w->width() * 400 / state.params.video_scale_x,
          (w->height() - window_px.y()) / w->height() * 300 / state.params.video_scale_y};
}

}  // namespace

class TrackTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  QPointer<MainWindow> window_;
  testgen::GroundTruth truth_;
  QSize shown_;

  // Track refused on the current frame with `text` alone: nothing tracked, the frame
  // and the undo history as they were.
  void expect_refused(const QString& text) {
    const int frame = state.current_frame;
    const std::size_t steps = mark_history().undo_count();
    ScopedScriptedPrompts script;
    QCOMPARE(track_marked_object(), 0);
    QCOMPARE(script->shown.size(), std::size_t(1));
    QCOMPARE(script->shown[0].text, text);
    QCOMPARE(state.current_frame, frame);
    QCOMPARE(mark_history().undo_count(), steps);
  }

  void open_and_mark_first() {
    ScopedScriptedPrompts script;
    QVERIFY(test::open_clip_for_marking(CLIP, *script));
    truth_ = test::truth_of(CLIP);
    shown_ = video_backend().current_image("physicsvideo").size();
    QCOMPARE(state.current_frame, 0);
    test::click(video_window(), on_screen(truth_, truth_.frames[0].object[0], shown_), Qt::LeftButton);
    QVERIFY(state.x1_values[0] != UNMARKED);
  }

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
  }

  void init() { test::reset_video_screen(app_dir_.path()); }

  void tracksTheBallAsClicksWouldAndUndoesInOneStep() {
    open_and_mark_first();
    checkpoint_marks();
    const int points = state.point_count;
    QCOMPARE(points, 39);
    const std::size_t steps_before = mark_history().undo_count();
    ScopedScriptedPrompts script;
    menu_item(QStringLiteral("video_track"))->trigger();
    QVERIFY2(script->shown.empty(), script->shown.empty() ? "" : qPrintable(script->shown[0].text));
    QCOMPARE(state.current_frame, 39);
    QCOMPARE(state.data_index, 39);
    // Within half a screen pixel of the truth, in metres.
    VideoWindow* w = video_window();
    const double half_px_m = 0.5 / w->width() * 400 / state.params.video_scale_x;
    for (int i = 1; i <= points; ++i) {
      const QPointF want = metres(on_screen(truth_, truth_.frames[i].object[0], shown_));
      QVERIFY2(std::abs(state.x1_values[i] - want.x()) < half_px_m && std::abs(state.y1_values[i] - want.y()) < half_px_m,
               qPrintable(QStringLiteral("point %1: (%2, %3) want (%4, %5)")
                              .arg(i).arg(state.x1_values[i]).arg(state.y1_values[i]).arg(want.x()).arg(want.y())));
      QCOMPARE(state.x2_values[i], float(UNMARKED));
    }
    QVERIFY(std::abs(state.t_values[39] - 39 / 30.0f) < 1e-3);
    // One undo step takes every tracked mark back, the first click stays.
    QCOMPARE(mark_history().undo_count(), steps_before + 1);
    QVERIFY(undo_marks());
    QVERIFY(state.x1_values[0] != UNMARKED);
    for (int i = 1; i <= points; ++i) QCOMPARE(state.x1_values[i], float(UNMARKED));
  }

  void keyTTracksAndCancelKeepsTheMarksSoFar() {
    open_and_mark_first();
    const float first_x = state.x1_values[0];
    const ExperimentParams params = state.params;
    // Cancel as soon as the progress box has seen a few frames.
    QTimer cancel;
    int seen = 0;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
      auto* box = window_->findChild<QProgressDialog*>(QStringLiteral("track_progress"));
      if (box && box->value() >= 5 && !box->wasCanceled()) {
        seen = box->value();
        box->cancel();
      }
    });
    cancel.start(0);
    ScopedScriptedPrompts script;
    QTest::keyClick(video_window(), Qt::Key_T);
    cancel.stop();
    QVERIFY(seen >= 5);
    QVERIFY(state.current_frame < 39);
    const int last = state.data_index;
    for (int i = 1; i <= last; ++i) QVERIFY(state.x1_values[i] != UNMARKED);
    for (int i = last + 1; i <= 39; ++i) QCOMPARE(state.x1_values[i], float(UNMARKED));
    // The click moved to the ball's centre by less than half a screen pixel.
    VideoWindow* w = video_window();
    QVERIFY(std::abs(state.x1_values[0] - first_x) < 0.5 / w->width() * 400 / state.params.video_scale_x);
    QVERIFY(state.params == params);
    QVERIFY(script->shown.empty());
  }

  void stopsAtAFrameWhereAClickAndTGoOnKeepingTheMarks() {
    // Every tenth frame: the ball falls further between analysed frames than the
    // motion so far lets the tracker look, so a run stops.
    open_and_mark_first();
    state.params.frame_step = 10;
    state.point_count = 3;
    checkpoint_marks();
    const float first_x = state.x1_values[0], first_y = state.y1_values[0];
    const std::size_t steps_before = mark_history().undo_count();
    {
      ScopedScriptedPrompts script;
      QTest::keyClick(video_window(), Qt::Key_T);
      QCOMPARE(script->shown.size(), std::size_t(1));
      QVERIFY2(script->shown[0].text.startsWith(QStringLiteral("Tracking stopped at frame 20: ")) &&
                   script->shown[0].text.endsWith(QStringLiteral("Click on the object in this frame, then press T to go on from there.")),
               qPrintable(script->shown[0].text));
    }
    // The frame where it stopped is shown; the marks before it stay, none after.
    QCOMPARE(state.current_frame, 20);
    QCOMPARE(state.data_index, 2);
    QCOMPARE(mark_history().undo_count(), steps_before + 1);
    QVERIFY(state.x1_values[1] != UNMARKED);
    QCOMPARE(state.x1_values[2], float(UNMARKED));
    const float second_x = state.x1_values[1], second_y = state.y1_values[1];
    // Clicked on the ball's true centre, the first mark moved by less than half a
    // screen pixel.
    VideoWindow* w = video_window();
    const double half_px_m = 0.5 / w->width() * 400 / state.params.video_scale_x;
    QVERIFY(std::abs(state.x1_values[0] - first_x) < half_px_m && std::abs(state.y1_values[0] - first_y) < half_px_m);
    const float centre_x = state.x1_values[0], centre_y = state.y1_values[0];

    // A click on the ball a little off its centre, and T: the run goes on from there.
    const QPointF ball = on_screen(truth_, truth_.frames[20].object[0], shown_);
    test::click(video_window(), ball + QPointF(1.5, -1), Qt::LeftButton);
    QVERIFY(state.x1_values[2] != UNMARKED);
    checkpoint_marks();
    const std::size_t after_click = mark_history().undo_count();
    {
      ScopedScriptedPrompts script;
      QTest::keyClick(video_window(), Qt::Key_T);
    }
    QCOMPARE(mark_history().undo_count(), after_click + 1);
    QCOMPARE(state.x1_values[0], centre_x);
    QCOMPARE(state.y1_values[0], centre_y);
    QCOMPARE(state.x1_values[1], second_x);
    QCOMPARE(state.y1_values[1], second_y);
    // The clicked mark moved to the ball's centre, within half a screen pixel.
    const QPointF want = metres(ball);
    QVERIFY2(std::abs(state.x1_values[2] - want.x()) < half_px_m && std::abs(state.y1_values[2] - want.y()) < half_px_m,
             qPrintable(QStringLiteral("(%1, %2) want (%3, %4)").arg(state.x1_values[2]).arg(state.y1_values[2]).arg(want.x()).arg(want.y())));
    // Undo takes back this run alone, the first run's marks stay.
    QVERIFY(undo_marks());
    QCOMPARE(state.x1_values[1], second_x);
  }

  void doesNotGoOnFromMarksOfAnotherPoint() {
    // The frame before marked on the background beside the ball, the ball clicked on
    // this one: the marks would jump from one point to another, so T refuses and says
    // why, marking nothing; the frame stays.
    open_and_mark_first();
    step_forward();
    update_data_index();
    test::click(video_window(), on_screen(truth_, truth_.frames[1].object[0], shown_) + QPointF(-40, 0),
                Qt::LeftButton);
    step_forward();
    update_data_index();
    test::click(video_window(), on_screen(truth_, truth_.frames[2].object[0], shown_), Qt::LeftButton);
    QCOMPARE(state.data_index, 2);
    QVERIFY(state.x1_values[1] != UNMARKED && state.x1_values[2] != UNMARKED);
    checkpoint_marks();
    const std::size_t steps_before = mark_history().undo_count();
    {
      ScopedScriptedPrompts script;
      QTest::keyClick(video_window(), Qt::Key_T);
      QCOMPARE(script->shown.size(), std::size_t(1));
      QVERIFY2(script->shown[0].text.startsWith(QStringLiteral(
                   "Tracking stopped at frame 2: the point clicked does not move with the picture as the marks "
                   "before it do")) &&
                   script->shown[0].text.endsWith(QStringLiteral("The mark on this frame stays: go on by hand, or click on the "
                                                                  "point marked on the frames before and press T.")),
               qPrintable(script->shown[0].text));
    }
    QCOMPARE(state.current_frame, 2);
    QCOMPARE(state.x1_values[3], float(UNMARKED));
    QCOMPARE(mark_history().undo_count(), steps_before);
    // The frame before marked on the ball: T goes on.
    step_back();
    update_data_index();
    test::click(video_window(), on_screen(truth_, truth_.frames[1].object[0], shown_), Qt::LeftButton);
    step_forward();
    update_data_index();
    ScopedScriptedPrompts script;
    QTest::keyClick(video_window(), Qt::Key_T);
    QVERIFY2(script->shown.empty(), script->shown.empty() ? "" : qPrintable(script->shown[0].text));
    QCOMPARE(state.current_frame, 39);
  }

  void aFrameWithoutAMarkIsRefused() {
    ScopedScriptedPrompts open_script;
    QVERIFY(test::open_clip_for_marking(CLIP, *open_script));
    QCOMPARE(state.current_frame, 0);
    QCOMPARE(mark_history().undo_count(), std::size_t(0));
    expect_refused(QStringLiteral("Mark the object on this frame first (left click on it), then choose Track."));
  }

  void theLastFrameOfTheRangeIsRefused() {
    // Marked on the last analysed frame there is nothing left to track: said, not
    // silently ignored.
    open_and_mark_first();
    seek_to_frame(39);
    update_data_index();
    test::click(video_window(), on_screen(truth_, truth_.frames[39].object[0], shown_), Qt::LeftButton);
    QVERIFY(state.x1_values[39] != UNMARKED);
    QCOMPARE(state.current_frame, 39);
    expect_refused(QStringLiteral("This is the last frame of the analysed range: there is no later frame to track."));
  }

  void cleanupTestCase() {
    unload_video_window();
    delete window_.data();
  }
};

ZVK_QTEST_MAIN(TrackTest)

#include "test_track_qtest.moc"
