/*
 * Computes the arithmetic behind a graph window's picture. Numbers are formatted with snprintf.
 * End labels and grid lines come from the axis ranges, and both coordinate mappings share the
 * fraction helper. Fixed tables supply the series colours, the Greek labels and the marker fonts.
 */
#include "graphs/graph_axes.h"

#include "core/number_format.h"

#include <cmath>
#include <cstdio>

namespace zvk {

GraphAxes axes_of(const GraphRecord& g) {
  return {{g.hmin, g.hmax, g.h_interval}, {g.vmin, g.vmax, g.v_interval}};
}

QString format_scientific(double v) {
  char buf[64];
  // "%.2E" gives two decimals and an exponent of at least two digits: 1234 becomes 1.23E+03.
  std::snprintf(buf, sizeof buf, "%.2E", v);
  return QString::fromLatin1(buf);
}

QString format_axis_number(double v, double a, double b) {
  const double m = std::fabs(v);
  char buf[64];
  // A value tiny against the axis prints as a whole number: on an axis 0..10, any |v| below 1e-5
  // prints 0, and "-0" is turned into "0".
  if (m < std::fabs(a - b) * 1e-6) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
    QString s = QString::fromLatin1(buf);
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
  }
  // NaN and infinity go to the scientific form along with large and small magnitudes.
  if (!std::isfinite(v) || m > 1000 || m < 0.01) return format_scientific(v);
  // Three decimals, then trailing zeros chopped: 0.500 becomes "0.5" and 1.000 becomes "1.".
  std::snprintf(buf, sizeof buf, "%.3f", v);
  QString s = QString::fromLatin1(buf);
  while (s.endsWith(QLatin1Char('0'))) s.chop(1);  // the point itself stays
  return s;
}

AxisEndLabels axis_end_labels(const GraphAxes& axes) {
  const AxisRange& h = axes.horizontal;
  const AxisRange& v = axes.vertical;
  // Each label is judged against its own axis's ends, in the field order vmax, vmin, hmin, hmax.
  return {format_axis_number(v.max, v.max, v.min), format_axis_number(v.min, v.max, v.min),
          format_axis_number(h.min, h.max, h.min), format_axis_number(h.max, h.max, h.min)};
}

std::vector<GridLine> grid_lines(const AxisRange& axis, double length_twips) {
  std::vector<GridLine> lines;
  const double span = axis.max - axis.min;
  // The negated comparisons also reject a NaN interval or span.
  if (!(axis.interval > 0) || !(span > 0) || !std::isfinite(span)) return lines;
  double value = axis.min + axis.interval;
  // Step k draws the line at min + (k + 1) × interval. For 0..10, interval 3 and length 4500, this
  // gives lines at 3, 6 and 9 with offsets 1350, 2700 and 4050.
  for (int k = 0; value < axis.max && k < MAX_GRID_LINES; ++k) {
    GridLine line;
    line.value = value;
    line.label = format_axis_number(axis.interval * (k + 1) + axis.min, axis.max, axis.min);
    line.offset_twips = (k + 1) * (axis.interval * length_twips / span);
    lines.push_back(line);
    value += axis.interval;
  }
  return lines;
}

namespace {

// Fraction of the way from lo to hi, or empty when the axis has no length.
std::optional<double> fraction(double v, double lo, double hi) {
  const double span = hi - lo;
  // Returns nothing for a zero, NaN or infinite span and for a value that is not finite.
  if (span == 0 || !std::isfinite(span) || !std::isfinite(v)) return std::nullopt;
  return (v - lo) / span;
}

}  // namespace

std::optional<QPointF> graph_to_twips(const GraphAxes& axes, double x, double y, const PlotBox& box) {
  const auto fx = fraction(x, axes.horizontal.min, axes.horizontal.max);
  const auto fy = fraction(y, axes.vertical.min, axes.vertical.max);
  if (!fx || !fy) return std::nullopt;
  // The vertical fraction is flipped because twips grow downward: the vertical max lands on
  // box.top.
  return QPointF(box.left + *fx * box.width, box.top + (1 - *fy) * box.height);
}

std::optional<QPointF> graph_to_page(const GraphAxes& axes, double x, double y) {
  const auto fx = fraction(x, axes.horizontal.min, axes.horizontal.max);
  const auto fy = fraction(y, axes.vertical.min, axes.vertical.max);
  if (!fx || !fy) return std::nullopt;
  return QPointF(PAGE_PLOT_LEFT + *fx * (PAGE_PLOT_RIGHT - PAGE_PLOT_LEFT),
                 PAGE_PLOT_BOTTOM - *fy * (PAGE_PLOT_BOTTOM - PAGE_PLOT_TOP));
}

TickUnits direction_tick_units(const AxisEndLabels& labels) {
  // dx is the hmax label's number divided by 30, and dy the vmax minus vmin difference divided by
  // 30; labels "3." and "0." give dy = 0.1.
  return {leading_number(labels.hmax) / 30, (leading_number(labels.vmax) - leading_number(labels.vmin)) / 30};
}

std::optional<Segment> direction_tick(double t, double x, double y, double m, const TickUnits& units) {
  // Rejecting an m that is not above 0 or not finite also keeps the divisions by m away from zero.
  if (!(m > 0) || !std::isfinite(m)) return std::nullopt;
  return Segment{t, m, t + units.dx * x / m, m + units.dy * y / m};
}

QColor series_color(int slot) {
  switch (slot) {
    case 1: return QColor(128, 0, 0);
    case 2: return QColor(0, 128, 0);
    case 3: return QColor(0, 0, 128);
    case 4: return QColor(128, 128, 0);
    case 5: return QColor(255, 0, 0);
  }
  // Any slot outside 1..5 is drawn black.
  return QColor(0, 0, 0);
}

bool is_greek_label(const QString& label) {
  static const char* const greek[] = {"w", "w1", "w2", "q", "q1", "q2", "a", "a1", "a2", "t", "t1", "t2"};
  for (const char* g : greek) {
    // An exact, case-sensitive match on the whole label.
    if (label == QLatin1String(g)) return true;
  }
  return false;
}

SurfaceFont marker_font(const GraphRecord& g, int marker_mode) {
  SurfaceFont font;
  font.name = QStringLiteral("MS Sans Serif");
  font.size = 8.25;
  // Asterisk mode skips the Greek check and only enlarges the default font.
  if (marker_mode == 1) {
    font.size = 12;
  } else if (is_greek_label(g.label(1))) {
    font.name = QStringLiteral("symbol");
    font.size = 12;
  }
  return font;
}

}  // namespace zvk
