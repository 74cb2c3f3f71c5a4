// The Graph Tools items of a graph window: the Vertical and Horizontal Scale dialogs
// with their rules, Jog, Markers, Clear and their local help.
#include "core/experiment_state.h"
#include "graphs/graph_menus.h"
#include "graphs/graph_screens.h"
#include "graphs/slope_tool.h"
#include "platform/prompt.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "support/click.h"
#include "support/test_support.h"
#include "support/video_screen.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace zvk;

namespace {

// Points 1..3 at t = 0, 1, 2 with series in the slots whose label is given.
GraphRecord graph_of(std::array<QString, 5> labels) {
  // Index 0 of times and of each series is left as a placeholder, because points are counted from
  // 1. So times {0, 0, 1, 2} put points 1..3 at t = 0, 1, 2. Slot s (counted from 0) starts at 0.1
  // * s and then goes 0.5 and 1, so every series lies within 0..1. The stored axes are 0..1 by 0.5
  // vertically and 0..2 by 1 horizontally.
  GraphRecord g;
  g.title = QStringLiteral("g");
  g.n_points = 3;
  g.times = {0, 0, 1, 2};
  g.series_label = labels;
  for (int s = 0; s < 5; ++s) g.series_values[s] = {0, 0.1 * s, 0.5, 1};
  g.vmin = 0;
  g.vmax = 1;
  g.v_interval = 0.5;
  g.hmin = 0;
  g.hmax = 2;
  g.h_interval = 1;
  return g;
}

// Finds a menu action of graph window 1 by its object name and fires it. QVERIFY2 returns only
// from this helper, so a missing item is reported as a failure but the calling test goes on.
void trigger(const char* item) {
  auto* a = graph_window(1)->findChild<QAction*>(QString::fromLatin1(item));
  QVERIFY2(a, item);
  a->trigger();
}

// The named label must exist on graph window 1, because the result of the lookup is used at once.
QString text_of(const char* name) {
  return graph_window(1)->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

// Label for a slot that holds no series. Jog passes over slots labelled with it, as
// jogOrderMarkersClear shows.
const QString NA = NO_SERIES;

}  // namespace

// One video screen serves the whole case. Each test opens its own one-graph set and cleanup closes
// its windows, so graph window 1 is the graph that the running test opened.
class GraphMenusTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  // A guarded pointer: if the window was already destroyed, data() is null, and deleting null does
  // nothing.
  QPointer<MainWindow> window_;
  // Answers for question boxes and inputs for input boxes are queued here. Every box that is shown
  // is recorded in shown, so the tests can read back its title, text and default.
  ScopedScriptedPrompts script_;

