// The local-help sweep: with local help on, every window that exists is opened and
// each of its buttons and menu items is clicked by object name. Each must show one
// explanation and do nothing else: no frame moved, no window opened or closed, no
// check mark or caption changed, no file written, nothing copied. The table below is
// by window; a window added later adds a row and names the controls that act in
// local help mode (with the reason).
#include "core/experiment_state.h"
#include "core/local_help.h"
#include "files/open_dialog.h"
#include "files/save_dialogs.h"
#include "graphs/analysis_wizard.h"
#include "graphs/area_window.h"
#include "graphs/graph_screens.h"
#include "graphs/graph_set.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "support/click.h"
#include "support/test_support.h"
#include "support/video_screen.h"
#include "video/video_window.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace zvk;

namespace {

// One window of the sweep: how to find it, and the controls that are not swept
// because they act (or explain themselves) the same with local help on or off.
struct SweptWindow {
  const char* name;
  std::function<QWidget*()> find;
  QStringList acting;
};

QWidget* main_menu_bar() { return physics_mdi() ? physics_mdi()->menuBar() : nullptr; }

bool is_acting(const QStringList& acting, const QString& name) {
  for (const QString& a : acting)
    if (a.endsWith(QLatin1Char('*')) ? name.startsWith(a.chopped(1)) : name == a) return true;
  return false;
}

GraphRecord small_graph() {
  GraphRecord g;
  g.title = QStringLiteral("x vs t");
  g.n_points = 3;
  g.times = {0, 0, 1, 2};
  g.series_label = {QStringLiteral("x"), NO_SERIES, NO_SERIES, NO_SERIES, NO_SERIES};
  g.series_values[0] = {0, 0.5, 1, 1.5};
  g.vmin = 0, g.vmax = 2, g.v_interval = 0.5, g.hmin = 0, g.hmax = 2, g.h_interval = 1;
  return g;
}

// Not swept: the browser (its labels have no local help and act; the Help menu is
// hidden while it shows) and the Defaults dialog (its topics explain themselves at
// any time; the Help item shows its help).
std::vector<SweptWindow> swept_windows() {
  return {
      // The readouts explain themselves always; "Forward" holds the play direction.
      {"VCR", [] { return find_window(QStringLiteral("VCR")); }, {"Command20"}},
      {"VCRB", [] { return find_window(QStringLiteral("VCRB")); }, {"Command1", "Command2", "Command3", "Command12"}},
      // Options, View Graphs and About act; the Help item switches the mode.
      {"PHYSICSMDI", [] { return main_menu_bar(); },
       {"helpp_turn_local_help_on", "helpp_about_zelvan_kinetics", "options_*", "view_*"}},
      // "Slope" shows its own message always; the lower "Lab Document" acts.
      {"wizard", [] { return analysis_wizard(); }, {"Command8", "Command2"}},
      // "Copy" and "Spring Constant" have no local help; of the Help menu, the mode
      // switch and About act, Contents and Go to Topic are hidden and disabled.
      {"plots", [] { return graph_window(1); },
       {"plots_tools_copy", "plots_tools_spring_constant", "plots_help_*", "plots_view_*"}},
      {"Data_grid", [] { return data_table_window(); }, {}},
      {"area", [] { return find_window(QStringLiteral("area")); }, {}},
      {"videodisplay", [] { return static_cast<QWidget*>(video_window()); }, {}},
      {"Save_dat_txt", [] { return find_window(QStringLiteral("Save_dat_txt")); }, {}},
      // "OK" and "Cancel" of these two have no local help: they act.
      {"m_or_i", [] { return find_window(QStringLiteral("m_or_i")); }, {"Command1", "Command2"}},
      {"exp_parameters", [] { return find_window(QStringLiteral("exp_parameters")); }, {"Command1", "Command2"}},
      {"physics_file_open", [] { return find_window(QStringLiteral("physics_file_open")); }, {}},
  };
}

// A few explanations compared word for word; the rest only have to be shown.
const std::map<QString, QString>& exact_texts() {
  static const std::map<QString, QString> texts{
      {QStringLiteral("VCR/Command7"), QStringLiteral("Exit\n\nUse this button to exit Zelvan-Kinetics.")},
      {QStringLiteral("VCRB/Command6"),
       QStringLiteral("Use this button to enter the mass and inertia of the first object to be analyzed.  These "
                      "parameters are associated with Data Set 1 and are marked in the video with red/blue circles.")},
      {QStringLiteral("wizard/next_frame"),
       QStringLiteral("After selecting an option, use this button to go to the next option window.")},
      {QStringLiteral("wizard/Print_Data"), QStringLiteral("Graph Area\n\nUse this button calculate an area under a graph.")},
      {QStringLiteral("plots/plots_tools_markers"),
       QStringLiteral("Markers\n\nUsing this option toggles between variable markers and asterisk markers on the graph.")},
  };
  return texts;
}

}  // namespace

