// The print selection window over a built graph set, printing to the test printer:
// the order of the documents, graphs rebuilt as the screen built them, custom plots
// printed from their windows, Cancel, and a printer that cannot start.
#include "analysis/kinematics.h"
#include "core/experiment_state.h"
#include "graphs/data_grid.h"
#include "graphs/graph_screens.h"
#include "graphs/recompute.h"
#include "platform/printer.h"
#include "platform/prompt.h"
#include "printing/print_form.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "support/click.h"
#include "support/marks.h"
#include "support/test_support.h"
#include "support/video_screen.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace zvk;

namespace {

const QString kCaption = QStringLiteral("Zelvan-Kinetics-carts");

// OPTION 9, set 2 relative to set 1 (masses exchanged), in X and Y: position and
// momentum graphs, whose momenta carry the exchanged masses.
GraphSetInput option9_input() {
  static test::Marks marks = test::Marks(20)
                                 .at_fps(30)
                                 .set1([](double t) { return 0.2 + 0.5 * t; }, [](double t) { return 0.3 + 0.1 * t; })
                                 .set2([](double t) { return 1.0 - 0.4 * t; }, [](double t) { return 0.5 + t * t; });
  static AnalysisSeries series;
  AnalysisChoices choices;
  choices.option = 9;
  choices.data2_relative_to_data1 = true;
  choices.direction1 = Direction::XY;
  choices.plots.plot_position = true;
  choices.plots.plot_momentum = true;
  AnalysisInput a = marks.input(9);
  a.choices = choices;
  a.mass1 = 1;
  a.mass2 = 3;
  compute_kinematics(a, series);
  GraphSetInput in = marks.graph_input(choices, series);
  in.mass1 = 1;
  in.mass2 = 3;
  in.window_caption = kCaption;
  return in;
}

QCheckBox* check(int i) {
  QWidget* form = print_form();
  return form ? form->findChild<QCheckBox*>(QStringLiteral("Check1_%1").arg(i)) : nullptr;
}

QAction* main_menu_action(const char* name) { return menu_item(QString::fromLatin1(name)); }

// Whether every top menu of graph window k shows.
bool graph_menus_shown(int k) {
  QWidget* w = graph_window(k);
  if (!w) return false;
  for (QMenuBar* bar : w->findChildren<QMenuBar*>()) {
    for (QAction* a : bar->actions())
      if (!a->isVisible()) return false;
  }
  return true;
}

}  // namespace

class PrintFormTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_, out_dir_;
  QPointer<MainWindow> window_;
  ScopedScriptedPrompts script_;
  std::vector<GraphRecord> shown_;

  void open_form() {
    QVERIFY(main_menu_action("options_print"));
    main_menu_action("options_print")->trigger();
    QVERIFY(print_form());
  }

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid() && out_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
  }

  void init() {
    const GraphSetInput in = option9_input();
    keep_pass_input(in);
    shown_ = build_graph_set(in);
    QVERIFY(shown_.size() >= 3);
    open_graph_set(shown_);
    CoverSheetValues c;
    c.option = 9;
    c.caption = kCaption;
    c.mass1 = 3;
    c.mass2 = 1;
    write_cover_sheet(c);
    build_view_menus();
    show_menus_graph();
    script_->shown.clear();
  }

  void cleanup() {
    close_print_form();
    close_graph_windows();
  }

  void copiesInOrderAndGraphsAsOnScreen() {
    ScopedFakePrinter printer(set_printer_backend);
    printer->folder = out_dir_.path();
    open_form();
    const int count = graph_set().graph_count();
    QCOMPARE(check(0)->text(), QStringLiteral("Cover Sheet"));
    QCOMPARE(check(count + 1)->text(), QStringLiteral("Data Table"));
    QVERIFY(!check(count + 2));
    check(0)->setChecked(true);
    check(2)->setChecked(true);
    test::click(QStringLiteral("print_form"), QStringLiteral("Option2"));
    QCOMPARE(state.print_copies, 2);
    QPointer<QWidget> old = graph_window(2);
    test::click(QStringLiteral("print_form"), QStringLiteral("Command1"));

    const QString title = shown_[1].title;
    QCOMPARE(printer->jobs, (QStringList{QStringLiteral("Cover Sheet"), QStringLiteral("Cover Sheet"), title, title}));
    for (const QString& f : printer->files) QVERIFY2(QFileInfo(f).size() > 500, qPrintable(f));
    QVERIFY(script_->shown.empty());
    // The window closed: print mode off, menus back, copies back to one.
    QVERIFY(!print_form());
    QVERIFY(!graph_set().print_mode && !state.print_mode);
    QCOMPARE(state.print_copies, 1);
    QVERIFY(main_menu_action("view_menu")->isVisible());
    QVERIFY(main_menu_action("options_menu")->isVisible());
    for (int k = 1; k <= count; ++k) QVERIFY(graph_menus_shown(k));
    // Graph 2 was built again, with the masses exchanged as on the screen, and its
    // View Graphs menu is whole again.
    QVERIFY(graph_window(2) && graph_window(2) != old.data());
    const GraphRecord* rebuilt = graph_window_record(2);
    QVERIFY(rebuilt);
    QCOMPARE(rebuilt->title, title);
    for (int slot = 1; slot <= 3; ++slot) {
      for (int i = 1; i <= shown_[1].n_points; ++i)
        QCOMPARE(rebuilt->value(slot, i), static_cast<double>(static_cast<float>(shown_[1].value(slot, i))));
    }
    const auto items = graph_window_view_menu(2);
    QCOMPARE(static_cast<int>(items.size()), count + 2);
    QVERIFY(items[0].checked);
  }

  void cancelLeavesEveryWindowAndRestoresMenus() {
    ScopedFakePrinter printer(set_printer_backend);
    printer->folder = out_dir_.path();
    std::vector<QPointer<QWidget>> windows;
    const int count = graph_set().graph_count();
    for (int k = 1; k <= count; ++k) windows.emplace_back(graph_window(k));
    open_form();
    QVERIFY(graph_set().print_mode && state.print_mode);
    QVERIFY(!main_menu_action("view_menu")->isVisible());
    QVERIFY(!main_menu_action("helpp_menu")->isVisible());
    QVERIFY(!graph_menus_shown(1));
    // Label1 explains the window.
    QTest::mouseClick(print_form()->findChild<QLabel*>(QStringLiteral("Label1")), Qt::LeftButton);
    QCOMPARE(script_->texts().value(0).section(QLatin1Char('\n'), 0, 0), QStringLiteral("Check the items you want to print."));
    for (int i = 0; i <= count + 1; ++i) check(i)->setChecked(true);
    test::click(QStringLiteral("print_form"), QStringLiteral("Command2"));

    QVERIFY(printer->jobs.isEmpty());
    QVERIFY(!print_form());
    QVERIFY(!graph_set().print_mode && !state.print_mode);
    QVERIFY(main_menu_action("view_menu")->isVisible());
    QVERIFY(main_menu_action("helpp_menu")->isVisible());
    for (int k = 1; k <= count; ++k) {
      QCOMPARE(graph_window(k), windows[k - 1].data());
      QVERIFY(graph_menus_shown(k));
    }
  }

  void customPlotPrintedFromItsWindowAndTable() {
    ScopedFakePrinter printer(set_printer_backend);
    printer->folder = out_dir_.path();
    QVERIFY(make_custom_plot(2, 1));
    const int k = graph_set().graph_count();
    QPointer<QWidget> plot = graph_window(k);
    QVERIFY(plot && plot->windowTitle().startsWith(QStringLiteral("Custom Plot")));
    build_view_menus();
    open_form();
    check(k)->setChecked(true);
    check(k + 1)->setChecked(true);
    test::click(QStringLiteral("print_form"), QStringLiteral("Command1"));
    QCOMPARE(printer->jobs, (QStringList{plot->windowTitle(), QStringLiteral("Data Table")}));
    QCOMPARE(graph_window(k), plot.data());  // never rebuilt
    QVERIFY(QFileInfo(printer->files.value(0)).size() > 500);
  }

  void printerThatCannotStartShowsTheErrorAndCloses() {
    ScopedFakePrinter printer(set_printer_backend);
    printer->folder = out_dir_.filePath(QStringLiteral("missing/folder"));
    open_form();
    check(0)->setChecked(true);
    check(1)->setChecked(true);
    test::click(QStringLiteral("print_form"), QStringLiteral("Command1"));
    QCOMPARE(printer->jobs, QStringList{QStringLiteral("Cover Sheet")});
    QCOMPARE(script_->texts(), QStringList{QStringLiteral("Printer error")});
    QVERIFY(!print_form());
    QVERIFY(!graph_set().print_mode);

    // A graph's own page that cannot start is reported the same way and ends the run.
    const QString title = graph_window(1)->windowTitle();
    open_form();
    check(1)->setChecked(true);
    check(graph_set().graph_count() + 1)->setChecked(true);
    test::click(QStringLiteral("print_form"), QStringLiteral("Command1"));
    QCOMPARE(printer->jobs, (QStringList{QStringLiteral("Cover Sheet"), title}));
    QCOMPARE(script_->texts(), (QStringList{QStringLiteral("Printer error"), QStringLiteral("Printer error")}));
    QVERIFY(!print_form());
    QVERIFY(!graph_set().print_mode);
  }
};

ZVK_QTEST_MAIN(PrintFormTest)
#include "test_print_form_qtest.moc"
