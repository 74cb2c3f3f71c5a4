/*
 * Builds the main window's menu bar and sends every item through one dispatch. Each item is named
 * from its menu's prefix and its caption's slug, and its triggered signal goes to run_item.
 * run_item shows the item's local help, or calls the handler that on_menu_item stored under that
 * name, so a handler can be registered before or after its item exists. build_main_menus keeps the
 * bar's menus in a static MainMenus, which main_menus, the show_menus functions and
 * sync_menu_checks read. Lookups by name search the window from physics_mdi and find nothing
 * before it exists.
 */
#include "shell/menus.h"

#include "core/experiment_state.h"
#include "core/local_help.h"
#include "marking/marking.h"
#include "marking/overlay_menus.h"
#include "shell/main_window.h"
#include "shell/menu_wiring.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QUrl>
#include <map>
#include <tuple>
#include <vector>

namespace zvk {

namespace {

// Lower-cases, turns each run of other characters into one underscore and trims the ends:
// "Red/Green" gives red_green and "About Zelvan-Kinetics" gives about_zelvan_kinetics. Non-ASCII
// letters count as separators.
QString slug(const QString& caption) {
  QString s = caption.toLower();
  s.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("_"));
  while (s.startsWith(QLatin1Char('_'))) s.remove(0, 1);
  while (s.endsWith(QLatin1Char('_'))) s.chop(1);
  return s;
}

std::map<QString, std::function<void()>>& handlers() {
  // One map for the whole program, keyed by item name, holding one handler per name.
  static std::map<QString, std::function<void()>> h;
  return h;
}

// Every item runs through here: in local help mode an item with an explanation
// shows it instead of acting (and keeps its check mark as it was); items without
// one run their handler, which may explain itself.
void run_item(QAction* item, const QString& name) {
  if (explain_in_local_help(MAIN_MENU_WINDOW, name)) {
    // A checkable action has already toggled its check when triggered fires, so toggling it again
    // leaves the check as it was.
    if (item->isCheckable()) item->setChecked(!item->isChecked());
    return;
  }
  auto it = handlers().find(name);
  // An item with no handler, or with an empty one, does nothing.
  if (it != handlers().end() && it->second) it->second();
}

QAction* add_item(QMenu* menu, const QString& prefix, const QString& caption, bool checkable = false) {
  QAction* a = menu->addAction(caption);
  // Prefix grid and caption "White" give grid_white.
  const QString name = prefix + QLatin1Char('_') + slug(caption);
  a->setObjectName(name);
  a->setCheckable(checkable);
  // The action is the connection's context, so the connection ends when the action is deleted.
  QObject::connect(a, &QAction::triggered, a, [a, name] { run_item(a, name); });
  return a;
}

QMenu* add_menu(QMenuBar* bar, const QString& name, const QString& caption) {
  QMenu* m = bar->addMenu(caption);
  m->setObjectName(name);
  // The menu keeps the bare name and its bar action takes name_menu, so both can be found by name;
  // the Grid submenu's action is lines_grid_menu, which sync_menu_checks ticks.
  m->menuAction()->setObjectName(name + QStringLiteral("_menu"));
  return m;
}

QMenu* add_submenu(QMenu* parent, const QString& name, const QString& caption) {
  QMenu* m = parent->addMenu(caption);
  m->setObjectName(name);
  m->menuAction()->setObjectName(name + QStringLiteral("_menu"));
  return m;
}

// A menu that is itself an item ("FPS", "Gravity", "Defaults").
QAction* add_bar_item(QMenuBar* bar, const QString& name, const QString& caption) {
  // Added straight to the bar, so a click runs the item without opening any menu.
  QAction* a = bar->addAction(caption);
  a->setObjectName(name);
  QObject::connect(a, &QAction::triggered, a, [a, name] { run_item(a, name); });
  return a;
}

MainMenus& menus_built() {
  static MainMenus menus;
  return menus;
}

QAction* bar_action(QMenu* menu) { return menu ? menu->menuAction() : nullptr; }

// A menu's name gives that menu's bar action; any other name is looked up as an item.
QAction* bar_action(const QString& name) {
  if (QMenu* m = main_menu(name)) return m->menuAction();
  return menu_item(name);
}

// The bar's entries of the video screen, in their order.
std::vector<QAction*> video_menus() {
  // FPS, Gravity and Defaults are bar items themselves, so they are listed directly.
  const MainMenus& m = main_menus();
  return {bar_action(m.cursor), bar_action(m.lines), bar_action(m.circles), bar_action(m.video),
          m.fps.data(),         m.gravity.data(),    m.defaults.data()};
}

std::vector<QAction*> graph_menus() {
  const MainMenus& m = main_menus();
  return {bar_action(m.view), bar_action(m.tools), bar_action(m.options)};
}

// A null action is skipped.
void set_shown(QAction* a, bool visible, bool enabled) {
  if (a) {
    a->setVisible(visible);
    a->setEnabled(enabled);
  }
}

}  // namespace

