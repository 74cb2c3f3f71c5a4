// `zvk --export-video` and `zvk --strobe` run as the program itself: the marked video
// of the generated falling ball has the clip's frames, frame times and size, each mark
// on its ball in the decoded frames (its place worked out by hand from the generator's
// positions); the strobe picture is written; an output that is an input, a full disk
// and an interrupt leave nothing behind and exit 1 with one line.
#include "core/experiment_state.h"
#include "files/data_file.h"
#include "platform/ffmpeg_decoder.h"
#include "platform/reference_decode.h"
#include "support/ground_truth.h"
#include "support/program_run.h"
#include "support/scratch_files.h"
#include "support/test_support.h"
#include "support/write_limit.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QtTest>

#include <csignal>

using namespace zvk;
using test::run_program;

namespace {

// Generated clip whose ball positions and frame times come from test::truth_of. It has 40 frames,
// and initTestCase checks that.
const QString CLIP = QStringLiteral("falling_ball_mp4_h264_320x240_jitter.mp4");

// The ball's centre in data metres with the default scale (400 units a metre) and
// origin: a 320 x 240 frame fills the 400 x 300 window, 1.25 units a pixel, y up.
QPointF metres_of(const testgen::PointPx& p) { return {p.x * 1.25 / 400, (240 - p.y) * 1.25 / 400}; }

// A data file with data set 2 (green marks) on the ball in every frame, at the
// frames' own times.
QString write_data(const QString& dir, const testgen::GroundTruth& truth) {
  // Frames 0..39, one step each. Every point has the frame's own time, data set 1 left unmarked,
  // and data set 2 on the ball. A ball at pixel (160, 120) is stored as (0.5, 0.375) metres.
  DataFileRecord r;
  r.caption = QStringLiteral("Zelvan-Kinetics-ball");
  r.params.min_frame = 0;
  r.params.max_frame = static_cast<int>(truth.frames.size()) - 1;
  r.params.frame_step = 1;
  r.params.mass1 = 1;
  for (const testgen::FrameTruth& f : truth.frames) {
    const QPointF m = metres_of(f.object[0]);
    r.points.push_back({static_cast<float>(f.time_s), UNMARKED, UNMARKED, static_cast<float>(m.x()),
                        static_cast<float>(m.y())});
  }
  // Written next to the copied clip, so an output named ball.dat in the refusal tests is this same
  // file.
  const QString path = dir + QStringLiteral("/ball.dat");
  r.file_path = path;
  test::write_bytes(path, format_data_file(r));
  return path;
}

// The centre of the clearly green pixels within `reach` of `at`.
QPointF green_centre(const QImage& image, QPointF at, double reach) {
  // Scans a square one pixel wider than the circle of radius reach and keeps pixel centres inside
  // the circle that are clearly green. It returns their mean, or (-1, -1) when none are found,
  // which the one-pixel check then rejects.
  double sx = 0, sy = 0, n = 0;
  for (int y = int(at.y() - reach) - 1; y <= int(at.y() + reach) + 1; ++y) {
    for (int x = int(at.x() - reach) - 1; x <= int(at.x() + reach) + 1; ++x) {
      if (std::hypot(x + 0.5 - at.x(), y + 0.5 - at.y()) > reach) continue;
      const QRgb c = image.pixel(x, y);
      if (qGreen(c) > 150 && qRed(c) < 110 && qBlue(c) < 110) {
        sx += x + 0.5;
        sy += y + 0.5;
        ++n;
      }
    }
  }
  return n > 0 ? QPointF(sx / n, sy / n) : QPointF(-1, -1);
}

}  // namespace

// The program runs as a separate process on one scratch folder, shared by all tests, holding a
// copy of the clip and its data file.
class ExportBatchTest : public QObject {
  Q_OBJECT

  QString dir_, video_, data_;
  testgen::GroundTruth truth_;

  // Hidden files are listed too, so a leftover temporary output also fails the comparison.
  void expect_nothing_new(const QStringList& before) {
    QCOMPARE(QDir(dir_).entryList(QDir::Files | QDir::Hidden), before);
  }

