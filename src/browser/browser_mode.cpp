/*
 * Decides where the lab documents live and opens, shows or withdraws the browser window. In
 * browser mode the lab directory is searched for first; if none is found, the user is asked for
 * one. When that fails, state.browser_unavailable is set, and callers clear it after reading it.
 * Outside browser mode the window opens straight on the video's document. Disabling closes the
 * window, hands the menus back to the screen below and explains the switch to the user.
 */
#include "browser/browser_mode.h"

#include "browser/browser_window.h"
#include "browser/navigation.h"
#include "core/screen_requests.h"
#include "core/child_windows.h"
#include "core/experiment_state.h"
#include "core/settings.h"
#include "platform/app_paths.h"
#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/prompt.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QAction>
#include <QFileInfo>
#include <QWidget>

namespace zvk {

namespace {

// Asks for the lab directory until one with a zvkindex.htm is given; false on an
// empty answer or Cancel.
bool ask_for_lab_directory() {
  // This first proposal leaves the drive as "?" for the user to replace.
  QString suggestion = QStringLiteral("?:\\zvk\\");
  for (;;) {
    const auto answer = input_box(
        message_lines({QStringLiteral("ZVK could not find the file:"), QString(), QStringLiteral("\\zvk\\zvkindex.htm"), QString(),
                       QStringLiteral("If you have copied the CD onto a hard drive, then replace the ? with the correct drive "
                                      "or path for the zvk directory below.  If you have not copied the CD onto a hard "
                                      "drive, then place the CD in the CD drive and try again."),
                       QString(), QStringLiteral("Note:  The path may be \\zvk_3_0\\zvkindex.htm for older CDs."), QString()}),
        QStringLiteral("File not found."), suggestion);
    // Cancel and an empty answer both end the search.
    if (!answer || answer->isEmpty()) return false;
    // On a retry the box shows the user's last entry, not the "?" proposal again.
    suggestion = *answer;
    const QFileInfo index(normalize_path(with_separator(*answer)) + QStringLiteral("zvkindex.htm"));
    if (!index.isFile()) {
      message_box(platform_error_text(FileError::FileNotFound));
      continue;
    }
    // An empty index file is rejected with no message, and the box simply asks again.
    if (index.size() == 0) continue;
    // The stored form always ends in a separator, so file names can be appended to it directly.
    state.settings.lab_directory = with_separator(*answer);
    write_settings();
    return true;
  }
}

}  // namespace

bool find_and_set_lab_directory() {
  const QString configured = state.settings.lab_directory;
  const QString found = find_lab_directory(lab_directory_candidates(configured));
  if (found.isEmpty()) return ask_for_lab_directory();
  // The configured value is normalized and given a separator before comparing. This way a setting
  // that only differs in form does not trigger a needless write.
  if (found != with_separator(normalize_path(configured))) {
    state.settings.lab_directory = found;
    write_settings();
  } else {
    state.settings.lab_directory = found;
  }
  return true;
}

void load_browser_window() {
  // The flag is cleared on every call, so it only reports the outcome of this call.
  state.browser_unavailable = false;
  if (BrowserWindow* open = browser_window()) {
    open->bring_back();
    return;
  }
  // Only browser mode needs the lab directory. Outside it, the window opens whatever the settings
  // hold.
  if (state.browser_mode && !find_and_set_lab_directory()) {
    state.browser_unavailable = true;
    return;
  }
  // The window registers itself as the current browser in its constructor, so browser_window()
  // finds it from here on.
  auto* browser = new BrowserWindow(state.browser_mode);
  // It sits at the origin at full width, 390 twips shorter than the main area.
  add_child_window(browser, 0, 0, MAIN_WIDTH_TWIPS, MAIN_HEIGHT_TWIPS - 390);
  browser->show();
  if (!state.browser_mode) {
    // load_document may close the window again if the user declines a new lab document.
    browser->load_document();
    return;
  }
  browser->build_index_pane();
  browser->show_cover();
}

void disable_browser_mode() {
  turn_off_browser_mode();
  // Disabled first, so no clicks reach it while the video is redrawn and the window closes.
  if (BrowserWindow* open = browser_window()) open->setEnabled(false);
  if (state.video_open) {
    refresh_video();
    redraw_overlay();
  }
  if (BrowserWindow* open = browser_window()) close_child_window(open);
  // The screen under the browser takes its menus back.
  emit screen_requests().browser_left();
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

void show_browser() {
  if (BrowserWindow* open = browser_window()) {
    open->bring_back();
    return;
  }
  load_browser_window();
  // The flag is consumed here, so a later call starts clean.
  if (state.browser_unavailable) {
    state.browser_unavailable = false;
    return;
  }
  // There is no window after a load only when the user declined to create the document. The video
  // underneath is then redrawn, since nothing covers it.
  if (!browser_window() && state.video_open) {
    refresh_video();
    redraw_overlay();
  }
}

}  // namespace zvk