class LocalHelpSweepTest : public QObject {
  Q_OBJECT
  QString app_dir_;
  QPointer<MainWindow> window_;

  // What a click in local help mode must leave as it was.
  QStringList snapshot() const {
    QStringList s;
    s << QStringLiteral("frames %1 %2 %3 %4 mode %5 set %6 view %7 help %8")
             .arg(state.current_frame)
             .arg(state.params.min_frame)
             .arg(state.params.max_frame)
             .arg(state.params.frame_step)
             .arg(state.video_mode)
             .arg(state.active_data_set)
             .arg(graph_set().current_view)
             .arg(state.local_help_on);
    s << QStringLiteral("marks %1 %2 pending %3 %4 gravity %5 fps %6 zoom %7")
             .arg(state.x1_values.at(0))
             .arg(state.x2_values.at(0))
             .arg(state.new_scale_pending)
             .arg(state.new_origin_pending)
             .arg(state.gravity)
             .arg(state.params.fps)
             .arg(state.settings.zoom_mode);
    QStringList shown;
    for (QWidget* w : window_->findChildren<QWidget*>())
      if (w->isVisible() && !w->objectName().isEmpty()) {
        QString entry = w->objectName();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) entry += QLatin1Char('=') + b->text();
        shown << entry;
      }
    for (QAction* a : window_->findChildren<QAction*>())
      if (a->isCheckable() && a->isChecked()) shown << QStringLiteral("checked ") + a->objectName();
    shown.sort();
    s << shown;
    QDirIterator files(app_dir_, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      files.next();
      s << QStringLiteral("file %1 %2").arg(files.filePath()).arg(files.fileInfo().lastModified().toMSecsSinceEpoch());
    }
    return s;
  }

  // Clicks `control` (a button or an item) of `window` and checks the explanation.
  void sweep_one(const QString& window, QObject* control) {
    const QString key = window + QLatin1Char('/') + control->objectName();
    const QStringList before = snapshot();
    ScopedScriptedPrompts script;
    ScopedFakeClipboard clip(set_clipboard_backend);
    // Whatever acts instead may open a modal box of its own: close it, so the
    // failure shows as a changed state rather than a hang.
    QTimer::singleShot(0, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    if (auto* a = qobject_cast<QAction*>(control)) {
      a->setEnabled(true);
      a->trigger();
    } else if (auto* b = qobject_cast<QPushButton*>(control)) {
      b->setEnabled(true);
      test::click(b);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
      // A list of drives answers a change, not a press.
      combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
    } else {
      auto* w = qobject_cast<QWidget*>(control);
      w->setEnabled(true);
      // Lists take their presses on their viewport.
      if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) w = area->viewport();
      test::click(w, QPointF(5, 5), Qt::LeftButton);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(script->shown.size() == 1, qPrintable(key + QStringLiteral(": ") + script->texts().join(" | ")));
    QVERIFY2(!script->shown[0].text.isEmpty(), qPrintable(key));
    const auto exact = exact_texts().find(key);
    if (exact != exact_texts().end()) QCOMPARE(script->shown[0].text, exact->second);
    QVERIFY2(window_, qPrintable(key));
    QCOMPARE(clip->copies, 0);
    const QStringList after = snapshot();
    if (after != before) {
      QStringList diff;
      for (const QString& l : after)
        if (!before.contains(l)) diff << QStringLiteral("+") + l;
      for (const QString& l : before)
        if (!after.contains(l)) diff << QStringLiteral("-") + l;
      QFAIL(qPrintable(key + QStringLiteral(" changed: ") + diff.join(QStringLiteral(", "))));
    }
  }

 private slots:
  void initTestCase() {
    app_dir_ = test::scratch_dir();
    window_ = test::make_video_screen(app_dir_);
    QVERIFY(window_);
    ScopedScriptedPrompts script;
    QVERIFY(test::open_clip_for_marking(QStringLiteral("falling_ball_avi_mjpeg_320x240_15fps.avi"), *script));
    // Switched on first: while the wizard shows its option pages the Help item only
    // explains the wizard.
    script->answers.clear();
    menu_item(QStringLiteral("helpp_turn_local_help_on"))->trigger();
    QVERIFY(state.local_help_on);
    // The wizard, and a graph set with its table and area window.
    open_analysis_wizard();
    open_graph_set({small_graph()});
    select_view(1);
    open_area_window();
    // The dialogs, side by side.
    show_save_dat_txt();
    show_m_or_i(1);
    show_exp_parameters();
    show_physics_file_open();
  }

  void everyControlExplainsAndNothingActs_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    for (const SweptWindow& w : swept_windows()) {
      QWidget* win = w.find();
      QVERIFY2(win, w.name);
      QStringList names;
      for (QAbstractButton* b : win->findChildren<QAbstractButton*>())
        if (qobject_cast<QPushButton*>(b)) names << b->objectName();
      for (QAction* a : win->findChildren<QAction*>())
        if (!a->menu() && !a->isSeparator() && !a->objectName().isEmpty()) names << a->objectName();
      // Surfaces that explain a mouse press: the video window, the table's grid, a
      // graph's plot.
      for (const char* press : {"videodisplay", "grid1", "Picture1"})
        if (win->objectName() == QLatin1String(press) || win->findChild<QWidget*>(QLatin1String(press)))
          names << QLatin1String(press);
      // Any other control with an entry in the explanation table explains a press
      // (option buttons, check boxes and lists of the dialogs).
      for (QWidget* c : win->findChildren<QWidget*>())
        if (!c->objectName().isEmpty() && !local_help_text(win->objectName(), c->objectName()).isEmpty()) {
          // A drive list with a single drive has nothing to change to.
          if (auto* combo = qobject_cast<QComboBox*>(c); combo && combo->count() < 2) continue;
          names << c->objectName();
        }
      names.removeDuplicates();
      for (const QString& n : names) {
        if (n.isEmpty() || is_acting(w.acting, n)) continue;
        QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(w.name), n))) << QString::fromLatin1(w.name) << n;
      }
    }
  }

  void everyControlExplainsAndNothingActs() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    for (const SweptWindow& w : swept_windows()) {
      if (window != QLatin1String(w.name)) continue;
      QWidget* win = w.find();
      QVERIFY(win);
      QObject* c = win->objectName() == control ? win : nullptr;
      for (QObject* o : win->findChildren<QObject*>(control))
        if (qobject_cast<QAction*>(o) || qobject_cast<QWidget*>(o)) c = o;
      QVERIFY2(c, qPrintable(control));
      sweep_one(window, c);
    }
  }
};

ZVK_QTEST_MAIN(LocalHelpSweepTest)
#include "test_local_help_sweep_qtest.moc"
