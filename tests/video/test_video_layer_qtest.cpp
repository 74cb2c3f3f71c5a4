// The video command layer, navigation and playback over the real device, on
// generated clips whose frame counts are known.
#include "core/experiment_state.h"
#include "files/opening.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "platform/video_device.h"
#include "shell/main_window.h"
#include "support/scratch_files.h"
#include "support/test_support.h"
#include "video/navigation.h"
#include "video/panels.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace zvk;

namespace {
// The 40-frame clip (frames 0..39) used by most tests; at the default 30 fps one frame is 1/30 s.
const QString BALL = QStringLiteral("falling_ball_avi_mjpeg_640x480.avi");
const QString VCR = QStringLiteral("VCR");
}  // namespace

// QtTest calls init before and cleanup after every test slot, so each test gets new scripted
// prompts, a reset state and no video window left from the test before.
class VideoLayerTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  QPointer<MainWindow> window_;
  std::unique_ptr<ScopedScriptedPrompts> script_;
  // The unique_ptr and then the scoped object are dereferenced to reach the ScriptedPrompts whose
  // answers, inputs and shown texts the tests feed and read.
  ScriptedPrompts& sp() { return **script_; }

  // Start-up's state for a video opened from the command line; no wiring is installed.
  void fresh_state() {
    test::reset_state_for_test();
    // Set after the reset so that app_path names the temporary directory again.
    state.app_path = app_dir_.path();
    state.browser_mode = false;
  }

  void open_clip(const QString& name) {
    // Only this one notice is answered; a clip that asks further questions needs more answers
    // queued before the call.
    sp().answers.push_back(Answer::Ok);  // "Experimental parameters could not be found..."
    open_video_by_path(test::media_path(name));
  }

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    qputenv("ZVK_APP_PATH", app_dir_.path().toLocal8Bit());
    set_display_scale(1.0);
    fresh_state();
    window_ = new MainWindow();
    load_control_panels();
    window_->show();
  }

  void init() {
    script_ = std::make_unique<ScopedScriptedPrompts>();
    fresh_state();
  }

  void cleanup() {
    unload_video_window();
    script_.reset();
  }

  void opensAndCountsFramesExactly() {
    open_clip(BALL);
    QVERIFY(state.video_open);
    QVERIFY(state.avi_device);
    QCOMPARE(state.last_frame, 39);
    QCOMPARE(state.current_frame, 0);
    QCOMPARE(state.params.max_frame, 39);
    // The title carries the clip's base name without its extension.
    QCOMPARE(window_->windowTitle(), QStringLiteral("Zelvan-Kinetics-falling_ball_avi_mjpeg_640x480"));
    // No saved parameters: the advanced panel in its paused state.
    QVERIFY(sp().texts().contains(
        QStringLiteral("Experimental parameters could not be found.  Default parameters will be used.")));
    QCOMPARE(control_text(VCR, QStringLiteral("play")), QStringLiteral("Pause"));
    QVERIFY(advanced_frame_showing());
  }

  // This MP4 opens although the AVI device does not take it; its 120 frames give last_frame 119.
  void mpegOnlyFilesFallBackToTheMpegDevice() {
    open_clip(QStringLiteral("carts_mp4_h264_640x480_gop50.mp4"));
    QVERIFY(state.video_open);
    QVERIFY(!state.avi_device);
    QCOMPARE(state.last_frame, 119);
  }

  void aFileNoDeviceAcceptsShowsTheMessageOnce() {
    const QString bad = QDir(app_dir_.path()).filePath(QStringLiteral("not a video.avi"));
    QVERIFY(test::write_bytes(bad, "this is text, not a video\n"));
    open_video_by_path(bad);
    QVERIFY(!state.video_open);
    // The failure is shown exactly once, as the default message. The navigation calls that follow
    // must return without opening anything.
    QCOMPARE(sp().texts(), QStringList{could_not_open_video_message()});
    // Navigation does nothing now.
    step_forward();
    step_forward_one();
    play_loop();
    QVERIFY(!state.video_open);
  }

  // Range 4..10 with step 2: the seek lands on 4 and each step adds 2. Label8 shows the time from
  // the range's start, (6 - 4) / 30 = 0.0667, shown as 0.067.
  void stepsMoveByTheStepInsideTheRange() {
    open_clip(BALL);
    show_basic_controls();
    state.params.frame_step = 2;
    state.params.min_frame = 4;
    state.params.max_frame = 10;
    clamp_and_seek();
    update_readouts();
    QCOMPARE(state.current_frame, 4);
    step_forward();
    update_readouts();
    QCOMPARE(state.current_frame, 6);
    QCOMPARE(control_text(QStringLiteral("VCRB"), QStringLiteral("Label1")), QStringLiteral("6"));
    QCOMPARE(control_text(QStringLiteral("VCRB"), QStringLiteral("Label8")), QStringLiteral("0.067"));
    step_forward();
    step_forward();
    update_readouts();
    QCOMPARE(state.current_frame, 10);
    step_forward();  // 12 > max_frame: not sent
    update_readouts();
    QCOMPARE(state.current_frame, 10);
    // The caller re-reads the position after every step.
    for (int i = 0; i < 5; ++i) {
      step_back();
      update_readouts();
    }
    // Of the five steps back from 10, three reach 4 and the last two stay at the minimum.
    QCOMPARE(state.current_frame, 4);
  }

  // With step 3 over 0..7, back is disabled at 0, and step is disabled once 6 + 3 would pass 7.
  // The buttons update the enabled state without a call to update_readouts.
  void basicStepButtonsDisableAtTheEnds() {
    open_clip(BALL);
    show_basic_controls();
    state.params.frame_step = 3;
    state.params.min_frame = 0;
    state.params.max_frame = 7;
    clamp_and_seek();
    update_readouts();
    QVERIFY(!control_enabled(VCR, QStringLiteral("back")));
    basic_step_forward_button();  // 3
    QVERIFY(control_enabled(VCR, QStringLiteral("step")));
    basic_step_forward_button();  // 6; 9 > 7
    QCOMPARE(state.current_frame, 6);
    QVERIFY(!control_enabled(VCR, QStringLiteral("step")));
    basic_step_back_button();  // 3
    QVERIFY(control_enabled(VCR, QStringLiteral("back")));
    basic_step_back_button();  // 0
    QVERIFY(!control_enabled(VCR, QStringLiteral("back")));
  }

  void singleStepsStopAtTheVideoEnds() {
    open_clip(BALL);
    state.play_from = state.play_to = 38;
    play_range();
    // At frame 39 Command2 is disabled, and at frame 0 Command3 is; a further single step leaves
    // the frame where it is.
    QCOMPARE(state.current_frame, 38);
    step_forward_one();
    QCOMPARE(state.current_frame, 39);
    QVERIFY(!control_enabled(VCR, QStringLiteral("Command2")));
    step_forward_one();  // past the end: nothing moves
    update_readouts();
    QCOMPARE(state.current_frame, 39);
    state.play_from = state.play_to = 1;
    play_range();
    step_back_one();
    QCOMPARE(state.current_frame, 0);
    QVERIFY(!control_enabled(VCR, QStringLiteral("Command3")));
    step_back_one();
    update_readouts();
    QCOMPARE(state.current_frame, 0);
  }

  // A forward play from 30 runs to the last frame and flips the direction to Reverse. The next
  // play runs back to 0 and flips it to Forward again.
  void advancedPlayEndsOnTheLastFrameAndFlipsDirection() {
    open_clip(BALL);
    show_advanced_controls();
    state.play_from = state.play_to = 30;
    play_range();
    set_play_direction(QStringLiteral("Forward"));
    state.stop_requested = false;
    play_loop();
    read_position();
    QCOMPARE(state.current_frame, 39);
    QCOMPARE(play_direction(), QStringLiteral("Reverse"));
    QVERIFY(!control_enabled(VCR, QStringLiteral("Command2")));
    QVERIFY(control_enabled(VCR, QStringLiteral("Command3")));
    play_loop();  // backwards to frame 0
    read_position();
    QCOMPARE(state.current_frame, 0);
    QCOMPARE(play_direction(), QStringLiteral("Forward"));
  }

  void basicPlayEndsBackAtTheMinimumFrame() {
    open_clip(BALL);
    show_basic_controls();
    set_play_caption(false);
    state.params.frame_step = 1;
    state.params.min_frame = 5;
    state.params.max_frame = 12;
    clamp_and_seek();
    // The basic play runs over 5..12 and finishes back at the minimum frame, its button again
    // "Play >" and enabled.
    play_button();
    QCOMPARE(state.current_frame, 5);
    QCOMPARE(control_text(VCR, QStringLiteral("play")), QStringLiteral("Play >"));
    QVERIFY(control_enabled(VCR, QStringLiteral("play")));
  }

  void stopRequestEndsThePlayAtOnce() {
    open_clip(BALL);
    show_advanced_controls();
    state.play_from = state.play_to = 10;
    play_range();
    set_play_direction(QStringLiteral("Forward"));
    state.stop_requested = false;
    // The zero-delay timer fires from events processed inside play_loop, and the stop is seen
    // before any frame moves, so the frame stays 10.
    QTimer::singleShot(0, [] { state.stop_requested = true; });
    play_loop();
    read_position();
    QCOMPARE(state.current_frame, 10);
    QCOMPARE(play_direction(), QStringLiteral("Forward"));  // no end-of-range handling
  }

  void closingTheVideoDuringPlayEndsTheLoop() {
    open_clip(BALL);
    show_advanced_controls();
    state.play_from = state.play_to = 0;
    play_range();
    set_play_direction(QStringLiteral("Forward"));
    state.stop_requested = false;
    // A speed delay of 2000 keeps the play running long enough for the 5 ms timer to unload the
    // video mid-loop; the loop must then return.
    state.settings.video_speed_delay = 2000;
    QTimer::singleShot(5, [] { unload_video_window(); });
    play_loop();
    QVERIFY(!state.video_open);
    QVERIFY(!play_loop_running());
    // The window goes away by deferred deletion, so posted DeferredDelete events are run before
    // video_window() is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!video_window());
  }

  void rangeInputBoxes() {
    open_clip(BALL);
    state.params.frame_step = 1;
    // Not a number counts as empty.
    sp().inputs.push_back(QStringLiteral("abc"));
    set_min_frame();
    QCOMPARE(state.params.min_frame, 0);
    // A minimum past the end is pulled back to last_frame - step, the maximum to the end.
    state.x1_values[0] = 0.5f;
    sp().inputs.push_back(QStringLiteral("45"));
    set_min_frame();
    // 45 is past the end, so min becomes last_frame - step = 39 - 1 = 38 and max becomes 39. The
    // changed minimum also clears the mark at index 0 and seeks to 38.
    QCOMPARE(state.params.min_frame, 38);
    QCOMPARE(state.params.max_frame, 39);
    QCOMPARE(state.x1_values[0], float(UNMARKED));
    QCOMPARE(state.current_frame, 38);
    QCOMPARE(control_text(QStringLiteral("VCRB"), QStringLiteral("Label2")), QStringLiteral("38"));
    // A huge answer is clamped, not wrapped.
    sp().inputs.push_back(QStringLiteral("1e15"));
    set_min_frame();
    QCOMPARE(state.params.min_frame, 38);
    sp().inputs.push_back(QStringLiteral("2"));
    set_min_frame();
    sp().inputs.push_back(QStringLiteral("10"));
    state.x1_values[1] = 0.25f;
    set_max_frame();
    QCOMPARE(state.params.max_frame, 10);
    // point_count is (max - min) / step: (10 - 2) / 1 = 8 here, and (10 - 2) / 2 = 4 once the step
    // is 2.
    QCOMPARE(state.point_count, 8);
    QCOMPARE(state.x1_values[1], 0.25f);  // marks kept
    // Step: 0 and 0.5 change nothing; 2 clears the marks.
    for (const char* answer : {"0", "0.5", "x"}) {
      sp().inputs.push_back(QString::fromLatin1(answer));
      set_frame_step();
      QCOMPARE(state.params.frame_step, 1.0);
      QCOMPARE(state.x1_values[1], 0.25f);
    }
    sp().inputs.push_back(QStringLiteral("2"));
    set_frame_step();
    QCOMPARE(state.params.frame_step, 2.0);
    QCOMPARE(state.x1_values[1], float(UNMARKED));
    QCOMPARE(state.point_count, 4);
    QCOMPARE(control_text(QStringLiteral("VCRB"), QStringLiteral("Label7")), QStringLiteral("2"));
  }

  void rateChangeRescalesStoredTimes() {
    open_clip(BALL);
    state.params.frame_step = 1;
    state.params.min_frame = 0;
    state.params.max_frame = 9;
    clamp_and_seek();
    recount_points();
    for (int f = 0; f <= 9; ++f) {
      state.play_from = state.play_to = f;
      play_range();
      update_data_index();
    }
    // Visiting each frame of 0..9 stores its time from frame 0 at 30 fps: frame 3 gives 3/30 =
    // 0.1, and Label8 at frame 9 shows 9/30 = 0.3.
    QCOMPARE(state.t_values[3], 0.1f);
    QCOMPARE(state.t_values[1], 1.0f / 30.0f);  // exact; the readout shows 0.033
    QCOMPARE(control_text(QStringLiteral("VCRB"), QStringLiteral("Label8")), QStringLiteral("0.3"));
    std::vector<float> before(state.t_values.begin(), state.t_values.begin() + 10);
    sp().inputs.push_back(QStringLiteral("60"));
    set_fps_video();
    QCOMPARE(state.params.fps, 60.0f);
    QCOMPARE(state.settings.default_fps, 30.0f);  // the video's rate, not the program's default
    // Going from 30 to 60 fps scales every stored time by 30/60 = 0.5.
    for (int i = 0; i <= 9; ++i) QCOMPARE(state.t_values[i], before[i] * 0.5f);
    // A zero or text answer keeps the rate.
    sp().inputs.push_back(QStringLiteral("0"));
    set_fps_video();
    QCOMPARE(state.params.fps, 60.0f);
  }

  void markMinAndMaxFrames() {
    open_clip(BALL);
    state.params.frame_step = 1;
    state.play_from = state.play_to = 7;
    play_range();
    state.x1_values[0] = 1;
    // Marking the minimum at 7 clears the mark at index 0. Marking the maximum at 20 keeps index 2
    // and gives (20 - 7) / 1 = 13 points.
    mark_min_frame();
    QCOMPARE(state.params.min_frame, 7);
    QCOMPARE(state.x1_values[0], float(UNMARKED));
    state.play_from = state.play_to = 20;
    play_range();
    state.x1_values[2] = 1;
    mark_max_frame();
    QCOMPARE(state.params.max_frame, 20);
    QCOMPARE(state.point_count, 13);
    QCOMPARE(state.x1_values[2], 1.0f);
  }

  void zoomQuestionCancelKeepsEverything() {
    open_clip(BALL);
    state.settings.zoom_mode = 0;
    state.x1_values[0] = 0.3f;
    sp().answers.push_back(Answer::Cancel);
    // Cancel leaves both the zoom mode and the marks. Ok moves to mode 1, clears the marks and
    // keeps the 640 by 480 video size.
    cycle_zoom();
    QCOMPARE(state.settings.zoom_mode, 0);
    QCOMPARE(state.x1_values[0], 0.3f);
    sp().answers.push_back(Answer::Ok);
    cycle_zoom();
    QCOMPARE(state.settings.zoom_mode, 1);
    QCOMPARE(state.x1_values[0], float(UNMARKED));
    QCOMPARE(state.video_width_px, 640.0f);
    QCOMPARE(state.video_height_px, 480);
    QVERIFY(sp().shown.back().text.contains(QStringLiteral("The video is now stretched to the window.")));
    // Mode 0 is put back and applied before the test ends.
    state.settings.zoom_mode = 0;
    apply_and_refresh();
  }

  void cleanupTestCase() {
    unload_video_window();
    // Deleting the QPointer's data does nothing if the window is already gone, since the pointer
    // is then null.
    delete window_.data();
  }
};

ZVK_QTEST_MAIN(VideoLayerTest)

#include "test_video_layer_qtest.moc"
