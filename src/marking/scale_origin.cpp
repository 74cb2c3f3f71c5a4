/*
 * Changes to the scale, the origin and the axes angle are run as small modes driven by menu calls
 * and mouse clicks. A start call shows instructions and sets a pending flag, later clicks supply
 * the points, and a finishing step converts the stored marks. Each conversion walks points
 * 0..stored_points() of both data sets, skips UNMARKED coordinates, and rewrites the stored values
 * so each mark keeps its place on the screen under the new scale, origin or angle. The start calls
 * of the video menu end the other two pending modes. Afterwards the video is refreshed and either
 * the video overlay or the graph overlay is redrawn.
 */
#include "marking/scale_origin.h"

#include "core/control_panels.h"
#include "core/app_signals.h"
#include "core/experiment_state.h"
#include "core/readouts.h"
#include "core/value_ranges.h"
#include "marking/axes.h"
#include "marking/video_questions.h"
#include "platform/controls.h"
#include "platform/prompt.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zvk {

namespace {

const QString NO_VIDEO = QStringLiteral("There is no video open.");

void refresh_and_redraw() {
  emit app_signals().refresh_video();
  redraw_current_overlay();
}

void reset_scale_points() {
  // Values at or below 0 mean "not yet marked" to finish_new_scale, which waits until all four
  // coordinates are positive.
  state.scale_point1_x = state.scale_point1_y = -1000;
  state.scale_point2_x = state.scale_point2_y = -2000;
}

// Points 0..point_count that lie inside every position array.
std::size_t point_limit() { return static_cast<std::size_t>(stored_points()); }

// A coordinate counts as marked unless it equals UNMARKED exactly; the conversions below skip
// unmarked values, so the sentinel is never scaled or shifted.
bool marked(float v) { return v != static_cast<float>(UNMARKED); }

// A positive finite number from an input box answer, or 0.
double positive_answer(const std::optional<QString>& answer) {
  // A cancelled box gives 0, and so does a non-finite or non-positive number; callers treat 0 as
  // "change nothing".
  if (!answer) return 0;
  const double v = leading_number(*answer);
  return std::isfinite(v) && v > 0 ? v : 0;
}

// The distance box of a new scale is open: the readouts still give the pixels of the
// two points marked.
bool g_asking_distance = false;

}  // namespace

void show_position_units() {
  // While either flag holds, the readouts give logical units rather than metres. set_text runs
  // only when the label actually differs.
  const bool pixels = state.new_scale_pending || g_asking_distance;
  const QString x = pixels ? QStringLiteral("X (px)") : QStringLiteral("X (m)");
  const QString y = pixels ? QStringLiteral("Y (px)") : QStringLiteral("Y (m)");
  if (text_of(readout_panel().x_button) != x) set_text(readout_panel().x_button, x);
  if (text_of(readout_panel().y_button) != y) set_text(readout_panel().y_button, y);
}

void start_new_scale() {
  // Any earlier scale or origin mode is ended before the video test, so even a refused start
  // leaves no mode pending.
  state.new_scale_pending = false;
  state.new_origin_pending = false;
  cancel_axes_angle();
  show_position_units();
  if (!state.video_open) {
    message_box(NO_VIDEO);
    return;
  }
  const Answer a = message_box(
      QStringLiteral("You can set a new scale in the video.  Using first the LEFT and then the "
                     "RIGHT mouse buttons, mark two positions in the video.  After doing this, a "
                     "window will appear and allow you to enter the real-world distance between "
                     "the two points you marked with the LEFT and RIGHT mouse buttons."),
      Buttons::OkCancel);
  if (a == Answer::Cancel) return;
  // The points are cleared only after OK. The units switch to px once the pending flag is set,
  // which is why show_position_units is called again here.
  reset_scale_points();
  state.new_scale_pending = true;
  show_position_units();
  emit app_signals().refresh_video();
  emit app_signals().update_readouts();
  emit app_signals().redraw_overlay();
}

void set_scale_point(int point) {
  if (point == 1) {
    state.scale_point1_x = state.cursor_x;
    state.scale_point1_y = state.cursor_y;
  } else {
    state.scale_point2_x = state.cursor_x;
    state.scale_point2_y = state.cursor_y;
  }
  finish_new_scale();
}

