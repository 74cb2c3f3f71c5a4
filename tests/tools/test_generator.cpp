// The test-video generator: clips decode to the requested frames, objects are where
// the ground truth says, runs are repeatable, and the physics of the scenes holds.
#include <gtest/gtest.h>

#include "generator.h"
#include "scene_render.h"
#include "support/test_support.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace zvk::testgen {
// Test names and failure messages show a recipe by its words.
void PrintTo(const ClipRecipe& s, std::ostream* os) {
  *os << scene_name(s.scene) << " " << format_name(s.format) << " " << s.width << "x" << s.height
      << " " << s.frames << " frames at " << s.fps << " fps " << timing_name(s.timing) << ", gop "
      << s.gop << ", rotate " << s.rotate;
}
}  // namespace zvk::testgen

using namespace zvk::testgen;

namespace {

// Initializing a namespace-scope constant with a comma expression runs av_log_set_level once at
// start-up, before any test decodes, so libav prints only errors.
const int kQuietLibav = (av_log_set_level(AV_LOG_ERROR), 0);

// Result of one decode_all: rgb and times grow together, one entry per decoded frame, and a
// non-empty error means the decode stopped early or never began.
struct Decoded {
  std::string error;
  int width = 0, height = 0;
  int rotation = 0;  // av_display_rotation_get of the stream's display matrix, 0 if none
  std::vector<std::vector<uint8_t>> rgb;  // RGB24 rows, one entry per frame
  std::vector<double> times;              // each frame's timestamp in seconds, frame 0 at 0
  // Running 64-bit hash of every RGB byte of every frame, each byte XORed in and then multiplied,
  // so two decodes can be compared by one number.
  uint64_t checksum = 1469598103934665603ull;
};

// 4:2:0 to RGB with the chroma sited at the centre of its 2x2 block, as the generator
// writes it, upsampled bilinearly. (swscale's own upsampling moves colour edges about
// half a pixel down, which would blur the sub-pixel checks below.)
std::vector<uint8_t> yuv420_to_rgb(const AVFrame* f) {
  // Full range when the frame says JPEG range or uses the JPEG variant of the format; otherwise
  // studio-range values are stretched below.
  const bool full = f->color_range == AVCOL_RANGE_JPEG || f->format == AV_PIX_FMT_YUVJ420P;
  const bool bt709 = f->colorspace == AVCOL_SPC_BT709;
  // Luma weights of BT.709 when the frame is tagged so, of BT.601 for every other or untagged
  // colour space.
  const double kr = bt709 ? 0.2126 : 0.299, kb = bt709 ? 0.0722 : 0.114, kg = 1 - kr - kb;
  // Chroma plane sizes round up, so an odd width of 161 gives 81 chroma columns.
  const int w = f->width, h = f->height, cw = (w + 1) / 2, ch = (h + 1) / 2;
  auto chroma = [&](int plane, double u, double v) {
    // Coordinates are clamped to the plane, so pixels at the border repeat the edge sample instead
    // of reading outside it.
    u = std::clamp(u, 0.0, cw - 1.0);
    v = std::clamp(v, 0.0, ch - 1.0);
    const int u0 = int(u), v0 = int(v), u1 = std::min(u0 + 1, cw - 1),
              v1 = std::min(v0 + 1, ch - 1);
    const double fu = u - u0, fv = v - v0;
    auto at = [&](int x, int y) { return double(f->data[plane][y * f->linesize[plane] + x]); };
    // Bilinear blend, first along the row and then between rows; at u = 2.25 it takes 0.75 of
    // column 2 and 0.25 of column 3.
    return (at(u0, v0) * (1 - fu) + at(u1, v0) * fu) * (1 - fv) +
           (at(u0, v1) * (1 - fu) + at(u1, v1) * fu) * fv;
  };
  // Rounds to the nearest integer and clamps to 0..255; the long literals match the type lround
  // returns.
  auto clip = [](double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); };
  std::vector<uint8_t> rgb(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      double luma = f->data[0][y * f->linesize[0] + x];
      // Chroma sample i covers luma pixels 2i and 2i+1 and sits between them, so luma x lies at
      // chroma x/2 - 0.25: pixel 1 reads sample 0 at 0.25, pixel 2 reads 0.75 of the way from
      // sample 0 to sample 1.
      double cb = chroma(1, x / 2.0 - 0.25, y / 2.0 - 0.25) - 128;
      double cr = chroma(2, x / 2.0 - 0.25, y / 2.0 - 0.25) - 128;
      if (!full) {
        // Studio range: luma 16..235 is stretched to 0..255, and chroma offsets of up to ±112 to
        // ±127.5.
        luma = (luma - 16) * 255 / 219;
        cb *= 255.0 / 224;
        cr *= 255.0 / 224;
      }
      // Inverts Y = kr R + kg G + kb B with Cr and Cb as scaled R - Y and B - Y; G then follows
      // from the luma equation.
      const double r = luma + 2 * (1 - kr) * cr, b = luma + 2 * (1 - kb) * cb;
      const double g = (luma - kr * r - kb * b) / kg;
      uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
      p[0] = clip(r);
      p[1] = clip(g);
      p[2] = clip(b);
    }
  }
  return rgb;
}

