// Finding windows and controls by their object names (`PHYSICSMDI`, `VCRB`,
// `Label8` ...), and the small text/enable/move operations the handlers apply to
// them. Every operation does nothing when the window or control does not exist.
#pragma once

#include <QString>

class QKeyEvent;
class QScrollBar;
class QWheelEvent;
class QWidget;

namespace zvk {

// The main window, once registered.
QWidget* main_window();
void register_main_window(QWidget* window);

// The window named `name` below the main window (or the main window itself).
QWidget* find_window(const QString& name);
// The control `control` inside window `window`; names repeat across windows
// (`Command1` is in both panels), so the window scopes the search.
QWidget* find_control(const QString& window, const QString& control);

// Text of a label, button, line edit or check box; empty when absent.
QString control_text(const QString& window, const QString& control);
void set_control_text(const QString& window, const QString& control, const QString& text);
void set_control_enabled(const QString& window, const QString& control, bool enabled);
bool control_enabled(const QString& window, const QString& control);
void set_control_visible(const QString& window, const QString& control, bool visible);
// Moves a control's left edge (twips, relative to its parent).
void move_control_left(const QString& window, const QString& control, double left_twips);

// Caption of the main window's menu item (a QAction) named `name`.
void set_menu_item_text(const QString& name, const QString& text);

// The hourglass pointer while `on`; calls nest. Nothing without a QApplication.
void set_busy_pointer(bool on);

// Scrolling as lists and documents do. The wheel moves `bar` by the desktop's lines per
// notch (three) times its small step; a touchpad's small turns add up. `page` is what
// Page Up / Page Down move (the bar's large step when 0); the arrows Up and Down move
// one small step, Home and End go to the ends. True when the event moved or was meant
// for the bar (so it is not handled again).
bool scroll_by_wheel(QScrollBar* bar, const QWheelEvent* event);
bool scroll_by_key(QScrollBar* bar, const QKeyEvent* event, int page = 0);

}  // namespace zvk
