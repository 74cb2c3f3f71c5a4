// Starting other programs: always a program and an argument list, never a shell, so
// nothing in a file name can change what runs. Everything goes through the installed
// backend: QProcess and the desktop's handlers in the program, a recorder in tests.
#pragma once

#include "platform/backend_slot.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zvk {

class LauncherBackend {
 public:
  virtual ~LauncherBackend() = default;
  // Starts `program` with `arguments` detached. False when it cannot start.
  virtual bool start(const QString& program, const QStringList& arguments) = 0;
  // Runs `program` and waits up to `timeout_ms`, letting events run; true when it ran
  // and exited with 0.
  virtual bool run(const QString& program, const QStringList& arguments, int timeout_ms) = 0;
  // Starts `program` with `arguments` and waits, letting events run, until `done`
  // answers true (true), `timeout_ms` have passed, or the program ended or could not
  // start without `done` having become true (false). A program still running when
  // the wait ends is left to finish on its own.
  virtual bool start_and_wait(const QString& program, const QStringList& arguments, int timeout_ms,
                              const std::function<bool()>& done) = 0;
  // Full path of an executable `name`, or empty.
  virtual QString find_executable(const QString& name) = 0;
  // Opens a document with the desktop's default handler. False when none took it.
  virtual bool open_document(const QString& path) = 0;
};

LauncherBackend& launcher();
std::unique_ptr<LauncherBackend> set_launcher_backend(std::unique_ptr<LauncherBackend> backend);

bool start_program(const QString& program, const QStringList& arguments);
bool run_program(const QString& program, const QStringList& arguments, int timeout_ms);
bool start_and_wait(const QString& program, const QStringList& arguments, int timeout_ms,
                    const std::function<bool()>& done);
// The first calculator found on PATH (gnome-calculator, kcalc, galculator,
// mate-calc, qalculate-gtk, xcalc), or empty.
QString find_calculator();
// A program beside the executable, else on PATH, else empty ("cjpeg").
QString find_program(const QString& name);
bool open_with_desktop(const QString& path);

// The test launcher: records every call and answers from its fields; only programs
// listed in `executables` (name -> path) are found.
class FakeLauncher : public LauncherBackend {
 public:
  struct Call {
    QString kind;  // "start", "run", "wait" or "open"
    QString program;
    QStringList arguments;
  };
  bool start(const QString& program, const QStringList& arguments) override {
    calls.push_back({QStringLiteral("start"), program, arguments});
    return start_result;
  }
  bool run(const QString& program, const QStringList& arguments, int) override {
    calls.push_back({QStringLiteral("run"), program, arguments});
    return run_result;
  }
  // Runs `on_wait` (a test's stand-in for the program's work) and answers `done`
  // at once: a timeout costs no time.
  bool start_and_wait(const QString& program, const QStringList& arguments, int,
                      const std::function<bool()>& done) override {
    calls.push_back({QStringLiteral("wait"), program, arguments});
    if (on_wait) on_wait(program, arguments);
    return done && done();
  }
  QString find_executable(const QString& name) override {
    for (const auto& [n, path] : executables)
      if (n == name) return path;
    return QString();
  }
  bool open_document(const QString& path) override {
    calls.push_back({QStringLiteral("open"), path, {}});
    return open_result;
  }
  std::vector<Call> calls;
  std::function<void(const QString&, const QStringList&)> on_wait;
  std::vector<std::pair<QString, QString>> executables;
  bool start_result = true, run_result = true, open_result = true;
};
using ScopedFakeLauncher = ScopedBackend<LauncherBackend, FakeLauncher>;

}  // namespace zvk
