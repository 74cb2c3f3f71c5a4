// Physics against the ground truth, end to end through the windows: generated clips
// marked at the true centres, analysed through the wizard, and the graphs' series
// checked against the laws the scenes were drawn by.
#include "core/experiment_state.h"
#include "files/opening.h"
#include "graphs/analysis_wizard.h"
#include "graphs/graph_screens.h"
#include "platform/controls.h"
#include "shell/main_window.h"
#include "support/click.h"
#include "support/clip_marking.h"
#include "support/test_support.h"
#include "support/video_screen.h"
#include "video/panels.h"
#include "video/video_window.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace zvk;
using test::click;

namespace {

struct Line {
  double slope = 0, intercept = 0;
};

// Least squares through the finite points of slot `label` of `g`.
Line fit_series(const GraphRecord& g, const QString& label) {
  int slot = 0;
  for (int s = 1; s <= 5; ++s)
    if (g.label(s) == label) slot = s;
  double n = 0, st = 0, sv = 0, stt = 0, stv = 0;
  for (int i = 1; slot && i <= g.n_points; ++i) {
    const double t = g.times[std::size_t(i)], v = g.value(slot, i);
    if (!std::isfinite(v)) continue;
    n += 1, st += t, sv += v, stt += t * t, stv += t * v;
  }
  const double d = n * stt - st * st;
  if (n < 2 || d == 0) return {};
  const double slope = (n * stv - st * sv) / d;
  return {slope, (sv - slope * st) / n};
}

const GraphRecord* graph_of_row(const QString& row) {
  for (const GraphRecord& g : graph_set().graphs)
    if (g.row == row) return &g;
  return nullptr;
}

// The series of slot `label` of `g`, points 1..n_points.
std::vector<double> series_of(const GraphRecord& g, const QString& label) {
  std::vector<double> out;
  for (int s = 1; s <= 5; ++s)
    if (g.label(s) == label)
      for (int i = 1; i <= g.n_points; ++i) out.push_back(g.value(s, i));
  return out;
}

QString relative_error(double got, double want) {
  return QStringLiteral("%1 against %2 (%3 %)").arg(got).arg(want).arg(100 * (got - want) / want);
}

}  // namespace

class PhysicsTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  QPointer<MainWindow> window_;

  // Opens `clip` answering its questions (no saved parameters; its own rate and its own
  // frame times when offered), steps by `step` frames, calibrates on the ruler.
  bool open_and_calibrate(const QString& clip, int step, ScriptedPrompts& script, testgen::GroundTruth* truth) {
    unload_video_window();
    test::reset_video_screen(app_dir_.path());
    // No saved parameters (Ok), then the clip's own rate and its own frame times when
    // they are offered (Yes).
    script.answers = {Answer::Ok, Answer::Yes, Answer::Yes};
    open_video_by_path(test::media_path(clip));
    if (!state.video_open || !video_window()) return false;
    show_basic_controls();
    set_play_caption(false);
    script.answers.clear();
    if (step != 1) {
      script.inputs.push_back(QString::number(step));
      click(QStringLiteral("VCRB"), QStringLiteral("stepby"));
      if (state.params.frame_step != step) return false;
    }
    // The analysed range runs to the last frame
    script.inputs.push_back(QString::number(state.last_frame));
    click(QStringLiteral("VCRB"), QStringLiteral("Maximum_Frame"));
    // (as far as the most points a data set holds allow)
    if (state.params.max_frame <= state.params.min_frame) return false;
    *truth = test::truth_of(clip);
    test::calibrate_on_ruler(*truth, script);
    return !state.new_scale_pending && !state.new_origin_pending;
  }

  // "Graphs", then the wizard's pages: `option`, the direction buttons, "Y is:"
  // vertical when asked, the plot boxes; the last "Next" builds the graphs.
  void analyse(const QString& option, const QStringList& directions, bool y_vertical, const QStringList& plots) {
    click(QStringLiteral("VCR"), QStringLiteral("Setupbutton"));
    QVERIFY(find_window(QStringLiteral("Object2")));
    click(QStringLiteral("Object2"), option);
    click(QStringLiteral("Object2"), QStringLiteral("next_frame"));
    for (const QString& d : directions) click(QStringLiteral("Object2"), d);
    if (y_vertical) click(QStringLiteral("Object2"), QStringLiteral("yvert"));
    if (wizard_page() == 1) click(QStringLiteral("Object2"), QStringLiteral("next_frame"));
    for (const QString& p : plots) click(QStringLiteral("Object2"), p);
    click(QStringLiteral("Object2"), QStringLiteral("next_frame"));
    QVERIFY(!graph_set().graphs.empty());
  }

  void leave() { click(QStringLiteral("Object2"), QStringLiteral("Command6")); }

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
  }

  void fallingBallAcceleratesAtG_data() {
    QTest::addColumn<QString>("clip");
    QTest::addColumn<int>("step");
    QTest::newRow("30 fps") << QStringLiteral("falling_ball_avi_mjpeg_640x480.avi") << 1;
    QTest::newRow("60 fps") << QStringLiteral("falling_ball_mp4_h264_320x240_60fps.mp4") << 2;
    QTest::newRow("240 fps") << QStringLiteral("falling_ball_mp4_phone_320x240_240fps.mp4") << 8;
    QTest::newRow("uneven") << QStringLiteral("falling_ball_mp4_h264_320x240_jitter.mp4") << 1;
  }

  // The slope of the y-velocity of Data Set 1 is -9.8 m/s^2 within 0.5 %.
  void fallingBallAcceleratesAtG() {
    QFETCH(QString, clip);
    QFETCH(int, step);
    ScopedScriptedPrompts script;
    testgen::GroundTruth truth;
    QVERIFY(open_and_calibrate(clip, step, *script, &truth));
    const int last_point_frame = state.params.min_frame + step * state.point_count;
    QVERIFY(truth.frames[std::size_t(last_point_frame)].time_s - truth.frames[0].time_s >= 1.0);
    test::mark_true_centres(truth, 0);
    analyse(QStringLiteral("nothing"), {QStringLiteral("ydirection_1")}, true, {QStringLiteral("plot_velocity")});
    const GraphRecord* v = graph_of_row(QStringLiteral("V3"));
    QVERIFY(v);
    const Line line = fit_series(*v, QStringLiteral("Vy"));
    qInfo().noquote() << "slope of vy:" << relative_error(line.slope, -9.8);
    QVERIFY2(std::abs(line.slope + 9.8) <= 0.005 * 9.8, qPrintable(relative_error(line.slope, -9.8)));
    leave();
  }

  // The projectile's x-velocity stays constant within 0.5 %.
  void projectileKeepsItsHorizontalVelocity() {
    ScopedScriptedPrompts script;
    testgen::GroundTruth truth;
    QVERIFY(open_and_calibrate(QStringLiteral("projectile_mpg_352x240.mpg"), 1, *script, &truth));
    test::mark_true_centres(truth, 0);
    analyse(QStringLiteral("nothing"), {QStringLiteral("bothdirection_1")}, true, {QStringLiteral("plot_velocity")});
    const GraphRecord* v = graph_of_row(QStringLiteral("V3"));
    QVERIFY(v);
    const std::vector<double> vx = series_of(*v, QStringLiteral("Vx"));
    QVERIFY(vx.size() > 10);
    double mean = 0;
    for (double x : vx) mean += x / double(vx.size());
    double worst = mean;
    for (double x : vx) worst = std::abs(x - mean) > std::abs(worst - mean) ? x : worst;
    qInfo().noquote() << "x-velocity farthest from the mean:" << relative_error(worst, mean);
    for (double x : vx) QVERIFY2(std::abs(x - mean) <= 0.005 * std::abs(mean), qPrintable(relative_error(x, mean)));
    leave();
  }

  // Before and after the two carts collide, their total x-momentum agrees within 1 %.
  void collisionConservesMomentum() {
    ScopedScriptedPrompts script;
    const QString clip = QStringLiteral("carts_mp4_h264_640x480_gop50.mp4");
    testgen::GroundTruth truth;
    QVERIFY(open_and_calibrate(clip, 2, *script, &truth));
    // Masses through the readout panel's buttons and their dialog.
    for (int object : {1, 2}) {
      click(QStringLiteral("VCRB"), object == 1 ? QStringLiteral("Command6") : QStringLiteral("Command7"));
      auto* mass = qobject_cast<QLineEdit*>(find_control(QStringLiteral("m_or_i"), QStringLiteral("Text1")));
      QVERIFY(mass);
      mass->clear();
      QTest::keyClicks(mass, QString::number(truth.mass_kg[object - 1]));
      click(QStringLiteral("m_or_i"), QStringLiteral("Command1"));
    }
    QCOMPARE(state.params.mass1, float(truth.mass_kg[0]));
    QCOMPARE(state.params.mass2, float(truth.mass_kg[1]));
    const int first = state.current_frame;
    test::mark_true_centres(truth, 0);
    // Back to the first frame, Data Set 2, the other cart.
    while (state.current_frame > first) click(QStringLiteral("VCR"), QStringLiteral("back"));
    click(QStringLiteral("VCR"), QStringLiteral("Object"));
    test::mark_true_centres(truth, 1);
    analyse(QStringLiteral("collision"), {}, false, {QStringLiteral("plot_momentum")});
    const GraphRecord* p = graph_of_row(QStringLiteral("M3"));
    QVERIFY(p);
    const std::vector<double> total = series_of(*p, QStringLiteral("P"));
    QVERIFY(total.size() > 20);
    // Well away from the hit, where a difference spans it.
    const std::size_t quarter = total.size() / 4;
    double before = 0, after = 0;
    for (std::size_t i = 0; i < quarter; ++i) before += total[i] / double(quarter);
    for (std::size_t i = total.size() - quarter; i < total.size(); ++i) after += total[i] / double(quarter);
    qInfo().noquote() << "total momentum after the hit:" << relative_error(after, before);
    QVERIFY2(std::abs(after - before) <= 0.01 * std::abs(before), qPrintable(relative_error(after, before)));
    leave();
  }

  void cleanupTestCase() {
    unload_video_window();
    delete window_.data();
  }
};

ZVK_QTEST_MAIN(PhysicsTest)

#include "test_physics_e2e_qtest.moc"
