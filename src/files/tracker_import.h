// A Tracker project as one of our runs and back: the clip becomes the frame range and
// step, delta_t the rate, the coordinate system the scale, origin and axes angle, and
// two point masses data sets 1 and 2, each mark at the same video pixel. Pure: a
// project and the video's picture size in, a data record and notes out.
#pragma once

#include "files/data_file.h"
#include "files/tracker_project.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace zvk {

struct TrkImport {
  DataFileRecord record;  // params (rate, range, scale, origin, angle, masses), points
  QStringList notes;      // what was not carried over, one line each
  QString error;          // one line when nothing could be made of the project
};

// The index of the point mass named `name` (exact, then ignoring case), or nullopt.
std::optional<int> find_point_mass(const TrackerProject& project, const QString& name);

// The run of `project` over a picture of w x h pixels (the video's frames). Data set 1
// is the point mass `first`, data set 2 `second` (-1: none), their masses mass 1 and 2
// (a mass not above 0 becomes 1 for mass 1 and 0 for mass 2). Frames: min_frame =
// startframe, frame_step = stepsize, max_frame = the clip's last step; point i is
// frame min_frame + i x frame_step at time i x frame_step x delta_t. Marks on frames
// off that grid are listed in the notes. A delta_t of 0 takes `fallback_fps`.
TrkImport import_tracker_run(const TrackerProject& project, double w, double h, int first, int second,
                             double fallback_fps = 30);

// Our run as a project over a picture of w x h pixels of the video at `video_path`
// (relative, "/") with `video_frames` frames: the clip from the frame range and step,
// delta_t from the rate, the coordinate system from scale, origin and angle, the two
// data sets as point masses `names` (their marks at the video pixels where they are
// shown). A data set without any mark is left out unless it is data set 1.
TrackerProject export_tracker_run(const DataFileRecord& record, double w, double h, const QString& video_path,
                                  int video_frames, const QString& name1 = QStringLiteral("mass A"),
                                  const QString& name2 = QStringLiteral("mass B"));

}  // namespace zvk
