// The screens of the main window as one model: the browser, the video screen, the
// wizard's pages, the graph screens (cover sheet, a graph or the data table in front),
// the print window, the enlarged graph and the area window. For each it says what the
// screen owns: the menu set, the window in front, whether the video window and both
// panels stand at their places, and print mode. Every way from one screen to another
// runs through here and ends in settle(), which puts all of that in line with the
// screen reached, so leaving a screen always undoes what entering it did. Local help
// is a mode over any screen: no screen change switches it.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace zvk {

enum class Screen { browser, video, wizard_pages, graphs, print_window, enlarged_graph, area_window };

// The main window's menus a screen shows (shown = visible and enabled; the rest
// hidden). The menu bar keeps its height whatever it shows.
enum class MenuSet {
  none,       // browser, print window, enlarged graph: no menu, not even Help
  help_only,  // the wizard's pages
  video,      // Cursor, Lines, Circles, Video, FPS, Gravity, Defaults and Help
  graph,      // View Graphs, Graph Tools (enabled while a graph is in front), Options, Help
};

struct ScreenSpec {
  const char* name;
  MenuSet menus;
  // Object name of the window in front; empty on the graph screens, where it is the
  // view of current_view (Data30, plots, Data_grid).
  const char* front;
  // The video window and both panels at their places of the video screen.
  bool video_screen_layout;
  bool print_mode;
};

const ScreenSpec& screen_spec(Screen screen);
// The screen the windows show now.
Screen current_screen();
// The window a screen puts in front (nullptr when it does not exist).
QWidget* front_window(Screen screen);
// The main window's menus (by name) that `menus` shows.
QStringList menus_of(MenuSet menus);

// Puts menus, the window in front, print mode and the step buttons in line with
// `screen` (the panels' other states are the handlers' business).
void settle(Screen screen);

// --- The ways between the screens ------------------------------------------------

// The start of the program: the browser (browser mode) or the video screen.
void show_start_screen();
// The "Graphs" button: the video and both panels move out of view (their places
// kept), earlier graph windows close, and the wizard opens on its option page.
void enter_graph_screens();
// "Video Analysis" of the wizard (and the return to a missing point): the enlarged
// graph, the print window, the area window, every graph window and the wizard close;
// the video screen's places, menus and picture return.
void leave_graph_screens();
// "Data Analysis" of the wizard's panel: the print window closes first, then the
// graphs, and the plots page returns.
void back_to_plots_page();
// The "Lab Document" buttons (the control panel's and the wizard's): the browser
// comes forward over whatever screen is open; "Return to Video Analysis" brings that
// screen back as it was.
void show_lab_document();
// The print window of the Options menus: an earlier one closes, a new one opens.
void show_print_window();
// A video from the browser or the command line: every screen of the old experiment
// ends (print window, results, wizard, browser aside) and the video opens on the
// video screen.
void open_video_on_video_screen(const QString& path);

// remove_view_menus, recompute_analysis, build_view_menus: what a parameter change on
// the graph screens runs. Nothing unless the graphs show (the wizard's button panel).
void recompute_and_redraw();

// Connects the screen requests of the subsystems and the Options items' "Print".
// Run once per wiring (again after a reset).
void install_screen_modes();

}  // namespace zvk
