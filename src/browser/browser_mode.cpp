#include "browser/browser_mode.h"

#include "core/app_hooks.h"
#include "core/child_windows.h"
#include "core/experiment_state.h"
#include "platform/app_paths.h"
#include "platform/prompt.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QFileInfo>

namespace zvk {

void load_browser_window() {
  // The browser window itself is not built yet: without it there is no lab
  // directory to show, so browser mode cannot start.
  const QString index = join_path(normalize_path(state.settings.lab_directory), QStringLiteral("zvkindex.htm"));
  Q_UNUSED(index);
  state.browser_unavailable = true;
}

void disable_browser_mode() {
  state.settings.browser_mode_default = false;
  state.browser_mode = false;
  run_hook(app_hooks().show_menus_video);
  if (state.analysis_wizard_open) run_hook(app_hooks().show_menus_empty);
  if (state.video_open) {
    refresh_video();
    redraw_overlay();
  }
  message_box(message_lines(
      {QStringLiteral("The zvk directory could not be found.  ZVK needs the files in this directory to run in the browser mode."),
       QString(),
       QStringLiteral("The browser mode has been disabled for this session.  If you prefer to run in the non-browser mode "
                      "and you do not want to see this message the next time you start ZVK, then click the 'Defaults' "
                      "menu item and press the 'Save Changes' button."),
       QString(),
       QStringLiteral("If you want to try re-entering the path, or you want to operate in the browser mode, you can always "
                      "re-enable the browser mode.  To do this, click the 'Defaults' menu item, select Yes for 'Use the "
                      "browser mode as the default', then press the 'Save Changes' button.")}));
}

void show_browser() { say_not_available_yet(); }

}  // namespace zvk
