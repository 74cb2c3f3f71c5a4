// The small black window `area`, "Graph Area": the area between the graph in front
// and the zero line, measured by clicked points (manual) or over a run of one
// series' points (automatic), and the choice between the two.
#pragma once

class QWidget;

namespace zvk {

// The graph panel's "Area": an open area window closes and a new one opens below the
// video window, showing 0, with click_mode 0; the current graph comes to the front.
void open_area_window();
// "Exit Graph Area": back to the view shown when the window opened, click_mode 0, no
// manual area pending; the window closes.
void exit_area_window();
// Closes the window without touching the click tools (the graph screens closing).
void close_area_window();
QWidget* area_window();

// `Label3` shows `total` as "0.00E+00" (nothing without the window).
void show_area_total(float total);

}  // namespace zvk
