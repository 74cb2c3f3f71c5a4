/*
 * Holds four child dialogs: the Save Data chooser, a Save Data As file browser, a mass and
 * rotational inertia editor, and the Experimental Parameters dialog, which runs the step for each
 * checked parameter in turn. Each public show function first unloads any dialog of the same name
 * found by `find_dialog`, then creates a new one. The parameters dialog watches the state's
 * pending-mode flags and the m_or_i window to tell when a step is over, and the m_or_i window
 * clears its box through clear_parameter_check when it closes. clipboard_data_text builds the
 * tab-separated text that the clipboard option copies.
 */
#include "files/save_dialogs.h"

#include "core/control_panels.h"
#include "core/child_dialog.h"
#include "core/experiment_state.h"
#include "core/readouts.h"
#include "files/avi_chunk.h"
#include "files/data_file.h"
#include "files/opening.h"
#include "files/project_window.h"
#include "marking/scale_origin.h"
#include "platform/app_paths.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "video/navigation.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

namespace zvk {

namespace {

// The top coordinate the parameters dialog moves to while its steps run, which takes it out of
// view without closing it.
constexpr double OUT_OF_SIGHT = 20000;
// Shown when the directory of a newly chosen drive cannot be listed.
const QString DRIVE_MESSAGE = QStringLiteral("Check your disk drive for a missing floppy or your CD drive for a missing CD.");

// Used as the unload action of three dialogs; does nothing while no video is open.
void redraw_video_with_marks() {
  if (!state.video_open) return;
  apply_and_refresh();
  redraw_overlay();
}

// The default size uses the same units as the positions given to `place_control`.
QPushButton* push_button(QWidget* parent, const char* name, const char* caption, double left, double top,
                         double width = 1200, double height = 420) {
  return place_control(new QPushButton(QString::fromLatin1(caption), parent), QString::fromLatin1(name), left, top,
                       width, height);
}

// ---- Save_dat_txt ----

const QString SAVE_NOTE = QStringLiteral(
    "The Save Experimental Parameters option is not enabled unless you are in the Advanced Interface Mode.  Use the "
    "menu item Defaults and the topic 'Use the advanced user interface?' for more information.");

// Each help text of the Save Data chooser ends with the note on the advanced interface.
QString save_help(const QString& text) { return message_lines({text, QString(), QStringLiteral("Note:"), SAVE_NOTE}); }

// A number as the clipboard text writes it: one blank before a non-negative value.
QString clip_number(float v) {
  // A leading blank lines up non-negative values with negative ones in the columns: "1.5" becomes
  // " 1.5" while "-2" stays as it is.
  const QString t = format_data_number(v);
  return t.startsWith(QLatin1Char('-')) ? t : QStringLiteral(" ") + t;
}

class SaveDatTxt : public ChildDialog {
 public:
  SaveDatTxt() : ChildDialog(QStringLiteral("Save_dat_txt"), QStringLiteral("Save Data")) {
    clipboard_ = place_control(new QRadioButton(QStringLiteral("Copy data to the clipboard."), this),
                               QStringLiteral("Option1"), 240, 180, 3500, 300);
    data_ = place_control(new QRadioButton(QStringLiteral("Save data in a data file."), this),
                          QStringLiteral("save_data"), 240, 540, 3500, 300);
    params_ = place_control(new QRadioButton(QStringLiteral("Save experimental parameters in avi file."), this),
                            QStringLiteral("save_parameters"), 240, 900, 3500, 300);
    tracker_ = place_control(new QRadioButton(QStringLiteral("Tracker project (.trk)"), this),
                             QStringLiteral("save_tracker_project"), 240, 1260, 3500, 300);
    clipboard_->setChecked(true);
    // Clipboard copying is the default choice. The AVI parameters option can be chosen only in the
    // advanced interface.
    params_->setEnabled(state.settings.advanced_interface);
    // The fourth option at the spacing of the other three, the buttons below it.
    QPushButton* ok = push_button(this, "Command2", "OK", 480, 1740);
    QPushButton* cancel = push_button(this, "Command1", "Cancel", 2160, 1740);
    help_on_press(clipboard_, save_help(QStringLiteral("Use this option to copy the data onto the clipboard.")));
    help_on_press(data_, save_help(QStringLiteral(
                             "Use this option to save experimental data.  The data will be saved in a file with the "
                             "dat suffix.  You can open this file in a word processor or a spreadsheet.  Use the menu "
                             "item Defaults, then press 'Allow any name for a data file when saving data?' for more "
                             "information.")));
    help_on_press(params_, QStringLiteral("Use this option to save experimental parameters.  These include masses, "
                                          "FPS, video scale, etc."));
    help_on_press(tracker_, QStringLiteral("Use this option to save the marks, the scale, the origin and the axes as a "
                                           "project of Tracker, the free video-analysis program."));
    // Each button gets a help text and an action.
    on_click(ok, save_help(QStringLiteral("Press this button to continue.")), [this] { ok_click(); });
    on_click(cancel, save_help(QStringLiteral("Press this button to exit without saving.")), [this] { unload(); });
    on_unload = [] { redraw_video_with_marks(); };
    place(1940, 1940, 4000, 2740);
  }

