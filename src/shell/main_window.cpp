#include "shell/main_window.h"

#include "browser/browser_mode.h"
#include "core/experiment_state.h"
#include "core/readouts.h"
#include "core/settings.h"
#include "files/opening.h"
#include "marking/overlay_menus.h"
#include "platform/app_paths.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "shell/menus.h"
#include "shell/screen_modes.h"
#include "shell/wiring.h"
#include "video/navigation.h"
#include "video/panels.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace zvk {

namespace {
QPointer<MainWindow> g_window;
}

MainWindow* physics_mdi() { return g_window.data(); }

MainWindow::MainWindow() {
  setObjectName(QStringLiteral("PHYSICSMDI"));
  setWindowTitle(QStringLiteral("Zelvan-Kinetics"));
  area_ = new QMdiArea(this);
  area_->setObjectName(QStringLiteral("mdi_area"));
  area_->setBackground(QBrush(QColor(128, 128, 128)));
  setCentralWidget(area_);
  // The window's size follows from its document area and the menu bar above it,
  // whatever the menu bar's height; the frame lies outside.
  area_->setFixedSize(client_size_px());
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  register_main_window(this);
  g_window = this;
  build_menus();
}

QMenu* MainWindow::menu(const QString& name) const { return findChild<QMenu*>(name); }

QAction* MainWindow::menu_action(const QString& menu_name) const {
  QMenu* m = menu(menu_name);
  if (m) return m->menuAction();
  return findChild<QAction*>(menu_name);
}

void MainWindow::build_menus() { build_main_menus(this); }

void MainWindow::keep_fixed_size() {
  area_->setFixedSize(client_size_px());
  layout()->activate();
  const QSize fixed = layout()->totalSizeHint();
  setFixedSize(fixed);
  if (size() != fixed) resize(fixed);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (isMinimized() || restoring_) return;
  restoring_ = true;
  keep_fixed_size();
  restoring_ = false;
  if (state.video_open) {
    QCoreApplication::processEvents();
    refresh_video();
    redraw_overlay();
  }
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  // It may be minimised, never maximised or full screen.
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    QTimer::singleShot(0, this, [this] {
      setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
      keep_fixed_size();
    });
  }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (handle_help_key(event)) return;
  QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!query_unload()) {
    event->ignore();
    return;
  }
  shut_down();
  event->accept();
}

QString command_line_path(const QString& command_line, const QString& base_dir) {
  QString path = command_line;
  const bool last_quote = command_line.endsWith(QLatin1Char('"'));
  if (path.startsWith(QLatin1Char('"'))) path.remove(0, 1);
  if (last_quote && !path.isEmpty()) path.chop(1);
  if (!path.isEmpty() && QFileInfo(path).isRelative()) path = QDir(base_dir).absoluteFilePath(path);
  return path;
}

static QString build_about_text() {
  return message_lines({QStringLiteral("Zelvan-Kinetics"), QString(),
                        QStringLiteral("Video analysis of motion for the physics laboratory."),
                        QStringLiteral("Made by the Zelvan-Kinetics developers; see the project's web page "
                                       "for updates and lab documents."),
                        QString(), QString(), QStringLiteral("This software uses JPEG routines"),
                        QStringLiteral("based on the work of the"), QStringLiteral("Independent JPEG Group.")});
}

void start_up(const QString& command_line) {
  // Each step runs even when an earlier one failed.
  auto* w = new MainWindow();
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->layout()->activate();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect avail = screen->availableGeometry();
    // Centred by its outer size, as the fixed 9645 x 7230 window was.
    const QSize size(twips_to_px(MAIN_WIDTH_TWIPS), twips_to_px(MAIN_HEIGHT_TWIPS));
    w->move(avail.x() + (avail.width() - size.width()) / 2,
            avail.y() + (avail.height() - size.height()) / 2 - twips_to_px(10));
  }

  state.app_path = default_app_path();

  apply_start_settings();

  read_settings();
  resize_data_arrays();
  reset_experiment();

  load_control_panels();
  ui_reset_panels();
  install_wiring();

  start_overlay_settings();
  sync_menu_checks();

  state.about_text = build_about_text();
  w->show();

  // The mode decided here lasts for the session (a later write of the settings file
  // does not switch the browser back on under a video opened from the command line).
  keep_session_browser_mode();
  if (!command_line.isEmpty()) {
    set_browser_mode(false);
    // Opening it records it as state.command_line_file.
    open_command_line_video(command_line_path(command_line, QDir::currentPath()));
    return;
  }
  show_start_screen();
}

void open_command_line_video(const QString& path) { open_video_on_video_screen(path); }

bool query_unload() {
  bool allowed = true;
  if (state.enlarged_graph_open) {
    message_box(QStringLiteral("You cannot close Zelvan-Kinetics from this screen.  Click the left mouse "
                               "button on this graph, then close Zelvan-Kinetics."));
    allowed = false;
  }
  if (state.print_mode) {
    message_box(QStringLiteral("You cannot close Zelvan-Kinetics from this screen.  Use the OK or Cancel "
                               "button to exit the print mode first."));
    allowed = false;
  }
  return allowed;
}

void shut_down() {
  request_stop_of_running_loops();
  close_video();
}

void confirm_exit() {
  const Answer a = message_box(QStringLiteral("Exit Zelvan-Kinetics?"), Buttons::OkCancel,
                               QStringLiteral("Zelvan-Kinetics"));
  if (a != Answer::Cancel) {
    QCoreApplication::processEvents();
    MainWindow* w = physics_mdi();
    if (!w) return;
    // Ends the program as a close by the frame does: the close runs shut_down and
    // the window is deleted later, never under a running loop. Hiding alone left
    // the process running with no window.
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (w->close()) QCoreApplication::quit();
    return;
  }
  if (state.video_open) {
    refresh_video();
    redraw_overlay();
  }
}

void show_about() { message_box(state.about_text, Buttons::Ok, QStringLiteral("About Zelvan-Kinetics")); }

}  // namespace zvk