void append_frame(const AVFrame* f, Decoded* out) {
  std::vector<uint8_t> rgb;
  // 4:2:0 frames use the centred-chroma conversion above; any other pixel format goes through
  // swscale with point sampling at the same size.
  if (f->format == AV_PIX_FMT_YUV420P || f->format == AV_PIX_FMT_YUVJ420P) {
    rgb = yuv420_to_rgb(f);
  } else {
    SwsContext* sws =
        sws_getContext(f->width, f->height, AVPixelFormat(f->format), f->width, f->height,
                       AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
    rgb.resize(size_t(f->width) * f->height * 3);
    uint8_t* dst[1] = {rgb.data()};
    // Packed rows of width * 3 bytes, the same layout yuv420_to_rgb returns, so object_at indexes
    // both alike.
    int dst_stride[1] = {f->width * 3};
    sws_scale(sws, f->data, f->linesize, 0, f->height, dst, dst_stride);
    sws_freeContext(sws);
  }
  // Hashes the bytes in frame order, so frames that match but arrive reordered give another
  // checksum.
  for (uint8_t b : rgb) out->checksum = (out->checksum ^ b) * 1099511628211ull;
  // Overwritten with every frame, so the size in Decoded is that of the last frame.
  out->width = f->width;
  out->height = f->height;
  out->rgb.push_back(std::move(rgb));
}

// Every frame of the first video stream, in presentation order, as RGB.
Decoded decode_all(const std::string& path) {
  Decoded out;
  AVFormatContext* fc = nullptr;
  if (avformat_open_input(&fc, path.c_str(), nullptr, nullptr) < 0) {
    out.error = "cannot open " + path;
    return out;
  }
  const AVCodec* codec = nullptr;
  // A failed stream-info probe gives si = -1 and is reported like a file with no video stream.
  const int si = avformat_find_stream_info(fc, nullptr) < 0
                     ? -1
                     : av_find_best_stream(fc, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  AVCodecContext* ctx = nullptr;
  if (si < 0 || !codec) {
    out.error = "no video stream in " + path;
  } else {
    // Rotation stays 0 when the stream carries no display matrix.
    if (const uint8_t* m =
            av_stream_get_side_data(fc->streams[si], AV_PKT_DATA_DISPLAYMATRIX, nullptr))
      out.rotation = int(std::lround(av_display_rotation_get(reinterpret_cast<const int32_t*>(m))));
    ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, fc->streams[si]->codecpar);
    ctx->thread_count = 1;
    // A decoder that fails to open sets the error, which skips reading and draining, while the
    // context is still freed below.
    if (avcodec_open2(ctx, codec, nullptr) < 0) out.error = "cannot open the decoder";
  }
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  // With no stream the time base is 0, but no frame is then decoded, so it is never used.
  const double tb = si >= 0 ? av_q2d(fc->streams[si]->time_base) : 0;
  int64_t first_pts = AV_NOPTS_VALUE;
  auto receive = [&] {
    while (avcodec_receive_frame(ctx, frame) == 0) {
      // The first frame's best-effort timestamp becomes time zero: with a 1/600 time base, stamps
      // 40, 60 and 88 give 0, 1/30 and about 0.08 s.
      if (first_pts == AV_NOPTS_VALUE) first_pts = frame->best_effort_timestamp;
      out.times.push_back(double(frame->best_effort_timestamp - first_pts) * tb);
      append_frame(frame, &out);
      av_frame_unref(frame);
    }
  };
  // Reading stops at end of file, on a read error, or once an error is set; packets of other
  // streams are only released.
  while (out.error.empty() && av_read_frame(fc, pkt) >= 0) {
    // A packet the decoder refuses is dropped without asking for frames.
    if (pkt->stream_index == si && avcodec_send_packet(ctx, pkt) >= 0) receive();
    av_packet_unref(pkt);
  }
  if (out.error.empty()) {
    // A null packet puts the decoder into draining, so the frames it still holds, such as those
    // kept back for reordering, come out in this last receive.
    avcodec_send_packet(ctx, nullptr);
    receive();
  }
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&ctx);
  avformat_close_input(&fc);
  return out;
}

// No bounds check: callers keep x and y inside the frame and compare the result with the object
// number k + 1.
int object_at(const Decoded& d, int frame, int x, int y) {
  const uint8_t* p = &d.rgb[size_t(frame)][(size_t(y) * d.width + x) * 3];
  return object_at_colour(p[0], p[1], p[2]);
}

// The stream state only reflects whether the file opened, since rdbuf reads bypass it; on success
// `text` is the whole file.
bool read_text(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return bool(in);
}

// Each call gives a fresh folder, so tests never see each other's files.
std::string scratch() { return zvk::test::scratch_dir().toStdString(); }

ClipRecipe lab_look(ClipRecipe recipe) {
  recipe.look = Look::lab;
  return recipe;
}

// One small clip of every format, each with another scene (and two in the lab look).
class GeneratedClip : public ::testing::TestWithParam<ClipRecipe> {};

