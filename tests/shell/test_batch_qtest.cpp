// The command-line modes, run as the program itself: --info on generated clips,
// --set-params read back by the program when it opens the video, the parameters
// the program saves read by --info, and bad input refused with one line, exit 1 and
// no file touched.
#include "core/experiment_state.h"
#include "files/avi_chunk.h"
#include "files/data_file.h"
#include "files/opening.h"
#include "platform/prompt.h"
#include "shell/main_window.h"
#include "support/ground_truth.h"
#include "support/program_run.h"
#include "support/scratch_files.h"
#include "support/test_support.h"
#include "support/video_screen.h"
#include "video/panels.h"
#include "video/video_commands.h"
#include "video/video_window.h"
#include "graphs/analysis_table.h"
#include "platform/video_backend.h"
#include "support/click.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

using namespace zvk;

namespace {

using Run = test::ProgramRun;
using test::run_program;

// The `name: value` lines of an output.
QMap<QString, QString> fields(const QString& out) {
  // Splits on newlines, skipping empty lines, and cuts each line at its first ": ", so "a: b: c"
  // gives key "a" and value "b: c". Lines with no ": ", or that begin with it (colon at 0), are
  // dropped. A repeated name keeps its last value, because QMap::insert replaces.
  QMap<QString, QString> m;
  for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const qsizetype colon = line.indexOf(QStringLiteral(": "));
    if (colon > 0) m.insert(line.left(colon), line.mid(colon + 2));
  }
  return m;
}

// A copy of a generated clip in a fresh scratch folder, free to be written.
QString clip_copy(const QString& name) {
  // Tests that write parameters work on this copy so the shared media file stays as generated. The
  // result of QFile::copy is not checked; a failed copy only shows up later, when the program is
  // run on the returned path.
  const QString copy = QDir(test::scratch_dir()).filePath(name);
  QFile::copy(test::media_path(name), copy);
  return copy;
}

// The clip most tests use. Its --info row gives 40 frames of 640x480 at 30 fps, so its frames are
// 0..39.
const QString ball_avi = QStringLiteral("falling_ball_avi_mjpeg_640x480.avi");

}  // namespace

