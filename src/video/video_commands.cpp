#include "video/video_commands.h"

#include "core/experiment_state.h"
#include "platform/controls.h"
#include "platform/handles.h"
#include "platform/prompt.h"
#include "platform/video_backend.h"
#include "video/navigation.h"
#include "video/video_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <cmath>
#include <string>

namespace zvk {

namespace {
bool g_persistent = false;

}  // namespace

QString number_text(double v) {
  QString digits = QString::number(std::fabs(v), 'g', 15);
  return (v < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits;
}

void send_video_command(const QString& text) {
  state.mci_return = QString(255, QChar(0));
  if (!text.startsWith(QLatin1String("step "))) QCoreApplication::processEvents();
  std::string ret;
  const int code = video_backend().send(text.toStdString(), ret);
  if (ret.size() > 254) ret.resize(254);
  state.mci_return = QString::fromStdString(ret);
  state.mci_error = code;
}

QString could_not_open_video_message() {
  return message_lines({QStringLiteral("Could not open the video."), QString(), QStringLiteral("Possible reasons:"), QString(),
                        QStringLiteral("The video file name has a space in it.  Remove spaces from the file name."), QString(),
                        QStringLiteral("The codec needed for this video file is not installed on your computer.  Try "
                                       "playing the video in Microsoft's Media Player.  If it does not play in Media "
                                       "Player, then go to Microsoft's Web Site and install the latest Media Player.")});
}

static QString open_command(const QString& type) {
  return QStringLiteral("open ") + state.video_file + QStringLiteral(" type ") + type +
         QStringLiteral(" alias physicsvideo style child parent ") + number_text(handle_for(main_window()));
}

void open_video() {
  clear_persistent_image();
  set_busy_pointer(true);
  if (!state.video_open) {
    state.video_open = true;
    state.measure_video_size = true;
    state.avi_device = true;
    send_video_command(open_command(QStringLiteral("AVIVideo")));
    if (leading_number(state.mci_return) == 0) {
      state.avi_device = false;
      close_video();
      state.video_open = true;
      send_video_command(open_command(QStringLiteral("MpegVideo")));
      if (leading_number(state.mci_return) == 0) {
        close_video();
        set_busy_pointer(false);
        message_box(could_not_open_video_message());
        set_busy_pointer(true);
      }
    }
    send_video_command(QStringLiteral("window physicsvideo handle ") + number_text(handle_for(video_window())));
    apply_video_geometry();
    send_video_command(QStringLiteral("status physicsvideo length wait"));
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
}

void refresh_video() {
  if (!state.video_open) return;
  if (state.settings.video_problems) set_persistent_image();
  send_video_command(QStringLiteral("update physicsvideo hdc") + number_text(handle_for(video_window())));
  if (!state.avi_device) {
    if (QWidget* w = video_window()) w->repaint();
  }
}

void read_position() {
  send_video_command(QStringLiteral("status physicsvideo position wait"));
  state.current_frame = static_cast<std::int32_t>(std::lround(leading_number(state.mci_return)));
}

void seek_to_min_frame() {
  if (!state.video_open) return;
  set_busy_pointer(true);
  state.play_from = state.play_to = state.params.min_frame;
  send_video_command(QStringLiteral("play physicsvideo wait from ") + number_text(state.play_from) +
                     QStringLiteral(" to ") + number_text(state.play_to));
  set_readout_frame(state.params.min_frame);
  set_busy_pointer(false);
  set_control_enabled(QStringLiteral("VCR"), QStringLiteral("back"), false);
  set_control_enabled(QStringLiteral("VCR"), QStringLiteral("step"), true);
}

void play_range() {
  if (!state.video_open) return;
  send_video_command(QStringLiteral("play physicsvideo wait from ") + number_text(state.play_from) +
                     QStringLiteral(" to ") + number_text(state.play_to));
  set_readout_frame(state.play_to);
  update_readouts();
}

void clear_persistent_image() {
  if (g_persistent) {
    g_persistent = false;
    clear_video_window_image();
  }
}

void set_persistent_image() {
  g_persistent = true;
  clear_video_window_image();
}

bool persistent_image_on() { return g_persistent; }

}  // namespace zvk
