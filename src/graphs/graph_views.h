// The pure side of paging through a graph set: which view each of "Graph>>",
// "<<Graph" and a View Graphs item brings forward and what that does to the buttons
// and the click tool, the View Graphs captions, and the lines of the cover sheet.
#pragma once

#include "graphs/graph_set.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace zvk {

// The enabled states of the wizard panel's "Graph>>", "<<Graph" and "Area".
struct ViewButtons {
  bool next = true;
  bool previous = false;
  bool area = false;
  bool operator==(const ViewButtons&) const = default;
};

// Help topics of the views: a graph and the data table (the cover sheet keeps the
// screen's topic).
inline constexpr int GRAPH_HELP_TOPIC = 14;
inline constexpr int DATA_TABLE_HELP_TOPIC = 300;

// What a paging step leads to. Views run 0 (cover sheet), 1..graph_count (graphs),
// graph_count + 1 (data table).
struct ViewStep {
  int view = 0;
  int click_mode = 0;
  ViewButtons buttons;
  std::optional<int> help_topic;  // unchanged when empty
  bool refresh_video = false;     // a graph came forward: the video and its marks redraw
};

// "Graph>>": click tool back to 0; the next graph, or the data table after the last
// (which disables "Graph>>" and "Area").
ViewStep step_next(int current_view, int graph_count);
// "<<Graph": click tool back to 0; the graph before, or the cover sheet from graph 1
// or below (which disables "<<Graph" and "Area").
ViewStep step_previous(int current_view, int graph_count);
// View Graphs item k: the click tool stays as it was.
ViewStep step_to(int k, int graph_count, int click_mode);

// One item of a View Graphs menu.
struct ViewMenuItem {
  QString caption;
  bool checked = false;
  bool operator==(const ViewMenuItem&) const = default;
};
// "Cover Sheet" (checked), "<axis name> versus <time caption>" per graph, "Data Table".
// `time_captions` holds each graph's horizontal axis name (empty: "Time (sec)").
std::vector<ViewMenuItem> view_menu_items(const std::vector<GraphRecord>& graphs,
                                          const std::vector<QString>& time_captions = {});
// Checks exactly the item of `current_view`.
void check_view_item(std::vector<ViewMenuItem>& items, int current_view);

// The caption under the time axis.
inline const QString TIME_AXIS_CAPTION = QStringLiteral("Time (sec)");

// What the cover sheet shows, as the last pass used it.
struct CoverSheetValues {
  int option = 1;
  QString caption;  // the main window's caption
  float mass1 = 0, mass2 = 0, inertia1 = 0, inertia2 = 0;
  float mean_radius = 0;
  float spring_amplitude = 0, spring_constant = 0, spring_equilibrium = 0;
};

// A number as the cover sheet writes it: through the shared number format and back,
// then in the short style that starts non-negative numbers with a blank and drops a
// leading zero (1 " 1", 0.25 " .25", -0.25 "-.25", 0.005 " .005").
QString cover_number(double v);

// The texts of Label1(0..6); an empty entry is a line that is not shown.
std::array<std::optional<QString>, 7> cover_sheet_lines(const CoverSheetValues& values);

}  // namespace zvk
