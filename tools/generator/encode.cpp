// Encoding of rendered frames with libavcodec/libavformat, and the ground-truth CSV.
#include "generator.h"
#include "scene_render.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>

namespace zvk::testgen {

namespace {

// One row per Format: the name and extension used for file names and parsing, the libavformat
// muxer and libavcodec encoder names used by Encoder::open, and the keyframe interval used when a
// recipe's gop is 0.
struct FormatInfo {
  Format format;
  const char* name;
  const char* extension;
  const char* muxer;
  const char* encoder;
  int default_gop;
};

// info() indexes this table by the enum's value, so the rows must stay in Format's order.
// parse_format reads the format field instead.
constexpr FormatInfo kFormats[] = {
    {Format::avi_mjpeg, "avi_mjpeg", "avi", "avi", "mjpeg", 1},
    {Format::avi_raw, "avi_raw", "avi", "avi", "rawvideo", 1},
    {Format::mpg, "mpg", "mpg", "mpeg", "mpeg1video", 15},
    {Format::mp4_h264, "mp4_h264", "mp4", "mp4", "libx264", 250},
    {Format::mp4_phone, "mp4_phone", "mp4", "mp4", "libx264", 30},
    {Format::mov_hevc, "mov_hevc", "mov", "mov", "libx265", 30},
};

// timing_name indexes this by int(Timing) and parse_timing maps back by position, so the order
// must match the enum. The same holds for kSceneNames and Scene.
constexpr const char* kTimingNames[] = {"constant", "alternating", "jitter", "long_first"};

constexpr const char* kSceneNames[] = {"falling_ball", "projectile", "carts",    "wheel",
                                       "stick",        "spring_h",   "spring_v", "pucks"};

// There is no range check: callers pass enum values or recipes that check_recipe has accepted.
const FormatInfo& info(Format f) { return kFormats[int(f)]; }

// av_strerror fills the zeroed buffer with libav's description of a negative error code.
std::string av_error_text(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

// 29.97 and friends as 30000/1001, other rates as close fractions.
AVRational frame_rate(double fps) {
  // A rate is treated as NTSC-style when fps × 1.001 is whole but fps itself is not. Example: fps
  // = 30000.0/1001 gives 30000/1001. For fps 30, ntsc is 30.03, which is not whole, so av_d2q
  // returns 30/1. Integer rates never take the first branch.
  const double ntsc = fps * 1.001;
  if (std::fabs(ntsc - std::round(ntsc)) < 1e-6 && std::fabs(fps - std::round(fps)) > 1e-6)
    return AVRational{int(std::round(ntsc)) * 1000, 1001};
  // av_d2q picks a fraction whose numerator and denominator are at most 100000, e.g. 25 becomes
  // 25/1.
  return av_d2q(fps, 100000);
}

// RGB to Y'CbCr with the BT.601 or BT.709 weights, studio or full range. Chroma is the
// mean of each 2x2 block, sited at the block's centre, so a round object keeps its
// centre in every plane.
void to_yuv420(const QImage& image, bool bt709, bool full_range, AVFrame* frame) {
  // Y' = kr R + kg G + kb B, where kg makes the three weights sum to 1 (0.587 for BT.601).
  const double kr = bt709 ? 0.2126 : 0.299, kb = bt709 ? 0.0722 : 0.114, kg = 1 - kr - kb;
  // Studio range maps luma 0..255 onto 16..235 (16 + 219/255 × 255). Chroma spans 224 levels
  // around 128.
  const double y_scale = full_range ? 1.0 : 219.0 / 255, y_off = full_range ? 0 : 16;
  const double c_scale = full_range ? 1.0 : 224.0 / 255;
  // Rounds to the nearest value and clamps it into a byte.
  auto clip = [](double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); };
  const int w = image.width(), h = image.height();
  for (int y = 0; y < h; y += 2) {
    const QRgb* rows[2] = {
        reinterpret_cast<const QRgb*>(image.constScanLine(y)),
        reinterpret_cast<const QRgb*>(image.constScanLine(std::min(y + 1, h - 1)))};
    for (int x = 0; x < w; x += 2) {
      double r = 0, g = 0, b = 0;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const QRgb c = rows[dy][std::min(x + dx, w - 1)];
          // Luma is stored only for real pixels. Clamped duplicates at an odd edge feed only the
          // chroma mean.
          if (y + dy < h && x + dx < w) {
            const double luma = kr * qRed(c) + kg * qGreen(c) + kb * qBlue(c);
            frame->data[0][(y + dy) * frame->linesize[0] + x + dx] = clip(y_off + y_scale * luma);
          }
          r += qRed(c) / 4.0;
          g += qGreen(c) / 4.0;
          b += qBlue(c) / 4.0;
        }
      }
      // Chroma comes from the averaged RGB: Cb = (B − Y') / (2(1 − kb)), and Cr likewise with kr,
      // scaled and centred on 128. Example: pure red (255,0,0) in BT.601 full range gives luma
      // 76.245 and Cr = 128 + 178.755 / 1.402 ≈ 255.5, clipped to 255.
      const double luma = kr * r + kg * g + kb * b;
      frame->data[1][(y / 2) * frame->linesize[1] + x / 2] =
          clip(128 + c_scale * (b - luma) / (2 * (1 - kb)));
      frame->data[2][(y / 2) * frame->linesize[2] + x / 2] =
          clip(128 + c_scale * (r - luma) / (2 * (1 - kr)));
    }
  }
}

