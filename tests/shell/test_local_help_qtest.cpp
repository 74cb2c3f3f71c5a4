// Local help mode on the video screen: the Help item, every explaining button and
// menu item clicked by name (text shown, nothing else changed), the controls that
// act anyway, the video window, the wizard and Defaults exceptions, and turning the
// mode off again. Offscreen, with scripted message boxes.
#include "core/experiment_state.h"
#include "core/local_help.h"
#include "core/settings.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "support/click.h"
#include "support/test_support.h"
#include "video/video_window.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace zvk;

namespace {

// The exact text shown when local help is turned on; it names the no-drop pointer the test then
// checks for.
const QString ON_MESSAGE = QStringLiteral(
    "Move the No Drop mouse icon to anything you want to know more about and click the left mouse button.\n\n"
    "Use the menu item Help - Turn Local Help Off to turn local help off.");

// Appended to both video window explanations at the end.
const QString VIDEO_NOTE = QStringLiteral(
    "\n\nNOTE:\nThe video image may disappear when you open another application on top of it.  To refresh the video, "
    "press the Play button or a Step button.");

// Appended to every "Direction of" explanation.
const QString CLUTTER = QStringLiteral(
    "\n\nIf the video becomes cluttered with vectors, you can use the Circles - Show Current menu option to show only "
    "the current frame's vector.  The Lines - Line Width option controls the vector line width.");
// Added after CLUTTER only for the momentum and net force items.
const QString POINT_MASS = QStringLiteral("\n\nNote:  Momentum and net force vectors are calculated assuming a point mass.");

// The "Direction of" items: one vector ("a line ... direction") or two ("lines ...
// directions").
QString vector_text(const char* what, bool two) {
  const QString line = two ? QStringLiteral("lines") : QStringLiteral("line");
  const QString drawn = two ? line : QStringLiteral("a line");
  // The multi-argument arg fills %1 with line, %2 with "s" or nothing, %3 with what and %4 with
  // drawn; e.g. ("velocity", false) gives "draws a line from the data point in the direction of
  // the velocity" and "directional vector line", while two gives "draws lines ... directions of
  // the ..." and "vector lines".
  return QStringLiteral("This menu option draws %4 from the data point in the direction%2 of the %3.  You must have "
                        "marked at least three sequential data points for the directional vector %1 to start "
                        "appearing.  The vector directional %1 will not appear on the first or last data points.")
      .arg(line, two ? QStringLiteral("s") : QString(), QLatin1String(what), drawn);
}

// One data row of the explaining test: which window, which control and the exact text its click
// must show.
struct Case {
  // Window name as find_control knows it, or "menu" to trigger the main window item with that
  // object name.
  const char* window;  // "VCR", "VCRB", or "menu" for a main-window item
  // Object name of the control or menu item, used as given.
  const char* control;
  // The whole expected box text, compared exactly.
  QString text;
};

// Every control of the video screen that explains itself, with its exact text:
// the panel buttons through the explanation table, "Exit" and the menu items
// through their own handlers.
std::vector<Case> explaining_controls() {
  // Shared prefixes; each width, size and colour item adds only its own ending.
  const QString width = QStringLiteral("This menu option controls the line width on the video screen.  This setting will produce ");
  const QString size = QStringLiteral("This menu option controls the circle size on the video screen.  This setting will produce ");
  const QString color = QStringLiteral("This menu option controls the circle color on the video screen.  This setting will produce ");
  // Each entry becomes one row named "window/control" in everyControlExplainsInsteadOfActing_data.
  return {
      {"VCR", "Command22",
       QStringLiteral(
           "Open Video File\n\nThis button does not work in the browser mode.  If you want to operate in the "
           "non-browser mode, then press the menu item 'Defaults' and select No for 'Use the browser mode as the "
           "default'.\n\nPressing this button when in the non-browser mode displays the AVI video files.  On the CD "
           "these files are in the Video480 directory.  If you have copied a video file into a different directory, "
           "then go to that directory as you normally would in windows.\n\nNote:\nIf you have a video capture board "
           "installed, then you can also capture video using this button.  Press the menu item 'Defaults'.  Select No "
           "for 'Use the browser mode as the default'.   Select Yes for both 'Use the advanced user interface' and 'Is "
           "there a capture board installed'.")},
      {"VCR", "Command21",
       QStringLiteral(
           "Lab Document Button\n\nWhen in the Browser Mode, pressing this button returns you to the Browser "
           "Interface.\n\nWhen in the non-browser mode, pressing the Lab Document button will open an HTM file if it "
           "exists and is in the same directory as the AVI file you have opened.  You may also use this button to "
           "create a lab document.  You can edit the lab document with ZVK_EDIT.")},
      {"VCR", "Command11",
       QStringLiteral("Save Button\n\nYou can save experimental data and/or parameters for an experiment.  To save "
                      "experimental parameters, you must be in the Advanced Interface mode.  See the menu item "
                      "'Defaults' for Saving options.")},
      {"VCR", "Command1", QStringLiteral("Exit\n\nUse this button to exit Zelvan-Kinetics.")},
      {"VCR", "play",
       QStringLiteral("Play Button\n\nThis button plays the video from the minimum frame to the maximum frame.  It "
                      "then resets the video to the minimum frame.\n\nWhen in the Advanced Interface mode (see menu "
                      "Defaults), this button will change to Pause after you press it.  If you press it while it reads "
                      "Pause, you will see a different set of buttons.  These Advanced Video buttons make it easier to "
                      "analyze long video files.")},
      {"VCR", "step",
       QStringLiteral("Step Button\n\nThis button steps the video forward by the number of frames entered with the "
                      "Step By button.\n\nYou may also step the video forward with the right mouse button when the "
                      "mouse is in the video screen.  This makes marking the video easy, since you mark with the left "
                      "mouse button and step with the right mouse button.")},
      {"VCR", "back",
       QStringLiteral("Step Button\n\nThis button steps the video backward by the number of frames entered with the "
                      "Step By button.")},
      {"VCR", "Command2", QStringLiteral("Play Button\n\nThis button plays the video forward.")},
      {"VCR", "Command3", QStringLiteral("Play Button\n\nThis button plays the video backward.")},
      {"VCR", "Command6", QStringLiteral("Pause Button\n\nThis button pauses the video.")},
      {"VCR", "Command24", QStringLiteral("Step Button\n\nThis button steps the video forward by one frame.")},
      {"VCR", "Command23", QStringLiteral("Step Button\n\nThis button steps the video backward by one frame.")},
      {"VCR", "Command18",
       QStringLiteral("Mark Min Frame Button\n\nThis button marks the current frame as the minimum frame for analysis.")},
      {"VCR", "Command17",
       QStringLiteral("Mark Max Frame Button\n\nThis button marks the current frame as the maximum frame for analysis.")},
      {"VCR", "Command16",
       QStringLiteral("Stop Button\n\nThis button returns you to the video analysis mode where you can mark positions "
                      "in the video.")},
      {"VCR", "Object",
       QStringLiteral("Data Set Button\n\nYou can use this button to mark two sets of data.  The Data Set button "
                      "toggles between Data Set 1 and Data Set 2 when clicked.  Data Set 1 is associated with Mass 1 "
                      "and Data Set 2 is associated with Mass 2.  When this button is set on Data Set 1, data points "
                      "for Mass 1 will be marked with red/blue circles.  When this button is set to Data Set 2, Mass 2 "
                      "will be marked with green/yellow circles.")},
      {"VCR", "Setupbutton",
       QStringLiteral("Graphs Button\n\nAfter you have marked the video from the maximum to minimum frames, you can "
                      "press this button to enter the data analysis options.")},
      {"VCRB", "Command6",
       QStringLiteral("Use this button to enter the mass and inertia of the first object to be analyzed.  These "
                      "parameters are associated with Data Set 1 and are marked in the video with red/blue circles.")},
      {"VCRB", "Command7",
       QStringLiteral("Use this button to enter the mass and inertia of the second object to be analyzed.  These "
                      "parameters are associated with Data Set 2 and are marked in the video with green/yellow "
                      "circles.")},
      {"VCRB", "stepby",
       QStringLiteral("Use this button to enter the number of frames that are stepped for analysis purposes.  For "
                      "example, if this value is set to 2, then every other frame will be analyzed.")},
      {"VCRB", "minimum_frame",
       QStringLiteral("Use this button to enter the minimum frame to be analyzed.  When playing the video with the "
                      "Play Button, the video will start playing from this frame.")},
      {"VCRB", "Maximum_Frame",
       QStringLiteral("Use this button to enter the maximum frame to be analyzed.  When playing the video with the "
                      "Play Button, this will also be the last frame played.")},

      {"menu", "cursor_cross",
       QStringLiteral("Selecting this menu item changes the mouse pointer to a cross when in the video screen.  To pick "
                      "this cursor as the default, see the Defaults menu item.")},
      {"menu", "cursor_up_arrow",
       QStringLiteral("Selecting this menu item changes the mouse pointer to an up arrow when in the video screen.  To "
                      "pick this cursor as the default, see the Defaults menu item.")},
      {"menu", "cursor_size",
       QStringLiteral("Selecting this menu item changes the mouse pointer to a size icon.  To pick this cursor as the "
                      "default, see the Defaults menu item.")},
      {"menu", "lines_none",
       QStringLiteral("This menu option turns off all lines drawn through marked positions on the video screen.")},
      {"menu", "lines_horizontal",
       QStringLiteral("This menu option draws horizontal lines through positions marked on the video screen.")},
      {"menu", "lines_vertical",
       QStringLiteral("This menu option draws vertical lines through positions marked on the video screen.")},
      {"menu", "lines_both",
       QStringLiteral("This menu option draws both horizontal and vertical lines through positions marked on the video "
                      "screen.")},
      {"menu", "grid_black", QStringLiteral("This menu option draws a black grid on the video screen.")},
      {"menu", "grid_white", QStringLiteral("This menu option draws a white grid on the video screen.")},
      {"menu", "width_thin", width + QStringLiteral("thin lines.")},
      {"menu", "width_medium", width + QStringLiteral("medium width lines.")},
      {"menu", "width_thick", width + QStringLiteral("thick lines.")},
      {"menu", "size_small", size + QStringLiteral("small circles.")},
      {"menu", "size_medium", size + QStringLiteral("medium size circles.")},
      {"menu", "size_large", size + QStringLiteral("large circles.")},
      {"menu", "color_red_green", color + QStringLiteral("red circles for Data Set 1 and green circles for Data Set 2.")},
      {"menu", "color_blue_yellow",
       color + QStringLiteral("blue circles for Data Set 1 and yellow circles for Data Set 2.")},
      {"menu", "circles_show_all",
       QStringLiteral("Use this option to show all data points marked with circles on the video screen.")},
      {"menu", "circles_show_current",
       QStringLiteral("Use this option to show only the current frame's data points marked with circles on the video "
                      "screen.")},
      {"menu", "vectors_none", QStringLiteral("This menu option turns off all vector directional lines.")},
      {"menu", "vectors_direction_of_v", vector_text("velocity", false) + CLUTTER},
      {"menu", "vectors_direction_of_a", vector_text("acceleration", false) + CLUTTER},
      {"menu", "vectors_direction_of_v_and_a", vector_text("velocity and the acceleration", true) + CLUTTER},
      {"menu", "vectors_direction_of_p", vector_text("momentum", false) + CLUTTER + POINT_MASS},
      {"menu", "vectors_direction_of_fnet", vector_text("net force", false) + CLUTTER + POINT_MASS},
      {"menu", "vectors_direction_of_p_and_fnet", vector_text("momentum and the net force", true) + CLUTTER + POINT_MASS},
      {"menu", "vector_length_short", QStringLiteral("This menu option shortens the vector lengths.")},
      {"menu", "vector_length_long", QStringLiteral("This menu option lengthens the vector lengths.")},
      {"menu", "video_new_scale",
       QStringLiteral("Use this menu item to change the scale in the video.  You must know a Real-World distance in "
                      "the video to use this feature.")},
      {"menu", "video_new_origin",
       QStringLiteral("Use this menu item to change the location of the origin in the video.  The new origin's "
                      "location is identified with a red right angle.")},
      {"menu", "video_copy",
       QStringLiteral("Use this menu item to copy the video image onto the clipboard.  You can then paste this image "
                      "into another application.  This option may not work correctly if the Video-Stretch menu option "
                      "is not checked.")},
      {"menu", "video_stretch",
       QStringLiteral("Use this menu item to toggle the zoom through\nStretch to Window, Zoom by 1x,\nZoom by 0.5x and "
                      "Zoom by 2x.")},
      {"menu", "fps",
       QStringLiteral("This menu option sets the Frames Per Second and affects the time interval for analysis.  Use "
                      "this menu item to set the FPS capture rate when capturing video from within Zelvan-Kinetics.")},
      {"menu", "gravity_local",
       QStringLiteral("Gravity\n\nThis is the local gravitational field strength.  This value is used in gravitational "
                      "potential energy calculations.  For analysis purposes, you may change this value.")},
      {"menu", "defaults",
       QStringLiteral("Use this menu item to change Zelvan-Kinetics Defaults.  These default settings are user "
                      "preferences and will remain when you run Zelvan-Kinetics again.  The defaults are saved in the "
                      "zvk.txt file in the folder ") +
           settings_folder() + QLatin1Char('.')},
  };
}

// Null when no control has that name or it is not a QPushButton, which the caller checks with
// QVERIFY.
QPushButton* panel_button(const QString& window, const QString& name) {
  return qobject_cast<QPushButton*>(find_control(window, name));
}

}  // namespace