void finish_new_scale() {
  refresh_and_redraw();
  if (state.scale_point1_x <= 0 || state.scale_point1_y <= 0 || state.scale_point2_x <= 0 ||
      state.scale_point2_y <= 0)
    return;
  const double dx = static_cast<double>(state.scale_point2_x) - state.scale_point1_x;
  // The y difference is taken in the opposite order to x, but only the squared length is used, so
  // the order does not change d2.
  const double dy = static_cast<double>(state.scale_point1_y) - state.scale_point2_y;
  const double d2 = dx * dx + dy * dy;
  // Two clicks on the same logical position: both points are cleared while new_scale_pending stays
  // set, so the next left and right clicks start over.
  if (d2 == 0) {
    message_box(QStringLiteral("You must mark two different points in the video.  Try again."));
    reset_scale_points();
    emit app_signals().refresh_video();
    redraw_current_overlay();
    return;
  }
  // Marking ends before the box opens; g_asking_distance keeps the px labels meaningful while the
  // readouts still show the marked pixels.
  state.new_scale_pending = false;
  g_asking_distance = true;
  const double metres = positive_answer(
      input_box(QStringLiteral("Enter the Real-World distance, in meters, between the two points "
                               "you just marked."),
                QStringLiteral("New Video Scale"), QStringLiteral("1")));
  g_asking_distance = false;
  // The result is in logical units per metre. For example, points 300 units apart with an answer
  // of 0.5 give 600 units per metre.
  const double scale = metres > 0 ? std::sqrt(d2) / metres : 0;
  // A scale outside scale_range is dropped silently and the old one stays. previous_scale_* must
  // be saved before set_video_scale, because rescale_positions converts by the ratio previous /
  // new.
  if (scale_range.contains(scale)) {
    state.previous_scale_x = state.params.video_scale_x;
    state.previous_scale_y = state.params.video_scale_y;
    set_video_scale(static_cast<float>(scale));
    rescale_positions();
    refresh_and_redraw();
    if (state.parameters_dialog_open) emit app_signals().clear_parameter_check(QStringLiteral("Video Scale"));
  }
  // The pointer's place, held in logical units while marking, in metres again under
  // the scale now in force.
  state.cursor_x = static_cast<float>(state.cursor_x / state.params.video_scale_x - state.params.x_origin);
  state.cursor_y = static_cast<float>(state.cursor_y / state.params.video_scale_y - state.params.y_origin);
  set_readout(readout_panel().x, format_number(state.cursor_x));
  set_readout(readout_panel().y, format_number(state.cursor_y));
  show_position_units();
  refresh_and_redraw();
}

void rescale_positions() {
  // Example: previous scale 200 and new scale 400 units per metre give a ratio of 0.5, so a mark
  // stored at 1.0 m becomes 0.5 m, which is the same screen place at twice the units per metre.
  const double ry = static_cast<double>(state.previous_scale_y) / state.params.video_scale_y;
  const double rx = static_cast<double>(state.previous_scale_x) / state.params.video_scale_x;
  const std::size_t n = point_limit();
  for (std::size_t i = 0; i < n; ++i) {
    for (auto* y : {&state.y1_values, &state.y2_values})
      if (marked((*y)[i])) (*y)[i] = static_cast<float>((*y)[i] * ry);
  }
  for (std::size_t i = 0; i < n; ++i) {
    for (auto* x : {&state.x1_values, &state.x2_values})
      if (marked((*x)[i])) (*x)[i] = static_cast<float>((*x)[i] * rx);
  }
  // The origin is held in metres like the marks, so it scales by the same ratios.
  state.params.x_origin = static_cast<float>(state.params.x_origin * rx);
  state.params.y_origin = static_cast<float>(state.params.y_origin * ry);
  refresh_and_redraw();
}

void start_new_origin() {
  if (!state.video_open) {
    message_box(NO_VIDEO);
    return;
  }
  state.new_scale_pending = false;
  cancel_axes_angle();
  show_position_units();
  state.new_origin_pending = true;
  if (message_box(QStringLiteral("Click the left mouse button where you want the new origin."),
                  Buttons::OkCancel) == Answer::Cancel)
    state.new_origin_pending = false;
}

// Unlike start_new_origin, there is no video test here, and the scale and angle modes are not
// ended.
void start_new_origin_graphs() {
  state.new_origin_pending = true;
  if (message_box(QStringLiteral("Click the left mouse button in the video where you want the new "
                                 "origin."),
                  Buttons::OkCancel) == Answer::Cancel)
    state.new_origin_pending = false;
}

void set_video_scale(float units_per_metre) {
  // Both axes always get the same scale. Callers that convert marks afterwards save
  // previous_scale_* first.
  state.params.video_scale_x = state.params.video_scale_y = units_per_metre;
}

// Only the values are written; unlike set_origin, no marks are shifted and no signals are sent.
void set_origin_values(float x, float y) {
  state.params.x_origin = x;
  state.params.y_origin = y;
}