// Uncompressed DIB rows: blue, green, red, bottom row first.
void to_bgr24_bottom_up(const QImage& image, AVFrame* frame) {
  const int w = image.width(), h = image.height();
  for (int y = 0; y < h; ++y) {
    // Output row y takes image row h − 1 − y, so the first stored row is the bottom of the
    // picture. Each pixel is written as blue, green, red.
    const QRgb* src = reinterpret_cast<const QRgb*>(image.constScanLine(h - 1 - y));
    uint8_t* dst = frame->data[0] + y * frame->linesize[0];
    for (int x = 0; x < w; ++x) {
      dst[3 * x] = uint8_t(qBlue(src[x]));
      dst[3 * x + 1] = uint8_t(qGreen(src[x]));
      dst[3 * x + 2] = uint8_t(qRed(src[x]));
    }
  }
}

// One output file: muxer, encoder, colour converter and the frame being filled.
class Encoder {
 public:
  // Destruction frees everything whether or not finish ran, so an early return in generate_clip
  // leaves no libav objects behind.
  ~Encoder() { close(); }

  // Call order: open once, then write once per frame in frame order, then finish. write and finish
  // assume that open succeeded.
  bool open(const ClipRecipe& recipe, const std::string& path, std::string* error);
  bool write(const QImage& image, std::string* error);
  bool finish(std::string* error);

 private:
  bool drain(std::string* error);
  void close();

  ClipRecipe recipe_;
  std::vector<long long> ticks_;             // frame starts of a timed clip, else empty
  std::map<long long, long long> duration_;  // a timed clip's frame durations by pts
  AVFormatContext* oc_ = nullptr;
  AVCodecContext* ctx_ = nullptr;
  AVStream* st_ = nullptr;
  // Chosen per format in open and used by write's colour conversion, so the pixels match the
  // colour tags written into the stream.
  bool full_range_ = false;
  bool bt709_ = false;
  AVFrame* frame_ = nullptr;
  AVPacket* pkt_ = nullptr;
  // Index of the next frame. It is the frame's pts for constant clips and its index into ticks_
  // for timed ones.
  int64_t next_pts_ = 0;
  bool header_written_ = false;
};

// Stores the message when error is non-null and returns false, so callers can write return
// fail(...).
bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

