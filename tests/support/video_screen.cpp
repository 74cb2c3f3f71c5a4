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

MainWindow* make_video_screen(const QString& app_dir) {
  qputenv("ZVK_APP_PATH", app_dir.toLocal8Bit());
  set_display_scale(1.0);
  state.app_path = app_dir;
  state.settings.max_points = 50;
  state.browser_mode = false;
  resize_data_arrays();
  auto* window = new MainWindow();
  load_control_panels();
  install_wiring();
  window->show();
  return window;
}

bool open_clip_for_marking(const QString& clip_name, ScriptedPrompts& script) {
  script.answers.push_back(Answer::Ok);  // "Experimental parameters could not be found..."
  open_video_by_path(media_path(clip_name));
  if (!state.video_open || !video_window()) return false;
  show_basic_controls();
  set_control_text(QStringLiteral("VCR"), QStringLiteral("play"), QStringLiteral("Play >"));
  return true;
}

}  // namespace zvk::test