// The window is created once and local help state carries from one test to the next, so each test
// sets the mode it needs through set_local_help; QtTest runs the slots in the order they are
// declared.
class LocalHelpTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  // Checked after each click so a control that destroyed the main window shows up as a failure.
  QPointer<MainWindow> window_;

  // Looked up by object name, which stays the same while the caption switches between On and Off.
  QAction* help_item() const { return menu_item(QStringLiteral("helpp_turn_local_help_on")); }

  // The state a click in local help mode must leave as it was.
  QStringList snapshot() const {
    // Each line gathers one group of state: frames, mode and zoom, lines and circles, vectors and
    // colour, gravity and scale, the first mark of each data set, and three captions; the whole
    // list is compared before and after a click.
    QStringList s;
    s << QStringLiteral("frames %1 %2 %3 %4").arg(state.current_frame).arg(state.params.min_frame).arg(state.params.max_frame).arg(state.params.frame_step)
      << QStringLiteral("set %1 mode %2 zoom %3 topic %4").arg(state.active_data_set).arg(state.video_mode).arg(state.settings.zoom_mode).arg(state.help_topic)
      << QStringLiteral("lines %1 %2 %3 circles %4 %5").arg(state.line_mode).arg(state.grid_on).arg(state.line_width).arg(state.circle_size).arg(state.show_all_points)
      << QStringLiteral("vectors %1 %2 colour %3").arg(int(state.vector_mode)).arg(state.vector_length_factor).arg(state.set1_color.name())
      << QStringLiteral("gravity %1 fps %2 scale %3 pending %4 %5").arg(state.gravity).arg(state.params.fps).arg(state.params.video_scale_x).arg(state.new_scale_pending).arg(state.new_origin_pending)
      << QStringLiteral("mark %1 %2 help %3").arg(state.x1_values.at(0)).arg(state.x2_values.at(0)).arg(state.local_help_on)
      << QStringLiteral("captions %1 | %2 | %3").arg(control_text(QStringLiteral("VCR"), QStringLiteral("play")),
                                                    control_text(QStringLiteral("VCR"), QStringLiteral("Object")),
                                                    help_item()->text());
    // Checked actions are listed by name and sorted, so the order findChildren returns does not
    // matter.
    QStringList checks;
    for (QAction* a : window_->findChildren<QAction*>())
      if (a->isCheckable() && a->isChecked()) checks << a->objectName();
    checks.sort();
    s << QStringLiteral("checked ") + checks.join(QLatin1Char(' '));
    return s;
  }

  void set_local_help(bool on) {
    // Triggering the item toggles the mode, so it is triggered only when the state differs from
    // the wanted one.
    if (state.local_help_on == on) return;
    // Absorbs the turning-on message so it is not counted by the caller's own script.
    ScopedScriptedPrompts script;
    help_item()->trigger();
    // Fails the test if the trigger did not reach the wanted state.
    QCOMPARE(state.local_help_on, on);
  }

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    // A display scale of 1.0 makes control sizes the same on every machine.
    set_display_scale(1.0);
    // Points the program's app path at the temporary folder, so it reads and writes there.
    qputenv("ZVK_APP_PATH", app_dir_.path().toLocal8Bit());
    ScopedScriptedPrompts script;  // the browser-mode fallback message
    // Starting with an empty argument leads to the browser-mode fallback message the script above
    // absorbs.
    start_up(QString());
    window_ = physics_mdi();
    QVERIFY(window_);
    // The video window must load before any test can click it.
    QVERIFY(load_video_window());
  }

  // Runs first, while local help is still off and no override cursor is set.
  void turningOnChangesCaptionPointerAndExplainsTheMode() {
    QCOMPARE(help_item()->text(), QStringLiteral("Turn Local Help On"));
    QVERIFY(!QApplication::overrideCursor());
    ScopedScriptedPrompts script;
    help_item()->trigger();
    QVERIFY(state.local_help_on);
    QCOMPARE(script->texts(), QStringList{ON_MESSAGE});
    QCOMPARE(help_item()->text(), QStringLiteral("Turn Local Help Off"));
    // Only the caption changes; the object name stays, so help_item still finds the item.
    QCOMPARE(help_item()->objectName(), QStringLiteral("helpp_turn_local_help_on"));
    QVERIFY(QApplication::overrideCursor());
    // The forbidden shape is the "No Drop" pointer the on message tells the user about.
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
  }

  void everyControlExplainsInsteadOfActing_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    for (const Case& c : explaining_controls())
      QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(c.window), QLatin1String(c.control))))
          << QString::fromLatin1(c.window) << QString::fromLatin1(c.control) << c.text;
  }

  void everyControlExplainsInsteadOfActing() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, text);
    // Set again for each row, as an earlier row or test may have changed the mode.
    set_local_help(true);
    QPushButton* button = nullptr;
    if (window != QLatin1String("menu")) {
      // Disabled buttons take no clicks at all; the explanation is what is tested.
      button = panel_button(window, control);
      QVERIFY(button);
      button->setEnabled(true);
    }
    // Taken after enabling the button, so only what the click changes is compared.
    const QStringList before = snapshot();
    ScopedScriptedPrompts script;
    // A control that acts instead may open a dialog of its own (the file dialog):
    // close it, so the failure shows as a changed state rather than a hang.
    QTimer::singleShot(0, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    if (window == QLatin1String("menu")) {
      QAction* a = menu_item(control);
      // A missing or disabled item would trigger nothing, so both are checked before triggering.
      QVERIFY(a && a->isEnabled());
      a->trigger();
    } else {
      test::click(button);
    }
    // Runs any pending deleteLater first, so a window deleted by the click clears window_ before
    // it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Exactly one box with the row's text, and no second one.
    QCOMPARE(script->texts(), QStringList{text});
    // Every explanation box carries the program's title.
    QCOMPARE(script->shown.front().title, QStringLiteral("Zelvan-Kinetics"));
    QVERIFY(window_);
    QCOMPARE(snapshot(), before);
  }

  // The four readouts on VCRB still show their texts while local help is on.
  void readoutsAndDirectionActAnyway() {
    set_local_help(true);
    const struct {
      const char* control;
      QStringList texts;
    } cases[] = {
        {"Command1", {QStringLiteral("This is the time in seconds.")}},
        {"Command2", {QStringLiteral("This is the horizontal cursor position in meters.")}},
        {"Command3", {QStringLiteral("This is the vertical cursor position in meters.")}},
        {"Command12", {QStringLiteral("This is the present frame number.")}},
    };
    // A fresh script per readout, so each click must show exactly its own sentence.
    for (const auto& c : cases) {
      ScopedScriptedPrompts script;
      test::click(QStringLiteral("VCRB"), QString::fromLatin1(c.control));
      QCOMPARE(script->texts(), c.texts);
    }
    // "Forward" holds the play direction and never explains.
    ScopedScriptedPrompts script;
    // Clicking the direction button while local help is on shows nothing.
    test::click(QStringLiteral("VCR"), QStringLiteral("Command20"));
    QVERIFY(script->texts().isEmpty());
    // It also has no entry in the explanation table.
    QVERIFY(local_help_text(QStringLiteral("VCR"), QStringLiteral("Command20")).isEmpty());
  }

  void videoWindowClickExplainsAndStoresNoMark() {
    set_local_help(true);
    VideoWindow* video = video_window();
    QVERIFY(video);
    const QString video_screen = QStringLiteral(
        "Video Screen\n\nThis window displays the video experiments.  Clicking the left mouse button, in this window, "
        "places a circle at the object's position.  Clicking the right mouse button, in this window, steps the video "
        "forward.  The window is set up as an x-y coordinate system, where x and y are zero at the lower left "
        "corner.");
    const QString graph_screens = QStringLiteral(
        "Video Screen\n\nThis is the video window as it looks when in graphical analysis.  Notice that when using the "
        "Step buttons, a mark moves on the video screen as a line moves on the graph.");
    // Both mouse buttons give the same explanation; the snapshot covers the frame and first marks,
    // so neither a mark nor a step may happen.
    for (const auto button : {Qt::LeftButton, Qt::RightButton}) {
      const QStringList before = snapshot();
      ScopedScriptedPrompts script;
      QTest::mouseClick(video, button, Qt::NoModifier, QPoint(video->width() / 2, video->height() / 2));
      QCOMPARE(script->texts(), QStringList{video_screen + VIDEO_NOTE});
      QCOMPARE(snapshot(), before);
    }
    {
      ScopedScriptedPrompts script;
      // With video_mode 0 the help gives the graphical-analysis text; the mode is set to 1 before
      // the comparison.
      state.video_mode = 0;
      // video_window_help reports true when it showed an explanation.
      QVERIFY(video_window_help());
      state.video_mode = 1;
      QCOMPARE(script->texts(), QStringList{graph_screens + VIDEO_NOTE});
    }
    set_local_help(false);
    ScopedScriptedPrompts script;
    // With local help off it returns false and shows no box.
    QVERIFY(!video_window_help());
    QVERIFY(script->texts().isEmpty());
  }

  void helpItemShowsDefaultsAndWizardHelpWithoutSwitching() {
    set_local_help(true);
    const QString defaults_help = QStringLiteral(
        "Use this area to change defaults.  All defaults are saved in the zvk.txt file in the folder ") +
        settings_folder() + QStringLiteral(".\n\n"
        "CLICK A RED OPTION TO SELECT IT.\n\nCLICK A BLUE TOPIC TO FIND OUT MORE ABOUT THAT OPTION.\n\n"
        "Next/Previous Page\nUse the Next/Previous Page Button to see more default options.\n\n"
        "Save Changes Button\nUse the Save Changes Button to save your default selections.\n\n"
        "Cancel Button\nUse the Cancel Button to exit without changing any defaults.");
    const QString wizard_help = QStringLiteral(
        "CLICK A RED OPTION TO SELECT IT.\n\nCLICK A BLUE TOPIC TO FIND OUT MORE ABOUT THAT OPTION.\n\n"
        "Back Button\nUse the Back Button to go to a previous option window.\n\n"
        "Next Button\nUse the Next Button to go to the next option window.\n\n"
        "Lab Document Button\nUse this button to open a lab document when in the non-browser mode, or to return to "
        "the browser interface when in the browser mode.\n\n"
        "Video Analysis Button\nUse the Video Analysis Button to return to the main video analysis screen.");
    // Each row sets the wizard and Defaults flags and the local help mode, then the Help item's
    // text must be the given one while the mode stays as it was.
    const struct {
      bool wizard, option_pages, defaults, local_help;
      QString shown;
    } cases[] = {
        {false, false, true, true, defaults_help},
        {false, false, true, false, defaults_help},
        {true, true, false, true, wizard_help},
        {true, true, true, false, wizard_help},     // the wizard comes first
        {true, false, true, true, defaults_help},  // the wizard shows its button panel
    };
    for (const auto& c : cases) {
      // Set before the snapshot, so the snapshot holds the row's own mode.
      set_local_help(c.local_help);
      const QStringList before = snapshot();
      state.analysis_wizard_open = c.wizard;
      // The hook captures the row by reference and is removed below while the row still exists.
      set_wizard_option_pages_test([&c] { return c.option_pages; });
      state.defaults_dialog_open = c.defaults;
      ScopedScriptedPrompts script;
      help_item()->trigger();
      // The flags and hook are reset before any comparison, because a failing QCOMPARE returns at
      // once and would leave them set for later tests.
      state.analysis_wizard_open = state.defaults_dialog_open = false;
      set_wizard_option_pages_test({});
      QCOMPARE(script->texts(), QStringList{c.shown});
      QCOMPARE(snapshot(), before);
      // The override cursor tracks the mode, so the Help item did not switch local help on or off.
      QCOMPARE(QApplication::overrideCursor() != nullptr, c.local_help);
    }
    // Until the wizard installs its test, an open wizard shows its help.
    state.analysis_wizard_open = true;
    QVERIFY(wizard_shows_option_pages());
    state.analysis_wizard_open = false;
    QVERIFY(!wizard_shows_option_pages());
  }

  // Explanations can be added for windows outside the table, either as a function read on each
  // click or as fixed text.
  void laterWindowsAddTheirExplanations() {
    set_local_help(false);
    const QString plots = QStringLiteral("plots");
    // The plots window has no entry before this test adds one.
    QVERIFY(local_help_text(plots, QStringLiteral("Command1")).isEmpty());
    int graph = 3;
    // The function reads graph by reference, so the shown text follows its value at the time of
    // each click.
    add_local_help(plots, QStringLiteral("Command1"), [&graph] { return QStringLiteral("Graph %1").arg(graph); });
    ScopedScriptedPrompts script;
    // With local help off, explain_in_local_help returns false and shows nothing, so only two
    // texts are recorded below.
    QVERIFY(!explain_in_local_help(plots, QStringLiteral("Command1")));
    set_local_help(true);
    QVERIFY(explain_in_local_help(plots, QStringLiteral("Command1")));
    graph = 4;
    // After graph changes to 4 the same entry shows "Graph 4".
    QVERIFY(explain_in_local_help(plots, QStringLiteral("Command1")));
    // An unknown control returns false and adds no text.
    QVERIFY(!explain_in_local_help(plots, QStringLiteral("Command99")));
    QCOMPARE(script->texts(), (QStringList{QStringLiteral("Graph 3"), QStringLiteral("Graph 4")}));
    // A fixed text replaces the earlier function entry for the same control.
    add_local_help(plots, QStringLiteral("Command1"), QStringLiteral("Fixed"));
    QCOMPARE(local_help_text(plots, QStringLiteral("Command1")), QStringLiteral("Fixed"));

    // A main-window item with an entry explains through the menu instead of its
    // handler, and keeps its check mark as it was.
    const QString item = QStringLiteral("lines_horizontal");
    // An entry added for a main window item takes over from the item's own handler.
    add_local_help(MAIN_MENU_WINDOW, item, QStringLiteral("Horizontal help"));
    const QStringList before = snapshot();
    // The earlier Graph texts are cleared so only the menu item's box is counted.
    script->shown.clear();
    menu_item(item)->trigger();
    QCOMPARE(script->texts(), QStringList{QStringLiteral("Horizontal help")});
    // The snapshot includes checked items, so the item's check mark is unchanged.
    QCOMPARE(snapshot(), before);
    // Adding an empty text leaves local_help_text empty for the item, which is checked next.
    add_local_help(MAIN_MENU_WINDOW, item, QString());
    QVERIFY(local_help_text(MAIN_MENU_WINDOW, item).isEmpty());
  }

  // Turning local help off shows no message, gives back the On caption, removes the override
  // cursor and lets controls act again.
  void turningOffRestoresCaptionPointerAndActions() {
    set_local_help(true);
    {
      ScopedScriptedPrompts script;
      help_item()->trigger();
      QVERIFY(script->texts().isEmpty());
    }
    QVERIFY(!state.local_help_on);
    QCOMPARE(help_item()->text(), QStringLiteral("Turn Local Help On"));
    QVERIFY(!QApplication::overrideCursor());

    // A button and a menu item act again.
    ScopedScriptedPrompts script;
    // No video is open, so the Lab Document button shows its no-video message instead of opening a
    // file.
    QVERIFY(!state.video_open);
    test::click(QStringLiteral("VCR"), QStringLiteral("Command21"));
    QCOMPARE(script->texts(),
             QStringList{QStringLiteral("The 'Lab Document' button opens a document file that is associated with a "
                                        "video file.  There is no video file open.  Open a video file, then use this "
                                        "button.")});
    menu_item(QStringLiteral("lines_both"))->trigger();
    // The menu items act again: line_mode 3 for both, with its check mark, and 0 for none.
    QCOMPARE(state.line_mode, 3);
    QVERIFY(menu_checked(QStringLiteral("lines_both")));
    menu_item(QStringLiteral("lines_none"))->trigger();
    QCOMPARE(state.line_mode, 0);
    // The single box is the Lab Document message, so neither menu item showed one.
    QCOMPARE(script->shown.size(), size_t(1));
  }

  void cleanupTestCase() {
    // Turns local help off so the override cursor is removed before the window is deleted.
    set_local_help(false);
    // data() may already be null if the window was destroyed, and deleting null does nothing.
    delete window_.data();
  }
};

ZVK_QTEST_MAIN(LocalHelpTest)
#include "test_local_help_qtest.moc"
