/*
 * Names the signals declared by the object's own class that have no receiver, and drops every
 * receiver at once.
 */
#include "core/wired_signals.h"

#include <QMetaMethod>

namespace zvk {

QStringList WiredSignals::unanswered() const {
  QStringList names;
  const QMetaObject* meta = metaObject();
  // Starting at methodOffset leaves out inherited signals such as QObject's destroyed.
  for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
    const QMetaMethod m = meta->method(i);
    if (m.methodType() == QMetaMethod::Signal && !isSignalConnected(m)) names << QString::fromLatin1(m.name());
  }
  return names;
}

void WiredSignals::disconnect_all() { QObject::disconnect(this, nullptr, nullptr, nullptr); }

}  // namespace zvk
