#include "platform/ffmpeg_decoder.h"

#include <QTransform>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace zvk {

namespace {

struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

FramePtr clone_frame(const AVFrame* f) { return FramePtr(av_frame_clone(f)); }

std::size_t frame_bytes(const AVFrame* f) {
  std::size_t n = 0;
  for (AVBufferRef* b : f->buf) {
    if (b) n += b->size;
  }
  if (n == 0) {
    const int s = av_image_get_buffer_size(static_cast<AVPixelFormat>(f->format), f->width,
                                           f->height, 1);
    n = s > 0 ? static_cast<std::size_t>(s) : 1;
  }
  return n;
}

// One packet of the video stream, in the order the demuxer returns them.
struct Packet {
  int64_t pts = AV_NOPTS_VALUE;
  int64_t dts = AV_NOPTS_VALUE;
  int64_t pos = -1;
  int size = 0;
  bool key = false;
  int pres = -1;  // frame number in presentation order; -1 for packets that show nothing
};

// Errors the demuxer may return in the middle of a damaged file before it finds
// its feet again; after this many in a row we take the file as ended.
constexpr int max_read_errors = 16;

// Reads the next packet of stream `si` with data. False at the end of the file.
bool read_stream_packet(AVFormatContext* fmt, int si, AVPacket* pkt) {
  int errors = 0;
  for (;;) {
    const int r = av_read_frame(fmt, pkt);
    if (r == AVERROR(EAGAIN)) continue;
    if (r < 0) {
      if (r == AVERROR_EOF || !fmt->pb || avio_feof(fmt->pb) || ++errors > max_read_errors)
        return false;
      continue;
    }
    errors = 0;
    if (pkt->stream_index == si && pkt->size > 0) return true;
    av_packet_unref(pkt);
  }
}

AVFormatContext* open_input(const std::string& path, const AVInputFormat* forced) {
  // Damaged files are expected here; their complaints are not for the user's terminal.
  static const bool quiet = [] {
    av_log_set_level(AV_LOG_QUIET);
    return true;
  }();
  (void)quiet;
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, path.c_str(), forced, nullptr) < 0) return nullptr;
  // Containers with a header that describes the video fully need no probing: probing
  // decodes frames, which costs a good part of the open for 1080p clips.
  const std::string name = fmt->iformat->name;
  const bool described = name == "avi" || name.rfind("mov,", 0) == 0 || name.rfind("matroska", 0) == 0;
  if (described) {
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
      const AVCodecParameters* par = fmt->streams[i]->codecpar;
      if (par->codec_type == AVMEDIA_TYPE_VIDEO && par->codec_id != AV_CODEC_ID_NONE &&
          par->width > 0 && par->height > 0 && !(fmt->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        return fmt;
    }
  }
  if (avformat_find_stream_info(fmt, nullptr) < 0) {
    avformat_close_input(&fmt);
    return nullptr;
  }
  return fmt;
}

