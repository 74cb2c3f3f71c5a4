/*
 * Keeps the local-help texts in a table keyed by window name and control name, and switches the
 * local-help mode. The table is seeded with the control and readout panel entries, and
 * add_local_help extends it as dialogs build their controls. While the mode is on,
 * explain_in_local_help shows a control's entry in a message box and tells the caller to skip the
 * control's own action; video_window_help does the same for the video screen. toggle_local_help
 * first gives the wizard's or the Defaults dialog's button help when either is up; otherwise it
 * flips the mode, the Help items' captions and the forbidden-cursor override together.
 */
#include "core/local_help.h"

#include "core/experiment_state.h"
#include "core/settings.h"
#include "platform/controls.h"
#include "platform/prompt.h"

#include <QAction>
#include <QApplication>
#include <QWidget>
#include <map>
#include <utility>

namespace zvk {

namespace {

const QString VCR = QStringLiteral("VCR");
const QString VCRB = QStringLiteral("VCRB");
// This is the object name of the Help menu action; every action with this name gets the mode's
// caption.
const QString HELP_ITEM = QStringLiteral("helpp_turn_local_help_on");

// Paragraphs are separated by an empty line; a titled text starts with its title
// and an empty line.
QString paragraphs(const QStringList& parts) { return parts.join(QStringLiteral("\n\n")); }
QString titled(const QString& title, const QStringList& parts) { return paragraphs(QStringList{title} + parts); }
// A pair of a topic and its text: the text follows on the next line.
QString pair(const QString& title, const QString& text) { return message_lines({title, text}); }

using Key = std::pair<QString, QString>;

std::map<Key, std::function<QString()>>& table();

// The test is held in a function-local static and is empty until set_wizard_option_pages_test
// installs one.
std::function<bool()>& wizard_test() {
  static std::function<bool()> test;
  return test;
}

// Records whether this module has pushed an override cursor, so each push is matched by one
// restore.
bool g_no_drop_pointer = false;

void set_no_drop_pointer(bool on) {
  // Override cursors exist only in a QApplication; under a core-only application object, or with
  // none, nothing changes.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  // Turning the cursor on twice pushes one cursor, and turning it off when none was pushed
  // restores nothing.
  if (on && !g_no_drop_pointer) QApplication::setOverrideCursor(Qt::ForbiddenCursor);
  if (!on && g_no_drop_pointer) QApplication::restoreOverrideCursor();
  g_no_drop_pointer = on;
}

// Graph windows carry a Help item of the same name: every one follows the mode.
void set_help_item_captions(const QString& caption) {
  // findChildren searches recursively, so actions in child windows under the main window get the
  // caption too.
  if (QWidget* main = main_window())
    for (QAction* a : main->findChildren<QAction*>(HELP_ITEM)) a->setText(caption);
}

// The text is built at each call and listed by the wizard's buttons.
QString wizard_button_help() {
  return paragraphs(
      {QStringLiteral("CLICK A RED OPTION TO SELECT IT."),
       QStringLiteral("CLICK A BLUE TOPIC TO FIND OUT MORE ABOUT THAT OPTION."),
       pair(QStringLiteral("Back Button"), QStringLiteral("Use the Back Button to go to a previous option window.")),
       pair(QStringLiteral("Next Button"), QStringLiteral("Use the Next Button to go to the next option window.")),
       pair(QStringLiteral("Lab Document Button"),
            QStringLiteral("Use this button to open a lab document when in the non-browser mode, or to return to the "
                           "browser interface when in the browser mode.")),
       pair(QStringLiteral("Video Analysis Button"),
            QStringLiteral("Use the Video Analysis Button to return to the main video analysis screen."))});
}

// settings_folder() is read at each call, so the text names the folder as it is at that moment.
QString defaults_dialog_help() {
  return paragraphs(
      {QStringLiteral("Use this area to change defaults.  All defaults are saved in the zvk.txt file in the folder ") +
           settings_folder() + QLatin1Char('.'),
       QStringLiteral("CLICK A RED OPTION TO SELECT IT."),
       QStringLiteral("CLICK A BLUE TOPIC TO FIND OUT MORE ABOUT THAT OPTION."),
       pair(QStringLiteral("Next/Previous Page"),
            QStringLiteral("Use the Next/Previous Page Button to see more default options.")),
       pair(QStringLiteral("Save Changes Button"),
            QStringLiteral("Use the Save Changes Button to save your default selections.")),
       pair(QStringLiteral("Cancel Button"),
            QStringLiteral("Use the Cancel Button to exit without changing any defaults."))});
}

void add_panel_entries(std::map<Key, std::function<QString()>>& t) {
  // Each entry is a lambda that returns its own copy of the text; a later add with the same key
  // replaces the earlier entry.
  auto add = [&t](const QString& window, const char* control, QString text) {
    t[{window, QString::fromLatin1(control)}] = [text] { return text; };
  };
  // "Forward" (Command20) and the four readout buttons of VCRB never explain.
  add(VCR, "Command1", titled(QStringLiteral("Exit"), {QStringLiteral("Use this button to exit Zelvan-Kinetics.")}));
  add(VCR, "Command22",
      titled(QStringLiteral("Open Video File"),
             {QStringLiteral("This button does not work in the browser mode.  If you want to operate in the "
                             "non-browser mode, then press the menu item 'Defaults' and select No for 'Use the browser "
                             "mode as the default'."),
              QStringLiteral("Pressing this button when in the non-browser mode displays the AVI video files.  On the "
                             "CD these files are in the Video480 directory.  If you have copied a video file into a "
                             "different directory, then go to that directory as you normally would in windows."),
              pair(QStringLiteral("Note:"),
                   QStringLiteral("If you have a video capture board installed, then you can also capture video using "
                                  "this button.  Press the menu item 'Defaults'.  Select No for 'Use the browser mode "
                                  "as the default'.   Select Yes for both 'Use the advanced user interface' and 'Is "
                                  "there a capture board installed'."))}));
  add(VCR, "Command21",
      titled(QStringLiteral("Lab Document Button"),
             {QStringLiteral("When in the Browser Mode, pressing this button returns you to the Browser Interface."),
              QStringLiteral("When in the non-browser mode, pressing the Lab Document button will open an HTM file if "
                             "it exists and is in the same directory as the AVI file you have opened.  You may also use "
                             "this button to create a lab document.  You can edit the lab document with ZVK_EDIT.")}));
  add(VCR, "Command11",
      titled(QStringLiteral("Save Button"),
             {QStringLiteral("You can save experimental data and/or parameters for an experiment.  To save experimental "
                             "parameters, you must be in the Advanced Interface mode.  See the menu item 'Defaults' for "
                             "Saving options.")}));
  add(VCR, "play",
      titled(QStringLiteral("Play Button"),
             {QStringLiteral("This button plays the video from the minimum frame to the maximum frame.  It then resets "
                             "the video to the minimum frame."),
              QStringLiteral("When in the Advanced Interface mode (see menu Defaults), this button will change to Pause "
                             "after you press it.  If you press it while it reads Pause, you will see a different set of "
                             "buttons.  These Advanced Video buttons make it easier to analyze long video files.")}));
  add(VCR, "step",
      titled(QStringLiteral("Step Button"),
             {QStringLiteral("This button steps the video forward by the number of frames entered with the Step By "
                             "button."),
              QStringLiteral("You may also step the video forward with the right mouse button when the mouse is in the "
                             "video screen.  This makes marking the video easy, since you mark with the left mouse "
                             "button and step with the right mouse button.")}));
  // "back" reuses the "Step Button" title, and only its text tells it apart from "step".
  add(VCR, "back",
      titled(QStringLiteral("Step Button"),
             {QStringLiteral("This button steps the video backward by the number of frames entered with the Step By "
                             "button.")}));
  add(VCR, "Command2", titled(QStringLiteral("Play Button"), {QStringLiteral("This button plays the video forward.")}));
  add(VCR, "Command3", titled(QStringLiteral("Play Button"), {QStringLiteral("This button plays the video backward.")}));
  add(VCR, "Command6", titled(QStringLiteral("Pause Button"), {QStringLiteral("This button pauses the video.")}));
  add(VCR, "Command24",
      titled(QStringLiteral("Step Button"), {QStringLiteral("This button steps the video forward by one frame.")}));
  add(VCR, "Command23",
      titled(QStringLiteral("Step Button"), {QStringLiteral("This button steps the video backward by one frame.")}));
  add(VCR, "Command18",
      titled(QStringLiteral("Mark Min Frame Button"),
             {QStringLiteral("This button marks the current frame as the minimum frame for analysis.")}));
  add(VCR, "Command17",
      titled(QStringLiteral("Mark Max Frame Button"),
             {QStringLiteral("This button marks the current frame as the maximum frame for analysis.")}));
  add(VCR, "Command16",
      titled(QStringLiteral("Stop Button"),
             {QStringLiteral("This button returns you to the video analysis mode where you can mark positions in the "
                             "video.")}));
  add(VCR, "Object",
      titled(QStringLiteral("Data Set Button"),
             {QStringLiteral("You can use this button to mark two sets of data.  The Data Set button toggles between "
                             "Data Set 1 and Data Set 2 when clicked.  Data Set 1 is associated with Mass 1 and Data Set "
                             "2 is associated with Mass 2.  When this button is set on Data Set 1, data points for Mass 1 "
                             "will be marked with red/blue circles.  When this button is set to Data Set 2, Mass 2 will "
                             "be marked with green/yellow circles.")}));
  add(VCR, "Setupbutton",
      titled(QStringLiteral("Graphs Button"),
             {QStringLiteral("After you have marked the video from the maximum to minimum frames, you can press this "
                             "button to enter the data analysis options.")}));

  // VCRB reuses the control name Command6 from VCR, and the window part of the key keeps the two
  // entries apart.
  add(VCRB, "Command6",
      QStringLiteral("Use this button to enter the mass and inertia of the first object to be analyzed.  These "
                     "parameters are associated with Data Set 1 and are marked in the video with red/blue circles."));
  add(VCRB, "Command7",
      QStringLiteral("Use this button to enter the mass and inertia of the second object to be analyzed.  These "
                     "parameters are associated with Data Set 2 and are marked in the video with green/yellow "
                     "circles."));
  add(VCRB, "stepby",
      QStringLiteral("Use this button to enter the number of frames that are stepped for analysis purposes.  For "
                     "example, if this value is set to 2, then every other frame will be analyzed."));
  add(VCRB, "minimum_frame",
      QStringLiteral("Use this button to enter the minimum frame to be analyzed.  When playing the video with the Play "
                     "Button, the video will start playing from this frame."));
  add(VCRB, "Maximum_Frame",
      QStringLiteral("Use this button to enter the maximum frame to be analyzed.  When playing the video with the Play "
                     "Button, this will also be the last frame played."));
}

std::map<Key, std::function<QString()>>& table() {
  // An immediately invoked lambda builds the table once, on the first call, which also keeps its
  // construction after the file's constants are set.
  static std::map<Key, std::function<QString()>> t = [] {
    std::map<Key, std::function<QString()>> built;
    add_panel_entries(built);
    return built;
  }();
  return t;
}

}  // namespace

void set_help_topic(int topic) { state.help_topic = topic; }

void toggle_local_help() {
  // The wizard is checked first, then the Defaults dialog; with either open, the command shows
  // their button help and leaves the mode unchanged.
  if (wizard_shows_option_pages()) {
    message_box(wizard_button_help());
    return;
  }
  if (state.defaults_dialog_open) {
    message_box(defaults_dialog_help());
    return;
  }
  // Turning off restores the captions, drops the cursor override and clears the flag.
  if (state.local_help_on) {
    set_help_item_captions(QStringLiteral("Turn Local Help On"));
    set_no_drop_pointer(false);
    state.local_help_on = false;
    return;
  }
  // Turning on changes the captions and sets the flag, shows the instructions, and then puts up
  // the forbidden cursor.
  set_help_item_captions(QStringLiteral("Turn Local Help Off"));
  state.local_help_on = true;
  message_box(paragraphs({QStringLiteral("Move the No Drop mouse icon to anything you want to know more about and "
                                         "click the left mouse button."),
                          QStringLiteral("Use the menu item Help - Turn Local Help Off to turn local help off.")}));
  set_no_drop_pointer(true);
}

bool wizard_shows_option_pages() {
  if (!state.analysis_wizard_open) return false;
  // With no test installed, an open wizard counts as showing its option pages.
  return wizard_test() ? wizard_test()() : true;
}

// Installing an empty function removes the test again.
void set_wizard_option_pages_test(std::function<bool()> test) { wizard_test() = std::move(test); }

QString local_help_text(const QString& window, const QString& control) {
  const auto it = table().find({window, control});
  // A missing key, or an entry holding an empty function, yields "", which explain_in_local_help
  // treats as no help; stored functions run at each lookup, so texts are built when shown.
  return it != table().end() && it->second ? it->second() : QString();
}

void add_local_help(const QString& window, const QString& control, std::function<QString()> text) {
  // This replaces any entry under the same key, so setting a control up again overwrites its help
  // rather than adding a second entry.
  table()[{window, control}] = std::move(text);
}

void add_local_help(const QString& window, const QString& control, const QString& text) {
  // Fixed text is wrapped in a function so it shares one table with computed texts.
  add_local_help(window, control, std::function<QString()>([text] { return text; }));
}

bool explain_in_local_help(const QString& window, const QString& control) {
  // A false result tells the caller to go on with the control's own action.
  if (!state.local_help_on) return false;
  const QString text = local_help_text(window, control);
  // Controls with no entry, such as VCR's Command20, keep working while help is on.
  if (text.isEmpty()) return false;
  message_box(text);
  return true;
}

bool video_window_help() {
  if (!state.local_help_on) return false;
  // The text depends on the screen: video_mode 1 is the video analysis screen, and any other value
  // the graph screens.
  const QString screen =
      state.video_mode == 1
          ? QStringLiteral("This window displays the video experiments.  Clicking the left mouse button, in this "
                           "window, places a circle at the object's position.  Clicking the right mouse button, in "
                           "this window, steps the video forward.  The window is set up as an x-y coordinate system, "
                           "where x and y are zero at the lower left corner.")
          : QStringLiteral("This is the video window as it looks when in graphical analysis.  Notice that when using "
                           "the Step buttons, a mark moves on the video screen as a line moves on the graph.");
  message_box(titled(QStringLiteral("Video Screen"),
                     {screen, pair(QStringLiteral("NOTE:"),
                                   QStringLiteral("The video image may disappear when you open another application "
                                                  "on top of it.  To refresh the video, press the Play button or a "
                                                  "Step button."))}));
  // Returning true tells the caller the click was used for help.
  return true;
}

}  // namespace zvk
