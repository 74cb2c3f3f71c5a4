// Writing a video file from pictures: H.264 (libx264 through libavcodec) in an MP4
// file, each picture at its own time, so a video of varying frame rate keeps its
// times; no sound. The file is written through AtomicFileWriter: it appears only
// when finish() succeeds. Tests may install a fake that keeps the pictures.
#pragma once

#include "platform/app_paths.h"
#include "platform/backend_slot.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace zvk {

struct VideoEncoderSettings {
  // The picture stored in the file, in pixels. An odd width or height is kept: such a
  // picture is stored with full colour (4:4:4) instead of 4:2:0, which needs even sizes.
  QSize size;
  // The shape of a stored pixel (sample aspect ratio), so that a video of oblong
  // pixels shows with its own display aspect. 1:1 for square pixels.
  int pixel_aspect_num = 1, pixel_aspect_den = 1;
  // A typical frame rate, for the encoder's rate control only: each picture keeps the
  // time given with it.
  double frame_rate = 30;
  // Ticks per second of the stored times: 90000 holds the usual rates exactly
  // (24, 25, 29.97, 30, 50, 60, 120, 240).
  int time_base = 90000;
  // libx264's quality (constant rate factor) and speed preset.
  int crf = 18;
  std::string preset = "veryfast";
};

class VideoEncoder {
 public:
  virtual ~VideoEncoder() = default;
  // Opens the output (a temporary file beside `path`). DiskFull, AccessError,
  // PathNotFound... as write_file_atomic gives them; Other when the encoder cannot
  // be set up (no H.264 encoder, a size it refuses).
  virtual WriteResult open(const QString& path, const VideoEncoderSettings& settings) = 0;
  // Adds one picture (any QImage format; scaled to the stored size when it differs)
  // shown from `time_s` seconds on. Times must rise; a time not after the one before
  // is moved one tick after it. False when the picture could not be written (error()
  // says why); the encoder is then of no further use.
  virtual bool add(const QImage& picture, double time_s) = 0;
  // Flushes the encoder, ends the file and renames it into place.
  virtual WriteResult finish() = 0;
  // Drops everything written: no file is left behind.
  virtual void cancel() = 0;
  virtual FileError error() const = 0;
};

// A new encoder of the installed kind (FFmpeg's unless a test installed a fake maker).
std::unique_ptr<VideoEncoder> make_video_encoder();

// The maker of encoders; tests install one that makes fakes.
class VideoEncoderMaker {
 public:
  virtual ~VideoEncoderMaker() = default;
  virtual std::unique_ptr<VideoEncoder> make();
};
std::unique_ptr<VideoEncoderMaker> set_video_encoder_maker(std::unique_ptr<VideoEncoderMaker> maker);

// The fake of tests: keeps every picture and time it is given, writes a small file on
// finish (the pictures' count, so a test sees a file appear); `fail_after` pictures it
// fails with `fail_error` (a full disk).
struct FakeEncoderLog {
  std::vector<QImage> pictures;
  std::vector<double> times;
  VideoEncoderSettings settings;
  QString path;
  bool finished = false, cancelled = false;
  int fail_after = -1;
  FileError fail_error = FileError::DiskFull;
};
class FakeVideoEncoderMaker : public VideoEncoderMaker {
 public:
  std::unique_ptr<VideoEncoder> make() override;
  FakeEncoderLog log;
};
using ScopedFakeVideoEncoder = ScopedBackend<VideoEncoderMaker, FakeVideoEncoderMaker>;

}  // namespace zvk
