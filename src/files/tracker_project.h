// Projects of Tracker, the open-source video-analysis program (.trk, its XML): read
// into plain values (the video, its clip and rate, the coordinate system, the
// calibrations, the point masses with their marks in video pixels) and written back
// from them. Pure: bytes in, values out; no file is opened here.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace zvk {

// The coordinate system from `frame` on: origin in video pixels (y down), the angle of
// the x axis in degrees counter-clockwise as seen on the screen, pixels per unit.
struct TrkAxes {
  int frame = 0;
  double x_origin = 0, y_origin = 0;
  double angle_deg = 0;
  double x_scale = 1, y_scale = 1;
};

// A tape measure or calibration stick: its ends in video pixels and the length it was
// given (none: a tape that measures instead of setting the scale).
struct TrkCalibration {
  QString name;
  bool stick = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::optional<double> length;
};

struct TrkMark {
  int frame = 0;     // the video's frame number (the index in the project's array)
  double x = 0, y = 0;  // video pixels, (0, 0) the top-left corner, y down
};

struct TrkPointMass {
  QString name;
  double mass = 1;  // kg
  std::vector<TrkMark> marks;  // by rising frame
};

struct TrackerProject {
  QString video_path;   // as written in the project (relative to its folder, "/")
  QString video_kind;   // "image sequence" for still images, else "video"
  double width = 0, height = 0;  // the video's picture in pixels (0 when not given)
  double delta_t_ms = 0;         // milliseconds between frames (0 when not given)
  int video_framecount = 0;
  int startframe = 0, stepsize = 1, stepcount = 0;
  double starttime_ms = 0;
  std::vector<TrkAxes> axes;          // at least one, by rising frame
  std::vector<TrkCalibration> calibrations;
  std::vector<TrkPointMass> masses;   // the point masses that hold marks of their own
  // What the project holds that we cannot carry over, one line each ("model
  // "modelo A" (a computed track)", "the axes change from frame 12 on", ...).
  QStringList not_carried;

  // Pixels per metre: the first calibration given a length (distance between its
  // ends / length), else the coordinate system's x scale at the clip's start frame.
  double pixels_per_metre() const;
  // The axes in force at `frame`.
  const TrkAxes& axes_at(int frame) const;
};

struct TrkReadResult {
  std::optional<TrackerProject> project;
  QString error;  // one line when there is no project ("the project names no video")
};

// Reads a project's XML. Bytes that are not valid UTF-8 are taken as Latin-1 (projects
// saved on some systems mix them). Refused with a one-line error: not XML or not a
// Tracker panel, no video path, no coordinate system, a number that does not read,
// a frame or step out of range, or more than `max_bytes` of text.
TrkReadResult read_tracker_project(const QByteArray& xml, qsizetype max_bytes = 64 * 1024 * 1024);

// Writes a project in the structure of the program's own files: panel size, clip
// (video path, frame count, start frame, step, step count), rate, one coordinate
// frame, a calibration stick when one is given, and the point masses with their marks.
QByteArray write_tracker_project(const TrackerProject& project);

}  // namespace zvk
