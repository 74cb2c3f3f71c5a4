// Window and drawing-surface handles: the integers that travel inside video command
// texts ("window physicsvideo handle 7"). The table maps them back to Qt objects.
#pragma once

#include <QPointer>

class QObject;

namespace zvk {

// Returns the handle of `object`, registering it on first use. Handles start at 1 and
// are never reused within a run; 0 is never a valid handle.
int handle_for(QObject* object);

// The object registered under `handle`, or nullptr when the handle is unknown or the
// object has been destroyed since.
QObject* object_for_handle(int handle);

}  // namespace zvk