void build_main_menus(MainWindow* window) {
  QMenuBar* bar = window->menuBar();
  // Qt draws the bar inside the window rather than using a platform-wide bar, so the fixed height
  // set below applies.
  bar->setNativeMenuBar(false);
  // The help texts are in place before any item can be triggered.
  add_video_menu_help();

  MainMenus& built = menus_built();
  // Reset, so a second build keeps no pointers to the menus of an earlier bar.
  built = MainMenus{};
  QMenu* cursor = add_menu(bar, QStringLiteral("Video_cursor"), QStringLiteral("Cursor"));
  built.cursor = cursor;
  for (const char* c : {"Cross", "Up Arrow", "Size"}) add_item(cursor, QStringLiteral("cursor"), QString::fromLatin1(c), true);

  QMenu* lines = add_menu(bar, QStringLiteral("lines"), QStringLiteral("Lines"));
  built.lines = lines;
  for (const char* c : {"None", "Horizontal", "Vertical", "Both"}) add_item(lines, QStringLiteral("lines"), QString::fromLatin1(c), true);
  QMenu* grid = add_submenu(lines, QStringLiteral("lines_grid"), QStringLiteral("Grid"));
  // Made checkable so that sync_menu_checks can tick the Grid submenu through lines_grid_menu.
  grid->menuAction()->setCheckable(true);
  for (const char* c : {"Black", "White"}) add_item(grid, QStringLiteral("grid"), QString::fromLatin1(c), true);
  QMenu* width = add_submenu(lines, QStringLiteral("lines_line_width"), QStringLiteral("Line Width"));
  for (const char* c : {"Thin", "Medium", "Thick"}) add_item(width, QStringLiteral("width"), QString::fromLatin1(c), true);

  QMenu* circles = add_menu(bar, QStringLiteral("circles"), QStringLiteral("Circles"));
  built.circles = circles;
  QMenu* size = add_submenu(circles, QStringLiteral("circles_size"), QStringLiteral("Size"));
  for (const char* c : {"Small", "Medium", "Large"}) add_item(size, QStringLiteral("size"), QString::fromLatin1(c), true);
  QMenu* color = add_submenu(circles, QStringLiteral("circles_color"), QStringLiteral("Color"));
  for (const char* c : {"Red/Green", "Blue/Yellow"}) add_item(color, QStringLiteral("color"), QString::fromLatin1(c), true);
  add_item(circles, QStringLiteral("circles"), QStringLiteral("Show All"), true);
  add_item(circles, QStringLiteral("circles"), QStringLiteral("Show Current"), true);
  QMenu* vectors = add_submenu(circles, QStringLiteral("circles_vectors"), QStringLiteral("Vectors"));
  for (const char* c : {"None", "Direction of v", "Direction of a", "Direction of v and a", "Direction of p",
                        "Direction of Fnet", "Direction of p and Fnet"})
    add_item(vectors, QStringLiteral("vectors"), QString::fromLatin1(c), true);
  // Only this one item is given the property.
  if (QAction* v = menu_item(QStringLiteral("vectors_direction_of_v"))) v->setProperty("system_name", "menu_vectors_v");
  QMenu* vlen = add_submenu(vectors, QStringLiteral("vectors_vector_length"), QStringLiteral("Vector Length"));
  for (const char* c : {"Short", "Long"}) add_item(vlen, QStringLiteral("vector_length"), QString::fromLatin1(c), true);

  QMenu* video = add_menu(bar, QStringLiteral("Video_scale_origin"), QStringLiteral("Video"));
  built.video = video;
  add_item(video, QStringLiteral("video"), QStringLiteral("New Scale"));
  add_item(video, QStringLiteral("video"), QStringLiteral("New Origin"));
  add_item(video, QStringLiteral("video"), QStringLiteral("Axes Angle"));
  add_item(video, QStringLiteral("video"), QStringLiteral("Copy"));
  // Named by hand: the slug of its caption would give video_stretch_to_window, not the
  // video_stretch that wire_main_menus and the help table use.
  QAction* stretch = video->addAction(QStringLiteral("Stretch to Window"));
  stretch->setObjectName(QStringLiteral("video_stretch"));
  QObject::connect(stretch, &QAction::triggered, stretch, [stretch] { run_item(stretch, QStringLiteral("video_stretch")); });
  // Named video_undo and video_redo by the slug rule.
  QAction* undo = add_item(video, QStringLiteral("video"), QStringLiteral("Undo"));
  undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  QAction* redo = add_item(video, QStringLiteral("video"), QStringLiteral("Redo"));
  redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  add_item(video, QStringLiteral("video"), QStringLiteral("Track"));
  video->addSeparator();
  // The exports' names leave out the dots of their captions.
  for (const auto& [caption, name, keys] :
       {std::tuple{"Export Video\u2026", "video_export_video", QKeySequence(Qt::CTRL | Qt::Key_E)},
        std::tuple{"Export Strobe Picture\u2026", "video_export_strobe_picture",
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)}}) {
    QAction* a = video->addAction(QString::fromUtf8(caption));
    const QString item = QString::fromLatin1(name);
    a->setObjectName(item);
    a->setShortcut(keys);
    QObject::connect(a, &QAction::triggered, a, [a, item] { run_item(a, item); });
  }

  built.fps = add_bar_item(bar, QStringLiteral("fps"), QStringLiteral("FPS"));
  built.gravity = add_bar_item(bar, QStringLiteral("gravity_local"), QStringLiteral("Gravity"));
  built.defaults = add_bar_item(bar, QStringLiteral("defaults"), QStringLiteral("Defaults"));

  built.view = add_menu(bar, QStringLiteral("view"), QStringLiteral("View Graphs"));
  built.tools = add_menu(bar, QStringLiteral("tools"), QStringLiteral("Graph Tools"));
  QMenu* options = add_menu(bar, QStringLiteral("options"), QStringLiteral("Options"));
  built.options = options;
  for (const char* c : {"Print", "Video Scale", "New Origin", "Gravity", "Mass 1", "Mass 2", "Inertia 1", "Inertia 2", "FPS"})
    add_item(options, QStringLiteral("options"), QString::fromLatin1(c));

  QMenu* help = add_menu(bar, QStringLiteral("helpp"), QStringLiteral("Help"));
  built.help = help;
  add_item(help, QStringLiteral("helpp"), QStringLiteral("Turn Local Help On"));
  add_item(help, QStringLiteral("helpp"), QStringLiteral("About Zelvan-Kinetics"));
  // The two Help items are bound here, and not in wire_main_menus.
  on_menu_item(QStringLiteral("helpp_turn_local_help_on"), [] { toggle_local_help(); });
  on_menu_item(QStringLiteral("helpp_about_zelvan_kinetics"), [] { show_about(); });

  // The graph menus start hidden and disabled; the video screen's entries stay visible until a
  // show_menus function changes them.
  for (QAction* a : graph_menus()) set_shown(a, false, false);
  // The bar keeps its height with every menu hidden (the browser, the print window,
  // the enlarged graph), so the windows below never move.
  bar->setFixedHeight(bar->sizeHint().height());
}

