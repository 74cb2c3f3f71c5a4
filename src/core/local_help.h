// Local help mode: the Help item that switches it, the explanation table of the
// controls and menu items (the video screen's entries are built in; other windows
// add theirs), and the explanation of a click in the video window.
#pragma once

#include <QString>
#include <functional>

namespace zvk {

// The window name under which the main window's menu items are explained.
inline const QString MAIN_MENU_WINDOW = QStringLiteral("PHYSICSMDI");

// The topic F1 opens (help/<topic>.htm): each screen and step names its own.
void set_help_topic(int topic);

// Help - "Turn Local Help On" / "Turn Local Help Off". While the analysis wizard
// shows its option pages it only shows the wizard's button help; else while the
// Defaults dialog is open it only shows the dialog's help; neither switches the
// mode. Otherwise switches `local_help_on`, the item's caption, and the no-drop
// pointer (turning on also shows how to use the mode). Without a QApplication the
// pointer is left alone.
void toggle_local_help();

// True while the analysis wizard is open and shows its option pages rather than
// the graph-mode button panel. Until the wizard installs its own test, an open
// wizard counts as showing its option pages.
bool wizard_shows_option_pages();
// The wizard's test (element 3 of `choices` lying at top 10000 or below); an
// empty function restores the default above.
void set_wizard_option_pages_test(std::function<bool()> test);

// The explanation of `control` in window `window` (for the main window's menu
// items: MAIN_MENU_WINDOW and the item's object name), or an empty string when it
// has none. Built in: the buttons of `VCR` and `VCRB`. A control without an entry
// runs its handler in local help mode, which either acts (the four readouts of
// `VCRB`, "Forward", "About Zelvan-Kinetics", the Options and View Graphs items)
// or explains itself: "Exit" (confirm_exit) and every item of the video screen's
// menus (Cursor, Lines, Circles, Video, FPS, Gravity, Defaults).
QString local_help_text(const QString& window, const QString& control);

// Adds or replaces an entry of the explanation table. The text is built when shown,
// so it may depend on the state (captions, screen); an empty text counts as no
// entry. Windows built later (wizard, graph windows, browser) add their entries
// when they load.
void add_local_help(const QString& window, const QString& control, std::function<QString()> text);
void add_local_help(const QString& window, const QString& control, const QString& text);

// When local help is on and the control has an explanation: shows it in an OK box
// and returns true (the caller must not act). Otherwise returns false.
bool explain_in_local_help(const QString& window, const QString& control);

// A click in the video window: when local help is on, shows the video window's
// explanation (one text on the video screen, another on the graph screens) and
// returns true; the click must then do nothing else.
bool video_window_help();

}  // namespace zvk
