/*
 * A two-page Defaults dialog. Some choices are written into state.settings as soon as they are
 * picked: the advanced interface, capture board, video problems, copy to temporary, capture saving
 * and lock. The others are kept in staged_ until Save Changes. load() fills the controls with
 * loading_ set, so the toggled handlers apply nothing, and records the current settings in
 * at_load_. Cancel, or closing through the frame, puts the immediately applied settings back from
 * at_load_. The free functions reach the single dialog by its name, and defaults_explanation turns
 * a group caption into the text shown when that caption is pressed.
 */
#include "shell/defaults_dialog.h"


#include "browser/browser_mode.h"
#include "core/child_dialog.h"
#include "core/local_help.h"
#include "core/experiment_state.h"
#include "core/settings.h"
#include "core/value_ranges.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/screen_modes.h"
#include "video/navigation.h"
#include "video/panels.h"
#include "video/video_commands.h"
#include "video/video_input.h"
#include "video/video_window.h"

#include <QFrame>
#include <QGroupBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <limits>
#include <map>

namespace zvk {

namespace {

// The top given to the hidden page; next_page swaps the pages by moving one here and the other to
// 0.
constexpr double OUT_OF_SIGHT = 10000;
// The child-dialog name by which dialog() finds the open dialog.
const QString NAME = QStringLiteral("about_zvk");

// "Yes." / "No." and their paragraph share one entry: the paragraph starts on the
// next line.
QString yes_no(const char* answer, const char* text) {
  // For example: "Yes.\nSelecting this option ...".
  return QString::fromLatin1(answer) + QLatin1Char('\n') + QString::fromLatin1(text);
}

const std::map<QString, QStringList>& explanations() {
  // Keys must equal the group captions exactly, since pressing a caption looks it up here.
  // "{settings folder}" is replaced when the text is shown.
  static const std::map<QString, QStringList> texts{
      {QStringLiteral("Allow data retrieving when opening a video file?"),
       {QStringLiteral("Select one of these defaults for opening video files."),
        yes_no("Yes.", "Selecting this option reveals an option box when opening an AVI file that allows you to open "
                       "data that you have previously saved."),
        yes_no("No.", "Selecting this option disallows opening of previously saved data when opening an avi file.")}},
      {QStringLiteral("Allow any name for a data file when saving data?"),
       {QStringLiteral("Select one of these defaults for saving data."),
        yes_no("Yes.", "Selecting this option allows you to save a data file in any file name."),
        yes_no("No.", "This option always saves the data file in the folder {settings folder}.  The data files will "
                      "have the same prefix as the AVI file and a DAT suffix.  For example, data for the AVI file "
                      "e1010.avi will be saved as e1010.dat in that folder.")}},
      {QStringLiteral("Use the browser mode as the default?"),
       {QStringLiteral("Use this option to select a user interface mode.  Yes selects the browser mode with easy access "
                       "to the htm documents on the CD."),
        QStringLiteral("To use the browser mode, you must have the Zelvan-Kinetics CD in your CD drive, or have copied "
                       "the CD to a hard drive.")}},
      {QStringLiteral("Use the advanced user interface?"),
       {QStringLiteral("Select Yes for Advanced Interface and No for Basic Interface."),
        QStringLiteral("Using the Basic Interface option reduces the number of buttons and simplifies the appearance."),
        QStringLiteral("You must select the Advanced Interface to access the Min Frame, Max Frame, Step by, and advanced "
                       "playing features buttons."),
        QStringLiteral("You must also be in the Advanced Interface to save experimental parameters and capture video "
                       "from within Zelvan-Kinetics.")}},
      {QStringLiteral("Is there a capture board installed?"),
       {QStringLiteral("If you have a capture card, then you can use this option.  If you select this option, then every "
                       "time you use the Open Video File button, you will have the option to open an existing file or "
                       "capture a new file. Use the FPS option to select a capture frame rate."),
        QStringLiteral("You must also be in the Advanced Interface and in the Non-Browser Mode to capture video from "
                       "within Zelvan-Kinetics.  See these options on this Default Page."),
        QStringLiteral("Run Zelvan-Kinetics Capture to see more capture options.")}},
      {QStringLiteral("Video Problems?"),
       {QStringLiteral("If the circles don't appear, or if other strange things are occuring, then the most likely "
                       "problem is the video driver.  The best fix, if possible, is to install the latest drivers."),
        QStringLiteral("Selecting Yes for this option may eliminate the problem.  However, video updates may be slower and "
                       "you may see short flashes each time you mark the video.")}},
      {QStringLiteral("Default video cursor?"),
       {QStringLiteral("Use these options to select a preferred video cursor.  This only affects the cursor in the video "
                       "screen that is used to mark the object.  Other video cursors can still be selected from the "
                       "menu bar, but the cursor you select here will be the default.")}},
      {QStringLiteral("Copy File to Temporary Directory?"),
       {QStringLiteral("This option stores the AVI file in a temporary file. Selecting Yes produces an option to use this "
                       "feature whenever you open an AVI file."),
        QStringLiteral("Selecting Automatic saves the avi file to a temporary file without user interaction."),
        QStringLiteral("You may find this option useful with a single CD on a network drive, or if you save captured "
                       "files to a floppy for transfer to other computers.")}},
      {QStringLiteral("Allow the captured file to be saved?"),
       {QStringLiteral("Selecting this option produces a File Saving window after you stop capture.  You can select a "
                       "default file name in the text box."),
        QStringLiteral("AVI files become large fast so if you save the capture file to a floppy, then you will be "
                       "limited to just a few seconds to complete your capture.")}},
      {QStringLiteral("Data Dimension Options"),
       {QStringLiteral("Use this option to change the maximum number of data points to be analyzed.")}},
      {QStringLiteral("Default FPS"),
       {QStringLiteral("Use this option to set the default frames per second.  This setting is used when no saved "
                       "parameters are found when opening an AVI file, and it is the default FPS for video capture.")}},
      {QStringLiteral("Video Speed Options"),
       {QStringLiteral("You can change the video playing speed.  The 386 setting is the fastest playing speed.  The "
                       "Pentium 100 setting is a slower speed.  If you want to reduce the playing speed more, you can "
                       "enter a number.  Making the number larger will reduce playing speed.  Making the number zero is "
                       "the fastest playing speed.  Try changing this value in 10000 increments until you obtain the "
                       "speed you want.")}},
      {QStringLiteral("Lock Defaults?"),
       {QStringLiteral("Selecting this option locks all defaults so they cannot be easily changed.  Defaults are saved "
                       "in the zvk.txt file in the folder {settings folder}.  The zvk.txt file is automatically created when "
                       "you press the Save button.  When Zelvan-Kinetics is opened, it looks for the zvk.txt file.  If "
                       "it finds it, it uses the defaults in that file."),
        QStringLiteral("WRITE THIS DOWN!!!"),
        QStringLiteral("Once you lock the defaults, you will not be able to use the Defaults menu item unless you first "
                       "delete the zvk.txt file.")}},
  };
  return texts;
}

void show_explanation(const QString& caption) { message_box(defaults_explanation(caption)); }

// The values the dialog holds until "Save Changes", and those it remembers at load.
struct Staged {
  // 10 is the code of "Up Arrow" in build_page1's cursor table.
  int cursor = 10;
  bool data_retrieval = false;
  bool any_file_name = true;
  bool browser_default = true;
  double speed = 0;
  double dimension = 50;
  double fps = 30;
  QString capture_file_name;
  QString temp_file_name;
};

struct AtLoad {
  // Besides what restore_immediate puts back, save compares browser_default and default_fps with
  // these to see what Save changed.
  bool browser_default = true;
  bool advanced = false;
  bool capture_board = false;
  bool capture_save = true;
  bool copy_to_temp = false;
  bool copy_automatic = false;
  bool video_problems = false;
  bool locked = false;
  float default_fps = 30;
};

class DefaultsDialog : public ChildDialog {
 public:
  DefaultsDialog() : ChildDialog(NAME, QStringLiteral("Zelvan-Kinetics Defaults")) {
    // The dialog is sized from the positions of the video controls. The pages take what is left
    // after the margins and the button row.
    const double width = vcr_left() - 20, height = vcrb_top() - 30;
    page_w_ = width - 240;
    page_h_ = height - 1100;
    page1_ = page(QStringLiteral("page1"), 0);
    // Page 1 starts in view and page 2 out of sight.
    page2_ = page(QStringLiteral("page2"), OUT_OF_SIGHT);
    build_page1();
    build_page2();
    const double buttons_top = page_h_ + 180;
    next_ = button("next_page", "Next Page", 600, buttons_top);
    auto* save = button("save_changes", "Save Changes", 2600, buttons_top);
    auto* cancel = button("cancel", "Cancel", 4600, buttons_top);
    connect(next_, &QPushButton::clicked, this, [this] { next_page(); });
    connect(save, &QPushButton::clicked, this, [] { save_defaults_dialog(); });
    connect(cancel, &QPushButton::clicked, this, [] { cancel_defaults_dialog(); });
    // This runs on every unload. Save and Cancel set finished_ first, so only a close through the
    // frame restores here.
    on_unload = [this] {
      // Closed through its frame: as Cancel, so no choice applied at once stays behind.
      if (!finished_) restore_immediate();
      state.defaults_dialog_open = false;
      restore_video_window();
    };
    // load() must follow the building of both pages, since it finds every control by its name.
    load();
    place(10, 10, width, height);
  }