const MainMenus& main_menus() { return menus_built(); }

QAction* menu_item(const QString& name) {
  MainWindow* w = physics_mdi();
  return w ? w->findChild<QAction*>(name) : nullptr;
}

QMenu* main_menu(const QString& name) {
  MainWindow* w = physics_mdi();
  return w ? w->findChild<QMenu*>(name) : nullptr;
}

// A later registration under the same name replaces the earlier one.
void on_menu_item(const QString& name, std::function<void()> handler) { handlers()[name] = std::move(handler); }

// Same dispatch as run_item, for callers without an action, so there is no check mark to restore.
void run_menu_item(const QString& name) {
  if (explain_in_local_help(MAIN_MENU_WINDOW, name)) return;
  auto it = handlers().find(name);
  if (it != handlers().end() && it->second) it->second();
}

void set_menu_checked(const QString& name, bool checked) {
  QAction* a = menu_item(name);
  // Falls back to a menu's bar action, looked up by menu name.
  if (!a) a = bar_action(name);
  if (a) {
    // Made checkable first, so that a check can be set on an action built without one.
    a->setCheckable(true);
    a->setChecked(checked);
  }
}

bool menu_checked(const QString& name) {
  QAction* a = menu_item(name);
  // An unknown name reads as unchecked.
  return a && a->isChecked();
}

