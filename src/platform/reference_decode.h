// A plain decode of a video file the way a bare FFmpeg program does it, with the
// decoder settings of FfmpegDecoder: the reference that the decoder tests compare
// frames against and the baseline the benchmark measures against.
#pragma once

#include <QImage>

#include <functional>
#include <string>
#include <vector>

namespace zvk {

// Plain decode of a file from start to end, frames in the decoder's output order.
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