// Runs the program as a separate process through run_program to check its output and exit codes.
// It also opens the same files in this process, through the shared `state`, to check what the
// program itself loads and saves.
class BatchTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;

  // Opens `path` as the command line does, answering the default-parameters message
  // when there are no saved parameters.
  void open_in_program(const QString& path, ScriptedPrompts& script) {
    // Closes any video left open by an earlier test, so that state.video_open afterwards reflects
    // this path only. Four Ok answers are queued for the prompts that opening may raise.
    close_video();
    script.answers.assign(4, Answer::Ok);
    open_video_by_path(path);
    QVERIFY(state.video_open);
  }

 private slots:
  // Fails at once unless ZVK_PROGRAM names an executable file and the temporary app folder was
  // created; make_video_screen is then set up inside that folder.
  void initTestCase() {
    QVERIFY(QFileInfo(qEnvironmentVariable("ZVK_PROGRAM")).isExecutable());
    QVERIFY(app_dir_.isValid());
    test::make_video_screen(app_dir_.path());
  }

  // Each expected value is compared as exact text, so the program's formatting matters (four
  // decimals for fps and aspect, six for frame durations). For the turned phone clip, 640x360
  // stored with rotation 90 is shown upright, so its aspect is 360/640 = 0.5625.
  void infoDescribesTheClip_data() {
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("expected");  // name=value pairs that must be printed
    QTest::newRow("avi") << ball_avi
                         << "frames=40 width=640 height=480 display_aspect=1.3333 rotation=0 fps=30.0000 "
                            "frame_duration_min=0.033333 frame_duration_max=0.033333 codec=mjpeg";
    QTest::newRow("phone, turned") << QStringLiteral("falling_ball_mp4_phone_640x360_rot90.mp4")
                                   << "frames=60 width=640 height=360 display_aspect=0.5625 rotation=90 "
                                      "fps=30.0000 codec=h264";
    QTest::newRow("15 fps") << QStringLiteral("falling_ball_avi_mjpeg_320x240_15fps.avi")
                            << "frames=15 fps=15.0000 frame_duration_max=0.066667";
    QTest::newRow("mpeg, no index") << QStringLiteral("projectile_mpg_352x240.mpg") << "frames=45 codec=mpeg1video";
  }

  // Only the named fields are checked, but the total must also be nine. The avi row names all nine
  // (frames, width, height, display_aspect, rotation, fps, the two frame durations, codec). Every
  // pair must contain '=', or kv[1] is out of range.
  void infoDescribesTheClip() {
    QFETCH(QString, clip);
    QFETCH(QString, expected);
    const Run r = run_program({QStringLiteral("--info"), test::media_path(clip)});
    QCOMPARE(r.exit_code, 0);
    QCOMPARE(r.err, QString());
    const auto got = fields(r.text());
    for (const QString& pair : expected.split(QLatin1Char(' '))) {
      const QStringList kv = pair.split(QLatin1Char('='));
      QCOMPARE(got.value(kv[0]), kv[1]);
    }
    QCOMPARE(got.size(), 9);  // no chunk: no saved_ lines
  }

  // --set-params, then the program opening the video loads exactly those values;
  // a second call changes only what it names and rewrites the chunk in place.
  void setParamsAreWhatTheProgramLoads() {
    // The size is taken before the first write. The chunk must add exactly avi_chunk_size bytes
    // the first time and nothing the second time.
    const QString path = clip_copy(ball_avi);
    const qint64 size = QFileInfo(path).size();
    const Run r = run_program({QStringLiteral("--set-params"), path, QStringLiteral("--fps"), QStringLiteral("25"),
                               QStringLiteral("--scale"), QStringLiteral("250.5"), QStringLiteral("--mass1"),
                               QStringLiteral("0.2"), QStringLiteral("--mass2"), QStringLiteral("0.1"),
                               QStringLiteral("--inertia1"), QStringLiteral("0.01"), QStringLiteral("--inertia2"),
                               QStringLiteral("0.02"), QStringLiteral("--min-frame"), QStringLiteral("2"),
                               QStringLiteral("--max-frame"), QStringLiteral("30"), QStringLiteral("--step"),
                               QStringLiteral("2")});
    QCOMPARE(r.exit_code, 0);
    QCOMPARE(r.err, QString());
    // 250.5 pixels of the 640-pixel-wide video a metre: 156.5625 of the window's 400 units.
    QCOMPARE(fields(r.text()).value(QStringLiteral("saved_scale_px_per_m")), QStringLiteral("250.5"));
    QCOMPARE(fields(r.text()).value(QStringLiteral("saved_scale")), QStringLiteral("156.5625"));
    QCOMPARE(QFileInfo(path).size(), size + avi_chunk_size);

    // Opens the copy in this process to confirm that the program reads the chunk the separate run
    // wrote. The float comparisons are exact: 25, 156.5625 and the masses must survive the round
    // trip as the same float values.
    ScopedScriptedPrompts script;
    open_in_program(path, *script);
    QVERIFY(state.avi_params_found);
    QCOMPARE(state.params.fps, 25.0f);
    QCOMPARE(state.params.video_scale_x, 156.5625f);
    QCOMPARE(state.params.video_scale_y, 156.5625f);
    QCOMPARE(state.params.mass1, 0.2f);
    QCOMPARE(state.params.mass2, 0.1f);
    QCOMPARE(state.params.inertia1, 0.01f);
    QCOMPARE(state.params.inertia2, 0.02f);
    QCOMPARE(state.params.min_frame, 2);
    QCOMPARE(state.params.max_frame, 30);
    QCOMPARE(state.params.frame_step, 2.0);
    // The video is closed here before the file is changed again by a separate program run.
    close_video();

    // Names only --mass1. The --info read that follows checks that fps 25, min_frame 2 and step 2
    // from the first call are kept, and the unchanged file size shows that the chunk was
    // rewritten, not appended.
    const Run again = run_program({QStringLiteral("--set-params"), path, QStringLiteral("--mass1"), QStringLiteral("3")});
    QCOMPARE(again.exit_code, 0);
    QCOMPARE(QFileInfo(path).size(), size + avi_chunk_size);
    const auto saved = fields(run_program({QStringLiteral("--info"), path}).text());
    QCOMPARE(saved.value(QStringLiteral("saved_mass1")), QStringLiteral("3"));
    QCOMPARE(saved.value(QStringLiteral("saved_fps")), QStringLiteral("25"));
    QCOMPARE(saved.value(QStringLiteral("saved_min_frame")), QStringLiteral("2"));
    QCOMPARE(saved.value(QStringLiteral("saved_step")), QStringLiteral("2"));
  }

  // Without --fps a video with no saved parameters keeps its own rate, not 30.
  void setParamsKeepsTheVideosOwnRate() {
    // This clip runs at 15 fps, so a saved_fps of 15 rather than 30 shows that the rate comes from
    // the video when no --fps is given.
    const QString path = clip_copy(QStringLiteral("falling_ball_avi_mjpeg_320x240_15fps.avi"));
    const Run r = run_program({QStringLiteral("--set-params"), path, QStringLiteral("--mass1"), QStringLiteral("0.5")});
    QCOMPARE(r.exit_code, 0);
    QCOMPARE(fields(r.text()).value(QStringLiteral("saved_fps")), QStringLiteral("15"));
  }

  // The parameters the program saves (the Save dialog's writer) are what --info
  // reports.
  void savedByTheProgramReadByInfo() {
    // Parameters are set in this process and written with write_avi_parameters, the program's own
    // writer. --info then reads them from a separate process. mass2 is set to 0 and inertia2 is
    // left alone; both must read back as "0".
    const QString path = clip_copy(ball_avi);
    ScopedScriptedPrompts script;
    open_in_program(path, *script);
    state.params.fps = 29.97f;
    state.params.video_scale_x = state.params.video_scale_y = 123.25f;
    state.params.mass1 = 0.5f;
    state.params.mass2 = 0;
    state.params.inertia1 = 0.003f;
    state.params.min_frame = 4;
    state.params.max_frame = 36;
    state.params.frame_step = 4;
    QVERIFY(write_avi_parameters());
    close_video();

    // 123.25 window units a metre, at 640/400 = 1.6 video pixels per unit, gives the 197.2 pixels
    // per metre checked below.
    const Run r = run_program({QStringLiteral("--info"), path});
    QCOMPARE(r.exit_code, 0);
    const auto got = fields(r.text());
    QCOMPARE(got.value(QStringLiteral("frames")), QStringLiteral("40"));  // the chunk is not a frame
    QCOMPARE(got.value(QStringLiteral("saved_fps")), QStringLiteral("29.97"));
    QCOMPARE(got.value(QStringLiteral("saved_scale")), QStringLiteral("123.25"));
    QCOMPARE(got.value(QStringLiteral("saved_scale_px_per_m")), QStringLiteral("197.2"));  // 640 px across 400 units
    QCOMPARE(got.value(QStringLiteral("saved_mass1")), QStringLiteral("0.5"));
    QCOMPARE(got.value(QStringLiteral("saved_mass2")), QStringLiteral("0"));
    QCOMPARE(got.value(QStringLiteral("saved_inertia1")), QStringLiteral("0.003"));
    QCOMPARE(got.value(QStringLiteral("saved_inertia2")), QStringLiteral("0"));
    QCOMPARE(got.value(QStringLiteral("saved_min_frame")), QStringLiteral("4"));
    QCOMPARE(got.value(QStringLiteral("saved_max_frame")), QStringLiteral("36"));
    QCOMPARE(got.value(QStringLiteral("saved_step")), QStringLiteral("4"));
  }

  // --set-params --scale takes pixels of the video per metre whatever the frame's
  // shape, --info gives them back, and without --fps the video's own rate is kept.
  // Opened in the program and clicked on the ball's true centres, the analysis then
  // gives the scene's g.
  void scaleInVideoPixelsGivesTheScenesG_data() {
    // The three rows cover a frame limited by both sides, one limited by width and one limited by
    // height once turned upright.
    QTest::addColumn<QString>("clip");  // a test-set clip, or "WIDE" for a 16:9 one made here
    QTest::addRow("4:3") << ball_avi;
    QTest::addRow("16:9") << QStringLiteral("WIDE");
    QTest::addRow("upright phone, 9:16") << QStringLiteral("falling_ball_mp4_phone_640x360_rot90.mp4");
  }

  // WIDE is generated here at 512x288 and 30 fps, with its ground truth taken from the same
  // recipe. The other clips are copied, and their truth is looked up by name.
  void scaleInVideoPixelsGivesTheScenesG() {
    QFETCH(QString, clip);
    QString path;
    testgen::GroundTruth truth;
    if (clip == QLatin1String("WIDE")) {
      const testgen::ClipRecipe wide = testgen::clip_recipe(testgen::Scene::falling_ball, testgen::Format::avi_mjpeg, 512, 288, 30);
      path = QDir(test::scratch_dir()).filePath(QStringLiteral("wide.avi"));
      std::string error;
      QVERIFY2(testgen::generate_clip(wide, path.toStdString(), &error), error.c_str());
      truth = testgen::ground_truth(wide);
    } else {
      path = clip_copy(clip);
      truth = test::truth_of(clip);
    }
    // A rotation of 90 or 270 swaps the shown width and height. The phone clip is stored 640x360
    // and so is shown 360 wide and 640 high.
    const bool turned = truth.rotate % 180 != 0;
    const double shown_w = turned ? truth.height : truth.width, shown_h = turned ? truth.width : truth.height;
    // Six significant digits, so the text given to --scale can be compared as a string with what
    // --info prints back.
    const QString px_per_m = QString::number(truth.px_per_m, 'g', 6);
    const Run set = run_program({QStringLiteral("--set-params"), path, QStringLiteral("--scale"), px_per_m});
    QVERIFY2(set.exit_code == 0, qPrintable(set.err));
    const auto info = fields(run_program({QStringLiteral("--info"), path}).text());
    QCOMPARE(info.value(QStringLiteral("saved_scale_px_per_m")), px_per_m);
    QCOMPARE(info.value(QStringLiteral("saved_fps")), QStringLiteral("30"));  // the video's own rate
    // The frame is fitted into a 400x300 window by its tighter side. For 4:3, min(400/640,
    // 300/480) = 0.625. For 512x288, min(0.78125, 1.0417) = 0.78125. For the upright phone,
    // min(400/360, 300/640) = 0.46875. The saved window-unit scale must match to a relative 1e-5.
    const double units = std::min(400 / shown_w, 300 / shown_h) * px_per_m.toDouble();
    QVERIFY(std::abs(info.value(QStringLiteral("saved_scale")).toDouble() - units) < 1e-5 * units);

    ScopedScriptedPrompts script;
    // Opening must find the chunk just written; otherwise the clicks would be scaled by a
    // different set of parameters.
    open_in_program(path, *script);
    QVERIFY(state.avi_params_found);
    show_basic_controls();
    set_play_caption(false);
    VideoWindow* w = video_window();
    // Gives the mapping from video frame coordinates to window coordinates, used to click on the
    // ball where it is drawn. A null result would leave nothing to click with.
    const auto to_window = video_backend().frame_to_window("physicsvideo");
    QVERIFY(to_window);
    // Each pass left-clicks the ball's true display position in the current frame. The loop only
    // ends when current_frame comes within one step of max_frame, so the clicks must move the
    // frame forward for it to finish.
    for (;;) {
      // Where the ball shows (the phone clip is stored on its side).
      const auto p = testgen::to_display(truth, truth.frames[std::size_t(state.current_frame)].object[0]);
      test::click(w, to_window->map(QPointF(p.x, p.y)), Qt::LeftButton);
      if (state.current_frame + state.params.frame_step > state.params.max_frame) break;
      test::click(w, QPointF(2, 2), Qt::RightButton);
    }
    // At least 28 marked points are needed for a usable median below.
    QVERIFY(state.point_count >= 28);

    // Analyses direction 1 along Y with acceleration plotted, then reads the set-1 vertical
    // accelerations. The slice leaves out the first two values and the last one before the median
    // is taken.
    AnalysisChoices choices;
    choices.direction1 = Direction::Y;
    choices.plots.plot_acceleration = true;
    AnalysisSeries series;
    run_analysis(analysis_input(state.t_values, state.x1_values, state.y1_values, state.x2_values, state.y2_values,
                                state.point_count, state.params, choices, 9.8f),
                 series, QString());
    // The median: a clip too long for its drop bounces the ball off the floor once.
    std::vector<float> ay(series.ay1_values.begin() + 2, series.ay1_values.begin() + state.point_count - 1);
    std::nth_element(ay.begin(), ay.begin() + ay.size() / 2, ay.end());
    // The sign is flipped because the fall shows as a negative vertical acceleration. The result
    // must lie within 0.5% of 9.8, that is 9.751 to 9.849.
    const double g = -ay[ay.size() / 2];
    QVERIFY2(std::abs(g - 9.8) < 0.005 * 9.8, qPrintable(QStringLiteral("g = %1").arg(g)));
    close_video();
  }

  // --track is started on the ball at frame 10 with --set 2. The tracked marks are expected in
  // x2/y2 for frames 10..39, with set 1 and frames 0..9 left UNMARKED. The output file's positions
  // are checked against the ground truth.
  void trackWritesTheDataFileOfTheMarks() {
    const QString clip = clip_copy(ball_avi);
    const testgen::GroundTruth truth = test::truth_of(ball_avi);
    // The scene's scale, in pixels of the video; the file keeps it in window units.
    const double scale = truth.px_per_m * 400.0 / truth.width;
    // Nine significant digits, so the saved scale lands within the 1e-3 checked after parsing.
    QCOMPARE(run_program({QStringLiteral("--set-params"), clip, QStringLiteral("--scale"),
                          QString::number(truth.px_per_m, 'g', 9)})
                 .exit_code,
             0);
    const QString out = QDir(test::scratch_dir()).filePath(QStringLiteral("ball.dat"));
    const int from = 10;
    const auto p0 = truth.frames[from].object[0];
    const Run r = run_program({QStringLiteral("--track"), clip, QStringLiteral("--at"),
                               QStringLiteral("%1,%2").arg(p0.x, 0, 'f', 3).arg(p0.y, 0, 'f', 3),
                               QStringLiteral("--from"), QString::number(from), QStringLiteral("--set"),
                               QStringLiteral("2"), QStringLiteral("--out"), out});
    QVERIFY2(r.exit_code == 0, qPrintable(r.err));
    // points counts every frame of the clip (40), while marked counts only frames 10..39 (30). No
    // "stopped" line may appear.
    QCOMPARE(fields(r.text()).value(QStringLiteral("points")), QStringLiteral("40"));
    QCOMPARE(fields(r.text()).value(QStringLiteral("marked")), QStringLiteral("30"));
    QVERIFY(!fields(r.text()).contains(QStringLiteral("stopped")));

    const DataParseResult data = parse_data_file(test::read_bytes(out), DataParseLimits{39, 50});
    QCOMPARE(data.status, DataReadStatus::Ok);
    QCOMPARE(data.record.points.size(), std::size_t(40));
    QVERIFY(std::abs(data.record.params.video_scale_x - scale) < 1e-3);
    const double ppm = truth.px_per_m;
    double sum = 0;
    for (int i = 0; i < 40; ++i) {
      const DataPoint& d = data.record.points[std::size_t(i)];
      QCOMPARE(d.x1, float(UNMARKED));
      QVERIFY(std::abs(d.t - i / 30.0) < 1e-6);
      if (i < from) {
        QCOMPARE(d.x2, float(UNMARKED));
        continue;
      }
      const auto p = truth.frames[std::size_t(i)].object[0];
      // The file holds metres with y upward. Multiplying by px_per_m and flipping against the
      // picture height gives back video pixels, which are compared with the truth to within one
      // pixel on each axis.
      const double dx = d.x2 * ppm - p.x, dy = (truth.height - d.y2 * ppm) - p.y;
      QVERIFY2(std::abs(dx) < 1 && std::abs(dy) < 1, qPrintable(QStringLiteral("point %1: %2 %3").arg(i).arg(dx).arg(dy)));
      sum += dx * dx + dy * dy;
    }
    // The aim is a fifth of a pixel; started mid-fall the ball is tracked to about 0.3.
    QVERIFY2(std::sqrt(sum / 30) < 0.4, qPrintable(QString::number(std::sqrt(sum / 30))));
  }

  void trackStopsWhereUnsureWritesTheMarksSoFarAndExitsThree() {
    // Every tenth frame of the falling ball: the fall between two analysed frames
    // soon outgrows any search the motion so far suggests.
    const QString clip = clip_copy(ball_avi);
    // With step 10, only frames 0, 10, 20 and 30 are analysed, which gives the four points
    // expected.
    QCOMPARE(run_program({QStringLiteral("--set-params"), clip, QStringLiteral("--step"), QStringLiteral("10")}).exit_code,
             0);
    const testgen::GroundTruth truth = test::truth_of(ball_avi);
    const auto p0 = truth.frames[0].object[0];
    const QString out = QDir(test::scratch_dir()).filePath(QStringLiteral("stopped.dat"));
    // Started two pixels right of and above the ball's centre at frame 0. Tracking should stop at
    // frame 20 with exit 3, having marked frames 0 and 10, with one line on standard error.
    const Run r = run_program({QStringLiteral("--track"), clip, QStringLiteral("--at"),
                               QStringLiteral("%1,%2").arg(p0.x + 2).arg(p0.y - 2), QStringLiteral("--out"), out});
    QCOMPARE(r.exit_code, 3);
    QCOMPARE(fields(r.text()).value(QStringLiteral("points")), QStringLiteral("4"));
    QCOMPARE(fields(r.text()).value(QStringLiteral("marked")), QStringLiteral("2"));
    QVERIFY2(r.err.count(QLatin1Char('\n')) == 1 && r.err.startsWith(QStringLiteral("zvk --track: Tracking stopped at frame 20: ")),
             qPrintable(r.err));
    // The partial result is still written in full. All four times are present, but only the first
    // two points have set-1 marks.
    const DataParseResult data = parse_data_file(test::read_bytes(out), DataParseLimits{39, 50});
    QCOMPARE(data.status, DataReadStatus::Ok);
    QCOMPARE(data.record.points.size(), std::size_t(4));
    for (int i = 0; i < 4; ++i) {
      const DataPoint& d = data.record.points[std::size_t(i)];
      // Exact times to the file's seven digits, reached or not.
      QVERIFY2(std::abs(d.t - i * 10 / 30.0) < 1e-6, qPrintable(QString::number(d.t, 'g', 9)));
      QCOMPARE(d.x1 != float(UNMARKED), i < 2);
      QCOMPARE(d.y1 != float(UNMARKED), i < 2);
    }
    // Started two pixels off the ball, the marks are those of a start on its centre.
    const QString exact = QDir(test::scratch_dir()).filePath(QStringLiteral("exact.dat"));
    QCOMPARE(run_program({QStringLiteral("--track"), clip, QStringLiteral("--at"), QStringLiteral("%1,%2").arg(p0.x).arg(p0.y),
                          QStringLiteral("--out"), exact})
                 .exit_code,
             3);
    const DataParseResult centred = parse_data_file(test::read_bytes(exact), DataParseLimits{39, 50});
    QCOMPARE(centred.status, DataReadStatus::Ok);
    // A tenth of a video pixel becomes 0.1 × 400/640 = 0.0625 window units, which division by the
    // saved units per metre turns into metres, the units the file stores.
    const double tenth_px = 0.1 * 400.0 / truth.width / data.record.params.video_scale_x;  // metres
    for (int i = 0; i < 2; ++i) {
      const DataPoint &a = data.record.points[std::size_t(i)], &b = centred.record.points[std::size_t(i)];
      QVERIFY2(std::abs(a.x1 - b.x1) < tenth_px && std::abs(a.y1 - b.y1) < tenth_px,
               qPrintable(QStringLiteral("point %1: %2 %3 against %4 %5").arg(i).arg(a.x1).arg(a.y1).arg(b.x1).arg(b.y1)));
    }
  }

  // OUT is a placeholder for a path that must never be created. The 640x480 picture and the frames
  // 0..39 come from the ball clip these rows run on.
  void trackRefusesBadInputAndWritesNothing_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("says");
    QTest::newRow("no --out") << QStringList{QStringLiteral("--at"), QStringLiteral("10,10")} << "--out DATAFILE is needed";
    QTest::newRow("no --at") << QStringList{QStringLiteral("--out"), QStringLiteral("OUT")} << "--at X,Y is needed";
    QTest::newRow("not a point") << QStringList{QStringLiteral("--at"), QStringLiteral("10"), QStringLiteral("--out"),
                                                QStringLiteral("OUT")}
                                 << "is not X,Y";
    QTest::newRow("outside") << QStringList{QStringLiteral("--at"), QStringLiteral("700,10"), QStringLiteral("--out"),
                                            QStringLiteral("OUT")}
                             << "outside the 640x480 picture";
    QTest::newRow("from past the range") << QStringList{QStringLiteral("--at"), QStringLiteral("10,10"),
                                                        QStringLiteral("--from"), QStringLiteral("40"),
                                                        QStringLiteral("--out"), QStringLiteral("OUT")}
                                         << "outside the analysed frames 0..39";
    QTest::newRow("set 3") << QStringList{QStringLiteral("--at"), QStringLiteral("10,10"), QStringLiteral("--set"),
                                          QStringLiteral("3"), QStringLiteral("--out"), QStringLiteral("OUT")}
                           << "is not 1 or 2";
  }

  // Runs on the shared media file directly, since nothing may be written. Each row expects exit 1,
  // an empty standard output, one error line containing the row's text, and no output file.
  void trackRefusesBadInputAndWritesNothing() {
    QFETCH(QStringList, options);
    QFETCH(QString, says);
    const QString out = QDir(test::scratch_dir()).filePath(QStringLiteral("never.dat"));
    options.replaceInStrings(QStringLiteral("OUT"), out);
    const Run r = run_program(QStringList{QStringLiteral("--track"), test::media_path(ball_avi)} + options);
    QCOMPARE(r.exit_code, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.count(QLatin1Char('\n')) == 1 && r.err.contains(says), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(out));
  }

  // Help and version come from the program itself, without a window system.
  void helpAndVersion() {
    // Both runs must succeed. Help must mention the --set-params usage line and --display-scale,
    // and the version line must begin with "zvk ".
    const Run help = run_program({QStringLiteral("--help")});
    QCOMPARE(help.exit_code, 0);
    QCOMPARE(help.err, QString());
    QVERIFY(help.text().contains(QStringLiteral("zvk --set-params VIDEO [--fps F]")));
    QVERIFY(help.text().contains(QStringLiteral("--display-scale S")));
    const Run version = run_program({QStringLiteral("--version")});
    QCOMPARE(version.exit_code, 0);
    QVERIFY(version.text().startsWith(QStringLiteral("zvk ")));
  }

  // Only the unknown option, the missing value and the repeated flag expect status 2; every other
  // refusal expects 1.
  void badInputIsRefusedAndNothingIsWritten_data() {
    QTest::addColumn<QStringList>("args");  // FILE stands for a fresh copy of the clip, TEXT for a text file
    QTest::addColumn<QString>("says");      // part of the one line on standard error
    QTest::addColumn<int>("status");        // 2: the command line itself cannot be read
    const QString set = QStringLiteral("--set-params");
    const QString info = QStringLiteral("--info");
    QTest::newRow("info, missing file") << QStringList{info, QStringLiteral("MISSING")} << "not found" << 1;
    QTest::newRow("info, text file") << QStringList{info, QStringLiteral("TEXT")} << "not a video file" << 1;
    QTest::newRow("info, no file") << QStringList{info} << "name one video file" << 1;
    QTest::newRow("info, a folder") << QStringList{info, QStringLiteral("FOLDER")} << "is a folder" << 1;
    QTest::newRow("set, missing file") << QStringList{set, QStringLiteral("MISSING"), QStringLiteral("--fps"),
                                                      QStringLiteral("25")}
                                       << "not found" << 1;
    QTest::newRow("set, text file") << QStringList{set, QStringLiteral("TEXT"), QStringLiteral("--fps"),
                                                   QStringLiteral("25")}
                                    << "not a video file" << 1;
    QTest::newRow("unknown flag") << QStringList{set, QStringLiteral("FILE"), QStringLiteral("--speed"),
                                                 QStringLiteral("2")}
                                  << "unknown option --speed" << 2;
    QTest::newRow("bad number") << QStringList{set, QStringLiteral("FILE"), QStringLiteral("--fps"),
                                               QStringLiteral("fast")}
                                << "--fps: \"fast\" is not a number from 0.0001 to 1000000 frames per second" << 1;
    QTest::newRow("zero scale") << QStringList{set, QStringLiteral("FILE"), QStringLiteral("--scale"),
                                               QStringLiteral("0")}
                                << "not a number above 0" << 1;
    QTest::newRow("negative mass 2") << QStringList{set, QStringLiteral("FILE"), QStringLiteral("--mass2"),
                                                    QStringLiteral("-1")}
                                     << "is not 0, or a number from 1e-09 to 1e+09 kg" << 1;
    QTest::newRow("fractional step") << QStringList{set, QStringLiteral("FILE"), QStringLiteral("--step"),
                                                    QStringLiteral("1.5")}
                                     << "not a whole number of 1 or more" << 1;
    QTest::newRow("value missing") << QStringList{set, QStringLiteral("FILE"), QStringLiteral("--mass1")}
                                   << "--mass1 needs a value" << 2;
    QTest::newRow("repeated flag") << QStringList{set, QStringLiteral("FILE"), QStringLiteral("--fps"),
                                                  QStringLiteral("25"), QStringLiteral("--fps"), QStringLiteral("30")}
                                   << "--fps is given twice" << 2;
    QTest::newRow("past the last frame") << QStringList{set, QStringLiteral("FILE"), QStringLiteral("--max-frame"),
                                                        QStringLiteral("40")}
                                         << "past the video's last frame 39" << 1;
    QTest::newRow("empty range") << QStringList{set, QStringLiteral("FILE"), QStringLiteral("--min-frame"),
                                                QStringLiteral("20"), QStringLiteral("--max-frame"),
                                                QStringLiteral("10")}
                                 << "above maximum frame" << 1;
    QTest::newRow("origin") << QStringList{set, QStringLiteral("FILE"), QStringLiteral("--origin"),
                                           QStringLiteral("0.1,0.2")}
                            << "no place for the origin" << 1;
  }

  // Every row gets the same setup whether or not it uses all of it: a clip copy, a folder named
  // folder.avi, and a text file named notes.avi that begins with RIFF. The text file's name and
  // first bytes therefore do not make it a video.
  void badInputIsRefusedAndNothingIsWritten() {
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    QFETCH(int, status);
    const QString dir = test::scratch_dir();
    const QString text = QDir(dir).filePath(QStringLiteral("notes.avi"));
    QVERIFY(test::write_bytes(text, "RIFF is not enough: these are notes\r\n"));
    const QString clip = clip_copy(ball_avi);
    QVERIFY(QDir(dir).mkdir(QStringLiteral("folder.avi")));
    // Placeholders are replaced by whole-argument matches only, so a value like "25" is never
    // touched.
    for (QString& a : args) {
      if (a == QLatin1String("FILE")) a = clip;
      if (a == QLatin1String("TEXT")) a = text;
      if (a == QLatin1String("MISSING")) a = QDir(dir).filePath(QStringLiteral("missing.avi"));
      if (a == QLatin1String("FOLDER")) a = QDir(dir).filePath(QStringLiteral("folder.avi"));
    }
    // The contents are snapshotted before the run, so any write to the clip or the text file shows
    // as a difference afterwards.
    const QByteArray clip_bytes = test::read_bytes(clip);
    const QByteArray text_bytes = test::read_bytes(text);

    const Run r = run_program(args);
    QCOMPARE(r.exit_code, status);
    QVERIFY(r.out.isEmpty());
    // Exactly one line must be printed, ending in a newline.
    QVERIFY2(r.err.endsWith(QLatin1Char('\n')) && r.err.count(QLatin1Char('\n')) == 1, qPrintable(r.err));
    QVERIFY2(r.err.contains(says), qPrintable(r.err));
    QCOMPARE(test::read_bytes(clip), clip_bytes);
    QCOMPARE(test::read_bytes(text), text_bytes);
    // A refused command must not create the missing file it was given.
    QVERIFY(!QFileInfo::exists(QDir(dir).filePath(QStringLiteral("missing.avi"))));
  }
};

ZVK_QTEST_MAIN(BatchTest)
#include "test_batch_qtest.moc"
