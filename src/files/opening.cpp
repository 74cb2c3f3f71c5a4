/*
 * Opens a video as a new experiment, driven through the shared global `state`. The path's names
 * are derived first, then the previous experiment is closed and reset. In browser mode the video
 * may be copied to a temporary file, and the video window is then loaded. Parameters come from the
 * video's own chunk, else from its older "txt" file, else from the defaults, and the readouts and
 * overlay are refreshed last. Order matters: avi_params_found is cleared before
 * read_avi_parameters so read_parameters_after_open sees only this video's chunk, and
 * clamp_frame_range runs before the parameters are read.
 */
#include "files/opening.h"

#include "core/control_panels.h"
#include "core/local_help.h"
#include "core/child_dialog.h"
#include "core/child_windows.h"
#include "core/experiment_state.h"
#include "core/readouts.h"
#include "core/settings.h"
#include "files/avi_chunk.h"
#include "files/param_text.h"
#include "files/project_open.h"
#include "files/project_window.h"
#include "files/save_dialogs.h"
#include "marking/scale_origin.h"
#include "platform//app_paths.h"
#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/prompt.h"
#include "platform/video_backend.h"
#include "video/frame_timing.h"
#include "video/navigation.h"
#include "video/panels.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace zvk {

namespace {

// Index of the first character of the file name in a normalised path.
qsizetype name_start(const QString& path) { return path.lastIndexOf(QLatin1Char('/')) + 1; }

// QFile::encodeName gives the local 8-bit spelling that std::filesystem expects. The path is
// needed for the rename because QFile::rename refuses to replace an existing file.
std::filesystem::path fs_path(const QString& path) { return std::filesystem::path(QFile::encodeName(path).toStdString()); }

// copy_to_temp_file treats SourceMissing and Failed alike (no copy). Only Failed has already shown
// a message.
enum class CopyStep { Copied, SourceMissing, Failed };

// Copies one file through a temporary name beside the target, retrying on a disk
// that is not ready.
CopyStep copy_one(const QString& source, const QString& target) {
  // The loop repeats only after "Disk not ready" is answered with OK. Every other path returns.
  for (;;) {
    // Only a regular file is copied: reading a named pipe or a device would not end.
    if (input_problem(source) != InputProblem::None && input_problem(source) != InputProblem::NoPermission)
      return CopyStep::SourceMissing;
    QDir().mkpath(QFileInfo(target).absolutePath());
    const QString part = target + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a ".part" left by an earlier failed attempt would make
    // every later copy fail.
    QFile::remove(part);
    bool ok = QFile::copy(source, part);
    if (ok) {
      std::error_code ec;
      // The error_code overload reports failure instead of throwing. The target is replaced only
      // here, after the whole copy exists.
      std::filesystem::rename(fs_path(part), fs_path(target), ec);
      ok = !ec;
    }
    if (ok) return CopyStep::Copied;
    QFile::remove(part);
    // The source is blamed first and the target second. AccessError is the fallback so that every
    // failure that is not a missing source shows a message.
    FileError error = classify_file_error(source, false);
    if (error == FileError::None) error = classify_file_error(target, true);
    if (error == FileError::None) error = FileError::AccessError;
    if (error == FileError::FileNotFound) return CopyStep::SourceMissing;
    if (error == FileError::DiskNotReady) {
      if (message_box(platform_error_text(error), Buttons::OkCancel) == Answer::Ok) continue;
      return CopyStep::Failed;
    }
    message_box(platform_error_text(error));
    return CopyStep::Failed;
  }
}

void close_browser_window() {
  if (QWidget* b = find_window(QStringLiteral("Browser"))) close_child_window(b);
}

// The video's own parameters, else its older parameter file, else the defaults
// (not while a data file is to be retrieved: it brings its own parameters).
// Returns the older file's outcome (Read when the chunk was found).
OlderFileOutcome read_parameters_after_open(const QString& parameter_file_path) {
  // When the video's own chunk was found, the older file, the seek and the defaults are all
  // skipped.
  if (state.avi_params_found) return OlderFileOutcome::Read;
  const OlderFileOutcome outcome = read_older_parameter_file(parameter_file_path);
  if (state.video_open) seek_to_min_frame();
  // Defaults follow only a Missing file. An Unreadable one keeps the items it applied, and a
  // pending data retrieval brings its own parameters.
  if (outcome == OlderFileOutcome::Missing && !state.retrieve_data_pending && state.video_open)
    apply_default_parameters();
  return outcome;
}

}  // namespace

