// The transition sweep: a student's way through every screen of the program, on the
// sample lab in browser mode, taking every way out of each screen the buttons, menu
// items and keys offer, and back. After each step the screen reached must be the one
// the design names, and it must look as that screen does: its menu set and no other
// menu, its window in front, print mode only under the print window, "Step>>" and
// "<<Step" as the frame and the range allow, no window over the buttons and links of
// another, and a menu bar that keeps its height. The table of what each screen shows
// is written out here, apart from the program's own model of it.
#include "browser/browser_window.h"
#include "core/app_signals.h"
#include "core/experiment_state.h"
#include "core/screen_requests.h"
#include "core/settings.h"
#include "graphs/analysis_wizard.h"
#include "graphs/area_window.h"
#include "graphs/enlarged_graph.h"
#include "graphs/graph_screens.h"
#include "graphs/graph_sync.h"
#include "platform/controls.h"
#include "platform/printer.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "printing/print_form.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/wiring.h"
#include "support/click.h"
#include "support/test_support.h"
#include "video/video_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace zvk;

namespace {

enum class S { browser, video, wizard, graphs, print, enlarged, area };

const char* name_of(S s) {
  static const char* names[] = {"browser", "video", "wizard", "graphs", "print", "enlarged", "area"};
  return names[static_cast<int>(s)];
}

// The design's menus of each screen (visible; all enabled but Graph Tools with the
// cover sheet or the data table in front).
QStringList design_menus(S s) {
  switch (s) {
    case S::video:
      return {"Video_cursor", "lines", "circles", "Video_scale_origin", "fps", "gravity_local", "defaults", "helpp"};
    case S::wizard:
      return {"helpp"};
    case S::graphs:
    case S::area:
      return {"view", "tools", "options", "helpp"};
    default:
      return {};
  }
}

QWidget* view_in_front() {
  const int k = graph_set().current_view;
  if (k == 0) return cover_sheet_window();
  if (k == graph_set().graph_count() + 1) return data_table_window();
  return graph_window(k);
}

// The design's window in front of each screen.
QWidget* design_front(S s) {
  switch (s) {
    case S::browser: return browser_window();
    case S::video: return video_window();
    case S::wizard: return analysis_wizard();
    case S::graphs: return view_in_front();
    case S::print: return print_form();
    case S::enlarged: return enlarged_graph_window();
    case S::area: return area_window();
  }
  return nullptr;
}

// The windows whose buttons and links the student must be able to reach.
std::vector<QWidget*> reachable_windows(S s) {
  switch (s) {
    case S::browser: return {browser_window()};
    case S::video: return {video_window(), find_window("VCR"), find_window("VCRB")};
    case S::wizard: return {analysis_wizard()};
    case S::graphs: return {view_in_front(), analysis_wizard(), video_window()};
    case S::print: return {print_form(), analysis_wizard()};
    case S::enlarged: return {enlarged_graph_window()};
    case S::area: return {area_window(), view_in_front()};
  }
  return {};
}

QWidget* frame_of(QWidget* w) {
  if (w && qobject_cast<QMdiSubWindow*>(w->parentWidget())) return w->parentWidget();
  return w;
}

QStringList visible_menus() {
  QStringList names;
  for (QAction* a : physics_mdi()->menuBar()->actions())
    if (a->isVisible()) names << (a->menu() ? a->menu()->objectName() : a->objectName());
  return names;
}

// A click on `name` of `window` (a button or a label taking presses).
void press(const char* window, const char* name) {
  QWidget* w = find_control(QString::fromLatin1(window), QString::fromLatin1(name));
  QVERIFY2(w, name);
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    QVERIFY2(b->isEnabled(), name);
    test::click(b);
  } else {
    QVERIFY2(w->isEnabled(), name);
    test::click(w, QPointF(2, 2), Qt::LeftButton);
  }
}

void trigger(const char* item) {
  QAction* a = menu_item(QString::fromLatin1(item));
  QVERIFY2(a, item);
  a->trigger();
}

