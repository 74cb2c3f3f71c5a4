// The video-layer actions that marking, scale/origin and the overlay call: stepping,
// refreshing, redrawing, the pointer. The video window replaces the no-op defaults
// with its own functions; tests replace them with recorders.
#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace zvk {

struct MarkingHooks {
  // Repaint the current frame (the temporary drawing goes away).
  std::function<void()> refresh_video;
  // Clear the video window's persistent image.
  std::function<void()> clear_persistent_image;
  // Draw the video-screen overlay (draw_overlay) on the video window; the window
  // repaints an MPEG picture first.
  std::function<void()> redraw_overlay;
  // Draw the graph-screen overlay (draw_graph_overlay) on the video window.
  std::function<void()> redraw_graph_overlay;
  // Re-read the position, set data_index and t_values[data_index] and the readouts;
  // reports an index outside the arrays itself. Nothing while no video is open.
  std::function<void()> update_data_index;
  std::function<void()> update_readouts;
  // Move by frame_step inside min_frame..max_frame (nothing at the ends).
  std::function<void()> step_forward;
  std::function<void()> step_back;
  std::function<void()> seek_to_min_frame;
  // Apply the zoom geometry of the video window (after an overlay menu choice).
  std::function<void()> apply_video_geometry;
  // Hourglass pointer on (true) and off (false).
  std::function<void(bool)> busy_pointer;
  // Graph screens: move the time marker of every graph to data_index.
  std::function<void()> draw_time_lines;
  // True when the wizard has OPTION 5 or OPTION 6 selected (a fixed axis of rotation).
  std::function<bool()> rotation_axis_option;
  // Clears a check box of the experimental-parameters window ("Video Scale",
  // "Video Origin") while it is open.
  std::function<void(const QString&)> clear_parameter_check;
  // The video window's pointer shape: 10 up arrow, 2 cross, 5 size.
  std::function<void(int)> set_video_pointer_shape;
  // Pointer position in video-window pixels, and moving it there. set_pointer
  // returns false where the platform refuses to move the pointer (Wayland); the
  // arrow keys then move a marker of the program's own (see marking.h).
  std::function<QPointF()> pointer_position;
  std::function<bool(QPointF)> set_pointer_position;
  // Size of the video window in pixels (the 400 x 300 unit area).
  std::function<QSizeF()> video_window_size;
  // A video-window pixel as a pixel of the video's frame (x to the right, y down from
  // the frame's top-left corner, as shown: turned and with its pixel shape); nothing
  // while no frame is shown.
  std::function<std::optional<QPointF>(QPointF)> window_to_frame;
};

// The hooks in use; every member is set (no-ops, pointer at (0, 0), window 400 x 300
// pixels, set_pointer refused) until the video layer installs its own.
MarkingHooks& marking_hooks();
// Puts every hook back to its default.
void reset_marking_hooks();

// Redraws the overlay of the screen showing: the video-screen overlay while
// video_mode is 1, the graph-screen overlay otherwise.
void redraw_current_overlay();

// Calls `f` when it is set; an emptied hook does nothing and returns R{}.
template <class R, class... A, class... Args>
R call_hook(const std::function<R(A...)>& f, Args&&... args) {
  if (f) return f(std::forward<Args>(args)...);
  return R();
}

}  // namespace zvk
