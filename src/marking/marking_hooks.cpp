/*
 * Holds the single set of marking hooks, built from no-op defaults on first use and replaced
 * wholesale by reset_marking_hooks.
 */
#include "marking/marking_hooks.h"

#include "core/experiment_state.h"

namespace zvk {

namespace {

// Every member is set, so callers find no empty function until one is emptied; the 400 x 300 pixel
// window makes one pixel one logical unit, and the refused pointer move sends the arrow keys to
// the key marker.
MarkingHooks default_hooks() {
  MarkingHooks h;
  h.refresh_video = [] {};
  h.clear_persistent_image = [] {};
  h.redraw_overlay = [] {};
  h.redraw_graph_overlay = [] {};
  h.update_data_index = [] {};
  h.update_readouts = [] {};
  h.step_forward = [] {};
  h.step_back = [] {};
  h.seek_to_min_frame = [] {};
  h.apply_video_geometry = [] {};
  h.busy_pointer = [](bool) {};
  h.draw_time_lines = [] {};
  h.rotation_axis_option = [] { return false; };
  h.clear_parameter_check = [](const QString&) {};
  h.set_video_pointer_shape = [](int) {};
  h.pointer_position = [] { return QPointF(0, 0); };
  h.set_pointer_position = [](QPointF) { return false; };
  h.video_window_size = [] { return QSizeF(400, 300); };
  h.window_to_frame = [](QPointF) { return std::optional<QPointF>(); };
  return h;
}

}  // namespace

MarkingHooks& marking_hooks() {
  static MarkingHooks hooks = default_hooks();
  return hooks;
}

void reset_marking_hooks() { marking_hooks() = default_hooks(); }

void redraw_current_overlay() {
  if (state.video_mode == 1)
    call_hook(marking_hooks().redraw_overlay);
  else
    call_hook(marking_hooks().redraw_graph_overlay);
}

}  // namespace zvk