QString replace_extension(const QString& path, const QString& extension) {
  return strip_extension(path) + QLatin1Char('.') + extension;
}

// For "/data/CART.AVI": start 6, file_name "CART.AVI", directory "/data/", video_name "CART",
// data_file_path app_path + "CART.dat", lab document "/data/CART.htm". With no separator, start is
// 0 and directory is "".
VideoNames derive_video_names(const QString& video_path, const QString& app_path) {
  VideoNames names;
  const QString n = normalize_path(video_path);
  const qsizetype start = name_start(n);
  names.file_name = n.mid(start);
  names.directory = n.left(start);
  names.video_name = strip_extension(names.file_name);
  names.caption = caption_for_video(names.video_name);
  names.data_file_path = join_path(app_path, names.video_name + QStringLiteral(".dat"));
  // Five characters of the name itself: CART.AVI gives CART.htm, PENDULUM.AVI PENDU.htm.
  names.lab_document_path = names.directory + names.video_name.left(5) + QStringLiteral(".htm");
  names.browser_document_path = replace_extension(n, QStringLiteral("htm"));
  names.parameter_file_path = replace_extension(n, QStringLiteral("txt"));
  return names;
}

QString caption_for_video(const QString& video_name) { return QStringLiteral("Zelvan-Kinetics-") + video_name; }

QString data_file_folder() {
  const QFileInfo video(state.video_file);
  const QFileInfo folder(video.absolutePath());
  // An empty video_file is tested first, so it always falls back to app_path.
  if (!state.video_file.isEmpty() && folder.isDir() && folder.isWritable()) return folder.absoluteFilePath();
  return state.app_path;
}

void close_previous_experiment() {
  // Running loops are asked to stop before the windows they may use are closed.
  request_stop_of_running_loops();
  close_exp_parameters();
  // In browser mode the browser is the home screen: it stays loaded (out of view)
  // while a video from one of its documents is analysed.
  if (!state.browser_mode) close_browser_window();
  unload_video_window();
}

bool copy_to_temp_file() {
  QString target = state.settings.temp_file_name.trimmed();
  if (target.isEmpty()) target = default_temp_file_name();
  target = normalize_path(target);
  const QString source = state.video_file;
  // When the two paths name the same file, it returns false without copying and without the busy
  // pointer. video_file stays as it was.
  if (same_file(source, target)) return false;
  set_busy_pointer(true);
  const CopyStep step = copy_one(source, target);
  if (step == CopyStep::Copied) {
    // The older parameter file goes with it; a video without one is no error.
    const QString source_txt = replace_extension(source, QStringLiteral("txt"));
    const QString target_txt = replace_extension(target, QStringLiteral("txt"));
    if (QFileInfo::exists(source_txt) && !same_file(source_txt, target_txt)) {
      // The result is ignored: a failed "txt" copy leaves the video copy in use, without its older
      // parameters.
      copy_one(source_txt, target_txt);
    } else if (!QFileInfo::exists(source_txt) && QFileInfo::exists(target_txt) && !same_file(source_txt, target_txt)) {
      // A stale parameter file of an earlier copy must not lend its values to this video.
      QFile::remove(target_txt);
    }
    // video_file changes only after a complete copy, so any failure leaves the source open.
    state.video_file = target;
  }
  set_busy_pointer(false);
  return step == CopyStep::Copied;
}

OlderFileOutcome read_older_parameter_file(const QString& parameter_file_path) {
  OlderFileOutcome outcome = OlderFileOutcome::Read;
  if (!QFileInfo::exists(parameter_file_path)) {
    outcome = OlderFileOutcome::Missing;
  } else if (const InputRead read = read_input_file(parameter_file_path, param_text_size_limit); !read) {
    outcome = OlderFileOutcome::Unreadable;
  } else {
    const OlderParameters p = parse_param_text(read.bytes, state.params);
    apply_older_parameters(p);
    if (p.status == ParamTextStatus::Unreadable) outcome = OlderFileOutcome::Unreadable;
  }
  // Both fallbacks reset the scale. Clamping and geometry run in every case, including after a
  // partial read.
  if (outcome != OlderFileOutcome::Read) set_video_scale(400);
  clamp_frame_range();
  apply_video_geometry();
  return outcome;
}

