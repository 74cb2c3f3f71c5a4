// Where one subsystem's events call into another: the panels' outward buttons, the
// marking hooks of the video window, the menu handlers and the upward hooks, all
// installed here once at start-up.
#pragma once

namespace zvk {

void install_wiring();

}  // namespace zvk