 private:
  // Only the checked option runs, and each branch closes this dialog. When no branch matches, the
  // dialog stays open.
  void ok_click() {
    if (clipboard_->isChecked()) {
      QWidget* main = main_window();
      // The main window's title heads the text; without a main window the video name is used.
      const QString caption = main ? main->windowTitle() : QStringLiteral("Zelvan-Kinetics-") + state.video_name;
      clear_clipboard();
      set_clipboard_text(clipboard_data_text(caption));
      unload();
    } else if (data_->isChecked()) {
      // With any name allowed, the Save As browser takes over and this chooser closes.
      if (state.settings.allow_any_data_file_name) {
        show_data_save_as();
        unload();
        return;
      }
      // The write replaces the old file in one step, so a failure leaves it whole.
      write_data_file(state.data_file_path, true);
      unload();
    } else if (params_->isChecked() && params_->isEnabled()) {
      // The close and reopen actions are set before the AVI write. The reopen action also clamps
      // the frame range and updates the readouts.
      set_video_reopen_hooks(close_video, [] {
        open_video();
        clamp_frame_range();
        update_readouts();
      });
      write_avi_parameters();
      unload();
    } else if (tracker_->isChecked()) {
      // The suggested name is the video's with a "trk" extension. Cancel or an empty name skips
      // the write, but the dialog still closes.
      const auto path = save_file_name(QStringLiteral("Save Tracker Project"),
                                       replace_extension(state.video_file, QStringLiteral("trk")),
                                       QStringLiteral("Tracker project (*.trk)"));
      if (path && !path->isEmpty()) write_tracker_project_file(*path);
      unload();
    }
  }

