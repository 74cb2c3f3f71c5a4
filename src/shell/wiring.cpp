#include "shell/wiring.h"

#include "core/app_hooks.h"
#include "core/experiment_state.h"
#include "graphs/graph_screens.h"
#include "shell/marking_wiring.h"
#include "shell/menu_wiring.h"
#include "shell/menus.h"
#include "shell/panel_actions.h"
#include "shell/screen_modes.h"
#include "shell/track_wiring.h"
#include "shell/undo_wiring.h"

#include <QAction>
#include <QMenu>

namespace zvk {

namespace {

// The main window's View Graphs menu shows the graph screens' items: the same
// captions and check marks as every graph window's menu. Its items have no local-help
// entry and act in local help mode too.
void mirror_view_menu() {
  QMenu* menu = main_menu(QStringLiteral("view"));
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
  // The print window keeps the menus hidden while it shows.
  if (main_view_menu_shown() && !state.print_mode) {
    menu->menuAction()->setVisible(true);
    menu->menuAction()->setEnabled(true);
  }
}

// The main window's Graph Tools show the items of the graph in front, as the menus of
// the window in front take over the main menu bar; with the cover sheet or the data
// table in front (or no graph) the menu stays shown but disabled.
void mirror_tools_menu() {
  QMenu* menu = main_menu(QStringLiteral("tools"));
  if (!menu || !menu->menuAction()->isVisible()) return;
  for (QAction* a : menu->actions()) menu->removeAction(a);
  const int k = graph_set().current_view;
  QMenu* tools = nullptr;
  if (k >= 1 && k <= graph_set().graph_count()) {
    if (QWidget* w = graph_window(k)) tools = w->findChild<QMenu*>(QStringLiteral("plots_tools"));
  }
  if (tools) menu->addActions(tools->actions());
  menu->menuAction()->setEnabled(tools && !tools->actions().isEmpty());
}

}  // namespace

void install_wiring() {
  install_panel_actions();
  install_marking();
  wire_main_menus();
  install_undo();
  install_tracking();
  AppHooks& h = app_hooks();
  h.show_menus_video = show_menus_video;
  h.show_menus_empty = show_menus_empty;
  h.video_window_loaded = sync_menu_checks;
  install_screen_modes();
  h.view_menus_changed = [] {
    mirror_view_menu();
    mirror_tools_menu();
  };
}

}  // namespace zvk
