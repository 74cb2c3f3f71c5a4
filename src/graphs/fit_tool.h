// The "Fit" item of a graph window's Graph Tools: a quadratic, sine, damped sine or
// exponential fitted to the run of points the slope tool's two clicks picked (the
// whole first shown series before any click), drawn over the graph, with its
// parameters and their standard errors in the small window `fit_tool`.
#pragma once

#include "graphs/curve_fit.h"
#include "graphs/graph_set.h"

#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace zvk {

// The points of slot `slot` of `graph` from graph point `first` to `last` (either
// order, clipped to 1..n_points). Empty when the slot has no series.
struct FitPoints {
  int slot = 0, first = 0, last = 0;
  std::vector<double> t, y;
};
std::optional<FitPoints> fit_points(const GraphRecord& graph, int slot, int first, int last);

// The readout of a fit: the model's formula, "name = value +/- error" per parameter
// in the shared number format, the period 2 pi / w of the sines, and the run.
QString fit_readout(FitModel model, const FitResult& fit, const FitPoints& points, const QString& series_label);

// The item on graph k (1..graph_count): opens (or brings forward) the fit window for
// graph k and fits with the model chosen there (at first the quadratic). Shows its
// local help instead when local help is on.
void fit_graph(int k);
// The Fit item's local-help text, under the graph window's name.
void add_fit_help();

// Fits graph k with `model` over its current run, draws the curve and updates the
// window; the fit, or nothing when there is no graph k or run. Used by the window's
// buttons and the tests.
std::optional<FitResult> fit_graph_with(int k, FitModel model);

// The fit window, or nullptr.
QWidget* fit_window();

}  // namespace zvk
