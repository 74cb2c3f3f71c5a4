// The calls a subsystem makes upwards, into parts of the program it may not include:
// the shell installs them at start-up in one place; until then (and in tests that do
// not install them) each does nothing. The ways between screens are signals instead
// (core/screen_requests.h).
#pragma once

#include <QString>

#include <functional>

namespace zvk {

struct AppHooks {
  // The graph screens' analysis is recomputed and every graph redrawn (after a change
  // of scale, origin, rate, masses or gravity there).
  std::function<void()> recompute_analysis;
  // The video window was created: the menus' check marks follow the session's choices.
  std::function<void()> video_window_loaded;
  // The View Graphs items of the graph screens changed (captions, check marks, shown):
  // the main window's menu mirrors them (graph_screens' main_view_menu()).
  std::function<void()> view_menus_changed;
  // reset_experiment has run: what belonged to the previous video (its undo history)
  // is forgotten.
  std::function<void()> experiment_reset;
  // "Print" of the Options menus (the main window's and every graph window's): an
  // earlier print selection window closes and a new one opens.
  std::function<void()> open_print_form;
  // An item of the main window's menus run by its object name ("options_gravity"):
  // the graph windows' Options items run the main window's handlers through it.
  std::function<void(const QString& item)> run_main_menu_item;
  // "About Zelvan-Kinetics" of the Help menus.
  std::function<void()> show_about;
};

AppHooks& app_hooks();
// Puts every hook back to doing nothing.
void reset_app_hooks();

// Runs `hook` when it is set.
inline void run_hook(const std::function<void()>& hook) {
  if (hook) hook();
}

}  // namespace zvk
