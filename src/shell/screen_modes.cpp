#include "shell/screen_modes.h"

#include "browser/browser_mode.h"
#include "browser/browser_window.h"
#include "core/app_signals.h"
#include "core/local_help.h"
#include "core/child_windows.h"
#include "core/control_panels.h"
#include "core/experiment_state.h"
#include "core/screen_requests.h"
#include "files/opening.h"
#include "graphs/analysis_wizard.h"
#include "graphs/area_window.h"
#include "graphs/enlarged_graph.h"
#include "graphs/graph_screens.h"
#include "graphs/recompute.h"
#include "platform/controls.h"
#include "platform/twips.h"
#include "printing/print_form.h"
#include "shell/menus.h"
#include "video/panels.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRect>

#include <vector>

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

// A way between screens is running: the requests its own steps raise (the print
// window closing, the enlarged graph closing) wait for its settle at the end.
int transitions = 0;
struct Transition {
  Transition() { ++transitions; }
  ~Transition() { --transitions; }
};

// Brings a child window (or a window of its own, the enlarged graph) to the front.
void bring_to_front(QWidget* w) {
  if (!w) return;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
    sub->raise();
    if (QMdiArea* area = sub->mdiArea(); area && area->activeSubWindow() != sub) area->setActiveSubWindow(sub);
    return;
  }
  w->raise();
  if (w->isWindow()) w->activateWindow();
}

void apply_menus(MenuSet menus) {
  switch (menus) {
    case MenuSet::none:
      show_menus_empty();
      set_help_menu_shown(false);
      break;
    case MenuSet::help_only:
      show_menus_empty();
      set_help_menu_shown(true);
      break;
    case MenuSet::video:
      show_menus_video();
      break;
    case MenuSet::graph:
      show_menus_empty();
      show_menus_graph();
      // The main window's View Graphs, Graph Tools and Options follow the view in front.
      emit app_signals().view_menus_changed();
      break;
  }
}

bool browser_in_view() {
  const BrowserWindow* b = browser_window();
  return b && !b->closing() && b->in_view();
}

// The screen under the browser, the print window and the enlarged graph.
Screen base_screen() {
  if (state.analysis_wizard_open && wizard_page() >= 0 && wizard_page() < 3) return Screen::wizard_pages;
  // The graph windows exist on the graph screens only.
  if (cover_sheet_window() || (state.analysis_wizard_open && wizard_page() == 3))
    return area_window() ? Screen::area_window : Screen::graphs;
  return Screen::video;
}

// The windows a screen shows side by side, the one in front last.
std::vector<QWidget*> screen_windows(Screen screen) {
  std::vector<QWidget*> windows;
  switch (screen) {
    case Screen::video:
      windows = {readout_panel().window.data(), control_panel().window.data()};
      break;
    case Screen::graphs:
    case Screen::print_window:
      windows = {video_window(), analysis_wizard()};
      break;
    case Screen::area_window:
      windows = {video_window(), analysis_wizard(), front_window(Screen::graphs)};
      break;
    default:
      break;
  }
  windows.push_back(front_window(screen));
  return windows;
}

// The windows under the browser: the browser covers the whole document area, and
// while it shows nothing else may come up over its links (the document area activates
// and raises windows by itself), so they hide until a screen of theirs returns.
std::vector<QPointer<QMdiSubWindow>>& hidden_under_browser() {
  static std::vector<QPointer<QMdiSubWindow>> hidden;
  return hidden;
}

void hide_under_browser(QWidget* browser) {
  auto* own = browser ? qobject_cast<QMdiSubWindow*>(browser->parentWidget()) : nullptr;
  if (!own || !own->mdiArea()) return;
  for (QMdiSubWindow* sub : own->mdiArea()->subWindowList()) {
    // Dialogs stay: they answer the user and close themselves.
    if (sub == own || !sub->isVisible() || sub->property("fixed_frame").toBool()) continue;
    sub->hide();
    hidden_under_browser().emplace_back(sub);
  }
}

