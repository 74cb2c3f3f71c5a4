/*
 * Adapts the FFmpeg-based device functions to the VideoBackend interface, keeps the process-wide
 * backend in a slot, turns pictures into grey channels, and implements the scripted test device.
 * FfmpegVideoBackend has no state: each call goes to the video_device function of the same name.
 * video_backend() returns what the slot holds, and set_video_backend installs another backend and
 * hands back what the slot returns. FakeVideoDevice keeps its state in public fields that send
 * changes and the other methods read, so a test must send "open" before painting or querying gives
 * anything but empty results.
 */
#include "platform/video_backend.h"

#include <QPainter>
#include <algorithm>
#include <QString>
#include <QStringList>

namespace zvk {

namespace {

// Forwards every call, including current_grey, grey_of_frame and frame_to_window, whose
// VideoBackend defaults would otherwise derive from current_image or return nothing.
class FfmpegVideoBackend : public VideoBackend {
 public:
  int send(const std::string& command, std::string& return_text) override {
    return video_device_send(command, return_text);
  }
  bool paint(QWidget* window, QPainter& painter) override { return video_device_paint(window, painter); }
  QImage current_image(const std::string& alias) override { return video_device_current_image(alias); }
  QImage current_grey(const std::string& alias, GreyChannel channel, const QRect& region) override {
    return video_device_current_grey(alias, channel, region);
  }
  QImage grey_of_frame(const std::string& alias, int frame, GreyChannel channel) override {
    return video_device_grey_of_frame(alias, frame, channel);
  }
  std::optional<QTransform> frame_to_window(const std::string& alias) override {
    return video_device_frame_to_window(alias);
  }
  std::vector<double> frame_times(const std::string& alias) override { return video_device_frame_times(alias); }
  VideoStreamInfo stream_info(const std::string& alias) override { return video_device_stream_info(alias); }
  void set_open_progress(std::function<bool(double)> progress) override {
    video_device_set_open_progress(std::move(progress));
  }
};

// A function-local static is built on first use, so the slot exists before any other translation
// unit's static code calls video_backend().
BackendSlot<VideoBackend, FfmpegVideoBackend>& slot() {
  static BackendSlot<VideoBackend, FfmpegVideoBackend> s;
  return s;
}

}  // namespace

// A null image comes back unchanged for any channel; luma uses Qt's own grey conversion, and only
// the colour differences are computed per pixel below.
QImage grey_of(const QImage& image, GreyChannel channel) {
  if (image.isNull() || channel == GreyChannel::luma)
    return image.isNull() ? image : image.convertToFormat(QImage::Format_Grayscale8);
  // RGB32 lets every scanline be read as QRgb values whatever the input format was.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  QImage out(rgb.size(), QImage::Format_Grayscale8);
  // Full-range BT.601 colour differences.
  const bool blue = channel == GreyChannel::blue_difference;
  for (int y = 0; y < rgb.height(); ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    uchar* dst = out.scanLine(y);
    for (int x = 0; x < rgb.width(); ++x) {
      const double r = qRed(src[x]), g = qGreen(src[x]), b = qBlue(src[x]);
      // For any grey pixel both weights cancel to 128; for example, r=g=b=100 gives 128 - 16.87 -
      // 33.13 + 50 = 128. Pure blue (0,0,255) gives 128 + 127.5 = 255.5 for the blue difference.
      const double v = blue ? 128 - 0.168736 * r - 0.331264 * g + 0.5 * b : 128 + 0.5 * r - 0.418688 * g - 0.081312 * b;
      // Adding 0.5 before truncating rounds to nearest, and the clamp keeps saturated colours in
      // range: pure blue's 255.5 + 0.5 becomes 255.
      dst[x] = static_cast<uchar>(std::clamp(v + 0.5, 0.0, 255.0));
    }
  }
  return out;
}

VideoBackend& video_backend() { return slot().get(); }
std::unique_ptr<VideoBackend> set_video_backend(std::unique_ptr<VideoBackend> backend) {
  return slot().install(std::move(backend));
}

// Every command is logged first, failing ones included. Only the verb is lower-cased; keywords
// such as "by" or "length" must match exactly.
int FakeVideoDevice::send(const std::string& command, std::string& return_text) {
  commands.push_back(command);
  return_text.clear();
  const QStringList words = QString::fromStdString(command).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty()) return video_error_unrecognized_command;
  const QString verb = words[0].toLower();
  // The number after the first occurrence of `word`, or `fallback` when the word is absent or
  // last; text that is not a number yields 0 from toInt.
  auto number_after = [&](const char* word, int fallback) {
    const int i = words.indexOf(QString::fromLatin1(word));
    return i >= 0 && i + 1 < words.size() ? words[i + 1].toInt() : fallback;
  };
  if (verb == QLatin1String("open")) {
    // No alias is recorded, so this fake holds one device, and a second open fails until "close".
    if (refuse_open || open) return video_error_cannot_open;
    open = true;
    position = 0;
    return_text = "1";
    return video_ok;
  }
  // Every verb other than open, unknown ones included, needs the device open first.
  if (!open) return video_error_invalid_device;
  if (verb == QLatin1String("close")) {
    open = false;
    return video_ok;
  }
  if (verb == QLatin1String("status")) {
    // Any status item other than "length" answers the position.
    return_text = std::to_string(words.contains(QStringLiteral("length")) ? frames : position);
    return video_ok;
  }
  if (verb == QLatin1String("step")) {
    const int n = number_after("by", 1);
    // With 40 frames at position 38, "step a by 3" aims at 41, fails, and leaves the position at
    // 38.
    const int to = words.contains(QStringLiteral("reverse")) ? position - n : position + n;
    if (to < 0 || to >= frames) return video_error_out_of_range;
    position = to;
    return video_ok;
  }
  if (verb == QLatin1String("play")) {
    // Play jumps straight to `to` without passing the frames between; "play a from 5" with 40
    // frames ends at 39.
    const int from = number_after("from", position), to = number_after("to", frames - 1);
    if (from < 0 || from >= frames || to < 0 || to >= frames) return video_error_out_of_range;
    position = to;
    return video_ok;
  }
  // Unknown verbs also succeed here.
  return video_ok;  // window, put, update
}

