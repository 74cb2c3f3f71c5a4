// The FFmpeg side of the video device: the frame index built from packets at open,
// exact seeking to any frame in presentation order, the bounded cache of decoded
// frames and the conversion of frames to RGB images. No FFmpeg type leaks out.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zvk {

class FfmpegDecoder {
 public:
  // Which demuxer reads the file: any format FFmpeg recognises, or AVI only.
  enum class Container { any, avi };

  // Counts of work done since open, for tests and the benchmark.
  struct Counters {
    long long frames_decoded = 0;  // frames returned by the decoder
    long long seeks = 0;           // repositionings of the demuxer
  };

  // Opens `path`, builds the frame index and makes frame 0 current. Returns nullptr
  // when the file cannot be read, holds no video stream, or none of its first frames
  // decodes. `cache_budget_bytes` bounds the memory of cached decoded frames.
  static std::unique_ptr<FfmpegDecoder> open(const std::string& path, Container container,
                                             std::size_t cache_budget_bytes);
  ~FfmpegDecoder();
  FfmpegDecoder(const FfmpegDecoder&) = delete;
  FfmpegDecoder& operator=(const FfmpegDecoder&) = delete;

  // Number of frames (packets of the video stream), at least 1.
  int frame_count() const;
  // Size in which the frames are shown: sample aspect ratio and rotation applied.
  QSize display_size() const;
  // Clockwise display rotation from the stream's metadata: 0, 90, 180 or 270.
  int rotation() const;
  // True when `frame` begins a group of pictures, i.e. decoding can start there.
  bool is_keyframe(int frame) const;

  // Makes `frame` (0-based, presentation order) current. Returns false and changes
  // nothing when `frame` is out of range. A frame that cannot be decoded (corrupt
  // data) becomes current as the nearest earlier decodable frame, or black.
  bool seek(int frame);
  int current_frame() const;

  // The current frame in RGB32: the part `source` (display pixels, clipped to the
  // frame) scaled to `out_size`. Black when nothing could be decoded.
  QImage render(const QRectF& source, const QSize& out_size);
  // The same into `into`, whose memory is reused when it is an RGB32 image of
  // `out_size` that no other QImage shares (stepping then allocates nothing).
  void render(const QRectF& source, const QSize& out_size, QImage& into);
  // The whole current frame at display size.
  QImage current_image();

  // Changes the cache budget; cached frames beyond it are dropped at once.
  void set_cache_budget(std::size_t bytes);
  std::size_t cache_bytes() const;
  Counters counters() const;

 private:
  FfmpegDecoder();
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// Plain decode of a file from start to end, frames in the decoder's output order:
// the reference for tests and the baseline of the benchmark.
struct SequentialDecode {
  bool ok = false;                // the file opened and at least one frame decoded
  std::vector<double> frame_ms;   // time spent decoding, attributed to each frame
  std::vector<bool> keyframe;     // the frame is intra coded
  std::vector<long long> pts;     // the frame's timestamp, in the stream's time base
  std::vector<long long> dts;     // the timestamp of the packet it came from
};

// Decodes every frame of `path` with the same decoder settings as FfmpegDecoder.
// When `on_image` is set, each frame is converted exactly as current_image() does
// (conversion time is not counted in frame_ms) and passed with its number.
SequentialDecode ffmpeg_decode_sequential(
    const std::string& path, const std::function<void(int, const QImage&)>& on_image = {});

// Times a plain exact seek to each of `frames` (numbers in the order of `order`, a
// sequential decode of `path`) the way a bare FFmpeg program does it, with the same
// decoder settings: reposition the demuxer on the keyframe at or before the frame,
// flush the decoder, decode until the frame comes out. The reference of the benchmark.
// Milliseconds per frame; negative where the frame did not come out.
std::vector<double> ffmpeg_plain_seek_ms(const std::string& path, const SequentialDecode& order,
                                         const std::vector<int>& frames);

}  // namespace zvk
