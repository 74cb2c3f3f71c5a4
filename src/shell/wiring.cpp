#include "shell/wiring.h"

#include "browser/browser_mode.h"
#include "core/app_hooks.h"
#include "shell/marking_wiring.h"
#include "shell/menu_wiring.h"
#include "shell/menus.h"
#include "shell/panel_actions.h"

namespace zvk {

void install_wiring() {
  install_panel_actions();
  install_marking();
  wire_main_menus();
  AppHooks& h = app_hooks();
  h.show_menus_video = show_menus_video;
  h.show_menus_empty = show_menus_empty;
  h.video_window_loaded = sync_menu_checks;
  h.show_browser = show_browser;
}

}  // namespace zvk
