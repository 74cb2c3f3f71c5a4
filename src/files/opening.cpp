#include "files/opening.h"

#include "platform/app_paths.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "shell/experiment_state.h"
#include "shell/main_window.h"
#include "shell/ui_hooks.h"
#include "video/navigation.h"
#include "video/panels.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QDir>
#include <QFileInfo>

namespace zvk {

QString caption_for_video(const QString& video_name) { return QStringLiteral("Zelvan-Kinetics-") + video_name; }

void open_video_by_path(const QString& path) {
  state.command_line_file = path;
  open_video_by_path();
}

void open_video_by_path() {
  request_stop_of_running_loops();
  unload_video_window();
  reset_experiment();
  state.video_file = state.command_line_file;
  const QString native = normalize_path(state.video_file);
  const qsizetype slash = native.lastIndexOf(QLatin1Char('/'));
  const QString name = slash >= 0 ? native.mid(slash + 1) : native;
  state.last_open_directory = slash >= 0 ? native.left(slash + 1) : QString();
  state.last_open_drive = state.last_open_directory.left(2);
  state.video_name = strip_extension(name);
  if (QWidget* w = main_window()) w->setWindowTitle(caption_for_video(state.video_name));
  state.lab_document_path = state.last_open_directory + name.left(5) + QStringLiteral(".htm");
  if (!state.browser_mode) state.browser_document_path = strip_extension(state.video_file) + QStringLiteral(".htm");
  load_video_window();
  state.avi_params_found = false;
  open_video();
  clamp_frame_range();
  if (!state.avi_params_found && state.video_open) apply_default_parameters();
  arrange_readouts();
  apply_and_refresh();
  redraw_overlay();
}

void apply_default_parameters() {
  state.max_frame = state.last_frame;
  set_readout(QStringLiteral("frame"), QString::number(state.max_frame));
  clamp_frame_range();
  state.advanced_interface = true;
  state.help_topic = 10;
  arrange_readouts();
  const QString vcr = QStringLiteral("VCR");
  set_control_text(vcr, QStringLiteral("play"), QStringLiteral("Pause"));
  state.stop_requested = true;
  set_control_enabled(vcr, QStringLiteral("Command6"), false);
  show_advanced_controls();
  set_control_enabled(vcr, QStringLiteral("Command2"), true);
  set_control_enabled(vcr, QStringLiteral("Command24"), true);
  set_control_enabled(vcr, QStringLiteral("Command3"), false);
  set_control_enabled(vcr, QStringLiteral("Command23"), false);
  message_box(QStringLiteral("Experimental parameters could not be found.  Default parameters will be used."));
  refresh_video();
  redraw_overlay();
}

}  // namespace zvk
