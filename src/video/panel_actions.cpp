/*
 * Handlers for the panel buttons that lead away from the video controls: opening a video through a
 * file dialog, the notice of the lab document button, switching the data set caption, and the
 * readout buttons, which either explain a value or open the range and step input boxes of
 * navigation.
 */
#include "video/panel_actions.h"

#include "files/opening.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "shell/experiment_state.h"
#include "video/navigation.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QFileDialog>
#include <QPushButton>

namespace zvk {

// In browser mode only the explanation shows, and no dialog opens.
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
  const QString path = QFileDialog::getOpenFileName(
      main_window(), QStringLiteral("Open Video File"), state.last_open_directory,
      QStringLiteral("Videos (*.avi *.AVI *.zvk *.mpg *.mpeg *.mp4 *.mov *.m4v *.MPG *.MP4 *.MOV);;All files (*)"));
  // A cancelled dialog gives an empty path, and then nothing is opened.
  if (!path.isEmpty()) open_video_by_path(path);
}

void lab_document_button() {
  // Only the case with neither browser mode nor an open video shows a message; in every other case
  // the click does nothing here.
  if (!state.browser_mode && !state.video_open) {
    message_box(QStringLiteral("The 'Lab Document' button opens a document file that is associated with a video file.  "
                               "There is no video file open.  Open a video file, then use this button."));
  }
}

void save_button() {}

void data_set_button() {
  clear_persistent_image();
  // Any value other than 1 becomes 1, so from any start the set goes on alternating 1, 2, 1.
  state.active_data_set = state.active_data_set == 1 ? 2 : 1;
  set_control_text(QStringLiteral("VCR"), QStringLiteral("Object"),
                   state.active_data_set == 1 ? QStringLiteral("Data Set 1") : QStringLiteral("Data Set 2"));
}

void graphs_button() { clear_persistent_image(); }

// The first four names only explain their readout. The last three open the step, minimum and
// maximum input boxes; the step and minimum boxes clear the marks when their value changes. Names
// that match none of these do nothing.
void readout_button(const QString& name) {
  if (name == QLatin1String("Command1")) message_box(QStringLiteral("This is the time in seconds."));
  else if (name == QLatin1String("Command2")) message_box(QStringLiteral("This is the horizontal cursor position in meters."));
  else if (name == QLatin1String("Command12")) message_box(QStringLiteral("This is the present frame number."));
  else if (name == QLatin1String("Command3")) message_box(QStringLiteral("This is the vertical cursor position in meters."));
  else if (name == QLatin1String("stepby")) set_frame_step();
  else if (name == QLatin1String("minimum_frame")) set_min_frame();
  else if (name == QLatin1String("Maximum_Frame")) set_max_frame();
}

void open_parameters_window() {}

bool panel_button_help(QPushButton*) { return false; }

}  // namespace zvk
