// Tracker projects in the window: the real projects opened from the command line with
// their marks on the video's pixels, a zipped project, a project with three point
// masses, refused projects, and Save's "Tracker project (.trk)" read back.
#include "core/experiment_state.h"
#include "files/opening.h"
#include "files/project_window.h"
#include "files/save_dialogs.h"
#include "files/tracker_import.h"
#include "files/tracker_project.h"
#include "marking/axes.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "platform/video_backend.h"
#include "shell/main_window.h"
#include "support/click.h"
#include "support/scratch_files.h"
#include "support/test_support.h"
#include "support/video_screen.h"
#include "video/video_window.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <zip.h>

using namespace zvk;

namespace {

// The real-video folder comes from the ZVK_REAL_VIDEO environment variable, else a fixed default;
// tests that need it skip when the folder is absent.
QString real_video_dir() {
  const QString env = qEnvironmentVariable("ZVK_REAL_VIDEO");
  return env.isEmpty() ? QStringLiteral("/work/shared/realvideo") : env;
}

// The refusal text is matched against the joined scripted prompts, both to prove a refusal and to
// prove its absence.
const QString REFUSED = QStringLiteral("The Tracker project could not be opened.");

// The video pixel where the state shows mark `i` of data set `set`.
QPointF shown_pixel(int set, int i, double w, double h) {
  // The state holds marks in axes coordinates: axes_to_window undoes the origin and angle, the
  // product with video_scale_x and video_scale_y gives logical units, and logical_to_frame maps
  // them onto a w by h frame.
  const float x = set == 1 ? state.x1_values[std::size_t(i)] : state.x2_values[std::size_t(i)];
  const float y = set == 1 ? state.y1_values[std::size_t(i)] : state.y2_values[std::size_t(i)];
  const QPointF window = axes_to_window({x, y}, state.params.x_origin, state.params.y_origin, state.params.axes_angle);
  return logical_to_frame({window.x() * state.params.video_scale_x, window.y() * state.params.video_scale_y}, w, h);
}

// names[i] is the entry name stored for the file at sources[i], so both lists need the same
// length; ZIP_TRUNCATE replaces an existing archive, and any failure returns false.
bool zip_files(const QString& zip, const QStringList& names, const QStringList& sources) {
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!z) return false;
  for (int i = 0; i < names.size(); ++i) {
    zip_source_t* src = zip_source_file(z, QFile::encodeName(sources[i]).constData(), 0, -1);
    if (!src || zip_file_add(z, names[i].toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) return false;
  }
  return zip_close(z) == 0;
}

}  // namespace

