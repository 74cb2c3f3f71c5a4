// Joins the marking code to the video window: its mouse, key and overlay entries
// (video_input), and what marking asks of the window (pointer, size, frame pixels),
// answered with the video layer's functions (connected in wiring.cpp).
#pragma once

#include <QPointF>
#include <QSizeF>
#include <optional>

namespace zvk {

// Fills video_input(); run once at start-up, before the video window takes events.
// Safe to run again.
void install_marking();

// The video window's pointer shape: 10 up arrow, 2 cross, 5 size.
void set_video_pointer_shape(int code);
// The pointer in video-window pixels, and moving it there (false where the platform
// refuses, or without a video window).
QPointF pointer_in_video_window();
bool move_pointer_in_video_window(QPointF p);
// The video window's size in pixels (empty without one).
QSizeF video_window_pixels();
// A video-window pixel as a pixel of the shown frame; nothing while no frame shows.
std::optional<QPointF> video_window_to_frame(QPointF p);

}  // namespace zvk
