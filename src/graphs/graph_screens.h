// The windows of the graph screens after the wizard's last page: one graph window per
// graph of a build, the cover sheet `Data30`, the data table, and the paging between
// them ("Graph>>", "<<Graph", the View Graphs menus) that keeps `current_view`.
#pragma once

#include "graphs/graph_set.h"

#include <QString>

#include <functional>
#include <vector>

namespace zvk {

// The one graph set of the graph screens: the graphs of the last build, the view in
// front, the click tools and print mode.
GraphSet& graph_set();

// What the cover sheet shows, as the last pass used it.
struct CoverSheetValues {
  int option = 1;
  QString caption;  // the main window's caption
  float mass1 = 0, mass2 = 0, inertia1 = 0, inertia2 = 0;
  float mean_radius = 0;
  float spring_amplitude = 0, spring_constant = 0, spring_equilibrium = 0;
};

// Closes the windows of an earlier build, keeps `graphs` as graph_set().graphs and
// opens a window for each, with the cover sheet and the data table, all stacked at
// the top left of the main window; current_view 0, the cover sheet in front.
void open_graph_set(std::vector<GraphRecord> graphs);
// Closes every graph window, the cover sheet and the data table.
void close_graph_windows();

void write_cover_sheet(const CoverSheetValues& values);

// The View Graphs menus of the main window and of every graph window.
void build_view_menus();
void remove_view_menus();
void update_view_checks();

// "Graph>>", "<<Graph" and View Graphs item k (0 cover sheet, 1..graph_count() a
// graph, graph_count() + 1 the data table).
void next_view();
void previous_view();
void select_view(int k);

// The enabled states of the wizard panel's "Graph>>", "<<Graph" and "Area", which the
// paging keeps in step with current_view. The wizard installs the sink while its
// panel shows (an empty function removes it).
struct ViewButtons {
  bool next = true;
  bool previous = false;
  bool area = false;
};
void set_view_buttons_sink(std::function<void(const ViewButtons&)> sink);

}  // namespace zvk
