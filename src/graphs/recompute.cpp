/*
 * Reruns the analysis from the current marks and replaces the graph screens with its result,
 * keeping a private copy of the pass's graph input so that one graph can later be rebuilt for
 * printing. recompute_analysis closes the old windows, recounts the points, may replace rounded
 * times and the frame rate, runs the pass, keeps its input, opens the new set, writes the cover
 * sheet and then shows any messages. rebuild_graph_for_print reads only the kept copy, so it
 * returns false until a pass with a series has been kept.
 */
#include "graphs/recompute.h"

#include "analysis/rounded_times.h"
#include "core/child_dialog.h"
#include "core/experiment_state.h"
#include "graphs/analysis_table.h"
#include "graphs/analysis_wizard.h"
#include "graphs/graph_screens.h"
#include "graphs/graph_set.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "video/navigation.h"

#include <QWidget>

namespace zvk {

namespace {

// The span stays valid only while the vector is neither resized nor destroyed.
std::span<const float> span_of(const std::vector<float>& v) { return {v.data(), v.size()}; }

// The last pass's graph input with its own copies of what the spans point to.
struct KeptPass {
  // The spans and series pointer of `in` are pointed at the members below, so a copy of a KeptPass
  // would still point into this one.
  GraphSetInput in;
  std::vector<float> t, x1, y1, x2, y2;
  AnalysisSeries series;
  bool kept = false;
};

KeptPass& kept_pass() {
  // One instance for the program, created on first use.
  static KeptPass k;
  return k;
}

std::vector<float> copy_of(std::span<const float> s) { return {s.begin(), s.end()}; }

}  // namespace

void keep_pass_input(const GraphSetInput& in) {
  KeptPass& k = kept_pass();
  // The spans copied here still point at the caller's arrays, which is why they are repointed
  // below once the copies exist.
  k.in = in;
  k.t = copy_of(in.t_values);
  k.x1 = copy_of(in.x1_values);
  k.y1 = copy_of(in.y1_values);
  k.x2 = copy_of(in.x2_values);
  k.y2 = copy_of(in.y2_values);
  // A null series is stored as an empty AnalysisSeries and leaves kept false.
  k.series = in.series ? *in.series : AnalysisSeries{};
  k.in.t_values = span_of(k.t);
  k.in.x1_values = span_of(k.x1);
  k.in.y1_values = span_of(k.y1);
  k.in.x2_values = span_of(k.x2);
  k.in.y2_values = span_of(k.y2);
  k.in.series = &k.series;
  k.kept = in.series != nullptr;
}

bool rebuild_graph_for_print(int index, const QString& title) {
  const KeptPass& k = kept_pass();
  const GraphRecord* shown = graph_window_record(index);
  // No kept pass or no window at this index gives false and builds nothing.
  if (!k.kept || !shown) return false;
  GraphSetInput in = k.in;
  in.print_mode = true;
  in.print_title = title;
  // The printed graph takes the horizontal axis of the window shown, so it matches the first
  // build.
  in.print_horizontal = {shown->hmin, shown->hmax, shown->h_interval};
  const std::vector<GraphRecord> graphs = build_graph_set(in);
  // An empty result, when no graph with this title opens, gives false.
  if (graphs.empty()) return false;
  open_graph_window(graphs.front(), index);
  return true;
}

QString left_out_message(const AnalysisReport& report) {
  if (report.left_out.empty()) return QString();
  int velocities = 0, accelerations = 0;
  // Each left-out point is counted as either an acceleration or a velocity point.
  for (const LeftOutPoint& p : report.left_out) (p.acceleration ? accelerations : velocities)++;
  QStringList lines{QStringLiteral("Some points have no velocity or acceleration.")};
  lines << QString();
  lines << QStringLiteral("Two of the times around them are equal, so the change in position cannot be divided "
                          "by the time between them.  These points are left out of the graphs and the data table: "
                          "%1 velocity point(s) and %2 acceleration point(s).")
               .arg(velocities)
               .arg(accelerations);
  QStringList points;
  for (const LeftOutPoint& p : report.left_out)
    if (!p.acceleration) points << QString::number(p.index);
  if (!points.isEmpty()) lines << QString() << QStringLiteral("Velocity points left out: ") + points.join(QStringLiteral(", "));
  lines << QString()
        << QStringLiteral("Check the frames per second and the times of the marked frames, then analyze again.");
  return message_lines(lines);
}

AnalysisReport recompute_analysis() {
  // 1. The old results go first, with their pending events.
  close_graph_windows();
  let_events_run();

  // 2. The analysis pass over the marks.
  recount_points();
  const AnalysisChoices choices = wizard_choices();
  const AnalysisInput in = analysis_input(state.t_values, state.x1_values, state.y1_values, state.x2_values,
                                          state.y2_values, state.point_count, state.params, choices, state.gravity);
  // Times read from an older data file, rounded to the Time readout, are made exact
  // (the pass reads them through `in`); later marks take the same rate.
  if (const auto rate = rate_of_rounded_times(in, state.params.frame_step)) {
    // When the times look rounded, the marked times are replaced by exact ones and the frame rate
    // set to the rate found.
    const std::vector<float> exact = exact_times(in, state.params.frame_step);
    set_point_times(exact);
    set_frame_rate(static_cast<float>(*rate));
  }
  QString caption;
  // With no main window the caption stays empty.
  if (QWidget* w = main_window()) caption = w->windowTitle();
  // 3. The graphs of the chosen plots and their table, as `zvk --analyze` makes them.
  AnalysisRun run = run_analysis(in, state.series, caption);
  const AnalysisReport& report = run.report;
  // The pass input is kept before open_graph_set takes the graphs; keep_pass_input copies the
  // arrays the spans point to.
  keep_pass_input(run.graph_input);
  // The count is taken before std::move hands the graphs on.
  state.graph_count = static_cast<int>(run.graphs.size());
  open_graph_set(std::move(run.graphs), std::move(run.table));

  // 4. The cover sheet sees the masses as the pass used them.
  CoverSheetValues cover;
  cover.option = choices.option;
  cover.caption = caption;
  // The cover shows the masses from effective_masses rather than the entered mass1 and mass2.
  std::tie(cover.mass1, cover.mass2) = in.effective_masses();
  cover.inertia1 = in.inertia1;
  cover.inertia2 = in.inertia2;
  cover.mean_radius = state.series.mean_radius;
  cover.spring_amplitude = state.series.spring_amplitude;
  cover.spring_constant = state.series.spring_constant;
  cover.spring_equilibrium = state.series.spring_equilibrium;
  write_cover_sheet(cover);

  // The spring message is shown before the left-out points message.
  if (!report.spring_message.isEmpty()) message_box(report.spring_message);
  if (const QString text = left_out_message(report); !text.isEmpty()) message_box(text);
  return run.report;
}

}  // namespace zvk
