/*
 * Turns pointer positions in the video window into logical units and metres, and applies the click
 * and key rules that store marks and step frames. Everything reads and writes the shared `state`
 * and reaches the video layer only through app_signals and the asked_* queries. A click first runs
 * track_pointer, so cursor_x/cursor_y hold the press position before store_mark copies them into
 * the active data set.
 */
#include "marking/marking.h"

#include "core/control_panels.h"
#include "core/app_signals.h"
#include "core/experiment_state.h"
#include "core/local_help.h"
#include "core/readouts.h"
#include "marking/axes.h"
#include "marking/video_questions.h"
#include "marking/overlay_menus.h"
#include "marking/scale_origin.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "video/navigation.h"
#include "video/panels.h"

#include <algorithm>

namespace zvk {

namespace {

// Window pixels of the key marker. Once it is set, move_pointer_by keeps moving it and no longer
// tries the real pointer; only forget_key_marker empties it.
std::optional<QPointF> g_key_marker;
int g_cursor_choice = 0;  // 0 until the Cursor menu is used: the saved default shows

// No panel means no play can be running.
bool play_button_idle() { return !state.play_button_pause; }

// Bounded by the shortest of the four mark arrays, so an index is refused when any set lacks it:
// sizes 10, 10, 8, 10 give n = 8, and index 8 is out. t_values is not looked at.
bool index_in_arrays(int index) {
  const std::size_t n = std::min({state.x1_values.size(), state.y1_values.size(),
                                  state.x2_values.size(), state.y2_values.size()});
  return index >= 0 && static_cast<std::size_t>(index) < n;
}

// Runs when a click's data_index falls outside the arrays; after the message it asks for the
// minimum frame, a fresh picture and the overlay, in that order.
void marking_failed() {
  message_box(subscript_out_of_range_text() +
              QStringLiteral(".  Press OK to continue.  This will reset the video to the minimum "
                             "frame.  If the video does not reset to the minimum frame, then press "
                             "the Step>> button until the video frame equals the minimum frame "
                             "before marking the video."));
  emit app_signals().seek_to_min_frame();
  emit app_signals().refresh_video();
  emit app_signals().redraw_overlay();
}

// Right button on the video screen and Page Up.
void step_forward_and_redraw() {
  // The Step>> test reads current_frame after step_forward was emitted: with frame_step 1 and
  // max_frame 10, current_frame 10 gives 11 > 10 and Step>> is disabled, while 9 leaves it on.
  set_enabled(control_panel().back, true);
  emit app_signals().step_forward();
  emit app_signals().update_data_index();
  redraw_current_overlay();
  if (state.current_frame + state.params.frame_step > state.params.max_frame)
    set_enabled(control_panel().step, false);
}

void step_back_and_redraw() {
  emit app_signals().busy_pointer(true);
  set_enabled(control_panel().step, true);
  emit app_signals().step_back();
  emit app_signals().update_readouts();
  if (state.current_frame - state.params.frame_step < state.params.min_frame)
    set_enabled(control_panel().back, false);
  redraw_current_overlay();
  emit app_signals().busy_pointer(false);
}

// Starts from the key marker when one exists, otherwise from the real pointer. The real pointer is
// moved only while there is no marker; once the platform refuses, the marker takes over for this
// and every later arrow key.
void move_pointer_by(double dx, double dy) {
  const QSizeF size = asked_video_window_size();
  const QPointF from = g_key_marker ? *g_key_marker : asked_pointer_position();
  QPointF to = from + QPointF(dx, dy);
  if (!g_key_marker && asked_to_move_pointer(to)) {
    track_pointer(to.x(), to.y(), size.width(), size.height());
    return;
  }
  // The platform keeps the pointer where it is: our own marker moves instead,
  // and stays inside the window.
  to.setX(std::clamp(to.x(), 0.0, std::max(0.0, size.width() - 1)));
  to.setY(std::clamp(to.y(), 0.0, std::max(0.0, size.height() - 1)));
  g_key_marker = to;
  track_pointer(to.x(), to.y(), size.width(), size.height());
  redraw_current_overlay();
}

}  // namespace

QString subscript_out_of_range_text() { return QStringLiteral("Subscript out of range"); }

QPointF pointer_to_logical(double x_px, double y_px, double w_px, double h_px) {
  // The negated tests also catch NaN sizes. In an 800 x 600 window pixel (200, 150) gives
  // (200·400/800, 300 − 150·300/600) = (100, 225).
  if (!(w_px > 0) || !(h_px > 0)) return {0, 0};
  return {x_px * VIDEO_UNITS_WIDE / w_px, VIDEO_UNITS_HIGH - y_px * VIDEO_UNITS_HIGH / h_px};
}

QPointF pointer_to_window_metres(double x_px, double y_px, double w_px, double h_px) {
  const QPointF l = pointer_to_logical(x_px, y_px, w_px, h_px);
  // Divides by the scale in logical units per metre: with scale 400, 100 units are 0.25 m.
  return {l.x() / state.params.video_scale_x, l.y() / state.params.video_scale_y};
}

QPointF pointer_to_data_metres(double x_px, double y_px, double w_px, double h_px) {
  const QPointF m = pointer_to_window_metres(x_px, y_px, w_px, h_px);
  return window_to_axes(m, state.params.x_origin, state.params.y_origin, state.params.axes_angle);
}

void track_pointer(double x_px, double y_px, double w_px, double h_px) {
  if (!(w_px > 0) || !(h_px > 0)) return;
  const QPointF p = state.new_scale_pending ? pointer_to_logical(x_px, y_px, w_px, h_px)
                                            : pointer_to_data_metres(x_px, y_px, w_px, h_px);
  state.cursor_x = static_cast<float>(p.x());
  state.cursor_y = static_cast<float>(p.y());
  // While a scale is being marked the readouts ("X (px)", "Y (px)") give the pixel of
  // the video under the pointer, what a student measures on the frame.
  const std::optional<QPointF> frame =
      state.new_scale_pending ? asked_window_to_frame(QPointF(x_px, y_px)) : std::nullopt;
  // When no frame is shown, window_to_frame gives nothing and the readouts fall back to
  // cursor_x/cursor_y, so during scale marking they then show logical units rather than frame
  // pixels.
  set_readout(readout_panel().x, format_number(frame ? static_cast<float>(frame->x()) : state.cursor_x));
  set_readout(readout_panel().y, format_number(frame ? static_cast<float>(frame->y()) : state.cursor_y));
}

void load_point_marks(std::size_t i, float x1, float y1, float x2, float y2) {
  state.x1_values[i] = x1;
  state.y1_values[i] = y1;
  state.x2_values[i] = x2;
  state.y2_values[i] = y2;
}

bool store_mark() {
  // Any active_data_set other than 1 or 2 stores nothing yet still returns true; only the index
  // test can fail.
  const int i = state.data_index;
  if (!index_in_arrays(i)) return false;
  const auto k = static_cast<std::size_t>(i);
  if (state.active_data_set == 1) {
    state.x1_values[k] = state.cursor_x;
    state.y1_values[k] = state.cursor_y;
  } else if (state.active_data_set == 2) {
    state.x2_values[k] = state.cursor_x;
    state.y2_values[k] = state.cursor_y;
  }
  return true;
}

void handle_video_click(int button, double x_px, double y_px, double w_px, double h_px) {
  if (video_window_help()) return;
  emit app_signals().clear_persistent_image();
  // The press itself is the position, even when no move was reported before it.
  track_pointer(x_px, y_px, w_px, h_px);
  if (state.new_origin_pending) {
    // The origin is placed in window metres, not data metres, so the current origin and axes angle
    // do not shift where the new one lands.
    const QPointF m = pointer_to_window_metres(x_px, y_px, w_px, h_px);
    set_origin(m.x(), m.y());
    return;
  }
  if (axes_angle_pending()) {
    const QPointF m = pointer_to_window_metres(x_px, y_px, w_px, h_px);
    axes_angle_click(m.x(), m.y());
    emit app_signals().refresh_video();
    redraw_current_overlay();
    return;
  }
  // Origin and axes-angle clicks were handled above; from here a running or paused play refuses
  // the click, with a message that depends on whether the advanced frame is showing.
  if (!play_button_idle()) {
    message_box(advanced_frame_showing()
                    ? QStringLiteral("You cannot mark the video in this mode.  Press the 'Stop' "
                                     "button first.")
                    : QStringLiteral("You cannot mark the video in this mode.  Press the 'Pause' "
                                     "button then the 'Stop' button."));
    emit app_signals().refresh_video();
    return;
  }
  if (state.video_mode == 1) {
    if (button == 1) {
      if (state.new_scale_pending) {
        set_scale_point(1);
        return;
      }
      // data_index is brought up to the current frame before the mark is stored, so the mark goes
      // to the frame on screen.
      emit app_signals().update_data_index();
      if (!store_mark()) {
        marking_failed();
        return;
      }
      emit app_signals().refresh_video();
      emit app_signals().redraw_overlay();
    } else if (button == 2) {
      if (state.new_scale_pending) {
        set_scale_point(2);
        return;
      }
      step_forward_and_redraw();
    }
  } else if (button == 2) {
    emit app_signals().step_forward();
    emit app_signals().update_data_index();
    emit app_signals().redraw_graph_overlay();
  }
}

bool handle_video_key(int key, bool pressed) {
  // Ctrl is claimed on press and release alike, even with no video open; every other key acts only
  // on press, so its release returns false.
  if (key == Qt::Key_Control) {
    if (state.video_open) show_data_set(pressed ? 2 : 1);
    return true;
  }
  if (!pressed) return false;
  switch (key) {
    case Qt::Key_Right: move_pointer_by(1, 0); return true;
    case Qt::Key_Left: move_pointer_by(-1, 0); return true;
    case Qt::Key_Up: move_pointer_by(0, -1); return true;
    case Qt::Key_Down: move_pointer_by(0, 1); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      const QSizeF size = asked_video_window_size();
      // Enter clicks at the key marker when one exists, so a mark follows the marker rather than
      // the unmoved real pointer.
      const QPointF at = g_key_marker ? *g_key_marker : asked_pointer_position();
      handle_video_click(1, at.x(), at.y(), size.width(), size.height());
      return true;
    }
    case Qt::Key_PageUp: step_forward_and_redraw(); return true;
    case Qt::Key_PageDown: step_back_and_redraw(); return true;
    default: return false;
  }
}

