#include "shell/wiring.h"

#include "core/app_hooks.h"
#include "core/experiment_state.h"
#include "core/screen_requests.h"
#include "graphs/graph_screens.h"
#include "shell/main_window.h"
#include "shell/marking_wiring.h"
#include "shell/menu_wiring.h"
#include "shell/menus.h"
#include "shell/panel_actions.h"
#include "shell/screen_modes.h"
#include "shell/track_wiring.h"
#include "shell/undo_wiring.h"

#include <QAction>
#include <QMenu>

#include <vector>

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

// The main window's Options menu carries the graph window's Options items while a
// graph is in front (they explain themselves in local help mode), and its own items
// otherwise.
void mirror_options_menu() {
  QMenu* menu = main_menu(QStringLiteral("options"));
  if (!menu) return;
  const int k = graph_set().current_view;
  QMenu* graph_options = nullptr;
  if (k >= 1 && k <= graph_set().graph_count()) {
    if (QWidget* w = graph_window(k)) graph_options = w->findChild<QMenu*>(QStringLiteral("plots_options"));
  }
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

}  // namespace

void install_wiring() {
  install_panel_actions();
  install_marking();
  wire_main_menus();
  install_undo();
  install_tracking();
  AppHooks& h = app_hooks();
  h.video_window_loaded = sync_menu_checks;
  install_screen_modes();
  h.view_menus_changed = [] {
    mirror_view_menu();
    mirror_tools_menu();
    mirror_options_menu();
  };
  h.run_main_menu_item = run_menu_item;
  h.show_about = show_about;
  // Every way between the screens must be answered: a missing one stops the program
  // here, by name, rather than leaving a button that does nothing.
  const QStringList unanswered = screen_requests().unanswered();
  if (!unanswered.isEmpty())
    qFatal("Zelvan-Kinetics: nothing answers these screen requests: %s", qPrintable(unanswered.join(QStringLiteral(", "))));
}

}  // namespace zvk