  // The record and the queues are cleared after the set opens, so anything left over from opening
  // or from an earlier test neither counts in shown nor answers the dialog under test.
  void open(std::array<QString, 5> labels) {
    open_graph_set({graph_of(labels)});
    script_->shown.clear();
    script_->answers.clear();
    script_->inputs.clear();
  }
  // One Ok for the opening question, then the typed values in the order the dialog asks for them:
  // maximum, minimum, interval. An empty optional stands for Cancel in that input box.
  void answer(std::initializer_list<std::optional<QString>> inputs) {
    script_->answers = {Answer::Ok};
    script_->inputs = inputs;
  }

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
  }

  // Local help is switched off again because localHelpOnly turns it on, and while it is on the
  // items only explain themselves.
  void cleanup() {
    close_graph_windows();
    state.local_help_on = false;
  }

  // The main window's Graph Tools carry the items of the graph in front, and stay
  // disabled while the cover sheet is in front.
  void mainMenuFollowsTheGraphInFront() {
    open({"A", NA, NA, NA, NA});
    show_menus_graph();
    QMenu* tools = window_->findChild<QMenu*>(QStringLiteral("tools"));
    QVERIFY(tools);
    // The set has just opened with the cover sheet (view 0) in front.
    QVERIFY(!tools->menuAction()->isEnabled());
    select_view(1);
    QVERIFY(tools->menuAction()->isEnabled());
    // The main menu holds the graph window's own action objects, so contains() finds that window's
    // Jog item.
    QVERIFY(tools->actions().contains(graph_window(1)->findChild<QAction*>(QStringLiteral("plots_tools_jog"))));
    select_view(0);
    QVERIFY(!tools->menuAction()->isEnabled());
    // On the cover sheet the items are taken out of the menu, not just disabled.
    QVERIFY(tools->actions().isEmpty());
  }

  void verticalScaleRules() {
    open({"A", NA, NA, NA, NA});
    // 12 intervals are too many: one grid line half way.
    answer({"2", "-1", "0.25"});
    trigger("plots_tools_vertical_scale");
    QCOMPARE(script_->texts(),
             (QStringList{"You may change the vertical scale.  You need to pick a vertical maximum, a vertical "
                          "minimum, and an interval.",
                          "Enter the vertical maximum.", "Enter the vertical minimum.",
                          "Enter the vertical interval.  The maximum number of grid lines is ten."}));
    QCOMPARE(script_->shown[0].title, QStringLiteral("Change Vertical Scale"));
    QCOMPARE(script_->shown[1].title, QStringLiteral("Vertical Maximum"));
    // The defaults offered are the stored vmax 1 and interval 0.5 from graph_of.
    QCOMPARE(script_->shown[1].default_text, QStringLiteral("1"));
    QCOMPARE(script_->shown[3].default_text, QStringLiteral("0.5"));
    // The range 2 - (-1) = 3 divided by 0.25 gives 12 steps, so the interval falls back to 3 / 2 =
    // 1.5.
    QCOMPARE(graph_view(1)->axes.vertical, (AxisRange{-1, 2, 1.5}));
    // Whole numbers print with a trailing point. The one inner tick is -1 + 1.5 = 0.5, so the
    // second tick label stays hidden.
    QCOMPARE(text_of("vmax"), QStringLiteral("2."));
    QCOMPARE(text_of("vert_tick_0"), QStringLiteral("0.5"));
    QVERIFY(graph_window(1)->findChild<QLabel*>(QStringLiteral("vert_tick_1"))->isHidden());

    // Equal ends: the message, no redraw; the next draw (a Jog) shows them.
    script_->shown.clear();
    answer({"1", "1", "0.5"});
    trigger("plots_tools_vertical_scale");
    QCOMPARE(script_->texts().last(), QStringLiteral("The vertical minimum must be less than the vertical maximum."));
    QCOMPARE(graph_view(1)->axes.vertical, (AxisRange{1, 1, 0.5}));
    QCOMPARE(text_of("vmax"), QStringLiteral("2."));
    trigger("plots_tools_jog");
    // After the Jog both ends print as 1., so the drawing accepts a range with no length.
    QCOMPARE(text_of("vmax"), QStringLiteral("1."));
    QCOMPARE(text_of("vmin"), QStringLiteral("1."));

    // Text, or Cancel in an input box, brings the automatic scale back at once.
    for (const std::optional<QString>& bad : {std::optional<QString>("abc"), std::optional<QString>()}) {
      script_->shown.clear();
      answer({bad, "5", "1"});
      trigger("plots_tools_vertical_scale");
      // Only the question and the maximum box appear: a bad or cancelled first input ends the
      // dialog before the minimum is asked for.
      QCOMPARE(script_->shown.size(), std::size_t(2));
      QCOMPARE(graph_view(1)->axes.vertical, (AxisRange{0, 1, 0.5}));
    }
    answer({"3", "0", "x"});
    // This time the bad value is the interval, typed last, and the axes were first stored with
    // different values. The check therefore shows that the reset replaces a stored scale, not just
    // an unchanged one.
    store_graph_axes(1, {{0, 2, 1}, {-5, 5, 1}});
    trigger("plots_tools_vertical_scale");
    QCOMPARE(graph_view(1)->axes.vertical, (AxisRange{0, 1, 0.5}));

    // Cancel on the question changes nothing.
    script_->shown.clear();
    script_->answers = {Answer::Cancel};
    script_->inputs = {"9", "8", "1"};
    trigger("plots_tools_vertical_scale");
    // Only the question was shown, so the queued inputs were never read.
    QCOMPARE(script_->shown.size(), std::size_t(1));
    QCOMPARE(graph_view(1)->axes.vertical, (AxisRange{0, 1, 0.5}));
  }

  void horizontalScale() {
    open({"A", NA, NA, NA, NA});
    // An interval not above 0 becomes half the range; 10 steps are still allowed.
    struct Case { const char* max; const char* min; const char* interval; AxisRange want; };
    // "4","0","0" and "4","0","-1" both get (4 - 0) / 2 = 2. "10","0","1" is exactly 10 steps and
    // is kept. " 3 " shows that spaces around the typed number are accepted.
    const Case cases[] = {{"4", "0", "0", {0, 4, 2}}, {"4", "0", "-1", {0, 4, 2}}, {"10", "0", "1", {0, 10, 1}},
                          {" 3 ", "1", "0.5", {1, 3, 0.5}}};
    for (const Case& c : cases) {
      script_->shown.clear();
      answer({c.max, c.min, c.interval});
      trigger("plots_tools_horizontal_scale");
      QCOMPARE(graph_view(1)->axes.horizontal, c.want);
      // Changing the horizontal scale leaves the vertical one as graph_of stored it.
      QCOMPARE(graph_view(1)->axes.vertical, (AxisRange{0, 1, 0.5}));
    }
    // The last case left hmax at 3, printed with its trailing point.
    QCOMPARE(text_of("hmax"), QStringLiteral("3."));
    QCOMPARE(script_->shown[0].title, QStringLiteral("Change Horizontal Scale"));
    QCOMPARE(script_->shown[3].text,
             QStringLiteral("Enter the horizontal interval.  The maximum number of grid lines is ten."));
    // A maximum of 1 below a minimum of 2 draws the horizontal form of the vertical dialog's
    // message.
    answer({"1", "2", "1"});
    trigger("plots_tools_horizontal_scale");
    QCOMPARE(script_->texts().last(),
             QStringLiteral("The horizontal minimum must be less than the horizontal maximum."));
  }

  // X and R only (Y is "NA"): all, X, R, all; a jog of 5 goes back to all.
  void jogOrderMarkersClear() {
    open({"X", NA, "R", NA, NA});
    QList<int> seen;
    for (int i = 0; i < 4; ++i) {
      trigger("plots_tools_jog");
      seen << graph_view(1)->jog_selection;
    }
    // Jog starts at 0 (all series), goes to slot 1 (X), passes over the NA slot 2 to reach slot 3
    // (R), wraps to 0, and then returns to 1.
    QCOMPARE(seen, (QList<int>{1, 3, 0, 1}));
    // next_jog takes the labels and the current selection. From the last slot, 5, it wraps to 0;
    // from 4 it moves to 5; with no series at all it stays at 0.
    QCOMPARE(next_jog({"a", "b", "c", "d", "e"}, 5), 0);
    QCOMPARE(next_jog({"a", "b", "c", "d", "e"}, 4), 5);
    QCOMPARE(next_jog({NA, NA, NA, NA, NA}, 0), 0);

    // Markers switches marker_mode between 0 and 1.
    trigger("plots_tools_markers");
    QCOMPARE(graph_view(1)->marker_mode, 1);
    trigger("plots_tools_markers");
    QCOMPARE(graph_view(1)->marker_mode, 0);

    trigger("plots_tools_jog");  // back to all series
    QWidget* picture = graph_window(1)->findChild<QWidget*>(QStringLiteral("Picture1"));
    // A left click at graph point (0, 0) and then a right click at (2, 1) on the plot are what
    // make has_fit true.
    test::click(picture, graph_plot_surface(1)->to_pixels(0, 0), Qt::LeftButton);
    test::click(picture, graph_plot_surface(1)->to_pixels(2, 1), Qt::RightButton);
    QVERIFY(graph_tools(1)->has_fit());
    trigger("plots_tools_clear");
    // Clear drops the fit, and the slope readout returns to 0.
    QVERIFY(!graph_tools(1)->has_fit());
    QCOMPARE(text_of("slope"), QStringLiteral("0"));
  }

  void localHelpOnly() {
    open({"X", NA, "R", NA, NA});
    state.local_help_on = true;
    // One Ok for each help box. With local help on, each item only shows its help, so Jog leaves
    // the selection at 0 and the scale dialog asks nothing more.
    script_->answers = {Answer::Ok, Answer::Ok, Answer::Ok};
    trigger("plots_tools_jog");
    trigger("plots_tools_vertical_scale");
    trigger("plots_tools_clear");
    QCOMPARE(graph_view(1)->jog_selection, 0);
    QCOMPARE(script_->shown.size(), std::size_t(3));
    QVERIFY(script_->shown[0].text.startsWith(QStringLiteral("Jog\n\nMany graphs will have")));
    QVERIFY(script_->shown[1].text.startsWith(QStringLiteral("Vertical Scale\n\nYou may change the vertical")));
    QVERIFY(script_->shown[2].text.startsWith(QStringLiteral("Clear\n\nWhen finding slopes")));
  }

  void cleanupTestCase() { delete window_.data(); }
};

ZVK_QTEST_MAIN(GraphMenusTest)

#include "test_graph_menus_qtest.moc"
