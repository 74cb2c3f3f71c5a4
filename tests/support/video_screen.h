// The video screen for window tests: a main window with its panels and marking
// installed, settings in a scratch directory, and clips opened the way the command
// line opens them (answering the default-parameters message).
#pragma once

#include "platform/prompt.h"

#include <QString>

#include <initializer_list>

namespace zvk {
class MainWindow;
}

namespace zvk::test {

// Builds the video screen once per test program at display scale 1 with a fresh
// state (reset_state_for_test), browser mode off and settings in `app_dir`, and the
// program's wiring installed.
MainWindow* make_video_screen(const QString& app_dir);

// The fresh state of make_video_screen again, between the tests of one program, with
// the wiring installed anew (the reset disconnects the program's signals). Close the video first.
void reset_video_screen(const QString& app_dir);

// Opens a generated clip by name and leaves the panel idle on the basic controls,
// ready for marking. `script` answers the "no saved parameters" message, then the
// questions `then` answers (the clip's own rate, its own frame times).
bool open_clip_for_marking(const QString& clip_name, ScriptedPrompts& script, std::initializer_list<Answer> then = {});

}  // namespace zvk::test
