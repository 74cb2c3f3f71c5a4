// The graph windows of a built set, the cover sheet and the paging between them:
// "Graph>>", "<<Graph" and the View Graphs items of the main window and of every
// graph window, which keep their check marks on the same view.
#include "analysis/kinematics.h"
#include "core/experiment_state.h"
#include "graphs/data_grid.h"
#include "graphs/graph_screens.h"
#include "platform/clipboard.h"
#include "platform/printer.h"
#include "platform/prompt.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "support/marks.h"
#include "support/test_support.h"
#include "support/video_screen.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace zvk;

namespace {

// The caption of the set; the graph titles and the cover sheet are checked against it.
const QString kCaption = QStringLiteral("Zelvan-Kinetics-ball");

// OPTION 1, moving in X and Y, position and velocity: P1, P2 and V3.
std::vector<GraphRecord> three_graphs() {
  // Thirty marks at 30 frames per second, with x = 0.1 + 0.8t and y = 1 - 4.9t^2. The marks and
  // the series are static, so they are built once and kept across tests. Option 1 in X and Y, with
  // position and velocity ticked, yields the three graphs the tests expect.
  static test::Marks marks = test::Marks(30).at_fps(30).set1([](double t) { return 0.1 + 0.8 * t; },
                                                              [](double t) { return 1.0 - 4.9 * t * t; });
  static AnalysisSeries series;
  AnalysisChoices choices;
  choices.option = 1;
  choices.direction1 = Direction::XY;
  choices.plots.plot_position = true;
  choices.plots.plot_velocity = true;
  AnalysisInput a = marks.input(1);
  a.choices = choices;
  a.mass1 = 1;
  compute_kinematics(a, series);
  GraphSetInput in = marks.graph_input(choices, series);
  in.window_caption = kCaption;
  return build_graph_set(in);
}

// Returns null for a null window, and otherwise the child label with that name.
QLabel* label(QWidget* w, const QString& name) { return w ? w->findChild<QLabel*>(name) : nullptr; }

// The view whose window is in front of the document area.
QWidget* front_view() {
  // The document area's active subwindow decides which view is in front. With no active subwindow
  // the result is null.
  QMdiArea* area = physics_mdi()->area();
  QMdiSubWindow* sub = area->activeSubWindow();
  return sub ? sub->widget() : nullptr;
}

// View item k of the main window: 0 is the cover sheet, 1 to 3 are the graphs, and 4 is the data
// table, as menusOfEveryWindow checks.
QAction* main_item(int k) { return menu_item(QStringLiteral("view_%1").arg(k)); }
// The same numbering in a graph window's own View menu. The result is null when that graph has no
// window.
QAction* window_item(int graph, int k) {
  QWidget* w = graph_window(graph);
  return w ? w->findChild<QAction*>(QStringLiteral("plots_view_%1").arg(k)) : nullptr;
}

}  // namespace

class GraphScreensTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  QPointer<MainWindow> window_;
  // Every ViewButtons state sent through the sink set in init, in order. The tests read the last
  // one.
  std::vector<ViewButtons> pushed_;

  // Checked items of the main window's menu and of every graph window's.
  void expect_checks_on(int view) {
    // Items run from 0 to count + 1, because view 0 is the cover sheet and count + 1 is the data
    // table. Exactly one item, the same one in every menu, may be checked.
    const int count = graph_set().graph_count();
    for (int k = 0; k <= count + 1; ++k) {
      QVERIFY2(main_item(k), qPrintable(QString::number(k)));
      QCOMPARE(main_item(k)->isChecked(), k == view);
      for (int g = 1; g <= count; ++g) QCOMPARE(window_item(g, k)->isChecked(), k == view);
    }
  }

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
  }

  void init() {
    // Each test starts from a fresh set of three graphs with the cover sheet written, the View
    // menus built, click mode 0 and local help off, so paging starts from view 0.
    open_graph_set(three_graphs());
    CoverSheetValues c;
    c.caption = kCaption;
    c.mass1 = 1;
    write_cover_sheet(c);
    build_view_menus();
    pushed_.clear();
    set_view_buttons_sink([this](const ViewButtons& b) { pushed_.push_back(b); });
    graph_set().click_mode = 0;
    state.local_help_on = false;
  }

  void cleanup() {
    // The sink is cleared before the windows close, so no button state reaches this test's lambda
    // after the test has ended.
    set_view_buttons_sink({});
    close_graph_windows();
  }

  void windowsOfTheSet() {
    QCOMPARE(graph_set().graph_count(), 3);
    QCOMPARE(graph_set().current_view, 0);
    QCOMPARE(front_view(), cover_sheet_window());
    QCOMPARE(cover_sheet_window()->objectName(), QStringLiteral("Data30"));
    QCOMPARE(data_table_window()->objectName(), QStringLiteral("Data_grid"));
    QCOMPARE(data_table_window()->windowTitle(), QStringLiteral("Grid"));

    QWidget* g1 = graph_window(1);
    QCOMPARE(g1->objectName(), QStringLiteral("plots"));
    const QString title = QStringLiteral("Data Set 1 position (m) versus time - ") + kCaption;
    QCOMPARE(g1->windowTitle(), title);
    QCOMPARE(label(g1, "Label8")->text(), title);
    QCOMPARE(label(g1, "vname")->text(), QStringLiteral("Position (m)"));
    QCOMPARE(label(g1, "vert_value")->text(), QStringLiteral("position(m)"));
    QCOMPARE(label(g1, "Slope_txt")->text(), QStringLiteral("slope is velocity"));
    QCOMPARE(label(g1, "Label3")->text(), QStringLiteral("31"));
    QCOMPARE(label(g1, "slope")->text(), QStringLiteral("0"));
    QCOMPARE(label(g1, "hmin")->text(), QStringLiteral("0"));
    // hmax prints with a trailing point as 1., while hmin prints as a plain 0.
    QCOMPARE(label(g1, "hmax")->text(), QStringLiteral("1."));
    // Time axis 0..1 by 0.2: ticks 0.2 .. 0.8 shown, the rest hidden.
    QVERIFY(label(g1, "horz_tick_3")->isVisibleTo(g1));
    QCOMPARE(label(g1, "horz_tick_3")->text(), QStringLiteral("0.8"));
    QVERIFY(!label(g1, "horz_tick_4")->isVisibleTo(g1));
    // Every window at the corner of the document area.
    for (int k = 1; k <= 3; ++k) QCOMPARE(graph_window(k)->parentWidget()->pos(), QPoint(0, 0));
    // One that the user moved goes back there when it becomes the active window.
    auto* frame2 = qobject_cast<QMdiSubWindow*>(graph_window(2)->parentWidget());
    frame2->move(40, 30);
    physics_mdi()->area()->setActiveSubWindow(frame2);
    QCOMPARE(frame2->pos(), QPoint(0, 0));

    // The mouse readout in graph units.
    QWidget* plot = g1->findChild<QWidget*>(QStringLiteral("Picture1"));
    QVERIFY(plot);
    // A move to the middle of the plot reads 0.5 on the time axis, half way along 0..1.
    QMouseEvent move(QEvent::MouseMove, QPointF(plot->width() / 2.0, plot->height() / 2.0),
                     plot->mapToGlobal(QPointF(plot->width() / 2.0, plot->height() / 2.0)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(plot, &move);
    QCOMPARE(label(g1, "horz")->text(), QStringLiteral("0.5"));
    // With ZVK_KEEP_WINDOW set, a picture of the window is saved to that path so it can be checked
    // by eye.
    if (qEnvironmentVariableIsSet("ZVK_KEEP_WINDOW")) g1->grab().save(qEnvironmentVariable("ZVK_KEEP_WINDOW"));
  }

  void coverSheet() {
    QWidget* cover = cover_sheet_window();
    QCOMPARE(label(cover, "Label1_0")->text(), kCaption);
    // The mass is written with two spaces before it.
    QCOMPARE(label(cover, "Label1_1")->text(), QStringLiteral("Mass 1 is  1 kg."));
    for (int k = 0; k < 7; ++k)
      QCOMPARE(label(cover, QStringLiteral("Label1_%1").arg(k))->isVisibleTo(cover), k == 0 || k == 1 || k == 6);
    CoverSheetValues c;
    c.option = 10;
    c.caption = kCaption;
    c.mass1 = 0.25f;
    write_cover_sheet(c);
    // A mass of 0.25 is written without its leading zero.
    QCOMPARE(label(cover, "Label1_1")->text(), QStringLiteral("Mass 1 is  .25 kg."));
    for (int k = 0; k < 7; ++k) QVERIFY(label(cover, QStringLiteral("Label1_%1").arg(k))->isVisibleTo(cover));
  }

  // A video name too long for the window: the whole title stays inside it.
  void longCoverTitleFits() {
    QWidget* cover = cover_sheet_window();
    CoverSheetValues c;
    c.option = 1;
    c.caption = kCaption + QStringLiteral(" - the trolley on the long ramp, second try with the heavier load");
    c.mass1 = 1;
    write_cover_sheet(c);
    QLabel* title = label(cover, "Label1_0");
    QCOMPARE(title->text(), c.caption);
    // The title must end inside the window, and its bottom must stay above the mass line so that a
    // wrapped title does not run into it.
    QVERIFY2(title->geometry().right() < cover->width(), qPrintable(QString::number(title->geometry().right())));
    QVERIFY(title->geometry().bottom() < label(cover, "Label1_1")->y());
  }

  // A graph's caption with a long video name: smaller, then shortened in the middle, so
  // it ends inside its window; the tool tip keeps the whole title.
  void longGraphCaptionFits() {
    close_graph_windows();
    std::vector<GraphRecord> graphs = three_graphs();
    const QString name = QStringLiteral(" - the trolley on the long ramp, second try with the heavier load");
    for (GraphRecord& g : graphs) g.title += name;
    const QString whole = graphs.front().title;
    open_graph_set(graphs);
    QLabel* caption = label(graph_window(1), "Label8");
    QVERIFY(caption);
    // The text must fit by its own font metrics. It keeps its start, and the ellipsis character
    // U+2026 marks the part that was cut.
    QVERIFY(caption->fontMetrics().horizontalAdvance(caption->text()) <= caption->width());
    QVERIFY(caption->text().startsWith(QStringLiteral("Data Set 1 position")));
    QVERIFY(caption->text().contains(QChar(0x2026)));
    QCOMPARE(caption->toolTip(), whole);
  }

  // The wheel and the keys move through the data table as its scroll bars do; Ctrl+C
  // copies it as the copy button does.
  void dataTableWheelKeysAndCopy() {
    // The fake clipboard stands in for the real backend in this scope, so the text that Ctrl+C
    // copies can be read back.
    ScopedFakeClipboard clip(set_clipboard_backend);
    DataTable big;
    // 13 columns and 81 rows. Each cell holds its column and row joined by a point, so column 3,
    // row 7 reads 3.7.
    big.last_column = 12;
    big.last_row = 80;
    for (int c = 0; c <= big.last_column; ++c) {
      for (int r = 0; r <= big.last_row; ++r) big.set_cell(c, r, QStringLiteral("%1.%2").arg(c).arg(r));
    }
    QPointer<QWidget> table = open_data_grid(big);
    table->show();
    auto* rows = table->findChild<QScrollBar*>(QStringLiteral("VScroll1"));
    auto* columns = table->findChild<QScrollBar*>(QStringLiteral("HScroll1"));
    QWidget* grid = table->findChild<QWidget*>(QStringLiteral("grid1"));
    QVERIFY(rows && columns && grid);
    QCOMPARE(rows->value(), 0);
    // The angle delta is in eighths of a degree, as in Qt, so 120 is one notch of the wheel.
    auto wheel = [&](int dx, int dy) {
      QWheelEvent e(QPointF(20, 20), grid->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(dx, dy), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(grid, &e);
    };
    wheel(0, -120);  // one notch towards the user: three rows down
    QCOMPARE(rows->value(), 3);
    wheel(0, 120);
    QCOMPARE(rows->value(), 0);
    // A sideways notch of -120 moves three columns to the right.
    wheel(-120, 0);
    QCOMPARE(columns->value(), 3);
    columns->setValue(0);
    struct Key {
      Qt::Key key;
      int rows;  // -1: the last row
    };
    // PageDown is expected to move at least min(page, 5) rows, where page is 10, or less when
    // fewer rows can scroll.
    const int page = rows->maximum() > 10 ? 10 : rows->maximum();
    for (const Key k : {Key{Qt::Key_Down, 1}, Key{Qt::Key_Up, 0}, Key{Qt::Key_End, -1}, Key{Qt::Key_Home, 0}}) {
      QTest::keyClick(grid, k.key);
      QCOMPARE(rows->value(), k.rows < 0 ? rows->maximum() : k.rows);
    }
    QTest::keyClick(grid, Qt::Key_PageDown);
    QVERIFY(rows->value() >= std::min(page, 5));
    QTest::keyClick(grid, Qt::Key_Home);
    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(columns->value(), 1);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+C copies exactly what current_data_table_text returns, with a line for each row.
    QCOMPARE(clip->text(), current_data_table_text());
    QVERIFY(clip->text().count(QLatin1Char('\n')) >= 80);  // every row
    delete table.data();
  }

  void menusOfEveryWindow() {
    QVERIFY(menu_shown(QStringLiteral("view")));
    QCOMPARE(main_item(0)->text(), QStringLiteral("Cover Sheet"));
    // Items 1 and 3 carry the first position graph and the velocity graph, and item 4 is the data
    // table.
    QCOMPARE(main_item(1)->text(), QStringLiteral("Position (m) versus Time (sec)"));
    QCOMPARE(main_item(3)->text(), QStringLiteral("Velocity (m/s) versus Time (sec)"));
    QCOMPARE(main_item(4)->text(), QStringLiteral("Data Table"));
    // Every graph window shows the main window's View menu itself.
    for (int g = 1; g <= 3; ++g) QCOMPARE(graph_window_view_menu(g), main_view_menu());
    expect_checks_on(0);

    // Removing the view menus keeps the cover sheet item and drops the rest. Building them again
    // brings item 4 back.
    remove_view_menus();
    QVERIFY(main_item(0));
    QVERIFY(!main_item(1));
    build_view_menus();
    QVERIFY(main_item(4));
  }

  void pagingWithTheButtons() {
    next_view();  // cover -> graph 1
    QCOMPARE(graph_set().current_view, 1);
    QCOMPARE(front_view(), graph_window(1));
    // Help topic 14 belongs to a graph view; the data table uses 300.
    QCOMPARE(state.help_topic, 14);
    // On a graph all three buttons are on. The table turns on only the middle one, and the cover
    // sheet only the first.
    QCOMPARE(pushed_.back(), (ViewButtons{true, true, true}));
    expect_checks_on(1);

    next_view();
    next_view();
    // A click mode set before paging with the buttons is reset to 0, here on the way to the table
    // and below on the way back to the cover sheet.
    graph_set().click_mode = 2;
    next_view();  // graph 3 -> the table
    QCOMPARE(graph_set().current_view, 4);
    QCOMPARE(front_view(), data_table_window());
    QCOMPARE(state.help_topic, 300);
    QCOMPARE(graph_set().click_mode, 0);
    QCOMPARE(pushed_.back(), (ViewButtons{false, true, false}));
    expect_checks_on(4);

    select_view(1);
    graph_set().click_mode = 1;
    previous_view();  // graph 1 -> the cover
    QCOMPARE(graph_set().current_view, 0);
    QCOMPARE(front_view(), cover_sheet_window());
    QCOMPARE(graph_set().click_mode, 0);
    QCOMPARE(pushed_.back(), (ViewButtons{true, false, false}));
    expect_checks_on(0);
  }

  void pagingWithTheItems() {
    graph_set().click_mode = 2;
    main_item(4)->trigger();  // the data table keeps the click tool
    QCOMPARE(graph_set().current_view, 4);
    QCOMPARE(graph_set().click_mode, 2);
    QCOMPARE(pushed_.back(), (ViewButtons{false, true, false}));
    expect_checks_on(4);

    window_item(3, 2)->trigger();  // a graph window's own menu
    QCOMPARE(graph_set().current_view, 2);
    QCOMPARE(front_view(), graph_window(2));
    // Paging with a menu item keeps the click mode, unlike the buttons.
    QCOMPARE(graph_set().click_mode, 2);
    expect_checks_on(2);
  }

  void localHelp() {
    ScopedScriptedPrompts script;
    script->answers.push_back(Answer::Ok);
    state.local_help_on = true;
    window_item(1, 3)->trigger();  // explains, does not page
    QCOMPARE(graph_set().current_view, 0);
    // The first box shown is the help text of the View items.
    QCOMPARE(script->texts().value(0), QStringLiteral("Use this option to select a graph or the data table."));
    expect_checks_on(0);
    main_item(2)->trigger();  // the main window's items act
    QCOMPARE(graph_set().current_view, 2);
    state.local_help_on = false;
  }

  void printedPage() {
    ScopedFakePrinter printer(set_printer_backend);
    GraphSet& set = graph_set();
    const GraphRecord record = set.graphs[0];
    // With print_mode set, opening the window sends the graph to the printer as one job named
    // after its title, with one file of more than 1000 bytes. print_mode is turned off again
    // straight after.
    set.print_mode = true;
    set.print_title = record.title;
    set.print_index = 1;
    open_graph_window(record, 1);
    set.print_mode = false;
    QCOMPARE(printer->jobs, QStringList{record.title});
    QCOMPARE(printer->files.size(), 1);
    QVERIFY(QFileInfo(printer->files[0]).size() > 1000);
    // After printing, the window keeps its title and the set still holds its three graphs.
    QCOMPARE(graph_window(1)->windowTitle(), record.title);
    QCOMPARE(graph_set().graph_count(), 3);
    // With ZVK_KEEP_PAGE set, the printed file is copied to that path so it can be checked by eye.
    if (qEnvironmentVariableIsSet("ZVK_KEEP_PAGE")) QFile::copy(printer->files[0], qEnvironmentVariable("ZVK_KEEP_PAGE"));
  }
};

ZVK_QTEST_MAIN(GraphScreensTest)
#include "test_graph_screens_qtest.moc"
