// An object whose signals the shell must all connect at start-up: it can name the
// ones left without a receiver, so a missing connection stops the program by name
// instead of leaving a call that does nothing.
#pragma once

#include <QObject>
#include <QStringList>

namespace zvk {

class WiredSignals : public QObject {
 public:
  using QObject::QObject;

  // The names of the signals declared by the object's own class that have no
  // receiver (empty when all are wired).
  QStringList unanswered() const;
  // Drops every receiver (wiring connects them anew, so none is answered twice).
  void disconnect_all();
};

}  // namespace zvk