  QRadioButton* clipboard_;
  QRadioButton* data_;
  QRadioButton* params_;
  QRadioButton* tracker_;
};

// ---- data_save_as ----

class DataSaveAs : public ChildDialog {
 public:
  // The edit box always holds the full target path: the shown directory joined with `file_name_`.
  // The lists only change those two parts.
  DataSaveAs() : ChildDialog(QStringLiteral("data_save_as"), QStringLiteral("Save Data As")) {
    place_control(new QLabel(QStringLiteral("Save Data File as:"), this), QStringLiteral("Label1"), 120, 120, 5700, 270);
    text1_ = place_control(new QLineEdit(this), QStringLiteral("Text1"), 120, 420, 5700, 330);
    file1_ = place_control(make_list(this, QString()), QStringLiteral("File1"), 120, 900, 2760, 2100);
    drive1_ = place_control(make_drive_list(this, QString()), QStringLiteral("Drive1"), 3060, 900, 2760, 315);
    dir_path_ = place_control(new QLabel(this), QStringLiteral("dir_path"), 3060, 1250, 2760, 240);
    dir1_ = place_control(make_list(this, QString()), QStringLiteral("Dir1"), 3060, 1520, 2760, 1480);
    QPushButton* ok = push_button(this, "Command1", "OK", 1440, 3120);
    QPushButton* cancel = push_button(this, "Command2", "Cancel", 3120, 3120);

    // Choosing a file copies its name into the path; a double click saves at once.
    connect(file1_, &QListWidget::itemSelectionChanged, this, [this] {
      if (!file1_->currentItem()) return;
      file_name_ = file1_->currentItem()->text();
      rebuild_path();
    });
    connect(file1_, &QListWidget::itemDoubleClicked, this, [this] { ok_click(); });
    connect(dir1_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { show_dir(directory_of_entry(dir1_, item->text())); });
    // If the drive cannot be listed, the browser falls back to the program's folder.
    connect(drive1_, &QComboBox::currentIndexChanged, this, [this] {
      if (!show_directory(dir1_, drive1_->currentText())) {
        message_box(DRIVE_MESSAGE);
        show_dir(state.app_path);
        return;
      }
      show_dir(drive1_->currentText());
    });
    connect(ok, &QPushButton::clicked, this, [this] { ok_click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { unload(); });
    on_unload = [] { redraw_video_with_marks(); };

    // Starts on "<video name>.dat" in the data file folder.
    file_name_ = state.video_name + QStringLiteral(".dat");
    show_dir(data_file_folder());
    const double width = 6000, height = 4000;
    place(centred_left(width), centred_top(height), width, height);
  }

 private:
  // Creates the folder if it is missing. If it cannot be listed, nothing else changes. Otherwise
  // the drive, label and `.dat` file list follow the directory shown, while the file name is kept
  // across moves.
  void show_dir(const QString& dir) {
    QDir().mkpath(dir);
    if (!show_directory(dir1_, dir)) return;
    const QString shown = shown_directory(dir1_);
    select_drive(drive1_, drive_of(shown));
    dir_path_->setText(QDir::toNativeSeparators(shown));
    show_files(file1_, shown, {QStringLiteral("*.dat")});
    if (file_name_.isEmpty()) file_name_ = state.video_name + QStringLiteral(".dat");
    rebuild_path();
  }

  void rebuild_path() { text1_->setText(QDir(shown_directory(dir1_)).filePath(file_name_)); }

  void ok_click() {
    // Blank input does nothing.
    QString path = normalize_path(text1_->text().trimmed());
    if (path.isEmpty()) return;
    // A bare name is saved in the directory shown.
    if (QFileInfo(path).isRelative()) path = QDir(shown_directory(dir1_)).filePath(path);
    // Cancel at the replace question keeps the dialog open.
    if (QFileInfo::exists(path) &&
        message_box(QStringLiteral("Replace existing file?"), Buttons::OkCancel, QStringLiteral("Save Data File As")) ==
            Answer::Cancel)
      return;
    // The dialog closes only after a successful write, so a failed save keeps the path for another
    // try.
    if (write_data_file(path)) unload();
  }

  QLineEdit* text1_;
  QListWidget* file1_;
  QListWidget* dir1_;
  QComboBox* drive1_;
  QLabel* dir_path_;
  QString file_name_;
};

// ---- m_or_i ----

class MassOrInertia : public ChildDialog {
 public:
  // Object 2 edits mass 2 and inertia 2; any other number edits object 1.
  explicit MassOrInertia(int object)
      : ChildDialog(QStringLiteral("m_or_i"), QStringLiteral("Change Mass or Rotational Inertia")), object_(object) {
    auto* title = place_control(new QLabel(object == 2 ? QStringLiteral("Mass 2") : QStringLiteral("Mass 1"), this),
                                QStringLiteral("Label3"), 240, 120, 3500, 600);
    QFont big = title->font();
    big.setPointSize(18);
    big.setBold(true);
    title->setFont(big);
    auto* info = place_control(new QLabel(QStringLiteral("This is the object's mass (kg) and rotational inertia (kg "
                                                         "m^2).  You may enter new values below."),
                                          this),
                               QStringLiteral("Label4"), 240, 780, 3500, 720);
    info->setWordWrap(true);
    auto* mass_link = place_control(new QLabel(QStringLiteral("Enter a new mass."), this), QStringLiteral("Label1"), 240,
                                    1600, 3500, 300);
    text1_ = place_control(new QLineEdit(this), QStringLiteral("Text1"), 240, 1950, 3500, 330);
    auto* inertia_link = place_control(new QLabel(QStringLiteral("Enter a new rotational inertia."), this),
                                       QStringLiteral("Label2"), 240, 2450, 3500, 300);
    text2_ = place_control(new QLineEdit(this), QStringLiteral("Text2"), 240, 2800, 3500, 330);
    for (QLabel* link : {mass_link, inertia_link})
      link->setStyleSheet(QStringLiteral("QLabel { color: blue; text-decoration: underline; }"));
    QPushButton* ok = push_button(this, "Command1", "OK", 360, 3480);
    QPushButton* cancel = push_button(this, "Command2", "Cancel", 2280, 3480);

    const float mass = object == 2 ? state.params.mass2 : state.params.mass1;
    const float inertia = object == 2 ? state.params.inertia2 : state.params.inertia1;
    // Seven significant digits show a float without noise, so 0.1f appears as "0.1".
    text1_->setText(QString::number(static_cast<double>(mass), 'g', 7));
    text2_->setText(QString::number(static_cast<double>(inertia), 'g', 7));
    text1_->selectAll();
    // The filter selects a box's whole text each time it gains focus.
    for (QLineEdit* e : {text1_, text2_}) e->installEventFilter(this);

    on_press(mass_link, [] {
      message_box(message_lines({QStringLiteral("Enter a new mass."), QString(),
                                 QStringLiteral("You can enter the mass in the text box.  Mass is needed for momentum, "
                                                "force, and energy calculations.")}));
      return true;
    });
    on_press(inertia_link, [] {
      message_box(message_lines({QStringLiteral("Enter a new rotational inertia."), QString(),
                                 QStringLiteral("You can enter the rotational inertia in the text box.  Rotational "
                                                "inertia is needed for angular momentum, torque, and rotational energy "
                                                "calculations.")}));
      return true;
    });
    connect(ok, &QPushButton::clicked, this, [this] { ok_click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { unload(); });
    // However it closes, the parameters window's box for this object is done.
    on_unload = [object] {
      clear_parameter_check(object == 2 ? QStringLiteral("Mass 2") : QStringLiteral("Mass 1"));
      redraw_video_with_marks();
    };
    const double width = 4000, height = 4700;
    place(centred_left(width), centred_top(height), width, height);
    text1_->setFocus();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      // The select is deferred to the event loop so it runs after the focus change has been
      // handled; run at once, that handling could undo the selection.
      if (auto* e = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, e, &QLineEdit::selectAll);
    }
    return ChildDialog::eventFilter(watched, event);
  }

