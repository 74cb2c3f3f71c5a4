// The switch between the video screen and the graph screens: the video window's and
// the panels' places kept and given back, the menu sets, the help topics, and the
// graph screens' parameter items that recompute and redraw the graphs.
#pragma once

namespace zvk {

// The "Graphs" button: the video and both panels move out of view (their places
// kept), earlier graph windows close, no menus, and the wizard opens.
void enter_graph_screens();
// "Video Analysis" of the wizard (and the return to a missing point): the wizard and
// every graph window close, the video screen's menus and the kept places return,
// the picture and its marks are drawn again.
void leave_graph_screens();

// remove_view_menus, recompute_analysis, build_view_menus: what a parameter change on
// the graph screens runs. Nothing unless the graphs show (the wizard's button panel).
void recompute_and_redraw();

// Installs the above as the upward hooks and the Options items' "Print".
void install_screen_modes();

}  // namespace zvk
