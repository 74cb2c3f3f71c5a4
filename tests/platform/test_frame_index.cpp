// The frame index read from the container's own index instead of every packet, its
// fall-back to a scan (with progress and cancel) for files whose index is missing or
// wrong, and the frame times against the generator's ground truth.
#include "generator.h"
#include "platform/ffmpeg_decoder.h"
#include "platform/video_device.h"
#include "video_test_util.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <QDir>
#include <QFileInfo>

namespace zvk {
namespace {

using test::send;
using Source = FfmpegDecoder::IndexSource;

std::unique_ptr<FfmpegDecoder> open_decoder(const std::string& path, bool scan) {
  FfmpegDecoder::OpenOptions options;
  options.force_scan = scan;
  return FfmpegDecoder::open(path, FfmpegDecoder::Container::any, 64u << 20, options);
}

std::string media(const testgen::NamedClip& clip) {
  return test::media_path(QString::fromStdString(clip.file_name)).toStdString();
}

const testgen::NamedClip& clip_named(const std::string& prefix) {
  static const auto set = testgen::test_set();
  for (const auto& c : set)
    if (c.file_name.rfind(prefix, 0) == 0) return c;
  static testgen::NamedClip none;
  ADD_FAILURE() << "no clip " << prefix;
  return none;
}

// Every clip of the test set: AVI, MP4 and MOV files are indexed from the container
// without reading frame data, and the index is the one a scan of every packet builds.
TEST(FrameIndex, ContainerIndexAgreesWithAScanOfThePackets) {
  test::ensure_app();
  for (const auto& clip : testgen::test_set()) {
    SCOPED_TRACE(clip.file_name);
    const auto indexed = open_decoder(media(clip), false);
    const auto scanned = open_decoder(media(clip), true);
    ASSERT_TRUE(indexed && scanned);
    const bool has_index = clip.recipe.format != testgen::Format::mpg;
    EXPECT_EQ(indexed->index_source(), has_index ? Source::container : Source::scan);
    EXPECT_EQ(scanned->index_source(), Source::scan);
    ASSERT_EQ(indexed->frame_count(), scanned->frame_count());
    EXPECT_EQ(indexed->frame_times(), scanned->frame_times());
    for (int f = 0; f < indexed->frame_count(); ++f)
      ASSERT_EQ(indexed->is_keyframe(f), scanned->is_keyframe(f)) << "frame " << f;
    EXPECT_NEAR(indexed->mean_frame_duration(), scanned->mean_frame_duration(), 1e-9);
    EXPECT_NEAR(indexed->max_frame_duration(), scanned->max_frame_duration(), 1e-9);
    // The open reads the index and the first frames' data, not the whole file.
    const auto size = QFileInfo(QString::fromStdString(media(clip))).size();
    EXPECT_GE(scanned->counters().bytes_read, size);
    if (has_index && size > 1000000) {
      EXPECT_LT(indexed->counters().bytes_read, size / 4);
    }
  }
}

const char* codec_of(testgen::Format f) {
  switch (f) {
    case testgen::Format::avi_mjpeg: return "mjpeg";
    case testgen::Format::avi_raw: return "rawvideo";
    case testgen::Format::mpg: return "mpeg1video";
    case testgen::Format::mp4_h264:
    case testgen::Format::mp4_phone: return "h264";
    case testgen::Format::mov_hevc: return "hevc";
  }
  return "";
}

// Times of every frame, rates and durations, on the clips at 15, 25, 30, 60 and 240
// frames per second (B-frames, edit lists, MPEG timestamps, a turned phone clip) and
// on those whose frames last unevenly.
TEST(FrameTimes, MatchTheGroundTruth) {
  test::ensure_app();
  send("close physicsvideo");
  for (const char* prefix :
       {"falling_ball_avi_mjpeg_320x240_15fps", "falling_ball_mpg_352x288_25fps", "projectile_mpg",
        "carts_mp4_h264_640x480", "falling_ball_mp4_phone_640x360_rot90", "spring_h_mov_hevc",
        "falling_ball_mp4_h264_320x240_60fps", "falling_ball_mp4_phone_320x240_240fps",
        "falling_ball_mp4_h264_320x240_jitter", "falling_ball_mov_hevc_320x240_long_first"}) {
    SCOPED_TRACE(prefix);
    const testgen::NamedClip& clip = clip_named(prefix);
    const testgen::ClipRecipe& r = clip.recipe;
    ASSERT_EQ(send("open " + media(clip) + " type MpegVideo alias physicsvideo style child parent 1").code, 0);
    const std::vector<double> times = video_device_frame_times("physicsvideo");
    const testgen::GroundTruth truth = testgen::ground_truth(r);
    ASSERT_EQ(times.size(), truth.frames.size());
    for (std::size_t i = 0; i < times.size(); ++i)
      ASSERT_NEAR(times[i], truth.frames[i].time_s, 1e-6) << "frame " << i;

    const VideoStreamInfo info = video_device_stream_info("physicsvideo");
    EXPECT_EQ(info.frames, r.frames);
    EXPECT_EQ(info.width, r.width);
    EXPECT_EQ(info.height, r.height);
    EXPECT_EQ(info.rotation, r.rotate);
    const double aspect = static_cast<double>(r.width) / r.height;
    EXPECT_NEAR(info.display_aspect, r.rotate % 180 ? 1 / aspect : aspect, 1e-9);
    EXPECT_EQ(info.display_width, r.rotate % 180 ? r.height : r.width);
    EXPECT_EQ(info.display_height, r.rotate % 180 ? r.width : r.height);
    EXPECT_EQ(info.codec, codec_of(r.format));
    const double frame = 1 / r.fps;
    switch (r.timing) {
      case testgen::Timing::constant:
        EXPECT_NEAR(info.nominal_fps, r.fps, 1e-9);
        EXPECT_NEAR(info.fps, r.fps, 1e-6);
        EXPECT_NEAR(info.frame_duration_min, frame, 1e-6);
        EXPECT_NEAR(info.frame_duration_max, frame, 1e-6);
        break;
      case testgen::Timing::long_first:
        EXPECT_NEAR(info.frame_duration_max, 28 / 600.0, 1e-6);
        EXPECT_NEAR(info.frame_duration_min, 20 / 600.0, 1e-6);
        // The rate of a typical frame, not of the clip's mean (29.63 at 30 fps).
        EXPECT_NEAR(info.fps, r.fps, 1e-6);
        break;
      default:
        EXPECT_GE(info.frame_duration_min, 0.9 * frame - 1e-6);
        EXPECT_LE(info.frame_duration_max, 1.1 * frame + 1e-6);
        EXPECT_LT(info.frame_duration_min, info.frame_duration_max);
        EXPECT_NEAR(info.fps, r.fps, 0.05 * r.fps);
        break;
    }
    send("close physicsvideo");
  }
  EXPECT_TRUE(video_device_frame_times("physicsvideo").empty());
  EXPECT_EQ(video_device_stream_info("physicsvideo").frames, 0);
  EXPECT_EQ(video_device_stream_info("physicsvideo").codec, "");
}

// A scan reports its progress once it has run a while, and the caller can cancel the
// open; a file read through its container's index is not scanned at all.
TEST(ScanProgress, IsReportedAndCancelsTheOpen) {
  test::ensure_app();
  const std::string mpg = media(clip_named("projectile_mpg"));
  FfmpegDecoder::OpenOptions options;
  options.progress_after_s = 0;
  std::vector<double> seen;
  options.progress = [&](double f) {
    seen.push_back(f);
    return true;
  };
  auto d = FfmpegDecoder::open(mpg, FfmpegDecoder::Container::any, 64u << 20, options);
  ASSERT_TRUE(d);
  ASSERT_FALSE(seen.empty());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_GE(seen[i], 0.0);
    EXPECT_LE(seen[i], 1.0);
    if (i > 0) {
      EXPECT_GE(seen[i], seen[i - 1]);
    }
  }

