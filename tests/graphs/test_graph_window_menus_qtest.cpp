// The graph windows' Calculator, Copy, Enlarge Graph and Spring Constant tools, their
// Options and Help menus, and the local help of the new items.
#include "core/app_signals.h"
#include "core/experiment_state.h"
#include "core/local_help.h"
#include "graphs/enlarged_graph.h"
#include "graphs/graph_menus.h"
#include "graphs/graph_screens.h"
#include "graphs/graph_views.h"
#include "graphs/slope_tool.h"
#include "platform/clipboard.h"
#include "platform/launcher.h"
#include "platform/prompt.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "support/click.h"
#include "support/test_support.h"
#include "support/video_screen.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace zvk;

namespace {

// NA marks a slot without a series.
const QString NA = NO_SERIES;

// Points 1..3 at t = 0, 1, 2; slot s holds 0.1 s, 0.5, 1.
GraphRecord graph_of(const char* row, std::array<QString, 5> labels) {
  GraphRecord g;
  g.row = QString::fromLatin1(row);
  g.title = QStringLiteral("%1 - Zelvan-Kinetics").arg(g.row);
  g.axis_name = QStringLiteral("Energy (J)");
  g.range = PointRange::Velocity;
  g.n_points = 3;
  // Index 0 of times and of each series is padding, so points 1..3 sit at t = 0, 1 and 2. The axes
  // run 0..1 by 0.5 vertically and 0..2 by 1 horizontally.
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

// Returns null when graph window k has no action of that object name.
QAction* item(int k, const char* name) { return graph_window(k)->findChild<QAction*>(QString::fromLatin1(name)); }

// QVERIFY2 inside a helper returns only from the helper. The failure is still recorded, but the
// calling test keeps running.
void trigger(int k, const char* name) {
  QAction* a = item(k, name);
  QVERIFY2(a, name);
  a->trigger();
}

// LabelLook is a snapshot of one label's visible state. The defaulted == lets a whole window's
// labels be compared before and after an action.
struct LabelLook {
  QString name, text;
  QRect geometry;
  QFont font;
  bool hidden;
  bool operator==(const LabelLook&) const = default;
};

// The list follows findChildren order, so two snapshots of the same window compare element by
// element.
std::vector<LabelLook> labels_of(QWidget* w) {
  std::vector<LabelLook> out;
  for (QLabel* l : w->findChildren<QLabel*>())
    out.push_back({l->objectName(), l->text(), l->geometry(), l->font(), l->isHidden()});
  return out;
}

// A missing menu counts as not visible instead of dereferencing null.
bool menu_visible(const char* name) {
  QMenu* m = main_menu(QString::fromLatin1(name));
  return m && m->menuAction()->isVisible();
}

}  // namespace

class GraphWindowMenusTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  // The QPointer becomes null if the main window is destroyed elsewhere, which keeps
  // cleanupTestCase's delete harmless.
  QPointer<MainWindow> window_;
  // Prompts are scripted: inputs and answers feed the dialogs, and shown records what each one
  // displayed.
  ScopedScriptedPrompts script_;

