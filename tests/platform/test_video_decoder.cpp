// Frame counts, exact seeking, the frame cache and damaged files, on the generated
// clips of every container.
#include "generator.h"
#include "platform/ffmpeg_decoder.h"
#include "platform/video_device.h"
#include "support/ground_truth.h"
#include "support/test_support.h"
#include "video_test_util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <random>

namespace zvk {
namespace {

using test::send;

class ClipTest : public ::testing::TestWithParam<testgen::NamedClip> {
 protected:
  void SetUp() override {
    test::ensure_app();
    path_ = test::media_path(QString::fromStdString(GetParam().file_name)).toStdString();
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(path_))) << path_;
  }
  void TearDown() override {
    send("close physicsvideo");
    video_device_set_cache_budget(256u << 20);
  }
  void open() {
    const auto r = send("open " + path_ + " type MpegVideo alias physicsvideo style child parent  1");
    ASSERT_EQ(r.code, 0);
    ASSERT_GT(std::atoi(r.text.c_str()), 0);
  }
  std::string path_;
};

TEST_P(ClipTest, LengthIsExactAndMatchesPlainDecode) {
  open();
  const int frames = GetParam().recipe.frames;
  EXPECT_EQ(send("status physicsvideo length wait").text, std::to_string(frames));
  EXPECT_EQ(static_cast<int>(test::reference_checksums(path_).size()), frames);
  const QSize stored(GetParam().recipe.width, GetParam().recipe.height);
  EXPECT_EQ(video_device_frame_size("physicsvideo"),
            GetParam().recipe.rotate % 180 ? stored.transposed() : stored);
}

// Whatever mix of steps, reverse steps and seeks led to a frame, it is the frame a
// plain decode gives; with no cache every move goes through the seeking code.
TEST_P(ClipTest, ScriptedMovesShowTheSequentialFrames) {
  const auto reference = test::reference_checksums(path_);
  const int n = static_cast<int>(reference.size());
  ASSERT_EQ(n, GetParam().recipe.frames);
  for (const std::size_t budget : {std::size_t{0}, std::size_t{256} << 20}) {
    SCOPED_TRACE(budget);
    video_device_set_cache_budget(budget);
    open();
    std::mt19937 rng(7);
    std::vector<std::string> script = {"play physicsvideo wait from  0 to  0",
                                       "step physicsvideo wait by  1", "step physicsvideo wait by 2.5",
                                       "step physicsvideo reverse wait by 1",
                                       "play physicsvideo wait from " + std::to_string(n - 1) + " to " +
                                           std::to_string(n - 1),
                                       "step physicsvideo reverse wait by 1",
                                       "step physicsvideo reverse wait by  2"};
    for (int i = 0; i < 12; ++i) {
      const int f = static_cast<int>(rng() % n);
      script.push_back("play physicsvideo wait from " + std::to_string(f) + " to " + std::to_string(f));
      script.push_back("step physicsvideo reverse wait by 1");
      script.push_back("step physicsvideo wait by  " + std::to_string(1 + rng() % 3));
      script.push_back("step physicsvideo reverse wait by 3");
    }
    for (const auto& command : script) {
      send(command);  // steps past an end fail and leave the frame as it was
      const int p = test::position();
      ASSERT_TRUE(p >= 0 && p < n) << command;
      ASSERT_EQ(test::checksum(video_device_current_image("physicsvideo")), reference[p])
          << command << " -> frame " << p;
    }
    send("close physicsvideo");
  }
}

const std::vector<testgen::NamedClip>& clips() {
  static const auto set = testgen::test_set();
  return set;
}

std::string clip_name(const ::testing::TestParamInfo<testgen::NamedClip>& info) {
  std::string name = info.param.file_name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(TestSet, ClipTest, ::testing::ValuesIn(clips()), clip_name);

const testgen::NamedClip& clip_named(const std::string& prefix) {
  for (const auto& c : clips())
    if (c.file_name.rfind(prefix, 0) == 0) return c;
  static testgen::NamedClip none;
  ADD_FAILURE() << "no clip " << prefix;
  return none;
}

std::string media(const std::string& prefix) {
  return test::media_path(QString::fromStdString(clip_named(prefix).file_name)).toStdString();
}

// Stepping back through a long group of pictures decodes about one frame per step,
// counting from the seek, even when the cache holds far fewer frames than the group.
TEST(VideoCache, SteppingBackThroughALongGroupDecodesAboutOnceAFrame) {
  test::ensure_app();
  const auto path = media("carts_mp4_h264_320x240_gop250");
  video_device_set_cache_budget(40 * 320 * 240 * 3 / 2);  // about 40 frames
  ASSERT_EQ(send("open " + path + " type MpegVideo alias physicsvideo style child parent 1").code, 0);
  ASSERT_EQ(send("play physicsvideo wait from 200 to 200").code, 0);
  const long long before = video_device_frames_decoded("physicsvideo");
  for (int i = 0; i < 100; ++i) ASSERT_EQ(send("step physicsvideo reverse wait by 1").code, 0);
  EXPECT_EQ(test::position(), 100);
  const long long decoded = video_device_frames_decoded("physicsvideo") - before;
  // Without a cache every step would decode from frame 0: about 15000 frames.
  EXPECT_LT(decoded, 3 * 200);
  send("close physicsvideo");
  video_device_set_cache_budget(256u << 20);
}

// Damaged files made from the generated clips.
class DamagedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_app();
    dir_ = QDir(test::scratch_dir());
  }
  void TearDown() override { send("close physicsvideo"); }
  test::Reply open_as(const QString& path, const char* type) {
    return send("open " + path.toStdString() + " type " + type +
                " alias physicsvideo style child parent 1");
  }
  // Opens with either type; when it opens, every frame can be visited both ways.
  int open_and_walk(const QString& path) {
    auto r = open_as(path, "AVIVideo");
    if (r.code != 0) r = open_as(path, "MpegVideo");
    if (r.code != 0) {
      EXPECT_TRUE(r.text.empty());
      return -1;
    }
    const int n = video_device_frame_count("physicsvideo");
    EXPECT_GE(n, 1);
    for (int i = 1; i < n; ++i) EXPECT_EQ(send("step physicsvideo wait by 1").code, 0);
    EXPECT_NE(send("step physicsvideo wait by 1").code, 0);
    for (int i = 1; i < n; ++i) EXPECT_EQ(send("step physicsvideo reverse wait by 1").code, 0);
    EXPECT_EQ(test::position(), 0);
    EXPECT_FALSE(video_device_current_image("physicsvideo").isNull());
    return n;
  }
  QDir dir_;
};

