// Writing a range of frames into a new video with a drawing over each: the frames, their
// times and size come through (checked by reading the written file back and against
// the generator's own times), a drawing lands on the pixel it was drawn on, and a
// cancel, a full disk or an output that is the input leave nothing behind.
#include "video/frame_export.h"

#include "platform/ffmpeg_decoder.h"
#include "platform/reference_decode.h"
#include "platform/video_encoder.h"
#include "support/ground_truth.h"
#include "support/test_support.h"
#include "support/write_limit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>

#include <cmath>

namespace zvk {
namespace {

// The centre of the pixels of `image` near `around` whose colour is clearly blue (the
// disc the test draws), or (-1, -1).
QPointF blue_centre(const QImage& image, QPointF around, int reach = 12) {
  double sx = 0, sy = 0, n = 0;
  for (int y = int(around.y()) - reach; y <= int(around.y()) + reach; ++y) {
    for (int x = int(around.x()) - reach; x <= int(around.x()) + reach; ++x) {
      if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
      const QRgb c = image.pixel(x, y);
      if (qBlue(c) > 150 && qRed(c) < 90 && qGreen(c) < 90) {
        sx += x + 0.5;
        sy += y + 0.5;
        ++n;
      }
    }
  }
  return n > 0 ? QPointF(sx / n, sy / n) : QPointF(-1, -1);
}

QStringList files_in(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

TEST(FrameExport, KeepsFramesTheirOwnTimesSizeAndDrawingPlaces) {
  // 40 frames at 30 fps, each +-10 % of its duration: the output keeps each frame's time.
  const QString name = QStringLiteral("falling_ball_mp4_h264_320x240_jitter.mp4");
  const QString in = test::media_path(name);
  const testgen::GroundTruth truth = test::truth_of(name);
  ASSERT_FALSE(truth.frames.empty());
  const QString dir = test::scratch_dir();
  const QString out = dir + QStringLiteral("/marked.mp4");
  FrameExportJob job;
  job.video_path = in;
  job.out_path = out;
  job.first_frame = 5;
  job.last_frame = 34;
  // A disc on a place that moves with the frame number, a few pixels from the ball.
  const auto place = [&](int f) {
    const auto& o = truth.frames[f].object[0];
    return QPointF(o.x + 40 + 0.25 * f, o.y);
  };
  job.draw = [&](int f, QPainter& p, const QSize& size) {
    EXPECT_EQ(size, QSize(320, 240));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 255));
    p.drawEllipse(place(f), 5.0, 5.0);
  };
  int told = 0;
  job.progress = [&](int done, int total) {
    EXPECT_EQ(total, 30);
    told = done;
    return true;
  };
  const FrameExportResult r = export_frames(job);
  ASSERT_EQ(r.outcome, ExportOutcome::done) << r.why.toStdString();
  EXPECT_EQ(r.frames, 30);
  EXPECT_EQ(told, 30);

  // Read back with a plain decode (every frame decodes) and with the decoder (times).
  std::vector<QImage> frames;
  const SequentialDecode plain =
      ffmpeg_decode_sequential(out.toStdString(), [&](int, const QImage& image) { frames.push_back(image); });
  ASSERT_TRUE(plain.ok);
  ASSERT_EQ(frames.size(), 30u);
  auto back = FfmpegDecoder::open(out.toStdString(), FfmpegDecoder::Container::any, 1 << 20);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->frame_count(), 30);
  EXPECT_EQ(back->display_size(), QSize(320, 240));
  EXPECT_EQ(back->codec_name(), "h264");
  for (int i = 0; i < 30; ++i) {
    const double want = truth.frames[5 + i].time_s - truth.frames[5].time_s;
    EXPECT_NEAR(back->frame_times()[i], want, 1e-4) << "frame " << i;
    const QPointF found = blue_centre(frames[static_cast<std::size_t>(i)], place(5 + i));
    EXPECT_NEAR(found.x(), place(5 + i).x(), 1.0) << "frame " << i;
    EXPECT_NEAR(found.y(), place(5 + i).y(), 1.0) << "frame " << i;
  }
  EXPECT_EQ(files_in(dir), QStringList{QStringLiteral("marked.mp4")});
}

