// Clicking in Qt Test programs: a button found by its window's and its own object
// name, a button already at hand (a missing one fails the test), or the pointer at a
// point of a widget.
#pragma once

#include <QPointF>
#include <QString>
#include <Qt>

class QAbstractButton;
class QWidget;

namespace zvk::test {

void click(const QString& window, const QString& control);
void click(QAbstractButton* button);
// Moves the pointer to `at` (sub-pixel, as the pointer reports it) and presses and
// releases `button` there.
void click(QWidget* widget, QPointF at, Qt::MouseButton button);

}  // namespace zvk::test