// The main window's Graph Tools item with the caption `caption` (the graph in front's).
QAction* tools_item(const QString& caption) {
  QMenu* tools = main_menu(QStringLiteral("tools"));
  if (!tools) return nullptr;
  for (QAction* a : tools->actions())
    if (a->text() == caption) return a;
  return nullptr;
}

// The student's marks: set 1 clicked in every frame of the range, stepping with the
// right button; the video ends at the last frame.
void mark_every_point() {
  VideoWindow* w = video_window();
  QVERIFY(w);
  for (int i = 0;; ++i) {
    test::click(w, QPointF(w->width() * 0.3 + 2 * i, w->height() * 0.2 + 0.2 * i * i), Qt::LeftButton);
    if (state.current_frame + state.params.frame_step > state.params.max_frame) break;
    test::click(w, QPointF(5, 5), Qt::RightButton);
  }
}

}  // namespace

class ScreensTest : public QObject {
  Q_OBJECT
  QTemporaryDir app_dir_, out_dir_;
  int bar_height_ = 0, area_top_ = 0;
  std::unique_ptr<ScopedScriptedPrompts> script_;
  std::unique_ptr<ScopedFakePrinter> printer_;

  // Everything screen `s` must show, compared with the design.
  void expect_screen(S s, const QString& step) {
    const QString at = step + QStringLiteral(" -> ") + QLatin1String(name_of(s));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Menus: the screen's set, no more, no fewer.
    QStringList menus = visible_menus(), wanted = design_menus(s);
    menus.sort();
    wanted.sort();
    QVERIFY2(menus == wanted, qPrintable(at + QStringLiteral(": menus ") + menus.join(' ')));
    for (const QString& m : wanted)
      if (m != QLatin1String("tools")) QVERIFY2(menu_shown(m), qPrintable(at + QStringLiteral(": disabled ") + m));
    // The menu bar keeps its height; the document area does not move.
    QCOMPARE(physics_mdi()->menuBar()->height(), bar_height_);
    QCOMPARE(physics_mdi()->area()->mapTo(physics_mdi(), QPoint(0, 0)).y(), area_top_);
    // Print mode under the print window only.
    QVERIFY2(state.print_mode == (s == S::print), qPrintable(at + QStringLiteral(": print mode")));
    QVERIFY2(graph_set().print_mode == (s == S::print), qPrintable(at + QStringLiteral(": graphs' print mode")));
    // The design's window in front: no other window lies over it.
    QWidget* front = design_front(s);
    QVERIFY2(front && front->isVisible(), qPrintable(at + QStringLiteral(": no front window")));
    QWidget* f = frame_of(front);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f)) {
      const QList<QMdiSubWindow*> stack = physics_mdi()->area()->subWindowList(QMdiArea::StackingOrder);
      for (qsizetype i = stack.indexOf(sub) + 1; i < stack.size(); ++i) {
        QMdiSubWindow* above = stack[i];
        if (above->isVisible() && above->geometry().intersects(sub->geometry()))
          QFAIL(qPrintable(at + QStringLiteral(": ") + above->objectName() + QStringLiteral(" over ") +
                           sub->objectName()));
      }
    }
    // Nothing over the buttons and links of the windows the screen shows.
    for (QWidget* w : reachable_windows(s)) {
      QVERIFY2(w, qPrintable(at + QStringLiteral(": a window is missing")));
      if (w->isWindow()) continue;
      QList<QWidget*> controls;
      for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) controls << b;
      for (QLabel* l : w->findChildren<QLabel*>()) controls << l;
      for (QWidget* c : controls) {
        if (c->objectName().isEmpty() || !c->isVisible() || !c->isEnabled()) continue;
        const QPoint centre = c->rect().center();
        if (!c->visibleRegion().contains(centre)) continue;  // scrolled or moved out of its window
        const QPoint in_area = c->mapTo(physics_mdi()->area()->viewport(), centre);
        if (!physics_mdi()->area()->viewport()->rect().contains(in_area)) continue;
        QWidget* hit = physics_mdi()->childAt(c->mapTo(physics_mdi(), centre));
        if (hit != c && !c->isAncestorOf(hit))
          QFAIL(qPrintable(at + QStringLiteral(": ") + w->objectName() + QLatin1Char('/') + c->objectName() +
                           QStringLiteral(" is covered by ") + (hit ? hit->objectName() : QStringLiteral("nothing"))));
      }
    }
    // The step buttons as the frame and the range allow.
    const auto& p = state.params;
    const bool forward = state.current_frame + p.frame_step <= p.max_frame;
    const bool back = state.current_frame - p.frame_step >= p.min_frame;
    if (s == S::video && state.video_open && !state.advanced_controls_showing) {
      QVERIFY2(control_enabled("VCR", "step") == forward, qPrintable(at + QStringLiteral(": Step>>")));
      QVERIFY2(control_enabled("VCR", "back") == back,
               qPrintable(at + QStringLiteral(": <<Step at frame %1").arg(state.current_frame)));
    }
    if (s == S::graphs) {
      QVERIFY2(control_enabled("Object2", "step") == forward, qPrintable(at + QStringLiteral(": panel Step>>")));
      QVERIFY2(control_enabled("Object2", "back") == back,
               qPrintable(at + QStringLiteral(": panel <<Step at frame %1").arg(state.current_frame)));
    }
  }

  void step_to(int frame) {
    while (state.current_frame > frame && !QTest::currentTestFailed()) press("VCR", "back");
    while (state.current_frame < frame && !QTest::currentTestFailed()) press("VCR", "step");
  }

  // From the wizard's first page to the graphs (OPTION 1, in Y, position and velocity).
  void wizard_pages_to_graphs() {
    press("Object2", "next_frame");
    qobject_cast<QAbstractButton*>(find_control("Object2", "ydirection_1"))->click();
    press("Object2", "next_frame");
    for (const char* box : {"plot_position", "plot_velocity"})
      qobject_cast<QAbstractButton*>(find_control("Object2", box))->setChecked(true);
    press("Object2", "next_frame");
  }

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid() && out_dir_.isValid());
    qputenv("ZVK_APP_PATH", app_dir_.path().toLocal8Bit());
    // ZVK_SHOTS=folder keeps a picture of the main window after every row, at the
    // display scale ZVK_SHOTS_SCALE (1 unless set), with the program's own font.
    const double scale = qEnvironmentVariableIsSet("ZVK_SHOTS_SCALE") ? qEnvironmentVariable("ZVK_SHOTS_SCALE").toDouble() : 1.0;
    set_display_scale(scale);
    if (scale != 1.0) {
      QFont font(QStringLiteral("Liberation Sans"));
      font.setPointSizeF(8.0 * scale);
      QApplication::setFont(font);
    }
    script_ = std::make_unique<ScopedScriptedPrompts>();
    printer_ = std::make_unique<ScopedFakePrinter>(set_printer_backend);
    (*printer_)->folder = out_dir_.path();
    // The sample lab as the lab directory of the settings file.
    state.app_path = app_dir_.path();
    apply_start_settings();
    state.settings.lab_directory = QStringLiteral(ZVK_SAMPLE_LAB);
    QVERIFY(write_settings());
    start_up(QString());
    QVERIFY(physics_mdi());
    QCOMPARE(state.settings.lab_directory, QStringLiteral(ZVK_SAMPLE_LAB));
    QVERIFY(state.browser_mode);
    // Measured with every menu of the video screen showing.
    show_menus_video();
    bar_height_ = physics_mdi()->menuBar()->height();
    area_top_ = physics_mdi()->area()->mapTo(physics_mdi(), QPoint(0, 0)).y();
    show_menus_empty();
    set_help_menu_shown(false);
  }

  void cleanupTestCase() {
    if (MainWindow* w = physics_mdi()) {
      close_print_form();
      close_enlarged_graph();
      state.enlarged_graph_open = state.print_mode = false;
      delete w;
    }
  }

  // Every row is one step of the walk, run in order from the screen the row before
  // reached; `fault` names the fault of the earlier code the row shows.
  void sweep_data() {
    QTest::addColumn<int>("row");
    const char* rows[] = {
        "start: the browser's cover and index (fault 6)",
        "browser: index link -> lab document",
        "browser: Click here to open the video -> video",
        "video: Lab Document -> browser (fault 5)",
        "browser: Return to Video Analysis -> video",
        "video: Step>> to frame 3, Graphs -> wizard",
        "wizard: Video Analysis -> video, <<Step at frame 3 (fault 7)",
        "video: Graphs -> wizard",
        "wizard: Lab Document -> browser",
        "browser: Return -> wizard",
        "wizard: Next, Back, Next, Next -> graphs",
        "graphs: Graph>> -> graph 1",
        "graphs: <<Step and Step>> of the panel",
        "graphs: View Graphs data table, <<Graph -> graph 2",
        "graphs: Enlarge Graph -> enlarged (fault 8)",
        "enlarged: a click -> graphs",
        "graphs: Area -> area window",
        "area: Exit Graph Area -> graphs",
        "graphs: Options Print -> print (fault 8)",
        "print: Cancel -> graphs",
        "graphs: Lab Document -> browser",
        "browser: Return -> graphs, their menus back (fault 4)",
        "graphs: Options Print -> print",
        "print: Data Analysis -> wizard, print mode off, Help shown (fault 1)",
        "wizard: Next -> graphs, nothing printed (fault 1)",
        "graphs: print graph 1 -> graphs",
        "graphs: every Options and Graph Tools item works after printing (fault 2)",
        "graphs: a graph point moves the video, Video Analysis -> video, <<Step (fault 7)",
        "video: key T tracks, <<Step as the frame allows (fault 7)",
        "video: Graphs .. graphs, Lab Document -> browser",
        "browser: Click here to open the video over the graphs -> video (fault 3)",
        "video: Exit asks, Cancel stays -> video",
    };
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) QTest::newRow(rows[i]) << i;
  }

  void sweep() {
    QFETCH(int, row);
    const QString step = QString::fromLatin1(QTest::currentDataTag());
    ScriptedPrompts& script = **script_;
    script.answers.clear();
    script.inputs.clear();
    script.shown.clear();
    FakePrinter& printer = **printer_;
    switch (row) {
      case 0:
        expect_screen(S::browser, step);
        break;
      case 1:
        press("Browser", "zvk_link(3)");
        QVERIFY(state.browser_document_path.endsWith(QStringLiteral("ball.htm")));
        expect_screen(S::browser, step);
        break;
      case 2:
        press("Browser", "open_the_video");
        QVERIFY(state.video_open);
        mark_every_point();
        expect_screen(S::video, step);
        break;
      case 3:
        press("VCR", "Command21");
        expect_screen(S::browser, step);
        break;
      case 4:
        press("Browser", "Label2");
        expect_screen(S::video, step);
        break;
      case 5:
        step_to(state.params.min_frame + 3 * state.params.frame_step);
        press("VCR", "Setupbutton");
        expect_screen(S::wizard, step);
        break;
      case 6:
        press("Object2", "Command1");
        QCOMPARE(state.current_frame, state.params.min_frame + 3 * state.params.frame_step);
        expect_screen(S::video, step);
        break;
      case 7:
        press("VCR", "Setupbutton");
        expect_screen(S::wizard, step);
        break;
      case 8:
        press("Object2", "Command2");
        expect_screen(S::browser, step);
        break;
      case 9:
        press("Browser", "Label2");
        expect_screen(S::wizard, step);
        break;
      case 10:
        press("Object2", "next_frame");
        press("Object2", "back_frame");
        QCOMPARE(wizard_page(), 0);
        wizard_pages_to_graphs();
        QVERIFY2(script.shown.empty(), qPrintable(script.texts().join(" | ")));
        QVERIFY(graph_set().graph_count() >= 2);
        expect_screen(S::graphs, step);
        break;
      case 11:
        press("Object2", "Command3");
        QCOMPARE(graph_set().current_view, 1);
        expect_screen(S::graphs, step);
        break;
      case 12:
        press("Object2", "back");
        expect_screen(S::graphs, step);
        press("Object2", "step");
        expect_screen(S::graphs, step);
        break;
      case 13:
        trigger(qPrintable(QStringLiteral("view_%1").arg(graph_set().graph_count() + 1)));
        expect_screen(S::graphs, step);
        press("Object2", "Command11");
        QCOMPARE(graph_set().current_view, graph_set().graph_count());
        expect_screen(S::graphs, step);
        break;
      case 14: {
        QAction* enlarge = tools_item(QStringLiteral("Enlarge Graph"));
        QVERIFY(enlarge);
        enlarge->trigger();
        QVERIFY(enlarged_graph_window());
        expect_screen(S::enlarged, step);
        break;
      }
      case 15:
        test::click(enlarged_graph_window(), QPointF(20, 20), Qt::LeftButton);
        QTRY_VERIFY(!enlarged_graph_window());
        expect_screen(S::graphs, step);
        break;
      case 16:
        press("Object2", "Print_Data");
        QVERIFY(area_window());
        expect_screen(S::area, step);
        break;
      case 17:
        press("area", "Command2");
        QTRY_VERIFY(!area_window());
        expect_screen(S::graphs, step);
        break;
      case 18:
      case 22:
        trigger("options_print");
        QVERIFY(print_form());
        expect_screen(S::print, step);
        break;
      case 19:
        press("print_form", "Command2");
        QTRY_VERIFY(!print_form());
        expect_screen(S::graphs, step);
        break;
      case 20:
        press("Object2", "Command4");
        expect_screen(S::browser, step);
        break;
      case 21:
        press("Browser", "Label2");
        expect_screen(S::graphs, step);
        break;
      case 23:
        press("Object2", "Command5");
        QCOMPARE(wizard_page(), 2);
        expect_screen(S::wizard, step);
        break;
      case 24:
        printer.jobs.clear();
        press("Object2", "next_frame");
        QVERIFY2(printer.jobs.isEmpty(), qPrintable(printer.jobs.join(" | ")));
        expect_screen(S::graphs, step);
        break;
      case 25:
        trigger("view_1");  // the graph printed is the one in front
        printer.jobs.clear();
        trigger("options_print");
        qobject_cast<QCheckBox*>(find_control("print_form", "Check1_1"))->setChecked(true);
        press("print_form", "Command1");
        QTRY_VERIFY(!print_form());
        QCOMPARE(printer.jobs.size(), 1);
        expect_screen(S::graphs, step);
        break;
      case 26: {
        QCOMPARE(graph_set().current_view, 1);
        // Graph Tools: each item acts on the graph in front.
        QMenu* tools = main_menu(QStringLiteral("tools"));
        QVERIFY(tools);
        QStringList captions;
        for (QAction* a : tools->actions())
          if (a->isVisible()) captions << a->text();
        for (const char* c : {"Copy", "Jog", "Markers", "Clear", "Enlarge Graph", "Vertical Scale", "Horizontal Scale"})
          QVERIFY2(captions.contains(QLatin1String(c)), qPrintable(QStringLiteral("Graph Tools: ") + captions.join(", ")));
        const int markers = graph_view(1)->marker_mode;
        tools_item(QStringLiteral("Markers"))->trigger();
        QCOMPARE(graph_view(1)->marker_mode, 1 - markers);
        script.shown.clear();
        tools_item(QStringLiteral("Vertical Scale"))->trigger();
        QCOMPARE(script.shown.size(), size_t(1));  // the question, then Cancel
        tools_item(QStringLiteral("Enlarge Graph"))->trigger();
        QVERIFY(enlarged_graph_window());
        close_enlarged_graph();
        QTRY_VERIFY(!enlarged_graph_window());
        expect_screen(S::graphs, step);
        // Options: each parameter item asks, "Print" opens the print window.
        QMenu* options = main_menu(QStringLiteral("options"));
        QVERIFY(options);
        QStringList items;
        for (QAction* a : options->actions()) items << a->text();
        QCOMPARE(items, (QStringList{"Print", "Video Scale", "New Origin", "Gravity", "Mass 1", "Mass 2", "Inertia 1",
                                     "Inertia 2", "FPS"}));
        for (QAction* a : options->actions()) {
          if (a->text() == QLatin1String("Print") || a->text() == QLatin1String("New Origin")) continue;
          script.shown.clear();
          a->trigger();
          QVERIFY2(script.shown.size() == 1 && script.shown[0].input, qPrintable(a->text()));
        }
        script.inputs.push_back(QStringLiteral("0.2"));
        for (QAction* a : options->actions())
          if (a->text() == QLatin1String("Mass 1")) a->trigger();
        QCOMPARE(state.params.mass1, 0.2f);
        expect_screen(S::graphs, step);
        break;
      }
      case 27:
        show_point_frame(1, 4);  // a click on graph 1's fourth point moves the video there
        QCOMPARE(state.current_frame, state.params.min_frame + 3 * state.params.frame_step);
        press("Object2", "Command6");
        expect_screen(S::video, step);
        break;
      case 28: {
        step_to(state.params.min_frame);
        // A mark in the middle of the picture to follow.
        state.x1_values[0] = static_cast<float>(200 / state.params.video_scale_x - state.params.x_origin);
        state.y1_values[0] = static_cast<float>(150 / state.params.video_scale_y - state.params.y_origin);
        QTest::keyClick(video_window(), Qt::Key_T);
        QVERIFY(state.current_frame > state.params.min_frame);
        expect_screen(S::video, step);
        break;
      }
      case 29:
        press("VCR", "Setupbutton");
        wizard_pages_to_graphs();
        expect_screen(S::graphs, step);
        press("Object2", "Command4");
        expect_screen(S::browser, step);
        break;
      case 30:
        press("Browser", "zvk_link(3)");  // the document again, its link enabled
        press("Browser", "open_the_video");
        QVERIFY(state.video_open);
        QVERIFY(!state.analysis_wizard_open);
        QVERIFY(!cover_sheet_window());
        expect_screen(S::video, step);
        break;
      case 31:
        script.answers.push_back(Answer::Cancel);
        press("VCR", "Command1");
        QCOMPARE(script.shown.size(), size_t(1));
        QCOMPARE(script.shown[0].text, QStringLiteral("Exit Zelvan-Kinetics?"));
        expect_screen(S::video, step);
        break;
      default:
        QFAIL("no such row");
    }
    if (qEnvironmentVariableIsSet("ZVK_SHOTS")) {
      QWidget* shown = enlarged_graph_window() ? enlarged_graph_window() : physics_mdi();
      shown->grab().save(QDir(qEnvironmentVariable("ZVK_SHOTS")).filePath(QStringLiteral("%1.png").arg(row, 2, 10, QLatin1Char('0'))));
    }
  }

  // A video named on the command line leaves the program on the video screen, where
  // "Open Video File" works, even after a preference was written (fault 9).
  void commandLineVideoStaysOnTheVideoScreen() {
    cleanupTestCase();
    ScopedScriptedPrompts script;
    const QString video = QDir(state.settings.lab_directory).filePath(QStringLiteral("ball.avi"));
    start_up(video);
    QVERIFY(state.video_open);
    expect_screen(S::video, QStringLiteral("command line"));
    script->inputs.push_back(QStringLiteral("25"));  // FPS writes the settings file
    trigger("fps");
    QCOMPARE(state.params.fps, 25.0f);
    script->shown.clear();
    press("VCR", "Command22");
    QVERIFY2(script->shown.empty(), qPrintable(script->texts().join(" | ")));
    QVERIFY(find_window(QStringLiteral("physics_file_open")));
  }

  // Every way between the screens is answered once the program is wired.
  void everyScreenRequestIsAnswered() { QVERIFY2(screen_requests().unanswered().isEmpty(), qPrintable(screen_requests().unanswered().join(", "))); }

  // So is every upward call; one whose receiver is missing is named (start-up stops
  // with that name).
  void everyUpwardCallIsAnswered() {
    QVERIFY2(unwired_calls().isEmpty(), qPrintable(unwired_calls().join(", ")));
    QObject::disconnect(&app_signals(), &AppSignals::recompute_analysis, nullptr, nullptr);
    QObject::disconnect(&app_signals(), &AppSignals::pointer_position, nullptr, nullptr);
    QCOMPARE(unwired_calls(), (QStringList{"recompute_analysis", "pointer_position"}));
    install_wiring();
    QVERIFY(unwired_calls().isEmpty());
  }
};

ZVK_QTEST_MAIN(ScreensTest)
#include "test_screens_qtest.moc"
