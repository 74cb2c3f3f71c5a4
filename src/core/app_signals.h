// The calls a subsystem makes upwards, into parts of the program it may not include,
// as signals of one object: the shell connects every one at start-up (shell/wiring.cpp)
// and stops there, naming it, when one is left without a receiver. Tests connect
// recorders in its place. The ways between screens are signals too
// (core/screen_requests.h).
//
// A question upwards (where the pointer is, how large the video window is) is a signal
// with an answer argument: its receiver, connected directly, fills it in; the asker
// puts the answer it takes while nothing is connected there first.
#pragma once

#include "core/wired_signals.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace zvk {

class AppSignals : public WiredSignals {
  Q_OBJECT
 public:
  using WiredSignals::WiredSignals;

 signals:
  // --- The shell and the graph screens ---
  // The graph screens' analysis is recomputed and every graph redrawn (after a change
  // of scale, origin, rate, masses or gravity there).
  void recompute_analysis();
  // The video window was created: the menus' check marks follow the session's choices.
  void video_window_loaded();
  // The View Graphs items of the graph screens changed (captions, check marks, shown):
  // the main window's menu mirrors them (graph_screens' main_view_menu()).
  void view_menus_changed();
  // reset_experiment has run: what belonged to the previous video (its undo history)
  // is forgotten.
  void experiment_reset();
  // "Print" of the Options menus (the main window's and every graph window's): an
  // earlier print selection window closes and a new one opens.
  void open_print_form();
  // An item of the main window's menus run by its object name ("options_gravity"):
  // the graph windows' Options items run the main window's handlers through it.
  void run_main_menu_item(const QString& item);
  // "About Zelvan-Kinetics" of the Help menus.
  void show_about();

  // --- The panels' buttons that lead out of the video controls ---
  // "Open Video File", "Lab Document", "Save", "Exit", "Data Set 1"/"Data Set 2" and
  // "Graphs" of the control panel.
  void open_video_file_pressed();
  void lab_document_pressed();
  void save_pressed();
  void exit_pressed();
  void data_set_pressed();
  void graphs_pressed();
  // "Stop" has ended the play: the experimental-parameters window follows.
  void stop_pressed();
  // "Mass 1 (kg)" (1) and "Mass 2 (kg)" (2) of the readout panel.
  void mass_pressed(int object);

  // --- The video window, for marking, scale/origin and the overlay ---
  // Repaint the current frame (the temporary drawing goes away).
  void refresh_video();
  // Clear the video window's persistent image.
  void clear_persistent_image();
  // Draw the video-screen overlay (draw_overlay) on the video window; the window
  // repaints an MPEG picture first.
  void redraw_overlay();
  // Draw the graph-screen overlay (draw_graph_overlay) on the video window.
  void redraw_graph_overlay();
  // Re-read the position, set data_index and t_values[data_index] and the readouts;
  // reports an index outside the arrays itself. Nothing while no video is open.
  void update_data_index();
  void update_readouts();
  // Move by frame_step inside min_frame..max_frame (nothing at the ends).
  void step_forward();
  void step_back();
  void seek_to_min_frame();
  // Apply the zoom geometry of the video window (after an overlay menu choice).
  void apply_video_geometry();
  // Hourglass pointer on (true) and off (false).
  void busy_pointer(bool on);
  // Graph screens: move the time marker of every graph to data_index.
  void draw_time_lines();
  // Sets `fixed_axis` when the wizard has OPTION 5 or OPTION 6 selected (a fixed axis
  // of rotation).
  void rotation_axis_option(bool& fixed_axis);
  // Clears a check box of the experimental-parameters window ("Video Scale",
  // "Video Origin") while it is open.
  void clear_parameter_check(const QString& item);
  // The video window's pointer shape: 10 up arrow, 2 cross, 5 size.
  void set_video_pointer_shape(int shape);
  // Pointer position in video-window pixels, and moving it there. `moved` stays false
  // where the platform refuses to move the pointer (Wayland); the arrow keys then
  // move a marker of the program's own (see marking.h).
  void pointer_position(QPointF& at);
  void set_pointer_position(QPointF to, bool& moved);
  // Size of the video window in pixels (the 400 x 300 unit area).
  void video_window_size(QSizeF& size);
  // A video-window pixel as a pixel of the video's frame (x to the right, y down from
  // the frame's top-left corner, as shown: turned and with its pixel shape); left
  // empty while no frame is shown.
  void window_to_frame(QPointF at, std::optional<QPointF>& frame);
};

AppSignals& app_signals();

}  // namespace zvk
