// The dialogs of the experiment files (open, save, parameters, masses) and the
// Defaults dialog are child windows of the main window that run one unload step
// however they close: by their own buttons or by the frame's close box.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QComboBox;
class QListWidget;

namespace zvk {

class ChildDialog : public QWidget {
  Q_OBJECT
 public:
  // `name` is the window's object name, `caption` its title.
  ChildDialog(const QString& name, const QString& caption);

  // Places the dialog in the main window (twips), with a caption bar.
  void place(double left, double top, double width, double height);
  // Moves or resizes it (twips).
  void move_to(double left, double top, double width, double height);

  // Runs `on_unload` once, takes the name away (so the window is no longer found by
  // it) and removes the window later. Safe to call twice.
  void unload();
  bool unloading() const { return unloading_; }

  std::function<void()> on_unload;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool unloading_ = false;
};

// The ChildDialog named `name`, or nullptr (also while it is being unloaded).
ChildDialog* find_dialog(const QString& name);

// Twips geometry of a control panel window (`VCR`, `VCRB`): its left and top edges,
// with the panel's standard place when it is not loaded (VCR left 7230, VCRB top 5430).
double vcr_left();
double vcrb_top();

// The dialog's centre rule: top = (top of VCRB - height) / 2, left = (left of VCR -
// width) / 2.
double centred_top(double height);
double centred_left(double width);

// The file, directory and drive lists the file dialogs share. The drive list holds
// the mounted volumes (their root paths); the directory list shows ".." (when the
// directory has a parent) and the sub-directories of the directory it shows, which it
// keeps in its "path" property; a file list shows the files matching its patterns,
// ignoring letter case, sorted by name.
QComboBox* make_drive_list(QWidget* parent, const QString& name);
QListWidget* make_list(QWidget* parent, const QString& name);
// The volume that holds `path` (its root path), or "" when there is none.
QString drive_of(const QString& path);
// Selects the entry of `drive` without a change event; false when it is not listed
// or not ready.
bool select_drive(QComboBox* drives, const QString& drive);
// Shows `directory` in a directory list; false (nothing changes) when it is not a
// readable directory.
bool show_directory(QListWidget* dirs, const QString& directory);
QString shown_directory(const QListWidget* dirs);
// The directory an activated entry of a directory list leads to.
QString directory_of_entry(const QListWidget* dirs, const QString& entry);
// Fills a file list with the files of `directory` matching `patterns`.
void show_files(QListWidget* files, const QString& directory, const QStringList& patterns);
// Full path of the file list's current entry, or "".
QString selected_file(const QListWidget* files, const QString& directory);

// Gives a control its object name and its geometry in twips inside its parent.
template <class W>
W* place_control(W* control, const QString& name, double left, double top, double width, double height);
void set_control_geometry(QWidget* control, double left, double top, double width, double height);

template <class W>
W* place_control(W* control, const QString& name, double left, double top, double width, double height) {
  control->setObjectName(name);
  set_control_geometry(control, left, top, width, height);
  return control;
}

// A mouse press on `target` calls `action`; the press goes no further when it returns
// true. help_on_press: `text` becomes the control's entry in the local-help table
// (under the dialog that holds it), and while local help is on a press shows it
// instead of acting.
void on_press(QWidget* target, std::function<bool()> action);
void help_on_press(QWidget* target, const QString& text);
// A button of a dialog: `help` is its local-help entry; a click (by mouse, key or
// program) shows it while local help is on, and runs `action` otherwise.
void on_click(QAbstractButton* button, const QString& help, std::function<void()> action);

// Lets pending window events run (nothing without an application object).
void let_events_run();

}  // namespace zvk
