// The video command layer: every control of the video goes through one text command
// to the media device under the alias `physicsvideo`; the return text and result
// code land in `mci_return` and `mci_error`. Opening, closing, refreshing and seeking.
#pragma once

#include "platform/media_probe.h"

#include <QString>

#include <cstdint>

namespace zvk {

// A number as command text: one blank then the digits, or "-" then the digits
// ("play physicsvideo wait from " + number_text(12) gives two blanks before 12).
QString number_text(double v);

// Sends one command. Pending window events run first, except for step commands.
// Nothing is shown for a failure: the code stays in state.mci_error.
void send_video_command(const QString& text);

// Opens state.video_file: AVIVideo first, then MpegVideo; on a double failure the
// could-not-open message is shown once and state.video_open stays false. A scan of
// the frames that takes longer than half a second shows a progress dialog
// (`open_progress`) whose Cancel makes the open fail quietly. Fills state.frame_times.
void open_video();
// Clears the persistent image; closes the device when a video is open.
void close_video();
// Draws the current frame again into the video window (when a video is open).
void refresh_video();
// current_frame = the device's position (0 when the command fails).
void read_position();
// Shows min_frame (play from min_frame to min_frame) and sets the basic step buttons.
void seek_to_min_frame();
// Plays play_from..play_to, then updates the readouts.
void play_range();
// Plays `from`..`to` as play_range does.
void play_frames(std::int32_t from, std::int32_t to);
// Shows `frame` (play from it to it); nothing else follows.
void seek_to_frame(std::int32_t frame);
// The frame shown, as the graph screens point at it before seeking.
void set_current_frame(std::int32_t frame);

// The video window's persistent image (kept across repaints): clear_persistent_image
// clears it and turns it off; set_persistent_image turns it on and clears it.
void clear_persistent_image();
void set_persistent_image();
bool persistent_image_on();

// The message shown when no device type can open a video: the path, then that the
// file was not found (or is a folder, or no regular file), that it is incomplete (an
// MP4/MOV file cut short), or what could not be decoded (the codec's name when the
// container was read) and the conversion that usually helps. The last form probes
// state.video_file.
QString could_not_open_video_message(const QString& path, bool container_read, const QString& codec,
                                     bool incomplete = false);
QString could_not_open_video_message(const QString& path, const MediaProbe& probe);
QString could_not_open_video_message();

// The last open_video was cancelled at its progress dialog (it then failed quietly).
bool video_open_cancelled();

}  // namespace zvk
