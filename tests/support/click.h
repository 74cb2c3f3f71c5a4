// Clicking controls in Qt Test programs: a button found by its window's and its own
// object name, or a button already at hand. A missing control fails the test.
#pragma once

#include <QString>

class QAbstractButton;

namespace zvk::test {

void click(const QString& window, const QString& control);
void click(QAbstractButton* button);

}  // namespace zvk::test
