// Marking through the real video window: clicks and keys reach the marking code,
// the mark lands in the state, and the grabbed picture shows its circle.
#include "core/experiment_state.h"
#include "files/opening.h"
#include "marking/marking.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "shell/main_window.h"
#include "shell/marking_wiring.h"
#include "support/test_support.h"
#include "support/video_screen.h"
#include "video/panels.h"
#include "video/video_window.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace zvk;

class MarkingWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  QPointer<MainWindow> window_;
  std::unique_ptr<ScopedScriptedPrompts> script_;

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
  }

  void init() {
    script_ = std::make_unique<ScopedScriptedPrompts>();
    QVERIFY(test::open_clip_for_marking(QStringLiteral("falling_ball_avi_mjpeg_640x480.avi"), **script_));
  }

  void cleanup() { script_.reset(); }

  void leftClickMarksAndTheCircleShows() {
    VideoWindow* w = video_window();
    const QPoint centre(w->width() / 2, w->height() / 2);
    QTest::mouseMove(w, centre);
    QTest::mouseClick(w, Qt::LeftButton, {}, centre);
    QCOMPARE(state.data_index, 0);
    QCOMPARE(state.x1_values[0], 0.5f);
    QCOMPARE(state.y1_values[0], 0.375f);
    const QImage picture = w->grab_picture();
    QCOMPARE(picture.pixelColor(centre), QColor(255, 0, 0));
  }

  void rightClickStepsThenEnterMarksTheNextPoint() {
    VideoWindow* w = video_window();
    const int frame = state.current_frame;
    QTest::mouseClick(w, Qt::RightButton, {}, QPoint(10, 10));
    QCOMPARE(state.current_frame, frame + 1);
    QCOMPARE(state.data_index, 1);
    QTest::keyClick(w, Qt::Key_Return);
    QVERIFY(state.x1_values[1] != UNMARKED);
    QCOMPARE(state.x1_values[0], UNMARKED);  // the new video started without marks
  }

  void ctrlHeldMarksTheSecondSet() {
    VideoWindow* w = video_window();
    QTest::keyPress(w, Qt::Key_Control);
    QCOMPARE(state.active_data_set, 2);
    QTest::mouseClick(w, Qt::LeftButton, Qt::ControlModifier, QPoint(40, 40));
    QTest::keyRelease(w, Qt::Key_Control);
    QCOMPARE(state.active_data_set, 1);
    QVERIFY(state.x2_values[0] != UNMARKED);
    QCOMPARE(control_text(QStringLiteral("VCR"), QStringLiteral("Object")), QStringLiteral("Data Set 1"));
  }
};

ZVK_QTEST_MAIN(MarkingWindowTest)
#include "test_marking_window_qtest.moc"