  int calls = 0;
  options.progress = [&](double) {
    ++calls;
    return false;
  };
  EXPECT_FALSE(FfmpegDecoder::open(mpg, FfmpegDecoder::Container::any, 64u << 20, options));
  EXPECT_EQ(calls, 1);

  calls = 0;
  EXPECT_TRUE(FfmpegDecoder::open(media(clip_named("carts_mp4_h264_640x480")), FfmpegDecoder::Container::any,
                                  64u << 20, options));
  EXPECT_EQ(calls, 0);

  // The device reports only scans longer than half a second: a short one is not
  // interrupted.
  send("close physicsvideo");
  video_device_set_open_progress([](double) { return false; });
  EXPECT_EQ(send("open " + mpg + " type MpegVideo alias physicsvideo style child parent 1").code, 0);
  send("close physicsvideo");
  video_device_set_open_progress({});
}

// Copies the video stream of `from` into an MP4 whose sample table comes before the
// data, as phones and "faststart" tools write it.
bool remux_moov_first(const std::string& from, const std::string& to) {
  AVFormatContext* in = nullptr;
  if (avformat_open_input(&in, from.c_str(), nullptr, nullptr) < 0) return false;
  AVFormatContext* out = nullptr;
  bool ok = avformat_alloc_output_context2(&out, nullptr, "mp4", to.c_str()) >= 0;
  AVStream* st = ok ? avformat_new_stream(out, nullptr) : nullptr;
  ok = st && avcodec_parameters_copy(st->codecpar, in->streams[0]->codecpar) >= 0;
  if (ok) {
    st->codecpar->codec_tag = 0;
    st->time_base = in->streams[0]->time_base;
    out->flags |= AVFMT_FLAG_BITEXACT;
  }
  AVDictionary* opts = nullptr;
  av_dict_set(&opts, "movflags", "faststart", 0);
  ok = ok && avio_open(&out->pb, to.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, &opts) >= 0;
  av_dict_free(&opts);
  AVPacket* pkt = av_packet_alloc();
  while (ok && av_read_frame(in, pkt) >= 0) {
    if (pkt->stream_index == 0) {
      av_packet_rescale_ts(pkt, in->streams[0]->time_base, st->time_base);
      pkt->stream_index = 0;
      ok = av_interleaved_write_frame(out, pkt) >= 0;
    }
    av_packet_unref(pkt);
  }
  ok = ok && av_write_trailer(out) >= 0;
  av_packet_free(&pkt);
  if (out && out->pb) avio_closep(&out->pb);
  avformat_free_context(out);
  avformat_close_input(&in);
  return ok;
}

// A file whose index points past its end (an MP4 with its sample table first, cut
// short) or at the wrong bytes (an AVI whose idx1 offsets are off) is scanned, and
// shows exactly the frames a plain decode gives.
TEST(FrameIndex, IndexThatDisagreesWithTheFileFallsBackToAScan) {
  test::ensure_app();
  const QDir dir(test::scratch_dir());
  const std::string whole = dir.filePath("moov_first.mp4").toStdString();
  ASSERT_TRUE(remux_moov_first(media(clip_named("carts_mp4_h264_640x480")), whole));
  {
    const auto d = open_decoder(whole, false);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->index_source(), Source::container);
  }
  const QString cut = dir.filePath("moov_first_cut.mp4");
  const QByteArray bytes = test::read_bytes(QString::fromStdString(whole));
  ASSERT_TRUE(test::write_bytes(cut, bytes.left(bytes.size() * 6 / 10)));