void set_origin(double window_x, double window_y) {
  if (state.parameters_dialog_open) emit app_signals().clear_parameter_check(QStringLiteral("Video Origin"));
  // The old origin is kept before it is overwritten, because its position seen from the new origin
  // is the shift added to every mark.
  const double ox = state.params.x_origin, oy = state.params.y_origin;
  state.params.x_origin = static_cast<float>(window_x);
  state.params.y_origin = static_cast<float>(window_y);
  // The new origin lies where the click was, so the pointer now reads 0, 0.
  state.cursor_x = state.cursor_y = 0;
  set_readout(readout_panel().x, format_number(0.0));
  set_readout(readout_panel().y, format_number(0.0));
  // The old origin seen from the new one, along the axes (turned or not).
  const QPointF d = window_to_axes({ox, oy}, state.params.x_origin, state.params.y_origin, state.params.axes_angle);
  const double dx = d.x(), dy = d.y();
  const std::size_t n = point_limit();
  for (std::size_t i = 0; i < n; ++i) {
    for (auto* x : {&state.x1_values, &state.x2_values})
      if (marked((*x)[i])) (*x)[i] = static_cast<float>((*x)[i] + dx);
    for (auto* y : {&state.y1_values, &state.y2_values})
      if (marked((*y)[i])) (*y)[i] = static_cast<float>((*y)[i] + dy);
  }
  state.new_origin_pending = false;
  emit app_signals().refresh_video();
  // video_mode 1 takes the video overlay; any other mode redraws the graph overlay and recomputes
  // the analysis.
  if (state.video_mode == 1) {
    emit app_signals().redraw_overlay();
  } else {
    emit app_signals().redraw_graph_overlay();
    emit app_signals().recompute_analysis();
  }
}

void multiply_scale() {
  const double factor = positive_answer(
      input_box(QStringLiteral("You may change the scale in the video.  Enter a multiplier below.  "
                               "This will also change all the plots."),
                QStringLiteral("Change the Scale"), QStringLiteral("1")));
  if (factor <= 0) return;
  // The scale is divided by the factor. For example, 400 units per metre with a factor of 2 gives
  // 200, and rescale_positions then doubles every stored distance (ratio 400 / 200).
  const float scale = static_cast<float>(std::fabs(state.params.video_scale_x / factor));
  // A result outside scale_range leaves both the scale and the marks unchanged.
  if (!scale_range.contains(scale)) return;
  state.previous_scale_x = state.params.video_scale_x;
  state.previous_scale_y = state.params.video_scale_y;
  set_video_scale(scale);
  rescale_positions();
  // rescale_positions has already refreshed the video and its overlay, so only the graph-screen
  // signals follow.
  emit app_signals().redraw_graph_overlay();
  emit app_signals().recompute_analysis();
}

namespace {
// Turning the axes: the first click of the line, while one is being marked.
bool angle_pending = false;
// Empty until the first click of the line. It is cleared when marking starts, when it is cancelled
// and after each second click.
std::optional<QPointF> angle_first;
}  // namespace

void set_axes_angle(double degrees) {
  const float angle = static_cast<float>(degrees);
  const float old = state.params.axes_angle;
  const std::size_t n = point_limit();
  // An unchanged angle converts nothing, but the angle is still stored and the screens are
  // redrawn.
  if (angle != old) {
    const double ox = state.params.x_origin, oy = state.params.y_origin;
    for (std::size_t i = 0; i < n; ++i) {
      for (int set = 0; set < 2; ++set) {
        float& x = (set == 0 ? state.x1_values : state.x2_values)[i];
        float& y = (set == 0 ? state.y1_values : state.y2_values)[i];
        // A point with either coordinate unmarked has no screen place to keep, so it is skipped
        // whole.
        if (!marked(x) || !marked(y)) continue;
        // Each mark goes to window coordinates under the old angle, then back into axes turned by
        // the new angle about the same origin.
        const QPointF turned = window_to_axes(axes_to_window({x, y}, ox, oy, old), ox, oy, angle);
        x = static_cast<float>(turned.x());
        y = static_cast<float>(turned.y());
      }
    }
  }
  state.params.axes_angle = angle;
  emit app_signals().refresh_video();
  if (state.video_mode == 1) {
    emit app_signals().redraw_overlay();
  } else {
    emit app_signals().redraw_graph_overlay();
    emit app_signals().recompute_analysis();
  }
}

void start_new_axes_angle() {
  // Any half-marked line is dropped first, even when no video is open.
  angle_pending = false;
  angle_first.reset();
  if (!state.video_open) {
    message_box(NO_VIDEO);
    return;
  }
  state.new_scale_pending = false;
  state.new_origin_pending = false;
  show_position_units();
  if (message_box(QStringLiteral("Click two points along a line that should be horizontal (left point first).  "
                                 "The x axis will run along that line."),
                  Buttons::OkCancel) == Answer::Cancel)
    return;
  angle_pending = true;
}

bool axes_angle_pending() { return angle_pending; }

void axes_angle_click(double window_x, double window_y) {
  if (!angle_pending) return;
  // The first click only stores its point; the second completes the line.
  if (!angle_first) {
    angle_first = QPointF(window_x, window_y);
    return;
  }
  const QPointF a = *angle_first, b(window_x, window_y);
  angle_first.reset();
  // Equal clicks discard both points, but angle_pending stays set, so the next two clicks try
  // again.
  if (a == b) {
    message_box(QStringLiteral("You must mark two different points in the video.  Try again."));
    return;
  }
  angle_pending = false;
  set_axes_angle(line_angle_deg(a, b));
}

void cancel_axes_angle() {
  // start_new_scale and start_new_origin also call this, which is how those modes end a line being
  // marked.
  angle_pending = false;
  angle_first.reset();
}

}  // namespace zvk
