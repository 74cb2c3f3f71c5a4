// The click tools of one graph window's plot area: the two-click least-squares line
// (left click the first point, right click the last), its drawing and readouts, and
// the clicks of the area tool (manual points, or the automatic area over a run
// chosen like a slope). The window lends the tool its graph, its plot surface and
// its labels; the tool keeps the window's fit and selection.
#pragma once

#include "graphs/graph_area.h"
#include "graphs/graph_fit.h"
#include "graphs/graph_set.h"
#include "platform/surface.h"

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

namespace zvk {

// No fitted line while the intercept is above this.
inline constexpr float NO_FIT_INTERCEPT = 1e20f;
inline constexpr float NO_FIT_LIMIT = 1e15f;

// What a graph window lends its click tools.
struct GraphToolWindow {
  const GraphRecord* record = nullptr;  // the window's own copy
  DrawingSurface* plot = nullptr;       // `Picture1`, in graph units after a draw
  std::function<int()> jog_selection;
  // The axis-end numbers the labels vmax, vmin, hmin, hmax show now.
  std::function<AxisEnds()> axis_ends;
  // Sets the caption of the label `slope`, `intercept`, `slope_error` or `int_error`.
  std::function<void(const QString& label, const QString& text)> set_label;
  // Clears the plot area and draws the graph again (persistent).
  std::function<void()> redraw;
  // The video follows the clicked point (graph point first_index); may be empty.
  std::function<void(int first_index)> show_point;
  // Redraws the moving time lines over the graphs; may be empty.
  std::function<void()> redraw_time_lines;
};

class GraphTools {
 public:
  explicit GraphTools(GraphToolWindow window) : w_(std::move(window)) {}

  // A mouse button pressed on the plot area at (x, y) in graph units.
  void press(double x, double y, bool left_button);

  // The left click: the nearest shown point of any shown series.
  void find_nearest_point(double x, double y);
  // The right click: the last point of the run on the selected series, then the fit
  // (click_mode 0 or 1) or the automatic area (click_mode 2).
  void fit_line(double x, double y);
  // The stored fit as a thick line in its series' colour, when the jog shows it.
  void draw_fitted_line();
  // Readouts back to "0", the manual area cleared, the graph drawn again with the
  // stored fit (if any) over it.
  void clear_fit_display();
  // "Clear": no stored fit any more, then clear_fit_display.
  void forget_fit();
  // A left click in click_mode 1.
  void add_manual_area_point(double x, double y);

  int selected_series() const { return selected_series_; }
  int first_index() const { return first_index_; }
  int last_index() const { return last_index_; }
  float fit_slope() const { return fit_slope_; }
  float fit_intercept() const { return fit_intercept_; }
  float slope_error() const { return slope_error_; }
  float intercept_error() const { return intercept_error_; }
  bool has_fit() const { return fit_intercept_ <= NO_FIT_LIMIT; }

 private:
  void compute_automatic_area();
  void outline(const Segment& s);
  bool jog_shows(int slot) const;

  GraphToolWindow w_;
  int selected_series_ = 0, first_index_ = 0, last_index_ = 0;
  double click_x_ = 0, click_y_ = 0;
  std::vector<double> selected_values_;
  float fit_slope_ = 0, fit_intercept_ = NO_FIT_INTERCEPT, slope_error_ = 0, intercept_error_ = 0;
  double area_x_ = 0, area_y_ = 0, prev_area_x_ = 0, prev_area_y_ = 0;
  // The colour the last drawing left the pen in (the area outlines use it).
  QColor pen_ = Qt::black;
};

// The message of a click on a graph in local help mode.
QString graph_window_help();

}  // namespace zvk
