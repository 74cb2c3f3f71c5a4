#include "support/click.h"

#include "platform/controls.h"

#include <QAbstractButton>
#include <QtTest>

namespace zvk::test {

void click(const QString& window, const QString& control) {
  auto* b = qobject_cast<QAbstractButton*>(find_control(window, control));
  QVERIFY2(b, qPrintable(window + QLatin1Char('.') + control));
  b->click();
}

void click(QAbstractButton* button) {
  QVERIFY(button);
  button->click();
}

}  // namespace zvk::test