  void save();
  void cancel();

 private:
  QFrame* page(const QString& name, double top) {
    auto* f = place_control(new QFrame(this), name, 120, top, page_w_, page_h_);
    f->setFrameShape(QFrame::Box);
    return f;
  }

  // A file-name box shows the start of its path, the whole path in its tooltip.
  static void show_path(QLineEdit* box, const QString& path) {
    box->setText(path);
    box->setCursorPosition(0);
    box->setToolTip(path);
  }

  QPushButton* button(const char* name, const char* caption, double left, double top) {
    // All three buttons share one size, 1800 by 420.
    return place_control(new QPushButton(QString::fromLatin1(caption), this), QString::fromLatin1(name), left, top, 1800,
                         420);
  }

  // An option group: a frame with its caption label and option buttons in a row.
  QGroupBox* group(QWidget* page, const char* name, const QString& caption, double left, double top, double width,
                   double height, bool frame_explains) {
    // The group's child names are derived from `name` with "_frame" and "_label" endings.
    auto* g = place_control(new QGroupBox(page), QString::fromLatin1(name) + QStringLiteral("_frame"), left, top, width,
                            height);
    auto* label = place_control(new QLabel(caption, g), QString::fromLatin1(name) + QStringLiteral("_label"), 120, 60,
                                width - 240, 300);
    label->setStyleSheet(QStringLiteral("QLabel { color: blue; text-decoration: underline; }"));
    // A caption longer than the group is wide takes a second line, in the same face
    // as the others; the group's options move down by that line.
    if (label->fontMetrics().horizontalAdvance(caption) > label->width()) {
      label->setWordWrap(true);
      const int extra = label->fontMetrics().lineSpacing();
      label->resize(label->width(), label->height() + extra);
      // option() reads this shift when placing each button of the group.
      g->setProperty("option_shift", extra);
    }
    on_press(label, [caption] {
      show_explanation(caption);
      return true;
    });
    // Preset, copy, capture and lock groups also explain when their frame is pressed; yes/no and
    // cursor groups explain only from the caption.
    if (frame_explains) {
      on_press(g, [caption] {
        show_explanation(caption);
        return true;
      });
    }
    return g;
  }

