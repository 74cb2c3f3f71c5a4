// The menu bar: the three menu sets, check marks that follow the items, and the
// parameter dialogs that ignore answers not above 0.
#include "core/experiment_state.h"
#include "shell/main_window.h"
#include "shell/menu_wiring.h"
#include "shell/menus.h"
#include "support/test_support.h"
#include "support/video_screen.h"

#include <QAction>
#include <QMenu>
#include "platform/controls.h"
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace zvk;

// The slots run in the order declared and share one main window and the global state, so each slot
// leaves the menus as the next one expects: menuSets ends on the video set, and
// checkMarksFollowTheItems ends with lines and vectors set to none.
class MenusTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  // Guarded pointer: it reads null if the window is destroyed elsewhere, so the delete in
  // cleanupTestCase then does nothing.
  QPointer<MainWindow> window_;

  // Menus that show_menus_video shows and that both the empty and the graph sets hide.
  const QStringList video_menus_{"Video_cursor", "lines", "circles", "Video_scale_origin", "fps", "gravity_local", "defaults"};

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
  }

  void menuSets() {
    show_menus_video();
    for (const QString& m : video_menus_) QVERIFY2(menu_shown(m), qPrintable(m));
    for (const char* m : {"view", "tools", "options"}) QVERIFY(!menu_shown(QString::fromLatin1(m)));
    QVERIFY(menu_shown(QStringLiteral("helpp")));

    show_menus_empty();
    for (const QString& m : video_menus_) QVERIFY(!menu_shown(m));
    QVERIFY(menu_shown(QStringLiteral("helpp")));  // unchanged

    show_menus_graph();
    for (const QString& m : video_menus_) QVERIFY(!menu_shown(m));
    QVERIFY(menu_shown(QStringLiteral("view")));
    QVERIFY(menu_shown(QStringLiteral("options")));
    // Tools is checked through its menu action: with the graph set it stays in the bar but is
    // greyed out.
    QAction* tools = main_menu(QStringLiteral("tools"))->menuAction();
    QVERIFY(tools->isVisible());
    QVERIFY(!tools->isEnabled());
    // Back to the video set that the following slots start from.
    show_menus_video();
  }

  void checkMarksFollowTheItems() {
    menu_item(QStringLiteral("lines_both"))->trigger();
    QCOMPARE(state.line_mode, 3);
    QVERIFY(menu_checked(QStringLiteral("lines_both")));
    QVERIFY(!menu_checked(QStringLiteral("lines_none")));
    menu_item(QStringLiteral("grid_white"))->trigger();
    QVERIFY(state.grid_on);
    // Choosing the white grid takes the check mark off lines_both, so the grid and line items
    // behave as one group of choices.
    QVERIFY(!menu_checked(QStringLiteral("lines_both")));
    QVERIFY(menu_checked(QStringLiteral("grid_white")));
    menu_item(QStringLiteral("vectors_direction_of_p"))->trigger();
    QCOMPARE(state.vector_mode, VectorMode::P);
    QVERIFY(menu_checked(QStringLiteral("vectors_direction_of_p")));
    QVERIFY(!menu_checked(QStringLiteral("vectors_none")));
    // The pointer choice is for the session: the saved default stays.
    menu_item(QStringLiteral("cursor_cross"))->trigger();
    QCOMPARE(state.settings.video_cursor, 10);
    QVERIFY(menu_checked(QStringLiteral("cursor_cross")));
    QVERIFY(!menu_checked(QStringLiteral("cursor_up_arrow")));
    // Lines and vectors go back to none so that later slots start from plain frames.
    menu_item(QStringLiteral("lines_none"))->trigger();
    menu_item(QStringLiteral("vectors_none"))->trigger();
  }

  // Gravity and mass 1 above 0; mass 2 and the inertias may also be 0 (none), as the
  // command line and the files take them; none beyond 1e9 or below their least.
  void parameterDialogsIgnoreAnswersOutsideTheirRanges() {
    // One parameter dialog: the menu item that opens it, the float its answer is written to, and
    // whether 0 is accepted as meaning none.
    struct Case {
      const char* item;
      float* field;
      bool zero_taken;
    };
    const Case cases[] = {{"gravity_local", &state.gravity, false},
                          {"options_gravity", &state.gravity, false},
                          {"options_mass_1", &state.params.mass1, false},
                          {"options_mass_2", &state.params.mass2, true},
                          {"options_inertia_1", &state.params.inertia1, true},
                          {"options_inertia_2", &state.params.inertia2, true}};
    for (const Case& c : cases) {
      // Fields that accept 0 are first shown to take it, starting from 2.5.
      if (c.zero_taken) {
        *c.field = 2.5f;
        ScopedScriptedPrompts script;
        script->inputs.push_back(QStringLiteral("0"));
        menu_item(QString::fromLatin1(c.item))->trigger();
        QCOMPARE(*c.field, 0.0f);
      }
      *c.field = 2.5f;
      // Gravity has no range of its own: any number above 0.
      const bool ranged = c.field != &state.gravity;
      // Skips answers these fields accept. For options_mass_2, "0" is skipped. For gravity_local,
      // "1e-30" and "5e9" are skipped, which leaves 0, -1, abc and empty.
      for (const QString bad : {"0", "-1", "abc", "", "1e-30", "5e9"}) {
        if ((c.zero_taken && bad == "0") || (!ranged && (bad == "1e-30" || bad == "5e9"))) continue;
        // A fresh scripted prompt for each trigger, so an unused answer never carries over to the
        // next dialog.
        ScopedScriptedPrompts script;
        script->inputs.push_back(bad);
        menu_item(QString::fromLatin1(c.item))->trigger();
        QCOMPARE(*c.field, 2.5f);
      }
      ScopedScriptedPrompts script;
      script->inputs.push_back(QStringLiteral("3.25"));
      menu_item(QString::fromLatin1(c.item))->trigger();
      QCOMPARE(*c.field, 3.25f);
      QCOMPARE(script->shown.size(), size_t(1));
      // The dialog offers the field's current value as its default answer.
      QCOMPARE(script->shown[0].default_text, QStringLiteral("2.5"));
    }
    // After the loop, mass 1 holds 3.25 from the options_mass_1 case, and the readout panel must
    // show it.
    QCOMPARE(control_text_of_mass(1), QStringLiteral("3.25"));
  }

  void gravityTitleAndPrompt() {
    ScopedScriptedPrompts script;
    menu_item(QStringLiteral("gravity_local"))->trigger();
    QCOMPARE(script->shown.size(), size_t(1));
    QCOMPARE(script->shown[0].title, QStringLiteral("Gravity"));
    QVERIFY(script->shown[0].text.startsWith(QStringLiteral("This is the local gravitational field strength.")));
  }

  void cleanupTestCase() { delete window_.data(); }

 private:
  static QString control_text_of_mass(int object);
};

// Object 1 maps to Label13; any other number maps to Label14.
QString MenusTest::control_text_of_mass(int object) {
  return control_text(QStringLiteral("VCRB"), object == 1 ? QStringLiteral("Label13") : QStringLiteral("Label14"));
}

ZVK_QTEST_MAIN(MenusTest)

#include "test_menus_qtest.moc"
