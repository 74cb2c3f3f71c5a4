/*
 * Turns marked data into an analysis run and writes out its data table, with no windows involved.
 * marked_run copies a data file's points into parallel float arrays, counts the points to use and
 * swaps rounded times for exact ones. analysis_input lays borrowed spans over those arrays, and
 * run_analysis then runs the kinematics pass, builds the graph set from its series and builds the
 * table from the graphs, in that order. offered_plots and the direction helpers apply the wizard's
 * per-option rules for callers that have no wizard. The CSV and TSV writers share one row walker
 * and differ only in separator, line end and how header fields are quoted.
 */
#include "graphs/analysis_table.h"

#include "analysis/rounded_times.h"

#include <array>
#include <charconv>
#include <cmath>

namespace zvk {

namespace {

// The span borrows the vector's storage, so it is only usable while the vector is alive and has
// not reallocated.
std::span<const float> span_of(const std::vector<float>& v) { return {v.data(), v.size()}; }

// The rows of the table that hold data points, as lines of fields.
template <typename Field>
QByteArray table_lines(const DataTable& table, char separator, const char* line_end, Field field) {
  // Columns 0..series_columns inclusive; column 0 holds the time.
  const int last_column = table.series_columns;
  QByteArray out;
  // Row 0 is the header and rows 1..last_row - 1 are data points, so last_row itself is never
  // written.
  for (int r = 0; r < table.last_row; ++r) {
    for (int c = 0; c <= last_column; ++c) {
      if (c > 0) out += separator;
      if (r == 0) {
        out += field(table.header(c));
      } else if (const double v = table.number(c, r); std::isfinite(v)) {
        out += shortest_float_text(static_cast<float>(v)).toLatin1();
      }
    }
    out += line_end;
  }
  return out;
}

}  // namespace

std::span<const PlotName> plot_names() {
  static const std::array<PlotName, 11> names{{
      {"position", &PlotChoices::plot_position},
      {"velocity", &PlotChoices::plot_velocity},
      {"momentum", &PlotChoices::plot_momentum},
      {"acceleration", &PlotChoices::plot_acceleration},
      {"force", &PlotChoices::plot_force},
      {"energy", &PlotChoices::plot_energy},
      {"angle", &PlotChoices::plot_angle},
      {"angular-velocity", &PlotChoices::plot_ang_vel},
      {"angular-momentum", &PlotChoices::plot_ang_mom},
      {"angular-acceleration", &PlotChoices::plot_ang_acc},
      {"torque", &PlotChoices::plot_torque},
  }};
  return names;
}

// Example: option 2 with mass2 = 0 enables only position, velocity and acceleration. Option 10
// with inertia1 = 2 and inertia2 = 0 enables angle, angular velocity and angular acceleration, and
// leaves angular momentum, torque and energy off.
PlotChoices offered_plots(int option, float mass1, float mass2, float inertia1, float inertia2) {
  PlotChoices p;
  auto translation = [&p] {
    p.plot_position = p.plot_velocity = p.plot_acceleration = true;
    p.plot_momentum = p.plot_force = p.plot_energy = true;
  };
  auto rotation = [&] {
    p.plot_angle = p.plot_ang_vel = p.plot_ang_acc = true;
    p.plot_position = p.plot_velocity = p.plot_acceleration = true;
    if (inertia1 > 0) p.plot_ang_mom = p.plot_torque = p.plot_energy = true;
    if (mass1 > 0) p.plot_momentum = p.plot_force = true;
  };
  switch (option) {
    case 1:
    case 9:
      translation();
      break;
    case 2:
    case 3:
      translation();
      if (mass2 <= 0) p.plot_momentum = p.plot_force = p.plot_energy = false;
      break;
    case 4:
    case 6:
      rotation();
      break;
    case 5:
      rotation();
      p.plot_force = p.plot_momentum = false;
      break;
    case 7:
    case 8:
      p.plot_position = p.plot_angle = p.plot_velocity = p.plot_acceleration = true;
      p.plot_momentum = p.plot_force = p.plot_energy = true;
      break;
    case 10:
      rotation();
      // Option 10 overrides the inertia1-based choice made by rotation() with inertia2.
      p.plot_ang_mom = p.plot_torque = p.plot_energy = inertia2 > 0;
      p.plot_momentum = p.plot_force = p.plot_velocity = p.plot_position = p.plot_acceleration = false;
      break;
    default:
      break;
  }
  return p;
}

// True for options 1, 2, 3, 4, 6 and 9.
bool option_has_directions(int option) { return option >= 1 && option <= 10 && option != 5 && option != 7 && option != 8 && option != 10; }

bool option_has_second_object(int option) { return option == 2 || option == 3 || option == 4 || option == 9; }

void apply_option_directions(AnalysisChoices& choices) {
  // Options that have a direction page keep the directions the user chose.
  if (option_has_directions(choices.option)) return;
  // Option 5 gets XY, option 8 gets Y, and every other option gets X, including numbers outside
  // 1..10.
  choices.direction1 = choices.option == 5 ? Direction::XY : choices.option == 8 ? Direction::Y : Direction::X;
  choices.direction2 = Direction::X;
  choices.data2_relative_to_data1 = false;
}

MarkedRun marked_run(const DataFileRecord& record) {
  MarkedRun run;
  run.params = record.params;
  // A zero or negative step counts as 1, which keeps the division below defined.
  const double step = record.params.frame_step > 0 ? record.params.frame_step : 1;
  // Example: min 10, max 40, step 3 gives floor(10) = 10. A record holding 8 points clips this to
  // 7, so points 0..7 are used. An empty record gives -1.
  const int counted = static_cast<int>(std::floor((record.params.max_frame - record.params.min_frame) / step));
  run.point_count = std::min(counted, static_cast<int>(record.points.size()) - 1);
  for (const DataPoint& p : record.points) {
    run.t_values.push_back(p.t);
    run.x1_values.push_back(p.x1);
    run.y1_values.push_back(p.y1);
    run.x2_values.push_back(p.x2);
    run.y2_values.push_back(p.y2);
  }
  // Times an older program wrote rounded to its readout are made exact.
  AnalysisInput view = analysis_input(run, AnalysisChoices(), 0);
  // An empty result keeps the times as they were read.
  if (std::vector<float> exact = exact_times(view, step); !exact.empty()) run.t_values = std::move(exact);
  return run;
}

AnalysisInput analysis_input(const std::vector<float>& t_values, const std::vector<float>& x1_values,
                             const std::vector<float>& y1_values, const std::vector<float>& x2_values,
                             const std::vector<float>& y2_values, int point_count, const ExperimentParams& params,
                             const AnalysisChoices& choices, float gravity) {
  AnalysisInput in;
  in.t_values = span_of(t_values);
  in.x1_values = span_of(x1_values);
  in.y1_values = span_of(y1_values);
  in.x2_values = span_of(x2_values);
  in.y2_values = span_of(y2_values);
  in.point_count = point_count;
  in.mass1 = params.mass1;
  in.mass2 = params.mass2;
  in.inertia1 = params.inertia1;
  in.inertia2 = params.inertia2;
  in.gravity = gravity;
  in.choices = choices;
  return in;
}

AnalysisInput analysis_input(const MarkedRun& run, const AnalysisChoices& choices, float gravity) {
  return analysis_input(run.t_values, run.x1_values, run.y1_values, run.x2_values, run.y2_values, run.point_count,
                        run.params, choices, gravity);
}

AnalysisRun run_analysis(const AnalysisInput& in, AnalysisSeries& series, const QString& window_caption) {
  AnalysisRun run;
  // The series must be filled before graph_set_input reads it, and the table is built from the
  // finished graphs.
  run.report = compute_kinematics(in, series);
  GraphSetInput g = graph_set_input(in, series);
  g.window_caption = window_caption;
  run.graphs = build_graph_set(g);
  run.graph_input = g;
  run.table = build_data_table(in.t_values, in.point_count, run.graphs);
  return run;
}

QString shortest_float_text(float v) {
  // -0 == 0 holds, so this assignment drops the sign bit.
  if (v == 0) v = 0;  // -0 reads as 0
  std::array<char, 32> buf{};
  // to_chars with no format gives the shortest text that round-trips. 32 bytes is more than any
  // float needs.
  const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), v).ptr;
  return QString::fromLatin1(buf.data(), static_cast<qsizetype>(end - buf.data()));
}

QByteArray data_table_csv(const DataTable& table) {
  return table_lines(table, ',', "\r\n", [](const QString& text) {
    QByteArray bytes = text.toUtf8();
    // Inner quotes are doubled before wrapping: a"b becomes "a""b".
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\r') || bytes.contains('\n'))
      bytes = '"' + bytes.replace("\"", "\"\"") + '"';
    return bytes;
  });
}

QByteArray data_table_tsv(const DataTable& table) {
  return table_lines(table, '\t', "\n", [](const QString& text) { return text.toUtf8(); });
}

}  // namespace zvk