bool Encoder::open(const ClipRecipe& recipe, const std::string& path, std::string* error) {
  recipe_ = recipe;
  const FormatInfo& fi = info(recipe.format);
  // The muxer is chosen by name from the table, not guessed from the path's extension.
  int rc = avformat_alloc_output_context2(&oc_, nullptr, fi.muxer, path.c_str());
  if (rc < 0 || !oc_)
    return fail(error, std::string("no ") + fi.muxer + " muxer: " + av_error_text(rc));
  // Bit-exact mode keeps libav from writing its version and other varying fields, so the same
  // recipe gives the same bytes.
  oc_->flags |= AVFMT_FLAG_BITEXACT;
  oc_->max_delay = 700000;  // as the ffmpeg tool does; the MPEG muxer underflows with less
  const AVCodec* codec = avcodec_find_encoder_by_name(fi.encoder);
  if (!codec) return fail(error, std::string("encoder ") + fi.encoder + " is not available");
  st_ = avformat_new_stream(oc_, nullptr);
  ctx_ = avcodec_alloc_context3(codec);
  frame_ = av_frame_alloc();
  pkt_ = av_packet_alloc();
  // Any failure return leaves the objects allocated so far for close() to free.
  if (!st_ || !ctx_ || !frame_ || !pkt_) return fail(error, "out of memory");

  const AVRational rate = frame_rate(recipe.fps);
  ctx_->width = recipe.width;
  ctx_->height = recipe.height;
  // For constant clips the codec counts in frame periods of 1/rate, e.g. 1/30.
  ctx_->time_base = av_inv_q(rate);
  if (recipe.timing != Timing::constant) {
    // Uneven frame times: each frame stamped with its own start, in 1/600 s.
    ticks_ = frame_ticks(recipe);
    // Example: if frame_ticks gives the starts 0, 28, 48, 68 for long_first at 30 fps (T = 20),
    // the durations 28, 20 and 20 are keyed by the starts 0, 28 and 48. The last entry of ticks_
    // gets no key of its own.
    for (size_t i = 0; i + 1 < ticks_.size(); ++i) duration_[ticks_[i]] = ticks_[i + 1] - ticks_[i];
    ctx_->time_base = AVRational{1, kTicksPerSecond};
  }
  ctx_->framerate = rate;
  ctx_->sample_aspect_ratio = AVRational{1, 1};
  // The AVI formats get 1, which makes every frame a keyframe.
  ctx_->gop_size = effective_gop(recipe);
  ctx_->thread_count = 1;  // one thread: the same bytes every run
  ctx_->flags |= AV_CODEC_FLAG_BITEXACT;
  if (oc_->oformat->flags & AVFMT_GLOBALHEADER) ctx_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

  // Aliases so the switch below sets the members directly.
  bool& full_range = full_range_;
  bool& bt709 = bt709_;
  AVDictionary* codec_opts = nullptr;
  // The GOP as a string, for the x264 and x265 option strings below.
  const std::string gop = std::to_string(ctx_->gop_size);
  switch (recipe.format) {
    case Format::avi_mjpeg:
      ctx_->pix_fmt = AV_PIX_FMT_YUVJ420P;
      full_range = true;
      ctx_->flags |= AV_CODEC_FLAG_QSCALE;
      // With QSCALE the encoder uses a fixed quantiser: 3 in lambda units here. write copies
      // global_quality into every frame's quality field.
      ctx_->global_quality = FF_QP2LAMBDA * 3;
      break;
    case Format::avi_raw:
      ctx_->pix_fmt = AV_PIX_FMT_BGR24;
      break;
    case Format::mpg:
      ctx_->pix_fmt = AV_PIX_FMT_YUV420P;
      // Two B-frames between anchor frames.
      ctx_->max_b_frames = 2;
      ctx_->flags |= AV_CODEC_FLAG_QSCALE;
      ctx_->global_quality = FF_QP2LAMBDA * 4;
      ctx_->rc_buffer_size = 1835008;  // the MPEG-1 constrained VBV size, in bits
      ctx_->rc_max_rate = 20000000;
      ctx_->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;  // any frame rate
      break;
    case Format::mp4_h264:
    case Format::mp4_phone: {
      const bool phone = recipe.format == Format::mp4_phone;
      ctx_->pix_fmt = AV_PIX_FMT_YUV420P;
      // Only the phone format is tagged BT.709; plain mp4_h264 stays BT.601.
      bt709 = phone;
      // Example: 1920x1080 at 30 fps gives 0.1 × 62 208 000 ≈ 6.2 Mbit/s (0.25 for the phone
      // format gives ≈ 15.6 Mbit/s). 320x240 at 30 fps gives 230 400, which is raised to the 2
      // Mbit/s floor.
      av_dict_set(&codec_opts, "preset", "veryfast", 0);
      // Bit rates of real cameras (about 6 and 15 Mbit/s at 1080p30), so that the
      // noise is coded and decoding costs what it costs with real clips; small frames
      // get at least 2 Mbit/s so that small objects keep their shape.
      ctx_->bit_rate = std::max<int64_t>(
          2000000, int64_t((phone ? 0.25 : 0.1) * recipe.width * recipe.height * recipe.fps));
      if (phone) {
        // Only the phone format sets a profile and B-frames here; plain mp4_h264 keeps the
        // preset's choices.
        av_dict_set(&codec_opts, "profile", "high", 0);
        ctx_->max_b_frames = 2;
      }
      // Keyframes exactly every GOP (no extra ones at scene changes); x264 stays quiet.
      // Macroblock-tree rate control reads uninitialised memory in x264 164 (the output
      // changed with the heap's contents), so it is off.
      av_dict_set(&codec_opts, "x264-params",
                  ("scenecut=0:mbtree=0:chromaloc=1:min-keyint=" + gop + ":log=-1").c_str(), 0);
      break;
    }
    case Format::mov_hevc:
      ctx_->pix_fmt = AV_PIX_FMT_YUV420P;
      bt709 = true;
      av_dict_set(&codec_opts, "preset", "ultrafast", 0);
      // 0.12 bit per pixel per frame, at least 1 Mbit/s. Example: 1920x1080 at 30 fps gives about
      // 7.5 Mbit/s.
      ctx_->bit_rate =
          std::max<int64_t>(1000000, int64_t(0.12 * recipe.width * recipe.height * recipe.fps));
      // pools=none and frame-threads=1 keep x265 on one thread, as thread_count does for the other
      // encoders. keyint and min-keyint are both the GOP, while scenecut=0 and open-gop=0 add no
      // extra keyframes.
      av_dict_set(&codec_opts, "x265-params",
                  ("log-level=none:pools=none:frame-threads=1:lookahead-slices=0:scenecut=0:"
                   "open-gop=0:info=0:chromaloc=1:min-keyint=" +
                   gop + ":keyint=" + gop)
                      .c_str(),
                  0);
      break;
  }
  // Raw BGR carries no Y'CbCr tags. The other formats are tagged to match to_yuv420: full range
  // only for MJPEG, BT.709 for the phone and HEVC formats, otherwise SMPTE 170M.
  if (recipe.format != Format::avi_raw) {
    ctx_->color_range = full_range ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    ctx_->colorspace = bt709 ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
    ctx_->color_primaries = bt709 ? AVCOL_PRI_BT709 : AVCOL_PRI_SMPTE170M;
    ctx_->color_trc = bt709 ? AVCOL_TRC_BT709 : AVCOL_TRC_SMPTE170M;
    ctx_->chroma_sample_location = AVCHROMA_LOC_CENTER;  // as to_yuv420 samples it
  }
  rc = avcodec_open2(ctx_, codec, &codec_opts);
  // avcodec_open2 leaves any options it did not use in the dictionary. The dictionary is freed
  // whether or not opening succeeded.
  av_dict_free(&codec_opts);
  if (rc < 0)
    return fail(error, std::string("cannot open encoder ") + fi.encoder + ": " + av_error_text(rc));

  // The parameters are copied after the encoder is opened, so they include extradata such as the
  // global header.
  rc = avcodec_parameters_from_context(st_->codecpar, ctx_);
  if (rc < 0) return fail(error, "cannot copy encoder parameters: " + av_error_text(rc));
  // avformat_write_header may replace this time base. drain rescales every packet, so the two time
  // bases may differ.
  st_->time_base = ctx_->time_base;
  st_->avg_frame_rate = rate;
  // The encoder's buffer and rate limits: the MPEG muxer sizes its rate from them.
  for (int i = 0; i < ctx_->nb_coded_side_data; ++i) {
    const AVPacketSideData& sd = ctx_->coded_side_data[i];
    uint8_t* copy = av_stream_new_side_data(st_, sd.type, sd.size);
    if (!copy) return fail(error, "out of memory");
    std::memcpy(copy, sd.data, sd.size);
  }
  // Sets the hvc1 tag explicitly instead of leaving the choice to the muxer.
  if (recipe.format == Format::mov_hevc) st_->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
  if (recipe.format == Format::mp4_phone && recipe.rotate != 0) {
    auto* matrix = reinterpret_cast<int32_t*>(
        av_stream_new_side_data(st_, AV_PKT_DATA_DISPLAYMATRIX, sizeof(int32_t) * 9));
    if (!matrix) return fail(error, "out of memory");
    // Set as a clockwise turn; readers get it back anticlockwise (-90 for a phone
    // held upright), which is what players undo.
    av_display_rotation_set(matrix, double(recipe.rotate));
  }

  // The frame is allocated once with the encoder's pixel format and size, and it is reused for
  // every write.
  frame_->format = ctx_->pix_fmt;
  frame_->width = recipe.width;
  frame_->height = recipe.height;
  frame_->color_range = ctx_->color_range;
  frame_->colorspace = ctx_->colorspace;
  frame_->color_primaries = ctx_->color_primaries;
  frame_->color_trc = ctx_->color_trc;
  // Alignment 0 lets libav choose the alignment. Rows may be padded beyond the width, which is why
  // the converters step by linesize.
  rc = av_frame_get_buffer(frame_, 0);
  if (rc < 0) return fail(error, "cannot allocate a frame: " + av_error_text(rc));

  // The file is created only after the encoder is set up. If a later step fails, close() closes
  // the file.
  rc = avio_open(&oc_->pb, path.c_str(), AVIO_FLAG_WRITE);
  if (rc < 0) return fail(error, "cannot create " + path + ": " + av_error_text(rc));
  AVDictionary* mux_opts = nullptr;
  // Uncompressed DIBs are stored bottom-up, as capture programs wrote them.
  if (recipe.format == Format::avi_raw) av_dict_set(&mux_opts, "flipped_raw_rgb", "1", 0);
  // Timed clips keep QuickTime's 600 ticks a second in the file.
  if (!ticks_.empty())
    av_dict_set(&mux_opts, "video_track_timescale", std::to_string(kTicksPerSecond).c_str(), 0);
  // Options the muxer did not use stay in mux_opts, which is freed on the next line.
  rc = avformat_write_header(oc_, &mux_opts);
  av_dict_free(&mux_opts);
  if (rc < 0) return fail(error, "cannot write the header of " + path + ": " + av_error_text(rc));
  header_written_ = true;
  return true;
}

