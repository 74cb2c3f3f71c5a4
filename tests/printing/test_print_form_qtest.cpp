// The print selection window over a built graph set, printing to the test printer:
// the order of the documents, graphs rebuilt as the screen built them, custom plots
// printed from their windows, Cancel, and a printer that cannot start.
#include "analysis/kinematics.h"
#include "core/experiment_state.h"
#include "graphs/data_grid.h"
#include "graphs/data_table.h"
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
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>

using namespace zvk;

namespace {

const QString kCaption = QStringLiteral("Zelvan-Kinetics-carts");

// OPTION 9, set 2 relative to set 1 (masses exchanged), in X and Y: position and
// momentum graphs, whose momenta carry the exchanged masses.
// The times of the marks last used for a graph set.
std::vector<float>& kept_times() {
  static std::vector<float> t;
  return t;
}

// `points` marks of each set (kept for the life of the test: the graphs refer to them).
GraphSetInput option9_input(int points = 20) {
  static std::map<int, std::unique_ptr<test::Marks>> kept_marks;
  static std::map<int, AnalysisSeries> kept_series;
  std::unique_ptr<test::Marks>& kept = kept_marks[points];
  if (!kept) {
    kept = std::make_unique<test::Marks>(points);
    kept->at_fps(30)
        .set1([](double t) { return 0.2 + 0.5 * t; }, [](double t) { return 0.3 + 0.1 * t; })
        .set2([](double t) { return 1.0 - 0.4 * t; }, [](double t) { return 0.5 + t * t; });
  }
  test::Marks& marks = *kept;
  AnalysisSeries& series = kept_series[points];
  kept_times() = marks.t;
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

  // The graph set of `points` marks with its cover sheet, as the graph screens show it.
  void show_graphs(int points) {
    const GraphSetInput in = option9_input(points);
    keep_pass_input(in);
    shown_ = build_graph_set(in);
    QVERIFY(shown_.size() >= 3);
    open_graph_set(shown_, build_data_table(kept_times(), points, shown_));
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

  void init() { show_graphs(20); }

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

  // Without a printer, OK saves the pages as one PDF (its name asked once): the cover
  // sheet, two graphs and a long table, page after page with their headers. A PDF that
  // cannot be written leaves no file behind.
  void withoutAPrinterTheItemsGoIntoOnePdf() {
    close_graph_windows();
    show_graphs(121);
    QVERIFY2(current_data_table().last_row - 1 >= 120, qPrintable(QString::number(current_data_table().last_row)));
    ScopedFakePrinter printer(set_printer_backend);
    printer->installed = false;
    const QString pdf = out_dir_.filePath(QStringLiteral("carts graphs.pdf"));
    script_->inputs = {pdf};
    open_form();
    QVERIFY(print_form()->findChild<QLabel*>(QStringLiteral("no_printer")));
    const int count = graph_set().graph_count();
    for (int i : {0, 1, 2, count + 1}) check(i)->setChecked(true);
    const QStringList titles{graph_window(1)->windowTitle(), graph_window(2)->windowTitle()};
    test::click(QStringLiteral("print_form"), QStringLiteral("Command1"));
    QVERIFY(printer->jobs.isEmpty());  // nothing went to a printer
    QCOMPARE(script_->shown.size(), size_t(1));  // only the file name was asked
    QVERIFY(script_->shown[0].input);
    QVERIFY(!print_form());

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30000));
    const QString pages_line = QString::fromUtf8(info.readAllStandardOutput()).split('\n').filter(QStringLiteral("Pages:")).value(0);
    const int pages = pages_line.section(QLatin1Char(':'), 1).trimmed().toInt();
    QVERIFY2(pages >= 5, qPrintable(pages_line));  // cover, two graphs, the table on two pages or more
    auto page_text = [&](int page) {
      QProcess p;
      p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                            QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
      p.waitForFinished(30000);
      return QString::fromUtf8(p.readAllStandardOutput());
    };
    QVERIFY(page_text(1).contains(kCaption));
    QVERIFY(page_text(2).contains(titles[0]));
    QVERIFY(page_text(3).contains(titles[1]));
    QString rows;
    for (int page = 4; page <= pages; ++page) {
      const QString text = page_text(page);
      QCOMPARE(text.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed(), kCaption);  // every table page's header
      rows += text;
    }
    // The last data row made it onto paper.
    const DataTable& table = current_data_table();
    QVERIFY(rows.contains(table.cell(0, table.last_row - 1)));

    // A folder that does not exist: the message names the file, and no file appears.
    const QString lost = out_dir_.filePath(QStringLiteral("missing/carts.pdf"));
    script_->shown.clear();
    script_->inputs = {lost};
    open_form();
    check(0)->setChecked(true);
    test::click(QStringLiteral("print_form"), QStringLiteral("Command1"));
    QCOMPARE(script_->shown.size(), size_t(2));
    QVERIFY2(script_->shown[1].text.contains(QDir::toNativeSeparators(lost)), qPrintable(script_->shown[1].text));
    QVERIFY(!QFileInfo::exists(lost));
    QVERIFY(!print_form());
  }

  // With a printer, OK prints as before; "Save as PDF" makes the PDF instead, and
  // cancelling its question leaves the window open with nothing printed.
  void saveAsPdfBesideAPrinter() {
    ScopedFakePrinter printer(set_printer_backend);
    printer->folder = out_dir_.path();
    open_form();
    check(0)->setChecked(true);
    script_->inputs = {std::nullopt};
    test::click(QStringLiteral("print_form"), QStringLiteral("save_pdf"));
    QVERIFY(print_form());
    QVERIFY(printer->jobs.isEmpty());
    const QString pdf = out_dir_.filePath(QStringLiteral("cover"));
    script_->inputs = {pdf};
    test::click(QStringLiteral("print_form"), QStringLiteral("save_pdf"));
    QVERIFY(printer->jobs.isEmpty());
    QVERIFY(QFileInfo(pdf + QStringLiteral(".pdf")).size() > 500);
    QVERIFY(!print_form());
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
