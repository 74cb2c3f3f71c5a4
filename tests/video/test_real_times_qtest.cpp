// The video's own timing on generated clips: the rate offered on opening, the note on
// uneven frames, the time stored for marked points against the clip's true frame times,
// the data file round trip, playing at the video's pace, and the opening faults.
#include "core/experiment_state.h"
#include "files/data_file.h"
#include "files/open_dialog.h"
#include "files/opening.h"
#include "platform/controls.h"
#include "shell/main_window.h"
#include "support/click.h"
#include "support/ground_truth.h"
#include "support/test_support.h"
#include "support/video_screen.h"
#include "video/frame_timing.h"
#include "video/navigation.h"
#include "video/panels.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace zvk;
using test::click;
using test::truth_of;

namespace {

bool shown_starting(const ScriptedPrompts& s, const QString& start) {
  for (const auto& m : s.shown)
    if (m.text.startsWith(start)) return true;
  return false;
}

}  // namespace

class RealTimesTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  QPointer<MainWindow> window_;

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
  }

  void timesAreTheFramesOwn_data() {
    QTest::addColumn<QString>("clip");
    QTest::addColumn<bool>("uneven");
    QTest::newRow("15 AVI") << QStringLiteral("falling_ball_avi_mjpeg_320x240_15fps.avi") << false;
    QTest::newRow("25 MPEG") << QStringLiteral("falling_ball_mpg_352x288_25fps.mpg") << false;
    QTest::newRow("60 MP4") << QStringLiteral("falling_ball_mp4_h264_320x240_60fps.mp4") << false;
    QTest::newRow("240 phone") << QStringLiteral("falling_ball_mp4_phone_320x240_240fps.mp4") << false;
    QTest::newRow("jitter") << QStringLiteral("falling_ball_mp4_h264_320x240_jitter.mp4") << true;
    QTest::newRow("long first") << QStringLiteral("falling_ball_mov_hevc_320x240_long_first.mov") << true;
  }

  // Opened without parameters, the clip's own rate (of its typical frame) is offered
  // when it is not the default and taken (Yes), the
  // uneven ones offer their own times (Yes); every marked point then carries its
  // frame's true time, and a data file keeps times and rate.
  void timesAreTheFramesOwn() {
    QFETCH(QString, clip);
    QFETCH(bool, uneven);
    const testgen::GroundTruth truth = truth_of(clip);
    QVERIFY(!truth.frames.empty());
    const int n = int(truth.frames.size());
    // The rate of a typical frame: a first frame held longer does not change it.
    std::vector<double> durations;
    for (int i = 1; i < n; ++i) durations.push_back(truth.frames[i].time_s - truth.frames[i - 1].time_s);
    std::sort(durations.begin(), durations.end());
    const double true_rate = 1 / durations[durations.size() / 2];

    ScopedScriptedPrompts script;
    script->answers = {Answer::Ok, Answer::Yes, Answer::Yes};
    const float default_fps = state.settings.default_fps;
    open_video_by_path(test::media_path(clip));
    QVERIFY(state.video_open);
    QCOMPARE(state.last_frame, n - 1);
    const bool asked = shown_starting(*script, QStringLiteral("This video was recorded at "));
    QCOMPARE(asked, rate_differs(true_rate, default_fps));
    if (asked) {
      QVERIFY2(std::abs(state.params.fps - true_rate) < 1e-3 * true_rate,
               qPrintable(QStringLiteral("fps %1, true %2").arg(state.params.fps).arg(true_rate)));
      QVERIFY(script->texts().contains(rate_question(state.params.fps, default_fps)));
    }
    QCOMPARE(state.settings.default_fps, default_fps);  // the default stays
    QCOMPARE(shown_starting(*script, QStringLiteral("The frames of this video are not evenly timed")), uneven);
    QCOMPARE(state.use_frame_times, uneven);

    // Mark through the video window: a left click marks, a right click steps.
    show_basic_controls();
    set_play_caption(false);
    VideoWindow* w = video_window();
    const int last = std::min(state.params.max_frame, 20);
    QList<int> marked;
    for (int f = 0; f <= last; ++f) {
      QCOMPARE(state.current_frame, f);
      if (f < 4 || f % 5 == 0) {
        click(w, QPointF(100 + f, 100), Qt::LeftButton);
        marked << f;
      }
      if (f < last) click(w, QPointF(5, 5), Qt::RightButton);
    }
    for (int f : marked) {
      const double t = truth.frames[f].time_s - truth.frames[0].time_s;
      QVERIFY2(std::abs(state.t_values[f] - t) < 1e-4,
               qPrintable(QStringLiteral("frame %1: %2, true %3").arg(f).arg(state.t_values[f]).arg(t)));
    }

    // Written and read back: the same times and rate.
    const QString path = QDir(app_dir_.path()).filePath(QStringLiteral("times.dat"));
    QVERIFY(write_data_file(path));
    const std::vector<float> times(state.t_values.begin(), state.t_values.begin() + last + 1);
    const float fps = state.params.fps;
    // Opened again, the offered own times are declined: the file's times bring them back.
    script->answers = {Answer::Ok};
    if (asked) script->answers.push_back(Answer::Yes);
    script->answers.push_back(Answer::No);
    open_video_by_path(test::media_path(clip));
    QVERIFY(!state.use_frame_times);
    retrieve_data_file(path);
    for (int f : marked) QCOMPARE(state.t_values[f], times[std::size_t(f)]);
    QVERIFY2(std::abs(state.params.fps - fps) <= 1e-6f * fps,
             qPrintable(QStringLiteral("read %1, written %2").arg(state.params.fps).arg(fps)));
    QCOMPARE(state.use_frame_times, uneven);
  }

  // Evenly timed clips at the default rate ask nothing new.
  void evenClipAtTheDefaultAsksNothing() {
    ScopedScriptedPrompts script;
    script->answers = {Answer::Ok};
    open_video_by_path(test::media_path(QStringLiteral("falling_ball_avi_mjpeg_640x480.avi")));
    QCOMPARE(script->texts(),
             QStringList{QStringLiteral("Experimental parameters could not be found.  Default parameters will be used.")});
    QCOMPARE(state.params.fps, 30.0f);
    QVERIFY(!state.use_frame_times);
  }

  // No keeps the default; a new video forgets an earlier choice of own times.
  void noKeepsTheDefault() {
    ScopedScriptedPrompts script;
    script->answers = {Answer::Ok, Answer::Yes, Answer::Yes};
    open_video_by_path(test::media_path(QStringLiteral("falling_ball_mov_hevc_320x240_long_first.mov")));
    script->answers = {Answer::Ok, Answer::No};
    open_video_by_path(test::media_path(QStringLiteral("falling_ball_avi_mjpeg_320x240_15fps.avi")));
    QCOMPARE(state.params.fps, state.settings.default_fps);
    QVERIFY(!state.use_frame_times);
  }

  // The rate entered for one video (FPS) stays that video's: the next video's
  // question names the program's default, not the earlier video's rate.
  void theQuestionNamesTheProgramsDefault() {
    ScopedScriptedPrompts script;
    const float default_fps = state.settings.default_fps;
    script->answers = {Answer::Ok, Answer::Yes};
    open_video_by_path(test::media_path(QStringLiteral("falling_ball_avi_mjpeg_320x240_15fps.avi")));
    QCOMPARE(state.params.fps, 15.0f);
    script->inputs.push_back(QStringLiteral("15"));
    set_fps_video();
    QCOMPARE(state.params.fps, 15.0f);
    script->answers = {Answer::Ok, Answer::No};
    open_video_by_path(test::media_path(QStringLiteral("falling_ball_mp4_h264_320x240_60fps.mp4")));
    QVERIFY2(script->texts().contains(rate_question(60, default_fps)), qPrintable(script->texts().join(QLatin1Char('|'))));
    QCOMPARE(state.params.fps, default_fps);
  }

  // The play shows every frame of the range, on a schedule of one frame time apart
  // (twice that with the speed setting 10000), none of them a frame early.
  void playKeepsTheVideoPace_data() {
    QTest::addColumn<double>("delay");
    QTest::newRow("own pace") << 0.0;
    QTest::newRow("half speed") << 10000.0;
  }
  void playKeepsTheVideoPace() {
    QFETCH(double, delay);
    ScopedScriptedPrompts script;
    script->answers = {Answer::Ok, Answer::Yes};
    open_video_by_path(test::media_path(QStringLiteral("falling_ball_avi_mjpeg_320x240_15fps.avi")));
    QCOMPARE(state.params.fps, 15.0f);
    show_basic_controls();
    set_play_caption(false);
    state.stop_requested = false;
    state.params.max_frame = 9;
    state.settings.video_speed_delay = delay;
    struct Shown {
      int frame;
      double due, at;
    };
    std::vector<Shown> shown;
    set_play_frame_observer([&](std::int32_t f, double due, double at) { shown.push_back({f, due, at}); });
    play_loop();
    set_play_frame_observer({});
    state.settings.video_speed_delay = 0;
    // Frame 0 shows when the play starts; the loop shows 1..9 after it.
    QCOMPARE(int(shown.size()), 9);
    const double interval = (1 + delay / 10000) / 15.0;
    for (int k = 0; k < 9; ++k) {
      QCOMPARE(shown[std::size_t(k)].frame, k + 1);
      QVERIFY(std::abs(shown[std::size_t(k)].due - k * interval) < 1e-9);
      // Started early by the time a frame takes to show, never by a whole frame.
      QVERIFY(shown[std::size_t(k)].at > shown[std::size_t(k)].due - interval);
    }
  }

  // Pause acts before the next frame while the loop waits for it.
  void pauseStopsBetweenFrames() {
    ScopedScriptedPrompts script;
    script->answers = {Answer::Ok};
    open_video_by_path(test::media_path(QStringLiteral("falling_ball_avi_mjpeg_640x480.avi")));
    show_basic_controls();
    set_play_caption(false);
    state.stop_requested = false;
    int frames = 0;
    set_play_frame_observer([&](std::int32_t, double, double) {
      if (++frames == 3) QTimer::singleShot(0, [] { state.stop_requested = true; });
    });
    play_loop();
    set_play_frame_observer({});
    QCOMPARE(frames, 3);
  }

  // Both ways of opening derive the same data-file path.
  void commandLineSetsTheDataFilePath() {
    ScopedScriptedPrompts script;
    script->answers = {Answer::Ok};
    state.data_file_path.clear();
    const QString path = test::media_path(QStringLiteral("falling_ball_avi_mjpeg_640x480.avi"));
    open_video_by_path(path);
    QCOMPARE(state.data_file_path, derive_video_names(path, state.app_path).data_file_path);
  }

  // The failed-open message names the file and the conversion, and blames no blanks.
  void failedOpenSaysWhatHelps() {
    const QString path = QDir(app_dir_.path()).filePath(QStringLiteral("not a video.avi"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("this is text, not a video");
    f.close();
    ScopedScriptedPrompts script;
    script->answers = {Answer::Ok};
    open_video_by_path(path);
    QVERIFY(!state.video_open);
    QVERIFY(!script->shown.empty());
    const QString text = script->shown.front().text;
    QVERIFY(text.startsWith(QStringLiteral("Could not open the video.\n\n") + QDir::toNativeSeparators(path)));
    QVERIFY(text.contains(QStringLiteral("ffmpeg -i input -c:v libx264 output.mp4")));
    QVERIFY(!text.contains(QStringLiteral("space")));
    QVERIFY(!text.contains(QStringLiteral("Media Player")));
    QVERIFY(could_not_open_video_message(path, true, QStringLiteral("indeo5")).contains(QStringLiteral("indeo5")));
  }

  // Retrieve, then Cancel, on a video without parameters applies the defaults.
  void retrieveCancelLoadsTheDefaults() {
    const QString dir = QFileInfo(test::media_path(QStringLiteral("falling_ball_avi_mjpeg_640x480.avi"))).absolutePath();
    state.settings.allow_data_retrieval = true;
    state.last_open_directory = dir;
    state.last_open_drive.clear();
    ScopedScriptedPrompts script;
    show_physics_file_open();
    QWidget* dialog = find_window(QStringLiteral("physics_file_open"));
    QVERIFY(dialog);
    auto* file1 = dialog->findChild<QListWidget*>(QStringLiteral("File1"));
    const auto items = file1->findItems(QStringLiteral("falling_ball_avi_mjpeg_640x480.avi"), Qt::MatchFixedString);
    QCOMPARE(items.size(), 1);
    file1->setCurrentItem(items.front());
    dialog->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(true);
    click(QStringLiteral("physics_file_open"), QStringLiteral("Command1"));
    QVERIFY(state.video_open);
    QCOMPARE(state.params.max_frame, 0);
    script->answers = {Answer::Ok};
    click(QStringLiteral("physics_file_open"), QStringLiteral("Command2"));
    QVERIFY(script->texts().last().endsWith(QStringLiteral("Default parameters will be loaded.")));
    QCOMPARE(state.params.max_frame, 39);
    state.settings.allow_data_retrieval = false;
  }

  void cleanupTestCase() {
    unload_video_window();
    delete window_.data();
  }
};

ZVK_QTEST_MAIN(RealTimesTest)

#include "test_real_times_qtest.moc"