 private:
  void ok_click() {
    // Each field is checked on its own. A value that is not finite, is negative or is beyond the
    // float range leaves the old value, so "-1" for the mass still lets a valid inertia through.
    clear_parameter_check(object_ == 2 ? QStringLiteral("Mass 2") : QStringLiteral("Mass 1"));
    const double mass = leading_number(text1_->text());
    if (std::isfinite(mass) && mass >= 0 && mass <= std::numeric_limits<float>::max()) {
      float& m = object_ == 2 ? state.params.mass2 : state.params.mass1;
      m = static_cast<float>(mass);
      // Only the mass has a readout; the new inertia is stored without one.
      set_readout(object_ == 2 ? readout_panel().mass2 : readout_panel().mass1, format_number(m));
    }
    const double inertia = leading_number(text2_->text());
    if (std::isfinite(inertia) && inertia >= 0 && inertia <= std::numeric_limits<float>::max())
      (object_ == 2 ? state.params.inertia2 : state.params.inertia1) = static_cast<float>(inertia);
    unload();
  }

  int object_;
  QLineEdit* text1_;
  QLineEdit* text2_;
};

// ---- exp_parameters ----

class ExpParameters : public ChildDialog {
 public:
  // Six boxes sit in two groups. `parameters_dialog_open` is true from construction until unload.
  ExpParameters() : ChildDialog(QStringLiteral("exp_parameters"), QStringLiteral("Zelvan-Kinetics Experimental Parameters")) {
    auto* intro = place_control(
        new QLabel(QStringLiteral("You are almost ready to analyze the video, however, you may want to change some "
                                  "experimental parameters first.  Select the experimental parameters you want to "
                                  "change, then press the OK button.  If you do not want to change any parameters, "
                                  "then press the Cancel button."),
                   this),
        QStringLiteral("Label1"), 240, 120, 6600, 1100);
    intro->setWordWrap(true);
    frame1_ = place_control(new QGroupBox(QStringLiteral("Most often used parameters"), this), QStringLiteral("Frame1"),
                            240, 1320, 3240, 2000);
    frame2_ = place_control(new QGroupBox(QStringLiteral("Less often used parameters"), this), QStringLiteral("Frame2"),
                            3660, 1320, 3240, 2000);
    fps_ = check(frame1_, "Check1", "FPS - frames per second", 360);
    scale_ = check(frame1_, "Check2", "Video Scale", 720);
    mass1_ = check(frame1_, "Check4", "Mass 1 ", 1080);
    step_ = check(frame1_, "Check6", "Step by", 1440);
    mass2_ = check(frame2_, "Check5", "Mass 2", 360);
    origin_ = check(frame2_, "Check3", "Video Origin", 720);
    // Only any_checked uses this list. The order of the steps is set by pass.
    boxes_ = {fps_, scale_, origin_, mass1_, mass2_, step_};
    QPushButton* ok = push_button(this, "Command1", "OK", 1800, 3600);
    QPushButton* cancel = push_button(this, "Command2", "Cancel", 3720, 3600);

    const QString intro_help = QStringLiteral(
        "Selecting these options will cause the computer to automatically prompt you for values after you press the "
        "OK button.  You can also change these values later using these methods:");
    on_press(frame1_, [intro_help] {
      message_box(message_lines(
          {QStringLiteral("Most often used parameters"), QString(), intro_help, QString(),
           QStringLiteral("Use the 'FPS' main menu item to change the FPS value."), QString(),
           QStringLiteral("Use the 'Video Scale' main menu item followed by the 'New Scale' sub-menu option to change "
                          "the Video Scale."),
           QString(), QStringLiteral("Use the 'Mass 1' button to change Mass 1."), QString(),
           QStringLiteral("Use the 'Step by' button to change the Step by value.")}));
      return true;
    });
    on_press(frame2_, [intro_help] {
      message_box(message_lines(
          {QStringLiteral("Less often used parameters"), QString(), intro_help, QString(),
           QStringLiteral("Use the 'Mass 2' button to change Mass 2."), QString(),
           QStringLiteral("Use the 'Video Scale' main menu item followed by the 'New Origin' sub-menu option to "
                          "change the Video Origin.")}));
      return true;
    });
    // OK starts the walk over the checked boxes; Cancel closes without running any step.
    connect(ok, &QPushButton::clicked, this, [this] { walk(); });
    connect(cancel, &QPushButton::clicked, this, [this] { unload(); });
    on_unload = [] {
      state.parameters_dialog_open = false;
      restore_video_window();
    };
    state.parameters_dialog_open = true;
    // As large as its controls need and centred over the video, not over the whole
    // video area: the passes that follow are worked in the video window.
    place(centred_left(PARAMS_WIDTH), centred_top(PARAMS_HEIGHT), PARAMS_WIDTH, PARAMS_HEIGHT);
  }

