/*
 * Runs the Physics Files dialog, which lists the video files and data files of one directory, and
 * the small dialog that chooses between opening and capturing a video. At most one PhysicsFileOpen
 * is reachable, through g_open; show_physics_file_open creates it and calls load(). Choosing a
 * video runs open_selected_video, which resets the experiment and opens the video with its
 * parameters. When "Retrieve Existing Data" is checked the dialog stays open, and enter_data_stage
 * swaps the video list for the data list. Choosing a data file then runs retrieve_data_file, which
 * reads the file and closes the dialog. VideoFileOptions sets the open or capture flags in the
 * state and calls its completion callback at most once.
 */
#include "files/open_dialog.h"

#include "core/child_dialog.h"
#include "core/experiment_state.h"
#include "core/local_help.h"
#include "files/avi_chunk.h"
#include "files/data_file.h"
#include "files/opening.h"
#include "files/project_open.h"
#include "files/project_window.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "video/navigation.h"
#include "video/panels.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace zvk {

namespace {

// The dialog's object name, also used as its key for local help.
const QString OPEN_NAME = QStringLiteral("physics_file_open");
const QString DRIVE_MESSAGE = QStringLiteral("Check your disk drive for a missing floppy or your CD drive for a missing CD.");
const QStringList VIDEO_PATTERNS{QStringLiteral("*.avi"), QStringLiteral("*.zvk"), QStringLiteral("*.mov"),
                                 QStringLiteral("*.mp*"), QStringLiteral("*.trk"), QStringLiteral("*.trz")};
const QStringList DATA_PATTERNS{QStringLiteral("*.dat")};
// Placing a control at this coordinate puts it outside the dialog. The lists and the label are
// swapped in and out of view this way.
constexpr double OUT_OF_SIGHT = 10000;

const QString FILE_LIST_HELP = QStringLiteral(
    "This window shows available files.  To open a file, you can double click on the file, or click once on the "
    "file and then click the OK button.");

class PhysicsFileOpen : public ChildDialog {
 public:
  PhysicsFileOpen();

  // file1 lists video files and file2 lists data files. Only one of the two is placed in view at a
  // time.
  QListWidget* file1;
  QListWidget* file2;
  QListWidget* dir1;
  QComboBox* drive1;
  QLabel* dir_path;
  QCheckBox* check1;
  QCheckBox* check2;
  QLabel* label1;
  QPushButton* ok;
  QPushButton* cancel;

  // Kept up to date by selection changes and cleared whenever a directory is shown. ok_click acts
  // on these flags.
  bool video_selected = false;
  bool data_selected = false;
  // Set by open_selected_video when the video's parameter text file was looked for. cancel_click
  // uses these to explain the missing file and apply defaults.
  bool parameter_file_missing = false;
  QString parameter_file_path;
  // While set, browsing does not change the remembered directory and drive used to open videos.
  bool data_stage = false;  // the video list has moved away: choosing a data file

