// The windows of the graph screens after the wizard's last page: one graph window per
// graph of a build, the cover sheet `Data30`, the data table, and the paging between
// them ("Graph>>", "<<Graph", the View Graphs menus) that keeps `current_view`.
#pragma once

#include "graphs/data_table.h"
#include "graphs/graph_draw.h"
#include "graphs/graph_image.h"
#include "graphs/graph_set.h"
#include "graphs/graph_views.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QMenuBar;
class QWidget;

namespace zvk {

class GraphTools;

// The one graph set of the graph screens: the graphs of the last build, the view in
// front, the click tools and print mode.
GraphSet& graph_set();

// Closes the windows of an earlier build, keeps `graphs` as graph_set().graphs and
// opens a window for each, with the cover sheet and the data table, all stacked at
// the top left of the main window; current_view 0, the cover sheet in front.
void open_graph_set(std::vector<GraphRecord> graphs);
// The same with the data table already built from `graphs`.
void open_graph_set(std::vector<GraphRecord> graphs, DataTable table);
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

// The wizard installs the sink of the "Graph>>", "<<Graph" and "Area" states while
// its panel shows (an empty function removes it).
void set_view_buttons_sink(std::function<void(const ViewButtons&)> sink);

// --- Added for the windows themselves and their tests --------------------------

// Opens the graph window of `record` as graph `index` (1..graph_count; the window
// before at that index is closed): stacked top left, its axes the record's, drawn at
// once. In print mode (graph_set().print_mode) the draw also prints the page.
// Print mode rebuilds one graph this way: build_graph_set with print_mode and
// print_title, then open_graph_window(record, print_index).
void open_graph_window(const GraphRecord& record, int index);

// The window of graph k (1..graph_count()), the cover sheet and the data table, or
// nullptr.
QWidget* graph_window(int k);
// Graph k's own menu bar (hidden: the main window mirrors it) and its Graph Tools and
// Options menus, or nullptr.
QMenuBar* graph_menu_bar(int k);
QMenu* graph_tools_menu(int k);
QMenu* graph_options_menu(int k);
QWidget* cover_sheet_window();
// Line k (0 the title .. 6) of the cover sheet, or nullptr without one.
QLabel* cover_sheet_line(int k);
// Graph k's plot area (`Picture1`), or nullptr.
QWidget* graph_plot_area(int k);
// Graph k's tick labels along the horizontal and the vertical axis, in order (empty
// without the window).
std::vector<const QLabel*> graph_horizontal_ticks(int k);
std::vector<const QLabel*> graph_vertical_ticks(int k);
QWidget* data_table_window();
// The plot area of graph k, for drawing over it (the moving time line), or nullptr.
DrawingSurface* graph_plot_surface(int k);

// A graph window's view of its graph: the axes (Scale dialogs), jog_selection and
// marker_mode; redraws. False when there is no graph k.
bool set_graph_view(int k, const GraphAxes& axes, int jog_selection, int marker_mode);
// What graph window k shows now: its axes, the automatic axes of its build, the jog
// and marker mode, and its series labels.
struct GraphView {
  GraphAxes axes, automatic;
  int jog_selection = 0, marker_mode = 0;
  std::array<QString, 5> series_labels;
};
std::optional<GraphView> graph_view(int k);
// Keep new axes or a new jog for graph k without drawing (the next draw shows them).
bool store_graph_axes(int k, const GraphAxes& axes);
bool store_graph_jog(int k, int jog_selection);
// Redraws graph k from its state (and prints it in print mode); `box` is where the
// plot area stands (a smaller one for the clipboard picture).
void draw_graph_window(int k, const PlotBox& box = PlotBox{});
// What graph window k shows of its graph (its axes, jog, markers and texts), for a
// picture of it; nullopt without graph k.
std::optional<GraphFigure> graph_figure(int k);
// Graph k's own copy of its graph (a tool may change the window's series), or nullptr.
GraphRecord* graph_window_record(int k);
// Prints graph k's page as one printer document.
void print_graph_page(int k);
// How the last graph page printed (in print mode or by print_graph_page) ended.
enum class PagePrint { printed, cancelled, failed };
PagePrint last_graph_page_print();
// After graph k's window was rebuilt for printing: its View Graphs menu again as a
// full build fills it, the cover sheet checked.
void rebuild_window_view_menu(int k);

// The View Graphs items as the menus show them now: the main window's (items
// 1..graph_count() + 1 are gone after remove_view_menus) and every graph window's.
const std::vector<ViewMenuItem>& main_view_menu();
std::vector<ViewMenuItem> graph_window_view_menu(int k);
// Whether the main window's View Graphs menu is shown and enabled.
bool main_view_menu_shown();

// The click tools (line fit, area clicks) of graph k, or nullptr.
GraphTools* graph_tools(int k);
// Brings view k's window (0 the cover sheet, graph_count() + 1 the table) to the
// front with the focus; every view stands at the corner.
void show_view_window(int k);

// The local-help texts of "Graph>>" and "<<Graph" and of a graph window's View
// Graphs items.
QString next_view_help();
QString previous_view_help();
QString view_item_help();

}  // namespace zvk