TEST_P(GeneratedClip, ObjectsAreWhereTheGroundTruthSaysAndRunsRepeat) {
  const ClipRecipe recipe = GetParam();
  const std::string dir = scratch();
  // Two separate outputs of one recipe, compared below both as decoded pixels and as raw file
  // bytes.
  const std::string a = dir + "/a." + format_extension(recipe.format);
  const std::string b = dir + "/b." + format_extension(recipe.format);
  std::string error;
  ASSERT_TRUE(generate_clip(recipe, a, &error)) << error;
  ASSERT_TRUE(generate_clip(recipe, b, &error)) << error;
  // The ground truth is written beside the clip under the clip's own name plus ".csv".
  EXPECT_TRUE(fs::exists(a + ".csv"));

  const Decoded da = decode_all(a);
  const Decoded db = decode_all(b);
  ASSERT_EQ(da.error, "");
  ASSERT_EQ(int(da.rgb.size()), recipe.frames);
  ASSERT_EQ(da.width, recipe.width);
  ASSERT_EQ(da.height, recipe.height);
  EXPECT_EQ(da.checksum, db.checksum) << "the same recipe gave other frames";
  std::string bytes_a, bytes_b;
  read_text(a, &bytes_a);
  read_text(b, &bytes_b);
  // Byte equality also covers container fields that never reach the decoded pixels.
  EXPECT_TRUE(bytes_a == bytes_b) << "the same recipe gave other bytes";

  const GroundTruth truth = ground_truth(recipe);
  ASSERT_EQ(int(truth.frames.size()), recipe.frames);
  const double r = truth.radius_px;
  for (int f = 0; f < recipe.frames; ++f) {
    // Objects k = 0 and 1 are numbered 1 and 2 by object_at; an object absent from a frame is
    // skipped.
    for (int k = 0; k < 2; ++k) {
      if (!truth.frames[size_t(f)].present[size_t(k)]) continue;
      const PointPx c = truth.frames[size_t(f)].object[size_t(k)];
      // Floor gives the pixel containing the centre, since pixel x spans x to x + 1 in truth
      // coordinates.
      const int cx = int(std::floor(c.x)), cy = int(std::floor(c.y));
      SCOPED_TRACE("frame " + std::to_string(f) + " object " + std::to_string(k + 1));
      ASSERT_EQ(object_at(da, f, cx, cy), k + 1);
      // Inside the disk it is the object, just outside it is not, in all directions.
      const int dirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
      for (const auto& dir : dirs) {
        const double len = std::hypot(dir[0], dir[1]);
        // Each direction is scaled to unit length by hypot, so diagonal probes lie as far from the
        // centre as the axis ones: with r = 10 they sit 7 px in and 14 px out, and an outside
        // probe that falls off the frame is skipped.
        const int ix = int(std::floor(c.x + dir[0] / len * (r - 3)));
        const int iy = int(std::floor(c.y + dir[1] / len * (r - 3)));
        EXPECT_EQ(object_at(da, f, ix, iy), k + 1) << "inside at " << ix << "," << iy;
        const int ox = int(std::floor(c.x + dir[0] / len * (r + 4)));
        const int oy = int(std::floor(c.y + dir[1] / len * (r + 4)));
        if (ox >= 0 && oy >= 0 && ox < da.width && oy < da.height) {
          EXPECT_NE(object_at(da, f, ox, oy), k + 1) << "outside at " << ox << "," << oy;
        }
      }
      // The centroid of the object's pixels is the true centre to a fraction of a pixel.
      double sx = 0, sy = 0;
      int n = 0;
      // The search square reaches 1.6 radii from the floored centre, wide enough to hold the whole
      // disk.
      const int reach = int(r * 1.6);
      for (int y = cy - reach; y <= cy + reach; ++y) {
        for (int x = cx - reach; x <= cx + reach; ++x) {
          if (x < 0 || y < 0 || x >= da.width || y >= da.height) continue;
          if (object_at(da, f, x, y) != k + 1) continue;
          // Pixel centres at +0.5, the same convention as the truth coordinates, so a perfectly
          // drawn disk has its centroid exactly at c.
          sx += x + 0.5;
          sy += y + 0.5;
          ++n;
        }
      }
      ASSERT_GT(n, 0);
      EXPECT_NEAR(sx / n, c.x, 0.5);
      EXPECT_NEAR(sy / n, c.y, 0.5);
    }
  }
}

// clip_recipe takes scene, format, width, height, frames, then an optional gop and rotation; timed
// sets the rate and the timing pattern.
INSTANTIATE_TEST_SUITE_P(
    Formats, GeneratedClip,
    ::testing::Values(clip_recipe(Scene::falling_ball, Format::avi_mjpeg, 320, 240, 12),
                      clip_recipe(Scene::carts, Format::avi_raw, 320, 240, 8),
                      clip_recipe(Scene::projectile, Format::mpg, 352, 240, 20),
                      clip_recipe(Scene::wheel, Format::mp4_h264, 320, 240, 30, 10),
                      clip_recipe(Scene::stick, Format::mp4_phone, 320, 240, 20, 0, 90),
                      clip_recipe(Scene::pucks, Format::mov_hevc, 320, 240, 20),
                      clip_recipe(Scene::spring_h, Format::avi_mjpeg, 240, 320, 10),
                      clip_recipe(Scene::spring_v, Format::avi_mjpeg, 320, 240, 10),
                      clip_recipe(Scene::falling_ball, Format::avi_mjpeg, 320, 240, 1),
                      timed(clip_recipe(Scene::carts, Format::mp4_h264, 320, 240, 20), 30, Timing::jitter),
                      timed(clip_recipe(Scene::stick, Format::mov_hevc, 320, 240, 12), 30, Timing::long_first),
                      timed(clip_recipe(Scene::wheel, Format::mp4_phone, 320, 240, 12), 60),
                      lab_look(clip_recipe(Scene::carts, Format::avi_mjpeg, 640, 480, 6)),
                      lab_look(clip_recipe(Scene::pucks, Format::avi_mjpeg, 320, 240, 6))),
    [](const auto& info) {
      // Test names are built from scene, format and frame count, plus the timing when not
      // constant, the rate when not 30 and _lab, e.g. carts_mp4_h264_20_jitter; the names must
      // stay unique, so the two 320x240 falling-ball AVIs differ only by frame count.
      std::string name = std::string(scene_name(info.param.scene)) + "_" + format_name(info.param.format) +
                         "_" + std::to_string(info.param.frames);
      if (info.param.timing != Timing::constant) name += std::string("_") + timing_name(info.param.timing);
      if (info.param.fps != 30) name += "_" + std::to_string(int(info.param.fps)) + "fps";
      if (info.param.look == Look::lab) name += "_lab";
      return name;
    });