// The video stream we show: the first real video stream with a decoder (cover
// pictures attached to audio files do not count).
int pick_video_stream(AVFormatContext* fmt) {
  const int best = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  auto usable = [&](int i) {
    const AVStream* st = fmt->streams[i];
    return st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
           !(st->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
           avcodec_find_decoder(st->codecpar->codec_id) != nullptr;
  };
  if (best >= 0 && usable(best)) return best;
  for (unsigned i = 0; i < fmt->nb_streams; ++i) {
    if (usable(static_cast<int>(i))) return static_cast<int>(i);
  }
  return -1;
}

AVCodecContext* open_decoder(const AVStream* st) {
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* dec = avcodec_alloc_context3(codec);
  if (!dec) return nullptr;
  if (avcodec_parameters_to_context(dec, st->codecpar) < 0) {
    avcodec_free_context(&dec);
    return nullptr;
  }
  dec->pkt_timebase = st->time_base;
  dec->thread_count = 0;  // one per core
  dec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  if (avcodec_open2(dec, codec, nullptr) < 0) {
    avcodec_free_context(&dec);
    return nullptr;
  }
  return dec;
}

// Clockwise rotation asked for by the stream's display matrix.
int stream_rotation(const AVStream* st) {
  size_t size = 0;
  const uint8_t* sd = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (!sd || size < 9 * sizeof(int32_t)) return 0;
  const double ccw = av_display_rotation_get(reinterpret_cast<const int32_t*>(sd));
  if (std::isnan(ccw)) return 0;
  int cw = static_cast<int>(std::lround(-ccw / 90.0)) * 90;
  cw %= 360;
  if (cw < 0) cw += 360;
  return cw;
}

QSize display_size_of(const AVFrame* f, AVRational sar, int rotation) {
  int w = f->width;
  const int h = f->height;
  if (sar.num > 0 && sar.den > 0 && sar.num != sar.den) {
    w = std::max(1, static_cast<int>(std::lround(static_cast<double>(w) * sar.num / sar.den)));
  }
  return rotation % 180 ? QSize(h, w) : QSize(w, h);
}

// The full-range "J" formats are the plain ones with the range set apart; the scaler
// wants the plain ones and the range told separately.
AVPixelFormat plain_format(AVPixelFormat f) {
  switch (f) {
    case AV_PIX_FMT_YUVJ420P: return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: return AV_PIX_FMT_YUV411P;
    default: return f;
  }
}

bool is_full_range(const AVFrame* f) {
  switch (f->format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
      return true;
    default:
      return f->color_range == AVCOL_RANGE_JPEG;
  }
}

int sws_colorspace_of(const AVFrame* f) {
  switch (f->colorspace) {
    case AVCOL_SPC_BT709:
      return SWS_CS_ITU709;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
      return SWS_CS_BT2020;
    case AVCOL_SPC_SMPTE240M:
      return SWS_CS_SMPTE240M;
    case AVCOL_SPC_FCC:
      return SWS_CS_FCC;
    case AVCOL_SPC_UNSPECIFIED:
      // Untagged HD video is almost always BT.709, untagged SD BT.601.
      return f->height >= 720 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    default:
      return SWS_CS_DEFAULT;
  }
}

// Converts frames to RGB32 images; keeps its scaler between calls.
class Converter {
 public:
  ~Converter() { sws_freeContext(sws_); }

  // The part of `f` given by `source` (display pixels of a frame of `display` size,
  // rotation applied) scaled to `out` and rotated for display, into `img` (its memory
  // is reused when it already has that size and is not shared).
  void convert(const AVFrame* f, int rotation, const QSize& display, const QRectF& source,
               const QSize& out, QImage& img) {
    if (!f || out.isEmpty() || display.isEmpty()) {
      img = black(out);
      return;
    }
    // Normalised rectangle of the display, mapped back onto the unrotated frame.
    const double u0 = source.left() / display.width(), u1 = source.right() / display.width();
    const double v0 = source.top() / display.height(), v1 = source.bottom() / display.height();
    double x0 = u0, x1 = u1, y0 = v0, y1 = v1;
    if (rotation == 90) {
      x0 = v0, x1 = v1, y0 = 1 - u1, y1 = 1 - u0;
    } else if (rotation == 180) {
      x0 = 1 - u1, x1 = 1 - u0, y0 = 1 - v1, y1 = 1 - v0;
    } else if (rotation == 270) {
      x0 = 1 - v1, x1 = 1 - v0, y0 = u0, y1 = u1;
    }
    const QSize plain_out = rotation % 180 ? out.transposed() : out;
    int ix0 = std::clamp(static_cast<int>(std::floor(x0 * f->width + 1e-6)), 0, f->width - 1);
    int iy0 = std::clamp(static_cast<int>(std::floor(y0 * f->height + 1e-6)), 0, f->height - 1);
    const int ix1 = std::clamp(static_cast<int>(std::ceil(x1 * f->width - 1e-6)), ix0 + 1, f->width);
    const int iy1 = std::clamp(static_cast<int>(std::ceil(y1 * f->height - 1e-6)), iy0 + 1, f->height);

    const auto* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f->format));
    if (!desc || (desc->flags & (AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM))) {
      if (desc && !(desc->flags & AV_PIX_FMT_FLAG_HWACCEL) &&
          (ix0 != 0 || iy0 != 0 || ix1 != f->width || iy1 != f->height)) {
        // Bit-packed pixels cannot be cropped by pointer: convert all, cut after.
        QImage whole;
        scale(f, 0, 0, f->width, f->height, QSize(f->width, f->height), whole);
        img = rotate(whole.copy(ix0, iy0, ix1 - ix0, iy1 - iy0)
                         .scaled(plain_out, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                     rotation);
        return;
      }
      if (!desc || (desc->flags & AV_PIX_FMT_FLAG_HWACCEL)) {
        img = black(out);
        return;
      }
    }
    // Start the crop on a chroma sample so the planes stay in step.
    ix0 &= ~((1 << desc->log2_chroma_w) - 1);
    iy0 &= ~((1 << desc->log2_chroma_h) - 1);
    if (rotation == 0) {
      scale(f, ix0, iy0, ix1 - ix0, iy1 - iy0, plain_out, img);
      return;
    }
    QImage upright;
    scale(f, ix0, iy0, ix1 - ix0, iy1 - iy0, plain_out, upright);
    img = rotate(upright, rotation);
  }

  QImage convert(const AVFrame* f, int rotation, const QSize& display, const QRectF& source,
                 const QSize& out) {
    QImage img;
    convert(f, rotation, display, source, out, img);
    return img;
  }

  static QImage black(const QSize& size) {
    QImage img(size.isEmpty() ? QSize(1, 1) : size, QImage::Format_RGB32);
    img.fill(Qt::black);
    return img;
  }

 private:
  static QImage rotate(const QImage& img, int rotation) {
    if (rotation == 0 || img.isNull()) return img;
    return img.transformed(QTransform().rotate(rotation));
  }

  void scale(const AVFrame* f, int x, int y, int w, int h, const QSize& out, QImage& img) {
    const auto fmt = plain_format(static_cast<AVPixelFormat>(f->format));
    const auto* desc = av_pix_fmt_desc_get(fmt);
    sws_ = sws_getCachedContext(sws_, w, h, fmt, out.width(), out.height(), AV_PIX_FMT_RGB32,
                                SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws_) {
      img = black(out);
      return;
    }
    const int range = is_full_range(f) ? 1 : 0;
    const int cs = sws_colorspace_of(f);
    if (sws_ != configured_ || range != range_ || cs != cs_) {
      sws_setColorspaceDetails(sws_, sws_getCoefficients(cs), range,
                               sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
      configured_ = sws_, range_ = range, cs_ = cs;
    }
    const uint8_t* src[4] = {};
    int src_stride[4] = {};
    int steps[4] = {};
    av_image_fill_max_pixsteps(steps, nullptr, desc);
    for (int p = 0; p < 4 && f->data[p]; ++p) {
      src_stride[p] = f->linesize[p];
      const bool palette = (desc->flags & AV_PIX_FMT_FLAG_PAL) && p == 1;
      if (palette || (desc->flags & AV_PIX_FMT_FLAG_BITSTREAM)) {
        src[p] = f->data[p];
        continue;
      }
      const bool chroma = (p == 1 || p == 2) && !(desc->flags & AV_PIX_FMT_FLAG_RGB);
      const int px = chroma ? x >> desc->log2_chroma_w : x;
      const int py = chroma ? y >> desc->log2_chroma_h : y;
      src[p] = f->data[p] + static_cast<ptrdiff_t>(py) * f->linesize[p] +
               static_cast<ptrdiff_t>(px) * steps[p];
    }
    // A fresh picture every step would cost the allocation and the page faults of
    // a whole frame; the last one is written over when nobody else holds it.
    if (img.size() != out || img.format() != QImage::Format_RGB32 || !img.isDetached())
      img = QImage(out, QImage::Format_RGB32);
    uint8_t* dst[4] = {img.bits(), nullptr, nullptr, nullptr};
    int dst_stride[4] = {static_cast<int>(img.bytesPerLine()), 0, 0, 0};
    sws_scale(sws_, src, src_stride, 0, h, dst, dst_stride);
  }

  SwsContext* sws_ = nullptr;
  SwsContext* configured_ = nullptr;
  int range_ = -1;
  int cs_ = -1;
};

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

}  // namespace