  static constexpr double PARAMS_WIDTH = 7140, PARAMS_HEIGHT = 4700;

  // Maps the item names that clear_parameter_check receives to their boxes. The Mass 1 caption
  // ends in a blank, hence the trim. FPS and Step by have no entry and give null.
  QCheckBox* box(const QString& item) const {
    if (item == QLatin1String("Video Scale")) return scale_;
    if (item == QLatin1String("Video Origin")) return origin_;
    if (item.trimmed() == QLatin1String("Mass 1")) return mass1_;
    if (item == QLatin1String("Mass 2")) return mass2_;
    return nullptr;
  }

 private:
  static QCheckBox* check(QGroupBox* frame, const char* name, const char* caption, double top) {
    return place_control(new QCheckBox(QString::fromLatin1(caption), frame), QString::fromLatin1(name), 240, top, 2800,
                         300);
  }

  // pass disables a box when its step starts, so a box that is checked but disabled is a step in
  // progress. `done` only unchecks it, and the box stays disabled.
  static bool running(QCheckBox* c) { return c->isChecked() && !c->isEnabled(); }
  static void done(QCheckBox* c) { c->setChecked(false); }

  bool any_checked() const {
    return std::any_of(boxes_.begin(), boxes_.end(), [](QCheckBox* c) { return c->isChecked(); });
  }

