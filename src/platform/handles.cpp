/*
 * Gives each QObject a small integer handle, counting up from 1, and keeps it through a QPointer
 * so a destroyed object reads as null.
 */
#include "platform/handles.h"

#include <QObject>
#include <map>

namespace zvk {

namespace {
struct HandleTable {
  std::map<int, QPointer<QObject>> objects;
  int next = 1;
};
HandleTable& table() {
  static HandleTable t;
  return t;
}
}  // namespace

int handle_for(QObject* object) {
  if (!object) return 0;
  auto& t = table();
  // The linear search also erases entries whose object is gone.
  for (auto it = t.objects.begin(); it != t.objects.end();) {
    if (it->second.isNull()) {
      it = t.objects.erase(it);
    } else if (it->second.data() == object) {
      return it->first;
    } else {
      ++it;
    }
  }
  // Handles are not reused; 0 stays for null.
  const int h = t.next++;
  t.objects.emplace(h, QPointer<QObject>(object));
  return h;
}

QObject* object_for_handle(int handle) {
  auto& t = table();
  auto it = t.objects.find(handle);
  if (it == t.objects.end()) return nullptr;
  // Null when the object was destroyed but not yet pruned.
  return it->second.data();
}

}  // namespace zvk
