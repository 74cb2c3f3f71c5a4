// The arithmetic of a graph window's picture: the axis number format, the axis end
// labels, the grid lines with their tick labels, the mapping of graph values to the
// window's twips and the printed page, vector direction ticks, series colours and
// marker fonts. The drawing itself is in graph_draw.
#pragma once

#include "graphs/graph_set.h"
#include "platform/surface.h"

#include <QColor>
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace zvk {

// The plot area `Picture1` in the window, twips.
struct PlotBox {
  double left = 1020, top = 840, width = 4935, height = 4500;
};

// The printed page's plot box, in hundredths of an inch from the page's top left.
inline constexpr double PAGE_PLOT_LEFT = 175, PAGE_PLOT_RIGHT = 650;
inline constexpr double PAGE_PLOT_TOP = 125, PAGE_PLOT_BOTTOM = 425;

// A graph window's current axes (the Scale dialogs may change them).
struct GraphAxes {
  AxisRange horizontal, vertical;
};
GraphAxes axes_of(const GraphRecord& record);

struct Segment {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const Segment&) const = default;
};

// "##0.###" with the decimal point always written (1 gives "1.", 0.5 "0.5"),
// scientific ("1.23E+03") when |v| > 1000 or |v| < 0.01, and whole units ("0") when
// |v| < |a - b| x 1e-6, a and b being the axis ends, so a rounding remainder reads 0.
QString format_axis_number(double v, double a, double b);
// "0.00E+00": two decimals and a signed exponent of at least two digits.
QString format_scientific(double v);

struct AxisEndLabels {
  QString vmax, vmin, hmin, hmax;
};
AxisEndLabels axis_end_labels(const GraphAxes& axes);

// One grid line: its value in graph units, the text of its tick label, and where the
// label is centred, in twips from the plot box's left edge (lines across the time
// axis) or up from its bottom edge (lines across the value axis).
struct GridLine {
  double value = 0;
  QString label;
  double offset_twips = 0;
};
inline constexpr int MAX_GRID_LINES = 12;
// Lines at min + k x interval strictly inside the axis, at most MAX_GRID_LINES; none
// for an interval that is not positive or an axis without length. Positions grow by
// repeated addition, label values by multiplication, as on every axis of the program.
std::vector<GridLine> grid_lines(const AxisRange& axis, double length_twips);

// Where graph point (x, y) falls in the window (twips), or on the printed page; empty
// when an axis has no length or a value is not finite.
std::optional<QPointF> graph_to_twips(const GraphAxes& axes, double x, double y, const PlotBox& box = {});
std::optional<QPointF> graph_to_page(const GraphAxes& axes, double x, double y);

// The size of one thirtieth of each axis, read back from the end labels' texts (as a
// readout is read, leading_number) so that it follows the rounded ends the user
// sees: dx from the hmax label, dy from vmax - vmin.
struct TickUnits {
  double dx = 0, dy = 0;
};
TickUnits direction_tick_units(const AxisEndLabels& labels);

// The direction tick of a vector graph's magnitude point (t, m) with components
// (x, y): toward (t + dx x / m, m + dy y / m). None when m is not above 0.
std::optional<Segment> direction_tick(double t, double x, double y, double m, const TickUnits& units);

// Series colours by slot 1..5: dark red, dark green, dark blue, dark yellow, bright red.
QColor series_color(int slot);

// The labels that read as Greek letters in the symbol font: w, q, a, t and their 1, 2.
bool is_greek_label(const QString& label);
// The font of a graph's point markers: with labels (marker_mode 0) the symbol font
// at 12 pt when slot 1's label is Greek, else "MS Sans Serif" 8.25 pt; asterisks
// (marker_mode 1) "MS Sans Serif" 12 pt.
SurfaceFont marker_font(const GraphRecord& record, int marker_mode);

}  // namespace zvk