  QRadioButton* option(QGroupBox* g, const QString& name, const QString& caption, double left, double top,
                       double width = 1300) {
    auto* o = place_control(new QRadioButton(caption, g), name, left, top, width, 300);
    // Where the property was never set, toInt gives 0 and the button stays where placed.
    o->move(o->x(), o->y() + g->property("option_shift").toInt());
    o->setStyleSheet(QStringLiteral("QRadioButton { color: red; }"));
    return o;
  }

  QRadioButton* find_option(const char* name) const { return findChild<QRadioButton*>(QString::fromLatin1(name)); }
  QLineEdit* find_text(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name)); }

  void yes_no_group(QWidget* page, const char* name, const QString& caption, double left, double top,
                    std::function<void(bool)> chosen) {
    QGroupBox* g = group(page, name, caption, left, top, col_w_, row_h_, false);
    auto* yes = option(g, QString::fromLatin1(name) + QStringLiteral("_yes"), QStringLiteral("Yes"), 240, 420);
    auto* no = option(g, QString::fromLatin1(name) + QStringLiteral("_no"), QStringLiteral("No"), 1700, 420);
    connect(yes, &QRadioButton::toggled, this, [this, chosen](bool on) {
      if (on && !loading_) chosen(true);
    });
    connect(no, &QRadioButton::toggled, this, [this, chosen](bool on) {
      if (on && !loading_) chosen(false);
    });
  }