 private slots:
  // The clip is copied into the scratch folder, so every input and output lies in the folder
  // expect_nothing_new watches.
  void initTestCase() {
    dir_ = test::scratch_dir();
    truth_ = test::truth_of(CLIP);
    QCOMPARE(truth_.frames.size(), std::size_t(40));
    video_ = dir_ + QStringLiteral("/ball.mp4");
    QVERIFY(QFile::copy(test::media_path(CLIP), video_));
    data_ = write_data(dir_, truth_);
  }

  // Standard output gives the frame count and standard error the progress. Frame times must match
  // the input to 1e-4 s, and each decoded frame's green mark must lie within one pixel of the
  // generator's ball centre, searched within 2.5 pixels.
  void markedVideoKeepsFramesTimesSizeAndMarksOnTheirPixels() {
    const QString out = dir_ + QStringLiteral("/marked.mp4");
    const auto r = run_program({QStringLiteral("--export-video"), video_, QStringLiteral("--data"), data_,
                                QStringLiteral("--out"), out});
    QCOMPARE(r.exit_code, 0);
    QCOMPARE(r.text(), QStringLiteral("frames: 40\n"));
    QVERIFY2(r.err.contains(QStringLiteral("frame 40 of 40")), qPrintable(r.err));

    auto in = FfmpegDecoder::open(video_.toStdString(), FfmpegDecoder::Container::any, 1 << 20);
    auto back = FfmpegDecoder::open(out.toStdString(), FfmpegDecoder::Container::any, 1 << 20);
    QVERIFY(in && back);
    QCOMPARE(back->frame_count(), 40);
    QCOMPARE(back->display_size(), QSize(320, 240));
    for (int i = 0; i < 40; ++i) QVERIFY(std::abs(back->frame_times()[i] - in->frame_times()[i]) < 1e-4);
    std::vector<QImage> frames;
    QVERIFY(ffmpeg_decode_sequential(out.toStdString(), [&](int, const QImage& f) { frames.push_back(f); }).ok);
    QCOMPARE(frames.size(), std::size_t(40));
    for (int i = 0; i < 40; ++i) {
      const testgen::PointPx want = truth_.frames[static_cast<std::size_t>(i)].object[0];
      const QPointF found = green_centre(frames[static_cast<std::size_t>(i)], QPointF(want.x, want.y), 2.5);
      QVERIFY2(std::abs(found.x() - want.x) <= 1 && std::abs(found.y() - want.y) <= 1,
               qPrintable(QStringLiteral("frame %1: mark at %2, %3, ball at %4, %5")
                              .arg(i).arg(found.x()).arg(found.y()).arg(want.x).arg(want.y)));
    }
  }

  // Draws a mark every fifth frame onto one picture. Standard output reports its size, which must
  // match the clip's 320 x 240.
  void strobePictureIsWritten() {
    const QString out = dir_ + QStringLiteral("/strobe.jpg");
    const auto r = run_program({QStringLiteral("--strobe"), video_, QStringLiteral("--data"), data_,
                                QStringLiteral("--out"), out, QStringLiteral("--every"), QStringLiteral("5")});
    QCOMPARE(r.exit_code, 0);
    QCOMPARE(r.text(), QStringLiteral("width: 320\nheight: 240\n"));
    QCOMPARE(test::read_bytes(out).left(2), QByteArray("\xff\xd8"));  // a JPEG by the name
    QCOMPARE(QImage(out).size(), QSize(320, 240));
  }