struct FfmpegDecoder::Impl {
  std::string path;
  const AVInputFormat* forced = nullptr;
  AVFormatContext* fmt = nullptr;
  int si = -1;
  AVCodecContext* dec = nullptr;
  AVPacket* pkt = nullptr;
  AVFrame* frm = nullptr;

  // Index: packets in decode order, frames in presentation order, keyframes.
  std::vector<Packet> packets;
  std::vector<int> decode_of;       // frame -> packet
  std::vector<int> keys;            // packets that start a group, by their frame number
  std::vector<char> rejected_key;   // per packet: flagged key but decoding cannot start there
  std::multimap<std::pair<int64_t, int>, int> by_pos;  // (pos, size) -> packet
  std::multimap<int64_t, int> by_dts;                  // dts -> packet

  // How the demuxer is repositioned: 0 by timestamp, 1 by byte offset, 2 by reopening
  // the file and reading from the start. A way that misses once is not tried again.
  int seek_mode = 0;

  // Decoder state.
  bool live = false;         // the decoder runs on from seg_start without a gap
  bool drained = false;      // end of file sent; a reposition is needed to go on
  bool pending = false;      // pkt holds a packet read but not yet sent
  int pending_index = -1;
  int last_read = -1;        // packet number of the last packet read
  int seg_start = 0;         // frame number of the packet decoding started from
  bool seg_key_seen = false; // that frame came out of the decoder
  int last_out = -1;         // last frame number that came out

