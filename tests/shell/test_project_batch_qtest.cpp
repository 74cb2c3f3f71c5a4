// `zvk --import` and `zvk --export-trk` run as the program itself: real projects become
// data files with the values the pure import gives, names pick the data sets, bad
// projects are one line and exit 1 with nothing written, and a data file written as a
// project and imported again gives the same values.
#include "core/experiment_state.h"
#include "files/data_file.h"
#include "files/tracker_import.h"
#include "files/tracker_project.h"
#include "support/program_run.h"
#include "support/scratch_files.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace zvk;
using test::run_program;

namespace {

// The folder of real Tracker projects and videos comes from ZVK_REAL_VIDEO when that variable is
// set and not empty, and from a fixed default otherwise; the tests that need it skip when the
// folder is not there.
QString real_video_dir() {
  const QString env = qEnvironmentVariable("ZVK_REAL_VIDEO");
  return env.isEmpty() ? QStringLiteral("/work/shared/realvideo") : env;
}

// Parses a data file the program wrote, with both parse limits at 1000000, and returns its record.
DataFileRecord read_record(const QString& path) {
  const DataParseResult r = parse_data_file(test::read_bytes(path), {1000000, 1000000});
  // QCOMPARE returns from the function it is in when it fails, so it sits in a void lambda here;
  // on a failure the test is marked failed and the record is still returned.
  [&] { QCOMPARE(int(r.status), int(DataReadStatus::Ok)); }();
  return r.record;
}

// Values within `tolerance` of each other's size (the data file keeps 7 digits).
bool near(double u, double v, double tolerance) { return std::abs(u - v) <= tolerance * std::max(1.0, std::abs(v)); }

// Frame range, step and masses must match exactly, scale and origin within `tolerance` of their
// size, the axes angle within 1e-5 and each time within 1e-6.
void compare_records(const DataFileRecord& a, const DataFileRecord& b, double tolerance) {
  QCOMPARE(a.params.min_frame, b.params.min_frame);
  QCOMPARE(a.params.max_frame, b.params.max_frame);
  QCOMPARE(a.params.frame_step, b.params.frame_step);
  QCOMPARE(a.params.mass1, b.params.mass1);
  QCOMPARE(a.params.mass2, b.params.mass2);
  QVERIFY(near(a.params.video_scale_x, b.params.video_scale_x, tolerance));
  QVERIFY(near(a.params.x_origin, b.params.x_origin, tolerance));
  QVERIFY(near(a.params.y_origin, b.params.y_origin, tolerance));
  QVERIFY(std::abs(a.params.axes_angle - b.params.axes_angle) <= 1e-5);
  QCOMPARE(a.points.size(), b.points.size());
  for (std::size_t i = 0; i < a.points.size(); ++i) {
    const DataPoint &p = a.points[i], &q = b.points[i];
    QVERIFY(std::abs(p.t - q.t) <= 1e-6);
    for (const auto& [u, v] : {std::pair{p.x1, q.x1}, {p.y1, q.y1}, {p.x2, q.x2}, {p.y2, q.y2}}) {
      // Where the expected coordinate is UNMARKED the written one must be UNMARKED too; a relative
      // tolerance would not be meaningful for that marker value.
      if (v == UNMARKED) QCOMPARE(u, v);
      else QVERIFY2(near(u, v, tolerance), qPrintable(QStringLiteral("point %1: %2 vs %3").arg(i).arg(u).arg(v)));
    }
  }
}

}  // namespace

class ProjectBatchTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row names a project in the real video folder, with the frame width and height that are
  // handed to the pure import for its video.
  void importGivesThePureImport_data() {
    QTest::addColumn<QString>("project");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("cups") << "cups_mjpeg.trk" << 320 << 240;
    QTest::newRow("diabolo") << "diabolo_80fps.trk" << 1920 << 1080;
  }

  // The program's data file is checked against import_tracker_run on the same parsed project. Its
  // text must report the step count, the number of marks of the first mass and every note the pure
  // import gives.
  void importGivesThePureImport() {
    QFETCH(QString, project);
    QFETCH(int, width);
    QFETCH(int, height);
    if (!QDir(real_video_dir()).exists()) QSKIP("no real videos here");
    const QString path = QDir(real_video_dir()).filePath(project);
    const QString out = QDir(test::scratch_dir()).filePath(QStringLiteral("run.dat"));
    const auto run = run_program({QStringLiteral("--import"), path, QStringLiteral("--out"), out});
    QVERIFY2(run.exit_code == 0, qPrintable(run.err));
    const TrackerProject p = *read_tracker_project(test::read_bytes(path)).project;
    QVERIFY(run.text().contains(QStringLiteral("points: %1\n").arg(p.stepcount)));
    QVERIFY(run.text().contains(QStringLiteral("marked1: %1\n").arg(p.masses[0].marks.size())));
    // The first mass fills set 1. The second mass fills set 2 when there is one; otherwise -1
    // leaves set 2 empty.
    const TrkImport expected = import_tracker_run(p, width, height, 0, p.masses.size() > 1 ? 1 : -1);
    compare_records(read_record(out), expected.record, 1e-6);
    for (const QString& note : expected.notes) QVERIFY2(run.text().contains(QStringLiteral("note: ") + note), qPrintable(note));
  }

  // --masses lists the point masses for set 1 and set 2 in order. Naming "cup 7" first swaps the
  // masses in the file to 0.0035 and 0.0015. A name the project lacks gives exit 1, an error that
  // lists the names it has, and no output file.
  void massesPickTheDataSets() {
    if (!QDir(real_video_dir()).exists()) QSKIP("no real videos here");
    const QString path = QDir(real_video_dir()).filePath(QStringLiteral("cups_mjpeg.trk"));
    const QString dir = test::scratch_dir();
    const auto swapped = run_program({QStringLiteral("--import"), path, QStringLiteral("--out"), dir + "/b.dat",
                                      QStringLiteral("--masses"), QStringLiteral("cup 7,cup 3")});
    QVERIFY2(swapped.exit_code == 0, qPrintable(swapped.err));
    const DataFileRecord r = read_record(dir + "/b.dat");
    QCOMPARE(r.params.mass1, 0.0035f);
    QCOMPARE(r.params.mass2, 0.0015f);
    const auto unknown = run_program({QStringLiteral("--import"), path, QStringLiteral("--out"), dir + "/c.dat",
                                      QStringLiteral("--masses"), QStringLiteral("cup 9")});
    QCOMPARE(unknown.exit_code, 1);
    QVERIFY(unknown.err.contains(QStringLiteral("no point mass \"cup 9\" (it has \"cup 3\", \"cup 7\")")));
    QVERIFY(!QFile::exists(dir + "/c.dat"));
  }

  void badProjectsAreOneLineAndWriteNothing() {
    const QString dir = test::scratch_dir();
    // A project whose video path climbs out of its folder must be refused.
    TrackerProject outside;
    outside.video_path = QStringLiteral("../../clip.avi");
    outside.stepcount = 3;
    outside.axes.push_back({});
    // Each case pairs an input path with the words its one error line must hold. The first path is
    // never created, and the others are a cut-off XML file, a wrong root class, the climbing
    // project and a zip with a damaged body.
    const QString cases[][2] = {
        {dir + "/none.trk", "not found"},
        {test::scratch_file("half.trk", "<?xml version=\"1.0\"?><object class=\"x.TrackerPanel\"><property"), "not readable XML"},
        {test::scratch_file("other.trk", "<object class=\"x.Other\"/>"), "not a Tracker project"},
        {test::scratch_file("outside.trk", write_tracker_project(outside)), "leads outside the project's folder"},
        {test::scratch_file("cut.trz", "PK\x03\x04 not really"), "damaged or not a zip"},
    };
    for (const auto& c : cases) {
      const QString out = dir + "/out.dat";
      const auto run = run_program({QStringLiteral("--import"), c[0], QStringLiteral("--out"), out});
      QCOMPARE(run.exit_code, 1);
      // Exactly one newline means the refusal is a single line.
      QVERIFY2(run.err.contains(c[1]) && run.err.count(QLatin1Char('\n')) == 1, qPrintable(run.err));
      QVERIFY(!QFile::exists(out));
    }
  }

  // Round trip: import the real project, export the data file again as a project, then import that
  // project. Both data files must agree to 1e-6.
  void exportedProjectImportsToTheSameValues() {
    if (!QDir(real_video_dir()).exists()) QSKIP("no real videos here");
    const QString dir = test::scratch_dir();
    QVERIFY(QFile::copy(real_video_dir() + "/diabolo_80fps.mp4", dir + "/clip.mp4"));
    QVERIFY(QFile::copy(real_video_dir() + "/diabolo_80fps.trk", dir + "/clip.trk"));
    QCOMPARE(run_program({QStringLiteral("--import"), dir + "/clip.trk", QStringLiteral("--out"), dir + "/one.dat"}).exit_code, 0);
    const auto exported = run_program({QStringLiteral("--export-trk"), dir + "/one.dat", QStringLiteral("--video"),
                                       dir + "/clip.mp4", QStringLiteral("--out"), dir + "/sub/again.trk"});
    QCOMPARE(exported.exit_code, 1);  // the folder is not there: nothing written
    // A second run is made once the folder exists, with the video copied beside the new project.
    QVERIFY(QDir().mkpath(dir + "/sub"));
    QVERIFY(QFile::copy(dir + "/clip.mp4", dir + "/sub/clip.mp4"));
    const auto written = run_program({QStringLiteral("--export-trk"), dir + "/one.dat", QStringLiteral("--video"),
                                      dir + "/sub/clip.mp4", QStringLiteral("--out"), dir + "/sub/again.trk"});
    QVERIFY2(written.exit_code == 0, qPrintable(written.err));
    const TrackerProject p = *read_tracker_project(test::read_bytes(dir + "/sub/again.trk")).project;
    // A video in the project's own folder is stored by its bare file name.
    QCOMPARE(p.video_path, QStringLiteral("clip.mp4"));
    QCOMPARE(run_program({QStringLiteral("--import"), dir + "/sub/again.trk", QStringLiteral("--out"), dir + "/two.dat"}).exit_code, 0);
    compare_records(read_record(dir + "/two.dat"), read_record(dir + "/one.dat"), 1e-6);
  }
};

ZVK_QTEST_MAIN(ProjectBatchTest)
#include "test_project_batch_qtest.moc"