// Timed clips: every decoded frame carries its true time, which is the CSV's and the
// one the scene was drawn at.
TEST(Generator, UnevenFrameTimesAreStampedAndDrawnAtTheTrueTime) {
  struct Case {
    Timing timing;
    Format format;
    // At 30 fps a steady frame lasts 20 ticks of 1/600 s; the alternating and jitter cases range
    // over 18..22 and long_first stretches one frame to 28.
    double shortest, longest;  // frame durations in ticks of 1/600 s
  };
  for (const Case c : {Case{Timing::alternating, Format::mp4_h264, 18, 22},
                       Case{Timing::jitter, Format::mp4_phone, 18, 22},
                       Case{Timing::long_first, Format::mov_hevc, 20, 28}}) {
    SCOPED_TRACE(timing_name(c.timing));
    const ClipRecipe recipe = timed(clip_recipe(Scene::falling_ball, c.format, 160, 120, 16), 30, c.timing);
    const std::vector<double> times = frame_times(recipe);
    ASSERT_EQ(times.size(), 16u);
    double shortest = 1e9, longest = 0;
    for (size_t i = 1; i < times.size(); ++i) {
      // Each gap between consecutive frame times is turned into ticks by multiplying by 600.
      shortest = std::min(shortest, (times[i] - times[i - 1]) * 600);
      longest = std::max(longest, (times[i] - times[i - 1]) * 600);
    }
    EXPECT_NEAR(shortest, c.shortest, 1e-9);
    EXPECT_NEAR(longest, c.longest, 1e-9);

    const std::string path = scratch() + "/timed." + format_extension(c.format);
    std::string error;
    ASSERT_TRUE(generate_clip(recipe, path, &error)) << error;
    const Decoded d = decode_all(path);
    ASSERT_EQ(d.times.size(), times.size());
    // Decoded times must match the planned ones to 1e-9 s, so the container keeps the uneven
    // stamps rather than a constant rate.
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(d.times[i], times[i], 1e-9) << i;

    std::string csv;
    ASSERT_TRUE(read_text(path + ".csv", &csv));
    // The CSV names the timing pattern on a comment line of its own.
    EXPECT_NE(csv.find(std::string("# timing=") + timing_name(c.timing) + "\n"), std::string::npos);
    const GroundTruth t = ground_truth(recipe);
    for (size_t i = 0; i < times.size(); ++i) {
      EXPECT_DOUBLE_EQ(t.frames[i].time_s, times[i]);
      // Falling from rest: the drop is g t^2 / 2 at the frame's own time.
      const double drop = (t.frames[i].object[0].y - t.frames[0].object[0].y) / t.px_per_m;
      EXPECT_NEAR(drop, 0.5 * 9.8 * times[i] * times[i], 1e-9) << i;
    }
  }
}

TEST(Generator, PhoneClipCarriesTheRotationAndTheSceneIsDrawnUpright) {
  const ClipRecipe turned = clip_recipe(Scene::falling_ball, Format::mp4_phone, 320, 240, 4, 0, 90);
  const std::string path = scratch() + "/phone.mp4";
  std::string error;
  ASSERT_TRUE(generate_clip(turned, path, &error)) << error;
  // Players turn the picture clockwise by 90: the matrix reads -90 (anticlockwise).
  EXPECT_EQ(decode_all(path).rotation, -90);

  // Shown upright, the positions are those of the same scene drawn 240x320 unturned.
  const GroundTruth t = ground_truth(turned);
  const GroundTruth upright =
      ground_truth(clip_recipe(Scene::falling_ball, Format::mp4_phone, 240, 320, 4));
  for (size_t f = 0; f < t.frames.size(); ++f) {
    const PointPx shown = to_display(t, t.frames[f].object[0]);
    EXPECT_NEAR(shown.x, upright.frames[f].object[0].x, 1e-9);
    EXPECT_NEAR(shown.y, upright.frames[f].object[0].y, 1e-9);
  }
  const PointPx ruler = to_display(t, t.ruler_ends[1]);
  EXPECT_NEAR(ruler.x, upright.ruler_ends[1].x, 1e-9);
  EXPECT_NEAR(ruler.y, upright.ruler_ends[1].y, 1e-9);
  // Turning the picture leaves the scale unchanged.
  EXPECT_DOUBLE_EQ(t.px_per_m, upright.px_per_m);
}

