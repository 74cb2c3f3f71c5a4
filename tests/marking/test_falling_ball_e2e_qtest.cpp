// End to end on a generated falling-ball clip: set the scale on the ruler drawn in
// the scene, put the origin at its left end, click the ball's true centre in every
// frame and step with the right button. The stored positions must equal the ground
// truth within half a screen pixel, and the times follow the Time readout.
#include "core/experiment_state.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "support/click.h"
#include "support/ground_truth.h"
#include "support/test_support.h"
#include "support/video_screen.h"
#include "video/video_window.h"

#include <QAction>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace zvk;
using test::click;
using test::truth_of;

namespace {

const QString CLIP = QStringLiteral("falling_ball_avi_mjpeg_640x480.avi");

}  // namespace

class FallingBallTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  QPointer<MainWindow> window_;

 private slots:
  void marksEqualTheGroundTruth() {
    QVERIFY(app_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
    ScopedScriptedPrompts script;
    QVERIFY(test::open_clip_for_marking(CLIP, *script));
    const testgen::GroundTruth truth = truth_of(CLIP);
    QCOMPARE(int(truth.frames.size()), 40);
    QCOMPARE(state.last_frame, 39);

    VideoWindow* w = video_window();
    // The whole frame is stretched over the window.
    const double k = w->width() / double(truth.width);
    QCOMPARE(k, w->height() / double(truth.height));
    auto on_screen = [&](testgen::PointPx p) { return QPointF(p.x * k, p.y * k); };
    const QPointF ruler1 = on_screen(truth.ruler_ends[0]);
    const QPointF ruler2 = on_screen(truth.ruler_ends[1]);

    // New scale: left click on one end of the ruler, right click on the other.
    script->answers.push_back(Answer::Ok);
    menu_item(QStringLiteral("video_new_scale"))->trigger();
    QVERIFY(state.new_scale_pending);
    script->inputs.push_back(QString::number(truth.ruler_m));
    click(w, ruler1, Qt::LeftButton);
    click(w, ruler2, Qt::RightButton);
    QVERIFY(!state.new_scale_pending);
    const double units_per_m = truth.px_per_m * k * 400.0 / w->width();
    QVERIFY2(std::abs(state.params.video_scale_x - units_per_m) < 1e-3 * units_per_m,
             qPrintable(QStringLiteral("scale %1, expected %2").arg(state.params.video_scale_x).arg(units_per_m)));
    QCOMPARE(state.params.video_scale_y, state.params.video_scale_x);

    // New origin at the ruler's left end.
    script->answers.push_back(Answer::Ok);
    menu_item(QStringLiteral("video_new_origin"))->trigger();
    QVERIFY(state.new_origin_pending);
    click(w, ruler1, Qt::LeftButton);
    QVERIFY(!state.new_origin_pending);
    QCOMPARE(state.current_frame, 0);

    // Half a screen pixel, in metres.
    const double tolerance = 0.5 / (truth.px_per_m * k);
    for (int f = 0; f <= 39; ++f) {
      QCOMPARE(state.current_frame, f);
      click(w, on_screen(truth.frames[f].object[0]), Qt::LeftButton);
      QCOMPARE(state.data_index, f);
      if (f < 39) click(w, QPointF(5, 5), Qt::RightButton);
    }
    for (int f = 0; f <= 39; ++f) {
      const auto p = truth.frames[f].object[0];
      const double x = (p.x - truth.ruler_ends[0].x) / truth.px_per_m;
      const double y = (truth.ruler_ends[0].y - p.y) / truth.px_per_m;
      QVERIFY2(std::abs(state.x1_values[f] - x) <= tolerance,
               qPrintable(QStringLiteral("x frame %1: %2 vs %3").arg(f).arg(state.x1_values[f]).arg(x)));
      QVERIFY2(std::abs(state.y1_values[f] - y) <= tolerance,
               qPrintable(QStringLiteral("y frame %1: %2 vs %3").arg(f).arg(state.y1_values[f]).arg(y)));
      // The exact time of the frame, not the rounded readout.
      QVERIFY2(std::abs(state.t_values[f] - f / 30.0) < 1e-4,
               qPrintable(QStringLiteral("t frame %1: %2").arg(f).arg(state.t_values[f])));
      QCOMPARE(state.x2_values[f], float(UNMARKED));
    }
    QCOMPARE(state.t_values[1], 1.0f / 30.0f);
    // Nothing unexpected was said on the way.
    for (const auto& shown : script->shown)
      QVERIFY2(!shown.text.contains(QStringLiteral("Subscript")), qPrintable(shown.text));
  }

  void cleanupTestCase() {
    unload_video_window();
    delete window_.data();
  }
};

ZVK_QTEST_MAIN(FallingBallTest)

#include "test_falling_ball_e2e_qtest.moc"
