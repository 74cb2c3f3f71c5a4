#include "graphs/graph_menus.h"

#include "core/experiment_state.h"
#include "core/local_help.h"
#include "graphs/graph_screens.h"
#include "graphs/slope_tool.h"
#include "platform/prompt.h"

#include <cmath>

namespace zvk {

namespace {

const QString PLOTS_WINDOW = QStringLiteral("plots");

// An answer that can be used as a number: digits (with sign, point, exponent) and
// nothing else but blanks. Cancel, an empty box and text are not numbers.
std::optional<double> number_of(const std::optional<QString>& answer) {
  if (!answer) return std::nullopt;
  bool ok = false;
  const double v = answer->trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

QString proposal(double v) { return QString::number(v, 'g', 7); }

struct ScaleTexts {
  const char* word;  // "vertical" / "horizontal"
  const char* title;  // "Vertical" / "Horizontal"
};

ScaleTexts texts_of(ScaleAxis which) {
  return which == ScaleAxis::Vertical ? ScaleTexts{"vertical", "Vertical"} : ScaleTexts{"horizontal", "Horizontal"};
}

}  // namespace

int next_jog(const std::array<QString, 5>& labels, int jog) {
  if (jog >= 5 || jog < 0) return 0;
  for (int slot = jog + 1; slot <= 5; ++slot) {
    if (labels[slot - 1] != NO_SERIES) return slot;
  }
  return 0;
}

ScaleResult run_scale_dialog(ScaleAxis which, const AxisRange& current, const AxisRange& automatic) {
  const ScaleTexts t = texts_of(which);
  const QString word = QString::fromLatin1(t.word), title = QString::fromLatin1(t.title);
  ScaleResult result{ScaleOutcome::Cancelled, current};
  const QString question = QStringLiteral("You may change the %1 scale.  You need to pick a %1 maximum, a %1 "
                                          "minimum, and an interval.")
                               .arg(word);
  if (message_box(question, Buttons::OkCancel, QStringLiteral("Change %1 Scale").arg(title)) == Answer::Cancel)
    return result;

  const ScaleResult restored{ScaleOutcome::Restored, automatic};
  const auto max = number_of(input_box(QStringLiteral("Enter the %1 maximum.").arg(word),
                                       QStringLiteral("%1 Maximum").arg(title), proposal(current.max)));
  if (!max) return restored;
  result.axis.max = *max;
  const auto min = number_of(input_box(QStringLiteral("Enter the %1 minimum.").arg(word),
                                       QStringLiteral("%1 Minimum").arg(title), proposal(current.min)));
  if (!min) return restored;
  result.axis.min = *min;
  const auto interval = number_of(
      input_box(QStringLiteral("Enter the %1 interval.  The maximum number of grid lines is ten.").arg(word),
                QStringLiteral("%1 Interval").arg(title), proposal(current.interval)));
  // An interval that is not a number brings the automatic axis back even when the
  // ends are wrong too: a text interval is never kept.
  if (!interval) return restored;
  result.axis.interval = *interval;

  if (result.axis.min >= result.axis.max) {
    message_box(QStringLiteral("The %1 minimum must be less than the %1 maximum.").arg(word));
    result.outcome = ScaleOutcome::MinNotBelowMax;
    return result;
  }
  const double range = result.axis.max - result.axis.min;
  if (result.axis.interval <= 0 || range / result.axis.interval > 10) result.axis.interval = range / 2;
  result.outcome = ScaleOutcome::Redraw;
  return result;
}

namespace {

void scale_dialog(int k, ScaleAxis which, const char* item) {
  if (explain_in_local_help(PLOTS_WINDOW, QString::fromLatin1(item))) return;
  std::optional<GraphView> view = graph_view(k);
  if (!view) return;
  AxisRange& axis = which == ScaleAxis::Vertical ? view->axes.vertical : view->axes.horizontal;
  const AxisRange& automatic = which == ScaleAxis::Vertical ? view->automatic.vertical : view->automatic.horizontal;
  const ScaleResult r = run_scale_dialog(which, axis, automatic);
  if (r.outcome == ScaleOutcome::Cancelled) return;
  axis = r.axis;
  if (r.outcome == ScaleOutcome::Redraw) {
    set_graph_view(k, view->axes, view->jog_selection, view->marker_mode);
  } else {
    store_graph_axes(k, view->axes);  // takes effect at the next redraw
  }
}

}  // namespace

void vertical_scale(int k) { scale_dialog(k, ScaleAxis::Vertical, "plots_tools_vertical_scale"); }
void horizontal_scale(int k) { scale_dialog(k, ScaleAxis::Horizontal, "plots_tools_horizontal_scale"); }

void jog_graph(int k) {
  if (explain_in_local_help(PLOTS_WINDOW, QStringLiteral("plots_tools_jog"))) return;
  const std::optional<GraphView> view = graph_view(k);
  GraphTools* tools = graph_tools(k);
  if (!view || !tools) return;
  store_graph_jog(k, next_jog(view->series_labels, view->jog_selection));
  tools->clear_fit_display();  // draws the graph with the new jog
}

void toggle_markers(int k) {
  if (explain_in_local_help(PLOTS_WINDOW, QStringLiteral("plots_tools_markers"))) return;
  const std::optional<GraphView> view = graph_view(k);
  GraphTools* tools = graph_tools(k);
  if (!view || !tools) return;
  set_graph_view(k, view->axes, view->jog_selection, view->marker_mode == 0 ? 1 : 0);
  tools->draw_fitted_line();
}

void clear_graph_fits(int k) {
  if (explain_in_local_help(PLOTS_WINDOW, QStringLiteral("plots_tools_clear"))) return;
  if (GraphTools* tools = graph_tools(k)) tools->forget_fit();
}

void add_graph_tools_help() {
  auto add = [](const char* item, const QString& text) { add_local_help(PLOTS_WINDOW, QLatin1String(item), text); };
  add("plots_tools_jog",
      QStringLiteral("Jog\n\nMany graphs will have more than one set of data plotted.  For example, energy plots may "
                     "have KE, PE and TE plotted.  Using this option repeatedly allows the user to see these plots "
                     "separately."));
  add("plots_tools_markers",
      QStringLiteral("Markers\n\nUsing this option toggles between variable markers and asterisk markers on the "
                     "graph."));
  add("plots_tools_clear",
      QStringLiteral("Clear\n\nWhen finding slopes and intercepts and areas, the graph may become cluttered.  Using "
                     "this option clears all previously drawn least squares lines and areas."));
  add("plots_tools_vertical_scale",
      QStringLiteral("Vertical Scale\n\nYou may change the vertical scale of a graph.  To do so, you must pick a "
                     "maximum, a minimum and an interval.  When doing so, if the number of grid lines is more than "
                     "ten, the program will draw one grid half way between the maximum and the minimum."));
  add("plots_tools_horizontal_scale",
      QStringLiteral("Horizontal Scale\n\nYou may change the horizontal scale of a graph.  To do so, you must pick a "
                     "maximum, a minimum and an interval.  When doing so, if the number of grid lines is too high, "
                     "the program will draw one grid half way between the maximum and the minimum."));
}

}  // namespace zvk
