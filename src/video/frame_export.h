// Writing a range of a video's frames into a new video with a drawing over each: the
// frames are decoded one after the other at the video's display size, drawn over by
// the caller, and encoded at the video's own size and shape with each frame's own
// time (H.264 in MP4, no sound). A few frames are held at a time, whatever the length.
#pragma once

#include "platform/errors.h"
#include "platform/ffmpeg_decoder.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace zvk {

// What to write.
struct FrameExportJob {
  QString video_path;
  QString out_path;
  int first_frame = 0, last_frame = 0;  // 0-based, both written
  // Draws over frame `frame` (its picture at display size, `size`); may be empty.
  std::function<void(int frame, QPainter& painter, const QSize& size)> draw;
  // Told after each frame written (done of total); returning false cancels.
  std::function<bool(int done, int total)> progress;
};

enum class ExportOutcome { done, cancelled, failed };

struct FrameExportResult {
  ExportOutcome outcome = ExportOutcome::failed;
  FileError error = FileError::None;  // when the output could not be written
  QString why;                        // a failure that is not the output's, in a few words
  int frames = 0;                     // frames written
};

// Writes `job`. Nothing is left at the output path unless the whole range was written:
// a cancel, a full disk or a frame the decoder cannot give leave no file and an old
// file there whole. The output may not be the video itself (refused with `why`).
FrameExportResult export_frames(const FrameExportJob& job);

// A video opened to read the frames first..last forward, one after the other (the
// decoder keeps only a few frames), and the range clamped to the video.
struct RangeReader {
  std::unique_ptr<FfmpegDecoder> decoder;
  int first = 0, last = 0;
  QSize display;
};
// Nullopt, with why in a few words, when the video cannot be read or the range holds
// none of its frames.
std::optional<RangeReader> open_range(const QString& path, int first, int last, QString* why);

// The size and pixel shape of the output of a video whose frames are stored as
// `stored` with pixels of shape `pixel_num` : `pixel_den`, shown turned by `rotation`
// degrees: the stored pixels and their shape, turned upright (a quarter turn swaps
// the sides of a pixel too).
struct StoredShape {
  QSize size;
  int pixel_aspect_num = 1, pixel_aspect_den = 1;
};
StoredShape stored_shape(const QSize& stored, int pixel_num, int pixel_den, int rotation);

}  // namespace zvk
