// Opening an experiment: a video with its parameters, its data-file and
// lab-document names, and the fallback to default parameters.
#pragma once

#include <QString>

namespace zvk {

// Opens `path` as the open flow of the command line and the browser do
// (state.command_line_file = path first).
void open_video_by_path(const QString& path);
void open_video_by_path();

// No saved parameters: the whole video as the range, the advanced panels in their
// paused state, and the message "Experimental parameters could not be found..."
void apply_default_parameters();

// The main-window caption for a video name ("Zelvan-Kinetics-" + name).
QString caption_for_video(const QString& video_name);

}  // namespace zvk