  // Cache of decoded frames, least recently used dropped first.
  struct Entry {
    FramePtr frame;
    std::size_t bytes = 0;
    uint64_t used = 0;
  };
  std::map<int, Entry> cache;
  std::size_t cache_used = 0;
  std::size_t budget = 0;
  uint64_t tick = 0;
  std::size_t typical_frame_bytes = 0;
  std::vector<char> bad;     // frames known not to decode

  FramePtr current;
  int current_index = -1;
  int rotation = 0;
  AVRational sar{0, 1};
  QSize display;
  Converter converter;
  Counters counters;

  ~Impl() { close(); }

  void close() {
    cache.clear();
    cache_used = 0;
    av_frame_free(&frm);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
  }

  int count() const { return static_cast<int>(decode_of.size()); }

  bool build_index() {
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
      if (static_cast<int>(i) != si) fmt->streams[i]->discard = AVDISCARD_ALL;
    }
    while (read_stream_packet(fmt, si, pkt)) {
      Packet p;
      p.pts = pkt->pts;
      p.dts = pkt->dts;
      p.pos = pkt->pos;
      p.size = pkt->size;
      p.key = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
      // Packets cut away by an edit list still feed the decoder but show nothing.
      p.pres = (pkt->flags & AV_PKT_FLAG_DISCARD) ? -2 : -1;
      packets.push_back(p);
      av_packet_unref(pkt);
    }
    last_read = static_cast<int>(packets.size()) - 1;
    fill_missing_pts();
    std::vector<int> shown;
    bool all_pts = true;
    for (int i = 0; i < static_cast<int>(packets.size()); ++i) {
      if (packets[i].pres == -2) continue;
      shown.push_back(i);
      if (packets[i].pts == AV_NOPTS_VALUE) all_pts = false;
    }
    if (shown.empty()) return false;
    // Presentation order is timestamp order; without timestamps on every packet,
    // the order the demuxer gives.
    if (all_pts) {
      std::stable_sort(shown.begin(), shown.end(),
                       [&](int a, int b) { return packets[a].pts < packets[b].pts; });
    }
    decode_of = shown;
    for (int f = 0; f < count(); ++f) packets[decode_of[f]].pres = f;
    for (int f = 0; f < count(); ++f) {
      if (packets[decode_of[f]].key) keys.push_back(decode_of[f]);
    }
    rejected_key.assign(packets.size(), 0);
    for (int i = 0; i < static_cast<int>(packets.size()); ++i) {
      if (packets[i].pos >= 0) by_pos.emplace(std::make_pair(packets[i].pos, packets[i].size), i);
      if (packets[i].dts != AV_NOPTS_VALUE) by_dts.emplace(packets[i].dts, i);
    }
    bad.assign(count(), 0);
    return true;
  }

  // MPEG program streams stamp only some pictures. A B picture is shown as it is
  // decoded (its pts is its dts, which the demuxer fills in); an I or P picture is
  // shown when the next I or P picture is decoded, so its pts is that picture's dts.
  void fill_missing_pts() {
    const int n = static_cast<int>(packets.size());
    int64_t last = AV_NOPTS_VALUE;
    for (const Packet& p : packets) {
      if (p.dts != AV_NOPTS_VALUE) last = std::max(last == AV_NOPTS_VALUE ? p.dts : last, p.dts);
      if (p.pts != AV_NOPTS_VALUE) last = std::max(last == AV_NOPTS_VALUE ? p.pts : last, p.pts);
    }
    int64_t next_ref_dts = last == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : last + 1;
    for (int i = n - 1; i >= 0; --i) {
      Packet& p = packets[i];
      const bool reference = p.pts == AV_NOPTS_VALUE || p.pts != p.dts;
      if (p.pts == AV_NOPTS_VALUE && p.dts != AV_NOPTS_VALUE) p.pts = next_ref_dts;
      if (reference && p.dts != AV_NOPTS_VALUE) next_ref_dts = p.dts;
    }
  }

  // Packet to start decoding from for `frame`: the last usable keyframe not after it,
  // else the first packet of the file.
  int key_for(int frame) const {
    auto it = std::upper_bound(keys.begin(), keys.end(), frame,
                               [&](int f, int k) { return f < packets[k].pres; });
    while (it != keys.begin()) {
      --it;
      if (!rejected_key[*it]) return *it;
    }
    return 0;
  }

  // Which packet of the index `pkt` is, or -1 when it cannot be told.
  int identify() {
    const int expected = last_read + 1;
    auto nearest = [&](auto range) {
      int best = -1;
      for (auto it = range.first; it != range.second; ++it) {
        if (packets[it->second].size != pkt->size) continue;
        if (best < 0 || std::abs(it->second - expected) < std::abs(best - expected)) best = it->second;
      }
      return best;
    };
    int found = -1;
    if (pkt->pos >= 0) found = nearest(by_pos.equal_range({pkt->pos, pkt->size}));
    if (found < 0 && pkt->dts != AV_NOPTS_VALUE) found = nearest(by_dts.equal_range(pkt->dts));
    if (found < 0 && last_read >= 0 && expected < static_cast<int>(packets.size()) &&
        packets[expected].size == pkt->size && (pkt->pos < 0 || packets[expected].pos < 0)) {
      found = expected;
    }
    last_read = found;
    return found;
  }

  // Reads the next packet into pkt. Returns its packet number, -1 if unknown, -2 at end.
  int read_next() {
    if (!read_stream_packet(fmt, si, pkt)) return -2;
    return identify();
  }

  bool reopen() {
    avformat_close_input(&fmt);
    fmt = open_input(path, forced);
    if (!fmt || si >= static_cast<int>(fmt->nb_streams)) return false;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
      if (static_cast<int>(i) != si) fmt->streams[i]->discard = AVDISCARD_ALL;
    }
    last_read = -1;
    return true;
  }

  bool try_position(int k, int mode) {
    const Packet& target = packets[k];
    int r = -1;
    if (mode == 0) {
      int64_t ts = target.dts != AV_NOPTS_VALUE ? target.dts : target.pts;
      if (target.dts != AV_NOPTS_VALUE && target.pts != AV_NOPTS_VALUE) ts = std::min(target.dts, target.pts);
      if (ts == AV_NOPTS_VALUE) return false;
      r = av_seek_frame(fmt, si, ts, AVSEEK_FLAG_BACKWARD);
      last_read = -1;
    } else if (mode == 1) {
      if ((fmt->iformat->flags & AVFMT_NO_BYTE_SEEK) || target.pos < 0) return false;
      r = av_seek_frame(fmt, -1, target.pos, AVSEEK_FLAG_BYTE);
      last_read = -1;
    } else {
      r = reopen() ? 0 : -1;
    }
    if (r < 0) return false;
    avcodec_flush_buffers(dec);
    drained = false;
    pending = false;
    for (;;) {
      const int d = read_next();
      if (d == -2) return false;
      if (d == k) {
        pending = true;
        pending_index = k;
        return true;
      }
      av_packet_unref(pkt);
      if (d > k) return false;  // landed beyond it
    }
  }

  bool position_at(int k) {
    ++counters.seeks;
    live = false;
    for (int mode = seek_mode; mode <= 2; ++mode) {
      if (!fmt) {
        if (!reopen()) return false;
      }
      if (try_position(k, mode)) {
        seek_mode = mode;
        live = true;
        return true;
      }
    }
    return false;
  }

  void cache_put(int frame, const AVFrame* f) {
    auto it = cache.find(frame);
    if (it != cache.end()) {
      it->second.used = ++tick;
      return;
    }
    Entry e;
    e.frame = clone_frame(f);
    if (!e.frame) return;
    e.bytes = frame_bytes(f);
    e.used = ++tick;
    cache_used += e.bytes;
    cache.emplace(frame, std::move(e));
    evict();
  }

  // Every frame of an intra-only clip decodes on its own, so a few frames are cache
  // enough there; a bigger cache would only hold decoder buffers that could be reused.
  bool intra_only() const { return !keys.empty() && keys.size() == decode_of.size(); }
  std::size_t cache_limit() const {
    if (intra_only() && typical_frame_bytes > 0) return std::min(budget, 4 * typical_frame_bytes);
    return budget;
  }

  void evict() {
    const std::size_t limit = cache_limit();
    while (cache_used > limit && !cache.empty()) {
      auto oldest = cache.begin();
      for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->second.used < oldest->second.used) oldest = it;
      }
      cache_used -= oldest->second.bytes;
      cache.erase(oldest);
    }
  }

  // How many frames fit in the cache.
  int cache_capacity() const {
    if (typical_frame_bytes == 0) return 1;
    return std::max<int>(1, static_cast<int>(cache_limit() / typical_frame_bytes));
  }

  // Decodes on until `frame` comes out. Frames from `keep_from` on are cached.
  FramePtr decode_until(int frame, int keep_from) {
    const int frame_packet = decode_of[frame];
    int fed_since = 0;
    for (;;) {
      for (;;) {
        const int r = avcodec_receive_frame(dec, frm);
        if (r == AVERROR_EOF) {
          live = false;
          return nullptr;
        }
        if (r < 0) break;
        ++counters.frames_decoded;
        const int64_t q64 = frm->pts;
        FramePtr result;
        if (q64 != AV_NOPTS_VALUE && q64 >= seg_start && q64 < count()) {
          const int q = static_cast<int>(q64);
          if (typical_frame_bytes == 0) typical_frame_bytes = frame_bytes(frm);
          if (q == seg_start) seg_key_seen = true;
          last_out = std::max(last_out, q);
          if (q >= keep_from) cache_put(q, frm);
          if (q == frame) result = clone_frame(frm);
        }
        av_frame_unref(frm);
        if (result) return result;
        if (last_out > frame) return nullptr;  // went past it: it did not decode
      }
      if (drained) {
        // EOF was sent and the decoder has nothing more for now.
        return nullptr;
      }
      if (!pending) {
        const int d = read_next();
        if (d == -2) {
          avcodec_send_packet(dec, nullptr);
          drained = true;
          continue;
        }
        pending = true;
        pending_index = d;
      }
      const int d = pending_index;
      pkt->pts = d >= 0 && packets[d].pres >= 0 ? packets[d].pres : AV_NOPTS_VALUE;
      pkt->dts = AV_NOPTS_VALUE;
      const int r = avcodec_send_packet(dec, pkt);
      if (r == AVERROR(EAGAIN)) continue;  // take frames out first, then send again
      pending = false;
      av_packet_unref(pkt);
      ++fed_since;
      // A decoder holds back at most a few dozen frames; far beyond the frame's own
      // packet it is not coming.
      if ((d >= 0 && d > frame_packet + 64) || fed_since > static_cast<int>(packets.size()) + 64) {
        return nullptr;
      }
    }
  }

  // Frames decoded ahead of time when stepping back through short groups of pictures.
  int back_lead() const { return std::min(16, cache_capacity() / 2); }

  // `lead` > 0 when stepping back: where the frame's group is shorter than that, decoding
  // starts from the keyframe `lead` frames earlier, so that the next steps back find
  // their frames cached instead of each repositioning and refilling the decoder.
  FramePtr fetch(int frame, int lead = 0) {
    if (auto it = cache.find(frame); it != cache.end()) {
      it->second.used = ++tick;
      return clone_frame(it->second.frame.get());
    }
    if (bad[frame]) return nullptr;
    for (int attempt = 0; attempt < 8; ++attempt) {
      int k = key_for(frame);
      if (attempt == 0 && lead > 0 && frame - std::max(0, packets[k].pres) < lead)
        k = key_for(std::max(0, frame - lead));
      const int key_frame = std::max(0, packets[k].pres);
      const int keep_from = frame - cache_capacity() + 1;
      const bool go_on = live && !drained && last_out < frame && last_out + 1 >= key_frame &&
                         seg_start <= frame;
      if (!go_on) {
        if (!position_at(k)) return nullptr;
        seg_start = k == 0 ? 0 : key_frame;
        seg_key_seen = false;
        last_out = -1;
      }
      FramePtr f = decode_until(frame, keep_from);
      if (f) return f;
      // A keyframe the decoder cannot start from: start from the one before.
      if (!go_on && !seg_key_seen && k != 0) {
        rejected_key[k] = 1;
        live = false;
        continue;
      }
      break;
    }
    bad[frame] = 1;
    return nullptr;
  }

  void make_current(int frame) {
    const bool stepping_back = frame < current_index && current_index - frame <= back_lead();
    FramePtr f = fetch(frame, stepping_back ? back_lead() : 0);
    // An undecodable frame shows the nearest earlier one that decodes.
    for (int q = frame - 1; !f && q >= 0 && q >= frame - 300; --q) {
      if (bad[q] && cache.find(q) == cache.end()) continue;
      f = fetch(q);
    }
    current = std::move(f);
    current_index = frame;
  }
};

