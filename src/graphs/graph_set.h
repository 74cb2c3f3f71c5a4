// The set of graphs of one analysis: what one graph holds (GraphRecord), which graphs
// an option and its plot choices give and in what order, their titles, names and
// series, and the automatic axis ranges. Windows are opened from the records by the
// graph windows; nothing here draws.
#pragma once

#include "analysis/analysis_input.h"
#include "core/analysis_series.h"

#include <QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace zvk {

// The label of an empty series slot: neither drawn, searched nor tabulated.
inline const QString NO_SERIES = QStringLiteral("NA");
inline const QString VECTOR_KIND = QStringLiteral("vector");

// Which data points a graph shows. Graph point i (1..n_points) shows data point
// i - 1 (positions, angles), i (velocities, momenta, energies) or i + 1
// (accelerations, forces, torques).
enum class PointRange { Position, Velocity, Acceleration };

// n_points of a range for points 0..point_count (never negative).
int range_point_count(PointRange range, int point_count);
// The data point that graph point i shows.
int data_point_of(PointRange range, int graph_point);

struct AxisRange {
  double min = 0, max = 0, interval = 0;
  bool operator==(const AxisRange&) const = default;
};

struct GraphRecord {
  QString row;  // the row of the graph table that made it: "P1", "V3", "T6", ...
  QString title;
  QString kind;  // VECTOR_KIND: slot 1 x, slot 2 y, slot 3 the magnitude
  QString readout_name;
  QString axis_name;
  QString slope_meaning;
  QString intercept_meaning;
  PointRange range = PointRange::Position;
  int n_points = 0;
  // Graph points run 1..n_points; element 0 is unused.
  std::vector<double> times;
  std::array<QString, 5> series_label{NO_SERIES, NO_SERIES, NO_SERIES, NO_SERIES, NO_SERIES};
  std::array<std::vector<double>, 5> series_values;
  double vmin = 0, vmax = 0, v_interval = 0;
  double hmin = 0, hmax = 0, h_interval = 0;
  // A custom plot's horizontal column header (its axis name and readout); empty for
  // a graph against time.
  QString horizontal_name;

  // Slots run 1..5.
  const QString& label(int slot) const { return series_label[slot - 1]; }
  bool has_series(int slot) const { return series_label[slot - 1] != NO_SERIES; }
  double value(int slot, int i) const { return series_values[slot - 1][i]; }
  bool is_vector() const { return kind == VECTOR_KIND; }
};

// The module-wide state of the graph screens: the graphs 1..graph_count() in build
// order (the windows hold their own copies), the view shown and the click tools.
struct GraphSet {
  std::vector<GraphRecord> graphs;
  int current_view = 0;  // 0 cover sheet, 1..graph_count() a graph, graph_count() + 1 the table
  int click_mode = 0;    // 0 fit a line, 1 manual area, 2 automatic area
  bool print_mode = false;
  QString print_title;
  int print_index = 0;
  int enlarged_index = 0;
  bool area_point_pending = false;
  float area_total = 0;
  QString calculator_path;

  int graph_count() const { return static_cast<int>(graphs.size()); }
};

// The mantissa and exponent of `v` written as "0.00E+00": the number formed by the
// text's first three characters (so 0.9667, "9.67E-01", gives 9.6 and -1). A value
// that is not finite gives 0 and 0.
struct ScientificParts {
  double mantissa = 0;
  int exponent = 0;
};
ScientificParts scientific_parts(double v);

// The horizontal axis of every graph of a build, from the last point's time: a step
// of 0.2, 0.5, 1 or 2 x 10^e by the mantissa of |last|, max the first multiple of
// the step not below last (0 for 0; for a negative time the last multiple above it,
// one step back), min 0. A time that is not finite counts as 0.
AxisRange horizontal_axis(double last_time);

// The automatic vertical axis of a record, always including 0: a step of 0.5 or
// 1 x 10^e by the mantissa of the value range (at most about ten intervals), and the
// ends at multiples of the step. Values that are not finite are left out. Empty when
// the graph is not opened: every label "NA", or every plotted value 0.
std::optional<AxisRange> vertical_axis(const GraphRecord& record);

struct GraphSetInput {
  AnalysisChoices choices;
  std::span<const float> t_values, x1_values, y1_values, x2_values, y2_values;
  int point_count = 0;
  const AnalysisSeries* series = nullptr;
  // As entered; OPTION 9 with "Data2 relative to Data1." exchanges them itself.
  float mass1 = 1, mass2 = 0, inertia1 = 0, inertia2 = 0, gravity = 9.8f;
  QString window_caption;  // the main window's caption, the end of every title
  // Print mode rebuilds only the graph titled print_title, on the horizontal axis of
  // the first build.
  bool print_mode = false;
  QString print_title;
  AxisRange print_horizontal;
};

// The graph build's view of a pass: its choices, marked data and parameters, and the
// series the pass filled.
GraphSetInput graph_set_input(const AnalysisInput& in, const AnalysisSeries& series);

// The graphs of the chosen option and plots, in the fixed order of the graph table
// (OPTION 10: its own rows T1..T6), each with its vertical range and the build's
// horizontal range; graphs that would not open are left out, so the ones after
// them move up. The analysis passes must have run (the series are read, never
// recomputed).
std::vector<GraphRecord> build_graph_set(const GraphSetInput& in);

}  // namespace zvk
