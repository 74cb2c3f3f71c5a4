// The main window `PHYSICSMDI`: a fixed-size multiple-document window that hosts the
// video window, the control panels and every dialog, with the menu bar of the three
// screens. Start-up, shut-down and the close refusals live here.
#pragma once

#include <QMainWindow>
#include <QString>

#include "core/child_windows.h"

class QMdiArea;
class QMenu;
class QAction;

namespace zvk {

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow();

  QMdiArea* area() const { return area_; }
  // Menus by their names (`Video_cursor`, `lines`, `circles`, `Video_scale_origin`,
  // `fps`, `gravity_local`, `defaults`, `view`, `tools`, `options`, `helpp`).
  QMenu* menu(const QString& name) const;
  QAction* menu_action(const QString& menu_name) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void build_menus();
  void keep_fixed_size();

  QMdiArea* area_ = nullptr;
  bool restoring_ = false;
};

// The window built by start_up (nullptr before).
MainWindow* physics_mdi();

// Builds the main window, fills the state and runs the start of the program:
// `command_line` is the program's argument text (may be empty).
void start_up(const QString& command_line);

// The command-line rule: drop a leading double quote, then a trailing one; a
// relative path becomes absolute against `base_dir`.
QString command_line_path(const QString& command_line, const QString& base_dir);

// The close request check: false (close refused, messages shown) while the enlarged
// graph or the print selection is showing.
bool query_unload();
// Unload of the main window: closes the video.
void shut_down();
// The "Exit" button.
void confirm_exit();
// The About box.
void show_about();

// Hook run at the end of start_up for a non-empty command line: the opening flow.
void open_command_line_video(const QString& path);

}  // namespace zvk