FfmpegDecoder::FfmpegDecoder() : d_(std::make_unique<Impl>()) {}
FfmpegDecoder::~FfmpegDecoder() = default;

std::unique_ptr<FfmpegDecoder> FfmpegDecoder::open(const std::string& path, Container container,
                                                   std::size_t cache_budget_bytes) {
  std::unique_ptr<FfmpegDecoder> self(new FfmpegDecoder());
  Impl& d = *self->d_;
  d.path = path;
  d.budget = cache_budget_bytes;
  if (container == Container::avi) {
    d.forced = av_find_input_format("avi");
    if (!d.forced) return nullptr;
  }
  d.fmt = open_input(path, d.forced);
  if (!d.fmt) return nullptr;
  d.si = pick_video_stream(d.fmt);
  if (d.si < 0) return nullptr;
  AVStream* st = d.fmt->streams[d.si];
  d.dec = open_decoder(st);
  d.pkt = av_packet_alloc();
  d.frm = av_frame_alloc();
  if (!d.dec || !d.pkt || !d.frm) return nullptr;
  if (!d.build_index()) return nullptr;
  d.rotation = stream_rotation(st);

  // The first frames of a cut stream may not decode; one of the first few must.
  const int tries = std::min(d.count(), 64);
  int first = -1;
  FramePtr f;
  for (int i = 0; i < tries && !f; ++i) {
    f = d.fetch(i);
    if (f) first = i;
  }
  if (!f) return nullptr;
  d.sar = av_guess_sample_aspect_ratio(d.fmt, st, f.get());
  d.display = display_size_of(f.get(), d.sar, d.rotation);
  if (first == 0) {
    d.current = std::move(f);
    d.current_index = 0;
  } else {
    d.make_current(0);
  }
  return self;
}