bool Encoder::write(const QImage& image, std::string* error) {
  // If the encoder still references the previous frame's buffers, this gives the frame fresh ones,
  // so the new pixels cannot change a queued frame.
  int rc = av_frame_make_writable(frame_);
  if (rc < 0) return fail(error, "cannot write to a frame: " + av_error_text(rc));
  // Encoders read the padding beyond each row too (x264 does); left as it came from
  // malloc it made a second clip in one process differ from the first.
  for (AVBufferRef* buf : frame_->buf)
    if (buf) std::memset(buf->data, 0, buf->size);
  if (recipe_.format == Format::avi_raw)
    to_bgr24_bottom_up(image, frame_);
  else
    to_yuv420(image, bt709_, full_range_, frame_);
  // Constant clips count 0, 1, 2, … in the 1/rate time base. Timed clips take the frame's start
  // tick, e.g. 28 for frame 1 in the long_first example above.
  frame_->pts = ticks_.empty() ? next_pts_ : ticks_[size_t(next_pts_)];
  ++next_pts_;
  frame_->quality = ctx_->global_quality;
  // NONE leaves the frame types to the GOP settings and the encoder's own choice.
  frame_->pict_type = AV_PICTURE_TYPE_NONE;
  rc = avcodec_send_frame(ctx_, frame_);
  if (rc < 0) return fail(error, "encoding failed: " + av_error_text(rc));
  // The packets that are ready after each frame are written at once.
  return drain(error);
}

