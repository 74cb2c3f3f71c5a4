// One analysis from marked data to its data table, with no windows: the pass, the
// graph set and the table in the order the graph screens run them, shared by the
// recompute driver and `zvk --analyze`; the plot boxes an option offers; and the
// table written out at full precision (CSV or tab-separated text).
#pragma once

#include "analysis/kinematics.h"
#include "files/data_file.h"
#include "graphs/data_table.h"
#include "graphs/graph_set.h"

#include <QByteArray>
#include <QString>

#include <span>
#include <vector>

namespace zvk {

// ---- Choices -------------------------------------------------------------------

// A plot box by the name the command line gives it.
struct PlotName {
  const char* name;  // "position", "angular-velocity", ...
  bool PlotChoices::*box;
};
// In the order of the wizard's boxes: position, velocity, momentum, acceleration,
// force, energy, angle, angular-velocity, angular-momentum, angular-acceleration,
// torque.
std::span<const PlotName> plot_names();

// The plot boxes the wizard enables for `option` (1..10) with these masses and
// inertias (momentum, force and energy need the masses or inertias they use); all
// false for an option outside 1..10.
PlotChoices offered_plots(int option, float mass1, float mass2, float inertia1, float inertia2);

// Whether the wizard shows its direction page for `option` (not for 5, 7, 8 and 10)
// and whether it shows the second object's directions (2, 3, 4 and 9).
bool option_has_directions(int option);
bool option_has_second_object(int option);

// The directions an option without a direction page sets: OPTION 5 "X and Y
// directions.", 8 "Y direction.", the others "X direction." for both objects.
void apply_option_directions(AnalysisChoices& choices);

// ---- The run ---------------------------------------------------------------------

// The marks of a data file as the arrays a pass reads: points 0..point_count, with
// point_count = Int((max_frame - min_frame) / frame_step) as the program counts it,
// clipped to the points the record holds.
struct MarkedRun {
  std::vector<float> t_values, x1_values, y1_values, x2_values, y2_values;
  int point_count = 0;
  ExperimentParams params;
};
MarkedRun marked_run(const DataFileRecord& record);

// The pass's view of marked arrays (borrowed, points 0..point_count) with the masses
// and inertias of `params`.
AnalysisInput analysis_input(const std::vector<float>& t_values, const std::vector<float>& x1_values,
                             const std::vector<float>& y1_values, const std::vector<float>& x2_values,
                             const std::vector<float>& y2_values, int point_count, const ExperimentParams& params,
                             const AnalysisChoices& choices, float gravity);
// The same for a run read from a data file (the arrays are borrowed from `run`).
AnalysisInput analysis_input(const MarkedRun& run, const AnalysisChoices& choices, float gravity);

struct AnalysisRun {
  AnalysisReport report;
  std::vector<GraphRecord> graphs;  // the graph set of the choices
  DataTable table;                  // the table of those graphs
  // The graph build's input (its spans borrow the pass's arrays and series, valid
  // while they are): what a graph printed later is built from again.
  GraphSetInput graph_input;
};

// The analysis pass into `series` (grown as needed), the graph set titled with
// `window_caption`, then the data table of the graphs: what the graph screens show
// after the wizard's last page.
AnalysisRun run_analysis(const AnalysisInput& in, AnalysisSeries& series, const QString& window_caption);

// ---- Export ----------------------------------------------------------------------

// The table as CSV (RFC 4180): the header row, then one row per data point
// (table rows 1..last_row - 1); columns 0..series_columns (time alone when no series
// was plotted); fields with a comma, quote or line end are quoted; lines end with
// CR LF. Number cells carry the value the grid shows rounded, written with the fewest
// digits that read back to the same 32-bit float ("0.033333335", "-1.5e-05"); cells
// without a number are empty.
QByteArray data_table_csv(const DataTable& table);
// The same rows and values as tab-separated text with LF line ends (no quoting).
QByteArray data_table_tsv(const DataTable& table);

// The fewest digits that read back to the same 32-bit float; 0 for -0.
QString shortest_float_text(float v);

}  // namespace zvk
