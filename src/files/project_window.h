// Opening a Tracker project in the window: its video opened as any other, then the
// project's rate, range, scale, origin, axes angle, masses and marks applied.
#pragma once

#include <QString>

namespace zvk {

// Opens the project at `path` (.trk; .trz is unpacked first). A project that cannot
// be used shows "The Tracker project could not be opened." with the reason and
// changes nothing. With more than two point masses the user names the two to use.
// The marks go to data sets 1 and 2 at the video pixels where the project has them;
// max_points is raised for this session when the clip has more steps. What the
// project holds that cannot be carried over is listed once in a message. True when
// the video opened with the project's data.
bool open_tracker_project(const QString& path);

// Save - "Tracker project (.trk)": writes the open experiment as a project at `path`:
// the video's path relative to the project's folder, the clip, the rate, the axes
// (origin, scale, angle) and both data sets as point masses "mass A" and "mass B".
// A failed write shows the platform's error text. True when written.
bool write_tracker_project_file(const QString& path);

}  // namespace zvk
