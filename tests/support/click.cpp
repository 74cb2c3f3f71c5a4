/*
 * Test helpers that press a button found by window and control name, press a button already in
 * hand, or send a synthetic pointer click to a point of a widget.
 */
#include "support/click.h"

#include "platform/controls.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QtTest>

namespace zvk::test {

void click(const QString& window, const QString& control) {
  // qobject_cast gives null when the control is missing or is not a button, so the check fails and
  // names it as window.control.
  auto* b = qobject_cast<QAbstractButton*>(find_control(window, control));
  QVERIFY2(b, qPrintable(window + QLatin1Char('.') + control));
  b->click();
}

void click(QAbstractButton* button) {
  QVERIFY(button);
  button->click();
}

void click(QWidget* widget, QPointF at, Qt::MouseButton button) {
  const QPointF global = widget->mapToGlobal(at);
  // The move comes first, so the widget sees the pointer at `at` before the press. The release
  // reports no buttons still held.
  QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &move);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &release);
}

}  // namespace zvk::test
