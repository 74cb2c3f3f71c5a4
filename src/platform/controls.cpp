/*
 * Windows and controls are found by object name below a main window held in a QPointer, so every
 * lookup returns null once that window is destroyed. The text operations choose a getter or setter
 * with qobject_cast, so a missing control or an unsupported type reads as empty and ignores
 * writes. The scroll helpers turn wheel and key events into scroll bar moves.
 */
#include "platform/controls.h"

#include "platform/twips.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

namespace zvk {

namespace {
// A QPointer clears itself when its widget is destroyed, so lookups never reach a deleted window.
QPointer<QWidget> g_main;
}

QWidget* main_window() { return g_main.data(); }
void register_main_window(QWidget* window) { g_main = window; }

QWidget* find_window(const QString& name) {
  QWidget* m = g_main.data();
  if (!m) return nullptr;
  // findChild searches only descendants, so the main window's own name is checked first. The
  // search is recursive and returns the first match.
  if (m->objectName() == name) return m;
  return m->findChild<QWidget*>(name);
}

QWidget* find_control(const QString& window, const QString& control) {
  QWidget* w = find_window(window);
  if (!w) return nullptr;
  return w->findChild<QWidget*>(control);
}

QString control_text(const QString& window, const QString& control) {
  QWidget* c = find_control(window, control);
  // qobject_cast of null is null, so an absent control falls through every case to an empty
  // string. QAbstractButton also covers check boxes.
  if (auto* l = qobject_cast<QLabel*>(c)) return l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(c)) return b->text();
  if (auto* e = qobject_cast<QLineEdit*>(c)) return e->text();
  if (auto* g = qobject_cast<QGroupBox*>(c)) return g->title();
  return QString();
}

void set_control_text(const QString& window, const QString& control, const QString& text) {
  QWidget* c = find_control(window, control);
  if (auto* l = qobject_cast<QLabel*>(c)) l->setText(text);
  else if (auto* b = qobject_cast<QAbstractButton*>(c)) b->setText(text);
  else if (auto* e = qobject_cast<QLineEdit*>(c)) e->setText(text);
  else if (auto* g = qobject_cast<QGroupBox*>(c)) g->setTitle(text);
}

void set_control_enabled(const QString& window, const QString& control, bool enabled) {
  if (QWidget* c = find_control(window, control)) c->setEnabled(enabled);
}

bool control_enabled(const QString& window, const QString& control) {
  QWidget* c = find_control(window, control);
  return c && c->isEnabled();
}

void set_control_visible(const QString& window, const QString& control, bool visible) {
  if (QWidget* c = find_control(window, control)) c->setVisible(visible);
}

void move_control_left(const QString& window, const QString& control, double left_twips) {
  // Only x changes: the twips become pixels and y is kept.
  if (QWidget* c = find_control(window, control)) c->move(twips_to_px(left_twips), c->y());
}

void set_menu_item_text(const QString& name, const QString& text) {
  QWidget* main = main_window();
  if (!main) return;
  if (auto* action = main->findChild<QAction*>(name)) action->setText(text);
}

void set_busy_pointer(bool on) {
  // Override cursors stack, so every on must be paired with an off.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

bool scroll_by_wheel(QScrollBar* bar, const QWheelEvent* event) {
  if (!bar || !bar->isEnabled()) return false;
  const int delta = bar->orientation() == Qt::Vertical ? event->angleDelta().y() : event->angleDelta().x();
  if (delta == 0) return false;
  // Eighths of a degree; 120 is one notch. What is left of a small turn is kept.
  const char* rest_name = "zvk_wheel_rest";
  // The fraction left by truncation is kept per bar as a dynamic property. Example with three
  // lines per notch: delta 20 gives 0.5, which moves nothing and stores 0.5; the next 20 gives
  // 1.0, which moves one step and stores 0. A positive delta (wheel turned away) lowers the value.
  // Truncation toward zero treats negative deltas the same way.
  const double steps = delta / 120.0 * QApplication::wheelScrollLines() + bar->property(rest_name).toDouble();
  const int whole = static_cast<int>(steps);
  bar->setProperty(rest_name, steps - whole);
  bar->setValue(bar->value() - whole * bar->singleStep());
  return true;
}

bool scroll_by_key(QScrollBar* bar, const QKeyEvent* event, int page) {
  if (!bar || !bar->isEnabled()) return false;
  // A page of 0 or less uses the bar's own pageStep. setValue clamps to the bar's range. Any other
  // key returns false so the caller handles it.
  const int large = page > 0 ? page : bar->pageStep();
  switch (event->key()) {
    case Qt::Key_Up: bar->setValue(bar->value() - bar->singleStep()); return true;
    case Qt::Key_Down: bar->setValue(bar->value() + bar->singleStep()); return true;
    case Qt::Key_PageUp: bar->setValue(bar->value() - large); return true;
    case Qt::Key_PageDown: bar->setValue(bar->value() + large); return true;
    case Qt::Key_Home: bar->setValue(bar->minimum()); return true;
    case Qt::Key_End: bar->setValue(bar->maximum()); return true;
    default: return false;
  }
}

}  // namespace zvk