  // Clears the boxes whose step has ended for any reason; true when one was cleared.
  bool sync_with_modes() {
    bool changed = false;
    // A scale or origin step ends when its pending flag drops. A mass step ends when its m_or_i
    // window is gone or unloading, since the QPointer turns null once the window is deleted.
    if (running(scale_) && !state.new_scale_pending) done(scale_), changed = true;
    if (running(origin_) && !state.new_origin_pending) done(origin_), changed = true;
    for (QCheckBox* m : {mass1_, mass2_}) {
      if (running(m) && (mass_window_.isNull() || mass_window_->unloading())) done(m), changed = true;
    }
    return changed;
  }

  // One pass over the boxes in their order; true when a step ran.
  bool pass() {
    // FPS runs to completion in one call, so its box is cleared at once.
    if (fps_->isChecked()) {
      set_fps_video();
      done(fps_);
      return true;
    }
    if (scale_->isChecked() && scale_->isEnabled()) {
      scale_->setEnabled(false);
      // If the mode did not start, the box is cleared at once instead of waiting.
      start_new_scale();  // "There is no video open." or Cancel leave the mode off
      if (!state.new_scale_pending) done(scale_);
      return true;
    }
    // Origin waits until the scale box is clear.
    if (origin_->isChecked() && origin_->isEnabled() && !scale_->isChecked()) {
      origin_->setEnabled(false);
      start_new_origin();  // ends a New Scale still waiting for its points
      if (!state.new_origin_pending) done(origin_);
      return true;
    }
    // While scale or origin is still running, no later step starts.
    if (scale_->isChecked() || origin_->isChecked()) return false;
    for (QCheckBox* m : {mass1_, mass2_}) {
      if (m->isChecked() && m->isEnabled() && (m == mass1_ || !mass1_->isChecked())) {
        m->setEnabled(false);
        show_m_or_i(m == mass1_ ? 1 : 2);
        // The window is kept so that sync_with_modes can tell when it closes; if none opened, the
        // box is cleared now.
        mass_window_ = find_dialog(QStringLiteral("m_or_i"));
        if (mass_window_.isNull()) done(m);
        return true;
      }
      // A running mass 1 holds back mass 2, and any running mass holds back the step.
      if (m->isChecked()) return false;
    }
    if (step_->isChecked() && step_->isEnabled()) {
      // The box is cleared before set_frame_step runs, so the step counts as done once that call
      // returns.
      step_->setEnabled(false);
      done(step_);
      set_frame_step();
      update_readouts();
      return true;
    }
    return false;
  }