  void show_dir(const QString& dir);
  void dir_change(const QString& dir);
  void drive_change();
  void ok_click();
  void cancel_click();
  void enter_data_stage();
  void load();
};

// A QPointer becomes null when the dialog is deleted, and open_dialog also ignores a dialog that
// is unloading.
QPointer<PhysicsFileOpen> g_open;

// Returns null while the dialog is unloading, so that callers do not act on a dialog that is going
// away.
PhysicsFileOpen* open_dialog() { return g_open && !g_open->unloading() ? g_open.data() : nullptr; }

void redraw_video_with_marks() {
  if (!state.video_open) return;
  apply_and_refresh();
  redraw_overlay();
}

PhysicsFileOpen::PhysicsFileOpen() : ChildDialog(OPEN_NAME, QStringLiteral("Physics Files")) {
  file1 = place_control(make_list(this, QString()), QStringLiteral("File1"), 120, 120, 2880, 2280);
  // The data list starts outside the dialog until enter_data_stage brings it in.
  file2 = place_control(make_list(this, QString()), QStringLiteral("File2"), 120, OUT_OF_SIGHT, 2880, 2280);
  drive1 = place_control(make_drive_list(this, QString()), QStringLiteral("Drive1"), 3120, 120, 2640, 315);
  dir_path = place_control(new QLabel(this), QStringLiteral("dir_path"), 3120, 470, 2640, 240);
  dir1 = place_control(make_list(this, QString()), QStringLiteral("Dir1"), 3120, 740, 2640, 1660);
  check1 = place_control(new QCheckBox(QStringLiteral("Retrieve Existing Data"), this), QStringLiteral("Check1"), 120,
                         2480, 2880, 270);
  check2 = place_control(new QCheckBox(QStringLiteral("Copy File to a Temporary File"), this),
                         QStringLiteral("Check2"), 120, 2760, 2880, 270);
  label1 = place_control(new QLabel(QStringLiteral("The video file will be saved in a temporary file."), this),
                         QStringLiteral("Label1"), 120, OUT_OF_SIGHT, 2880, 270);
  ok = place_control(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("Command1"), 3120, 2560, 1200, 420);
  cancel = place_control(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("Command2"), 4560, 2560, 1200,
                         420);
  dir_path->setWordWrap(false);
  // Both boxes start hidden and disabled, and load() shows them only when the settings allow.
  for (QCheckBox* c : {check1, check2}) {
    c->setVisible(false);
    c->setEnabled(false);
  }

  connect(file1, &QListWidget::itemSelectionChanged, this, [this] { video_selected = file1->currentItem() != nullptr; });
  connect(file2, &QListWidget::itemSelectionChanged, this, [this] { data_selected = file2->currentItem() != nullptr; });
  connect(file1, &QListWidget::itemDoubleClicked, this, [this] {
    // While local help is on, a double-click opens nothing.
    if (state.local_help_on) return;
    video_selected = true;
    open_selected_video();
  });
  connect(file2, &QListWidget::itemDoubleClicked, this, [this] {
    if (state.local_help_on) return;
    // Reads the data file at once. retrieve_data_file closes this dialog itself.
    retrieve_data_file(selected_file(file2, shown_directory(dir1)));
  });
  connect(dir1, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { dir_change(directory_of_entry(dir1, item->text())); });
  connect(drive1, &QComboBox::currentIndexChanged, this, [this] { drive_change(); });
  on_click(ok, QStringLiteral("After selecting a file, use the OK button to open it."), [this] { ok_click(); });
  on_click(cancel, QStringLiteral("Use the Cancel button to exit without opening a file."), [this] { cancel_click(); });
  add_local_help(objectName(), QStringLiteral("Drive1"), QStringLiteral("Use this option to change drives."));

  help_on_press(file1, FILE_LIST_HELP);
  help_on_press(file2, FILE_LIST_HELP);
  help_on_press(dir1, QStringLiteral("Use this option to change directories."));
  help_on_press(check1, QStringLiteral("Use this option to retrieve data that you have already saved.  You can save data "
                                       "with the Save button if you have selected this as a default option.  See the "
                                       "menu item Defaults."));
  help_on_press(check2, message_lines({QStringLiteral("Copy File to a Temporary File"), QString(),
                                       QStringLiteral("This option stores the AVI file and its associated TXT file in "
                                                      "temporary files. Selecting yes produces an option to use this "
                                                      "feature whenever you open an AVI file."),
                                       QString(),
                                       QStringLiteral("You may find this option useful with a single CD on a network "
                                                      "drive, or if you save captured files to a floppy for transfer to "
                                                      "other computers.")}));

  on_unload = [] {
    // Unload: the dialog goes out of sight and the video is drawn again.
    redraw_video_with_marks();
  };
}

void PhysicsFileOpen::show_dir(const QString& dir) {
  // An unreadable directory leaves the lists and the selection as they were.
  if (!show_directory(dir1, dir)) return;
  const QString shown = shown_directory(dir1);
  dir_path->setText(QDir::toNativeSeparators(shown));
  show_files(file1, shown, VIDEO_PATTERNS);
  show_files(file2, shown, DATA_PATTERNS);
  // The lists were refilled, so any earlier selection no longer applies.
  video_selected = false;
  data_selected = false;
}

void PhysicsFileOpen::dir_change(const QString& dir) {
  // A directory that cannot be shown only brings up the drive message.
  if (!show_directory(dir1, dir)) {
    message_box(DRIVE_MESSAGE);
    return;
  }
  show_dir(dir);
  // Keeps the drive list on the volume of the new directory.
  select_drive(drive1, drive_of(dir));
  if (!data_stage) state.last_open_directory = shown_directory(dir1);
}

void PhysicsFileOpen::drive_change() {
  const QString drive = drive1->currentText();
  // A drive list answers its change, not a press: explain, then put the drive back.
  if (explain_in_local_help(objectName(), QStringLiteral("Drive1"))) {
    // In local help mode the change only explains the control, and the previous drive is selected
    // again.
    select_drive(drive1, drive_of(shown_directory(dir1)));
    return;
  }
  // A drive that cannot be read falls back to the program's own folder and drive.
  if (!show_directory(dir1, drive)) {
    message_box(DRIVE_MESSAGE);
    select_drive(drive1, drive_of(state.app_path));
    show_dir(state.app_path);
    return;
  }
  show_dir(drive);
  // Data-stage browsing is not remembered, so the next video is looked for where it was before.
  if (!data_stage) {
    state.last_open_directory = shown_directory(dir1);
    state.last_open_drive = drive;
  }
}

void PhysicsFileOpen::load() {
  // The last directory and drive, else the program's own.
  bool failed = false;
  QString dir = state.app_path;
  if (!state.last_open_directory.isEmpty()) {
    if (QFileInfo(state.last_open_directory).isDir()) dir = state.last_open_directory;
    else failed = true;
  }
  // An old directory that is gone, or a drive that cannot be selected, brings up the drive message
  // once, and the program's folder is used instead.
  if (!state.last_open_drive.isEmpty() && !select_drive(drive1, state.last_open_drive)) failed = true;
  if (failed) {
    message_box(DRIVE_MESSAGE);
    dir = state.app_path;
  }
  // The drive list follows the volume that holds the directory shown.
  const QString drive = drive_of(dir);
  select_drive(drive1, drive);
  show_dir(dir);

  video_selected = data_selected = parameter_file_missing = false;
  if (state.settings.allow_data_retrieval) {
    check1->setVisible(true);
    check1->setEnabled(true);
  }
  if (state.settings.copy_to_temp) {
    check2->setVisible(true);
    check2->setEnabled(true);
    // With automatic copying the checkbox is moved out of view but left checked, and the
    // explaining label takes its place.
    if (state.settings.copy_to_temp_automatic) {
      set_control_geometry(check2, 120, OUT_OF_SIGHT, 2880, 270);
      check2->setChecked(true);
      set_control_geometry(label1, 120, 2760, 2880, 270);
    }
  }
  const double height = 3550, width = 6000;
  place(centred_left(width), centred_top(height), width, height);
}

void PhysicsFileOpen::ok_click() {
  // open_selected_video can unload the dialog, so the guard stops the data file from being read
  // through a dialog that has gone.
  QPointer<PhysicsFileOpen> self(this);
  if (video_selected) open_selected_video();
  if (self && !self->unloading() && data_selected)
    retrieve_data_file(selected_file(file2, shown_directory(dir1)));
}

void PhysicsFileOpen::cancel_click() {
  // The message is due only when retrieval was checked and the text file was missing, because
  // open_selected_video withheld the defaults while retrieval was pending.
  const bool defaults_due = check1->isChecked() && parameter_file_missing;
  if (defaults_due) {
    message_box(QStringLiteral("The txt file associated with this avi file, ") + parameter_file_path +
                QStringLiteral(", could not be found.  Both files must be in the same directory for the txt file to be "
                               "loaded.  Default parameters will be loaded."));
  }
  // Read before unload() ends the dialog.
  const bool chose_video_first = data_stage;
  unload();
  // Cancelling with no video open also closes the video window.
  if (!state.video_open) {
    unload_video_window();
    return;
  }
  // The defaults the message promises: without them the range stays 0..0.
  if (defaults_due) apply_default_parameters(false);
  // In the data stage, open_selected_video skipped the uneven-timing note, so it is given here
  // instead.
  if (chose_video_first) note_uneven_timing();
}

void PhysicsFileOpen::enter_data_stage() {
  // Hides the video list and brings the data list into its place.
  set_control_geometry(file1, 120, OUT_OF_SIGHT, 2880, 2280);
  video_selected = false;
  set_control_geometry(file2, 120, 120, 2880, 2280);
  // Stored before data_stage is set, so that the video's directory is remembered for the next
  // opening.
  state.last_open_directory = shown_directory(dir1);
  data_stage = true;
  // Where Save put the video's data: under a name of the student's own beside the
  // video, else the default data file in the program's folder.
  const QString data_dir = state.settings.allow_any_data_file_name ? data_file_folder() : state.app_path;
  select_drive(drive1, drive_of(data_dir));
  show_dir(data_dir);
  // The retrieval box has already done its job, so it is hidden.
  check1->setVisible(false);
  if (QWidget* frame = parentWidget()) frame->raise();
  raise();
}

}  // namespace