TEST(Generator, BadRecipesAreRefusedAndLeaveNoFile) {
  struct Case {
    const char* what;
    ClipRecipe recipe;
  };
  // Every case must be refused by check_recipe with a message, fail in generate_clip with an error
  // naming the output, and leave neither the clip nor its CSV behind.
  const Case cases[] = {
      {"odd width", clip_recipe(Scene::wheel, Format::avi_mjpeg, 321, 240, 5)},
      {"no frames", clip_recipe(Scene::wheel, Format::avi_mjpeg, 320, 240, 0)},
      {"rotation not a quarter turn",
       clip_recipe(Scene::wheel, Format::mp4_phone, 320, 240, 5, 0, 45)},
      {"rotation in an AVI", clip_recipe(Scene::wheel, Format::avi_mjpeg, 320, 240, 5, 0, 90)},
      {"DIB row not whole words", clip_recipe(Scene::wheel, Format::avi_raw, 322, 240, 5)},
      {"uneven times in an AVI",
       timed(clip_recipe(Scene::wheel, Format::avi_mjpeg, 320, 240, 5), 30, Timing::jitter)},
      {"uneven times at a rate that does not divide 600",
       timed(clip_recipe(Scene::wheel, Format::mp4_h264, 320, 240, 5), 240, Timing::jitter)},
      {"rate above 240", timed(clip_recipe(Scene::wheel, Format::mp4_h264, 320, 240, 5), 250)},
      {"blur above a whole frame", [] {
         auto r = clip_recipe(Scene::wheel, Format::avi_mjpeg, 320, 240, 5);
         r.blur = 1.5;
         return r;
       }()},
      {"blur with uneven times", [] {
         auto r = timed(clip_recipe(Scene::wheel, Format::mp4_h264, 320, 240, 5), 30, Timing::jitter);
         r.blur = 0.5;
         return r;
       }()},
      {"noise above 40", [] {
         auto r = clip_recipe(Scene::wheel, Format::avi_mjpeg, 320, 240, 5);
         r.noise = 41;
         return r;
       }()},
  };
  const std::string dir = scratch();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(check_recipe(c.recipe), "");
    std::string error;
    // All cases share one output path, so a file left by one case would also fail every later one.
    const std::string path = dir + "/bad.avi";
    EXPECT_FALSE(generate_clip(c.recipe, path, &error));
    EXPECT_NE(error.find("bad.avi"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path + ".csv"));
  }
  std::string error;
  // A folder that does not exist must fail with the full path in the error.
  const std::string nowhere = dir + "/no/such/folder/clip.avi";
  EXPECT_FALSE(
      generate_clip(clip_recipe(Scene::wheel, Format::avi_mjpeg, 320, 240, 2), nowhere, &error));
  EXPECT_NE(error.find(nowhere), std::string::npos) << error;
}

TEST(Generator, CsvHoldsTheGroundTruth) {
  const ClipRecipe recipe = clip_recipe(Scene::carts, Format::avi_mjpeg, 320, 240, 3);
  const std::string path = scratch() + "/carts.avi";
  std::string error;
  ASSERT_TRUE(generate_clip(recipe, path, &error)) << error;
  std::string text;
  ASSERT_TRUE(read_text(path + ".csv", &text));
  const GroundTruth t = ground_truth(recipe);
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> rows;
  double px_per_m = 0;
  while (std::getline(in, line)) {
    // 11 is the length of "# px_per_m=", so substr leaves just the number.
    if (line.rfind("# px_per_m=", 0) == 0) px_per_m = std::stod(line.substr(11));
    if (!line.empty() && line[0] != '#') rows.push_back(line);
  }
  EXPECT_NEAR(px_per_m, t.px_per_m, 1e-6);
  // One header row and one row for each of the 3 frames.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], "frame,time_s,x1_px,y1_px,x2_px,y2_px");
  double frame, time, x1, y1, x2, y2;
  char c;
  std::istringstream row(rows[3]);
  // The char reads swallow the commas between fields.
  row >> frame >> c >> time >> c >> x1 >> c >> y1 >> c >> x2 >> c >> y2;
  EXPECT_EQ(frame, 2);
  // Frame 2 is stamped 2/30 s at the default constant 30 fps.
  EXPECT_NEAR(time, 2 / 30.0, 1e-9);
  EXPECT_NEAR(x1, t.frames[2].object[0].x, 1e-6);
  EXPECT_NEAR(y2, t.frames[2].object[1].y, 1e-6);

  // An absent object is -1, -1.
  const GroundTruth ball =
      ground_truth(clip_recipe(Scene::falling_ball, Format::avi_mjpeg, 320, 240, 2));
  ASSERT_TRUE(write_ground_truth_csv(clip_recipe(Scene::falling_ball, Format::avi_mjpeg, 320, 240, 2),
                                     ball, path + ".ball.csv", &error));
  ASSERT_TRUE(read_text(path + ".ball.csv", &text));
  // An absent object is written as -1,-1 at the end of its row.
  EXPECT_NE(text.find(",-1,-1\n"), std::string::npos);
}