int FfmpegDecoder::frame_count() const { return d_->count(); }
QSize FfmpegDecoder::display_size() const { return d_->display; }
int FfmpegDecoder::rotation() const { return d_->rotation; }
int FfmpegDecoder::current_frame() const { return d_->current_index; }
std::size_t FfmpegDecoder::cache_bytes() const { return d_->cache_used; }
FfmpegDecoder::Counters FfmpegDecoder::counters() const { return d_->counters; }

bool FfmpegDecoder::is_keyframe(int frame) const {
  if (frame < 0 || frame >= d_->count()) return false;
  return d_->key_for(frame) == d_->decode_of[frame];
}

bool FfmpegDecoder::seek(int frame) {
  if (frame < 0 || frame >= d_->count()) return false;
  if (frame != d_->current_index) d_->make_current(frame);
  return true;
}

QImage FfmpegDecoder::render(const QRectF& source, const QSize& out_size) {
  QImage img;
  render(source, out_size, img);
  return img;
}

void FfmpegDecoder::render(const QRectF& source, const QSize& out_size, QImage& into) {
  const QRectF whole(QPointF(0, 0), QSizeF(d_->display));
  const QRectF src = source.intersected(whole);
  if (src.isEmpty()) {
    into = Converter::black(out_size);
    return;
  }
  d_->converter.convert(d_->current.get(), d_->rotation, d_->display, src, out_size, into);
}

