// Runs the zvk program (ZVK_PROGRAM, set by the test's CMake entry) as a user would
// from a shell, with no display and no platform plugin named: the command-line modes
// must not need a window system.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zvk::test {

struct ProgramRun {
  int exit_code = -1;  // -1 when it crashed or did not finish within a minute
  QByteArray out;
  QString err;
  QString text() const { return QString::fromUtf8(out); }
};

ProgramRun run_program(const QStringList& args);

}  // namespace zvk::test