void add_marking_menu_help() {
  // The default-cursor hint is appended to the three Cursor items only; the Lines and Circles help
  // comes from add_overlay_menu_help.
  const QString tail = QStringLiteral("  To pick this cursor as the default, see the Defaults menu item.");
  add_local_help(MAIN_MENU_WINDOW, QStringLiteral("cursor_cross"),
                 QStringLiteral("Selecting this menu item changes the mouse pointer to a cross when in the video screen.") + tail);
  add_local_help(MAIN_MENU_WINDOW, QStringLiteral("cursor_size"),
                 QStringLiteral("Selecting this menu item changes the mouse pointer to a size icon.") + tail);
  add_local_help(MAIN_MENU_WINDOW, QStringLiteral("cursor_up_arrow"),
                 QStringLiteral("Selecting this menu item changes the mouse pointer to an up arrow when in the video "
                                "screen.") + tail);
  add_local_help(MAIN_MENU_WINDOW, QStringLiteral("video_new_scale"),
                 QStringLiteral("Use this menu item to change the scale in the video.  You must know a Real-World "
                                "distance in the video to use this feature."));
  add_local_help(MAIN_MENU_WINDOW, QStringLiteral("video_new_origin"),
                 QStringLiteral("Use this menu item to change the location of the origin in the video.  The new "
                                "origin's location is identified with a red right angle."));
  add_local_help(MAIN_MENU_WINDOW, QStringLiteral("video_axes_angle"),
                 QStringLiteral("Use this menu item to turn the x and y axes, for a camera that was not held level.  "
                                "Click two points along a line that should be horizontal; the x axis then runs along "
                                "it and every position is measured along the turned axes."));
  add_overlay_menu_help();
}

std::optional<QPointF> key_marker() { return g_key_marker; }
void forget_key_marker() { g_key_marker.reset(); }

void toggle_data_set() {
  emit app_signals().clear_persistent_image();
  if (!state.video_open) return;
  show_data_set(state.active_data_set == 1 ? 2 : 1);
  emit app_signals().seek_to_min_frame();
  emit app_signals().update_readouts();
  emit app_signals().redraw_overlay();
}

void choose_video_cursor(int shape) {
  // Any shape but 2, 5 or 10 is ignored: neither the menu choice nor the pointer changes.
  if (shape != 2 && shape != 5 && shape != 10) return;
  g_cursor_choice = shape;
  emit app_signals().set_video_pointer_shape(shape);
}

// Until a shape is chosen in this run, the checked item is the saved default from settings.
int cursor_menu_choice() { return g_cursor_choice ? g_cursor_choice : state.settings.video_cursor; }

}  // namespace zvk