// What the encoder is given, exactly: each frame's own time from the first of the
// range, the stored size; a write that fails part way (a full disk) leaves no file.
TEST(FrameExport, TheEncoderGetsEachFrameAtItsOwnTime) {
  const QString name = QStringLiteral("falling_ball_mp4_h264_320x240_jitter.mp4");
  const testgen::GroundTruth truth = test::truth_of(name);
  const QString dir = test::scratch_dir();
  const FrameExportJob job{test::media_path(name), dir + QStringLiteral("/x.mp4"), 3, 12, {}, {}};
  {
    ScopedFakeVideoEncoder fake(set_video_encoder_maker);
    ASSERT_EQ(export_frames(job).outcome, ExportOutcome::done);
    ASSERT_EQ(fake->log.times.size(), 10u);
    for (int i = 0; i < 10; ++i)
      EXPECT_NEAR(fake->log.times[static_cast<std::size_t>(i)], truth.frames[3 + i].time_s - truth.frames[3].time_s,
                  1e-6);
    EXPECT_EQ(fake->log.settings.size, QSize(320, 240));
    EXPECT_EQ(fake->log.pictures.back().size(), QSize(320, 240));
    EXPECT_TRUE(fake->log.finished);
  }
  QFile::remove(job.out_path);
  ScopedFakeVideoEncoder failing(set_video_encoder_maker);
  failing->log.fail_after = 4;
  const FrameExportResult r = export_frames(job);
  EXPECT_EQ(r.outcome, ExportOutcome::failed);
  EXPECT_EQ(r.error, FileError::DiskFull);
  EXPECT_EQ(r.frames, 4);
  EXPECT_TRUE(files_in(dir).isEmpty());
}

TEST(FrameExport, ATurnedPhoneClipIsWrittenUpright) {
  const QString in = test::media_path(QStringLiteral("falling_ball_mp4_phone_640x360_rot90.mp4"));
  const QString out = test::scratch_dir() + QStringLiteral("/upright.mp4");
  const FrameExportResult r = export_frames({in, out, 0, 9, {}, {}});
  ASSERT_EQ(r.outcome, ExportOutcome::done);
  auto back = FfmpegDecoder::open(out.toStdString(), FfmpegDecoder::Container::any, 1 << 20);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->frame_count(), 10);
  EXPECT_EQ(back->display_size(), QSize(360, 640));
  EXPECT_EQ(back->rotation(), 0);
}

TEST(FrameExport, StoredShapeKeepsOblongPixels) {
  struct Case {
    QSize stored;
    int num, den, rotation;
    StoredShape want;
  };
  const Case cases[] = {
      {{640, 480}, 1, 1, 0, {{640, 480}, 1, 1}},
      {{640, 360}, 1, 1, 90, {{360, 640}, 1, 1}},
      {{720, 480}, 32, 27, 0, {{720, 480}, 32, 27}},  // 16:9 from 720 x 480
      {{720, 480}, 64, 54, 270, {{480, 720}, 27, 32}},
      {{720, 480}, 0, 1, 0, {{720, 480}, 1, 1}},  // no shape given: square
  };
  for (const Case& c : cases) {
    const StoredShape s = stored_shape(c.stored, c.num, c.den, c.rotation);
    EXPECT_EQ(s.size, c.want.size);
    EXPECT_EQ(s.pixel_aspect_num, c.want.pixel_aspect_num);
    EXPECT_EQ(s.pixel_aspect_den, c.want.pixel_aspect_den);
  }
}

// Cancel, a disk that fills up and an output that is the input: no new file, an old
// file at the output whole, no temporary file left.
TEST(FrameExport, NothingLeftBehindWhenItDoesNotFinish) {
  const QString in = test::media_path(QStringLiteral("falling_ball_avi_mjpeg_640x480.avi"));
  const QString dir = test::scratch_dir() + QStringLiteral("/left");
  QDir().mkpath(dir);
  const QString out = dir + QStringLiteral("/old.mp4");
  {
    QFile old(out);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  const auto old_kept = [&] {
    QFile f(out);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    EXPECT_EQ(files_in(dir), QStringList{QStringLiteral("old.mp4")});
  };

  FrameExportJob cancelled{in, out, 0, 39, {}, [](int done, int) { return done < 3; }};
  const FrameExportResult c = export_frames(cancelled);
  EXPECT_EQ(c.outcome, ExportOutcome::cancelled);
  old_kept();

  {
    const test::ScopedWriteLimit full(20000);
    const FrameExportResult f = export_frames({in, out, 0, 39, {}, {}});
    EXPECT_EQ(f.outcome, ExportOutcome::failed);
    EXPECT_EQ(f.error, FileError::DiskFull);
  }
  old_kept();

  const FrameExportResult same = export_frames({in, in, 0, 39, {}, {}});
  EXPECT_EQ(same.outcome, ExportOutcome::failed);
  EXPECT_FALSE(same.why.isEmpty());

  const FrameExportResult no_folder = export_frames({in, dir + QStringLiteral("/none/x.mp4"), 0, 3, {}, {}});
  EXPECT_EQ(no_folder.error, FileError::PathNotFound);
  old_kept();
}

}  // namespace
}  // namespace zvk
