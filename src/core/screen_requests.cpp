#include "core/screen_requests.h"

#include <QMetaMethod>

namespace zvk {

QStringList ScreenRequests::unanswered() const {
  QStringList names;
  const QMetaObject* meta = metaObject();
  for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
    const QMetaMethod m = meta->method(i);
    if (m.methodType() == QMetaMethod::Signal && !isSignalConnected(m)) names << QString::fromLatin1(m.name());
  }
  return names;
}

ScreenRequests& screen_requests() {
  static ScreenRequests requests;
  return requests;
}

}  // namespace zvk
