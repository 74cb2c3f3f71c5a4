// Check boxes and radio buttons at a display scale: their boxes and the gap to the
// caption grow with the scale, as the caption's font does.
#include "platform/scaled_style.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QtTest>

namespace zvk {

class TestScaledStyle : public QObject {
  Q_OBJECT

 private slots:
  void boxes_grow_with_the_scale() {
    QCheckBox plain_check(QStringLiteral("position versus time."));
    QRadioButton plain_radio(QStringLiteral("X direction."));
    ScaledStyle scaled(1.5);
    QCheckBox check(QStringLiteral("position versus time."));
    QRadioButton radio(QStringLiteral("X direction."));
    check.setStyle(&scaled);
    radio.setStyle(&scaled);
    // The box as the style lays it out for the widget: half as large again.
    const auto box = [](QWidget& w, QStyle::SubElement element) {
      QStyleOptionButton option;
      option.initFrom(&w);
      return w.style()->subElementRect(element, &option, &w).size();
    };
    const QSize check_at_1 = box(plain_check, QStyle::SE_CheckBoxIndicator);
    const QSize check_at_15 = box(check, QStyle::SE_CheckBoxIndicator);
    QCOMPARE(check_at_15.width(), qRound(check_at_1.width() * 1.5));
    QCOMPARE(check_at_15.height(), qRound(check_at_1.height() * 1.5));
    const QSize radio_at_1 = box(plain_radio, QStyle::SE_RadioButtonIndicator);
    const QSize radio_at_15 = box(radio, QStyle::SE_RadioButtonIndicator);
    QCOMPARE(radio_at_15.width(), qRound(radio_at_1.width() * 1.5));
    // The widgets ask for the room.
    QVERIFY(check.sizeHint().width() > plain_check.sizeHint().width());
    QVERIFY(radio.sizeHint().height() >= plain_radio.sizeHint().height());
  }
};

}  // namespace zvk

ZVK_QTEST_MAIN(zvk::TestScaledStyle)
#include "test_scaled_style_qtest.moc"
