/*
 * Each question sets the answer it would take while nothing answers, then emits a signal carrying
 * it by reference so that a connected receiver can overwrite it, and returns whatever the receiver
 * left there.
 */
#include "marking/video_questions.h"

#include "core/app_signals.h"
#include "core/experiment_state.h"

namespace zvk {

QPointF asked_pointer_position() {
  QPointF at(0, 0);
  emit app_signals().pointer_position(at);
  return at;
}

bool asked_to_move_pointer(QPointF to) {
  bool moved = false;
  emit app_signals().set_pointer_position(to, moved);
  return moved;
}

QSizeF asked_video_window_size() {
  QSizeF size(400, 300);
  emit app_signals().video_window_size(size);
  return size;
}

std::optional<QPointF> asked_window_to_frame(QPointF at) {
  std::optional<QPointF> frame;
  emit app_signals().window_to_frame(at, frame);
  return frame;
}

bool asked_rotation_axis_option() {
  bool fixed_axis = false;
  emit app_signals().rotation_axis_option(fixed_axis);
  return fixed_axis;
}

void redraw_current_overlay() {
  // Reads the shared experiment state at call time, so the overlay redrawn follows whichever
  // screen video_mode names now.
  if (state.video_mode == 1)
    emit app_signals().redraw_overlay();
  else
    emit app_signals().redraw_graph_overlay();
}

}  // namespace zvk