bool Encoder::drain(std::string* error) {
  for (;;) {
    // Loops until the encoder needs more input (EAGAIN) or, after finish's flush, has nothing left
    // (EOF). Both cases end the call successfully.
    int rc = avcodec_receive_packet(ctx_, pkt_);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) return fail(error, "encoding failed: " + av_error_text(rc));
    // The muxer would give every packet the nominal duration; the last frame of a
    // timed clip lasts its own.
    if (auto d = duration_.find(pkt_->pts); d != duration_.end()) pkt_->duration = d->second;
    // Converts the packet's timestamps and duration from the codec's time base to the stream's,
    // e.g. from 1/600 to whatever timescale the muxer kept.
    av_packet_rescale_ts(pkt_, ctx_->time_base, st_->time_base);
    pkt_->stream_index = st_->index;
    // av_interleaved_write_frame takes over the packet's data and leaves pkt_ blank for the next
    // receive.
    rc = av_interleaved_write_frame(oc_, pkt_);
    if (rc < 0) return fail(error, "cannot write a packet: " + av_error_text(rc));
  }
}

bool Encoder::finish(std::string* error) {
  // A null frame switches the encoder to flushing. drain then collects the delayed packets, such
  // as frames held back for B-frames.
  int rc = avcodec_send_frame(ctx_, nullptr);
  if (rc < 0) return fail(error, "encoding failed: " + av_error_text(rc));
  if (!drain(error)) return false;
  // Written after the last packet: the MP4 and MOV muxers write their index here.
  rc = av_write_trailer(oc_);
  header_written_ = false;
  if (rc < 0) return fail(error, "cannot finish the file: " + av_error_text(rc));
  // avio_closep clears oc_->pb, so close() does not close the file a second time.
  rc = avio_closep(&oc_->pb);
  if (rc < 0) return fail(error, "cannot close the file: " + av_error_text(rc));
  return true;
}

