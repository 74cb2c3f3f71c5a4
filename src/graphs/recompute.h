// The one pass that rebuilds every analysis result and every graph window from the
// marks, the parameters and the wizard's choices.
#pragma once

#include "analysis/kinematics.h"
#include "graphs/graph_set.h"

#include <QString>

namespace zvk {

// In order: closes the old results (cover sheet, data table, graph windows); recounts
// point_count; runs the analysis over the state's arrays and parameters with the
// wizard's choices (the masses of OPTION 9 "Data2 relative to Data1." trade places for
// the pass, the graphs and the cover sheet only); builds and opens the graph set;
// writes the cover sheet with the pass's mean radius and spring figures. A pass
// that left points out (times that cannot be differenced) or found no spring
// amplitude says so in a message. Returns the pass's report.
AnalysisReport recompute_analysis();

// The graph build's input of the last pass, kept with copies of its arrays and
// series (the pass keeps it; tests that open a set by hand keep their own). A graph
// printed later is built from it, so it is the graph on the screen: OPTION 9's
// exchanged masses included.
void keep_pass_input(const GraphSetInput& in);

// Print mode: builds again only the graph titled `title` from the kept input, on the
// horizontal axis of graph `index`'s window, and opens it as window `index` (which
// prints its page). False, and the old window stays, when the kept input gives no
// such graph.
bool rebuild_graph_for_print(int index, const QString& title);

// The message for points a pass left out, or "" when none were.
QString left_out_message(const AnalysisReport& report);

}  // namespace zvk
