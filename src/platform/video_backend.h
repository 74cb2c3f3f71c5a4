// What the program above the platform sees of the media device: command texts, painting
// into the video window, the current picture and what the file says about its frames.
// The real backend is our FFmpeg device (video_device.h); tests may install a scripted
// device that needs no file.
#pragma once

#include "platform/backend_slot.h"
#include "platform/video_device.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QWidget;

namespace zvk {

// `image` as grey levels of `channel` (Format_Grayscale8): the luma, or a colour
// difference, 128 for grey. Null for a null image.
QImage grey_of(const QImage& image, GreyChannel channel);

class VideoBackend {
 public:
  virtual ~VideoBackend() = default;
  // One command text (see video_device_send); `return_text` gets the answer.
  virtual int send(const std::string& command, std::string& return_text) = 0;
  // Paints the current frame of the device attached to `window`; false when none is.
  virtual bool paint(QWidget* window, QPainter& painter) = 0;
  virtual QImage current_image(const std::string& alias) = 0;
  // The current frame as grey levels of `channel` at display size (Format_Grayscale8);
  // null when the alias is not open. By default made from the current picture. A
  // `region` allows making only that part (the rest of the image is then undefined).
  virtual QImage current_grey(const std::string& alias, GreyChannel channel = GreyChannel::luma,
                              const QRect& = QRect()) {
    return grey_of(current_image(alias), channel);
  }
  // Frame `frame` of the file as current_grey makes the current one, which stays
  // current; null where the device cannot give it. By default none.
  virtual QImage grey_of_frame(const std::string&, int, GreyChannel = GreyChannel::luma) { return QImage(); }
  // Frame pixels to window pixels (see video_device_frame_to_window); by default none.
  virtual std::optional<QTransform> frame_to_window(const std::string&) { return std::nullopt; }
  virtual std::vector<double> frame_times(const std::string& alias) = 0;
  virtual VideoStreamInfo stream_info(const std::string& alias) = 0;
  // Progress of a long frame-index scan during "open"; false from it cancels the open.
  virtual void set_open_progress(std::function<bool(double)> progress) = 0;
};

VideoBackend& video_backend();
std::unique_ptr<VideoBackend> set_video_backend(std::unique_ptr<VideoBackend> backend);

// The scripted device of tests: opens any path (unless `refuse_open`), has `frames`
// frames of `size` at `frame_times` (evenly 1/fps when empty), keeps a position that
// "step", "play ... to" and "status" use as the real device does, and logs every
// command. Pictures are mid grey.
class FakeVideoDevice : public VideoBackend {
 public:
  int send(const std::string& command, std::string& return_text) override;
  bool paint(QWidget* window, QPainter& painter) override;
  QImage current_image(const std::string& alias) override;
  std::vector<double> frame_times(const std::string& alias) override;
  VideoStreamInfo stream_info(const std::string& alias) override;
  void set_open_progress(std::function<bool(double)>) override {}

  std::vector<std::string> commands;
  int frames = 40;
  double fps = 30;
  std::vector<double> times;
  QSize size{320, 240};
  bool refuse_open = false;
  bool open = false;
  int position = 0;
};
using ScopedFakeVideoDevice = ScopedBackend<VideoBackend, FakeVideoDevice>;

}  // namespace zvk