  QByteArray avi = test::read_bytes(QString::fromStdString(media(clip_named("wheel_avi_mjpeg"))));
  const qsizetype idx1 = avi.lastIndexOf("idx1");
  ASSERT_GT(idx1, 0);
  // Every entry's offset but the first moved by two bytes: they no longer point at
  // chunk headers. (The demuxer itself corrects a shift of all of them.)
  for (qsizetype e = idx1 + 8 + 16; e + 16 <= avi.size(); e += 16) {
    auto* offset = reinterpret_cast<unsigned char*>(avi.data() + e + 8);
    offset[0] = static_cast<unsigned char>(offset[0] + 2);
  }
  const QString shifted = dir.filePath("shifted_index.avi");
  ASSERT_TRUE(test::write_bytes(shifted, avi));

  for (const QString& path : {cut, shifted}) {
    SCOPED_TRACE(path.toStdString());
    const auto reference = test::reference_checksums(path.toStdString());
    ASSERT_FALSE(reference.empty());
    const auto d = open_decoder(path.toStdString(), false);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->index_source(), Source::scan);
    // A cut stream with B-frames may hold a few pictures the plain decode drops.
    EXPECT_GE(d->frame_count(), static_cast<int>(reference.size()) - 1);
    EXPECT_LE(d->frame_count(), static_cast<int>(reference.size()) + 4);
    // The last frames before a cut may be damaged; those well before it are exact.
    const int n = std::min<int>(d->frame_count(), static_cast<int>(reference.size())) - 3;
    for (int f : {n, 0, n / 2, n - 1, 1}) {
      ASSERT_TRUE(d->seek(f));
      EXPECT_EQ(test::checksum(d->current_image()), reference[f]) << "frame " << f;
    }
  }
}

}  // namespace
}  // namespace zvk