// Mean x velocity in metres per second between two frames, taking frame index over fps as time, so
// it holds only for constant-rate clips; from 0 to 20 at 30 fps it spans 2/3 s.
double speed(const GroundTruth& t, int object, int from, int to) {
  const PointPx a = t.frames[size_t(from)].object[size_t(object)];
  const PointPx b = t.frames[size_t(to)].object[size_t(object)];
  return (b.x - a.x) / t.px_per_m / ((to - from) / t.fps);
}

TEST(GroundTruth, BallFallsWithG) {
  const GroundTruth t =
      ground_truth(clip_recipe(Scene::falling_ball, Format::avi_mjpeg, 640, 480, 40));
  for (int i = 1; i + 1 < 40; ++i) {
    const double y0 = t.frames[size_t(i - 1)].object[0].y, y1 = t.frames[size_t(i)].object[0].y,
                 y2 = t.frames[size_t(i + 1)].object[0].y;
    // The second difference of y over px_per_m, times fps squared, is the acceleration in m/s^2 at
    // each interior frame.
    EXPECT_NEAR((y2 - 2 * y1 + y0) / t.px_per_m * t.fps * t.fps, 9.8, 1e-6) << i;
  }
  // From rest: after one frame it has fallen g/2 (1/30 s)^2.
  EXPECT_NEAR((t.frames[1].object[0].y - t.frames[0].object[0].y) / t.px_per_m,
              0.5 * 9.8 / (30.0 * 30.0), 1e-9);
  // The falling-ball scene has only object 1.
  EXPECT_FALSE(t.frames[0].present[1]);
  // The ruler is horizontal and ruler_m long.
  EXPECT_NEAR((t.ruler_ends[1].x - t.ruler_ends[0].x) / t.px_per_m, t.ruler_m, 1e-9);
  EXPECT_DOUBLE_EQ(t.ruler_ends[0].y, t.ruler_ends[1].y);
}

// The lab look's metre stick: a dark tick on every 10 cm from the ruler's one end to
// the other, wood just right of it, so the stored scale is the one drawn.
TEST(LabLook, MetreStickTicksFollowTheScale) {
  for (const ClipRecipe& recipe : {lab_look(clip_recipe(Scene::carts, Format::avi_mjpeg, 640, 480, 2)),
                                   lab_look(clip_recipe(Scene::spring_h, Format::avi_mjpeg, 640, 480, 2))}) {
    SCOPED_TRACE(scene_name(recipe.scene));
    const FrameRenderer renderer(recipe);
    const GroundTruth& t = renderer.truth();
    // The tick checks need at least 2.5 pixels per centimetre, so the ticks are drawn for this
    // scale.
    ASSERT_GE(0.01 * t.px_per_m, 2.5) << "centimetre ticks are drawn for this scale";
    const QImage frame = renderer.frame(0);
    // The bar is 4.5% of the frame height, at least 10 px, centred on the ruler's y; the row
    // sampled lies 20% of the bar below its top edge: at height 480 that is 6.48 px above the
    // ruler line, truncated.
    const double bar = std::max(10.0, 0.045 * t.height);
    const int y = int(t.ruler_ends[0].y - bar / 2 + 0.2 * bar);
    auto grey = [&](double x) { return qGray(frame.pixel(int(std::floor(x)), y)); };
    // Count of 10 cm steps: a 1 m ruler gives tenths 10 and ticks k = 0..10.
    const int tenths = int(std::lround(t.ruler_m * 10));
    for (int k = 0; k <= tenths; ++k) {
      const double x = t.ruler_ends[0].x + k * 0.1 * t.px_per_m;
      // One of three neighbouring pixels darker than 80 counts as the tick, allowing for where the
      // tick's position rounds; wood brighter than 140 one or two pixels right, except after the
      // last tick.
      EXPECT_LT(std::min({grey(x - 1), grey(x), grey(x + 1)}), 80) << "tick at " << k * 10 << " cm";
      if (k < tenths) {
        EXPECT_GT(std::max(grey(x + 1), grey(x + 2)), 140) << "wood after " << k * 10 << " cm";
      }
    }
    // The other look keeps its plain ruler: the same frame differs.
    ClipRecipe plain = recipe;
    plain.look = Look::test_pattern;
    EXPECT_NE(FrameRenderer(plain).frame(0), frame);
    // The plain look draws another frame but keeps the same scale.
    EXPECT_EQ(ground_truth(plain).px_per_m, t.px_per_m);
  }
}

TEST(GroundTruth, CartsConserveMomentum) {
  const GroundTruth t = ground_truth(clip_recipe(Scene::carts, Format::avi_mjpeg, 640, 480, 61));
  // Momentum from the speeds before the collision (frames 0..20) and after it (40..60); the masses
  // come from the truth record.
  const double before = t.mass_kg[0] * speed(t, 0, 0, 20) + t.mass_kg[1] * speed(t, 1, 0, 20);
  const double after = t.mass_kg[0] * speed(t, 0, 40, 60) + t.mass_kg[1] * speed(t, 1, 40, 60);
  EXPECT_GT(before, 0.1);
  EXPECT_NEAR(after, before, 1e-9);
  EXPECT_NEAR(speed(t, 1, 0, 20), 0, 1e-12);  // cart 2 waits at rest
  EXPECT_LT(speed(t, 0, 40, 60), 0);          // the lighter cart bounces back
}