void show_from_under_browser() {
  for (QPointer<QMdiSubWindow>& sub : hidden_under_browser())
    if (sub) sub->show();
  hidden_under_browser().clear();
}

void settle_now() {
  if (transitions == 0) settle(current_screen());
}

// The video window and both panels back at the places the graph screens took them
// from.
void restore_video_screen_layout() {
  SavedLayout& s = saved_layout();
  if (!s.saved) return;
  s.saved = false;
  if (VideoWindow* video = video_window()) {
    // Sized out of view first, so the picture is laid out before it shows.
    set_child_rect(video, QRect(QPoint(twips_to_px(10000), s.video.top()), s.video.size()));
    apply_and_refresh();
    set_child_rect(video, s.video);
  }
  if (QWidget* p = control_panel().window.data()) set_child_rect(p, QRect(s.vcr.left(), child_rect(p).top(), s.vcr.width(), child_rect(p).height()));
  if (QWidget* p = readout_panel().window.data())
    set_child_rect(p, QRect(s.vcrb.left(), child_rect(p).top(), s.vcrb.width(), child_rect(p).height()));
}

// What every way off the graph screens runs first: the windows that lie over them.
void close_graph_screen_overlays() {
  close_enlarged_graph();
  close_print_form();
}

}  // namespace

const ScreenSpec& screen_spec(Screen screen) {
  static const ScreenSpec specs[] = {
      {"browser", MenuSet::none, "Browser", false, false},
      {"video", MenuSet::video, "videodisplay", true, false},
      {"wizard pages", MenuSet::help_only, "Object2", false, false},
      {"graphs", MenuSet::graph, "", false, false},
      {"print window", MenuSet::none, "print_form", false, true},
      {"enlarged graph", MenuSet::none, "temp", false, false},
      {"area window", MenuSet::graph, "area", false, false},
  };
  return specs[static_cast<int>(screen)];
}

Screen current_screen() {
  if (state.enlarged_graph_open && enlarged_graph_window()) return Screen::enlarged_graph;
  if (browser_in_view()) return Screen::browser;
  if (print_form()) return Screen::print_window;
  return base_screen();
}

QWidget* front_window(Screen screen) {
  switch (screen) {
    case Screen::browser:
      return browser_window();
    case Screen::video:
      return video_window();
    case Screen::wizard_pages:
      return analysis_wizard();
    case Screen::graphs: {
      const int k = graph_set().current_view;
      if (k == 0) return cover_sheet_window();
      if (k == graph_set().graph_count() + 1) return data_table_window();
      return graph_window(k);
    }
    case Screen::print_window:
      return print_form();
    case Screen::enlarged_graph:
      return enlarged_graph_window();
    case Screen::area_window:
      return area_window();
  }
  return nullptr;
}

QStringList menus_of(MenuSet menus) {
  switch (menus) {
    case MenuSet::none:
      return {};
    case MenuSet::help_only:
      return {QStringLiteral("helpp")};
    case MenuSet::video:
      return {QStringLiteral("Video_cursor"), QStringLiteral("lines"), QStringLiteral("circles"),
              QStringLiteral("Video_scale_origin"), QStringLiteral("fps"), QStringLiteral("gravity_local"),
              QStringLiteral("defaults"), QStringLiteral("helpp")};
    case MenuSet::graph:
      return {QStringLiteral("view"), QStringLiteral("tools"), QStringLiteral("options"), QStringLiteral("helpp")};
  }
  return {};
}

void settle(Screen screen) {
  Transition settling;
  const ScreenSpec& spec = screen_spec(screen);
  // The print window belongs to the graph screens under it: any other screen reached
  // (not the browser laid over it) closes it.
  const bool over_the_graphs = screen == Screen::browser || screen == Screen::enlarged_graph;
  if (!spec.print_mode && !over_the_graphs) close_print_form();
  apply_menus(spec.menus);
  if (screen == Screen::browser) hide_under_browser(browser_window());
  else show_from_under_browser();
  // The screen's windows in front of anything left behind, its front window last.
  for (QWidget* w : screen_windows(screen)) bring_to_front(w);
  if (screen == Screen::video) sync_step_buttons();
  if (screen == Screen::graphs || screen == Screen::area_window) sync_panel_step_buttons();
}

