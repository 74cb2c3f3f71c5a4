// Writing the parameter chunk never changes a video's frames: every frame of each
// container the open dialog lists decodes the same before and after the write, and
// the device counts the same frames.
#include "files/avi_chunk.h"
#include "platform/reference_decode.h"
#include "platform/video_device.h"
#include "support/test_support.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zvk;

namespace {

// Decodes every frame in order with the reference decoder and hashes its pixels after converting
// each frame to 32-bit RGB. Equal hash lists therefore mean identical frames, whatever pixel
// format the decoder returns. A failed decode is recorded as a test failure, and the hashes
// gathered so far are still returned.
std::vector<QByteArray> frame_hashes(const QString& path) {
  std::vector<QByteArray> hashes;
  const SequentialDecode d = ffmpeg_decode_sequential(path.toStdString(), [&](int, const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    hashes.push_back(QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(rgb.constBits()), rgb.sizeInBytes()), QCryptographicHash::Md5));
  });
  EXPECT_TRUE(d.ok) << path.toStdString();
  return hashes;
}

// Asks the video device for the clip's length in frames. It returns -1 if the open fails, and it
// closes the alias before returning.
int device_length(const QString& path) {
  std::string ret;
  const std::string open = "open " + path.toStdString() + " type MpegVideo alias chunktest style child parent 0";
  if (video_device_send(open, ret) != 0) return -1;
  video_device_send("status chunktest length wait", ret);
  // atoi gives 0 for a reply that does not start with a number.
  const int n = std::atoi(ret.c_str());
  video_device_send("close chunktest", ret);
  return n;
}

ExperimentParams sample() {
  ExperimentParams p;
  p.frame_step = 2;
  p.min_frame = 3;
  p.max_frame = 17;
  p.video_scale_x = 123.5f;
  p.mass1 = 0.25f;
  p.mass2 = 1.5f;
  p.fps = 29.97f;
  return p;
}

}  // namespace

class ChunkFrames : public testing::TestWithParam<const char*> {};

// Works on a copy in the scratch directory that keeps the source's suffix, so the media file
// itself is never changed.
TEST_P(ChunkFrames, WriteLeavesEveryFrameAsItWas) {
  const QString source = test::media_path(QString::fromLatin1(GetParam()));
  ASSERT_TRUE(QFileInfo::exists(source)) << source.toStdString();
  const QString path = test::scratch_dir() + QStringLiteral("/clip.") + QFileInfo(source).suffix();
  ASSERT_TRUE(QFile::copy(source, path));
  const std::vector<QByteArray> before = frame_hashes(path);
  const int length_before = device_length(path);
  ASSERT_FALSE(before.empty());
  // The device and the decoder must agree on the frame count before the write. Otherwise a later
  // difference would say nothing about the chunk.
  ASSERT_EQ(length_before, static_cast<int>(before.size()));
  const qint64 size = QFileInfo(path).size();

  ASSERT_EQ(write_avi_record(path, make_avi_record(sample())), AviWriteStatus::Appended);
  EXPECT_EQ(QFileInfo(path).size(), size + 92);
  // Appending 92 bytes after the video's data must not change a single decoded frame, nor the
  // device's frame count.
  EXPECT_EQ(frame_hashes(path), before);
  EXPECT_EQ(device_length(path), length_before);

  // A second write rewrites the chunk in place.
  ExperimentParams changed = sample();
  changed.mass1 = 3;
  ASSERT_EQ(write_avi_record(path, make_avi_record(changed)), AviWriteStatus::Replaced);
  EXPECT_EQ(QFileInfo(path).size(), size + 92);
  EXPECT_EQ(frame_hashes(path), before);
  const AviReadResult r = read_avi_record(path);
  ASSERT_EQ(r.status, AviReadStatus::Found);
  // The new mass1 of 3 shows that the rewrite took effect, and the unchanged min_frame of 3 shows
  // that the rest of the record was kept.
  EXPECT_EQ(avi_parameters_of(r.record).mass1, 3.0f);
  EXPECT_EQ(avi_parameters_of(r.record).min_frame, 3);
}

INSTANTIATE_TEST_SUITE_P(Containers, ChunkFrames,
                         testing::Values("falling_ball_avi_mjpeg_640x480.avi", "falling_ball_avi_raw_320x240.avi",
                                         "projectile_mpg_352x240.mpg", "carts_mp4_h264_640x480_gop50.mp4",
                                         "falling_ball_mp4_phone_640x360_rot90.mp4", "spring_h_mov_hevc_320x240.mov"));