TEST(GroundTruth, RigidBodiesKeepTheirLengths) {
  struct Case {
    Scene scene;
    double metres;  // between objects 1 and 2
  };
  for (const Case c :
       {Case{Scene::wheel, 0.2}, Case{Scene::stick, 0.8}, Case{Scene::pucks, 0.45}}) {
    SCOPED_TRACE(scene_name(c.scene));
    // A phone clip turned 270 degrees; lengths are checked in the unturned frame coordinates, and
    // object 1 must stay inside it.
    const GroundTruth t = ground_truth(clip_recipe(c.scene, Format::mp4_phone, 320, 240, 90, 0, 270));
    for (const FrameTruth& f : t.frames) {
      const double d = std::hypot(f.object[0].x - f.object[1].x, f.object[0].y - f.object[1].y);
      EXPECT_NEAR(d / t.px_per_m, c.metres, 1e-9);
      EXPECT_GE(f.object[0].x, 0);
      EXPECT_LT(f.object[0].x, t.width);
      EXPECT_GE(f.object[0].y, 0);
      EXPECT_LT(f.object[0].y, t.height);
    }
  }
}

TEST(GroundTruth, SpringsOscillateAboutEquilibrium) {
  // With the 20 and 0.5 used here, omega is about 6.32 rad/s, a period near 1 s, so 90 frames at
  // 30 fps cover about three swings; the amplitudes are 0.15 m across and 0.1 m upright.
  const double omega = std::sqrt(20.0 / 0.5), amplitude[] = {0.15, 0.1};
  for (Scene scene : {Scene::spring_h, Scene::spring_v}) {
    SCOPED_TRACE(scene_name(scene));
    const GroundTruth t = ground_truth(clip_recipe(scene, Format::avi_mjpeg, 320, 240, 90));
    const bool across = scene == Scene::spring_h;
    const double a = amplitude[across ? 0 : 1] * t.px_per_m;
    // Starts at the far end (right, or bottom) and swings about the point a before it.
    const double start = across ? t.frames[0].object[0].x : t.frames[0].object[0].y;
    for (const FrameTruth& f : t.frames) {
      const double pos = across ? f.object[0].x : f.object[0].y;
      // The object starts a above the equilibrium point start - a, so its offset follows a
      // cos(omega t) at each frame's own time.
      EXPECT_NEAR(pos - (start - a), a * std::cos(omega * f.time_s), 1e-9);
    }
    EXPECT_DOUBLE_EQ(t.mass_kg[0], 0.5);
  }
}

TEST(ClipSets, StampSkipsWorkUntilTheSetChanges) {
  const std::string dir = scratch() + "/set";
  std::vector<NamedClip> clips = {
      {"one.avi", clip_recipe(Scene::pucks, Format::avi_mjpeg, 64, 48, 1)}};
  int written = 0;
  // The callback runs once for each clip actually written, so `written` counts the clips that were
  // not skipped.
  const ClipWritten count = [&](const NamedClip&, double, std::uintmax_t) { ++written; };
  std::string error;
  ASSERT_TRUE(write_clips(clips, dir, ".stamp", &error, count)) << error;
  EXPECT_EQ(written, 1);
  // A second run over an unchanged set and intact files writes nothing.
  ASSERT_TRUE(write_clips(clips, dir, ".stamp", &error, count)) << error;
  EXPECT_EQ(written, 1) << "an up-to-date set was written again";

  // Deleting one output's CSV must make the next run write the clip again.
  fs::remove(dir + "/one.avi.csv");  // a missing file
  ASSERT_TRUE(write_clips(clips, dir, ".stamp", &error, count)) << error;
  EXPECT_EQ(written, 2);

  clips[0].recipe.frames = 2;  // another recipe
  ASSERT_TRUE(write_clips(clips, dir, ".stamp", &error, count)) << error;
  EXPECT_EQ(written, 3);
  // The rewritten clip decodes to the new frame count.
  EXPECT_EQ(int(decode_all(dir + "/one.avi").rgb.size()), 2);
}

