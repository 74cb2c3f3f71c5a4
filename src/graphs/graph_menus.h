// The Graph Tools items of a graph window that change how its graph is shown: the
// Vertical and Horizontal Scale dialogs, Jog (one series at a time), Markers and
// Clear. The rules are plain functions; the items act on graph k (1..graph_count).
#pragma once

#include "graphs/graph_axes.h"
#include "graphs/graph_set.h"

#include <QString>

#include <array>
#include <optional>

namespace zvk {

// The jog after `jog` on a graph whose slots 1..5 carry `labels`: the next slot
// after `jog` whose label is not "NA", else 0 (all series).
int next_jog(const std::array<QString, 5>& labels, int jog);

enum class ScaleAxis { Vertical, Horizontal };

// How a scale dialog ended.
enum class ScaleOutcome {
  Cancelled,       // the question was cancelled: nothing changes
  Redraw,          // new axis stored, the graph is drawn
  MinNotBelowMax,  // the message was shown; the answers are stored, no redraw
  Restored,        // an answer was not a number: the automatic axis is back
};

struct ScaleResult {
  ScaleOutcome outcome = ScaleOutcome::Cancelled;
  AxisRange axis;  // the axis to keep (the current one when cancelled)
};

// The Vertical or Horizontal Scale dialog through the prompt backend: the question,
// then maximum, minimum and interval, each proposing the current value. An interval
// not above 0 or finer than ten steps becomes half the range.
ScaleResult run_scale_dialog(ScaleAxis which, const AxisRange& current, const AxisRange& automatic);

// The items on graph k; each shows its local help instead when local help is on.
void vertical_scale(int k);
void horizontal_scale(int k);
void jog_graph(int k);
void toggle_markers(int k);
void clear_graph_fits(int k);

// The local-help texts of the items (caption, empty line, explanation), under the
// graph window's name and the items' object names.
void add_graph_tools_help();

}  // namespace zvk
