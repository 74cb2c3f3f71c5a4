// Where one subsystem's events call into another: the panels' outward buttons, the
// menu handlers, the screen requests and every upward signal (core/app_signals.h),
// all connected here at start-up; one left unconnected stops the program by name.
#pragma once

#include <QStringList>

namespace zvk {

// Connects everything; stops the program (qFatal) naming each call left unanswered.
void install_wiring();
// The upward signals and screen requests that have no receiver (empty once wired).
QStringList unwired_calls();

}  // namespace zvk
