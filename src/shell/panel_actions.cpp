#include "shell/panel_actions.h"

#include "browser/browser_mode.h"
#include "core/child_windows.h"
#include "core/experiment_state.h"
#include "core/local_help.h"
#include "files/open_dialog.h"
#include "files/opening.h"
#include "files/save_dialogs.h"
#include "marking/marking.h"
#include "platform/app_paths.h"
#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/launcher.h"
#include "platform/prompt.h"
#include "shell/main_window.h"
#include "shell/screen_modes.h"
#include "video/navigation.h"
#include "video/panels.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>

namespace zvk {

namespace {
// Hands over to the capture program: "cap.txt" in app_path (the program, fps, the
// capture file name, -1/0 for saving it), the program started, and this one closed.
void capture_hand_off();
}  // namespace

void open_video_file_button() {
  if (state.browser_mode) {
    message_box(message_lines(
        {QStringLiteral("Open Video File"), QString(),
         QStringLiteral("You are in the browser mode.  Use the Lab Button to return to the browser, then open the video "
                        "from the browser.  You can open a video from the 'Marking the Video' section of any lab document."),
         QString(),
         QStringLiteral("If you wish to operate in the non-browser mode, then click on the Defaults menu item and select No "
                        "for the browser mode default.  You must be in the non-browser mode to capture video from within "
                        "Zelvan-Kinetics.")}));
    return;
  }
  close_physics_file_open();
  start_open_video_choice();
  if (state.settings.advanced_interface && state.settings.capture_board_installed) {
    // The choice window calls back once it is answered; neither choice means Cancel.
    video_file_options([] {
      if (state.capture_chosen) capture_hand_off();
      else if (state.open_chosen) show_physics_file_open();
    });
    return;
  }
  show_physics_file_open();
}

namespace {
void capture_hand_off() {
  const QString cap = join_path(state.app_path, QStringLiteral("cap.txt"));
  const QStringList lines{QCoreApplication::applicationFilePath(), QString::number(static_cast<double>(state.params.fps)),
                          state.settings.capture_file_name,
                          state.settings.allow_capture_save ? QStringLiteral("-1") : QStringLiteral("0")};
  if (const WriteResult written = write_file_atomic(cap, crlf_text(lines)); !written) {
    if (written.error != FileError::AccessError) message_box(file_error_message(written.error, cap));
    return;
  }
  const QString program = find_program(QStringLiteral("divira"));
  if (program.isEmpty() || !start_program(program, {cap})) {
    // The program ends only once the capture program has started.
    message_box(platform_error_text(FileError::FileNotFound));
    return;
  }
  if (MainWindow* w = physics_mdi()) w->close();
}
}  // namespace

void lab_document_button() {
  if (!state.browser_mode && !state.video_open) {
    message_box(QStringLiteral("The 'Lab Document' button opens a document file that is associated with a video file.  "
                               "There is no video file open.  Open a video file, then use this button."));
    return;
  }
  if (state.browser_mode) {
    show_lab_document();
    return;
  }
  // A word-processor document beside the video's lab document goes to the desktop's
  // handler for it; otherwise the browser shows the ".htm" lab document.
  const QString wri = state.lab_document_path.left(state.lab_document_path.size() - 3) + QStringLiteral("wri");
  if (state.lab_document_path.size() >= 3 && QFileInfo::exists(wri) && open_with_desktop(wri)) return;
  show_lab_document();
}

void save_button() { show_save_dat_txt(); }

void data_set_button() {
  clear_persistent_image();
  toggle_data_set();
}

void graphs_button() { enter_graph_screens(); }

}  // namespace zvk