  // An output equal to the video or the data file is refused, and so are a missing folder and an
  // every of 0. The message "--every" also tells the test to add "--every 0".
  void refusedOrFailedExportsLeaveNothing_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("message");
    QTest::newRow("video is the input") << "--export-video" << "ball.mp4" << "is the same file as the input";
    QTest::newRow("video is the data") << "--export-video" << "ball.dat" << "is the same file as the input";
    QTest::newRow("strobe is the video") << "--strobe" << "ball.mp4" << "is the same file as the input";
    QTest::newRow("no such folder") << "--export-video" << "none/x.mp4" << "Path not found";
    QTest::newRow("bad every") << "--strobe" << "s.png" << "--every";
  }
  // The folder listing and both inputs' bytes are taken first. After the run there must be exit 1,
  // one line of error, no new file and unchanged inputs.
  void refusedOrFailedExportsLeaveNothing() {
    QFETCH(QString, mode);
    QFETCH(QString, out);
    QFETCH(QString, message);
    const QStringList before = QDir(dir_).entryList(QDir::Files | QDir::Hidden);
    const QByteArray video = test::read_bytes(video_), data = test::read_bytes(data_);
    QStringList args{mode, video_, QStringLiteral("--data"), data_, QStringLiteral("--out"), dir_ + '/' + out};
    if (message == QLatin1String("--every")) args << QStringLiteral("--every") << QStringLiteral("0");
    const auto r = run_program(args);
    QCOMPARE(r.exit_code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.err.trimmed().count(QLatin1Char('\n')), 0);
    expect_nothing_new(before);
    QCOMPARE(test::read_bytes(video_), video);
    QCOMPARE(test::read_bytes(data_), data);
  }

  // The write limit is scoped so it ends before the checks run. The error names the output and
  // says nothing was written.
  void fullDiskLeavesNothing() {
    const QStringList before = QDir(dir_).entryList(QDir::Files | QDir::Hidden);
    test::ProgramRun r;
    {
      const test::ScopedWriteLimit full(20000);  // the program inherits the limit
      r = run_program({QStringLiteral("--export-video"), video_, QStringLiteral("--data"), data_,
                       QStringLiteral("--out"), dir_ + QStringLiteral("/full.mp4")});
    }
    QCOMPARE(r.exit_code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("full.mp4: Disk full; nothing was written")), qPrintable(r.err));
    expect_nothing_new(before);
  }

  // A 300-frame data file, all unmarked at 1/30 s steps, goes with a longer clip. The program is
  // started directly from ZVK_PROGRAM without QT_QPA_PLATFORM. SIGINT is sent once progress
  // reaches "(10 %)", and the program must finish normally with exit 1.
  void interruptLeavesNothing() {
    const QStringList before = QDir(dir_).entryList(QDir::Files | QDir::Hidden);
    // A longer clip, so that the export is still going when it is interrupted.
    const QString clip = test::media_path(QStringLiteral("carts_mp4_h264_320x240_gop250.mp4"));
    DataFileRecord r;
    r.params.max_frame = 299;
    r.points.assign(300, {0, UNMARKED, UNMARKED, UNMARKED, UNMARKED});
    for (int k = 0; k < 300; ++k) r.points[static_cast<std::size_t>(k)].t = k / 30.0f;
    const QString data = dir_ + QStringLiteral("/carts.dat");
    QVERIFY(test::write_bytes(data, format_data_file(r)));
    // Snapshot including the new data file, so only a leftover output would differ. The data file
    // is removed afterwards and the first snapshot checked.
    const QStringList with_data = QDir(dir_).entryList(QDir::Files | QDir::Hidden);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("ZVK_PROGRAM"), {QStringLiteral("--export-video"), clip, QStringLiteral("--data"),
                                                  data, QStringLiteral("--out"), dir_ + QStringLiteral("/cut.mp4")});
    QVERIFY(p.waitForStarted());
    QByteArray err;
    // Also stops if the program ends early; the following check then requires it still to be
    // running, so the interrupt lands mid-export.
    while (!err.contains("(10 %)") && p.state() == QProcess::Running) {
      p.waitForReadyRead(100);
      err += p.readAllStandardError();
    }
    QCOMPARE(p.state(), QProcess::Running);
    QVERIFY(p.processId() > 0);
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    // Up to 60 seconds for the program to clean up and exit.
    QVERIFY(p.waitForFinished(60000));
    err += p.readAllStandardError();
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(err.contains("cut.mp4: interrupted; nothing was written"), err.constData());
    expect_nothing_new(with_data);
    QFile::remove(data);
    expect_nothing_new(before);
  }
};

ZVK_QTEST_MAIN(ExportBatchTest)
#include "test_export_batch_qtest.moc"