TEST_F(DamagedFiles, EmptyTextAndRandomFilesFailOrOpenSafely) {
  const QString empty = dir_.filePath("empty.avi");
  const QString text = dir_.filePath("notes.avi");
  const QString noise = dir_.filePath("noise.avi");
  const QString noise_mp4 = dir_.filePath("noise.mp4");
  ASSERT_TRUE(test::write_bytes(empty, {}));
  ASSERT_TRUE(test::write_bytes(text, QByteArray("These are my lab notes.\r\nNo video here.\r\n").repeated(50)));
  QByteArray bytes(200000, '\0');
  std::mt19937 rng(3);
  for (auto& b : bytes) b = static_cast<char>(rng());
  ASSERT_TRUE(test::write_bytes(noise, bytes));
  ASSERT_TRUE(test::write_bytes(noise_mp4, bytes));
  for (const QString& f : {empty, text, noise, noise_mp4}) {
    SCOPED_TRACE(f.toStdString());
    EXPECT_NE(open_as(f, "AVIVideo").code, 0);
    EXPECT_EQ(open_and_walk(f), -1);
  }
  EXPECT_NE(open_as(dir_.filePath("missing.avi"), "MpegVideo").code, 0);
}

// A file cut at half its length shows the frames before the cut, exactly.
TEST_F(DamagedFiles, TruncatedFileShowsTheFramesBeforeTheCut) {
  for (const char* prefix : {"falling_ball_avi_mjpeg_640x480", "projectile_mpg", "spring_h_mov_hevc",
                             "carts_mp4_h264_640x480"}) {
    SCOPED_TRACE(prefix);
    const QString source = QString::fromStdString(media(prefix));
    const QString cut = dir_.filePath("cut_" + QFileInfo(source).fileName());
    const QByteArray whole = test::read_bytes(source);
    ASSERT_TRUE(test::write_bytes(cut, whole.left(whole.size() / 2)));
    const auto full = test::reference_checksums(source.toStdString());
    const auto readable = test::reference_checksums(cut.toStdString());
    const int n = open_and_walk(cut);
    if (n < 0) continue;  // an MP4 whose index sits at the end cannot open: fine
    EXPECT_LT(n, static_cast<int>(full.size()));
    EXPECT_LE(std::abs(n - static_cast<int>(readable.size())), 1);
    // Frames well before the cut are the original frames.
    for (int f = 0; f + 2 < n && f + 2 < static_cast<int>(readable.size()); f += 3) {
      ASSERT_EQ(send("play physicsvideo wait from " + std::to_string(f) + " to " + std::to_string(f)).code, 0);
      EXPECT_EQ(test::checksum(video_device_current_image("physicsvideo")), full[f]) << f;
    }
    send("close physicsvideo");
  }
}

// Garbage written over the middle of a clip: the length stays (where the container
// has an index), the first frame stays exact, and every frame can still be visited.
TEST_F(DamagedFiles, CorruptMiddleKeepsLengthAndEarlyFrames) {
  for (const char* prefix : {"falling_ball_avi_mjpeg_640x480", "carts_mp4_h264_640x480", "projectile_mpg"}) {
    SCOPED_TRACE(prefix);
    const QString source = QString::fromStdString(media(prefix));
    const QString bad = dir_.filePath("bad_" + QFileInfo(source).fileName());
    QByteArray bytes = test::read_bytes(source);
    const auto full = test::reference_checksums(source.toStdString());
    for (int i = 0; i < 3000; ++i) bytes[bytes.size() / 2 + i] = static_cast<char>(0xA5 ^ i);
    ASSERT_TRUE(test::write_bytes(bad, bytes));
    const int n = open_and_walk(bad);
    ASSERT_GT(n, 0);
    if (QString(prefix).contains("mpg")) {
      // A program stream has no index: the pictures whose bytes were overwritten are gone.
      EXPECT_LE(n, static_cast<int>(full.size()));
      EXPECT_GE(n, static_cast<int>(full.size()) - 5);
    } else {
      EXPECT_EQ(n, static_cast<int>(full.size()));
    }
    ASSERT_EQ(send("play physicsvideo wait from 0 to 0").code, 0);
    EXPECT_EQ(test::checksum(video_device_current_image("physicsvideo")), full[0]);
    send("close physicsvideo");
  }
}

