// The marked video and the stroboscopic picture of one run of marks, as the window and
// the command line both make them: the frames of the analysed range with the marks,
// their trail, the origin mark, a scale bar and the time stamp drawn in, or the
// strobe picture with the marks drawn over it.
#pragma once

#include "files/data_file.h"
#include "platform/app_paths.h"
#include "video/frame_export.h"
#include "video/strobe.h"

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

namespace zvk {

struct ExportRun {
  QString video;
  QSize display;                    // the video's pictures as shown, pixels
  DataFileRecord record;            // parameters (range, step, scale, origin, angle) and marks
  double fps = 30;                  // the experiment's rate
  std::vector<double> frame_times;  // the video's own frame times
  bool own_times = false;           // times are the frames' own (frame_times) rather than fps
  QColor set1_color{255, 0, 0}, set2_color{0, 255, 0};
};

// Seconds of `frame` from the first analysed frame, as the program's Time readout.
double run_time_of(const ExportRun& run, int frame);

// Writes the frames min_frame..max_frame with the marks up to each frame drawn in.
FrameExportResult write_marked_video(const ExportRun& run, const QString& out,
                                     std::function<bool(int done, int total)> progress);

// The strobe picture with the objects of both data sets at every `every`-th point
// (0, every, 2 every...) where they are marked, and their marks drawn over them.
StrobeResult make_strobe_picture(const ExportRun& run, int every, std::function<bool(int done, int total)> progress);

// Writes `picture` as PNG, or JPEG when the name ends in .jpg or .jpeg (any case),
// through a temporary file.
WriteResult save_picture(const QImage& picture, const QString& path);

// The messages of a failed export: "Disk full", "Path not found"... for the output,
// else why it could not be made.
QString export_failure_text(FileError error, const QString& why);

}  // namespace zvk