// Runs in any state, including after a failed open, because the libav free functions accept null
// pointers.
void Encoder::close() {
  if (oc_ && oc_->pb) avio_closep(&oc_->pb);
  avformat_free_context(oc_);
  oc_ = nullptr;
  avcodec_free_context(&ctx_);
  av_frame_free(&frame_);
  av_packet_free(&pkt_);
}

}  // namespace

// These look up names by enum position in the tables, without range checks.
const char* scene_name(Scene scene) { return kSceneNames[int(scene)]; }
const char* format_name(Format format) { return info(format).name; }
const char* format_extension(Format format) { return info(format).extension; }
const char* timing_name(Timing timing) { return kTimingNames[int(timing)]; }

// Needs an exact, case-sensitive match. *timing is left unchanged when the result is false.
bool parse_timing(const std::string& word, Timing* timing) {
  for (int i = 0; i < int(std::size(kTimingNames)); ++i) {
    if (word == kTimingNames[i]) {
      *timing = Timing(i);
      return true;
    }
  }
  return false;
}

bool parse_scene(const std::string& word, Scene* scene) {
  for (int i = 0; i < int(std::size(kSceneNames)); ++i) {
    if (word == kSceneNames[i]) {
      *scene = Scene(i);
      return true;
    }
  }
  return false;
}