  // A group of two presets and "Choose your own." with a text box that stages its number.
  void preset_group(QWidget* page, const char* name, const QString& caption, double left, double top,
                    const QString& first, double first_value, const QString& second, double second_value,
                    double* staged) {
    // The text box holds the staged number. Choosing a preset writes its value into the box, and
    // the box's textChanged stages it.
    QGroupBox* g = group(page, name, caption, left, top, col_w_, row_h_, true);
    const QString n = QString::fromLatin1(name);
    auto* a = option(g, n + QStringLiteral("_") + preset_suffix(name, 0), first, 240, 360, 1900);
    auto* b = option(g, n + QStringLiteral("_") + preset_suffix(name, 1), second, 240, 640, 1900);
    auto* own = option(g, n + QStringLiteral("_own"), QStringLiteral("Choose your own."), 240, 920, 1900);
    auto* text = place_control(new QLineEdit(g), n + QStringLiteral("_text"), 2200, 890, col_w_ - 2400, 300);
    text->setEnabled(false);
    // `staged` points into staged_, which lives as long as the dialog and its connections.
    // leading_number reads whatever number the text starts with.
    connect(text, &QLineEdit::textChanged, this, [staged](const QString& t) { *staged = leading_number(t); });
    auto preset = [text](double v) {
      text->setText(QString::number(v));
      text->setEnabled(false);
    };
    connect(a, &QRadioButton::toggled, this, [this, preset, first_value](bool on) {
      if (on && !loading_) preset(first_value);
    });
    connect(b, &QRadioButton::toggled, this, [this, preset, second_value](bool on) {
      if (on && !loading_) preset(second_value);
    });
    connect(own, &QRadioButton::toggled, this, [text](bool on) {
      // "Choose your own." only enables the box; until the user types, the number already there
      // stays staged.
      if (on) text->setEnabled(true);
    });
  }

  // These suffixes build the preset buttons' names and are used again by load_preset to select
  // them. "dimension" gives 50/100, "fps" gives 30/25, and any other group gives 386/pentium.
  static QString preset_suffix(const char* name, int which) {
    const QString n = QString::fromLatin1(name);
    if (n == QLatin1String("dimension")) return which == 0 ? QStringLiteral("50") : QStringLiteral("100");
    if (n == QLatin1String("fps")) return which == 0 ? QStringLiteral("30") : QStringLiteral("25");
    return which == 0 ? QStringLiteral("386") : QStringLiteral("pentium");
  }