void open_video_by_path(const QString& path) {
  // The path is stored in state first, since the parameterless overload reads only
  // state.command_line_file.
  state.command_line_file = path;
  open_video_by_path();
}

void set_video_names(const VideoNames& names) {
  if (QWidget* w = main_window()) w->setWindowTitle(names.caption);
  state.video_name = names.video_name;
  state.data_file_path = names.data_file_path;
  state.lab_document_path = names.lab_document_path;
}

void rename_open_video(const QString& video, const QString& name) {
  state.video_file = video;
  state.video_name = name;
}

void set_browser_document(const QString& path) { state.browser_document_path = path; }

void open_video_by_path() {
  // Tracker projects are diverted before anything of the current experiment is closed.
  if (is_tracker_project_path(state.command_line_file)) {
    open_tracker_project(normalize_path(state.command_line_file));
    return;
  }
  close_previous_experiment();
  reset_experiment();
  state.video_file = normalize_path(state.command_line_file);
  // The names come from the original path before any temporary copy. video_name, the caption and
  // data_file_path therefore keep the original name even when video_file becomes the copy.
  const VideoNames names = derive_video_names(state.video_file, state.app_path);
  state.last_open_directory = names.directory;
  state.last_open_drive = drive_of(names.directory);
  if (state.browser_mode && state.settings.copy_to_temp_automatic) copy_to_temp_file();
  // The caption is kept so that a cancelled open can restore it. The experiment stays reset either
  // way.
  const QString old_caption = main_window() ? main_window()->windowTitle() : QString();
  set_video_names(names);
  // In browser mode the path set by set_browser_document is kept.
  if (!state.browser_mode) state.browser_document_path = replace_extension(state.video_file, QStringLiteral("htm"));

  load_video_window();
  state.avi_params_found = false;
  read_avi_parameters();
  open_video();
  if (video_open_cancelled()) {
    unload_video_window();
    if (QWidget* w = main_window()) w->setWindowTitle(old_caption);
    return;
  }
  clamp_frame_range();
  // The "txt" name comes from the current video_file, which after a copy is the copied video
  // beside its copied parameter file.
  read_parameters_after_open(replace_extension(state.video_file, QStringLiteral("txt")));
  arrange_readouts();
  apply_and_refresh();
  update_readouts();
  redraw_overlay();
  if (!state.retrieve_data_pending) note_uneven_timing();
}

void offer_video_rate() {
  if (!state.video_open) return;
  const double rate = video_backend().stream_info("physicsvideo").fps;
  // rate_differs decides, per the header a difference of more than 1 % from default_fps. Only Yes
  // changes the rate, and only for this video.
  if (!rate_differs(rate, state.settings.default_fps)) return;
  if (message_box(rate_question(rate, state.settings.default_fps), Buttons::YesNo) != Answer::Yes) return;
  change_frame_rate(static_cast<float>(rate));
  update_readouts();
}

void note_uneven_timing() {
  if (!state.video_open || state.use_frame_times) return;
  // Durations are taken over min_frame to max_frame only, so unevenness outside the analysed range
  // is not reported.
  const FrameDurations d = frame_durations(state.frame_times, state.params.min_frame, state.params.max_frame);
  if (!timing_uneven(d)) return;
  if (message_box(uneven_timing_message(d), Buttons::YesNo) != Answer::Yes) return;
  state.use_frame_times = true;
  update_readouts();
}

void apply_default_parameters() { apply_default_parameters(true); }

void apply_default_parameters(bool announce) {
  // The whole video becomes the range: max_frame is set to last_frame and shown, and the range is
  // then clamped.
  set_max_frame_to(state.last_frame);
  set_readout(readout_panel().max_frame, QString::number(state.params.max_frame));
  clamp_frame_range();
  set_advanced_interface(true);
  set_help_topic(10);
  arrange_readouts();
  show_advanced_controls_stopped();
  if (announce)
    message_box(QStringLiteral("Experimental parameters could not be found.  Default parameters will be used."));
  // The rate question comes after the defaults message, so both can appear in turn.
  offer_video_rate();
  refresh_video();
  redraw_overlay();
}

}  // namespace zvk
