// The open dialog `physics_file_open` ("Physics Files"): the video list, the
// directory and drive lists, the "Retrieve Existing Data" and temporary-copy check
// boxes, and its second stage, the data-file list; and the small open-or-capture
// window `video_file_options`.
//
// Controls of `physics_file_open`: `File1` (videos: *.avi, *.zvk, *.mov, *.mp*,
// any letter case), `File2` (*.dat, below the visible area until data retrieval),
// `Dir1`, `Drive1`, `dir_path` (a label with the directory shown), `Check1`
// "Retrieve Existing Data", `Check2` "Copy File to a Temporary File", `Label1`
// "The video file will be saved in a temporary file.", `Command1` "OK",
// `Command2` "Cancel". Clicking (selecting) an entry of File1/File2 is its Click;
// activating an entry of Dir1 (double click, Enter) changes the directory.
#pragma once

#include <QString>
#include <functional>

namespace zvk {

// Loads the open dialog (a loaded one is closed first) with the directory list at
// state.last_open_directory (else state.app_path) and the drive of state.last_open_drive.
void show_physics_file_open();
// Closes it (Unload: the video window is redrawn with its marks).
void close_physics_file_open();
bool physics_file_open_loaded();

// Opens the video selected in `File1` (OK or a double click): see opening.h for the
// names and parameters. With "Retrieve Existing Data" checked the dialog stays open
// and switches to the data files of state.app_path; otherwise it closes.
void open_selected_video();

// Reads the data file at `path` into the experiment (the open dialog's data stage):
// the dialog closes, a missing file leads to the default parameters, and the video
// is shown at its minimum frame with the marks.
void retrieve_data_file(const QString& path);

// The open-or-capture window `video_file_options` ("Video File Options"): `Option1`
// "Open an existing file." (set), `Option2` "Capture a new file.", `Label1` (hidden
// until Option2), `Command2` "OK", `Command1` "Cancel". OK and Cancel set
// state.options_done (Cancel clears open_chosen and capture_chosen), close the
// window and then call `done`.
void video_file_options(std::function<void()> done);
// The choices as Open Video File starts: open an existing file, not answered yet.
void start_open_video_choice();

}  // namespace zvk