void show_physics_file_open() {
  // Any dialog already open is closed first, so g_open only ever tracks one.
  close_physics_file_open();
  auto* d = new PhysicsFileOpen();
  g_open = d;
  d->load();
}

void close_physics_file_open() {
  if (PhysicsFileOpen* d = open_dialog()) d->unload();
}

bool physics_file_open_loaded() { return open_dialog() != nullptr; }

void open_selected_video() {
  PhysicsFileOpen* d = open_dialog();
  if (!d || !d->file1->currentItem()) return;
  const QString directory = shown_directory(d->dir1);
  const QString path = QDir::cleanPath(QDir(directory).filePath(d->file1->currentItem()->text()));
  const bool copy = d->check2->isChecked();
  const bool retrieve = d->check1->isChecked();
  // A project path is handed to open_tracker_project and skips the steps below.
  if (is_tracker_project_path(path)) {
    // A project brings its own data: nothing to retrieve, no temporary copy.
    d->unload();
    open_tracker_project(path);
    return;
  }

  // The previous experiment is closed and reset before the new path is set.
  close_previous_experiment();
  reset_experiment();
  state.video_file = path;
  state.browser_document_path = replace_extension(path, QStringLiteral("htm"));
  // Copied before the names are derived, and the names below still come from `path`.
  if (copy) copy_to_temp_file();

  // The names come from the chosen file, not from its temporary copy.
  const VideoNames names = derive_video_names(path, state.app_path);
  // Kept so that a cancelled open can restore the window caption.
  const QString old_caption = main_window() ? main_window()->windowTitle() : QString();
  set_video_names(names);
  state.last_open_directory = directory;
  state.last_open_drive = drive_of(directory);

  QPointer<PhysicsFileOpen> self(d);
  // With retrieval the dialog stays open for the data stage. Otherwise it is unloaded before the
  // video loads.
  if (retrieve) state.retrieve_data_pending = true;
  else d->unload();

  load_video_window();
  // Cleared before reading, so that only read_avi_parameters can set it for this video.
  state.avi_params_found = false;
  read_avi_parameters();
  open_video();
  // A cancelled open undoes the steps above: it drops the pending retrieval, closes the dialog and
  // the video window, and restores the caption.
  if (video_open_cancelled()) {
    state.retrieve_data_pending = false;
    if (self && !self->unloading()) self->unload();
    unload_video_window();
    if (QWidget* w = main_window()) w->setWindowTitle(old_caption);
    return;
  }
  clamp_frame_range();
  apply_video_geometry();

  // Without parameters in the video file, the text file of the same name beside the video is
  // tried.
  if (!state.avi_params_found) {
    const QString parameter_file_path = replace_extension(state.video_file, QStringLiteral("txt"));
    const OlderFileOutcome outcome = read_older_parameter_file(parameter_file_path);
    if (state.video_open) seek_to_min_frame();
    if (self) {
      self->parameter_file_path = parameter_file_path;
      self->parameter_file_missing = outcome == OlderFileOutcome::Missing;
    }
    // Defaults are withheld while retrieval is pending, because the data file may bring the
    // parameters. cancel_click applies them if no data file is chosen.
    if (outcome == OlderFileOutcome::Missing && !state.retrieve_data_pending && state.video_open)
      apply_default_parameters();
  }
  arrange_readouts();
  apply_and_refresh();
  update_readouts();
  redraw_overlay();

  // The flag is cleared before the data stage begins, so the same pending retrieval does not act
  // twice.
  if (state.retrieve_data_pending) {
    state.retrieve_data_pending = false;
    if (self && !self->unloading()) self->enter_data_stage();
  } else {
    note_uneven_timing();
  }
}

