// The FFmpeg side of the video device: the frame index built at open (from the
// container's own sample index, or by reading every packet where there is none), frame
// times, exact seeking to any frame in presentation order, the bounded cache of decoded
// frames and the conversion of frames to RGB images. No FFmpeg type leaks out.
#pragma once

#include "platform/grey_channel.h"

#include <QImage>
#include <QRectF>
#include <QSize>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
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
    long long bytes_read = 0;      // bytes read from the file, the open included
  };

  // Where the frame index came from: the container's sample index (AVI idx1 or OpenDML
  // indexes, MP4/MOV sample tables; no frame data read), or a scan of every packet
  // (MPEG program streams, Matroska, AVI without an index, files whose index does not
  // agree with them, such as a cut file whose index points past its end).
  enum class IndexSource { container, scan };

  struct OpenOptions {
    // Told how far a scan of the packets has got, as a fraction 0..1 of the file; it
    // is first called once the scan has run `progress_after_s` seconds, then about
    // every 0.1 s. Returning false cancels the open, which then fails.
    std::function<bool(double fraction)> progress;
    double progress_after_s = 0.5;
    // Scan the packets even where the container has an index (tests and benchmark).
    bool force_scan = false;
  };

  // Opens `path`, builds the frame index and makes frame 0 current. Returns nullptr
  // when the file cannot be read, holds no video stream, none of its first frames
  // decodes, or the scan was cancelled. `cache_budget_bytes` bounds the memory of
  // cached decoded frames.
  static std::unique_ptr<FfmpegDecoder> open(const std::string& path, Container container,
                                             std::size_t cache_budget_bytes,
                                             const OpenOptions& options);
  static std::unique_ptr<FfmpegDecoder> open(const std::string& path, Container container,
                                             std::size_t cache_budget_bytes);
  ~FfmpegDecoder();
  FfmpegDecoder(const FfmpegDecoder&) = delete;
  FfmpegDecoder& operator=(const FfmpegDecoder&) = delete;

  // Number of frames (packets of the video stream), at least 1.
  int frame_count() const;
  // Size in which the frames are shown: sample aspect ratio and rotation applied.
  QSize display_size() const;
  // Size of the frames as stored in the file, in pixels.
  QSize stored_size() const;
  // The shape of a stored pixel (sample aspect ratio) as width : height, 1 : 1 when
  // the file says none.
  std::pair<int, int> sample_aspect() const;
  // Clockwise display rotation from the stream's metadata: 0, 90, 180 or 270.
  int rotation() const;
  IndexSource index_source() const;

  // Presentation time of each frame in seconds after frame 0 (frame_count() values,
  // rising), from the container's timestamps; where the packets carry none, frame
  // number / nominal rate.
  const std::vector<double>& frame_times() const;
  // The rate the container or stream states (for an MP4, frames over its duration);
  // 0 when it states none.
  double nominal_fps() const;
  // Frame durations in seconds from the timestamps: each frame lasts until the next;
  // the last one until the stream's end or for its packet's duration (else as long as
  // a typical frame). Mean, median (a typical frame's: a first frame held longer or
  // a few dropped ones do not move it), shortest and longest, all > 0 unless nothing
  // tells.
  double mean_frame_duration() const;
  double median_frame_duration() const;
  double min_frame_duration() const;
  double max_frame_duration() const;
  // FFmpeg's short name of the codec: "h264", "hevc", "mjpeg", "mpeg1video", "rawvideo"...
  const std::string& codec_name() const;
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
  // The whole current frame at display size as grey levels (Format_Grayscale8) of
  // `channel`, rotation applied; what the tracker reads. Black when nothing could be
  // decoded. `into`'s memory is reused when it already has that size and format.
  // With a `region` (display pixels) of a frame shown upright only that part is made
  // and the rest of `into` keeps what it held: still the frame's size, so positions in
  // it stay the same (the tracker's search around the object, for speed).
  void current_grey(QImage& into, GreyChannel channel = GreyChannel::luma, const QRect& region = QRect());
  // The whole of `frame` as current_grey makes the current one; the current frame
  // stays (a frame decoded a moment ago comes from the cache). Null when `frame` is
  // out of range.
  QImage grey_of_frame(int frame, GreyChannel channel = GreyChannel::luma);

  // Changes the cache budget; cached frames beyond it are dropped at once.
  void set_cache_budget(std::size_t bytes);
  std::size_t cache_bytes() const;
  Counters counters() const;

 private:
  FfmpegDecoder();
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace zvk