QImage FfmpegDecoder::current_image() {
  return render(QRectF(QPointF(0, 0), QSizeF(d_->display)), d_->display);
}

void FfmpegDecoder::set_cache_budget(std::size_t bytes) {
  d_->budget = bytes;
  d_->evict();
}

namespace {

// The file opened for a bare decode of its video stream, the other streams ignored.
struct PlainReader {
  AVFormatContext* fmt = nullptr;
  int si = -1;
  AVCodecContext* dec = nullptr;
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frm = av_frame_alloc();

  explicit PlainReader(const std::string& path) : fmt(open_input(path, nullptr)) {
    if (!fmt) return;
    si = pick_video_stream(fmt);
    if (si < 0) return;
    dec = open_decoder(fmt->streams[si]);
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
      if (static_cast<int>(i) != si) fmt->streams[i]->discard = AVDISCARD_ALL;
    }
  }
  ~PlainReader() {
    av_frame_free(&frm);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
  }
  PlainReader(const PlainReader&) = delete;
  PlainReader& operator=(const PlainReader&) = delete;
  bool ok() const { return dec && pkt && frm; }
};

}  // namespace

SequentialDecode ffmpeg_decode_sequential(const std::string& path,
                                          const std::function<void(int, const QImage&)>& on_image) {
  SequentialDecode result;
  PlainReader in(path);
  if (!in.ok()) return result;
  AVFormatContext* fmt = in.fmt;
  AVCodecContext* dec = in.dec;
  AVPacket* pkt = in.pkt;
  AVFrame* frm = in.frm;
  const int si = in.si;
  AVStream* st = fmt->streams[si];
  const int rotation = stream_rotation(st);
  Converter converter;
  QSize display;
  bool at_end = false;
  auto started = Clock::now();
  for (;;) {
    const int r = avcodec_receive_frame(dec, frm);
    if (r == 0) {
      result.frame_ms.push_back(ms_since(started));
      result.keyframe.push_back(frm->key_frame != 0 || frm->pict_type == AV_PICTURE_TYPE_I);
      result.pts.push_back(frm->best_effort_timestamp);
      result.dts.push_back(frm->pkt_dts);
      if (on_image) {
        if (display.isEmpty())
          display = display_size_of(frm, av_guess_sample_aspect_ratio(fmt, st, frm), rotation);
        on_image(static_cast<int>(result.frame_ms.size()) - 1,
                 converter.convert(frm, rotation, display, QRectF(QPointF(0, 0), QSizeF(display)),
                                   display));
      }
      av_frame_unref(frm);
      started = Clock::now();
      continue;
    }
    if (r == AVERROR_EOF || at_end) break;
    if (!read_stream_packet(fmt, si, pkt)) {
      avcodec_send_packet(dec, nullptr);
      at_end = true;
      continue;
    }
    avcodec_send_packet(dec, pkt);  // a damaged packet is skipped like a player does
    av_packet_unref(pkt);
  }
  result.ok = !result.frame_ms.empty();
  return result;
}