bool parse_format(const std::string& word, Format* format) {
  for (const FormatInfo& fi : kFormats) {
    if (word == fi.name) {
      *format = fi.format;
      return true;
    }
  }
  return false;
}

// The AVI formats always get 1, whatever recipe.gop says. Otherwise a set gop wins: mpg with gop 0
// gets 15, and with gop 12 it gets 12.
int effective_gop(const ClipRecipe& recipe) {
  if (recipe.format == Format::avi_mjpeg || recipe.format == Format::avi_raw) return 1;
  return recipe.gop > 0 ? recipe.gop : info(recipe.format).default_gop;
}

// The checks run in order and only the first problem is reported. Scene and format come first
// because later checks and info() index tables by them.
std::string check_recipe(const ClipRecipe& recipe) {
  // The uneven-timing rule needs 600/fps to be whole and at least 10. So 30 (20 ticks), 60 (10)
  // and 25 (24) pass, while 120 (5 ticks) and 29.97 fail.
  std::ostringstream why;
  if (int(recipe.scene) < 0 || int(recipe.scene) >= int(std::size(kSceneNames)))
    why << "unknown scene";
  else if (int(recipe.format) < 0 || int(recipe.format) >= int(std::size(kFormats)))
    why << "unknown format";
  else if (recipe.width < 16 || recipe.height < 16 || recipe.width > 8192 || recipe.height > 8192 ||
           recipe.width % 2 || recipe.height % 2)
    why << "frame size " << recipe.width << "x" << recipe.height
        << " is not an even size from 16x16 to 8192x8192";
  else if (recipe.format == Format::avi_raw && recipe.width % 4)
    why << "avi_raw needs a width that is a multiple of 4 (DIB rows), not " << recipe.width;
  else if (!(recipe.fps >= 1 && recipe.fps <= 240))
    why << "frame rate " << recipe.fps << " is not from 1 to 240";
  else if (recipe.frames < 1 || recipe.frames > 100000)
    why << "frame count " << recipe.frames << " is not from 1 to 100000";
  else if (recipe.gop < 0 || recipe.gop > 10000)
    why << "GOP length " << recipe.gop << " is not from 0 (default) to 10000";
  else if (recipe.rotate != 0 && recipe.rotate != 90 && recipe.rotate != 180 && recipe.rotate != 270)
    why << "rotation " << recipe.rotate << " is not 0, 90, 180 or 270";
  else if (recipe.rotate != 0 && recipe.format != Format::mp4_phone)
    why << "only mp4_phone stores a rotation";
  else if (int(recipe.timing) < 0 || int(recipe.timing) >= int(std::size(kTimingNames)))
    why << "unknown timing";
  else if (recipe.timing != Timing::constant &&
           (recipe.format == Format::avi_mjpeg || recipe.format == Format::avi_raw ||
            recipe.format == Format::mpg))
    why << "only the MP4 and MOV formats carry uneven frame times";
  else if (recipe.timing != Timing::constant &&
           !(std::fabs(600 / recipe.fps - std::round(600 / recipe.fps)) < 1e-9 && 600 / recipe.fps >= 10 - 1e-9))
    why << "uneven frame times need a rate that divides 600 into at least 10 ticks, not " << recipe.fps;
  else if (!(recipe.blur >= 0 && recipe.blur <= 1))
    why << "blur " << recipe.blur << " is not a share of the frame's duration from 0 to 1";
  else if (recipe.blur > 0 && recipe.timing != Timing::constant)
    why << "blur needs constant frame times";
  else if (recipe.noise < 0 || recipe.noise > 40)
    why << "noise " << recipe.noise << " is not from 0 to 40 grey levels";
  else if (!(recipe.tilt >= -45 && recipe.tilt <= 45))
    why << "tilt " << recipe.tilt << " is not from -45 to 45 degrees";
  else if (recipe.tilt != 0 && recipe.scene != Scene::falling_ball && recipe.scene != Scene::projectile)
    why << "only falling_ball and projectile take a camera tilt";
  // An empty string means the recipe is accepted.
  return why.str();
}

