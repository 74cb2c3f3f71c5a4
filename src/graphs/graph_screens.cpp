#include "graphs/graph_screens.h"

#include <utility>

namespace zvk {

namespace {
std::function<void(const ViewButtons&)>& view_buttons_sink() {
  static std::function<void(const ViewButtons&)> sink;
  return sink;
}
}  // namespace

GraphSet& graph_set() {
  static GraphSet set;
  return set;
}

// The windows come with the graph screens; until then the records are kept.
void open_graph_set(std::vector<GraphRecord> graphs) {
  graph_set().graphs = std::move(graphs);
  graph_set().current_view = 0;
}
void close_graph_windows() {}
void write_cover_sheet(const CoverSheetValues&) {}
void build_view_menus() {}
void remove_view_menus() {}
void update_view_checks() {}
void next_view() {}
void previous_view() {}
void select_view(int) {}

void set_view_buttons_sink(std::function<void(const ViewButtons&)> sink) {
  view_buttons_sink() = std::move(sink);
}

}  // namespace zvk
