#include "shell/screen_modes.h"

#include "browser/browser_mode.h"
#include "core/app_hooks.h"
#include "core/child_windows.h"
#include "core/experiment_state.h"
#include "graphs/analysis_wizard.h"
#include "graphs/graph_screens.h"
#include "graphs/recompute.h"
#include "marking/marking_hooks.h"
#include "platform/controls.h"
#include "platform/twips.h"
#include "printing/print_form.h"
#include "shell/menus.h"
#include "shell/panel_actions.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QRect>

namespace zvk {

namespace {

// Where the video window and the panels were when the graph screens started.
struct SavedLayout {
  bool saved = false;
  QRect video, vcr, vcrb;
};

SavedLayout& saved_layout() {
  static SavedLayout s;
  return s;
}

QWidget* panel(const char* name) { return find_window(QString::fromLatin1(name)); }

}  // namespace

void enter_graph_screens() {
  // The button's local help is answered by the panel before this runs.
  clear_persistent_image();
  state.video_mode = 0;
  SavedLayout& s = saved_layout();
  s.saved = true;
  VideoWindow* video = video_window();
  s.video = child_rect(video);
  s.vcr = child_rect(panel("VCR"));
  s.vcrb = child_rect(panel("VCRB"));
  // Out of view at the main window's right edge, their heights kept.
  const int right = twips_to_px(MAIN_WIDTH_TWIPS);
  if (video) set_child_rect(video, QRect(right, s.video.top(), twips_to_px(10), s.video.height()));
  if (QWidget* p = panel("VCR")) set_child_rect(p, QRect(right, s.vcr.top(), twips_to_px(2), s.vcr.height()));
  if (QWidget* p = panel("VCRB")) set_child_rect(p, QRect(right, s.vcrb.top(), twips_to_px(2), s.vcrb.height()));
  close_graph_windows();
  show_menus_empty();
  open_analysis_wizard();
  state.help_topic = 12;
}

void leave_graph_screens() {
  // A graph window opened while print mode is on would print itself.
  close_print_form();
  clear_persistent_image();
  state.video_mode = 1;
  set_view_buttons_sink({});
  remove_view_menus();
  close_graph_windows();
  close_analysis_wizard();
  // After the graph windows are gone, so nothing shows their View Graphs menu again.
  show_menus_video();
  const SavedLayout& s = saved_layout();
  if (s.saved) {
    if (VideoWindow* video = video_window()) {
      // Sized out of view first, so the picture is laid out before it shows.
      set_child_rect(video, QRect(QPoint(twips_to_px(10000), s.video.top()), s.video.size()));
      apply_and_refresh();
      set_child_rect(video, s.video);
    }
    if (QWidget* p = panel("VCR")) set_child_rect(p, QRect(s.vcr.left(), child_rect(p).top(), s.vcr.width(), child_rect(p).height()));
    if (QWidget* p = panel("VCRB"))
      set_child_rect(p, QRect(s.vcrb.left(), child_rect(p).top(), s.vcrb.width(), child_rect(p).height()));
  }
  refresh_video();
  redraw_overlay();
  state.help_topic = state.settings.advanced_interface ? 10 : 2;
}

void recompute_and_redraw() {
  if (wizard_page() != 3) return;
  close_print_form();
  remove_view_menus();
  recompute_analysis();
  build_view_menus();
}

void install_screen_modes() {
  AppHooks& h = app_hooks();
  h.recompute_analysis = recompute_and_redraw;
  h.show_menus_graph = show_menus_graph;
  h.leave_graph_screens = leave_graph_screens;
  // The browser's lab document comes with the browser windows.
  h.open_lab_document = show_browser;
  marking_hooks().rotation_axis_option = [] {
    const int option = wizard_choices().option;
    return state.analysis_wizard_open && (option == 5 || option == 6);
  };
  h.open_print_form = [] { open_print_form(); };
  on_menu_item(QStringLiteral("options_print"), [] { run_hook(app_hooks().open_print_form); });
}

}  // namespace zvk
