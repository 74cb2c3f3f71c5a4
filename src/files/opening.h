// Opening an experiment: the names that belong to a video (data file, lab documents,
// older parameter file), the temporary copy, the parameters read from the video or
// its older parameter file, and the fallback to default parameters.
#pragma once

#include <QString>

namespace zvk {

// `path` with its extension (found at the last dot of the file name, not of a
// directory) replaced by `extension` (without the dot): "a/CART.AVI" -> "a/CART.txt",
// "a/clip.mpeg" -> "a/clip.txt". A name without a dot gets "." + extension added.
QString replace_extension(const QString& path, const QString& extension);

// The names derived from a video's full path. `app_path` is the program's data
// directory (state.app_path). Both "/" and "\" separate directories.
struct VideoNames {
  QString file_name;              // N: the name after the last separator
  QString directory;              // D with its trailing separator ("" without one)
  QString video_name;             // N without its extension
  QString caption;                // "Zelvan-Kinetics-" + video_name
  QString data_file_path;         // app_path / video_name + ".dat"
  QString lab_document_path;      // D + the first five characters of N + ".htm"
  QString browser_document_path;  // the path with "htm" as its extension
  QString parameter_file_path;    // the path with "txt" as its extension
};
VideoNames derive_video_names(const QString& video_path, const QString& app_path);

// The main-window caption for a video name ("Zelvan-Kinetics-" + name).
QString caption_for_video(const QString& video_name);

// Where a data file of the open video is saved under a name of the student's own and
// looked for first when the video is opened again with its data: the video's folder,
// where a student looks for the data beside the video; the program's folder when the
// video's cannot be written (a CD, a shared folder).
QString data_file_folder();

// Opens state.command_line_file (the command line, the browser's video links): the
// experiment is reset, the names set (data_file_path too, as the open dialog does), the temporary
// copy made in browser mode with copy_to_temp_automatic, the parameters read from
// the video, else from its older parameter file, else the defaults (unless a data
// retrieval is pending), and the video shown with its marks.
void open_video_by_path();
// The same after state.command_line_file = path.
void open_video_by_path(const QString& path);

// Copies state.video_file (and its older parameter file when there is one) to
// state.settings.temp_file_name (and its "txt" name) and makes the copy state.video_file.
// Nothing is copied when the two name the same file (compared by identity: the same
// file through another spelling, a link or a hard link counts as the same); the
// source is never deleted or changed. The copy is written beside the target and
// renamed over it, so an old target stays whole when the copy fails. An empty
// temp_file_name means default_temp_file_name(); its directory is created. Errors:
// a missing source skips the step (video_file keeps the source); "Disk not ready"
// asks OK/Cancel to retry; any other error shows the platform's error text and ends
// the copy with video_file still the source. True when video_file is the copy.
bool copy_to_temp_file();

// What the older parameter file gave.
enum class OlderFileOutcome {
  Read,        // complete, or short (what was read is kept)
  Missing,     // no such file
  Unreadable,  // an item that is not a number: the items before it were applied
};

// Reads the older parameter file of state.video_file (parameter_file_path), applies
// its items with their clamps, shows them, and clamps the frame range. Missing or
// unreadable: both scales become 400. Does not run the defaults.
OlderFileOutcome read_older_parameter_file(const QString& parameter_file_path);

// No saved parameters: the whole video as the range, the advanced panels in their
// paused state, and the message "Experimental parameters could not be found.
// Default parameters will be used." (not when `announce` is false: the caller has
// said so already), then the rate question (offer_video_rate) and the video redrawn
// with its marks.
void apply_default_parameters();
void apply_default_parameters(bool announce);

// When the open video's own rate (1 / its mean frame duration) differs from
// default_fps by more than 1 %, asks once whether to use it; Yes sets fps for this
// video (default_fps and the settings file stay).
void offer_video_rate();

// When the frames of the analysed range last unevenly (more than 2 %), says so with
// the shortest and longest duration and offers "Use each frame's own time"; Yes sets
// use_frame_times. Does nothing when it is already set.
void note_uneven_timing();

// Sets the caption, video_name, data_file_path and lab_document_path of a video: both
// ways of opening use it.
void set_video_names(const VideoNames& names);
// The open video now lives at `video` under `name` (a lab's own copy of it).
void rename_open_video(const QString& video, const QString& name);
// The lab document of this experiment, the one the browser shows.
void set_browser_document(const QString& path);

// Closes what belongs to the previous experiment before a new video opens: a running
// play loop, the experimental parameters window, the browser window and the video
// window (which closes the video device).
void close_previous_experiment();

}  // namespace zvk
