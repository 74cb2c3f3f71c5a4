// The click tools of a graph window: the two-click line fit with its readouts and
// drawn line, the jog and the nearest series, and the `area` window with manual and
// automatic areas.
#include "core/experiment_state.h"
#include "graphs/area_window.h"
#include "graphs/graph_axes.h"
#include "graphs/graph_screens.h"
#include "graphs/slope_tool.h"
#include "platform/painter_surface.h"
#include "platform/prompt.h"
#include "shell/main_window.h"
#include "support/click.h"
#include "support/test_support.h"
#include "support/video_screen.h"

#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QPushButton>
#include <QGroupBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace zvk;

namespace {

// A graph of the given points; slot 2 (when given) is "B".
GraphRecord graph_of(const QString& title, std::vector<double> t, std::vector<double> a, std::vector<double> b = {}) {
  GraphRecord g;
  g.title = title;
  g.slope_meaning = QStringLiteral("slope is velocity");
  g.n_points = static_cast<int>(t.size());
  g.times = {0};
  g.times.insert(g.times.end(), t.begin(), t.end());
  g.series_label[0] = QStringLiteral("A");
  g.series_values[0] = {0};
  g.series_values[0].insert(g.series_values[0].end(), a.begin(), a.end());
  if (!b.empty()) {
    g.series_label[1] = QStringLiteral("B");
    g.series_values[1] = {0};
    g.series_values[1].insert(g.series_values[1].end(), b.begin(), b.end());
  }
  const AxisRange v = *vertical_axis(g), h = horizontal_axis(t.back());
  g.vmin = v.min;
  g.vmax = v.max;
  g.v_interval = v.interval;
  g.hmin = h.min;
  g.hmax = h.max;
  g.h_interval = h.interval;
  return g;
}

QString text_of(int graph, const char* name) {
  QLabel* l = graph_window(graph)->findChild<QLabel*>(QString::fromLatin1(name));
  return l ? l->text() : QStringLiteral("<none>");
}

QStringList fit_labels(int graph) {
  return {text_of(graph, "slope"), text_of(graph, "intercept"), text_of(graph, "slope_error"),
          text_of(graph, "int_error")};
}

// A press of `button` on graph k's plot area at graph point (x, y).
void press_at(int k, double x, double y, Qt::MouseButton button) {
  QWidget* picture = graph_window(k)->findChild<QWidget*>(QStringLiteral("Picture1"));
  QVERIFY(picture);
  test::click(picture, graph_plot_surface(k)->to_pixels(x, y), button);
}

// The colour of graph k's persistent layer at graph point (x, y).
QColor colour_at(int k, double x, double y) {
  auto* s = dynamic_cast<PainterSurface*>(graph_plot_surface(k));
  const QPointF p = s->to_pixels(x, y);
  return s->persistent_image().pixelColor(int(p.x()), int(p.y()));
}

QString area_text() { return area_window()->findChild<QLabel*>(QStringLiteral("Label3"))->text(); }
void choose(const char* option) {
  area_window()->findChild<QRadioButton*>(QString::fromLatin1(option))->click();
}

}  // namespace

class SlopeAreaTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  QPointer<MainWindow> window_;
  ScopedScriptedPrompts script_;

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
  }

  void init() {
    // Graph 1: the worked fit (slot 2 level at 3); graph 2: a line with slot 2 equal
    // to slot 1; graph 3:
    // manual area points; graph 4: the automatic velocity example.
    open_graph_set({graph_of(QStringLiteral("fit"), {0, 1, 2, 3}, {0, 1, 1, 3}, {3, 3, 3, 3}),
                    graph_of(QStringLiteral("line"), {0, 1, 2}, {1, 3, 5}, {1, 3, 5}),
                    graph_of(QStringLiteral("manual"), {0, 1, 2}, {2, 2, 0}),
                    graph_of(QStringLiteral("auto"), {0, 0.1, 0.2}, {1, 2, 3})});
    graph_set().click_mode = 0;
    state.local_help_on = false;
    script_->shown.clear();
  }

  void cleanup() {
    close_area_window();
    close_graph_windows();
    state.local_help_on = false;
  }

  // (0, 0), (1, 1), (2, 1), (3, 3): slope 0.9, intercept -0.1, errors 0.432 and
  // 0.648, in either click order; the line is drawn in the series' colour.
  void fitWithErrors() {
    QCOMPARE(fit_labels(1), (QStringList{"0", "0", "0", "0"}));
    press_at(1, 3, 0.2, Qt::RightButton);  // no left click yet: nothing
    QCOMPARE(fit_labels(1), (QStringList{"0", "0", "0", "0"}));
    const QColor before = colour_at(1, 2.5, 0.9 * 2.5 - 0.1);
    press_at(1, 0.05, 0.1, Qt::LeftButton);
    press_at(1, 2.9, 2.8, Qt::RightButton);
    QCOMPARE(fit_labels(1), (QStringList{"0.9", "-0.1", "0.432", "0.648"}));
    GraphTools* tools = graph_tools(1);
    QCOMPARE(tools->first_index(), 1);
    QCOMPARE(tools->last_index(), 4);
    QCOMPARE(colour_at(1, 2.5, 0.9 * 2.5 - 0.1), series_color(1));
    QVERIFY(before != series_color(1));

    // Last point first, then the first: the same fit.
    tools->forget_fit();
    QVERIFY(!tools->has_fit());
    QCOMPARE(fit_labels(1), (QStringList{"0", "0", "0", "0"}));
    press_at(1, 3, 3, Qt::LeftButton);  // as near to slot 2's last point: slot 1
    QCOMPARE(tools->selected_series(), 1);
    press_at(1, -0.2, 0, Qt::RightButton);
    QCOMPARE(fit_labels(1), (QStringList{"0.9", "-0.1", "0.432", "0.648"}));
    QCOMPARE(tools->first_index(), 1);

    // Both clicks on one point: nothing changes.
    press_at(1, 2, 1, Qt::LeftButton);
    press_at(1, 2, 1.1, Qt::RightButton);
    QCOMPARE(fit_labels(1), (QStringList{"0.9", "-0.1", "0.432", "0.648"}));
    QCOMPARE(tools->fit_slope(), 0.9f);
  }

  // Points exactly on a line keep the error labels; a click equally near two series
  // picks the lower slot.
  void exactLineAndNearestSeries() {
    press_at(2, 0, 1, Qt::LeftButton);
    QCOMPARE(graph_tools(2)->selected_series(), 1);
    press_at(2, 2, 5, Qt::RightButton);
    QCOMPARE(fit_labels(2), (QStringList{"2", "1", "0", "0"}));
  }

  // A jog to slot 2 on a fit of slot 1: readouts 0 and no line; all series shown
  // again: the stored line comes back.
  void jogHidesTheFitOfAnotherSlot() {
    press_at(1, 0.05, 0.1, Qt::LeftButton);
    press_at(1, 2.9, 2.8, Qt::RightButton);
    const double t = 2.5, y = 0.9 * 2.5 - 0.1;
    QCOMPARE(colour_at(1, t, y), series_color(1));
    GraphTools* tools = graph_tools(1);
    const GraphAxes axes = axes_of(graph_set().graphs[0]);
    set_graph_view(1, axes, 2, 0);
    tools->clear_fit_display();
    QCOMPARE(fit_labels(1), (QStringList{"0", "0", "0", "0"}));
    QVERIFY(colour_at(1, t, y) != series_color(1));
    QVERIFY(tools->has_fit());
    set_graph_view(1, axes, 0, 0);
    tools->clear_fit_display();
    QCOMPARE(colour_at(1, t, y), series_color(1));
    QCOMPARE(fit_labels(1), (QStringList{"0", "0", "0", "0"}));
  }

  void localHelpOnTheGraph() {
    state.local_help_on = true;
    press_at(1, 0, 0, Qt::LeftButton);
    QCOMPARE(script_->texts().size(), 1);
    QVERIFY(script_->texts()[0].startsWith(QStringLiteral("Graph Window\n\nGraph Coordinates\nWhen you move")));
    QVERIFY(script_->texts()[0].endsWith(QStringLiteral("attached to the data points.")));
    QCOMPARE(graph_tools(1)->selected_series(), 0);
  }

  // Manual clicks at (0, 2), (1, 2), (2, 0) give 2 then 3; right to left -3. A right
  // click in manual mode still fits the last left-click selection.
  void manualArea() {
    select_view(3);
    press_at(3, 0, 2, Qt::LeftButton);  // a slope selection before the area
    open_area_window();
    QVERIFY(area_window());
    QCOMPARE(area_window()->objectName(), QStringLiteral("area"));
    QCOMPARE(area_text(), QStringLiteral("0"));
    QCOMPARE(graph_set().click_mode, 0);
    choose("Option1");
    QCOMPARE(graph_set().click_mode, 1);
    press_at(3, 0, 2, Qt::LeftButton);
    QCOMPARE(area_text(), QStringLiteral("0"));
    QVERIFY(graph_set().area_point_pending);
    press_at(3, 1, 2, Qt::LeftButton);
    QCOMPARE(area_text(), QStringLiteral("2.00E+00"));
    press_at(3, 2, 0, Qt::LeftButton);
    QCOMPARE(area_text(), QStringLiteral("3.00E+00"));
    // The outline over the series line from (1, 2) to (2, 0), in the black pen.
    QCOMPARE(colour_at(3, 1.2, 1.6), QColor(Qt::black));

    press_at(3, 2, 0, Qt::RightButton);  // fits points 1..3 of the earlier selection
    QCOMPARE(text_of(3, "slope"), QStringLiteral("-1"));
    QCOMPARE(area_text(), QStringLiteral("3.00E+00"));

    choose("Option1");  // a new area
    QVERIFY(!graph_set().area_point_pending);
    for (auto p : {QPointF(2, 0), QPointF(1, 2), QPointF(0, 2)}) press_at(3, p.x(), p.y(), Qt::LeftButton);
    QCOMPARE(area_text(), QStringLiteral("-3.00E+00"));
  }

  // Values 1, 2, 3 at 0, 0.1, 0.2 from the first to the third point: 0.4. Choosing
  // automatic keeps the total, yet the next area starts from 0.
  void automaticAreaAndExit() {
    select_view(4);
    open_area_window();
    choose("Option2");
    QCOMPARE(graph_set().click_mode, 2);
    graph_set().area_total = 7;
    press_at(4, 0, 1, Qt::LeftButton);
    press_at(4, 0.2, 3, Qt::RightButton);
    QCOMPARE(area_text(), QStringLiteral("4.00E-01"));
    QCOMPARE(text_of(4, "slope"), QStringLiteral("0"));  // no fit in automatic mode
    QCOMPARE(colour_at(4, 0.1, 0.7), series_color(1));  // the outline at t = 0.1
    // A single point: 0.
    press_at(4, 0.1, 2, Qt::LeftButton);
    press_at(4, 0.1, 2, Qt::RightButton);
    QCOMPARE(area_text(), QStringLiteral("0.00E+00"));

    // The frame explains; the exit button explains in local help, else it leaves.
    QGroupBox* frame = area_window()->findChild<QGroupBox*>(QStringLiteral("Frame1"));
    test::click(frame, QPointF(5, 5), Qt::LeftButton);
    QCOMPARE(script_->texts().size(), 1);
    QVERIFY(script_->texts()[0].startsWith(QStringLiteral("Calculate a new area\n\nManual Calculation\n")));
    QPushButton* exit = area_window()->findChild<QPushButton*>(QStringLiteral("Command2"));
    state.local_help_on = true;
    exit->click();
    QCOMPARE(script_->texts().value(1),
             QStringLiteral("Exit Graph Area\n\nUse this button to exit area calculation."));
    QVERIFY(area_window());
    state.local_help_on = false;
    select_view(2);  // the menus keep the click mode
    QCOMPARE(graph_set().click_mode, 2);
    exit->click();
    QVERIFY(!area_window());
    QCOMPARE(graph_set().click_mode, 0);
    QCOMPARE(graph_set().current_view, 4);
  }

  void cleanupTestCase() { delete window_.data(); }
};

ZVK_QTEST_MAIN(SlopeAreaTest)

#include "test_slope_area_qtest.moc"
