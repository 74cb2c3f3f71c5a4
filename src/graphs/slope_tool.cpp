/*
 * GraphTools turns mouse presses on one graph window's plot area into the two-click line fit and
 * the area tools. In local help mode every press only shows the help message. Otherwise a left
 * press in click_mode 1 adds a manual area point, any other left press selects the nearest shown
 * point, and a right press closes a run on the selected series, then fits and draws a line or, in
 * click_mode 2, outlines and sums the automatic area. The fit, the selection and the pen colour
 * live in the tool. The manual area's pending flag and running total live in the shared graph set,
 * and the record, surface and labels come through GraphToolWindow.
 */
#include "graphs/slope_tool.h"

#include "core/experiment_state.h"
#include "core/local_help.h"
#include "core/number_format.h"
#include "graphs/area_window.h"
#include "graphs/graph_axes.h"
#include "graphs/graph_screens.h"
#include "platform/prompt.h"

#include <algorithm>

namespace zvk {

namespace {

// Draw width for the fitted line and the area outlines; every drawing that sets it puts the width
// back to 1 afterwards.
constexpr int THICK = 3;

}  // namespace

QString graph_window_help() {
  return message_lines(
      {QStringLiteral("Graph Window"), QString(), QStringLiteral("Graph Coordinates"),
       QStringLiteral("When you move the mouse on the graph, numbers above the graph will change.  These are the "
                      "coordinates of the mouse pointer on the graph."),
       QString(), QStringLiteral("Slope and Intercept"),
       QStringLiteral("When you calculate the slope and intercept (see the Slope button), these values are shown at "
                      "the bottom of the graph."),
       QString(), QStringLiteral("Vectors"),
       QStringLiteral("Zelvan-Kinetics graphs vectors with three curves.  One curve is for the x direction.  A second "
                      "curve is for the y direction.  A third curve shows the magnitude (always positive) and the "
                      "direction of the vector.  The direction is shown with small lines attached to the data "
                      "points.")});
}

// A jog selection of 0 shows every series; any other value shows only the slot equal to it. A
// window without a jog callback counts as 0.
bool GraphTools::jog_shows(int slot) const {
  const int jog = w_.jog_selection ? w_.jog_selection() : 0;
  return jog == 0 || jog == slot;
}

void GraphTools::press(double x, double y, bool left_button) {
  if (state.local_help_on) {
    message_box(graph_window_help());
    return;
  }
  GraphSet& set = graph_set();
  if (set.click_mode == 1 && left_button) {
    add_manual_area_point(x, y);
    return;
  }
  click_x_ = x;
  click_y_ = y;
  // The left press has to come first: it sets selected_series_ and first_index_, which the right
  // press's fit_line depends on.
  if (left_button) find_nearest_point(x, y);
  // Either button shows the first point's frame again.
  if (w_.show_point && selected_series_ != 0) w_.show_point(first_index_);
  if (!left_button) fit_line(x, y);
}

// Slot 0 means no shown series was near. selected_series_ then becomes 0, which makes a later
// right press do nothing, and first_index_ keeps its old value.
void GraphTools::find_nearest_point(double x, double y) {
  const NearestPoint p = zvk::find_nearest_point(*w_.record, w_.jog_selection ? w_.jog_selection() : 0, x, y,
                                                 w_.axis_ends());
  selected_series_ = p.slot;
  if (p.slot != 0) first_index_ = p.index;
}

void GraphTools::fit_line(double x, double y) {
  if (selected_series_ == 0) return;  // no left click yet on a shown series
  const GraphRecord& g = *w_.record;
  // Slots are 1-based, so slot 1 reads series_values[0]. The copy is kept because
  // compute_automatic_area reads it too.
  selected_values_ = g.series_values[selected_series_ - 1];
  const int last = find_nearest_index(g.times, selected_values_, g.n_points, x, y, w_.axis_ends());
  // An index of 0 is taken as no point found, and the earlier run stays as it was.
  if (last == 0) return;
  last_index_ = last;
  // The right press may land left of the first point: for example, first 7 and last 3 become the
  // run 3..7.
  if (last_index_ < first_index_) std::swap(first_index_, last_index_);
  if (graph_set().click_mode == 2) {
    compute_automatic_area();
    return;
  }
  const std::optional<LineFit> fit = zvk::fit_line(g.times, selected_values_, first_index_, last_index_);
  if (!fit) return;  // a single point changes nothing
  fit_slope_ = fit->slope;
  fit_intercept_ = fit->intercept;
  w_.set_label(QStringLiteral("slope"), format_number(fit_slope_));
  w_.set_label(QStringLiteral("intercept"), format_number(fit_intercept_));
  // The error labels change only when the fit supplies errors; otherwise they keep their earlier
  // text.
  if (fit->slope_error) {
    slope_error_ = *fit->slope_error;
    intercept_error_ = *fit->intercept_error;
    w_.set_label(QStringLiteral("slope_error"), format_number(slope_error_));
    w_.set_label(QStringLiteral("int_error"), format_number(intercept_error_));
  }
  draw_fitted_line();
}

void GraphTools::draw_fitted_line() {
  DrawingSurface& plot = *w_.plot;
  const GraphRecord& g = *w_.record;
  // The line is drawn only when there is a stored fit on a selected series that the jog shows, and
  // both run ends index g.times inside n_points and the array.
  const bool drawn = has_fit() && selected_series_ != 0 && jog_shows(selected_series_) && first_index_ >= 1 &&
                     last_index_ <= g.n_points && last_index_ < static_cast<int>(g.times.size());
  if (drawn) {
    // The caller's layer is saved, so the line goes onto the persistent layer and the earlier
    // layer comes back afterwards.
    const SurfaceLayer layer = plot.layer();
    plot.set_layer(SurfaceLayer::Persistent);
    plot.set_draw_width(THICK);
    pen_ = series_color(selected_series_);
    const double t1 = g.times[first_index_], t2 = g.times[last_index_];
    plot.line(t1, fit_slope_ * t1 + fit_intercept_, t2, fit_slope_ * t2 + fit_intercept_, pen_);
    plot.set_draw_width(1);
    plot.set_layer(layer);
  }
  // The time lines are redrawn whether or not a line was drawn, when the window supplies the
  // callback.
  if (w_.redraw_time_lines) w_.redraw_time_lines();
}

void GraphTools::clear_fit_display() {
  for (const char* name : {"slope", "intercept", "slope_error", "int_error"})
    w_.set_label(QString::fromLatin1(name), QStringLiteral("0"));
  GraphSet& set = graph_set();
  set.area_point_pending = false;
  set.area_total = 0;
  w_.redraw();
  // If no fit is drawn after this, later manual area outlines stay black; if one is drawn, pen_
  // takes its series colour.
  pen_ = Qt::black;  // the grid goes last
  draw_fitted_line();
}

void GraphTools::forget_fit() {
  fit_slope_ = 0;
  // An intercept of 1e20 is above NO_FIT_LIMIT, so has_fit() turns false and clear_fit_display
  // redraws no line.
  fit_intercept_ = NO_FIT_INTERCEPT;
  clear_fit_display();
}

void GraphTools::outline(const Segment& s) { w_.plot->line(s.x1, s.y1, s.x2, s.y2, pen_); }

void GraphTools::add_manual_area_point(double x, double y) {
  GraphSet& set = graph_set();
  area_x_ = x;
  area_y_ = y;
  // The shared pending flag and total, together with this tool's previous point, go into a
  // ManualArea. The library step updates it and returns the segments to draw, and everything is
  // written back afterwards.
  ManualArea area{set.area_point_pending, set.area_total, prev_area_x_, prev_area_y_};
  const ManualAreaStep step = zvk::add_manual_area_point(area, x, y);
  if (step.started) clear_fit_display();  // a new area: earlier outlines go
  DrawingSurface& plot = *w_.plot;
  const SurfaceLayer layer = plot.layer();
  plot.set_layer(SurfaceLayer::Persistent);
  plot.set_draw_width(THICK);
  for (const Segment& s : step.lines) outline(s);
  plot.set_draw_width(1);
  plot.set_layer(layer);
  prev_area_x_ = area.prev_x;
  prev_area_y_ = area.prev_y;
  set.area_point_pending = area.pending;
  set.area_total = area.total;
  // The clicks that start a new area show no total.
  if (!step.started) show_area_total(set.area_total);
}

void GraphTools::compute_automatic_area() {
  // This also resets area_total to 0 and redraws the graph before the outline goes on.
  clear_fit_display();
  const GraphRecord& g = *w_.record;
  DrawingSurface& plot = *w_.plot;
  const SurfaceLayer layer = plot.layer();
  plot.set_layer(SurfaceLayer::Persistent);
  plot.set_draw_width(THICK);
  // When the jog hides the series, the outline keeps the pen that clear_fit_display left.
  if (jog_shows(selected_series_)) pen_ = series_color(selected_series_);
  double px = g.times[first_index_], py = selected_values_[first_index_];
  // For the run 2..5 this draws one vertical edge down to 0 at point 2, then trapezoids for 2-3,
  // 3-4 and 4-5.
  outline(Segment{px, py, px, 0});
  for (int i = first_index_ + 1; i <= last_index_; ++i) {
    const double x = g.times[i], y = selected_values_[i];
    for (const Segment& s : trapezoid_outline(px, py, x, y)) outline(s);
    px = x;
    py = y;
  }
  plot.set_draw_width(1);
  plot.set_layer(layer);
  GraphSet& set = graph_set();
  set.area_total = automatic_area(g.times, selected_values_, first_index_, last_index_);
  show_area_total(set.area_total);
}

}  // namespace zvk
