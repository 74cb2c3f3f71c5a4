// The physics of the rotation and spring analyses end to end: generated clips marked
// by clicks on the objects' true centres, analysed through the wizard, and the
// results read from the graphs, the slope tool and the cover sheet's figures,
// each against the scene's own constants.
#include "core/experiment_state.h"
#include "core/number_format.h"
#include "graphs/analysis_wizard.h"
#include "graphs/area_window.h"
#include "graphs/graph_screens.h"
#include "graphs/slope_tool.h"
#include "platform/controls.h"
#include "shell/main_window.h"
#include "support/click.h"
#include "support/ground_truth.h"
#include "support/test_support.h"
#include "support/video_screen.h"
#include "video/video_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace zvk;
using test::click;

namespace {

const QString WIZARD = QStringLiteral("Object2");

void press(const char* name) { click(WIZARD, QString::fromLatin1(name)); }

const GraphRecord* graph_of_row(const char* row) {
  for (const GraphRecord& g : graph_set().graphs)
    if (g.row == QLatin1String(row)) return &g;
  return nullptr;
}

int graph_number(const char* row) {
  for (int k = 1; k <= graph_set().graph_count(); ++k)
    if (graph_set().graphs[k - 1].row == QLatin1String(row)) return k;
  return 0;
}

double relative_error(double measured, double truth) { return std::fabs(measured - truth) / std::fabs(truth); }

}  // namespace

class RotationPhysicsTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  QPointer<MainWindow> window_;
  ScopedScriptedPrompts script_;
  testgen::GroundTruth truth_;

  // Opens `clip` with the scale of its scene and, for a rotation, the origin on the
  // axis; then clicks the true centres of `objects` objects in every frame.
  void open_and_mark(const QString& clip, int objects) {
    // Clips at 60 frames per second offer their own rate: taken.
    const bool own_rate = clip.contains(QStringLiteral("_60fps"));
    QVERIFY(test::open_clip_for_marking(clip, *script_, own_rate ? std::initializer_list<Answer>{Answer::Yes}
                                                                 : std::initializer_list<Answer>{}));
    truth_ = test::truth_of(clip);
    QVERIFY(!truth_.frames.empty());
    QVERIFY(state.point_count > 10 && state.point_count < static_cast<int>(truth_.frames.size()));
    QCOMPARE(double(state.params.fps), truth_.fps);
    // Logical units per metre: the 400 x 300 window spans the whole frame.
    state.params.video_scale_x = float(truth_.px_per_m * 400 / truth_.width);
    state.params.video_scale_y = float(truth_.px_per_m * 300 / truth_.height);
    if (truth_.axis.x >= 0) {
      state.params.x_origin = float(truth_.axis.x * 400 / truth_.width / state.params.video_scale_x);
      state.params.y_origin = float((300 - truth_.axis.y * 300 / truth_.height) / state.params.video_scale_y);
    }
    VideoWindow* w = video_window();
    const double kx = w->width() / double(truth_.width), ky = w->height() / double(truth_.height);
    for (int object = 0; object < objects; ++object) {
      if (object == 1) click(QStringLiteral("VCR"), QStringLiteral("Object"));  // set 2 from the first frame
      QCOMPARE(state.current_frame, 0);
      QCOMPARE(state.active_data_set, object + 1);
      for (int f = 0; f <= state.point_count; ++f) {
        const testgen::PointPx p = truth_.frames[f].object[object];
        click(w, QPointF(p.x * kx, p.y * ky), Qt::LeftButton);
        if (f < state.point_count) click(w, QPointF(5, 5), Qt::RightButton);
      }
    }
  }

  // The wizard from the control panel through its pages to the graphs.
  void analyse(const char* option, const char* direction, std::initializer_list<const char*> plots,
               bool quiet = true) {
    script_->shown.clear();
    click(QStringLiteral("VCR"), QStringLiteral("Setupbutton"));
    QVERIFY(state.analysis_wizard_open);
    press(option);
    press("next_frame");
    if (wizard_page() == 1) {
      if (direction) press(direction);
      press("next_frame");
    }
    QCOMPARE(wizard_page(), 2);
    for (const char* name : plots) {
      auto* box = qobject_cast<QCheckBox*>(find_control(WIZARD, QString::fromLatin1(name)));
      QVERIFY2(box && box->isEnabled(), name);
      box->setChecked(true);
    }
    press("next_frame");
    QCOMPARE(wizard_page(), 3);
    if (quiet) QVERIFY2(script_->texts().isEmpty(), qPrintable(script_->texts().join(QStringLiteral(" | "))));
  }

  // A fit through the slope tool of graph `row` from graph point `first` to `last`
  // of slot 1, clicked on the points themselves.
  void fit_on_graph(const char* row, int first, int last) {
    const int k = graph_number(row);
    QVERIFY(k > 0);
    select_view(k);
    const GraphRecord& g = graph_set().graphs[k - 1];
    QWidget* picture = graph_window(k)->findChild<QWidget*>(QStringLiteral("Picture1"));
    DrawingSurface* plot = graph_plot_surface(k);
    click(picture, plot->to_pixels(g.times[first], g.value(1, first)), Qt::LeftButton);
    click(picture, plot->to_pixels(g.times[last], g.value(1, last)), Qt::RightButton);
  }

  double graph_label(const char* row, const char* name) {
    return leading_number(graph_window(graph_number(row))->findChild<QLabel*>(QString::fromLatin1(name))->text());
  }

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
  }

  void cleanup() {
    if (state.analysis_wizard_open) press("Command1");
    QVERIFY(!state.analysis_wizard_open);
  }

  // The wheel turns at 2 + t rad/s: every angular velocity point, and the fit of the
  // graph (intercept the angular velocity at 0, slope the angular acceleration).
  void wheelAngularVelocity() {
    open_and_mark(QStringLiteral("wheel_avi_mjpeg_320x240.avi"), 1);
    analyse("fixed", nullptr, {"plot_ang_vel"});
    const GraphRecord* w = graph_of_row("R3");
    QVERIFY(w);
    double worst = 0;
    for (int i = 1; i <= w->n_points; ++i)
      worst = std::max(worst, relative_error(w->value(1, i), truth_.omega0 + truth_.alpha * w->times[i]));
    qInfo("wheel: largest error of the angular velocity %.4f %%", 100 * worst);
    QVERIFY2(worst < 0.01, qPrintable(QString::number(worst)));
    fit_on_graph("R3", 1, w->n_points);
    const double intercept = graph_label("R3", "intercept"), slope = graph_label("R3", "slope");
    qInfo("wheel: fitted angular velocity at 0 %.4f rad/s, angular acceleration %.4f rad/s/s", intercept, slope);
    QVERIFY(relative_error(intercept, truth_.omega0) < 0.01);
    QVERIFY(relative_error(slope, truth_.alpha) < 0.01);
    // "Slope" explains the tool and hands the focus back to the graph.
    script_->shown.clear();
    press("Command8");
    QCOMPARE(script_->texts().size(), 1);
    QVERIFY(script_->texts()[0].startsWith(QStringLiteral("To find the slope and intercept, press the left mouse")));
  }

  // The stick swings as a pendulum: alpha = -(3 g / 2 L) sin(theta), theta from the
  // downward vertical. The graph's angular accelerations against the true ones at
  // their times: their least-squares ratio.
  void stickAngularAcceleration() {
    open_and_mark(QStringLiteral("stick_avi_mjpeg_320x240.avi"), 1);
    analyse("cm1_fixed", "bothdirection_1", {"plot_ang_acc"});
    const GraphRecord* a = graph_of_row("R5");
    QVERIFY(a);
    const double k = 3 * truth_.gravity / (2 * truth_.radius_m[0]);
    double sum_mt = 0, sum_tt = 0, worst = 0;
    for (int i = 1; i <= a->n_points; ++i) {
      const testgen::PointPx p = truth_.frames[data_point_of(a->range, i)].object[0];
      const double theta = std::atan2(p.x - truth_.axis.x, p.y - truth_.axis.y);  // y down the frame
      const double alpha = -k * std::sin(theta);
      sum_mt += a->value(1, i) * alpha;
      sum_tt += alpha * alpha;
      worst = std::max(worst, std::fabs(a->value(1, i) - alpha));
    }
    const double ratio = sum_mt / sum_tt;
    qInfo("stick: measured / true angular acceleration %.4f, largest difference %.3f rad/s/s", ratio, worst);
    QVERIFY2(relative_error(ratio, 1) < 0.01, qPrintable(QString::number(ratio)));
  }

  // The spring constant the pass estimates for both spring scenes, k = 20 N/m. The
  // accelerations are central differences of central differences, spanning four
  // frames: for x = A cos(w t) they give w^2 (sin(w dt) / (w dt))^2 x, so the estimate
  // is that factor times k (1.5 % low at 30 frames per second, 0.4 % at 60). The
  // marks are exact, so the estimate matches the factor closely; at 60 frames per
  // second it is within 1 % of the scene's k.
  void springConstant_data() {
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("option");
    QTest::newRow("horizontal 30 fps") << QStringLiteral("spring_h_mov_hevc_320x240.mov") << QStringLiteral("spring_and_horz");
    QTest::newRow("vertical 30 fps") << QStringLiteral("spring_v_avi_mjpeg_320x240.avi") << QStringLiteral("spring_and_vert");
    QTest::newRow("horizontal 60 fps") << QStringLiteral("spring_h_avi_mjpeg_320x240_60fps.avi") << QStringLiteral("spring_and_horz");
    QTest::newRow("vertical 60 fps") << QStringLiteral("spring_v_avi_mjpeg_320x240_60fps.avi") << QStringLiteral("spring_and_vert");
  }
  void springConstant() {
    QFETCH(QString, clip);
    QFETCH(QString, option);
    // Two periods at 60 frames per second need more than the default 50 points.
    const int max_points = state.settings.max_points;
    state.settings.max_points = 200;
    resize_data_arrays();
    open_and_mark(clip, 1);
    state.params.mass1 = float(truth_.mass_kg[0]);
    analyse(option.toLatin1().constData(), nullptr, {"plot_energy"});
    QVERIFY(graph_of_row("S1"));
    const double k = state.series.spring_constant;
    qInfo("%s: spring constant %.4f N/m (scene %.1f)", qPrintable(clip), k, truth_.spring_k);
    const double w = std::sqrt(truth_.spring_k / truth_.mass_kg[0]), wdt = w / truth_.fps;
    const double expected = truth_.spring_k * std::pow(std::sin(wdt) / wdt, 2);
    QVERIFY2(relative_error(k, expected) < 0.001, qPrintable(QString::number(expected)));
    if (truth_.fps >= 60) QVERIFY2(relative_error(k, truth_.spring_k) < 0.01, qPrintable(QString::number(k)));
    state.settings.max_points = max_points;
  }

  // A new video starts without the spring constant of the last one: OPTION 7 on the
  // vertical spring finds no amplitude, says so, and builds no spring graphs.
  void zeroAmplitudeLeavesNoEarlierConstant() {
    QVERIFY(state.series.spring_constant > 0);  // from the spring scenes before
    open_and_mark(QStringLiteral("spring_v_avi_mjpeg_320x240.avi"), 1);
    QCOMPARE(state.series.spring_constant, 0.0f);
    state.params.mass1 = float(truth_.mass_kg[0]);
    analyse("spring_and_horz", nullptr, {"plot_energy", "plot_angle"}, false);
    QCOMPARE(script_->texts(), QStringList{QStringLiteral("The amplitude is zero!! Is this a horizontal spring?")});
    QCOMPARE(state.series.spring_constant, 0.0f);
    QCOMPARE(state.series.spring_amplitude, 0.0f);
    QVERIFY(!graph_of_row("S1") && !graph_of_row("S2") && !graph_of_row("S3"));
  }

  // Two pucks turning together: the total angular momentum (I1 + I2) x omega at
  // every point, I = m r^2 of each puck.
  void pucksTotalAngularMomentum() {
    open_and_mark(QStringLiteral("pucks_avi_mjpeg_320x240.avi"), 2);
    state.params.inertia1 = float(truth_.mass_kg[0] * truth_.radius_m[0] * truth_.radius_m[0]);
    state.params.inertia2 = float(truth_.mass_kg[1] * truth_.radius_m[1] * truth_.radius_m[1]);
    analyse("cons_of_ang", nullptr,
            {"plot_angle", "plot_ang_vel", "plot_ang_mom", "plot_ang_acc", "plot_torque", "plot_energy"});
    QStringList rows, names;
    for (const GraphRecord& g : graph_set().graphs) {
      rows << g.row;
      names << g.title.section(QStringLiteral(" - "), 0, 0);
    }
    QCOMPARE(rows, (QStringList{"T1", "T2", "T3", "T4", "T5", "T6"}));
    QCOMPARE(names, (QStringList{"Angle(rad) versus time", "Angular velocity (rad/s) versus time",
                                 "Angular momemtum (kgm^2/s) versus time", "Angular acceleration (rad/s/s) versus time",
                                 "Torque (Nm) versus time", "Energy (J) versus time"}));
    const GraphRecord* l = graph_of_row("T3");
    QVERIFY(l);
    QCOMPARE(l->n_points, state.point_count - 1);
    QCOMPARE(graph_of_row("T4")->n_points, state.point_count - 3);
    QCOMPARE(l->label(3), QStringLiteral("L"));
    const double total = (double(state.params.inertia1) + state.params.inertia2) * truth_.omega0;
    double worst = 0;
    for (int i = 1; i <= l->n_points; ++i) worst = std::max(worst, relative_error(l->value(3, i), total));
    qInfo("pucks: largest error of the total angular momentum %.4f %% (true %.5f kg m^2/s)", 100 * worst, total);
    QVERIFY2(worst < 0.01, qPrintable(QString::number(worst)));

    // The panel's "Area" opens the area window beside the graph with its fitted line.
    fit_on_graph("T3", 1, l->n_points);
    QVERIFY(graph_tools(graph_number("T3"))->has_fit());
    press("Print_Data");
    QVERIFY(area_window());
    QCOMPARE(graph_set().current_view, graph_number("T3"));
    // ZVK_HOLD_SECONDS keeps the screen up that long (to look at it on a display).
    if (const int hold = qEnvironmentVariableIntValue("ZVK_HOLD_SECONDS"); hold > 0) QTest::qWait(hold * 1000);
  }

  void cleanupTestCase() {
    unload_video_window();
    delete window_.data();
  }
};

ZVK_QTEST_MAIN(RotationPhysicsTest)

#include "test_rotation_physics_qtest.moc"