TEST(ClipSets, NamesFollowTheRuleAndAreUnique) {
  // Names are scene_format_WxH, then _gopN, _rotN, the rate when not 30 (29.97 keeps its
  // decimals), the timing name, and blur as a percent with noise: blur 0.5 gives blur50.
  EXPECT_EQ(clip_file_name(clip_recipe(Scene::carts, Format::mp4_h264, 640, 480, 120, 50)),
            "carts_mp4_h264_640x480_gop50.mp4");
  EXPECT_EQ(clip_file_name(clip_recipe(Scene::falling_ball, Format::mp4_phone, 640, 360, 60, 0, 90)),
            "falling_ball_mp4_phone_640x360_rot90.mp4");
  EXPECT_EQ(clip_file_name(timed(clip_recipe(Scene::wheel, Format::avi_mjpeg, 320, 240, 9), 15)),
            "wheel_avi_mjpeg_320x240_15fps.avi");
  EXPECT_EQ(clip_file_name(timed(clip_recipe(Scene::wheel, Format::mov_hevc, 320, 240, 9), 30,
                                 Timing::long_first)),
            "wheel_mov_hevc_320x240_long_first.mov");
  EXPECT_EQ(clip_file_name(timed(clip_recipe(Scene::wheel, Format::mp4_h264, 320, 240, 9), 29.97)),
            "wheel_mp4_h264_320x240_29.97fps.mp4");
  ClipRecipe blurred = clip_recipe(Scene::carts, Format::avi_mjpeg, 320, 240, 9);
  blurred.blur = 0.5;
  blurred.noise = 8;
  EXPECT_EQ(clip_file_name(blurred), "carts_avi_mjpeg_320x240_blur50_noise8.avi");
  EXPECT_EQ(sample_clip().file_name, "falling_ball.avi");
  std::vector<std::string> names;
  for (const NamedClip& c : test_set()) {
    EXPECT_EQ(check_recipe(c.recipe), "") << c.file_name;
    names.push_back(c.file_name);
  }
  for (const NamedClip& c : bench_set()) EXPECT_EQ(check_recipe(c.recipe), "") << c.file_name;
  // After sorting, adjacent_find finds any repeated test-set name; the bench set is only checked
  // for valid recipes.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  Scene s;
  Format f;
  EXPECT_TRUE(parse_scene("spring_v", &s));
  EXPECT_EQ(s, Scene::spring_v);
  EXPECT_TRUE(parse_format("mov_hevc", &f));
  EXPECT_EQ(f, Format::mov_hevc);
  EXPECT_FALSE(parse_scene("rocket", &s));
  // Only full format names parse, so "avi" alone is refused.
  EXPECT_FALSE(parse_format("avi", &f));
  Timing timing;
  EXPECT_TRUE(parse_timing("jitter", &timing));
  EXPECT_EQ(timing, Timing::jitter);
  EXPECT_FALSE(parse_timing("random", &timing));
}

}  // namespace

TEST(Generator, MotionBlurSmearsAlongThePathAroundTheTruePosition) {
  // Cart 1 runs at constant speed before the collision: the smear is symmetric about
  // the position at the frame's time and longer than the sharp disk, not wider.
  ClipRecipe sharp = clip_recipe(Scene::carts, Format::avi_mjpeg, 320, 240, 60);
  // Noise off so the red weighting below sees only the disk.
  sharp.noise = 0;
  ClipRecipe blurred = sharp;
  blurred.blur = 1.0;
  const FrameRenderer a(sharp), b(blurred);
  const int frame = 10;
  const PointPx truth = a.truth().frames[frame].object[0];
  // Blur leaves the truth position unchanged.
  ASSERT_EQ(b.truth().frames[frame].object[0].x, truth.x);
  auto moments = [&](const QImage& img, double* mean_x, double* mean_y, double* spread_x, double* spread_y) {
    double w = 0, sx = 0, sy = 0, sxx = 0, syy = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        // Only pixels within 14 px of the true centre are weighted.
        if (std::hypot(x + 0.5 - truth.x, y + 0.5 - truth.y) > 14) continue;
        const QRgb c = img.pixel(x, y);
        const double red = std::max(0, qRed(c) - qGreen(c) - 60);  // the disk's red, not the cart's blue
        w += red, sx += red * (x + 0.5), sy += red * (y + 0.5);
        sxx += red * (x + 0.5) * (x + 0.5), syy += red * (y + 0.5) * (y + 0.5);
      }
    *mean_x = sx / w, *mean_y = sy / w;
    *spread_x = std::sqrt(sxx / w - *mean_x * *mean_x), *spread_y = std::sqrt(syy / w - *mean_y * *mean_y);
  };
  double ax, ay, asx, asy, bx, by, bsx, bsy;
  moments(a.frame(frame), &ax, &ay, &asx, &asy);
  moments(b.frame(frame), &bx, &by, &bsx, &bsy);
  // The blurred disk's red centroid must stay within 0.15 px of the position at the frame's own
  // time.
  EXPECT_NEAR(bx, truth.x, 0.15);
  EXPECT_NEAR(by, truth.y, 0.15);
  // Smeared along x, ahead and behind, not across.
  const double travel = a.truth().frames[frame + 1].object[0].x - truth.x;
  const double r = a.truth().radius_px;
  const QImage sharp_frame = a.frame(frame), blurred_frame = b.frame(frame);
  auto redness = [](const QImage& img, double x, double y) {
    const QRgb c = img.pixel(int(std::floor(x)), int(std::floor(y)));
    return qRed(c) - qGreen(c);
  };
  for (double side : {-1.0, 1.0}) {
    const double x = truth.x + side * (r + 0.2 * travel);
    EXPECT_GT(redness(blurred_frame, x, truth.y), redness(sharp_frame, x, truth.y) + 10);
    EXPECT_NEAR(redness(blurred_frame, truth.x, truth.y + side * (r + 1.5)),
                redness(sharp_frame, truth.x, truth.y + side * (r + 1.5)), 25);
  }
  // Without blur or noise options the frames are those every clip had.
  const FrameRenderer plain(clip_recipe(Scene::carts, Format::avi_mjpeg, 320, 240, 60));
  // Blur 0 and noise 3 set by hand must draw the same frame as a recipe left at its defaults.
  ClipRecipe explicit_defaults = clip_recipe(Scene::carts, Format::avi_mjpeg, 320, 240, 60);
  explicit_defaults.blur = 0;
  explicit_defaults.noise = 3;
  EXPECT_EQ(plain.frame(frame), FrameRenderer(explicit_defaults).frame(frame));
}
