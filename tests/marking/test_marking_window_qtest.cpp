// Marking through the real video window: clicks and keys reach the marking code,
// the mark lands in the state, and the grabbed picture shows its circle; the
// operations that clear marks take them off the picture; the keyboard comes back to
// the video after a panel button; scale marking shows its points and pixel units.
#include "core/experiment_state.h"
#include "files/opening.h"
#include "marking/marking.h"
#include "marking/overlay.h"
#include "marking/scale_origin.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "platform/recording_surface.h"
#include "platform/twips.h"
#include "shell/main_window.h"
#include "shell/marking_wiring.h"
#include "support/click.h"
#include "support/test_support.h"
#include "support/video_screen.h"
#include "video/panels.h"
#include "video/video_input.h"
#include "video/video_window.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace zvk;

namespace {
const QString VCR = QStringLiteral("VCR");
const QString VCRB = QStringLiteral("VCRB");

QPushButton* panel_button(const QString& panel, const QString& name) {
  return qobject_cast<QPushButton*>(find_control(panel, name));
}

std::size_t count_of(const std::vector<DrawCall>& calls, DrawCall::Kind kind) {
  return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [kind](const DrawCall& c) { return c.kind == kind; }));
}
}  // namespace

class MarkingWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  QPointer<MainWindow> window_;
  std::unique_ptr<ScopedScriptedPrompts> script_;

  // What the last overlay redraw drew, recorded beside the real drawing.
  std::vector<DrawCall> drawn_;
  int redraws_ = 0;

  void mark_three_points() {
    for (std::size_t k = 0; k < 3; ++k) {
      state.x1_values[k] = 0.2f + 0.2f * static_cast<float>(k);
      state.y1_values[k] = 0.4f;
    }
    redraw_overlay();
    QCOMPARE(count_of(drawn_, DrawCall::Kind::Circle), std::size_t(3));
  }

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
    auto painted = video_input().draw_overlay;
    video_input().draw_overlay = [this, painted](QImage& image) {
      if (painted) painted(image);
      RecordingSurface record(image.size());
      draw_overlay(record);
      drawn_ = record.calls();
      ++redraws_;
    };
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

  // Every operation that clears marks (or shortens the range) redraws at once: no
  // circle stays on the picture for a mark that is gone.
  void operationsThatClearMarksTakeThemOffThePicture_data() {
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("circles_left");
    QTest::newRow("Min Frame") << VCRB << "minimum_frame" << "1" << 0;
    QTest::newRow("Step by") << VCRB << "stepby" << "2" << 0;
    QTest::newRow("Mark Min Frame") << VCR << "Command18" << "" << 0;
    QTest::newRow("Max Frame lowered") << VCRB << "Maximum_Frame" << "1" << 2;
    QTest::newRow("Mark Max Frame") << VCR << "Command17" << "" << 1;
  }

  void operationsThatClearMarksTakeThemOffThePicture() {
    QFETCH(QString, panel);
    QFETCH(QString, button);
    QFETCH(QString, answer);
    QFETCH(int, circles_left);
    mark_three_points();
    const QPoint first_mark(video_window()->width() / 5, video_window()->height() * 7 / 15);
    QCOMPARE(video_window()->grab_picture().pixelColor(first_mark), QColor(255, 0, 0));
    if (!answer.isEmpty()) (*script_)->inputs.push_back(answer);
    const int before = redraws_;
    test::click(panel, button);
    QVERIFY(redraws_ > before);
    QCOMPARE(count_of(drawn_, DrawCall::Kind::Circle), std::size_t(circles_left));
    if (circles_left == 0) QVERIFY(video_window()->grab_picture().pixelColor(first_mark) != QColor(255, 0, 0));
  }

  void zoomChangeTakesTheMarksOffThePicture() {
    mark_three_points();
    (*script_)->answers.push_back(Answer::Ok);  // "... You will lose all marked data points."
    cycle_zoom();
    QCOMPARE(count_of(drawn_, DrawCall::Kind::Circle), std::size_t(0));
    (*script_)->answers.insert((*script_)->answers.end(), 3, Answer::Ok);
    for (int k = 0; k < 3; ++k) cycle_zoom();  // back to Stretch to Window
    QCOMPARE(state.settings.zoom_mode, 0);
  }

  // After a click on a panel button the keys over the video act again.
  void keysReachTheVideoAfterAPanelButton() {
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    VideoWindow* w = video_window();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));  // the video has the keyboard
    QPushButton* step = panel_button(VCR, QStringLiteral("step"));
    QVERIFY(step);
    QTest::mouseClick(step, Qt::LeftButton);
    QCOMPARE(state.current_frame, 1);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    QCOMPARE(state.current_frame, 0);
    // A readout button's message too.
    QTest::mouseClick(panel_button(VCRB, QStringLiteral("Command12")), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    QCOMPARE(state.current_frame, 1);
  }

  // While the second scale point is pending the first shows, and X and Y say pixels.
  void scaleMarkingShowsItsFirstPointAndPixelUnits() {
    VideoWindow* w = video_window();
    QCOMPARE(control_text(VCRB, QStringLiteral("Command2")), QStringLiteral("X (m)"));
    (*script_)->answers.push_back(Answer::Ok);  // the instructions
    start_new_scale();
    QVERIFY(state.new_scale_pending);
    QCOMPARE(control_text(VCRB, QStringLiteral("Command2")), QStringLiteral("X (px)"));
    QCOMPARE(control_text(VCRB, QStringLiteral("Command3")), QStringLiteral("Y (px)"));

    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 4, w->height() / 2));
    QCOMPARE(state.scale_point1_x, 100.0f);
    QCOMPARE(state.scale_point1_y, 150.0f);
    // The readouts give the pixel of the 640 x 480 frame, from its top-left corner.
    QCOMPARE(control_text(VCRB, QStringLiteral("Label9")), QStringLiteral("160"));
    QCOMPARE(control_text(VCRB, QStringLiteral("Label10")), QStringLiteral("240"));
    std::vector<DrawCall> cross;
    for (const DrawCall& c : drawn_)
      if (c.kind == DrawCall::Kind::Line && c.color == state.current_point_color) cross.push_back(c);
    QCOMPARE(cross.size(), std::size_t(2));
    const double scale = state.params.video_scale_x;
    QCOMPARE((cross[0].x1 + cross[0].x2) / 2, 100.0 / scale);
    QCOMPARE((cross[1].y1 + cross[1].y2) / 2, 150.0 / scale);
    QCOMPARE(control_text(VCRB, QStringLiteral("Command3")), QStringLiteral("Y (px)"));

    // What the readouts say while the distance box is open.
    struct Distance : ScriptedPrompts {
      QStringList seen;
      std::optional<QString> input_box(const QString& prompt, const QString& title, const QString& text) override {
        for (const char* name : {"Command2", "Label9", "Command3", "Label10"})
          seen << control_text(VCRB, QString::fromLatin1(name));
        return ScriptedPrompts::input_box(prompt, title, text);
      }
    };
    auto distance = std::make_unique<Distance>();
    Distance* asked = distance.get();
    distance->inputs.push_back(QStringLiteral("0.5"));
    auto scripted = set_prompt_backend(std::move(distance));
    QTest::mouseClick(w, Qt::RightButton, {}, QPoint(w->width() * 3 / 4, w->height() / 2));
    QCOMPARE(asked->seen, (QStringList{QStringLiteral("X (px)"), QStringLiteral("480"), QStringLiteral("Y (px)"),
                                       QStringLiteral("240")}));
    set_prompt_backend(std::move(scripted));
    QVERIFY(!state.new_scale_pending);
    QCOMPARE(state.params.video_scale_x, 400.0f);
    QCOMPARE(control_text(VCRB, QStringLiteral("Command2")), QStringLiteral("X (m)"));
    QCOMPARE(control_text(VCRB, QStringLiteral("Command3")), QStringLiteral("Y (m)"));
    // The pointer's place in metres under the new scale: 300 units of 400 a metre.
    QCOMPARE(control_text(VCRB, QStringLiteral("Label9")), QStringLiteral("0.75"));
    QCOMPARE(control_text(VCRB, QStringLiteral("Label10")), QStringLiteral("0.375"));
    for (const DrawCall& c : drawn_) QVERIFY(!(c.kind == DrawCall::Kind::Line && c.color == state.current_point_color));
  }
};

ZVK_QTEST_MAIN(MarkingWindowTest)
#include "test_marking_window_qtest.moc"
