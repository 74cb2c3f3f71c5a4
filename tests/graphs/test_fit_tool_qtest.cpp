// The Fit item of the graph windows on a generated spring clip marked on the true
// centres: the sine and the damped sine over the position graph give the scene's
// angular frequency; a run picked with the slope tool's clicks is the one fitted.
// With ZVK_FIT_SHOT set, the main window with the damped-sine fit is saved there.
#include "core/experiment_state.h"
#include "graphs/analysis_wizard.h"
#include "graphs/fit_tool.h"
#include "graphs/graph_screens.h"
#include "graphs/slope_tool.h"
#include "platform/controls.h"
#include "shell/main_window.h"
#include "support/click.h"
#include "support/clip_marking.h"
#include "support/ground_truth.h"
#include "support/test_support.h"
#include "support/video_screen.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace zvk;
using test::click;

namespace {

const QString WIZARD = QStringLiteral("Object2");
const QString CLIP = QStringLiteral("spring_h_mov_hevc_320x240.mov");

QString readout() {
  auto* l = fit_window() ? fit_window()->findChild<QLabel*>(QStringLiteral("fit_readout")) : nullptr;
  return l ? l->text() : QString();
}

// The value of "name = value +/- error" in the readout; NaN when missing.
double readout_value(const QString& name) {
  const QRegularExpression re(QStringLiteral("^%1 = (\\S+) \\+/- ").arg(QRegularExpression::escape(name)),
                              QRegularExpression::MultilineOption);
  const auto m = re.match(readout());
  return m.hasMatch() ? m.captured(1).toDouble() : std::nan("");
}

}  // namespace

class FitToolTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  QPointer<MainWindow> window_;
  ScopedScriptedPrompts script_;
  testgen::GroundTruth truth_;
  int graph_ = 0;

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
    QVERIFY(test::open_clip_for_marking(CLIP, *script_));
    truth_ = test::truth_of(CLIP);
    QVERIFY(!truth_.frames.empty());
    test::mark_true_centres(truth_, 0);
    state.params.mass1 = float(truth_.mass_kg[0]);
    QVERIFY(state.point_count >= 40);  // more than one period

    click(QStringLiteral("VCR"), QStringLiteral("Setupbutton"));
    click(WIZARD, QStringLiteral("spring_and_horz"));
    click(WIZARD, QStringLiteral("next_frame"));
    qobject_cast<QCheckBox*>(find_control(WIZARD, QStringLiteral("plot_position")))->setChecked(true);
    click(WIZARD, QStringLiteral("next_frame"));
    QCOMPARE(wizard_page(), 3);
    for (int k = 1; k <= graph_set().graph_count() && !graph_; ++k)
      if (graph_set().graphs[k - 1].row == QLatin1String("P1")) graph_ = k;
    QVERIFY(graph_ > 0);
    select_view(graph_);
  }

  // Graph Tools > Fit, then each sine: w within 0.5 % of the scene's sqrt(k / m).
  void sineFitsGiveTheSpringsFrequency() {
    QAction* item = graph_window(graph_)->findChild<QAction*>(QStringLiteral("plots_tools_fit"));
    QVERIFY(item);
    item->trigger();
    QVERIFY(fit_window());
    QVERIFY2(readout().startsWith(QStringLiteral("Quadratic")), qPrintable(readout()));
    const double w_true = std::sqrt(truth_.spring_k / truth_.mass_kg[0]);
    for (const char* model : {"fit_sine", "fit_damped_sine"}) {
      click(QStringLiteral("fit_tool"), QString::fromLatin1(model));
      const double w = readout_value(QStringLiteral("w"));
      qInfo("%s: w %.4f rad/s (scene %.4f)", model, w, w_true);
      QVERIFY2(std::fabs(std::fabs(w) - w_true) / w_true < 0.005, qPrintable(readout()));
      QVERIFY2(readout().contains(QStringLiteral("points 1 to %1").arg(graph_set().graphs[graph_ - 1].n_points)),
               qPrintable(readout()));
    }
    if (const QString shot = qEnvironmentVariable("ZVK_FIT_SHOT"); !shot.isEmpty())
      QVERIFY(window_->grab().save(shot));
  }

  // The slope tool's two clicks pick the run the fit takes.
  void theClickedRunIsFitted() {
    GraphTools* tools = graph_tools(graph_);
    QVERIFY(tools);
    const GraphRecord& g = graph_set().graphs[graph_ - 1];
    tools->press(g.times[5], g.value(1, 5), true);
    tools->press(g.times[30], g.value(1, 30), false);
    QCOMPARE(tools->first_index(), 5);
    QCOMPARE(tools->last_index(), 30);
    click(QStringLiteral("fit_tool"), QStringLiteral("fit_apply"));
    QVERIFY2(readout().contains(QStringLiteral("points 5 to 30")), qPrintable(readout()));
    const double w_true = std::sqrt(truth_.spring_k / truth_.mass_kg[0]);
    QVERIFY2(std::fabs(readout_value(QStringLiteral("w")) - w_true) / w_true < 0.005, qPrintable(readout()));
  }
};

ZVK_QTEST_MAIN(FitToolTest)
#include "test_fit_tool_qtest.moc"
