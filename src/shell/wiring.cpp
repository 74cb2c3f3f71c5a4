#include "shell/wiring.h"

#include "core/app_signals.h"
#include "platform/controls.h"
#include "core/experiment_state.h"
#include "core/screen_requests.h"
#include "files/save_dialogs.h"
#include "graphs/analysis_wizard.h"
#include "graphs/graph_screens.h"
#include "graphs/graph_sync.h"
#include "marking/mark_history.h"
#include "shell/export_wiring.h"
#include "shell/main_window.h"
#include "shell/marking_wiring.h"
#include "shell/menu_wiring.h"
#include "shell/menus.h"
#include "shell/panel_actions.h"
#include "shell/screen_modes.h"
#include "shell/track_wiring.h"
#include "shell/undo_wiring.h"
#include "video/navigation.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <vector>

namespace zvk {

namespace {

// The main window's View Graphs menu shows the graph screens' items: the same
// captions and check marks as every graph window's menu. Its items have no local-help
// entry and act in local help mode too.
void mirror_view_menu() {
  QMenu* menu = main_menus().view;
  if (!menu) return;
  const std::vector<ViewMenuItem>& items = main_view_menu();
  QList<QAction*> actions = menu->actions();
  for (std::size_t k = 0; k < items.size(); ++k) {
    QAction* a = nullptr;
    if (k < static_cast<std::size_t>(actions.size())) {
      a = actions[static_cast<int>(k)];
    } else {
      a = menu->addAction(QString());
      a->setObjectName(QStringLiteral("view_%1").arg(k));
      a->setCheckable(true);
      const int view = static_cast<int>(k);
      QObject::connect(a, &QAction::triggered, a, [view] { select_view(view); });
    }
    a->setText(items[k].caption);
    a->setChecked(items[k].checked);
  }
  for (int k = static_cast<int>(items.size()); k < actions.size(); ++k) {
    menu->removeAction(actions[k]);
    actions[k]->setObjectName(QString());  // gone from the searches by name at once
    actions[k]->deleteLater();
  }
  // Shown only where the screen shows the graph menus (not under the print window,
  // the enlarged graph or the browser).
  if (main_view_menu_shown() && screen_spec(current_screen()).menus == MenuSet::graph) {
    menu->menuAction()->setVisible(true);
    menu->menuAction()->setEnabled(true);
  }
}

// The main window's Graph Tools show the items of the graph in front, as the menus of
// the window in front take over the main menu bar; with the cover sheet or the data
// table in front (or no graph) the menu stays shown but disabled.
void mirror_tools_menu() {
  QMenu* menu = main_menus().tools;
  if (!menu || !menu->menuAction()->isVisible()) return;
  for (QAction* a : menu->actions()) menu->removeAction(a);
  const int k = graph_set().current_view;
  QMenu* tools = nullptr;
  if (k >= 1 && k <= graph_set().graph_count()) tools = graph_tools_menu(k);
  if (tools) menu->addActions(tools->actions());
  menu->menuAction()->setEnabled(tools && !tools->actions().isEmpty());
}

// The main window's Options menu carries the graph window's Options items while a
// graph is in front (they explain themselves in local help mode), and its own items
// otherwise.
void mirror_options_menu() {
  QMenu* menu = main_menus().options;
  if (!menu) return;
  const int k = graph_set().current_view;
  QMenu* graph_options = nullptr;
  if (k >= 1 && k <= graph_set().graph_count()) graph_options = graph_options_menu(k);
  QList<QAction*> items;
  if (graph_options) {
    items = graph_options->actions();
  } else {
    // The menu's own items stay its children while another window's items show.
    for (QAction* a : menu->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
      if (a != menu->menuAction() && a->objectName().startsWith(QLatin1String("options_"))) items << a;
  }
  if (menu->actions() == items) return;
  for (QAction* a : menu->actions()) menu->removeAction(a);
  menu->addActions(items);
}

// Every upward call of the subsystems gets its receiver here, once per wiring.
void connect_app_signals() {
  AppSignals& s = app_signals();
  s.disconnect_all();
  // The shell and the graph screens.
  QObject::connect(&s, &AppSignals::recompute_analysis, &s, [] { recompute_and_redraw(); });
  QObject::connect(&s, &AppSignals::video_window_loaded, &s, [] { sync_menu_checks(); });
  QObject::connect(&s, &AppSignals::view_menus_changed, &s, [] {
    mirror_view_menu();
    mirror_tools_menu();
    mirror_options_menu();
  });
  // What belonged to the previous video (its undo history) is forgotten.
  QObject::connect(&s, &AppSignals::experiment_reset, &s, [] { mark_history().clear(); });
  QObject::connect(&s, &AppSignals::open_print_form, &s, [] { show_print_window(); });
  QObject::connect(&s, &AppSignals::run_main_menu_item, &s, [](const QString& item) { run_menu_item(item); });
  QObject::connect(&s, &AppSignals::show_about, &s, [] { show_about(); });

  // The panels' buttons that lead out of the video controls.
  QObject::connect(&s, &AppSignals::open_video_file_pressed, &s, [] { open_video_file_button(); });
  QObject::connect(&s, &AppSignals::lab_document_pressed, &s, [] { lab_document_button(); });
  QObject::connect(&s, &AppSignals::save_pressed, &s, [] { save_button(); });
  QObject::connect(&s, &AppSignals::exit_pressed, &s, [] { confirm_exit(); });
  QObject::connect(&s, &AppSignals::data_set_pressed, &s, [] { data_set_button(); });
  QObject::connect(&s, &AppSignals::graphs_pressed, &s, [] { graphs_button(); });
  QObject::connect(&s, &AppSignals::stop_pressed, &s, [] { show_exp_parameters(); });
  QObject::connect(&s, &AppSignals::mass_pressed, &s, [](int object) { show_m_or_i(object); });

  // The video window, for marking. Its redraw draws the overlay of the screen showing.
  QObject::connect(&s, &AppSignals::refresh_video, &s, [] { refresh_video(); });
  QObject::connect(&s, &AppSignals::clear_persistent_image, &s, [] { clear_video_window_image(); });
  QObject::connect(&s, &AppSignals::redraw_overlay, &s, [] { redraw_overlay(); });
  QObject::connect(&s, &AppSignals::redraw_graph_overlay, &s, [] { redraw_overlay(); });
  QObject::connect(&s, &AppSignals::update_data_index, &s, [] { update_data_index(); });
  QObject::connect(&s, &AppSignals::update_readouts, &s, [] { update_readouts(); });
  QObject::connect(&s, &AppSignals::step_forward, &s, [] { step_forward(); });
  QObject::connect(&s, &AppSignals::step_back, &s, [] { step_back(); });
  QObject::connect(&s, &AppSignals::seek_to_min_frame, &s, [] { seek_to_min_frame(); });
  QObject::connect(&s, &AppSignals::apply_video_geometry, &s, [] { apply_video_geometry(); });
  QObject::connect(&s, &AppSignals::busy_pointer, &s, [](bool on) { set_busy_pointer(on); });
  QObject::connect(&s, &AppSignals::draw_time_lines, &s, [] { draw_time_lines(); });
  QObject::connect(&s, &AppSignals::clear_parameter_check, &s, [](const QString& item) { clear_parameter_check(item); });
  QObject::connect(&s, &AppSignals::set_video_pointer_shape, &s, [](int shape) { set_video_pointer_shape(shape); });
  // The questions are answered at once, in the asker's call.
  QObject::connect(
      &s, &AppSignals::rotation_axis_option, &s,
      [](bool& fixed_axis) {
        const int option = wizard_choices().option;
        fixed_axis = state.analysis_wizard_open && (option == 5 || option == 6);
      },
      Qt::DirectConnection);
  QObject::connect(
      &s, &AppSignals::pointer_position, &s, [](QPointF& at) { at = pointer_in_video_window(); },
      Qt::DirectConnection);
  QObject::connect(
      &s, &AppSignals::set_pointer_position, &s,
      [](QPointF to, bool& moved) { moved = move_pointer_in_video_window(to); }, Qt::DirectConnection);
  QObject::connect(
      &s, &AppSignals::video_window_size, &s, [](QSizeF& size) { size = video_window_pixels(); },
      Qt::DirectConnection);
  QObject::connect(
      &s, &AppSignals::window_to_frame, &s,
      [](QPointF at, std::optional<QPointF>& frame) { frame = video_window_to_frame(at); }, Qt::DirectConnection);
}

}  // namespace

void install_wiring() {
  install_marking();
  wire_main_menus();
  install_undo();
  install_tracking();
  install_exports();
  install_screen_modes();
  connect_app_signals();
  // Every upward call and every way between the screens must be answered: a missing
  // one stops the program here, by name, rather than leaving a call that does nothing.
  const QStringList unanswered = unwired_calls();
  if (!unanswered.isEmpty())
    qFatal("Zelvan-Kinetics: nothing answers these calls: %s", qPrintable(unanswered.join(QStringLiteral(", "))));
}

QStringList unwired_calls() { return app_signals().unanswered() + screen_requests().unanswered(); }

}  // namespace zvk