  void build_page1() {
    // Page 1 has two columns and four rows; col_w_ is also used by page 2.
    col_w_ = (page_w_ - 360) / 2;
    row_h_ = (page_h_ - 300) / 4;
    const double l = 120, r = 240 + col_w_;
    auto top = [this](int row) { return 60 + row * (row_h_ + 40); };
    yes_no_group(page1_, "retrieve", QStringLiteral("Allow data retrieving when opening a video file?"), l, top(0),
                 [this](bool v) { staged_.data_retrieval = v; });
    yes_no_group(page1_, "any_name", QStringLiteral("Allow any name for a data file when saving data?"), l, top(1),
                 [this](bool v) { staged_.any_file_name = v; });
    yes_no_group(page1_, "browser", QStringLiteral("Use the browser mode as the default?"), l, top(2),
                 [this](bool v) { staged_.browser_default = v; });
    // Applied at once, with help topic 10 for the advanced interface and 2 for the basic one.
    yes_no_group(page1_, "advanced", QStringLiteral("Use the advanced user interface?"), l, top(3), [](bool v) {
      set_advanced_interface(v);
      set_help_topic(v ? 10 : 2);
    });
    yes_no_group(page1_, "capture_board", QStringLiteral("Is there a capture board installed?"), r, top(0),
                 [](bool v) { state.settings.capture_board_installed = v; });
    yes_no_group(page1_, "video_problems", QStringLiteral("Video Problems?"), r, top(1),
                 [](bool v) { state.settings.video_problems = v; });
    QGroupBox* cursor = group(page1_, "cursor", QStringLiteral("Default video cursor?"), r, top(2), col_w_, row_h_, false);
    // The names built below are cursor_up_arrow, cursor_cross and cursor_size, which load()
    // selects by video_cursor code.
    const std::pair<const char*, int> cursors[] = {{"Up Arrow", 10}, {"Cross", 2}, {"Size", 5}};
    double left = 240;
    for (const auto& [caption, code] : cursors) {
      QString name = QStringLiteral("cursor_") + QString::fromLatin1(caption).toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
      auto* o = option(cursor, name, QString::fromLatin1(caption), left, 420, 1150);
      const int c = code;
      connect(o, &QRadioButton::toggled, this, [this, c](bool on) {
        if (on && !loading_) staged_.cursor = c;
      });
      left += 1150;
    }
  }