  // The walk runs in a nested event loop inside the OK click. The dialog can be deleted while
  // events run, so only the QPointer is used after each event-processing call. The walk stops when
  // the dialog is gone or unloading, when the main window is hidden, or when no box is left
  // checked.
  void walk() {
    QPointer<ExpParameters> self(this);
    move_to(10, OUT_OF_SIGHT, PARAMS_WIDTH, PARAMS_HEIGHT);
    redraw_video_with_marks();
    auto alive = [&self] {
      QWidget* main = main_window();
      return self && !self->unloading() && (!main || main->isVisible());
    };
    for (;;) {
      let_events_run();
      if (!alive()) break;
      const bool cleared = sync_with_modes();
      if (!any_checked()) break;
      const bool ran = pass();
      if (!alive()) break;
      // Nothing moves until the user acts: wait for the next event.
      if (!cleared && !ran && any_checked() && QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      if (!alive()) break;
    }
    // The dialog unloads itself when the walk ends, unless it is already gone or unloading.
    if (self && !self->unloading()) self->unload();
  }

  QGroupBox* frame1_;
  QGroupBox* frame2_;
  QCheckBox *fps_, *scale_, *mass1_, *step_, *mass2_, *origin_;
  std::vector<QCheckBox*> boxes_{};
  QPointer<ChildDialog> mass_window_;
};

// A dialog of that name but of another type gives null.
ExpParameters* exp_dialog() { return dynamic_cast<ExpParameters*>(find_dialog(QStringLiteral("exp_parameters"))); }

}  // namespace

void show_save_dat_txt() {
  if (ChildDialog* old = find_dialog(QStringLiteral("Save_dat_txt"))) old->unload();
  // The new dialog is not kept here; later calls find it by its name.
  new SaveDatTxt();
}

// Output: the caption, a blank line, Mass 1 always, then Mass 2 and the inertias only when they
// are non-zero, then a blank line. Lines end in CR LF and fields are separated by tabs.
QString clipboard_data_text(const QString& caption) {
  const QString tab = QStringLiteral("\t"), end = QStringLiteral("\r\n");
  QString t = caption + end + end;
  t += QStringLiteral("Mass 1") + tab + clip_number(state.params.mass1) + tab + QStringLiteral("kg") + end;
  if (state.params.mass2 != 0) t += QStringLiteral("Mass 2") + tab + clip_number(state.params.mass2) + tab + QStringLiteral("kg") + end;
  if (state.params.inertia1 != 0)
    t += QStringLiteral("Inertia 1") + tab + clip_number(state.params.inertia1) + tab + QStringLiteral("kgm^2") + end;
  if (state.params.inertia2 != 0)
    t += QStringLiteral("Inertia 2") + tab + clip_number(state.params.inertia2) + tab + QStringLiteral("kgm^2") + end;
  t += end;
  const std::size_t count = static_cast<std::size_t>(stored_points());
  if (count == 0) return t;
  const float unmarked = UNMARKED;
  // The columns are chosen from point 0 alone. Data set 2's columns appear only when both sets
  // mark point 0, and every stored row up to `count` is written.
  const bool set1 = state.x1_values[0] != unmarked;
  const bool both = set1 && state.x2_values[0] != unmarked;
  // With data set 1 unmarked at point 0, only the header part is returned.
  if (!set1) return t;
  t += QStringLiteral("t(s)") + tab + QStringLiteral("x1(m)") + tab + QStringLiteral("y1(m)");
  if (both) t += tab + QStringLiteral("x2(m)") + tab + QStringLiteral("y2(m)");
  t += end;
  for (std::size_t i = 0; i < count; ++i) {
    t += clip_number(state.t_values[i]) + tab + clip_number(state.x1_values[i]) + tab + clip_number(state.y1_values[i]);
    if (both) t += tab + clip_number(state.x2_values[i]) + tab + clip_number(state.y2_values[i]);
    t += end;
  }
  return t;
}

void show_data_save_as() {
  if (ChildDialog* old = find_dialog(QStringLiteral("data_save_as"))) old->unload();
  new DataSaveAs();
}

void show_exp_parameters() {
  close_exp_parameters();
  new ExpParameters();
}

void close_exp_parameters() {
  if (ExpParameters* d = exp_dialog()) d->unload();
}

bool exp_parameters_loaded() { return exp_dialog() != nullptr; }

void clear_parameter_check(const QString& item) {
  ExpParameters* d = exp_dialog();
  if (!d) return;
  // Only a running box, one that is checked and disabled, is cleared; a box the user checked whose
  // step has not started stays checked.
  if (QCheckBox* c = d->box(item); c && c->isChecked() && !c->isEnabled()) c->setChecked(false);
}

void show_m_or_i(int object) {
  close_m_or_i();
  new MassOrInertia(object);
}

void close_m_or_i() {
  if (ChildDialog* d = find_dialog(QStringLiteral("m_or_i"))) d->unload();
}

}  // namespace zvk
