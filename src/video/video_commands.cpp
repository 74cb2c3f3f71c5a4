/*
 * Drives the video device through text commands. send_video_command() passes each command to
 * video_backend() and leaves the reply and the error code in state.mci_return and state.mci_error,
 * where the callers read them back. open_video() tries the AVIVideo device type and then MpegVideo
 * under the alias physicsvideo, with a cancellable progress dialog while the backend scans frame
 * indexes, then reads the frame times and the length and seeks to the range's first frame. Seeks
 * and plays are both waited play commands, and a file-level flag records whether the video window
 * holds a persistent image.
 */
#include "video/video_commands.h"

#include "core/control_panels.h"
#include "core/experiment_state.h"
#include "platform/app_paths.h"
#include "platform/controls.h"
#include "platform/handles.h"
#include "platform/media_probe.h"
#include "platform/prompt.h"
#include "platform/video_backend.h"
#include "video/navigation.h"
#include "video/video_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <string>

namespace zvk {

namespace {
// Set by set_persistent_image(); clear_persistent_image() clears the window only while it is set.
bool g_persistent = false;
// Set by show_open_progress() when Cancel is clicked, reset at the start of each open, and read by
// open_video() and video_open_cancelled().
bool g_open_cancelled = false;
// Becomes null if the dialog is destroyed, which show_open_progress() then treats as a cancel.
QPointer<QProgressDialog> g_open_progress;

// Told by the device how far a long frame-index scan has got; shown from the first
// call (the device calls only once the scan has taken half a second).
bool show_open_progress(double fraction) {
  if (!g_open_progress) {
    auto* d = new QProgressDialog(QStringLiteral("Reading the frames of the video..."), QStringLiteral("Cancel"), 0,
                                  1000, main_window());
    d->setObjectName(QStringLiteral("open_progress"));
    d->setWindowTitle(QStringLiteral("Zelvan-Kinetics"));
    d->setWindowModality(Qt::ApplicationModal);
    // With no minimum duration and no auto close or reset, the dialog shows at once and stays,
    // even at full value, until end_open_progress().
    d->setMinimumDuration(0);
    d->setAutoClose(false);
    d->setAutoReset(false);
    g_open_progress = d;
    d->show();
  }
  // The fraction is clamped to 0..1 and scaled to 0..1000, so 0.4 shows 400.
  g_open_progress->setValue(static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000)));
  // Events are handled here so the dialog paints and a Cancel click is seen before the scan goes
  // on.
  QCoreApplication::processEvents();
  if (g_open_progress && !g_open_progress->wasCanceled()) return true;
  g_open_cancelled = true;
  return false;
}

void end_open_progress() {
  // The callback is removed before the dialog goes, so the backend stops reporting to it. A second
  // call finds the pointer null and only clears the callback again.
  video_backend().set_open_progress({});
  if (g_open_progress) {
    g_open_progress->hide();
    g_open_progress->deleteLater();
  }
  g_open_progress = nullptr;
}

}  // namespace