  void build_page2() {
    // Page 2 has three rows, and its columns reuse col_w_ from page 1, so build_page1 must run
    // first.
    row_h_ = (page_h_ - 200) / 3;
    const double l = 120, r = 240 + col_w_;
    auto top = [this](int row) { return 60 + row * (row_h_ + 40); };

    QGroupBox* copy = group(page2_, "copy_temp", QStringLiteral("Copy File to Temporary Directory?"), l, top(0), col_w_,
                            row_h_, true);
    auto* yes = option(copy, QStringLiteral("copy_temp_yes"), QStringLiteral("Yes"), 240, 360, 900);
    auto* no = option(copy, QStringLiteral("copy_temp_no"), QStringLiteral("No"), 1200, 360, 900);
    auto* automatic = option(copy, QStringLiteral("copy_temp_automatic"), QStringLiteral("Automatic"), 2160, 360);
    place_control(new QLabel(QStringLiteral("Default File Name"), copy), QStringLiteral("temp_file_label"), 240, 640,
                  col_w_ - 480, 270);
    auto* temp_text = place_control(new QLineEdit(copy), QStringLiteral("temp_file_text"), 240, 890, col_w_ - 480, 300);
    connect(temp_text, &QLineEdit::textChanged, this, [this, temp_text](const QString& t) {
      staged_.temp_file_name = t;
      temp_text->setToolTip(t);
    });
    // Yes gives copy without Automatic, No gives neither, and Automatic gives both.
    auto copy_choice = [this](bool copy_on, bool automatic_on) {
      if (loading_) return;
      state.settings.copy_to_temp = copy_on;
      state.settings.copy_to_temp_automatic = automatic_on;
    };
    connect(yes, &QRadioButton::toggled, this, [copy_choice](bool on) {
      if (on) copy_choice(true, false);
    });
    connect(no, &QRadioButton::toggled, this, [copy_choice](bool on) {
      if (on) copy_choice(false, false);
    });
    connect(automatic, &QRadioButton::toggled, this, [copy_choice](bool on) {
      if (on) copy_choice(true, true);
    });

    QGroupBox* capture = group(page2_, "capture_save", QStringLiteral("Allow the captured file to be saved?"), l, top(1),
                               col_w_, row_h_, true);
    auto* cyes = option(capture, QStringLiteral("capture_save_yes"), QStringLiteral("Yes"), 240, 360, 900);
    auto* cno = option(capture, QStringLiteral("capture_save_no"), QStringLiteral("No"), 1200, 360, 900);
    place_control(new QLabel(QStringLiteral("Default File Name"), capture), QStringLiteral("capture_file_label"), 240, 640,
                  col_w_ - 480, 270);
    auto* capture_text =
        place_control(new QLineEdit(capture), QStringLiteral("capture_file_text"), 240, 890, col_w_ - 480, 300);
    connect(capture_text, &QLineEdit::textChanged, this, [this, capture_text](const QString& t) {
      staged_.capture_file_name = t;
      capture_text->setToolTip(t);
    });
    connect(cyes, &QRadioButton::toggled, this, [this](bool on) {
      if (on && !loading_) state.settings.allow_capture_save = true;
    });
    connect(cno, &QRadioButton::toggled, this, [this](bool on) {
      if (on && !loading_) state.settings.allow_capture_save = false;
    });

    preset_group(page2_, "dimension", QStringLiteral("Data Dimension Options"), l, top(2),
                 QStringLiteral("50 data points."), 50, QStringLiteral("100 data points."), 100, &staged_.dimension);
    preset_group(page2_, "fps", QStringLiteral("Default FPS"), r, top(0), QStringLiteral("30 FPS (NTSC)"), 30,
                 QStringLiteral("25 FPS (PAL)"), 25, &staged_.fps);
    preset_group(page2_, "speed", QStringLiteral("Video Speed Options"), r, top(1), QStringLiteral("386/486"), 0,
                 QStringLiteral("Pentium"), 5000, &staged_.speed);

    QGroupBox* lock = group(page2_, "lock", QStringLiteral("Lock Defaults?"), r, top(2), col_w_, row_h_, true);
    auto* lyes = option(lock, QStringLiteral("lock_yes"), QStringLiteral("Yes"), 240, 360, 900);
    auto* lno = option(lock, QStringLiteral("lock_no"), QStringLiteral("No"), 1200, 360, 900);
    // Locking is applied at once, and its explanation shows as a warning.
    connect(lyes, &QRadioButton::toggled, this, [this](bool on) {
      if (!on || loading_) return;
      state.settings.defaults_locked = true;
      show_explanation(QStringLiteral("Lock Defaults?"));
    });
    connect(lno, &QRadioButton::toggled, this, [](bool on) {
      // This handler has no loading_ check; load() sets the same unlocked value anyway.
      if (on) state.settings.defaults_locked = false;
    });
  }

  void select(const char* name) {
    // A name that matches no button selects nothing.
    if (QRadioButton* o = find_option(name)) o->setChecked(true);
  }

  void select_yes_no(const char* group, bool yes) {
    // For example, ("browser", true) selects "browser_yes".
    select((QString::fromLatin1(group) + (yes ? QStringLiteral("_yes") : QStringLiteral("_no"))).toLatin1().constData());
  }

  // A preset group at load: the text box shows the value; a preset is selected when
  // the value is one, else "Choose your own." with the text box enabled.
  void load_preset(const char* group, double value, double first, double second) {
    // Filling the box also stages the value through textChanged. An fps of 29.97 selects fps_own
    // and leaves the box enabled; 25 selects fps_25 and disables it.
    const QString g = QString::fromLatin1(group);
    QLineEdit* text = find_text((g + QStringLiteral("_text")).toLatin1().constData());
    text->setText(QString::number(value));
    QString chosen = g + QStringLiteral("_own");
    if (value == first) chosen = g + QStringLiteral("_") + preset_suffix(group, 0);
    else if (value == second) chosen = g + QStringLiteral("_") + preset_suffix(group, 1);
    select(chosen.toLatin1().constData());
    text->setEnabled(chosen.endsWith(QLatin1String("_own")));
  }

