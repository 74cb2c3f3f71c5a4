/*
 * Implements the command-text media device: a static table maps lower-case aliases to Device
 * records, each owning an FfmpegDecoder and an optional watched widget. video_device_send splits
 * the text and dispatches by verb to do_* handlers, which check every word before they touch the
 * decoder; the answer is kept only on success. Painting finds the device attached to a widget,
 * maps the source rectangle onto the destination, and renders again only when frame, visible
 * source or output size changes. A device must be opened and then given a window with "window ...
 * handle" before paint, frame_to_window or "put window" have an effect; close erases the record
 * and with it the decoder.
 */
#include "platform/video_device.h"

#include "platform/ffmpeg_decoder.h"
#include "platform/handles.h"
#include "platform/twips.h"

#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

namespace zvk {

namespace {

struct Device {
  int id = 0;
  std::unique_ptr<FfmpegDecoder> decoder;
  // QPointer turns null when the widget is destroyed, so checks such as `if (dev.window)` stay
  // valid after the widget is gone.
  QPointer<QWidget> window;
  std::optional<QRectF> source;       // display pixels of the frame; whole frame when unset
  std::optional<QRectF> destination;  // widget pixels; whole widget, aspect kept, when unset
  // The last picture painted, reused while frame and geometry stay the same.
  QImage painted;
  // -1 never equals a frame number, so setting it forces the next paint to render again.
  int painted_frame = -1;
  QRectF painted_source;
  QSize painted_size;
};

struct DeviceTable {
  // Keys are stored lower-case, and find_device lower-cases the alias it is given, so aliases
  // match without regard to case.
  std::map<std::string, Device> devices;  // by lower-case alias
  int next_id = 1;
  // Unset until first read; from then on it changes only through video_device_set_cache_budget.
  std::optional<std::size_t> budget;
  // Copied into the options of each later open, so it must be set before the "open" command it
  // should report on.
  std::function<bool(double)> open_progress;
};

DeviceTable& table() {
  static DeviceTable t;
  return t;
}

// Passing chars as unsigned char keeps std::tolower defined for bytes above 127.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Splits on any run of whitespace, so several blanks between words count as one.
std::vector<std::string> split_words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The whole word must be consumed and the value finite: "12abc", "inf" and "nan" are rejected.
std::optional<double> parse_number(const std::string& word) {
  if (word.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  if (end != word.c_str() + word.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int> parse_int(const std::string& word) {
  const auto v = parse_number(word);
  // The bound keeps lround's result within int; halves round away from zero, so "2.5" gives 3 and
  // "-2.5" gives -3.
  if (!v || std::fabs(*v) > 2.0e9) return std::nullopt;
  return static_cast<int>(std::lround(*v));
}

Device* find_device(const std::string& alias) {
  auto& devices = table().devices;
  auto it = devices.find(lower(alias));
  return it == devices.end() ? nullptr : &it->second;
}

// update() only schedules a repaint, so several changes in one event-loop turn paint once.
void frame_changed(Device& dev) {
  if (dev.window) dev.window->update();
}

// The dot must come after the last path separator, so "dir.avi/file" has no extension; the
// comparison is case-insensitive, so ".AVI" passes.
bool has_avi_extension(const std::string& path) {
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  const std::string ext = lower(path.substr(dot));
  return ext == ".avi" || ext == ".zvk";
}

// Checks the 12-byte RIFF header: "RIFF", a 4-byte size, then "AVI ". A file shorter than 12 bytes
// fails the read.
bool has_riff_avi_header(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[12] = {};
  if (!in.read(head, sizeof head)) return false;
  return std::string(head, 4) == "RIFF" && std::string(head + 8, 4) == "AVI ";
}

// "open <path> type <T> alias <A> style child parent <N>": the suffix is matched at the
// end, so whatever comes before it, blanks and command words included, is the path.
int do_open(const std::string& command, std::string& out) {
  // The greedy path group with an anchored suffix makes the path as long as possible: "open my
  // type x.avi type AVIVideo alias v style child parent 0" opens "my type x.avi". icase affects
  // only the keywords; captures keep their case, so the path does too.
  static const std::regex pattern(
      R"(^open ([\s\S]+) type (\S+) alias (\S+) style child parent\s+-?\d+\s*$)",
      std::regex::icase);
  std::smatch m;
  if (!std::regex_match(command, m, pattern)) return video_error_unrecognized_command;
  const std::string path = m[1].str();
  const std::string type = lower(m[2].str());
  const std::string alias = lower(m[3].str());
  // The type is checked before the file, so an unknown type fails even for a file that exists.
  if (type != "avivideo" && type != "mpegvideo") return video_error_cannot_open;
  // A duplicate alias fails before the file is read, so it costs no decoding.
  if (table().devices.count(alias)) return video_error_duplicate_alias;
  FfmpegDecoder::Container container = FfmpegDecoder::Container::any;
  if (type == "avivideo") {
    // AVIVideo needs both the name and the header; a renamed non-AVI file fails.
    if (!has_avi_extension(path) || !has_riff_avi_header(path)) return video_error_cannot_open;
    container = FfmpegDecoder::Container::avi;
  } else if (!std::ifstream(path, std::ios::binary)) {
    return video_error_cannot_open;
  }
  FfmpegDecoder::OpenOptions options;
  options.progress = table().open_progress;
  auto decoder = FfmpegDecoder::open(path, container, video_device_cache_budget(), options);
  if (!decoder) return video_error_cannot_open;
  // The table entry is created only after the decoder opened; ids keep rising and are not reused
  // after close.
  Device& dev = table().devices[alias];
  dev.id = table().next_id++;
  dev.decoder = std::move(decoder);
  out = std::to_string(dev.id);
  return video_ok;
}

bool is_flag(const std::string& w) { return w == "wait" || w == "notify"; }

// Words from index 2 follow the verb and alias; "wait" and "notify" are skipped anywhere, and a
// second "handle" or any other word fails.
int do_window(Device& dev, const std::vector<std::string>& w) {
  std::optional<int> handle;
  for (std::size_t i = 2; i < w.size(); ++i) {
    if (is_flag(w[i])) continue;
    if (w[i] == "handle" && i + 1 < w.size() && !handle) {
      handle = parse_int(w[++i]);
      if (!handle) return video_error_unrecognized_command;
      continue;
    }
    return video_error_unrecognized_command;
  }
  if (!handle) return video_error_unrecognized_command;
  // qobject_cast yields null for an unknown handle or for an object that is not a widget, and both
  // give video_error_no_window.
  auto* widget = qobject_cast<QWidget*>(object_for_handle(*handle));
  if (!widget) return video_error_no_window;
  // The previously attached widget is repainted so it no longer shows this device's picture.
  if (dev.window && dev.window != widget) dev.window->update();
  dev.window = widget;
  // The new widget may differ in size, so the cached picture is discarded.
  dev.painted_frame = -1;
  widget->update();
  return video_ok;
}

// Exactly one item besides flags is allowed: "status a length position" fails.
int do_status(Device& dev, const std::vector<std::string>& w, std::string& out) {
  std::string item;
  for (std::size_t i = 2; i < w.size(); ++i) {
    if (is_flag(w[i])) continue;
    if (!item.empty()) return video_error_unrecognized_command;
    item = w[i];
  }
  if (item == "length") {
    out = std::to_string(dev.decoder->frame_count());
  } else if (item == "position") {
    out = std::to_string(dev.decoder->current_frame());
  } else {
    return video_error_unrecognized_command;
  }
  return video_ok;
}

// repaint() paints synchronously when the widget is visible, so each frame a play passes is drawn
// before the next seek; a hidden widget only gets a scheduled update.
void show_now(Device& dev) {
  if (!dev.window) return;
  if (dev.window->isVisible()) {
    dev.window->repaint();
  } else {
    dev.window->update();
  }
}

// "from" and "to" may each appear once; a repeated one fails the whole command.
int do_play(Device& dev, const std::vector<std::string>& w) {
  FfmpegDecoder& d = *dev.decoder;
  std::optional<int> from, to;
  for (std::size_t i = 2; i < w.size(); ++i) {
    if (is_flag(w[i])) continue;
    if ((w[i] == "from" || w[i] == "to") && i + 1 < w.size()) {
      auto& slot = w[i] == "from" ? from : to;
      if (slot) return video_error_unrecognized_command;
      slot = parse_int(w[++i]);
      if (!slot) return video_error_unrecognized_command;
      continue;
    }
    return video_error_unrecognized_command;
  }
  // For a file with no frames, last is -1, so every play fails the range check.
  const int last = d.frame_count() - 1;
  const int f = from.value_or(d.current_frame());
  const int t = to.value_or(last);
  if (f < 0 || f > last || t < 0 || t > last) return video_error_out_of_range;
  const int dir = f <= t ? 1 : -1;
  // From 2 to 5 this seeks 2, 3 and 4 with a synchronous paint after each, then seeks 5 and stops;
  // the last frame is painted by the scheduled update that follows. When from equals to, it seeks
  // once with no synchronous paint.
  for (int frame = f;; frame += dir) {
    d.seek(frame);
    if (frame == t) break;
    show_now(dev);
  }
  frame_changed(dev);
  return video_ok;
}

int do_step(Device& dev, const std::vector<std::string>& w) {
  bool reverse = false;
  int n = 1;
  bool have_by = false;
  for (std::size_t i = 2; i < w.size(); ++i) {
    if (is_flag(w[i])) continue;
    if (w[i] == "reverse" && !reverse) {
      reverse = true;
      continue;
    }
    if (w[i] == "by" && i + 1 < w.size() && !have_by) {
      const auto v = parse_number(w[++i]);
      // Negative and huge counts fail rather than being clamped.
      if (!v || *v < 0 || *v > 2.0e9) return video_error_unrecognized_command;
      // "by 0.4" gives floor(0.9) = 0, raised to 1; "by 2.5" gives 3.
      n = std::max(1, static_cast<int>(std::floor(*v + 0.5)));
      have_by = true;
      continue;
    }
    return video_error_unrecognized_command;
  }
  FfmpegDecoder& d = *dev.decoder;
  // long long keeps the sum from overflowing for counts near 2e9.
  const long long target = static_cast<long long>(d.current_frame()) + (reverse ? -n : n);
  if (target < 0 || target >= d.frame_count()) return video_error_out_of_range;
  d.seek(static_cast<int>(target));
  frame_changed(dev);
  return video_ok;
}

// The hdc number only has to name some registered object; it is the attached window that gets
// repainted.
int do_update(Device& dev, const std::vector<std::string>& w) {
  std::optional<int> hdc;
  for (std::size_t i = 2; i < w.size(); ++i) {
    if (is_flag(w[i])) continue;
    if (w[i] == "hdc" && i + 1 < w.size() && !hdc) {
      hdc = parse_int(w[++i]);
      if (!hdc) return video_error_unrecognized_command;
      continue;
    }
    return video_error_unrecognized_command;
  }
  if (!hdc) return video_error_unrecognized_command;
  if (!object_for_handle(*hdc) || !dev.window) return video_error_no_window;
  show_now(dev);
  return video_ok;
}

// The numbers after "at": "0 0 480 360", also "0 0-5 7" where a minus sign took the
// place of the blank.
std::optional<std::vector<double>> parse_at_numbers(const std::string& text) {
  // The `whole` pattern accepts only signed numbers with optional blanks between them; the
  // iterator then splits them, so "0 0-5 7" gives 0, 0, -5, 7.
  static const std::regex number(R"([-+]?(\d+\.?\d*|\.\d+))");
  static const std::regex whole(R"(^(\s*[-+]?(\d+\.?\d*|\.\d+))*\s*$)");
  if (!std::regex_match(text, whole)) return std::nullopt;
  std::vector<double> values;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it) {
    values.push_back(std::strtod(it->str().c_str(), nullptr));
  }
  return values;
}

int do_put(Device& dev, const std::vector<std::string>& w) {
  if (w.size() < 3) return video_error_unrecognized_command;
  const std::string what = w[2];
  std::optional<QRectF> rect;
  bool have_at = false;
  for (std::size_t i = 3; i < w.size(); ++i) {
    if (is_flag(w[i])) continue;
    // "at" may come once and never with "window"; it takes every word up to the next flag or the
    // end.
    if (w[i] == "at" && !have_at && what != "window") {
      std::string numbers;
      std::size_t j = i + 1;
      for (; j < w.size() && !is_flag(w[j]); ++j) numbers += " " + w[j];
      const auto values = parse_at_numbers(numbers);
      if (!values || values->size() != 4) return video_error_unrecognized_command;
      const auto& v = *values;
      // The negated comparisons reject zero, negative and NaN widths and heights.
      if (!(v[2] > 0) || !(v[3] > 0)) return video_error_bad_rectangle;
      rect = QRectF(v[0], v[1], v[2], v[3]);
      have_at = true;
      // Setting i to j - 1 makes the loop's increment land on the flag that ended the numbers, or
      // end the loop.
      i = j - 1;
      continue;
    }
    return video_error_unrecognized_command;
  }
  // Without "at", `rect` is empty, so "put a source" resets to the whole frame; "put a
  // destination" likewise resets to the centred fit.
  if (what == "source") {
    dev.source = rect;
  } else if (what == "destination") {
    // Destinations are given in the program's logical pixels; the window is drawn
    // at the display scale.
    const double k = display_scale();
    dev.destination = rect;
    // At scale 1.5, "at 10 20 100 50" becomes 15, 30, 150, 75 in widget pixels.
    if (rect) dev.destination = QRectF(rect->x() * k, rect->y() * k, rect->width() * k, rect->height() * k);
  } else if (what == "window") {
    if (!dev.window) return video_error_no_window;
    const QSize natural = dev.decoder->display_size();
    // A 640x360 display size at scale 1.25 resizes the widget to 800x450.
    dev.window->resize(static_cast<int>(std::lround(natural.width() * display_scale())),
                       static_cast<int>(std::lround(natural.height() * display_scale())));
  } else {
    return video_error_unrecognized_command;
  }
  frame_changed(dev);
  return video_ok;
}

// "open" gets the untouched text so the path keeps its case and blanks; every other command is
// lower-cased word by word.
int send(const std::string& command, std::string& out) {
  const auto words = split_words(command);
  if (words.empty()) return video_error_unrecognized_command;
  const std::string verb = lower(words[0]);
  if (verb == "open") return do_open(command, out);
  // Every verb except open needs at least an alias.
  if (words.size() < 2) return video_error_unrecognized_command;
  std::vector<std::string> w;
  for (const auto& word : words) w.push_back(lower(word));
  if (verb != "window" && verb != "status" && verb != "play" && verb != "step" &&
      verb != "update" && verb != "put" && verb != "close") {
    return video_error_unrecognized_command;
  }
  // The alias is looked up before the rest is parsed, so an unknown alias gives
  // video_error_invalid_device even when the other words are malformed.
  Device* dev = find_device(w[1]);
  if (!dev) return video_error_invalid_device;
  if (verb == "close") {
    for (std::size_t i = 2; i < w.size(); ++i) {
      if (!is_flag(w[i])) return video_error_unrecognized_command;
    }
    // The window pointer is copied first because erasing the record destroys the Device and its
    // decoder; the widget is then repainted without the picture.
    QPointer<QWidget> window = dev->window;
    table().devices.erase(w[1]);
    if (window) window->update();
    return video_ok;
  }
  if (verb == "window") return do_window(*dev, w);
  if (verb == "status") return do_status(*dev, w, out);
  if (verb == "play") return do_play(*dev, w);
  if (verb == "step") return do_step(*dev, w);
  if (verb == "update") return do_update(*dev, w);
  return do_put(*dev, w);
}

}  // namespace

// Text longer than 255 characters is cut to 255.
int video_device_send(const std::string& command, std::string& return_text) {
  return_text.clear();
  std::string out;
  const int code = send(command, out);
  if (code == video_ok) return_text = out.substr(0, 255);
  return code;
}

// Where the source rectangle goes in the window: the destination set, else the whole
// window keeping the picture's shape (black bars fill the rest).
static QRectF destination_of(const Device& dev, const QWidget* window, const QRectF& src) {
  if (dev.destination) return *dev.destination;
  const QRectF all = QRectF(window->rect());
  const double scale = std::min(all.width() / src.width(), all.height() / src.height());
  QSizeF size(src.width() * scale, src.height() * scale);
  if (all.width() - size.width() < 1.0) size.setWidth(all.width());
  if (all.height() - size.height() < 1.0) size.setHeight(all.height());
  // Centred exactly, not on whole pixels: marks and projects place a frame pixel at
  // logical units that assume this.
  return QRectF(QPointF((all.width() - size.width()) / 2, (all.height() - size.height()) / 2), size);
}

std::optional<QTransform> video_device_frame_to_window(const std::string& alias) {
  Device* dev = find_device(alias);
  if (!dev || !dev->window) return std::nullopt;
  const QRectF frame(QPointF(0, 0), QSizeF(dev->decoder->display_size()));
  const QRectF src = dev->source.value_or(frame);
  const QRectF dst = destination_of(*dev, dev->window, src);
  if (src.isEmpty() || dst.isEmpty()) return std::nullopt;
  const double sx = dst.width() / src.width(), sy = dst.height() / src.height();
  // Maps src's top-left onto dst's top-left with independent x and y scales; a source at x=100
  // with sx=2 and dst.x=0 gives an offset of -200.
  return QTransform(sx, 0, 0, sy, dst.x() - src.x() * sx, dst.y() - src.y() * sy);
}

bool video_device_paint(QWidget* window, QPainter& painter) {
  if (!window) return false;
  Device* dev = nullptr;
  // Every device is checked; if several are attached to one widget, the last in alias order is
  // painted.
  for (auto& [alias, d] : table().devices) {
    if (d.window == window) dev = &d;
  }
  if (!dev) return false;
  FfmpegDecoder& d = *dev->decoder;
  const QRectF frame(QPointF(0, 0), QSizeF(d.display_size()));
  const QRectF src = dev->source.value_or(frame);
  const QRectF dst = destination_of(*dev, window, src);
  const bool bars = !dev->destination;
  // Only the part of the source inside the frame is drawn, where it would have gone.
  const QRectF vis = src.intersected(frame);
  QRectF target;
  if (!vis.isEmpty() && !dst.isEmpty()) {
    const double sx = dst.width() / src.width(), sy = dst.height() / src.height();
    target = QRectF(dst.x() + (vis.x() - src.x()) * sx, dst.y() + (vis.y() - src.y()) * sy,
                    vis.width() * sx, vis.height() * sy);
  }
  if (bars) {
    // Black only where the picture does not cover whole pixels: filling the window
    // and then covering it again costs as much as drawing the picture.
    const QPoint inner_tl(static_cast<int>(std::ceil(target.left())), static_cast<int>(std::ceil(target.top())));
    const QPoint inner_br(static_cast<int>(std::floor(target.right())) - 1,
                          static_cast<int>(std::floor(target.bottom())) - 1);
    const QRegion black = QRegion(window->rect()) - QRegion(QRect(inner_tl, inner_br));
    for (const QRect& r : black) painter.fillRect(r, Qt::black);
  }
  // The bars are drawn even when there is no picture to draw.
  if (target.isEmpty()) return true;
  const double dpr = window->devicePixelRatioF();
  // Rendered at device pixels so high-DPI screens get full detail; at least 1x1.
  const QSize out(std::max(1, static_cast<int>(std::lround(target.width() * dpr))),
                  std::max(1, static_cast<int>(std::lround(target.height() * dpr))));
  // Any change of frame, visible source or output size, or no picture yet, renders again;
  // otherwise the cached picture is drawn as it is.
  if (dev->painted_frame != d.current_frame() || dev->painted_source != vis ||
      dev->painted_size != out || dev->painted.isNull()) {
    d.render(vis, out, dev->painted);
    dev->painted.setDevicePixelRatio(dpr);
    dev->painted_frame = d.current_frame();
    dev->painted_source = vis;
    dev->painted_size = out;
  }
  painter.drawImage(target, dev->painted);
  return true;
}

QImage video_device_current_image(const std::string& alias) {
  Device* dev = find_device(alias);
  return dev ? dev->decoder->current_image() : QImage();
}

QImage video_device_current_grey(const std::string& alias, GreyChannel channel, const QRect& region) {
  Device* dev = find_device(alias);
  if (!dev) return QImage();
  QImage grey;
  dev->decoder->current_grey(grey, channel, region);
  return grey;
}

QImage video_device_grey_of_frame(const std::string& alias, int frame, GreyChannel channel) {
  Device* dev = find_device(alias);
  return dev ? dev->decoder->grey_of_frame(frame, channel) : QImage();
}

int video_device_frame_count(const std::string& alias) {
  Device* dev = find_device(alias);
  return dev ? dev->decoder->frame_count() : 0;
}

QSize video_device_frame_size(const std::string& alias) {
  Device* dev = find_device(alias);
  return dev ? dev->decoder->display_size() : QSize();
}

std::size_t video_device_cache_budget() {
  auto& budget = table().budget;
  // Read once: the environment variable is parsed on first use only, and later changes to it are
  // ignored.
  if (!budget) {
    std::size_t mb = 256;
    if (const char* env = std::getenv("ZVK_FRAME_CACHE_MB")) {
      char* end = nullptr;
      const long v = std::strtol(env, &end, 10);
      // Only a whole non-negative decimal number is taken: "512" gives 512 MiB, "0" gives 0, while
      // "abc", "12x" or "-1" keep 256.
      if (end != env && *end == '\0' && v >= 0) mb = static_cast<std::size_t>(v);
    }
    budget = mb * 1024 * 1024;
  }
  return *budget;
}

void video_device_set_cache_budget(std::size_t bytes) {
  table().budget = bytes;
  // Open decoders get the new budget as well as later opens.
  for (auto& [alias, dev] : table().devices) dev.decoder->set_cache_budget(bytes);
}

long long video_device_frames_decoded(const std::string& alias) {
  Device* dev = find_device(alias);
  return dev ? dev->decoder->counters().frames_decoded : 0;
}

long long video_device_bytes_read(const std::string& alias) {
  Device* dev = find_device(alias);
  return dev ? dev->decoder->counters().bytes_read : 0;
}

std::vector<double> video_device_frame_times(const std::string& alias) {
  Device* dev = find_device(alias);
  return dev ? dev->decoder->frame_times() : std::vector<double>();
}

VideoStreamInfo video_device_stream_info(const std::string& alias) {
  VideoStreamInfo info;
  Device* dev = find_device(alias);
  if (!dev) return info;
  const FfmpegDecoder& d = *dev->decoder;
  info.frames = d.frame_count();
  info.width = d.stored_size().width();
  info.height = d.stored_size().height();
  const QSize shown = d.display_size();
  // A zero shown height gives an aspect of 0 rather than a division by zero.
  info.display_aspect = shown.height() > 0 ? static_cast<double>(shown.width()) / shown.height() : 0;
  info.rotation = d.rotation();
  info.display_width = shown.width();
  info.display_height = shown.height();
  // fps stays 0 when the decoder reports no positive median duration.
  info.fps = d.median_frame_duration() > 0 ? 1 / d.median_frame_duration() : 0;
  info.nominal_fps = d.nominal_fps();
  info.frame_duration_min = d.min_frame_duration();
  info.frame_duration_max = d.max_frame_duration();
  info.codec = d.codec_name();
  return info;
}

void video_device_set_open_progress(std::function<bool(double)> progress) {
  table().open_progress = std::move(progress);
}

}  // namespace zvk
