// The real (Qt) message and input boxes: the prompt wraps at a readable width, the
// box lies inside the screen and is centred on the main window, at display scales 1
// and 1.5 on a 1600 x 1200 screen.
#include "platform/controls.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace zvk;

namespace {

// The longest input prompts and two messages of the program, as it shows them.
const QString FPS_PROMPT = QStringLiteral(
    "This is the frames per second value.  For NTSC, this value is 30 FPS.  For PAL, this value is 25 FPS.  If you "
    "are using a high speed camera or time lapse photography, you may change the value by entering a new value "
    "below.");
const QString STEP_PROMPT = QStringLiteral(
    "This is the number of frames stepped each time you press the right mouse button in the 'Physics Video' window "
    "or when you press the 'Step' or 'Back' buttons.  You may change the value by entering a new value below.  You "
    "will lose all the data already taken.");
const QString MASS_PROMPT = QStringLiteral("This is object one's mass. ");
const QString BROWSER_MESSAGE = QStringLiteral(
    "Open Video File\n\nYou are in the browser mode.  Use the Lab Button to return to the browser, then open the "
    "video from the browser.  You can open a video from the 'Marking the Video' section of any lab document.\n\nIf "
    "you wish to operate in the non-browser mode, then click on the Defaults menu item and select No for the browser "
    "mode default.  You must be in the non-browser mode to capture video from within Zelvan-Kinetics.");
const QString EXIT_MESSAGE = QStringLiteral("Exit Zelvan-Kinetics?");

// What the poll saw: the box's frame on screen, plus the width and the line count of the label
// that shows the prompt.
struct Seen {
  QRect frame;
  int label_width = 0;
  int label_lines = 0;
};

// Shows one box through the Qt backend and takes its geometry once it is up.
Seen show_and_measure(bool input, const QString& text) {
  Seen seen;
  // input_box and message_box block in a modal loop, so the box is inspected from a timer that
  // fires inside that loop.
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // Until the modal dialog is up and visible, a tick does nothing and polling continues.
    if (!box || !box->isVisible()) return;
    seen.frame = box->frameGeometry();
    for (QLabel* l : box->findChildren<QLabel*>()) {
      // Only the label that holds the prompt itself is measured; any other label in the box is
      // skipped.
      if (l->text() != text) continue;
      seen.label_width = l->width();
      // The line count is the label height over one line's spacing, in integer division; a height
      // of 45 with a spacing of 15 gives 3.
      seen.label_lines = l->height() / l->fontMetrics().lineSpacing();
    }
    // The timer stops before the reject, so no later tick acts on a closing box; the reject ends
    // the modal loop and lets the blocking call return.
    poll.stop();
    box->reject();
  });
  poll.start();
  if (input)
    input_box(text, QStringLiteral("Frames per Second"), QStringLiteral("30"));
  else
    message_box(text, Buttons::OkCancel);
  // If no box ever appeared, frame stays a null QRect, which the test reports as "no box came up".
  return seen;
}

}  // namespace

class PromptBoxesTest : public QObject {
  Q_OBJECT

 private slots:
  // With no backend set, the boxes go through the Qt backend that show_and_measure inspects.
  void initTestCase() { set_prompt_backend(nullptr); }

  void boxesWrapInsideTheScreenCentredOnTheMainWindow_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("input");
    QTest::addColumn<QString>("text");
    // Prompts marked long must wrap to at least three lines; short ones must stay on one line.
    QTest::addColumn<bool>("long_text");
    for (double scale : {1.0, 1.5}) {
      const QByteArray s = QByteArray::number(scale);
      QTest::newRow("fps box " + s) << scale << true << FPS_PROMPT << true;
      QTest::newRow("step box " + s) << scale << true << STEP_PROMPT << true;
      QTest::newRow("mass box " + s) << scale << true << MASS_PROMPT << false;
      QTest::newRow("browser message " + s) << scale << false << BROWSER_MESSAGE << true;
      QTest::newRow("exit message " + s) << scale << false << EXIT_MESSAGE << false;
    }
  }

  void boxesWrapInsideTheScreenCentredOnTheMainWindow() {
    QFETCH(double, scale);
    QFETCH(bool, input);
    QFETCH(QString, text);
    QFETCH(bool, long_text);

    // The program's own face and size at this scale.
    set_display_scale(scale);
    QFont font(QStringLiteral("Liberation Sans"));
    // Eight points times the scale: 8 at scale 1 and 12 at scale 1.5.
    font.setPointSizeF(8.0 * scale);
    QApplication::setFont(font);

    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const QRect avail = screen->availableGeometry();
    QWidget main;
    main.setObjectName(QStringLiteral("PHYSICSMDI"));
    // The size is given in twips, so it follows the display scale set above.
    main.setFixedSize(twips_to_px(9645), twips_to_px(7230));
    // The main window is centred on the available area, so a box centred on it can also fit on the
    // screen.
    main.move(avail.center() - main.rect().center());
    register_main_window(&main);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    const Seen seen = show_and_measure(input, text);
    // The main window is unregistered before the local window is destroyed at the end of the test.
    register_main_window(nullptr);
    QVERIFY2(seen.frame.isValid(), "no box came up");

    QVERIFY2(avail.contains(seen.frame),
             qPrintable(QStringLiteral("box %1,%2 %3x%4 outside the screen")
                            .arg(seen.frame.x()).arg(seen.frame.y()).arg(seen.frame.width()).arg(seen.frame.height())));
    // Readable: never wider than the main window.
    QVERIFY2(seen.frame.width() <= main.frameGeometry().width(), qPrintable(QString::number(seen.frame.width())));
    // The offset between the two centres; up to 2 pixels either way is allowed for rounding.
    const QPoint offset = seen.frame.center() - main.frameGeometry().center();
    QVERIFY2(std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2,
             qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
    QVERIFY(seen.label_width > 0);
    if (long_text) QVERIFY2(seen.label_lines >= 3, qPrintable(QString::number(seen.label_lines)));
    else QCOMPARE(seen.label_lines, 1);
  }
};

// The test runs on a 1600 x 1200 screen, which fixes the available geometry the boxes must fit
// inside.
ZVK_QTEST_MAIN_ON_SCREEN(PromptBoxesTest, 1600, 1200)

#include "test_prompt_boxes_qtest.moc"