void retrieve_data_file(const QString& path) {
  if (path.isEmpty()) return;
  // Kept because read_data_file sets the rate from the first interval of the stored times.
  const float fps_before = state.params.fps;
  const DataFileOutcome outcome = read_data_file(path);
  close_physics_file_open();
  // A missing data file leaves the parameters to the defaults, but only when a video is open.
  if (outcome == DataFileOutcome::Missing && state.video_open) apply_default_parameters();
  if (outcome == DataFileOutcome::Read && state.video_open && !state.use_frame_times &&
      times_are_frame_times(state.frame_times)) {
    // Saved with each frame's own time: go on that way, at the rate the video opened
    // with (the first interval of uneven frames is no measure of it).
    state.use_frame_times = true;
    set_frame_rate(fps_before);
  }
  if (state.video_open) seek_to_min_frame();
  apply_and_refresh();
  update_readouts();
  redraw_overlay();
  note_uneven_timing();
}

// ---- video_file_options ----

namespace {

class VideoFileOptions : public ChildDialog {
 public:
  // `done` is called once the choice is made or cancelled, including when the dialog is closed
  // through its frame.
  explicit VideoFileOptions(std::function<void()> done)
      : ChildDialog(QStringLiteral("video_file_options"), QStringLiteral("Video File Options")), done_(std::move(done)) {
    auto* open = place_control(new QRadioButton(QStringLiteral("Open an existing file."), this),
                               QStringLiteral("Option1"), 240, 240, 4500, 300);
    auto* capture = place_control(new QRadioButton(QStringLiteral("Capture a new file."), this),
                                  QStringLiteral("Option2"), 240, 600, 4500, 300);
    auto* label = place_control(new QLabel(this), QStringLiteral("Label1"), 240, 1000, 4600, 1200);
    label->setWordWrap(true);
    label->setText(QStringLiteral("You have selected a capture rate of ") + QString::number(state.params.fps) +
                   QStringLiteral(" FPS.  To change this value, press Cancel, then change the capture rate using the "
                                  "FPS Menu Item.  The FPS setting is not used with digital cameras."));
    // The note about the capture rate is shown only once capture is chosen.
    label->setVisible(false);
    auto* ok = place_control(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("Command2"), 840, 2280, 1500, 420);
    auto* cancel = place_control(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("Command1"), 2760, 2280,
                                 1500, 420);
    open->setChecked(true);
    help_on_press(open, QStringLiteral("Use this option to open an existing avi video file."));
    help_on_press(capture, QStringLiteral("Use this option to capture a new video file.  You must have a video capture "
                                          "board installed in your computer."));
    // Toggles also arrive for the button being switched off, and those are ignored.
    connect(open, &QRadioButton::toggled, this, [](bool on) {
      if (!on) return;
      state.capture_chosen = false;
      state.open_chosen = true;
    });
    connect(capture, &QRadioButton::toggled, this, [label](bool on) {
      if (!on) return;
      label->setVisible(true);
      state.capture_chosen = true;
      state.open_chosen = false;
    });
    on_click(ok, QStringLiteral("Press this button to continue."), [this] { finish(); });
    on_click(cancel, QStringLiteral("Press this button to exit this procedure."), [this] {
      state.capture_chosen = state.open_chosen = false;
      finish();
      redraw_video_with_marks();
    });
    // Closed through its frame: as Cancel, so the button never waits for ever.
    on_unload = [this] {
      // finish() has already set options_done, so closing after OK or Cancel does not call the
      // callback a second time.
      if (state.options_done) return;
      state.capture_chosen = state.open_chosen = false;
      state.options_done = true;
      if (auto done = std::move(done_)) done();
    };
    const double width = 5190, height = 3300;
    place(centred_left(width), centred_top(height), width, height);
  }

 private:
  // options_done is set and the callback moved out before unload(), so on_unload returns early and
  // the callback runs once, after the dialog is gone.
  void finish() {
    state.options_done = true;
    auto done = std::move(done_);
    done_ = nullptr;
    unload();
    if (done) done();
  }

  std::function<void()> done_;
};

}  // namespace

// Presets an open choice without showing the dialog.
void start_open_video_choice() {
  state.options_done = false;
  state.capture_chosen = false;
  state.open_chosen = true;
}

void video_file_options(std::function<void()> done) {
  // An earlier dialog is unloaded first, and its on_unload calls its own callback as a cancel
  // unless options_done is already set.
  if (ChildDialog* old = find_dialog(QStringLiteral("video_file_options"))) old->unload();
  state.options_done = false;
  new VideoFileOptions(std::move(done));
}

}  // namespace zvk