  // The scripted prompts are cleared after opening, so every check sees only prompts raised after
  // the set was open.
  void open(std::vector<GraphRecord> graphs) {
    open_graph_set(std::move(graphs));
    build_view_menus();
    script_->shown.clear();
    script_->answers.clear();
    script_->inputs.clear();
  }

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
  }

  void init() { show_menus_graph(); }

  // Closing all windows and resetting the local-help and enlarged flags keeps one test's state out
  // of the next.
  void cleanup() {
    close_enlarged_graph();
    close_graph_windows();
    state.local_help_on = false;
    state.enlarged_graph_open = false;
  }

  // k = 20 with a displacement of 0.1 m gives PE 0.1 J; only this window changes.
  void springConstantChangesThisWindowOnly() {
    // The stored PE at point 2 is ½ × 10 × 0.1² = 0.05 J. Once k becomes 20 it should read ½ × 20
    // × 0.01 = 0.1 J.
    state.series.resize(10);
    state.series.spring_constant = 10;
    state.series.spring_displacements[2] = 0.1f;
    state.series.spring_pe_values[2] = 0.05f;
    const GraphRecord energy = graph_of("S1", {"TE", "KE", "PE", NA, NA});
    const GraphRecord other = graph_of("S3", {"Deq", NA, NA, NA, NA});
    open({energy, other});
    CoverSheetValues cover;
    cover.option = 7;
    cover.spring_constant = 10;
    write_cover_sheet(cover);
    const auto initial = graph_window_record(1)->series_values;
    const auto other_initial = graph_window_record(2)->series_values;
    // Only window 1 shows the item, since its slots hold TE, KE and PE. Window 2's item is hidden
    // and disabled.
    QVERIFY(item(1, "plots_tools_spring_constant")->isVisible());
    QVERIFY(!item(2, "plots_tools_spring_constant")->isVisible());
    QVERIFY(!item(2, "plots_tools_spring_constant")->isEnabled());

    // Not above 0, text or Cancel: nothing changes.
    for (const std::optional<QString>& bad : {std::optional<QString>("0"), std::optional<QString>("abc"),
                                              std::optional<QString>("-3"), std::optional<QString>()}) {
      // Each bad answer is "0", text, a negative number or a Cancel (the empty optional), and each
      // must leave the constant and the window's series as they were.
      script_->inputs = {bad};
      trigger(1, "plots_tools_spring_constant");
      QCOMPARE(state.series.spring_constant, 10.0f);
      QCOMPARE(graph_window_record(1)->series_values, initial);
    }
    QCOMPARE(script_->shown[0].text,
             QStringLiteral("This is the spring constant (k).  You may change the value by entering a new value below."));
    QCOMPARE(script_->shown[0].title, QStringLiteral("Spring Constant (k)"));
    // The prompt's default text shows the current constant.
    QCOMPARE(script_->shown[0].default_text, QStringLiteral("10"));

    script_->inputs = {QStringLiteral("20")};
    trigger(1, "plots_tools_spring_constant");
    const GraphRecord& changed = *graph_window_record(1);
    QCOMPARE(changed.series_values[2][2], double(0.1f));
    // TE at point 2 is KE 0.5 plus the new PE 0.1, computed in float and then widened.
    QCOMPARE(changed.series_values[0][2], double(float(0.5 + double(0.1f))));  // TE = KE + PE
    QCOMPARE(changed.series_values[2][1], 0.0);  // displacement 0 at data point 1
    QCOMPARE(state.series.spring_constant, 20.0f);
    // The cover sheet was written with option 7, so its spring-constant label shows the new value.
    QCOMPARE(cover_sheet_window()->findChild<QLabel*>(QStringLiteral("Label1_3"))->text(),
             QStringLiteral("The spring constant (k) is about  20 N/m."));
    // The stored series, the set's graphs and the other window keep the old constant.
    QCOMPARE(state.series.spring_pe_values[2], 0.05f);
    QCOMPARE(graph_set().graphs[0].series_values, energy.series_values);
    QCOMPARE(graph_window_record(2)->series_values, other_initial);
  }

  void enlargeOnlyAGraphAndClickRestores() {
    open({graph_of("E1", {"A", NA, NA, NA, NA}), graph_of("E2", {"B", NA, NA, NA, NA})});
    // The cover sheet (view 0) or the data table (view 3) in front: nothing opens.
    for (int view : {0, 3}) {
      select_view(view);
      trigger(1, "plots_tools_enlarge_graph");
      QVERIFY(!enlarged_graph_window());
      QVERIFY(!state.enlarged_graph_open);
    }
    select_view(2);
    QVERIFY(menu_visible("tools") && main_menu(QStringLiteral("tools"))->menuAction()->isEnabled());
    trigger(2, "plots_tools_enlarge_graph");
    // A QPointer is used so the check after the click can see the window being deleted.
    QPointer<QWidget> temp = enlarged_graph_window();
    QVERIFY(temp);
    QVERIFY(state.enlarged_graph_open);
    QCOMPARE(graph_set().enlarged_index, 2);
    QCOMPARE(temp->objectName(), QStringLiteral("temp"));
    QCOMPARE(temp->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("E2 - Zelvan-Kinetics"));
    QCOMPARE(temp->findChild<QLabel*>(QStringLiteral("vmax"))->text(),
             graph_window(2)->findChild<QLabel*>(QStringLiteral("vmax"))->text());
    QVERIFY(!temp->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());
    QVERIFY(temp->width() > graph_window(2)->width());
    // While the enlarged copy is open, the main menus and every item of the graph window's menu
    // bar are hidden.
    for (const char* m : {"view", "tools", "options", "helpp"}) QVERIFY2(!menu_visible(m), m);
    for (QAction* a : graph_window(2)->findChild<QMenuBar*>(QStringLiteral("plots_menus"))->actions())
      QVERIFY(!a->isVisible());
    // The main window refuses to close meanwhile.
    QVERIFY(!query_unload());
    QVERIFY(script_->texts().last().startsWith(QStringLiteral("You cannot close Zelvan-Kinetics from this screen.")));

    test::click(temp->findChild<QWidget*>(QStringLiteral("Image1")), QPointF(5, 5), Qt::LeftButton);
    // QTRY_VERIFY waits for the deferred deletion that follows the click.
    QTRY_VERIFY(!temp);
    QVERIFY(!state.enlarged_graph_open);
    for (const char* m : {"view", "tools", "options", "helpp"}) QVERIFY2(menu_visible(m), m);
    QVERIFY(main_menu(QStringLiteral("tools"))->menuAction()->isEnabled());
    for (QAction* a : graph_window(2)->findChild<QMenuBar*>(QStringLiteral("plots_menus"))->actions())
      QVERIFY(a->isVisible());
    // After the copy closes, the main window may close again.
    QVERIFY(query_unload());
  }

  // A smaller picture with the labels on the clipboard; the window looks as before,
  // fitted line included. Copy has no local help branch.
  void copyLeavesTheWindowAsBefore() {
    ScopedFakeClipboard clip(set_clipboard_backend);
    open({graph_of("C1", {"A", NA, NA, NA, NA})});
    QWidget* picture = graph_window(1)->findChild<QWidget*>(QStringLiteral("Picture1"));
    // A left click at (0, 0) and a right click at (2, 1) make the fit that the checks below expect
    // to survive Copy.
    test::click(picture, graph_plot_surface(1)->to_pixels(0, 0), Qt::LeftButton);
    test::click(picture, graph_plot_surface(1)->to_pixels(2, 1), Qt::RightButton);
    QVERIFY(graph_tools(1)->has_fit());
    const auto before = labels_of(graph_window(1));
    const QPointF fit_end = graph_plot_surface(1)->to_pixels(2, 1);
    const QImage plot_before = picture->grab().toImage();

    // Local help is on, yet Copy shows no prompt, because it has no help branch.
    state.local_help_on = true;
    trigger(1, "plots_tools_copy");
    QVERIFY(script_->shown.empty());
    const QImage copied = clip->image();
    QVERIFY(!copied.isNull());
    // The copied image must be smaller than the picture plus its labels but wider than half the
    // picture.
    QVERIFY(copied.width() < picture->width() + 100);
    QVERIFY(copied.height() < picture->height());
    QVERIFY(copied.width() > picture->width() / 2);

    QVERIFY(labels_of(graph_window(1)) == before);
    QCOMPARE(picture->grab().toImage(), plot_before);
    QCOMPARE(graph_plot_surface(1)->to_pixels(2, 1), fit_end);
    QVERIFY(graph_tools(1)->has_fit());
  }

  // The first calculator in the order of preference, started with an argument list.
  void calculatorThroughTheLauncher() {
    ScopedFakeLauncher launch(set_launcher_backend);
    // mate-calc is chosen even though xcalc and qalculate-gtk are also found, which fixes the
    // preference among these three.
    launch->executables = {{"xcalc", "/usr/bin/xcalc"}, {"qalculate-gtk", "/usr/bin/qalculate-gtk"},
                           {"mate-calc", "/opt/mate-calc"}};
    open({graph_of("K1", {"A", NA, NA, NA, NA})});
    QVERIFY(item(1, "plots_tools_calculator")->isVisible());
    trigger(1, "plots_tools_calculator");
    QCOMPARE(launch->calls.size(), std::size_t(1));
    QCOMPARE(launch->calls[0].kind, QStringLiteral("start"));
    QCOMPARE(launch->calls[0].program, QStringLiteral("/opt/mate-calc"));
    QVERIFY(launch->calls[0].arguments.isEmpty());

    state.local_help_on = true;
    // In local help mode the item only explains itself, so the launch count stays at 1.
    trigger(1, "plots_tools_calculator");
    QCOMPARE(launch->calls.size(), std::size_t(1));
    QCOMPARE(script_->texts().last(),
             QStringLiteral("Calculator\n\nThis runs the calculator if it is in the windows system folder."));
    state.local_help_on = false;

    // None on this desktop: the item is hidden and starts nothing.
    launch->executables.clear();
    // Reopening rebuilds the menus against the emptied launcher, which hides and disables the
    // item.
    open({graph_of("K1", {"A", NA, NA, NA, NA})});
    QVERIFY(!item(1, "plots_tools_calculator")->isVisible());
    QVERIFY(!item(1, "plots_tools_calculator")->isEnabled());
    // A direct call with no calculator found launches nothing.
    start_calculator(1);
    QCOMPARE(launch->calls.size(), std::size_t(1));
  }

  // The Options items run the main window's handlers (Gravity recomputes every graph);
  // in local help mode they only explain themselves.
  void optionsRunTheMainWindowItems() {
    int recomputes = 0, prints = 0;
    // Counted in place of the program's own receivers.
    AppSignals& s = app_signals();
    // counters is the context object, so both lambdas are disconnected when it is destroyed at the
    // end of the test.
    QObject counters;
    // All receivers of the two signals are detached, so the counts reflect only the graph window's
    // items.
    QObject::disconnect(&s, &AppSignals::recompute_analysis, nullptr, nullptr);
    QObject::disconnect(&s, &AppSignals::open_print_form, nullptr, nullptr);
    QObject::connect(&s, &AppSignals::recompute_analysis, &counters, [&recomputes] { ++recomputes; });
    QObject::connect(&s, &AppSignals::open_print_form, &counters, [&prints] { ++prints; });
    open({graph_of("O1", {"A", NA, NA, NA, NA})});
    select_view(1);
    // While the graph is in front the main window's Options are the graph's.
    QVERIFY(main_menu(QStringLiteral("options"))->actions().contains(item(1, "plots_options_gravity")));

    state.gravity = 9.8f;
    script_->inputs = {QStringLiteral("12")};
    trigger(1, "plots_options_gravity");
    QCOMPARE(state.gravity, 12.0f);
    QCOMPARE(recomputes, 1);
    QCOMPARE(script_->shown[0].title, QStringLiteral("Gravity"));
    // Gravity 0 is rejected, so neither the value nor the recompute count changes.
    script_->inputs = {QStringLiteral("0")};
    trigger(1, "plots_options_gravity");
    QCOMPARE(state.gravity, 12.0f);
    QCOMPARE(recomputes, 1);
    trigger(1, "plots_options_print");
    QCOMPARE(prints, 1);

    state.local_help_on = true;
    script_->shown.clear();
    // The input "5" is never read, because in local help mode the items only show their texts.
    script_->inputs = {QStringLiteral("5")};
    trigger(1, "plots_options_gravity");
    trigger(1, "plots_options_print");
    trigger(1, "plots_options_mass_2");
    QCOMPARE(state.gravity, 12.0f);
    QCOMPARE(recomputes, 1);
    QCOMPARE(prints, 1);
    QCOMPARE(script_->texts(),
             (QStringList{"Gravity\n\nThis is the local gravitational field strength.  This value is used in "
                          "gravitational potential energy calculations.  For analysis purposes, you may change this "
                          "value.",
                          "Use this option to print graphs and data.",
                          "Mass 2\n\nUse this menu item to enter the mass of the second object analyzed.  This mass "
                          "is associated with Data Set 2 and was marked in the video with green/yellow circles.  All "
                          "graphs will be calculated again."}));

    // Every item of Graph Tools and Options explains itself, but Copy and Spring
    // Constant, which have no local help.
    for (const char* menu : {"plots_tools", "plots_options"}) {
      for (QAction* a : graph_window(1)->findChild<QMenu*>(QString::fromLatin1(menu))->actions()) {
        const bool none = a->objectName() == QLatin1String("plots_tools_copy") ||
                          a->objectName() == QLatin1String("plots_tools_spring_constant");
        // local_help_text is empty exactly for Copy and Spring Constant.
        QCOMPARE(local_help_text(QStringLiteral("plots"), a->objectName()).isEmpty(), none);
      }
    }
    state.local_help_on = false;
    select_view(0);
    // With the cover in front, the main Options menu returns to its own nine items.
    QVERIFY(main_menu(QStringLiteral("options"))->actions().contains(menu_item(QStringLiteral("options_gravity"))));
    QCOMPARE(main_menu(QStringLiteral("options"))->actions().size(), 9);
  }

  void helpMenu() {
    open({graph_of("H1", {"A", NA, NA, NA, NA})});
    QMenu* help = graph_window(1)->findChild<QMenu*>(QStringLiteral("plots_help"));
    QStringList captions;
    for (QAction* a : help->actions()) captions << a->text();
    QCOMPARE(captions, (QStringList{"Turn Local Help On", "Contents", "Go to Topic", "About Zelvan-Kinetics"}));
    // Contents and Go to Topic stay hidden and disabled.
    QVERIFY(!help->actions()[1]->isVisible() && !help->actions()[1]->isEnabled());
    QVERIFY(!help->actions()[2]->isVisible() && !help->actions()[2]->isEnabled());

    // Turning local help on asks for a confirmation, which the scripted Ok answers.
    script_->answers = {Answer::Ok};
    help->actions()[0]->trigger();
    QVERIFY(state.local_help_on);
    QCOMPARE(help->actions()[0]->text(), QStringLiteral("Turn Local Help Off"));
    // A window opened while the mode is on shows the same caption.
    open({graph_of("H1", {"A", NA, NA, NA, NA})});
    help = graph_window(1)->findChild<QMenu*>(QStringLiteral("plots_help"));
    QCOMPARE(help->actions()[0]->text(), QStringLiteral("Turn Local Help Off"));
    // About acts in local help mode too.
    help->actions()[3]->trigger();
    QCOMPARE(script_->shown.back().title, QStringLiteral("About Zelvan-Kinetics"));
    QCOMPARE(script_->shown.back().text, state.about_text);
    help->actions()[0]->trigger();
    QVERIFY(!state.local_help_on);
    QCOMPARE(help->actions()[0]->text(), QStringLiteral("Turn Local Help On"));
  }

  // delete is a no-op when the QPointer has already been cleared.
  void cleanupTestCase() { delete window_.data(); }
};

ZVK_QTEST_MAIN(GraphWindowMenusTest)

#include "test_graph_window_menus_qtest.moc"
