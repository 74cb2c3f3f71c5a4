// The command-line modes against what a user's disk and files can be: every mode that
// writes, with the disk full at several offsets of its output, keeps the old file and
// says why; outputs that are an input (or a video), pipes, devices and folders are
// refused at once with one line; damaged data files are refused naming the line; the
// values no entry box takes are refused on the command line too.
#include "files/data_file.h"
#include "support/program_run.h"
#include "support/scratch_files.h"
#include "support/test_support.h"
#include "support/write_limit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QtTest>

#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

using namespace zvk;

namespace {

using Run = test::ProgramRun;
using test::run_program;

const QString BALL = QStringLiteral("falling_ball_avi_mjpeg_640x480.avi");

// The run of a ball falling from rest, 40 points of frame step 1 at 30 frames a second.
DataFileRecord falling_run() {
  DataFileRecord r;
  r.file_path = QStringLiteral("run.dat");
  r.caption = QStringLiteral("Zelvan-Kinetics-run");
  r.params.mass1 = 0.25f;
  r.params.max_frame = 39;
  for (int i = 0; i <= 39; ++i) {
    const float t = static_cast<float>(i) / 30;
    r.points.push_back({t, 0.5f, 0.9f - 4.9f * t * t, static_cast<float>(UNMARKED), static_cast<float>(UNMARKED)});
  }
  return r;
}

// Every file below `dir` with a digest of its bytes: what a refused run must leave.
QMap<QString, QByteArray> snapshot(const QString& dir) {
  QMap<QString, QByteArray> files;
  QDirIterator it(dir, QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo fi = it.fileInfo();
    files.insert(path, fi.isFile() && !fi.isSymLink()
                           ? QCryptographicHash::hash(test::read_bytes(path), QCryptographicHash::Sha1)
                           : QByteArray(fi.isDir() ? "dir" : "other"));
  }
  return files;
}

// The words standing for files in a case's arguments, made in `dir`: CLIP a copy of
// the ball clip, VIDEO another, DATA the falling run, PROJECT a Tracker project of it,
// PIPE a named pipe, FOLDER a folder, HARD and SOFT links to CLIP, OLD an existing
// output. Returns the arguments with the paths put in.
QStringList place_files(const QString& dir, QStringList args) {
  const auto at = [&](const char* name) { return QDir(dir).filePath(QString::fromLatin1(name)); };
  QFile::copy(test::media_path(BALL), at("clip.avi"));
  QFile::copy(test::media_path(BALL), at("video.avi"));
  test::write_bytes(at("run.dat"), format_data_file(falling_run()));
  ::mkfifo(QFile::encodeName(at("pipe.dat")).constData(), 0600);
  QDir(dir).mkdir(QStringLiteral("folder"));
  ::link(QFile::encodeName(at("clip.avi")).constData(), QFile::encodeName(at("hard.dat")).constData());
  QFile::link(at("clip.avi"), at("soft.dat"));
  test::write_bytes(at("old.out"), QByteArray("the old output, kept whole\r\n").repeated(40));
  const QMap<QString, QString> words{{"CLIP", at("clip.avi")},   {"VIDEO", at("video.avi")}, {"DATA", at("run.dat")},
                                     {"PROJECT", at("run.trk")}, {"PIPE", at("pipe.dat")},   {"FOLDER", at("folder")},
                                     {"HARD", at("hard.dat")},   {"SOFT", at("soft.dat")},   {"OLD", at("old.out")}};
  if (args.contains(QStringLiteral("PROJECT"))) {
    const Run made = run_program({QStringLiteral("--export-trk"), at("run.dat"), QStringLiteral("--video"),
                                  at("clip.avi"), QStringLiteral("--out"), at("run.trk")});
    if (made.exit_code != 0) qWarning("the project was not made: %s", qPrintable(made.err));
  }
  for (QString& a : args)
    if (words.contains(a)) a = words.value(a);
  return args;
}

// One line on the error stream, exit 1, nothing on the output.
void expect_one_line_refusal(const Run& r, const QString& says) {
  QCOMPARE(r.exit_code, 1);
  QVERIFY2(r.out.isEmpty(), r.out.constData());
  QVERIFY2(r.err.endsWith(QLatin1Char('\n')) && r.err.count(QLatin1Char('\n')) == 1, qPrintable(r.err));
  QVERIFY2(r.err.contains(says), qPrintable(r.err));
}

}  // namespace

class ReliabilityTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(QFileInfo(qEnvironmentVariable("ZVK_PROGRAM")).isExecutable()); }

  // The disk fills up at `limit` bytes of any file: the output (or the video the
  // chunk goes into) stays as it was, the one line says "Disk full" and the path, and
  // no temporary file stays behind.
  void everyWriterKeepsTheOldFileOnAFullDisk_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("kept");  // the file that must stay whole
    QTest::addColumn<qint64>("limit");  // bytes a file may hold; -1: the kept file's size
    const struct {
      const char* name;
      QStringList args;
      QString kept;
    } writers[] = {
        {"track", {"--track", "CLIP", "--at", "320,60", "--out", "OLD"}, "OLD"},
        {"analyze csv", {"--analyze", "DATA", "--option", "1", "--csv", "OLD"}, "OLD"},
        {"import", {"--import", "PROJECT", "--out", "OLD"}, "OLD"},
        {"export-trk", {"--export-trk", "DATA", "--video", "CLIP", "--out", "OLD"}, "OLD"},
    };
    for (const auto& w : writers)
      for (const qint64 limit : {0, 1, 100, 500})
        QTest::addRow("%s, full at %lld", w.name, limit) << w.args << w.kept << limit;
    // The chunk goes at the end of the video: the disk fills before it, inside its
    // header, inside its record.
    for (const qint64 past : {0, 10, 91})
      QTest::addRow("set-params, full at the video's size + %lld", past)
          << QStringList{"--set-params", "CLIP", "--fps", "25"} << QStringLiteral("CLIP") << -1 - past;
  }
  void everyWriterKeepsTheOldFileOnAFullDisk() {
    QFETCH(QStringList, args);
    QFETCH(QString, kept);
    QFETCH(qint64, limit);
    const QString dir = test::scratch_dir();
    const QStringList placed = place_files(dir, args);
    const QString kept_path = placed.at(args.indexOf(kept));
    const QMap<QString, QByteArray> before = snapshot(dir);
    if (limit < 0) limit = QFileInfo(kept_path).size() - limit - 1;
    Run r;
    {
      test::ScopedWriteLimit full(static_cast<rlim_t>(limit));
      r = run_program(placed);
    }
    expect_one_line_refusal(r, QStringLiteral("Disk full"));
    QVERIFY2(r.err.contains(kept_path), qPrintable(r.err));
    QCOMPARE(snapshot(dir), before);
  }

  // Refused before any work, at once, with one line: no file changes.
  void badFilesAreRefusedAtOnce_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    const QString same = QStringLiteral("is the same file as the input");
    const QString pipe = QStringLiteral("is not a regular file");
    QTest::newRow("track out = its video") << QStringList{"--track", "CLIP", "--at", "320,60", "--out", "CLIP"} << same;
    QTest::newRow("track out = a hard link to it") << QStringList{"--track", "CLIP", "--at", "320,60", "--out", "HARD"}
                                                   << same;
    QTest::newRow("track out = a symbolic link to it")
        << QStringList{"--track", "CLIP", "--at", "320,60", "--out", "SOFT"} << same;
    QTest::newRow("track out = another video") << QStringList{"--track", "CLIP", "--at", "320,60", "--out", "VIDEO"}
                                               << "is a video";
    QTest::newRow("track out = a folder") << QStringList{"--track", "CLIP", "--at", "320,60", "--out", "FOLDER"}
                                          << "is a folder";
    QTest::newRow("track out = a pipe") << QStringList{"--track", "CLIP", "--at", "320,60", "--out", "PIPE"} << pipe;
    QTest::newRow("analyze csv = its data file") << QStringList{"--analyze", "DATA", "--option", "1", "--csv", "DATA"}
                                                 << same;
    QTest::newRow("analyze csv = a video") << QStringList{"--analyze", "DATA", "--option", "1", "--csv", "VIDEO"}
                                           << "is a video";
    QTest::newRow("export out = its data file")
        << QStringList{"--export-trk", "DATA", "--video", "CLIP", "--out", "DATA"} << same;
    QTest::newRow("export out = its video") << QStringList{"--export-trk", "DATA", "--video", "CLIP", "--out", "CLIP"}
                                            << same;
    QTest::newRow("import out = its project") << QStringList{"--import", "PROJECT", "--out", "PROJECT"} << same;
    QTest::newRow("import out = the project's video") << QStringList{"--import", "PROJECT", "--out", "CLIP"}
                                                      << "is a video";
    QTest::newRow("analyze /dev/zero") << QStringList{"--analyze", "/dev/zero", "--option", "1"} << pipe;
    QTest::newRow("info /dev/zero") << QStringList{"--info", "/dev/zero"} << pipe;
    QTest::newRow("info a pipe") << QStringList{"--info", "PIPE"} << pipe;
    QTest::newRow("set-params a pipe") << QStringList{"--set-params", "PIPE", "--fps", "25"} << pipe;
    QTest::newRow("track a pipe") << QStringList{"--track", "PIPE", "--at", "1,1", "--out", "OLD"} << pipe;
    QTest::newRow("analyze a pipe") << QStringList{"--analyze", "PIPE", "--option", "1"} << pipe;
    QTest::newRow("export-trk a pipe") << QStringList{"--export-trk", "PIPE", "--video", "CLIP", "--out", "OLD"}
                                       << pipe;
    QTest::newRow("import a pipe") << QStringList{"--import", "PIPE", "--out", "OLD"} << pipe;
    QTest::newRow("analyze a folder") << QStringList{"--analyze", "FOLDER", "--option", "1"} << "is a folder";
    QTest::newRow("info a folder") << QStringList{"--info", "FOLDER"} << "is a folder";
    QTest::newRow("set-params, fps 1e-50") << QStringList{"--set-params", "CLIP", "--fps", "1e-50"}
                                           << "--fps: \"1e-50\" is not a number from 0.0001 to 1000000";
    QTest::newRow("set-params, fps 1e-45") << QStringList{"--set-params", "CLIP", "--fps", "1e-45"}
                                           << "--fps: \"1e-45\" is not a number from 0.0001";
    QTest::newRow("set-params, scale -400") << QStringList{"--set-params", "CLIP", "--scale", "-400"}
                                            << "--scale: \"-400\" is not a number above 0";
    QTest::newRow("set-params, scale 1e-30") << QStringList{"--set-params", "CLIP", "--scale", "1e-30"}
                                             << "pixels per metre (for this video's size)";
    QTest::newRow("set-params, mass 1 -5") << QStringList{"--set-params", "CLIP", "--mass1", "-5"}
                                           << "--mass1: \"-5\" is not a number from 1e-09 to 1e+09 kg";
  }
  void badFilesAreRefusedAtOnce() {
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    const QString dir = test::scratch_dir();
    const QStringList placed = place_files(dir, args);
    const QMap<QString, QByteArray> before = snapshot(dir);
    expect_one_line_refusal(run_program(placed), says);
    QCOMPARE(snapshot(dir), before);
  }

  // A sound data file with one thing wrong is refused with the line that holds it.
  void damagedDataFilesAreRefusedNamingTheLine_data() {
    QTest::addColumn<QByteArray>("find");
    QTest::addColumn<QByteArray>("replace");
    QTest::addColumn<QString>("says");
    // Line 20 + i holds point i; point 2 starts ".06666667,.5,".
    QTest::newRow("an extra value") << QByteArray("\r\n.06666667,.5,") << QByteArray("\r\n.06666667,.5,.5,")
                                    << "line 22 has 6 items, not 5";
    QTest::newRow("a value missing") << QByteArray("\r\n.06666667,.5,") << QByteArray("\r\n.06666667,")
                                     << "line 22 has 4 items, not 5";
    QTest::newRow("a header line missing") << QByteArray("\"Inertia 1\",0\r\n") << QByteArray()
                                           << "line 6 (\"Inertia 1\" and its value) is missing";
    QTest::newRow("negative mass") << QByteArray("\"Mass 1\",.25") << QByteArray("\"Mass 1\",-5")
                                   << "line 4: mass 1 is -5, not a number from 1e-09 to 1e+09 kg";
    QTest::newRow("zero scale") << QByteArray("\"Scale\",400") << QByteArray("\"Scale\",0") << "line 11: the scale is 0";
    QTest::newRow("negative scale") << QByteArray("\"Scale\",400") << QByteArray("\"Scale\",-400")
                                    << "line 11: the scale is -400";
    QTest::newRow("times of 1e-30 frames per second") << QByteArray("\r\n.03333334,") << QByteArray("\r\n1E+30,")
                                                      << "lines 20 and 21: the times of points 0 and 1 give 1e-30";
  }
  void damagedDataFilesAreRefusedNamingTheLine() {
    QFETCH(QByteArray, find);
    QFETCH(QByteArray, replace);
    QFETCH(QString, says);
    const QString dir = test::scratch_dir();
    const QString path = QDir(dir).filePath(QStringLiteral("run.dat"));
    QByteArray bytes = format_data_file(falling_run());
    QVERIFY2(bytes.contains(find), bytes.constData());
    bytes.replace(bytes.indexOf(find), find.size(), replace);
    QVERIFY(test::write_bytes(path, bytes));
    const QString csv = QDir(dir).filePath(QStringLiteral("out.csv"));
    expect_one_line_refusal(run_program({QStringLiteral("--analyze"), path, QStringLiteral("--option"),
                                         QStringLiteral("1"), QStringLiteral("--csv"), csv}),
                            says);
    QVERIFY(!QFileInfo::exists(csv));
  }

  // A video without saved parameters is tracked at its own rate (15 frames a second
  // here), as the window takes it.
  void trackTimesFollowTheVideosOwnRate() {
    const QString out = QDir(test::scratch_dir()).filePath(QStringLiteral("t.dat"));
    const Run r = run_program({QStringLiteral("--track"), test::media_path(QStringLiteral("falling_ball_avi_mjpeg_320x240_15fps.avi")),
                               QStringLiteral("--at"), QStringLiteral("160,40"), QStringLiteral("--out"), out});
    QVERIFY2(r.exit_code == 0 || r.exit_code == 3, qPrintable(r.err));
    const DataParseResult data = parse_data_file(test::read_bytes(out), DataParseLimits{14, 50});
    QCOMPARE(data.status, DataReadStatus::Ok);
    QCOMPARE(data.record.points.at(1).t, 1.0f / 15);
  }

  // A phone video whose copy stopped half way says so, not that it cannot be decoded.
  void videoCutShortIsIncomplete() {
    const QByteArray whole = test::read_bytes(test::media_path(QStringLiteral("falling_ball_mp4_h264_320x240_60fps.mp4")));
    const QString cut = test::scratch_file(QStringLiteral("cut.mp4"), whole.left(whole.size() / 2));
    expect_one_line_refusal(run_program({QStringLiteral("--info"), cut}), QStringLiteral("is incomplete"));
  }
};

ZVK_QTEST_MAIN(ReliabilityTest)
#include "test_reliability_qtest.moc"