bool FakeVideoDevice::paint(QWidget*, QPainter& painter) {
  if (!open) return false;
  painter.fillRect(painter.window(), Qt::gray);
  return true;
}

QImage FakeVideoDevice::current_image(const std::string&) {
  if (!open) return QImage();
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::gray);
  return image;
}

std::vector<double> FakeVideoDevice::frame_times(const std::string&) {
  if (!open) return {};
  if (!times.empty()) return times;
  std::vector<double> t(static_cast<std::size_t>(frames));
  // At 30 fps, frame 3 is at 0.1 s.
  for (int i = 0; i < frames; ++i) t[static_cast<std::size_t>(i)] = i / fps;
  return t;
}

VideoStreamInfo FakeVideoDevice::stream_info(const std::string& alias) {
  VideoStreamInfo info;
  if (!open) return info;
  info.frames = frames;
  info.width = size.width();
  info.height = size.height();
  info.display_aspect = static_cast<double>(size.width()) / size.height();
  const std::vector<double> t = frame_times(alias);
  double lo = 1e300, hi = 0;
  // lo starts far above any gap so the first gap replaces it; both stay unused when there are
  // fewer than two times.
  for (std::size_t i = 1; i < t.size(); ++i) lo = std::min(lo, t[i] - t[i - 1]), hi = std::max(hi, t[i] - t[i - 1]);
  info.frame_duration_min = t.size() > 1 ? lo : 1 / fps;
  info.frame_duration_max = t.size() > 1 ? hi : 1 / fps;
  info.display_width = size.width();
  info.display_height = size.height();
  std::vector<double> durations;
  for (std::size_t i = 1; i < t.size(); ++i) durations.push_back(t[i] - t[i - 1]);
  // nth_element puts the middle gap (the upper of the two for an even count) at size/2 without a
  // full sort; 40 frames give 39 gaps and index 19.
  std::nth_element(durations.begin(), durations.begin() + durations.size() / 2, durations.end());
  // Falls back to `fps` when there are no gaps or the median gap is not positive; the negated
  // comparison also catches NaN.
  info.fps = durations.empty() || !(durations[durations.size() / 2] > 0) ? fps : 1 / durations[durations.size() / 2];
  info.nominal_fps = fps;
  info.codec = "fake";
  return info;
}

}  // namespace zvk