// One main window serves the whole run from initTestCase; each test gets fresh scripted prompts
// and a reset video screen, and cleanup unloads the video before dropping the script.
class ProjectWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  QPointer<MainWindow> window_;
  std::unique_ptr<ScopedScriptedPrompts> script_;
  // Dereferences the current script, so it is usable only between init and cleanup.
  ScriptedPrompts& sp() { return **script_; }

  // Every mark of the project shows on its own video pixel.
  void check_marks_land(const TrackerProject& p, int first, int second) {
    // The open video's stream size is what shown_pixel needs to map marks back onto frame pixels.
    const VideoStreamInfo info = video_backend().stream_info("physicsvideo");
    int checked = 0;
    for (int set = 1; set <= 2; ++set) {
      const int index = set == 1 ? first : second;
      // An index of -1 means that data set has no mass and is skipped.
      if (index < 0) continue;
      for (const TrkMark& m : p.masses[std::size_t(index)].marks) {
        // Frame to point index: with startframe 2 and stepsize 2, frame 6 gives point 2.
        const int i = (m.frame - p.startframe) / p.stepsize;
        const QPointF px = shown_pixel(set, i, info.width, info.height);
        QVERIFY2(std::abs(px.x() - m.x) < 0.01 && std::abs(px.y() - m.y) < 0.01,
                 qPrintable(QStringLiteral("set %1 frame %2: %3,%4 instead of %5,%6")
                                .arg(set).arg(m.frame).arg(px.x()).arg(px.y()).arg(m.x).arg(m.y)));
        ++checked;
      }
    }
    // Guards against passing with no marks compared at all.
    QVERIFY(checked > 0);
  }

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
  }

  void init() {
    script_ = std::make_unique<ScopedScriptedPrompts>();
    test::reset_video_screen(app_dir_.path());
  }

  void cleanup() {
    unload_video_window();
    QCoreApplication::processEvents();
    script_.reset();
  }

  void realProjectsOpenWithTheirMarksOnTheirPixels_data() {
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("not_carried");
    QTest::newRow("cups") << "cups_mjpeg.trk" << "";
    QTest::newRow("diabolo 80") << "diabolo_80fps.trk" << "\"modelo A\"";
    QTest::newRow("diabolo 240") << "diabolo_240fps.trk" << "\"modelo A\"";
    QTest::newRow("rotation") << "diabolo_rotation_80fps.trk" << "\"cm A\"";
    QTest::newRow("molecule") << "molecule_30fps.trk" << "";
  }

  void realProjectsOpenWithTheirMarksOnTheirPixels() {
    QFETCH(QString, project);
    QFETCH(QString, not_carried);
    if (!QDir(real_video_dir()).exists()) QSKIP("no real videos here");
    const QString path = QDir(real_video_dir()).filePath(project);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const TrackerProject p = *read_tracker_project(f.readAll()).project;
    open_video_by_path(path);
    QVERIFY(state.video_open);
    // The joined prompt texts are printed on failure so the refusal reason is visible.
    QVERIFY2(!sp().texts().join(QLatin1Char('|')).contains(REFUSED), qPrintable(sp().texts().join(QLatin1Char('|'))));
    QCOMPARE(state.params.min_frame, p.startframe);
    // With startframe 2, stepsize 2 and stepcount 6, the last frame is 2 + 2 * 5 = 12; point_count
    // is expected to be one less than stepcount.
    QCOMPARE(state.params.max_frame, p.startframe + p.stepsize * (p.stepcount - 1));
    QCOMPARE(state.point_count, p.stepcount - 1);
    // fps is the reciprocal of the step time in milliseconds: 40 ms gives 25.
    QCOMPARE(state.params.fps, float(1000.0 / p.delta_t_ms));
    QCOMPARE(state.params.axes_angle, float(p.axes[0].angle_deg));
    QCOMPARE(state.params.mass1, float(p.masses[0].mass));
    // The second data set is checked only when the project has a second mass.
    check_marks_land(p, 0, p.masses.size() > 1 ? 1 : -1);
    // What stays behind is said once, in one message.
    const QStringList notes = sp().texts().filter(QStringLiteral("Not carried over"));
    // At most one "Not carried over" message; rows that name a model expect that name inside it.
    QVERIFY(notes.size() <= 1);
    if (!not_carried.isEmpty()) {
      QCOMPARE(notes.size(), 1);
      QVERIFY2(notes[0].contains(not_carried), qPrintable(notes[0]));
    }
  }

  // The archive holds the project and its video; opening unpacks into a folder whose path contains
  // /projects/cups-, so the scratch folder still lists only the .trz afterwards.
  void zippedProjectUnpacksBesideNothingElse() {
    if (!QDir(real_video_dir()).exists()) QSKIP("no real videos here");
    const QString dir = test::scratch_dir();
    const QString trz = dir + QStringLiteral("/cups.trz");
    QVERIFY(zip_files(trz, {QStringLiteral("cups_mjpeg.trk"), QStringLiteral("cups_mjpeg.avi")},
                      {real_video_dir() + QStringLiteral("/cups_mjpeg.trk"), real_video_dir() + QStringLiteral("/cups_mjpeg.avi")}));
    open_video_by_path(trz);
    QVERIFY(state.video_open);
    QVERIFY(state.video_file.contains(QStringLiteral("/projects/cups-")));
    QVERIFY(state.x1_values[0] != UNMARKED);
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList({QStringLiteral("cups.trz")}));

    // Cut short: refused, nothing opened.
    unload_video_window();
    QFile cut(trz);
    QVERIFY(cut.open(QIODevice::ReadWrite));
    // Halving the archive leaves it unreadable.
    cut.resize(cut.size() / 2);
    cut.close();
    // Earlier prompts are cleared so only this attempt's messages are checked.
    sp().shown.clear();
    QVERIFY(!open_tracker_project(trz));
    QVERIFY(sp().texts().join(QLatin1Char('|')).contains(REFUSED));
  }

  void badProjectsAreRefusedWithTheirReason_data() {
    QTest::addColumn<QString>("video_path");
    QTest::addColumn<QString>("reason");
    QTest::newRow("outside") << "../elsewhere/clip.avi" << "leads outside the project's folder";
    QTest::newRow("absolute") << "/etc/clip.avi" << "leads outside the project's folder";
    QTest::newRow("missing") << "videos/none.avi" << "is not in the project's folder";
  }

  void badProjectsAreRefusedWithTheirReason() {
    QFETCH(QString, video_path);
    QFETCH(QString, reason);
    // A minimal project that is valid apart from its video path: a frame size, five steps and one
    // default axes entry.
    TrackerProject p;
    p.video_path = video_path;
    p.width = 640;
    p.height = 480;
    p.stepcount = 5;
    p.axes.push_back({});
    const QString path = test::scratch_file(QStringLiteral("bad.trk"), write_tracker_project(p));
    QVERIFY(!open_tracker_project(path));
    QVERIFY(!state.video_open);
    const QString shown = sp().texts().join(QLatin1Char('|'));
    QVERIFY2(shown.contains(REFUSED) && shown.contains(reason), qPrintable(shown));
  }

  void threePointMassesAskWhichTwoAndSaveReadsBack() {
    const QString dir = test::scratch_dir();
    const QString clip = QStringLiteral("falling_ball_avi_mjpeg_640x480.avi");
    QVERIFY(QFile::copy(test::media_path(clip), dir + QStringLiteral("/ball.avi")));
    TrackerProject p;
    p.video_path = QStringLiteral("ball.avi");
    p.width = 640;
    p.height = 480;
    p.delta_t_ms = 40;
    p.startframe = 2;
    p.stepsize = 2;
    p.stepcount = 6;
    p.axes.push_back({0, 100, 400, 12, 250, 250});
    p.masses.push_back({QStringLiteral("a"), 0.5, {{2, 100, 100}, {4, 110, 120}}});
    p.masses.push_back({QStringLiteral("b"), 0.25, {{2, 300, 100}}});
    p.masses.push_back({QStringLiteral("c"), 2, {{6, 320.25, 240.5}, {8, 330.5, 250.75}}});
    const QString path = dir + QStringLiteral("/three.trk");
    QVERIFY(test::write_bytes(path, write_tracker_project(p)));
    // Answers the which-two question: c becomes data set 1 and a becomes data set 2, hence mass1 2
    // and mass2 0.5 below.
    sp().inputs.push_back(QStringLiteral("c, a"));
    QVERIFY(open_tracker_project(path));
    // The first prompt shown must be an input prompt, the mass choice.
    QVERIFY(sp().shown.size() >= 1 && sp().shown[0].input);
    QCOMPARE(state.params.mass1, 2.0f);
    QCOMPARE(state.params.mass2, 0.5f);
    QCOMPARE(state.params.fps, 25.0f);
    // The expected scale is 250 * 400 / 640 = 156.25.
    QCOMPARE(state.params.video_scale_x, float(250 * 400.0 / 640));
    // Mass index 2 (c) is data set 1 and index 0 (a) is data set 2.
    check_marks_land(p, 2, 0);

    // Save - "Tracker project (.trk)" writes a project that reads back to the same run.
    const QString out = dir + QStringLiteral("/again.trk");
    // The save path: open the Save window, pick the tracker project option, queue the output path
    // for the file name prompt, then press Command2.
    show_save_dat_txt();
    auto* radio = qobject_cast<QRadioButton*>(find_control(QStringLiteral("Save_dat_txt"), QStringLiteral("save_tracker_project")));
    QVERIFY(radio);
    radio->setChecked(true);
    sp().inputs.push_back(out);
    test::click(QStringLiteral("Save_dat_txt"), QStringLiteral("Command2"));
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const TrkReadResult back = read_tracker_project(f.readAll());
    QVERIFY2(back.project, qPrintable(back.error));
    QCOMPARE(back.project->video_path, QStringLiteral("ball.avi"));
    // Only the two chosen masses are written, and the first written mass is c with its two marks.
    QCOMPARE(back.project->masses.size(), std::size_t(2));
    QCOMPARE(back.project->masses[0].marks.size(), std::size_t(2));
    for (std::size_t i = 0; i < 2; ++i) {
      QVERIFY(std::abs(back.project->masses[0].marks[i].x - p.masses[2].marks[i].x) < 0.01);
      QVERIFY(std::abs(back.project->masses[0].marks[i].y - p.masses[2].marks[i].y) < 0.01);
    }
    QVERIFY(std::abs(back.project->axes[0].angle_deg - 12) < 1e-5);
    // The axes angle of 12 degrees and the 250 pixels per metre survive the round trip.
    QVERIFY(std::abs(back.project->pixels_per_metre() - 250) < 1e-3);
  }
};

ZVK_QTEST_MAIN(ProjectWindowTest)
#include "test_project_window_qtest.moc"