TEST(OneFrameClip, HasLengthOneAndNoStepsEitherWay) {
  test::ensure_app();
  const auto path = media("one_frame");
  ASSERT_EQ(send("open " + path + " type AVIVideo alias physicsvideo style child parent 1").code, 0);
  EXPECT_EQ(send("status physicsvideo length wait").text, "1");
  EXPECT_NE(send("step physicsvideo wait by 1").code, 0);
  EXPECT_NE(send("step physicsvideo reverse wait by 1").code, 0);
  EXPECT_EQ(send("play physicsvideo wait from 0 to 0").code, 0);
  EXPECT_NE(send("play physicsvideo wait from 1 to 1").code, 0);
  EXPECT_EQ(send("status physicsvideo position wait").text, "0");
  send("close physicsvideo");
}


// The red-difference image puts the red object where the luma does: chroma stored at
// half size (4:2:2 JPEG, 4:2:0 H.264 with its samples on the left pixel, a turned
// phone clip) comes back to full size without a shift. Grey background is 128.
TEST(GreyChannels, RedDifferenceShowsTheRedObjectInPlace) {
  for (const char* name : {"falling_ball_avi_mjpeg_640x480.avi", "carts_mp4_h264_640x480_gop50.mp4",
                           "falling_ball_mp4_phone_640x360_rot90.mp4", "projectile_mpg_352x240.mpg"}) {
    SCOPED_TRACE(name);
    const testgen::GroundTruth truth = test::truth_of(QString::fromLatin1(name));
    ASSERT_FALSE(truth.frames.empty());
    auto dec = FfmpegDecoder::open(test::media_path(QString::fromLatin1(name)).toStdString(),
                                   FfmpegDecoder::Container::any, 64 << 20);
    ASSERT_TRUE(dec);
    dec->seek(0);
    QImage red;
    dec->current_grey(red, GreyChannel::red_difference);
    ASSERT_EQ(red.size(), dec->display_size());
    const auto level = [&](int x, int y) { return int(red.constScanLine(y)[x]); };
    const testgen::PointPx at = testgen::to_display(truth, truth.frames[0].object[0]);
    const double sx = red.width() / double(truth.rotate % 180 ? truth.height : truth.width);
    const double sy = red.height() / double(truth.rotate % 180 ? truth.width : truth.height);
    // The centroid of what stands above grey around the true centre.
    const int reach = 24;
    double sum = 0, mx = 0, my = 0;
    for (int y = int(at.y * sy) - reach; y <= int(at.y * sy) + reach; ++y)
      for (int x = int(at.x * sx) - reach; x <= int(at.x * sx) + reach; ++x) {
        if (x < 0 || y < 0 || x >= red.width() || y >= red.height()) continue;
        const double w = std::max(0, level(x, y) - 140);
        sum += w;
        mx += w * (x + 0.5);
        my += w * (y + 0.5);
      }
    ASSERT_GT(sum, 0);
    EXPECT_NEAR(mx / sum, at.x * sx, 0.15);
    EXPECT_NEAR(my / sum, at.y * sy, 0.15);
    EXPECT_GT(level(int(at.x * sx), int(at.y * sy)), 200);
    EXPECT_NEAR(level(2, red.height() / 2), 128, 8);

    // Made only in a region (one past the corner, one at an odd place): the same
    // levels there, the rest of the image as it was.
    for (const GreyChannel channel : {GreyChannel::luma, GreyChannel::red_difference}) {
      QImage whole;
      dec->current_grey(whole, channel);
      for (const QRect region : {QRect(-5, -7, 40, 30), QRect(int(at.x * sx) - 13, int(at.y * sy) - 8, 27, 19)}) {
        QImage part(whole.size(), QImage::Format_Grayscale8);
        part.fill(255);
        dec->current_grey(part, channel, region);
        ASSERT_EQ(part.size(), whole.size());
        // A turned frame is made whole.
        const QRect made = truth.rotate ? part.rect() : region.intersected(part.rect());
        int wrong = 0;
        for (int y = 0; y < part.height(); ++y)
          for (int x = 0; x < part.width(); ++x)
            wrong += part.constScanLine(y)[x] != (made.contains(x, y) ? whole.constScanLine(y)[x] : 255);
        EXPECT_EQ(wrong, 0) << "channel " << int(channel) << " region " << region.x() << "," << region.y();
      }
    }
  }
}

}  // namespace
}  // namespace zvk