void show_start_screen() {
  Transition t;
  if (state.browser_mode) {
    apply_menus(MenuSet::none);
    load_browser_window();
    if (state.browser_unavailable) disable_browser_mode();
  }
  settle(current_screen());
}

void enter_graph_screens() {
  Transition t;
  // The button's local help is answered by the panel before this runs.
  clear_persistent_image();
  state.video_mode = 0;
  SavedLayout& s = saved_layout();
  s.saved = true;
  VideoWindow* video = video_window();
  s.video = child_rect(video);
  s.vcr = child_rect(control_panel().window.data());
  s.vcrb = child_rect(readout_panel().window.data());
  // Out of view at the main window's right edge, their heights kept.
  const int right = twips_to_px(MAIN_WIDTH_TWIPS);
  if (video) set_child_rect(video, QRect(right, s.video.top(), twips_to_px(10), s.video.height()));
  if (QWidget* p = control_panel().window.data()) set_child_rect(p, QRect(right, s.vcr.top(), twips_to_px(2), s.vcr.height()));
  if (QWidget* p = readout_panel().window.data()) set_child_rect(p, QRect(right, s.vcrb.top(), twips_to_px(2), s.vcrb.height()));
  close_graph_windows();
  open_analysis_wizard();
  set_help_topic(12);
  settle(Screen::wizard_pages);
}

void leave_graph_screens() {
  Transition t;
  // A graph window opened while print mode is on would print itself.
  close_graph_screen_overlays();
  clear_persistent_image();
  state.video_mode = 1;
  set_view_buttons_sink({});
  remove_view_menus();
  close_graph_windows();
  close_analysis_wizard();
  restore_video_screen_layout();
  refresh_video();
  redraw_overlay();
  set_help_topic(state.settings.advanced_interface ? 10 : 2);
  settle(browser_in_view() ? Screen::browser : Screen::video);
}

void back_to_plots_page() {
  Transition t;
  close_graph_screen_overlays();
  return_to_plots_page();
  settle(Screen::wizard_pages);
}

void show_lab_document() {
  Transition t;
  show_browser();
  settle(current_screen());
}

void show_print_window() {
  Transition t;
  open_print_form();
  settle(Screen::print_window);
}

void open_video_on_video_screen(const QString& path) {
  {
    Transition t;
    close_graph_screen_overlays();
    if (state.analysis_wizard_open || cover_sheet_window()) leave_graph_screens();
    state.video_mode = 1;
    if (BrowserWindow* b = browser_window()) b->step_aside();
    settle(current_screen());
  }
  open_video_by_path(path);
  settle(current_screen());
}

void recompute_and_redraw() {
  if (wizard_page() != 3) return;
  close_print_form();
  remove_view_menus();
  recompute_analysis();
  build_view_menus();
}

void install_screen_modes() {
  on_menu_item(QStringLiteral("options_print"), [] { emit app_signals().open_print_form(); });

  ScreenRequests& r = screen_requests();
  // Wired anew after a reset: no request may be answered twice.
  r.disconnect_all();
  QObject::connect(&r, &ScreenRequests::video_analysis, &r, [] { leave_graph_screens(); });
  QObject::connect(&r, &ScreenRequests::plots_page, &r, [] { back_to_plots_page(); });
  QObject::connect(&r, &ScreenRequests::graphs_shown, &r, [] { settle_now(); });
  QObject::connect(&r, &ScreenRequests::lab_document, &r, [] { show_lab_document(); });
  QObject::connect(&r, &ScreenRequests::browser_left, &r, [] { settle_now(); });
  QObject::connect(&r, &ScreenRequests::open_video, &r, [](const QString& path) { open_video_on_video_screen(path); });
  QObject::connect(&r, &ScreenRequests::enlarged_graph, &r, [](bool) { settle_now(); });
  QObject::connect(&r, &ScreenRequests::print_window_closed, &r, [] { settle_now(); });
}

}  // namespace zvk
