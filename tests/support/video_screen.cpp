/*
 * Builds the main window for window tests and reopens clips the way the command line does.
 * make_video_screen and reset_video_screen start from the same fresh state with browser mode off.
 * open_clip_for_marking queues the scripted answers before opening, so the prompts raised during
 * opening take them in order.
 */
#include "support/video_screen.h"

#include "core/experiment_state.h"
#include "files/opening.h"
#include "platform/controls.h"
#include "platform/twips.h"
#include "shell/main_window.h"
#include "shell/wiring.h"
#include "support/test_support.h"
#include "video/panels.h"
#include "video/video_window.h"

namespace zvk::test {

namespace {
// The state start-up leaves for a video screen opened from the command line.
void fresh_video_screen_state(const QString& app_dir) {
  reset_state_for_test();
  state.app_path = app_dir;
  state.browser_mode = false;
}
}  // namespace

MainWindow* make_video_screen(const QString& app_dir) {
  qputenv("ZVK_APP_PATH", app_dir.toLocal8Bit());
  set_display_scale(1.0);
  fresh_video_screen_state(app_dir);
  auto* window = new MainWindow();
  // Panels are loaded and the wiring installed only after the window exists, and the window is
  // shown last.
  load_control_panels();
  install_wiring();
  window->show();
  return window;
}

void reset_video_screen(const QString& app_dir) {
  fresh_video_screen_state(app_dir);
  install_wiring();
}

bool open_clip_for_marking(const QString& clip_name, ScriptedPrompts& script, std::initializer_list<Answer> then) {
  // The Ok goes first because the default-parameters message is the first prompt the opening
  // raises; the `then` answers follow in the given order.
  script.answers.push_back(Answer::Ok);  // "Experimental parameters could not be found..."
  for (Answer a : then) script.answers.push_back(a);
  open_video_by_path(media_path(clip_name));
  // Returns false without touching the panel when the clip failed to open or no video window came
  // up.
  if (!state.video_open || !video_window()) return false;
  show_basic_controls();
  set_play_caption(false);
  return true;
}

}  // namespace zvk::test
