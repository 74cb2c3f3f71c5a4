// The enlarged graph `temp` ("Temp"): the graph in front stretched to nearly the whole
// screen with its labels, while the graph screens' menus hide; a click anywhere on it
// closes it and brings the menus back.
#pragma once

class QWidget;

namespace zvk {

// Opens `temp` for graph k (1..graph_count): enlarged_graph_open is on until it closes.
void open_enlarged_graph(int k);
// Closes `temp` when it shows (as a click on it does).
void close_enlarged_graph();
// The open `temp`, or nullptr.
QWidget* enlarged_graph_window();

}  // namespace zvk
