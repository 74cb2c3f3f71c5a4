// What the command-line modes share: texts of numbers, the check of a file named on
// the command line, the facts of a video and the parameters saved in it.
#pragma once

#include "core/experiment_state.h"
#include "core/value_ranges.h"
#include "files/data_file.h"
#include "graphs/analysis_table.h"
#include "platform/video_backend.h"
#include "shell/command_line.h"
#include "shell/marked_exports.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zvk::batch {

std::string text(const QString& s);

std::string fixed(double v, int decimals);

// The fewest digits that read back as the same 32-bit float ("29.97", "400").
std::string shortest(float v);

// The plot names of --analyze --plots, joined by commas.
std::string plot_name_list();

// Why the file cannot be read as a `kind` ("video", "data") file, found before it is
// opened: "not found", a folder, not a regular file (a pipe, a device), no permission.
// Empty when it may be opened.
std::string unusable_file(const QString& path, const char* kind);

// Why an output file may not be written: it is one of `inputs` (the same file, after
// links), a folder, or (unless `video_output`) a video that a data or CSV file would
// replace. Empty when it may.
std::string output_refused(const QString& output, const QStringList& inputs, bool video_output = false);

// Opens the file on the media device long enough to read what it says about its
// frames (and, with `frame_times`, each frame's time). Why not, in a few words, when
// it cannot be opened.
std::optional<VideoStreamInfo> read_video_facts(const QString& path, std::string* why,
                                                std::vector<double>* frame_times = nullptr);

// The largest run of points the modes without a video read from a data file.
inline constexpr int batch_max_points = 1000000;

// A data file's bytes as the marks of a run for --analyze: parsed with no video to hold
// the range against (any range up to batch_max_points), at least two points. Why not,
// naming the line at fault where there is one, when they cannot be used.
std::optional<DataFileRecord> marked_data_of(const QByteArray& bytes, std::string* why);

// The same for a data file, read only when it is a regular file of at most
// data_file_size_limit(batch_max_points) bytes.
std::optional<DataFileRecord> read_marked_data(const QString& path, std::string* why);

// What --analyze gives of a pass: its notes and the data table.
struct TableOfRun {
  AnalysisReport report;
  DataTable table;
};

// The check the wizard makes before it analyses (every point the option needs is
// marked, a rotation about a fixed axis has its origin placed), then the pass, the
// graph set and the data table of `record` as the graph screens make them. Why not
// (the missing point's message) when the check fails.
std::optional<TableOfRun> analyze_run(const DataFileRecord& record, const AnalysisChoices& choices, float gravity,
                                      std::string* why);

// Logical units of the video window per video pixel: a frame of w x h display pixels
// is shown whole in the 400 x 300 unit window, keeping its shape. 0 without a size.
double units_per_video_pixel(double w, double h);
double units_per_video_pixel(const VideoStreamInfo& info);

// The saved_ lines of --info and --set-params: saved_scale is the scale as the file
// keeps it, in logical units of the 400 x 300 video window per metre;
// saved_scale_px_per_m the same in pixels of `info`'s video.
void print_saved(const ExperimentParams& p, const VideoStreamInfo& info, std::ostream& out);

// The parameters the program loads from the file's chunk, when it has ours.
std::optional<ExperimentParams> saved_parameters(const QString& path);

// What the program would take for this video before a change: its chunk, else its
// older parameter file, else the defaults over the whole video at the video's own
// rate (`own_fps`, when above 0).
ExperimentParams current_parameters(const QString& path, std::int32_t last_frame, double own_fps);

// A number that fits a 32-bit float: above 0, or 0 or more. Why not, when it fails.
std::optional<float> float_value(const QString& word, bool zero_allowed, std::string* why);

// A number inside `range` ("is not a number from 0.0001 to 1000000 frames per second").
std::optional<float> range_value(const QString& word, const ValueRange& range, std::string* why);

// A whole number of at least `least` that fits a frame number.
std::optional<std::int32_t> whole_value(const QString& word, std::int32_t least);

// A data file read for a video of `frames` frames (its range must fit): why not
// ("not found", "is damaged: ...", "its frame range does not fit the video") when it
// cannot be used.
std::optional<DataFileRecord> read_data_for_video(const QString& path, int frames, std::string* why);

// The rate of a data file's run: as its times give it, else the rate saved in the
// video, else `otherwise`.
double rate_of_data(const DataFileRecord& record, const QString& video, double otherwise);

// The video, data file and output of --export-video and --strobe (VIDEO --data
// DATAFILE --out OUT) read into one run: the data file read against the video (its
// range must fit), the rate from its times (else the video's saved rate, else its own),
// the frames' own times where the data file's times are theirs. A failure is one line
// on `err` after `mode`; nullopt then. `video_output`: OUT may be a video.
std::optional<ExportRun> export_run_of(const CommandLine& line, const char* mode, bool video_output,
                                       std::ostream& err);

// Modes that draw (texts need fonts) start Qt's offscreen platform once: no window
// system is needed or touched.
void ensure_drawing();

// One progress line on standard error ("writing: frame 12 of 40 (30 %)"), written over
// itself as the work goes on; end() closes it.
class ProgressLine {
 public:
  ProgressLine(std::ostream& err, const char* what) : err_(err), what_(what) {}
  bool operator()(int done, int total);
  void end();

 private:
  std::ostream& err_;
  const char* what_;
  int shown_ = -1;
};

}  // namespace zvk::batch