  void load() {
    // Every toggled handler that applies or stages a choice checks loading_, so the selections
    // below change nothing.
    loading_ = true;
    // Opening the dialog unlocks: "No" of "Lock Defaults?".
    select("lock_no");
    state.settings.defaults_locked = false;
    // Taken after the unlock above, so at_load_.locked is false and Cancel leaves the defaults
    // unlocked.
    at_load_ = {state.settings.browser_mode_default, state.settings.advanced_interface, state.settings.capture_board_installed,
                state.settings.allow_capture_save, state.settings.copy_to_temp, state.settings.copy_to_temp_automatic,
                state.settings.video_problems, state.settings.defaults_locked, state.settings.default_fps};
    state.defaults_dialog_open = true;

    staged_.cursor = state.settings.video_cursor;
    staged_.data_retrieval = state.settings.allow_data_retrieval;
    staged_.any_file_name = state.settings.allow_any_data_file_name;
    staged_.browser_default = state.settings.browser_mode_default;
    // load_preset stages dimension, fps and speed through the text boxes; staged_ gets no direct
    // assignment for them.
    load_preset("dimension", state.settings.max_points, 50, 100);
    load_preset("fps", state.settings.default_fps, 30, 25);
    // Code 2 is Cross, 5 is Size, and any other code shows Up Arrow.
    select(state.settings.video_cursor == 2 ? "cursor_cross" : state.settings.video_cursor == 5 ? "cursor_size" : "cursor_up_arrow");
    select_yes_no("video_problems", state.settings.video_problems);
    select_yes_no("retrieve", state.settings.allow_data_retrieval);
    select_yes_no("browser", state.settings.browser_mode_default);
    select_yes_no("advanced", state.settings.advanced_interface);
    select_yes_no("capture_board", state.settings.capture_board_installed);
    select_yes_no("capture_save", state.settings.allow_capture_save);
    select_yes_no("any_name", state.settings.allow_any_data_file_name);
    load_preset("speed", state.settings.video_speed_delay, 0, 5000);
    if (!state.settings.copy_to_temp) select("copy_temp_no");
    else select(state.settings.copy_to_temp_automatic ? "copy_temp_automatic" : "copy_temp_yes");
    // show_path's setText also stages the two file names through their textChanged handlers.
    show_path(find_text("capture_file_text"), state.settings.capture_file_name);
    show_path(find_text("temp_file_text"), state.settings.temp_file_name);
    loading_ = false;
  }

  void next_page() {
    // The button's caption tells which page is shown.
    const bool to_second = next_->text() == QLatin1String("Next Page");
    next_->setText(to_second ? QStringLiteral("Previous Page") : QStringLiteral("Next Page"));
    set_control_geometry(to_second ? page1_ : page2_, 120, OUT_OF_SIGHT, page_w_, page_h_);
    set_control_geometry(to_second ? page2_ : page1_, 120, 0, page_w_, page_h_);
  }

  // Staged values never reached state.settings, so only the immediately applied ones are put back
  // here.
  void restore_immediate() {
    set_advanced_interface(at_load_.advanced);
    set_help_topic(at_load_.advanced ? 10 : 2);
    state.settings.capture_board_installed = at_load_.capture_board;
    state.settings.allow_capture_save = at_load_.capture_save;
    state.settings.copy_to_temp = at_load_.copy_to_temp;
    state.settings.copy_to_temp_automatic = at_load_.copy_automatic;
    state.settings.video_problems = at_load_.video_problems;
    state.settings.defaults_locked = at_load_.locked;
  }

  QFrame* page1_;
  QFrame* page2_;
  QPushButton* next_;
  double page_w_ = 0, page_h_ = 0, col_w_ = 0, row_h_ = 0;
  bool loading_ = false;
  bool finished_ = false;
  Staged staged_;
  AtLoad at_load_;
};