bool write_ground_truth_csv(const ClipRecipe& recipe, const GroundTruth& g, const std::string& path,
                            std::string* error) {
  // trunc replaces any CSV left from an earlier run.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return fail(error, "cannot create " + path);
  // Ten significant digits for positions, times and scales.
  out << std::setprecision(10);
  out << "# zvk_gen ground truth, generator version " << kGeneratorVersion << "\n"
      << "# scene=" << scene_name(recipe.scene) << "\n"
      << "# format=" << format_name(recipe.format) << "\n"
      << "# width=" << g.width << "\n"
      << "# height=" << g.height << "\n"
      << "# fps=" << g.fps << "\n"
      << "# timing=" << timing_name(recipe.timing) << "\n"
      << "# frames=" << g.frames.size() << "\n"
      << "# gop=" << effective_gop(recipe) << "\n"
      << "# rotate=" << g.rotate << "\n"
      << "# px_per_m=" << g.px_per_m << "\n"
      << "# ruler_m=" << g.ruler_m << "\n"
      << "# ruler_x1=" << g.ruler_ends[0].x << "\n"
      << "# ruler_y1=" << g.ruler_ends[0].y << "\n"
      << "# ruler_x2=" << g.ruler_ends[1].x << "\n"
      << "# ruler_y2=" << g.ruler_ends[1].y << "\n"
      << "# radius_px=" << g.radius_px << "\n"
      << "# mass1_kg=" << g.mass_kg[0] << "\n"
      << "# mass2_kg=" << g.mass_kg[1] << "\n"
      << "frame,time_s,x1_px,y1_px,x2_px,y2_px\n";
  for (const FrameTruth& f : g.frames) {
    out << f.frame << "," << f.time_s;
    for (int k = 0; k < 2; ++k) {
      // An absent object is written as -1,-1, the same values as PointPx's defaults.
      if (f.present[size_t(k)])
        out << "," << f.object[size_t(k)].x << "," << f.object[size_t(k)].y;
      else
        out << ",-1,-1";
    }
    out << "\n";
  }
  // Closing flushes the stream, so checking the state afterwards catches write errors during the
  // flush, not only at creation.
  out.close();
  if (!out) return fail(error, "cannot write " + path);
  return true;
}

bool generate_clip(const ClipRecipe& recipe, const std::string& path, std::string* error) {
  // Validates before any file is created, so a rejected recipe leaves nothing on disk.
  const std::string bad = check_recipe(recipe);
  if (!bad.empty()) return fail(error, path + ": " + bad);
  // The renderer supplies the frames and, afterwards, the ground truth for the CSV.
  const FrameRenderer renderer(recipe);
  bool ok;
  {
    // The Encoder lives in an inner block, so its destructor closes the file before the CSV is
    // written or a failed clip is removed.
    Encoder enc;
    ok = enc.open(recipe, path, error);
    // Frames are rendered and encoded one at a time, in order. The first failure stops the loop
    // and skips finish.
    for (int i = 0; ok && i < recipe.frames; ++i) ok = enc.write(renderer.frame(i), error);
    ok = ok && enc.finish(error);
  }
  ok = ok && write_ground_truth_csv(recipe, renderer.truth(), path + ".csv", error);
  if (!ok) {
    std::error_code ec;
    // Both outputs are removed on any failure. The error_code overloads keep the removal of an
    // absent file from throwing.
    std::filesystem::remove(path, ec);
    std::filesystem::remove(path + ".csv", ec);
  }
  return ok;
}

}  // namespace zvk::testgen