std::vector<double> ffmpeg_plain_seek_ms(const std::string& path, const SequentialDecode& order,
                                         const std::vector<int>& frames) {
  std::vector<double> result(frames.size(), -1.0);
  PlainReader in(path);
  if (!in.ok()) return result;
  const int n = static_cast<int>(order.pts.size());
  auto seek_to = [&](int frame) {
    int key = frame;
    while (key > 0 && !order.keyframe[key]) --key;
    int64_t ts = order.pts[key];
    if (order.dts[key] != AV_NOPTS_VALUE) ts = std::min<int64_t>(ts, order.dts[key]);
    if (av_seek_frame(in.fmt, in.si, ts, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(in.dec);
    bool at_end = false;
    for (;;) {
      const int r = avcodec_receive_frame(in.dec, in.frm);
      if (r == 0) {
        const bool found = in.frm->best_effort_timestamp == order.pts[frame];
        av_frame_unref(in.frm);
        if (found) return true;
        continue;
      }
      if (r == AVERROR_EOF || at_end) return false;
      if (!read_stream_packet(in.fmt, in.si, in.pkt)) {
        avcodec_send_packet(in.dec, nullptr);
        at_end = true;
        continue;
      }
      avcodec_send_packet(in.dec, in.pkt);
      av_packet_unref(in.pkt);
    }
  };
  // The first decode after opening pays for setting the decoder up; not a seek's cost.
  if (n > 0) seek_to(0);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i] < 0 || frames[i] >= n) continue;
    const auto started = Clock::now();
    if (seek_to(frames[i])) result[i] = ms_since(started);
  }
  return result;
}

}  // namespace zvk
