// The data file (.dat): the marked data of one run with its parameters and origin,
// as comma-separated records with CRLF line ends. Formats and parses it byte for byte
// (the current "New Format 20Mar97" layout, and the older layout for reading), and
// reads it into and writes it from the experiment state.
#pragma once

#include "core/experiment_state.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace zvk {

inline constexpr char data_format_line[] = "New Format 20Mar97";
// A line after the points, written only when the axes are turned: "Axes angle",
// degrees. Readers that stop after the points never see it.
inline constexpr char data_axes_angle_label[] = "Axes angle";

struct DataPoint {
  float t = 0;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct DataFileRecord {
  QString file_path;  // line 2: the path the file was saved to
  QString caption;    // line 3: the main window caption at saving
  // Lines 4-16: masses, inertias, frame step, range, scale (video_scale_x; both
  // scales are read from it) and origin. The rate is not stored.
  ExperimentParams params;
  std::vector<DataPoint> points;  // point i on line 20 + i

  // Older layout only: the captions of the mass-1, mass-2, frame-step, minimum-frame
  // and maximum-frame buttons, in that order (empty for the current layout).
  QStringList button_captions;
  bool older_layout = false;
};

// A number as the data file writes it: whole values without a point (400, -2000),
// otherwise the fewest digits that read back to the same float (at most 7
// significant), no 0 before the point (.5, -.0333), and exponent form ("1E-05",
// "1.234568E+07") when the written exponent is below -4 or above 6. Values that need
// more than 7 digits read back to within half a unit of their seventh digit. 0 and -0 give "0"; a value
// that is not finite is written as 0.
QString format_data_number(float v);
// The same for a double (frame step), with up to 17 significant digits so that the
// value, and the point count derived from it, read back exactly.
QString format_data_number(double v);

// The whole file in the current layout: 19 header lines and one line per point,
// each ended by CR LF. Text items are quoted; a double quote inside a text becomes a
// single quote so that the file stays readable.
QByteArray format_data_file(const DataFileRecord& record);

enum class DataReadStatus {
  Ok,
  Truncated,  // the file ended early; `points` holds the complete points read
  Refused,    // the frame range does not fit (see the limits), a line is not the
              // record it should be, or a value is outside its range; nothing is to
              // be used
  Damaged,    // an item that should be a number is not, or overflows its field
};

// The largest data file read: the header and 160 bytes for each point of a run of
// `max_points` points (a line of five numbers takes at most about 80).
inline constexpr qint64 data_file_size_limit(int max_points) { return 64 * 1024 + 160 * (qint64(max_points) + 1); }

struct DataParseLimits {
  std::int32_t last_frame = 0;  // the open video's last frame
  int max_points = 50;
};

struct DataParseResult {
  DataReadStatus status = DataReadStatus::Damaged;
  DataFileRecord record;
  // How far the reading got: the parameters (masses, inertias, frame step, range)
  // were read and accepted; the scale; the origin. A Truncated result holds the
  // fields whose flags are set and `points`.
  bool parameters_read = false;
  bool scale_read = false;
  bool origin_read = false;
  // The inertias were in the file (the current layout always has them; the older one
  // has inertia 1 as its "I (kgm^2)" second value or in its closing pairs).
  bool inertia1_read = false;
  bool inertia2_read = false;
  // What is wrong, naming the line, for Refused files whose lines or values are wrong
  // ("line 23 has 6 items, not 5", "line 5 (\"Mass 2\" and its value) is missing",
  // "line 4: mass 1 is -5, not ...") and Damaged ones ("line 8: \"one\" is not a
  // number"); empty otherwise (a frame range that does not fit, a file cut short).
  QString problem;
};

// Parses a data file of either layout. The range is refused (status Refused) before
// any data line is read when the minimum frame is below 0, the maximum frame is above
// `last_frame` or below the minimum, the frame step is below 1, or the point count
// Int((max - min) / step) exceeds `max_points`. Never reads more than point count + 1
// points; lines after them are ignored. Items are as ItemReader gives them (quoted
// items keep their commas).
// Also Refused, with `problem`: in the current layout a line with more or fewer items
// than its record has, a header line missing (its label not where it should be), a
// data line of the older layout with more or fewer than five numbers; a mass, inertia
// or scale outside its range (core/value_ranges.h); times of points 0 and 1 that give
// a frame rate outside its range. A file that ends inside a line is Truncated.
// The record's parameters start as `base`, so the fields a cut file does not reach
// keep their values there.
DataParseResult parse_data_file(const QByteArray& bytes, const DataParseLimits& limits,
                                const ExperimentParams& base = {});

// State operations.

enum class DataFileOutcome {
  Read,       // everything read
  Truncated,  // ended early: the complete parts read stay, the origin is 0, 0
  Refused,    // "Could not open the existing data file." was shown (with the file and
              // the line at fault when a line or value is the reason, or that the
              // file is too large); the state is as before the read
  Missing,    // the file does not exist: both scales 400, origin 0, 0; the caller
              // then runs apply_default_parameters (which shows "Experimental
              // parameters could not be found.  Default parameters will be used.")
  Failed,     // unreadable or damaged: both scales 400, origin 0, 0, no message;
              // nothing else from the file is used
};

// Reads the data file at `path` into the state (limits: state.last_frame and
// state.settings.max_points; only a regular file of at most
// data_file_size_limit(max_points) bytes is read, a larger one is Refused). Read: the parameters, both scales, origin and the points
// 0..point_count; data_file_path = `path` (the file actually read, not the path
// written inside it); point_count recounted; fps = frame_step / (t1 - t0) when
// t1 - t0 > 0; the readouts shown (older layout: the button captions from the file,
// and "Mass 2 (kg)" back when its second caption was "I (kgm^2)"). Truncated: the
// parameters (once all were read and accepted), scale and complete points stay,
// data_file_path = `path` when the parameters were read, the origin becomes 0, 0,
// fps is kept. After every outcome but Read the frame range is clamped again
// (clamp_frame_range). The caller closes the open dialog, sets the drawing scale and
// redraws the video with its marks.
DataFileOutcome read_data_file(const QString& path);

// Writes the current experiment to `path` in the current layout (line 2 = `path`,
// line 3 = the main window's caption, or "Zelvan-Kinetics-" + video_name without a
// main window), through a temporary file renamed into place: a failed write leaves
// any old file whole. On failure shows, when `default_name_save` and the error is
// "Path/File access error", "A file error has occured.  Check to see if the file "
// + path + " is read only, or if you are trying to save to a CD ROM."; then the
// platform's error text ("Disk not ready" offers OK to try again). True when written.
// The caller closes its dialog and redraws the video.
bool write_data_file(const QString& path, bool default_name_save = false);

// The record of the current experiment (points 0..point_count, clipped to the
// arrays), as write_data_file writes it to `path`.
DataFileRecord data_record_from_state(const QString& path);

// Whether the stored times are the frames' own: the frames of the range are unevenly
// timed (frame_timing's rule), at least two points are marked, and the time of every
// marked point is its frame's presentation time from min_frame within 0.1 ms.
// `frame_times` as state.frame_times.
bool times_are_frame_times(const std::vector<double>& frame_times);

}  // namespace zvk
