// The menu bar of the main window: its menus and items (found by object name), the
// three menu sets of the screens, the check marks that follow the state, and F1.
#pragma once

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <functional>

class QKeyEvent;

namespace zvk {

class MainWindow;

// Builds every menu of the main window. Menus carry their system names
// (`Video_cursor`, `lines`, ...); items are named "<menu>_<caption>" in lower case
// with blanks and punctuation as "_" ("lines_none", "circles_show_all",
// "helpp_about_zelvan_kinetics"), except the zoom item `video_stretch`.
void build_main_menus(MainWindow* window);

// The menus of the main window's bar as built (null before build_main_menus): the
// video screen's Cursor, Lines, Circles, Video and the bar's own items FPS, Gravity,
// Defaults; the graph screens' View Graphs, Graph Tools, Options; and Help.
struct MainMenus {
  QPointer<QMenu> cursor, lines, circles, video;
  QPointer<QAction> fps, gravity, defaults;
  QPointer<QMenu> view, tools, options, help;
};
const MainMenus& main_menus();

// The item named `name`, or nullptr (for tests and the items' own handlers).
QAction* menu_item(const QString& name);
QMenu* main_menu(const QString& name);

// Connects an item to its handler (replacing an earlier one).
void on_menu_item(const QString& name, std::function<void()> handler);
// Runs the handler of item `name` as a click on the item does (its local help first).
void run_menu_item(const QString& name);

void set_menu_checked(const QString& name, bool checked);
bool menu_checked(const QString& name);

// Menu sets: empty hides the video and graph menus (Help unchanged), video shows the
// video menus only, graph shows View Graphs and Options and Graph Tools disabled.
void show_menus_empty();
void show_menus_video();
void show_menus_graph();
void set_help_menu_shown(bool shown);
// True when a menu is visible and enabled.
bool menu_shown(const QString& name);

// Puts the check marks of the Cursor, Lines and Circles menus in line with the state.
void sync_menu_checks();

// F1: opens the help page of the current help topic when a help file is installed.
bool handle_help_key(QKeyEvent* event);

}  // namespace zvk