void DefaultsDialog::save() {
  // Set first, so that the on_unload run by unload() below does not undo the immediate choices.
  finished_ = true;
  state.settings.video_cursor = staged_.cursor;
  sync_menu_checks();
  apply_video_cursor();
  state.settings.capture_file_name = staged_.capture_file_name;
  state.settings.temp_file_name = staged_.temp_file_name;
  state.settings.allow_data_retrieval = staged_.data_retrieval;
  state.settings.allow_any_data_file_name = staged_.any_file_name;
  set_browser_mode_default(staged_.browser_default);
  // NaN or infinity gives 0, and a negative delay becomes 0.
  state.settings.video_speed_delay = std::isfinite(staged_.speed) ? std::max(0.0, staged_.speed) : 0;
  // A rate outside its range (or text that is no number) keeps the old default.
  if (fps_range.contains(staged_.fps)) {
    state.settings.default_fps = static_cast<float>(staged_.fps);
    if (state.settings.default_fps != at_load_.default_fps) set_frame_rate(state.settings.default_fps);
  }
  // Clamped to 10..10000 and rounded, with NaN or infinity giving 10. For example, 7 becomes 10
  // and 123.6 becomes 124.
  const double dimension = std::isfinite(staged_.dimension) ? std::clamp(staged_.dimension, 10.0, 10000.0) : 10.0;
  set_max_points(static_cast<int>(std::lround(dimension)));

  // The new maximum point count comes first; the arrays, frame position and point count are then
  // brought in line with it before the settings are written.
  resize_data_arrays();
  clamp_and_seek();
  recount_points();
  write_settings();
  place_basic_video_frame();
  arrange_readouts();

  set_browser_mode(state.settings.browser_mode_default);
  // Browser mode newly switched on loads the browser; if the browser is unavailable, the mode is
  // turned off again, otherwise the video window is unloaded.
  if (state.browser_mode && !at_load_.browser_default) {
    load_browser_window();
    if (state.browser_unavailable) {
      disable_browser_mode();
    } else {
      unload_video_window();
    }
  } else if (!state.browser_mode && at_load_.browser_default) {
    // Browser mode newly switched off closes an open Browser window.
    if (QWidget* browser = find_window(QStringLiteral("Browser"))) close_child_window(browser);
  }

  // Pending events run before the dialog unloads. After that, a video window without an open video
  // is unloaded, and an open video is redrawn.
  let_events_run();
  unload();
  if (!state.video_open) {
    unload_video_window();
  } else {
    resize_data_arrays();
    refresh_video();
    redraw_overlay();
  }
  // Browser mode switched on brings the browser; the menus follow the screen.
  settle(current_screen());
}

void DefaultsDialog::cancel() {
  finished_ = true;
  // Only the immediately applied settings need undoing; nothing staged is kept.
  restore_immediate();
  let_events_run();
  unload();
  if (!state.video_open) {
    unload_video_window();
  } else {
    refresh_video();
    redraw_overlay();
  }
}

// nullptr when no Defaults dialog is open.
DefaultsDialog* dialog() { return dynamic_cast<DefaultsDialog*>(find_dialog(NAME)); }

}  // namespace

QString defaults_explanation(const QString& caption) {
  const auto it = explanations().find(caption);
  // An unknown caption gives an empty string.
  if (it == explanations().end()) return QString();
  QStringList lines{caption};
  // The caption comes first, then each paragraph after an empty line.
  for (const QString& paragraph : it->second) lines << QString() << paragraph;
  return message_lines(lines).replace(QStringLiteral("{settings folder}"), settings_folder());
}

void open_defaults() {
  // While the defaults are locked, only a message shows, and the dialog does not open.
  if (state.settings.defaults_locked) {
    message_box(QStringLiteral("The Defaults have been locked."));
    return;
  }
  show_defaults_dialog();
}

void show_defaults_dialog() {
  // An open dialog is cancelled first, so at most one exists and its immediate choices are undone
  // before the new one loads.
  if (DefaultsDialog* d = dialog()) d->cancel();
  // The dialog is not kept here; it is reached afterwards through find_dialog by its name.
  new DefaultsDialog();
}

void cancel_defaults_dialog() {
  if (DefaultsDialog* d = dialog()) d->cancel();
}

void save_defaults_dialog() {
  if (DefaultsDialog* d = dialog()) d->save();
}

bool defaults_dialog_loaded() { return dialog() != nullptr; }

}  // namespace zvk
