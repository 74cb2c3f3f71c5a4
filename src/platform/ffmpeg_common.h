// The libav pieces the decoder and the reference decode share: opening a file (through
// a reader that counts the bytes it takes from the disk), picking and opening the video
// stream, reading its packets, its display rotation and the conversion of frames to
// RGB images. Only platform code includes this header.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace zvk {

// A file read through our own AVIOContext, so that every byte the demuxer takes from
// the disk is counted, and so that the index code can read a few bytes of its own
// without moving the demuxer's position.
class InputFile {
 public:
  // Null when the file cannot be opened. `bytes_read`, when set, grows by every byte
  // read from the file for as long as this object lives.
  static std::unique_ptr<InputFile> open(const std::string& path, long long* bytes_read);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  AVIOContext* avio() const { return avio_; }
  int64_t size() const { return size_; }
  // Reads exactly `n` bytes at `pos` into `out`; false at the end of the file or on an
  // error. Counted like the demuxer's reads.
  bool read_at(int64_t pos, void* out, int64_t n);

 private:
  InputFile() = default;
  static int read_cb(void* opaque, uint8_t* buf, int n);
  static int64_t seek_cb(void* opaque, int64_t offset, int whence);
  int64_t read_raw(int64_t pos, void* out, int64_t n);

  std::FILE* file_ = nullptr;
  AVIOContext* avio_ = nullptr;
  int64_t size_ = 0;
  int64_t pos_ = 0;  // where the demuxer reads next
  long long* bytes_read_ = nullptr;
};

// Reads the next packet of stream `si` with data. False at the end of the file.
bool read_stream_packet(AVFormatContext* fmt, int si, AVPacket* pkt);

// Opens `path` with the demuxer `forced` (any when null). With `file` set the demuxer
// reads through it, else through FFmpeg's own file reader. Null on failure.
AVFormatContext* open_input(const std::string& path, const AVInputFormat* forced, InputFile* file,
                            AVDictionary** options = nullptr);

// Numbered still images (name007.jpg, name008.jpg, ...) read as one video: the
// pattern for FFmpeg's image sequence demuxer ("name%03d.jpg", '%' in the name
// doubled) and the number of the first image. Nullopt unless `path` is a JPEG or PNG
// file whose name ends in digits before its extension.
struct ImageSequence {
  std::string pattern;
  long first = 0;
};
std::optional<ImageSequence> image_sequence_of(const std::string& path);

// The video stream we show: the first real video stream with a decoder (cover
// pictures attached to audio files do not count). -1 when there is none.
int pick_video_stream(AVFormatContext* fmt);

// A decoder for the stream with the settings every decode of ours uses; null on failure.
AVCodecContext* open_decoder(const AVStream* st);

// Clockwise rotation asked for by the stream's display matrix: 0, 90, 180 or 270.
int stream_rotation(const AVStream* st);

// Size in which a frame is shown: sample aspect ratio and rotation applied.
QSize display_size_of(const AVFrame* f, AVRational sar, int rotation);

// The full-range "J" formats are the plain ones with the range set apart; the scaler
// wants the plain ones and the range told separately.
AVPixelFormat plain_format(AVPixelFormat f);
// True when the frame's luma runs 0..255 (JPEG range) rather than 16..235.
bool is_full_range(const AVFrame* f);

// Converts frames to RGB32 images; keeps its scaler between calls.
class Converter {
 public:
  Converter() = default;
  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // The part of `f` given by `source` (display pixels of a frame of `display` size,
  // rotation applied) scaled to `out` and rotated for display, into `img` (its memory
  // is reused when it already has that size and is not shared). Black when `f` is null.
  void convert(const AVFrame* f, int rotation, const QSize& display, const QRectF& source,
               const QSize& out, QImage& img);
  QImage convert(const AVFrame* f, int rotation, const QSize& display, const QRectF& source,
                 const QSize& out);
  static QImage black(const QSize& size);
  // An RGB32 picture of `size` with room past its last row for the scaler's writes.
  static QImage padded_rgb32(const QSize& size);

 private:
  static QImage rotate(const QImage& img, int rotation);
  void scale(const AVFrame* f, int x, int y, int w, int h, const QSize& out, QImage& img);

  SwsContext* sws_ = nullptr;
  SwsContext* configured_ = nullptr;
  int range_ = -1;
  int cs_ = -1;
};

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point t);

}  // namespace zvk
