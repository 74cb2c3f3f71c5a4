/*
 * Copies a frame range of a video into a new video, with a caller's drawing over each frame.
 * open_range opens an FFmpeg decoder and clamps the range to the video's frames. stored_shape
 * works out the output size and pixel aspect from the stored frames and the rotation.
 * export_frames then seeks to each frame, renders it at display size, lets job.draw paint on it
 * and adds it to the encoder with its time measured from the first frame. A failed add or a false
 * from job.progress cancels the encoder and returns at once; only a successful finish sets the
 * outcome to done.
 */
#include "video/frame_export.h"

#include "platform/app_paths.h"
#include "platform/ffmpeg_decoder.h"
#include "platform/video_encoder.h"

#include <QPainter>

#include <algorithm>
#include <numeric>

namespace zvk {

StoredShape stored_shape(const QSize& stored, int pixel_num, int pixel_den, int rotation) {
  const bool turned = rotation == 90 || rotation == 270;
  // A zero or negative aspect term counts as square pixels.
  if (pixel_num <= 0 || pixel_den <= 0) pixel_num = pixel_den = 1;
  const int g = std::gcd(pixel_num, pixel_den);
  StoredShape s{turned ? stored.transposed() : stored, pixel_num / g, pixel_den / g};
  // Example: 1920x1080 stored with 8:6 pixels and rotation 90 reduces to 4:3, then turns to
  // 1080x1920 with 3:4 pixels.
  if (turned) std::swap(s.pixel_aspect_num, s.pixel_aspect_den);
  return s;
}

std::optional<RangeReader> open_range(const QString& path, int first, int last, QString* why) {
  RangeReader r;
  // The decoder opens with a cache budget of 32 << 20, which is lowered once the display size is
  // known.
  r.decoder = FfmpegDecoder::open(path.toStdString(), FfmpegDecoder::Container::any, std::size_t(32) << 20);
  if (!r.decoder) {
    *why = QStringLiteral("the video could not be read");
    return std::nullopt;
  }
  r.first = std::max(0, first);
  // Example: range 10..500 on a 300-frame video reads 10..299, while 400..500 gives last 299 below
  // first 400 and is refused.
  r.last = std::min(last, r.decoder->frame_count() - 1);
  if (r.last < r.first) {
    *why = QStringLiteral("the range holds no frame of the video");
    return std::nullopt;
  }
  r.display = r.decoder->display_size();
  // Forward steps need no cache beyond the frames being worked on.
  r.decoder->set_cache_budget(std::size_t(3) * r.display.width() * r.display.height() * 4);
  return r;
}

FrameExportResult export_frames(const FrameExportJob& job) {
  FrameExportResult result;
  // Refused before the decoder or the encoder is opened.
  if (same_file(job.out_path, job.video_path)) {
    result.why = QStringLiteral("the output is the video itself");
    return result;
  }
  std::optional<RangeReader> reader = open_range(job.video_path, job.first_frame, job.last_frame, &result.why);
  if (!reader) return result;
  FfmpegDecoder* decoder = reader->decoder.get();
  const int first = reader->first, last = reader->last;
  const QSize display = reader->display;
  const std::vector<double>& times = decoder->frame_times();

  VideoEncoderSettings settings;
  const auto [pixel_num, pixel_den] = decoder->sample_aspect();
  const StoredShape shape = stored_shape(decoder->stored_size(), pixel_num, pixel_den, decoder->rotation());
  settings.size = shape.size;
  settings.pixel_aspect_num = shape.pixel_aspect_num;
  settings.pixel_aspect_den = shape.pixel_aspect_den;
  const double typical = decoder->median_frame_duration();
  // The rate is the inverse of the median frame duration, so a median of 0.04 gives 25; with no
  // positive median the settings' own rate stays.
  if (typical > 0) settings.frame_rate = 1 / typical;

  std::unique_ptr<VideoEncoder> encoder = make_video_encoder();
  if (const WriteResult opened = encoder->open(job.out_path, settings); !opened) {
    result.error = opened.error;
    return result;
  }
  const int total = last - first + 1;
  const QRectF whole(QPointF(0, 0), QSizeF(display));
  QImage picture;
  for (int f = first; f <= last; ++f) {
    decoder->seek(f);
    decoder->render(whole, display, picture);
    if (job.draw) {
      QPainter painter(&picture);
      job.draw(f, painter, display);
    }
    // Times count from the first frame of the range, so the output starts at 0: with times[first]
    // 2.0 and times[f] 2.5 the frame goes in at 0.5. A frame past the end of the time list gets 0.
    const double t = static_cast<std::size_t>(f) < times.size() ? times[f] - times[first] : 0;
    if (!encoder->add(picture, t)) {
      // An encoder error of None is reported as Other, so a failed add always leaves an error in
      // the result.
      result.error = encoder->error() == FileError::None ? FileError::Other : encoder->error();
      encoder->cancel();
      return result;
    }
    ++result.frames;
    // Called with frames done out of total, for example 3 of 10 after the third; false cancels and
    // returns cancelled, with the frames written so far still counted.
    if (job.progress && !job.progress(f - first + 1, total)) {
      encoder->cancel();
      result.outcome = ExportOutcome::cancelled;
      return result;
    }
  }
  // The outcome stays failed unless finish succeeds.
  if (const WriteResult finished = encoder->finish(); !finished) {
    result.error = finished.error;
    return result;
  }
  result.outcome = ExportOutcome::done;
  return result;
}

}  // namespace zvk
