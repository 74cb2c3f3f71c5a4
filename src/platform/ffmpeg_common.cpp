#include "platform/ffmpeg_common.h"

#include <cctype>

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

extern "C" {
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace zvk {

// Errors the demuxer may return in the middle of a damaged file before it finds
// its feet again; after this many in a row we take the file as ended.
constexpr int max_read_errors = 16;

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

// Only regular files are opened: a named pipe would block the open until a writer
// came, a device such as /dev/zero has no end.
static bool regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::unique_ptr<InputFile> InputFile::open(const std::string& path, long long* bytes_read) {
  if (!regular_file(path)) return nullptr;
  std::unique_ptr<InputFile> in(new InputFile());
  in->file_ = std::fopen(path.c_str(), "rb");
  if (!in->file_) return nullptr;
  // Every read says where it reads; a buffer of stdio's own would read ahead of that.
  std::setvbuf(in->file_, nullptr, _IONBF, 0);
  if (fseeko(in->file_, 0, SEEK_END) != 0) return nullptr;
  in->size_ = ftello(in->file_);
  if (in->size_ < 0) return nullptr;
  in->bytes_read_ = bytes_read;
  constexpr int buffer_size = 32768;  // what FFmpeg's own file reader uses
  auto* buffer = static_cast<unsigned char*>(av_malloc(buffer_size));
  if (!buffer) return nullptr;
  in->avio_ = avio_alloc_context(buffer, buffer_size, 0, in.get(), &InputFile::read_cb, nullptr,
                                 &InputFile::seek_cb);
  if (!in->avio_) {
    av_free(buffer);
    return nullptr;
  }
  return in;
}

InputFile::~InputFile() {
  if (avio_) {
    av_freep(&avio_->buffer);
    avio_context_free(&avio_);
  }
  if (file_) std::fclose(file_);
}

int64_t InputFile::read_raw(int64_t pos, void* out, int64_t n) {
  if (pos < 0 || pos >= size_ || n <= 0) return 0;
  if (fseeko(file_, pos, SEEK_SET) != 0) return -1;
  const std::size_t got = std::fread(out, 1, static_cast<std::size_t>(std::min(n, size_ - pos)), file_);
  if (bytes_read_) *bytes_read_ += static_cast<long long>(got);
  if (got == 0 && std::ferror(file_)) return -1;
  return static_cast<int64_t>(got);
}

bool InputFile::read_at(int64_t pos, void* out, int64_t n) { return read_raw(pos, out, n) == n; }

int InputFile::read_cb(void* opaque, uint8_t* buf, int n) {
  auto* in = static_cast<InputFile*>(opaque);
  const int64_t got = in->read_raw(in->pos_, buf, n);
  if (got < 0) return AVERROR(EIO);
  if (got == 0) return AVERROR_EOF;
  in->pos_ += got;
  return static_cast<int>(got);
}

int64_t InputFile::seek_cb(void* opaque, int64_t offset, int whence) {
  auto* in = static_cast<InputFile*>(opaque);
  if (whence & AVSEEK_SIZE) return in->size_;
  int64_t to = -1;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: to = offset; break;
    case SEEK_CUR: to = in->pos_ + offset; break;
    case SEEK_END: to = in->size_ + offset; break;
    default: return AVERROR(EINVAL);
  }
  if (to < 0) return AVERROR(EINVAL);
  in->pos_ = to;
  return to;
}

std::optional<ImageSequence> image_sequence_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext != "jpg" && ext != "jpeg" && ext != "png") return std::nullopt;
  const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  std::size_t digits = dot;
  while (digits > name_start && std::isdigit(static_cast<unsigned char>(path[digits - 1]))) --digits;
  const std::size_t width = dot - digits;
  if (width == 0 || width > 9) return std::nullopt;
  ImageSequence seq;
  for (std::size_t i = 0; i < digits; ++i) {
    seq.pattern += path[i];
    if (path[i] == '%') seq.pattern += '%';
  }
  seq.pattern += "%0" + std::to_string(width) + "d" + path.substr(dot);
  seq.first = std::stol(path.substr(digits, width));
  return seq;
}

AVFormatContext* open_input(const std::string& path, const AVInputFormat* forced, InputFile* file,
                            AVDictionary** options) {
  // Damaged files are expected here; their complaints are not for the user's terminal.
  static const bool quiet = [] {
    av_log_set_level(AV_LOG_QUIET);
    return true;
  }();
  (void)quiet;
  AVFormatContext* fmt = nullptr;
  std::string url = path;
  if (file) {
    fmt = avformat_alloc_context();
    if (!fmt) return nullptr;
    fmt->pb = file->avio();  // left open by avformat_close_input; the InputFile owns it
  } else {
    // A pattern of numbered images is checked on its first image by the caller.
    if (!forced && !regular_file(path)) return nullptr;
    // Through the file protocol only: a name such as "concat:a|b" or "http://..." is
    // a file name here, never a protocol.
    url = "file:" + path;
  }
  // On failure avformat_open_input frees the context itself.
  if (avformat_open_input(&fmt, url.c_str(), forced, options) < 0) return nullptr;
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

namespace {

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

}  // namespace

Converter::~Converter() { sws_freeContext(sws_); }

void Converter::convert(const AVFrame* f, int rotation, const QSize& display, const QRectF& source,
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

QImage Converter::convert(const AVFrame* f, int rotation, const QSize& display, const QRectF& source,
               const QSize& out) {
  QImage img;
  convert(f, rotation, display, source, out, img);
  return img;
}

QImage Converter::black(const QSize& size) {
  QImage img(size.isEmpty() ? QSize(1, 1) : size, QImage::Format_RGB32);
  img.fill(Qt::black);
  return img;
}

QImage Converter::rotate(const QImage& img, int rotation) {
  if (rotation == 0 || img.isNull()) return img;
  return img.transformed(QTransform().rotate(rotation));
}

// An RGB32 picture whose memory runs on past its last row: the scaler's vector code
// writes up to a few dozen bytes beyond the end of a row whose width is not a multiple
// of its step (a picture 217 pixels wide), which past the last row would be someone
// else's memory.
QImage Converter::padded_rgb32(const QSize& size) {
  const QSize s = size.expandedTo(QSize(1, 1));
  const qsizetype row = qsizetype(s.width()) * 4;
  auto* data = static_cast<uchar*>(av_malloc(static_cast<std::size_t>(row * s.height() + 256)));
  if (!data) return QImage(s, QImage::Format_RGB32);
  return QImage(data, s.width(), s.height(), row, QImage::Format_RGB32, [](void* p) { av_free(p); }, data);
}

void Converter::scale(const AVFrame* f, int x, int y, int w, int h, const QSize& out, QImage& img) {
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
  if (img.size() != out || img.format() != QImage::Format_RGB32 || !img.isDetached()) img = padded_rgb32(out);
  uint8_t* dst[4] = {img.bits(), nullptr, nullptr, nullptr};
  int dst_stride[4] = {static_cast<int>(img.bytesPerLine()), 0, 0, 0};
  sws_scale(sws_, src, src_stride, 0, h, dst, dst_stride);
}


double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

}  // namespace zvk
