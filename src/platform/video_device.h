// The media device behind the video command layer: parses the command texts, keeps
// the table of open devices by alias, and paints the current frame into the widget
// attached to a device. Decoding is FfmpegDecoder's business.
#pragma once

#include "platform/grey_channel.h"

#include <QImage>
#include <QSize>
#include <QTransform>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QWidget;

namespace zvk {

// Result codes of video_device_send; 0 is success.
enum VideoDeviceError : int {
  video_ok = 0,
  video_error_unrecognized_command = 261,  // unknown verb, malformed or missing words
  video_error_invalid_device = 263,        // alias not open
  video_error_cannot_open = 266,           // file missing, wrong type, nothing decodes
  video_error_out_of_range = 282,          // frame number or step beyond the video
  video_error_duplicate_alias = 289,       // open under an alias already open
  video_error_no_window = 290,             // no such window handle, or none attached
  video_error_bad_rectangle = 291,         // zero or negative width or height
};

// Executes one command text and returns its result code; `return_text` gets the
// answer (at most 255 characters, empty on failure). Commands, with <A> the alias:
//   open <path> type AVIVideo|MpegVideo alias <A> style child parent <N>
//       The path is everything between "open " and that suffix, taken from the end of
//       the text, so blanks and command words inside a file name are part of the path.
//       AVIVideo takes only RIFF AVI files named .avi or .zvk (any case); MpegVideo any
//       file with a decodable video stream. Answer: the new device's id (> 0).
//   window <A> handle <N>          attach the widget registered under handle N
//   status <A> length|position [wait]   frame count / current frame (0-based)
//   play <A> [wait] [from <F>] [to <T>] shows F..T one after another (F > T plays
//       backwards); F defaults to the current frame, T to the last. Either out of
//       range fails without moving.
//   step <A> [reverse] [wait] [by <n>]  moves n frames (default 1). n may be
//       fractional text: it is rounded half up and taken as at least 1; a negative or
//       non-numeric n fails. A step that would pass either end fails without moving.
//   update <A> hdc <N>             repaints the attached widget (N any live handle)
//   put <A> source|destination [at <x> <y> <w> <h>] [wait]
//       source: part of the frame shown, display pixels from the top-left (default:
//       the whole frame); destination: part of the widget it is drawn into, in logical
//       pixels that the display scale (twips.h) multiplies (default:
//       the whole widget, keeping the picture's aspect ratio, centred on black).
//   put <A> window [wait]          resizes the attached widget to the frame size times
//       the display scale
//   close <A>
// Words are matched without regard to case; numbers may be separated by any run of
// blanks. Numbers may be negative ("-3"). Nothing else is accepted.
int video_device_send(const std::string& command, std::string& return_text);

// Paints the current frame of the device attached to `window` into its destination
// rectangle. Returns false (painting nothing) when no device is attached to it.
bool video_device_paint(QWidget* window, QPainter& painter);

// The current frame of `alias` at display size, rotation applied; null image when the
// alias is not open.
QImage video_device_current_image(const std::string& alias);
// Frame count of `alias`; 0 when it is not open.
// The current frame of `alias` at display size as grey levels (Format_Grayscale8) of
// `channel`, rotation applied, independent of the zoom shown; null image when not open.
// With a `region`, only that part need be made (see FfmpegDecoder::current_grey).
QImage video_device_current_grey(const std::string& alias, GreyChannel channel = GreyChannel::luma,
                                 const QRect& region = QRect());
// Frame `frame` of `alias` as current_grey gives the current one; the current frame
// stays (a frame decoded a moment ago comes from the cache). Null when not open or
// out of range.
QImage video_device_grey_of_frame(const std::string& alias, int frame, GreyChannel channel = GreyChannel::luma);
// Where frame pixels (display size, as current_grey gives them) are drawn in the
// attached window's pixels, following the source and destination rectangles; nullopt
// when the alias is not open or has no window.
std::optional<QTransform> video_device_frame_to_window(const std::string& alias);
int video_device_frame_count(const std::string& alias);
// Size of the frames as shown (sample aspect and rotation applied); empty when not open.
QSize video_device_frame_size(const std::string& alias);

// Presentation time of each frame of `alias` in seconds after frame 0, from the file's
// timestamps (uneven where the file's frames are); empty when not open.
std::vector<double> video_device_frame_times(const std::string& alias);

// What the video stream of `alias` says about its frames. All zero and empty when the
// alias is not open.
struct VideoStreamInfo {
  int frames = 0;
  int width = 0;                  // frame size as stored in the file, pixels
  int height = 0;
  double display_aspect = 0;      // shown width / shown height: sample aspect and rotation applied
  int rotation = 0;               // clockwise degrees the stored frame is turned to be shown
  int display_width = 0;          // frame size as shown, pixels (sample aspect and rotation applied)
  int display_height = 0;
  double fps = 0;                 // 1 / the median frame duration: the rate of a typical frame
  double nominal_fps = 0;         // the rate the file states; 0 when it states none
  double frame_duration_min = 0;  // seconds
  double frame_duration_max = 0;
  std::string codec;              // FFmpeg's short codec name, e.g. "h264"
};
VideoStreamInfo video_device_stream_info(const std::string& alias);

// Told how far the frame index of a file being opened has got (0..1) while "open"
// reads every packet of a file without an index of its own and that takes longer than
// half a second; returning false cancels the open (it fails with
// video_error_cannot_open). An empty function (the default) shows nothing.
void video_device_set_open_progress(std::function<bool(double fraction)> progress);

// Memory for cached decoded frames per device, in bytes. Starts from the environment
// variable ZVK_FRAME_CACHE_MB (megabytes; 256 when unset or not a number). Setting it
// applies to open devices too.
std::size_t video_device_cache_budget();
void video_device_set_cache_budget(std::size_t bytes);

// Frames the decoder of `alias` has produced since its open (for tests and the
// benchmark); 0 when not open.
long long video_device_frames_decoded(const std::string& alias);
// Bytes the device of `alias` has read from its file since the open began (the open
// included); 0 when not open.
long long video_device_bytes_read(const std::string& alias);

}  // namespace zvk
