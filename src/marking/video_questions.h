// What marking, scale/origin and the overlay ask of the video window, through the
// program's signals (core/app_signals.h), each with the answer it takes while nothing
// answers (tests without a window): pointer at (0, 0), window 400 x 300 pixels, the
// pointer not movable, no frame shown, no fixed axis.
#pragma once

#include <QPointF>
#include <QSizeF>
#include <optional>

namespace zvk {

QPointF asked_pointer_position();
// False where the platform refuses to move the pointer (Wayland).
bool asked_to_move_pointer(QPointF to);
QSizeF asked_video_window_size();
std::optional<QPointF> asked_window_to_frame(QPointF at);
// True when the wizard has OPTION 5 or OPTION 6 selected (a fixed axis of rotation).
bool asked_rotation_axis_option();

// Redraws the overlay of the screen showing: the video-screen overlay while
// video_mode is 1, the graph-screen overlay otherwise.
void redraw_current_overlay();

}  // namespace zvk