// Writes a minus sign or a space, then up to 15 significant digits: -3 gives "-3", 5 gives " 5"
// and 0.25 gives " 0.25". The leading space separates the number from the word before it, as in
// "from" + number_text(10).
QString number_text(double v) {
  QString digits = QString::number(std::fabs(v), 'g', 15);
  return (v < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits;
}

void send_video_command(const QString& text) {
  // The reply holds 255 NUL characters until the backend answers. It is then replaced by the
  // backend's reply, cut to 254 characters, and the return code goes to mci_error.
  state.mci_return = QString(255, QChar(0));
  if (!text.startsWith(QLatin1String("step "))) QCoreApplication::processEvents();
  std::string ret;
  const int code = video_backend().send(text.toStdString(), ret);
  if (ret.size() > 254) ret.resize(254);
  state.mci_return = QString::fromStdString(ret);
  state.mci_error = code;
}

// Every message starts with a title, a blank line, the native path and a blank line. The checks go
// in order: a missing or unusable input, a cut-short file, an unreadable container, no decodable
// video and a named codec that failed; only the last three add the ffmpeg hint.
QString could_not_open_video_message(const QString& path, bool container_read, const QString& codec, bool incomplete) {
  const QStringList head{QStringLiteral("Could not open the video."), QString(), QDir::toNativeSeparators(path), QString()};
  // A file that is not there, or not a file, is no decoding matter.
  if (const InputProblem problem = input_problem(path); problem != InputProblem::None)
    return message_lines(head + QStringList{problem == InputProblem::NotFound
                                                ? QStringLiteral("The file was not found.")
                                                : QStringLiteral("The file ") + input_problem_text(problem) +
                                                      QLatin1Char('.')});
  if (incomplete)
    return message_lines(head + QStringList{QStringLiteral(
                                    "The file is incomplete: it was cut short (its recording or copying stopped "
                                    "early), and the index of its frames is missing.")});
  QString why;
  if (!container_read)
    why = QStringLiteral("The file could not be read as a video: its format could not be decoded, or it is damaged.");
  else if (codec.isEmpty())
    why = QStringLiteral("The file was read, but it holds no video that could be decoded.");
  else
    why = QStringLiteral("The file was read, but its video, coded with ") + codec +
          QStringLiteral(", could not be decoded.");
  return message_lines(head + QStringList{why, QString(),
                                          QStringLiteral("Converting it with \"ffmpeg -i input -c:v libx264 "
                                                         "output.mp4\" usually helps; then open the converted file.")});
}

QString could_not_open_video_message(const QString& path, const MediaProbe& probe) {
  return could_not_open_video_message(path, probe.container_read, QString::fromStdString(probe.video_codec),
                                      probe.incomplete);
}

// Probes state.video_file again; QFile::encodeName gives the path in the file system's local 8-bit
// encoding.
QString could_not_open_video_message() {
  return could_not_open_video_message(state.video_file,
                                      probe_media_file(QFile::encodeName(state.video_file).toStdString()));
}

bool video_open_cancelled() { return g_open_cancelled; }

static QString open_command(const QString& type) {
  return QStringLiteral("open ") + state.video_file + QStringLiteral(" type ") + type +
         QStringLiteral(" alias physicsvideo style child parent ") + number_text(handle_for(main_window()));
}

void open_video() {
  clear_persistent_image();
  set_busy_pointer(true);
  // A video already open is left as it is.
  if (!state.video_open) {
    state.video_open = true;
    state.measure_video_size = true;
    state.avi_device = true;
    g_open_cancelled = false;
    video_backend().set_open_progress(show_open_progress);
    send_video_command(open_command(QStringLiteral("AVIVideo")));
    if (g_open_cancelled) {
      // Cancelled while the frames were counted: the open fails without a word.
      end_open_progress();
      close_video();
    } else if (leading_number(state.mci_return) == 0) {
      state.avi_device = false;
      close_video();
      state.video_open = true;
      send_video_command(open_command(QStringLiteral("MpegVideo")));
      end_open_progress();
      if (g_open_cancelled) {
        close_video();
      } else if (leading_number(state.mci_return) == 0) {
        close_video();
        // The busy pointer is lifted while the message box waits and set again afterwards.
        set_busy_pointer(false);
        message_box(could_not_open_video_message());
        set_busy_pointer(true);
      }
    }
    // Also ends the progress dialog on the path where AVIVideo opened, which did not end it above.
    end_open_progress();
    state.frame_times = state.video_open ? video_backend().frame_times("physicsvideo") : std::vector<double>{};
    send_video_command(QStringLiteral("window physicsvideo handle ") + number_text(handle_for(video_window())));
    apply_video_geometry();
    send_video_command(QStringLiteral("status physicsvideo length wait"));
    // The length reply counts frames, so the last frame number is one less: a length of 300 gives
    // last_frame 299.
    state.last_frame = static_cast<std::int32_t>(leading_number(state.mci_return)) - 1;
    seek_to_min_frame();
    update_readouts();
    if (state.settings.video_problems) refresh_video();
  }
  set_busy_pointer(false);
}

void close_video() {
  clear_persistent_image();
  if (state.video_open) {
    send_video_command(QStringLiteral("close physicsvideo"));
    state.video_open = false;
  }
  // The frame times are cleared even when no video was open.
  state.frame_times.clear();
}

void refresh_video() {
  if (!state.video_open) return;
  // With the video_problems setting, the window is marked as holding a persistent image before the
  // update is drawn.
  if (state.settings.video_problems) set_persistent_image();
  send_video_command(QStringLiteral("update physicsvideo hdc") + number_text(handle_for(video_window())));
  // Only non-AVI devices get an explicit repaint of the video window after the update.
  if (!state.avi_device) {
    if (QWidget* w = video_window()) w->repaint();
  }
}

void read_position() {
  send_video_command(QStringLiteral("status physicsvideo position wait"));
  // The reported position is rounded to the nearest whole frame.
  state.current_frame = static_cast<std::int32_t>(std::lround(leading_number(state.mci_return)));
}

void seek_to_min_frame() {
  if (!state.video_open) return;
  set_busy_pointer(true);
  seek_to_frame(state.params.min_frame);
  set_readout_frame(state.params.min_frame);
  set_busy_pointer(false);
  // At the range's first frame there is nothing to go back to, so back is disabled and step
  // enabled.
  set_enabled(control_panel().back, false);
  set_enabled(control_panel().step, true);
}

void seek_to_frame(std::int32_t frame) {
  // A seek is a waited play from a frame to that same frame, and play_from and play_to are left at
  // that frame.
  state.play_from = state.play_to = frame;
  send_video_command(QStringLiteral("play physicsvideo wait from ") + number_text(state.play_from) +
                     QStringLiteral(" to ") + number_text(state.play_to));
}

void set_current_frame(std::int32_t frame) { state.current_frame = frame; }

void play_frames(std::int32_t from, std::int32_t to) {
  state.play_from = from;
  state.play_to = to;
  play_range();
}

void play_range() {
  if (!state.video_open) return;
  send_video_command(QStringLiteral("play physicsvideo wait from ") + number_text(state.play_from) +
                     QStringLiteral(" to ") + number_text(state.play_to));
  // The readout shows play_to, the frame where the waited play ends.
  set_readout_frame(state.play_to);
  update_readouts();
}

void clear_persistent_image() {
  if (g_persistent) {
    g_persistent = false;
    clear_video_window_image();
  }
}

// Clears the window image at once, even when the flag was already set.
void set_persistent_image() {
  g_persistent = true;
  clear_video_window_image();
}

bool persistent_image_on() { return g_persistent; }

}  // namespace zvk