void show_menus_empty() {
  for (QAction* a : video_menus()) set_shown(a, false, false);
  for (QAction* a : graph_menus()) set_shown(a, false, false);
}

void show_menus_video() {
  for (QAction* a : video_menus()) set_shown(a, true, true);
  for (QAction* a : graph_menus()) set_shown(a, false, false);
  set_help_menu_shown(true);
}

void show_menus_graph() {
  const MainMenus& m = main_menus();
  set_shown(bar_action(m.view), true, true);
  // Graph Tools is shown but disabled.
  set_shown(bar_action(m.tools), true, false);
  set_shown(bar_action(m.options), true, true);
  set_help_menu_shown(true);
}

void set_help_menu_shown(bool shown) { set_shown(bar_action(main_menus().help), shown, shown); }

bool menu_shown(const QString& name) {
  QAction* a = bar_action(name);
  // A menu counts as shown only when it is both visible and enabled.
  return a && a->isVisible() && a->isEnabled();
}

void sync_menu_checks() {
  // The Cursor menu's choice lasts for the session; video_cursor is the saved default.
  const int cursor = cursor_menu_choice();
  // Codes 5, 10 and 2 are the size, up-arrow and cross shapes, so exactly one of the three is
  // ticked when the choice is one of them.
  set_menu_checked(QStringLiteral("cursor_size"), cursor == 5);
  set_menu_checked(QStringLiteral("cursor_up_arrow"), cursor == 10);
  set_menu_checked(QStringLiteral("cursor_cross"), cursor == 2);
  const OverlayMenuChecks c = overlay_menu_checks();
  const std::pair<const char*, bool> items[] = {
      {"lines_none", c.lines_none},       {"lines_horizontal", c.lines_horizontal},
      {"lines_vertical", c.lines_vertical}, {"lines_both", c.lines_both},
      {"lines_grid_menu", c.grid},        {"grid_black", c.grid_black},
      {"grid_white", c.grid_white},       {"width_thin", c.width_thin},
      {"width_medium", c.width_medium},   {"width_thick", c.width_thick},
      {"size_small", c.size_small},       {"size_medium", c.size_medium},
      {"size_large", c.size_large},       {"color_red_green", c.colors_red_green},
      {"color_blue_yellow", c.colors_blue_yellow}, {"circles_show_all", c.show_all},
      {"circles_show_current", c.show_current},
      {"vectors_none", c.vectors == VectorMode::None},
      {"vectors_direction_of_v", c.vectors == VectorMode::V},
      {"vectors_direction_of_a", c.vectors == VectorMode::A},
      {"vectors_direction_of_v_and_a", c.vectors == VectorMode::VAndA},
      {"vectors_direction_of_p", c.vectors == VectorMode::P},
      {"vectors_direction_of_fnet", c.vectors == VectorMode::Fnet},
      {"vectors_direction_of_p_and_fnet", c.vectors == VectorMode::PAndFnet},
      {"vector_length_short", c.length_short}, {"vector_length_long", c.length_long},
  };
  // Each item's check follows its flag; an item that is not found is skipped.
  for (const auto& [name, checked] : items) set_menu_checked(QString::fromLatin1(name), checked);
}

bool handle_help_key(QKeyEvent* event) {
  // Any other key is left to the window's normal key handling.
  if (event->key() != Qt::Key_F1) return false;
  // The help pages are installed beside the program as help/<topic>.htm.
  const QString page = QStringLiteral("%1/help/%2.htm").arg(QCoreApplication::applicationDirPath()).arg(state.help_topic);
  if (QFileInfo::exists(page)) QDesktopServices::openUrl(QUrl::fromLocalFile(page));
  // F1 is consumed even when no page exists for the topic, in which case nothing opens.
  return true;
}

}  // namespace zvk
