/*
 * Runs the graph windows' Fit item. fit_graph creates the one FitWindow on first use and ties it
 * to graph k, so that destroying that graph's window closes it, then refits. Every refit, whether
 * from a model button or the apply button, goes through fit_graph_with. That function takes the
 * run from current_run and fits it with fit_curve. It then redraws the graph with the slope tool's
 * line, lays the model curve over it, and writes fit_readout into the window, but only when the
 * window belongs to graph k. window() holds the single window in a QPointer, which turns null once
 * Qt deletes the widget.
 */
#include "graphs/fit_tool.h"

#include "core/child_windows.h"
#include "core/local_help.h"
#include "core/number_format.h"
#include "graphs/graph_screens.h"
#include "graphs/slope_tool.h"
#include "platform/surface.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace zvk {

namespace {

const QString PLOTS_WINDOW = QStringLiteral("plots");
const QString ITEM = QStringLiteral("plots_tools_fit");
const QString NAME = QStringLiteral("fit_tool");
// The curve is drawn with this many pieces over the run.
constexpr int CURVE_PIECES = 240;
const QColor CURVE_COLOR(128, 0, 128);
constexpr double FIT_WIDTH = 3400, FIT_HEIGHT = 3900;

// One row of the model picker: the button's object name, its caption, and the formula line that
// heads the readout.
struct ModelChoice {
  FitModel model;
  const char* name;
  const char* caption;
  const char* formula;
};
constexpr std::array<ModelChoice, 4> MODELS{{
    {FitModel::Quadratic, "fit_quadratic", "Quadratic", "y = a t^2 + b t + c"},
    {FitModel::Sine, "fit_sine", "Sine", "y = A sin(wt + phi) + c"},
    {FitModel::DampedSine, "fit_damped_sine", "Damped sine", "y = A e^(-bt) sin(wt + phi) + c"},
    {FitModel::Exponential, "fit_exponential", "Exponential", "y = A e^(kt) + c"},
}};

// Linear search over the table; a model not in it falls back to the first row, so it would read as
// the quadratic.
const ModelChoice& choice_of(FitModel model) {
  for (const ModelChoice& c : MODELS)
    if (c.model == model) return c;
  return MODELS[0];
}


class FitWindow : public QWidget {
 public:
  FitWindow() {
    setObjectName(NAME);
    setWindowTitle(QStringLiteral("Fit"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    auto* models = new QGridLayout;
    models->setSpacing(2);
    layout->addLayout(models);
    for (std::size_t j = 0; j < MODELS.size(); ++j) {
      const ModelChoice& c = MODELS[j];
      auto* b = new QRadioButton(QString::fromLatin1(c.caption), this);
      b->setObjectName(QString::fromLatin1(c.name));
      // The button id is the FitModel value itself, so model() casts checkedId() straight back.
      group_.addButton(b, static_cast<int>(c.model));
      // Two buttons per row: j = 0, 1 fill row 0 and j = 2, 3 fill row 1.
      models->addWidget(b, static_cast<int>(j / 2), static_cast<int>(j % 2));
    }
    // A checked button from the start keeps checkedId() from returning -1 before the user picks a
    // model.
    group_.button(static_cast<int>(FitModel::Quadratic))->setChecked(true);
    auto* again = new QPushButton(QStringLiteral("Fit the picked points"), this);
    again->setObjectName(QStringLiteral("fit_apply"));
    layout->addWidget(again);
    readout_ = new QLabel(this);
    readout_->setObjectName(QStringLiteral("fit_readout"));
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    readout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    readout_->setWordWrap(true);
    layout->addWidget(readout_, 1);
    // idClicked fires on each click, including on the already checked button, so clicking the
    // current model also refits.
    QObject::connect(&group_, &QButtonGroup::idClicked, this, [this](int) { refit(); });
    QObject::connect(again, &QPushButton::clicked, this, [this] { refit(); });
  }

  // The graph this window fits; it stays 0 until fit_graph sets it, and fit_graph_with rejects 0.
  int graph = 0;
  // The link to the fitted graph window's destroyed signal, kept so it can be dropped when the
  // window moves to another graph.
  QMetaObject::Connection graph_gone;
  FitModel model() const { return static_cast<FitModel>(group_.checkedId()); }
  void show_text(const QString& text) { readout_->setText(text); }
  void refit() { fit_graph_with(graph, model()); }

 private:
  QButtonGroup group_;
  QLabel* readout_ = nullptr;
};

QPointer<FitWindow>& window() {
  static QPointer<FitWindow> w;
  return w;
}

// NaN or infinite values, such as a missing standard error, read "undetermined" instead of nan or
// inf.
QString number_text(double v) { return std::isfinite(v) ? format_number(v) : QStringLiteral("undetermined"); }

// The run the slope tool picked on graph k, else the whole first shown series.
std::optional<FitPoints> current_run(int k, const GraphRecord& g) {
  // The slope tool's pick wins when it names a series and a last index of at least 1; if
  // fit_points refuses that series, the whole-series case follows.
  if (GraphTools* tools = graph_tools(k); tools && tools->selected_series() != 0 && tools->last_index() >= 1)
    if (auto run = fit_points(g, tools->selected_series(), tools->first_index(), tools->last_index())) return run;
  int slot = 0;
  // With no pick, the view's jogged slot is used, else the lowest shown slot of 1..5, because the
  // loop stops as soon as slot is set.
  if (const auto view = graph_view(k); view && view->jog_selection != 0) slot = view->jog_selection;
  for (int s = 1; s <= 5 && slot == 0; ++s)
    if (g.has_series(s)) slot = s;
  if (slot == 0) return std::nullopt;
  return fit_points(g, slot, 1, g.n_points);
}

void draw_curve(int k, FitModel model, const FitResult& fit, const FitPoints& run) {
  DrawingSurface* plot = graph_plot_surface(k);
  if (!plot || run.t.empty()) return;
  // The curve spans the run's smallest to largest time, whatever order the times come in.
  const auto [lo, hi] = std::minmax_element(run.t.begin(), run.t.end());
  std::vector<QPointF> points;
  for (int j = 0; j <= CURVE_PIECES; ++j) {
    // There are 241 samples (j = 0..240); for times 2..8, j = 120 falls at t = 2 + 6 × 120 / 240 =
    // 5.
    const double t = *lo + (*hi - *lo) * j / CURVE_PIECES;
    const double y = fit_model_value(model, fit.parameters, t);
    // Samples where the model is not finite are dropped, so the polyline joins their neighbours
    // across the gap.
    if (std::isfinite(y)) points.emplace_back(t, y);
  }
  if (points.size() < 2) return;
  // The caller's layer is saved and restored afterwards, so later drawing goes where it went
  // before, while the curve stays with the graph on the persistent layer.
  const SurfaceLayer layer = plot->layer();
  plot->set_layer(SurfaceLayer::Persistent);
  plot->set_draw_width(2);
  plot->set_foreground(CURVE_COLOR);
  plot->polyline(points);
  plot->set_draw_width(1);
  plot->set_layer(layer);
}

}  // namespace

void add_fit_help() {
  add_local_help(PLOTS_WINDOW, ITEM,
                 QStringLiteral("Fit\n\nFits a curve to the points you picked with the mouse: press the left mouse "
                                "button on the first data point and the right mouse button on the last one, as for a "
                                "slope, then choose this item (without picked points the whole first curve is "
                                "used).  Choose a quadratic, a sine, a damped sine or an exponential.  The curve is "
                                "drawn over the graph and its numbers are shown with their standard errors.  For a "
                                "sine, w is the angular frequency in rad/s and the period is 2 pi / w."));
}

std::optional<FitPoints> fit_points(const GraphRecord& graph, int slot, int first, int last) {
  if (slot < 1 || slot > 5 || !graph.has_series(slot)) return std::nullopt;
  if (first > last) std::swap(first, last);
  const auto& values = graph.series_values[static_cast<std::size_t>(slot) - 1];
  // last is clipped to n_points and to the last index both the values and the times hold, so every
  // index below is valid for both. first is raised to 1. For example, first 8, last 3 and n_points
  // 5 give points 3..5. A run that starts past end comes back with empty t and y.
  const int end = std::min({last, graph.n_points, static_cast<int>(values.size()) - 1,
                            static_cast<int>(graph.times.size()) - 1});
  FitPoints p;
  p.slot = slot;
  p.first = std::max(first, 1);
  p.last = end;
  for (int i = p.first; i <= end; ++i) {
    p.t.push_back(graph.times[static_cast<std::size_t>(i)]);
    p.y.push_back(values[static_cast<std::size_t>(i)]);
  }
  return p;
}

QString fit_readout(FitModel model, const FitResult& fit, const FitPoints& points, const QString& series_label) {
  const ModelChoice& c = choice_of(model);
  QStringList lines{QString::fromLatin1(c.caption), QString::fromLatin1(c.formula)};
  const QString series = series_label.isEmpty() ? QString() : series_label + QStringLiteral(", ");
  lines << series + QStringLiteral("points %1 to %2").arg(points.first).arg(points.last);
  // A failed fit keeps the header lines and shows the error in place of numbers.
  if (!fit.ok) {
    lines << QStringLiteral("No fit: ") + QString::fromStdString(fit.error);
    return lines.join(QLatin1Char('\n'));
  }
  const std::vector<std::string> names = fit_parameter_names(model);
  for (std::size_t j = 0; j < names.size() && j < fit.parameters.size(); ++j) {
    const double error = j < fit.standard_errors.size() ? fit.standard_errors[j] : NAN;
    lines << QString::fromStdString(names[j]) + QStringLiteral(" = ") + number_text(fit.parameters[j]) +
                 QStringLiteral(" +/- ") + number_text(error);
  }
  if (model == FitModel::Sine || model == FitModel::DampedSine) {
    // Parameter 1 is read as w for the sine and parameter 2 for the damped sine; the period uses
    // |w|, so w = -pi gives 2, and w = 0 adds no line.
    const double w = fit.parameters[model == FitModel::Sine ? 1 : 2];
    if (w != 0) lines << QStringLiteral("period 2 pi / w = ") + number_text(2 * std::numbers::pi / std::fabs(w));
  }
  lines << QStringLiteral("r^2 = ") + number_text(fit.r_squared) + QStringLiteral(" (%1 points)").arg(fit.points);
  return lines.join(QLatin1Char('\n'));
}

std::optional<FitResult> fit_graph_with(int k, FitModel model) {
  const GraphSet& set = graph_set();
  // Both the record and an open graph window for k are required.
  if (k < 1 || k > set.graph_count() || !graph_window(k)) return std::nullopt;
  const GraphRecord& g = set.graphs[static_cast<std::size_t>(k) - 1];
  const std::optional<FitPoints> run = current_run(k, g);
  if (!run) return std::nullopt;
  const FitResult fit = fit_curve(model, run->t, run->y);
  // The graph again with its straight line, then the curve over it.
  draw_graph_window(k);
  if (GraphTools* tools = graph_tools(k)) tools->draw_fitted_line();
  // A failed fit still redraws the graph, which clears any old curve, but adds no new one.
  if (fit.ok) draw_curve(k, model, fit, *run);
  // The text changes only when the window tracks graph k; a call for another graph changes only
  // its drawing.
  if (FitWindow* w = window().data(); w && w->graph == k) w->show_text(fit_readout(model, fit, *run, g.label(run->slot)));
  return fit;
}

void fit_graph(int k) {
  // When local help is on, the help is shown and no window is opened.
  if (explain_in_local_help(PLOTS_WINDOW, ITEM)) return;
  if (k < 1 || k > graph_set().graph_count()) return;
  FitWindow* w = window().data();
  if (!w) {
    w = new FitWindow;
    window() = w;
    // Over the video and its buttons at the right, leaving the graph in sight.
    add_child_window(w, MAIN_WIDTH_TWIPS - FIT_WIDTH, 0, FIT_WIDTH, FIT_HEIGHT, true);
  }
  if (w->graph != k) {
    w->graph = k;
    // The window goes with the graph it fits (a new analysis closes the graphs).
    QObject::disconnect(w->graph_gone);
    if (QWidget* g = graph_window(k))
      w->graph_gone = QObject::connect(g, &QObject::destroyed, w, [w] { close_child_window(w); });
  }
  // The frame it sits in is raised too, not just the widget inside it.
  if (QWidget* frame = w->parentWidget()) frame->raise();
  w->show();
  w->raise();
  w->refit();
}

QWidget* fit_window() { return window().data(); }

}  // namespace zvk
