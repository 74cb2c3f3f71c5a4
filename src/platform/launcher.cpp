/*
 * Backs the launcher interface with QProcess, QStandardPaths and QDesktopServices, and sends every
 * free function through whatever backend one static BackendSlot holds (its default type is
 * ProcessLauncher). start_program, run_program and start_and_wait refuse an empty program name
 * before the backend sees it. set_launcher_backend puts a new backend in the slot and returns what
 * install() gives back. find_program looks for a file beside the executable before asking the
 * backend, while find_calculator asks the backend only.
 */
#include "platform/launcher.h"

#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

namespace zvk {

namespace {

class ProcessLauncher : public LauncherBackend {
 public:
  bool start(const QString& program, const QStringList& arguments) override {
    return QProcess::startDetached(program, arguments);
  }
  // Each wait can last up to timeout_ms, one for the start and one for the exit, so the whole call
  // can take about twice timeout_ms. A process still running at the deadline is killed and given a
  // second to end. A crash or a nonzero exit code also gives false.
  bool run(const QString& program, const QStringList& arguments, int timeout_ms) override {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(timeout_ms)) return false;
    if (!p.waitForFinished(timeout_ms)) {
      p.kill();
      p.waitForFinished(1000);
      return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }
  // Checks every 5 ms and processes events in between, which lets finished and errorOccurred reach
  // the lambdas that set ended. done is asked before ended, so work that finished in the same turn
  // the program exited still counts. Example: with timeout_ms 2000 and done true after 300 ms, the
  // call returns true while the program may still be running.
  bool start_and_wait(const QString& program, const QStringList& arguments, int timeout_ms,
                      const std::function<bool()>& done) override {
    // The process outlives the wait when it is still writing: it deletes itself.
    auto* p = new QProcess(QCoreApplication::instance());
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    // A program that never starts emits no finished signal, so it also has to delete itself on
    // FailedToStart.
    QObject::connect(p, &QProcess::errorOccurred, p, [p](QProcess::ProcessError e) {
      if (e == QProcess::FailedToStart) p->deleteLater();
    });
    bool ended = false;
    QObject::connect(p, &QProcess::finished, [&ended]() { ended = true; });
    QObject::connect(p, &QProcess::errorOccurred, [&ended](QProcess::ProcessError e) {
      if (e == QProcess::FailedToStart) ended = true;
    });
    p->start(program, arguments);
    QElapsedTimer clock;
    clock.start();
    bool result = false;
    for (;;) {
      if (done && done()) {
        result = true;
        break;
      }
      if (ended || clock.elapsed() > timeout_ms) break;
      QCoreApplication::processEvents();
      QThread::msleep(5);
    }
    // Our two lambdas capture `ended`: cut them before it goes out of scope.
    QObject::disconnect(p, nullptr, nullptr, nullptr);
    // The blanket disconnect also removed the first self-deletion, so a program that is still
    // running gets it back here.
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    // The program is already over and finished will not come again, so it is deleted now.
    if (ended || p->state() == QProcess::NotRunning) p->deleteLater();
    // done is asked once more because the work may have completed during the last sleep.
    return result || (done && done());
  }
  QString find_executable(const QString& name) override { return QStandardPaths::findExecutable(name); }
  bool open_document(const QString& path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
};

BackendSlot<LauncherBackend, ProcessLauncher>& slot() {
  // Being a function-local static, the slot is built on first use, whatever order static objects
  // are initialized in.
  static BackendSlot<LauncherBackend, ProcessLauncher> s;
  return s;
}

}  // namespace

LauncherBackend& launcher() { return slot().get(); }
std::unique_ptr<LauncherBackend> set_launcher_backend(std::unique_ptr<LauncherBackend> backend) {
  return slot().install(std::move(backend));
}

bool start_program(const QString& program, const QStringList& arguments) {
  if (program.isEmpty()) return false;
  return launcher().start(program, arguments);
}

bool run_program(const QString& program, const QStringList& arguments, int timeout_ms) {
  if (program.isEmpty()) return false;
  return launcher().run(program, arguments, timeout_ms);
}

bool start_and_wait(const QString& program, const QStringList& arguments, int timeout_ms,
                    const std::function<bool()>& done) {
  if (program.isEmpty()) return false;
  return launcher().start_and_wait(program, arguments, timeout_ms, done);
}

QString find_program(const QString& name) {
  // Example: find_program("cjpeg") checks executable_dir() joined with cjpeg first. A directory of
  // that name, or a file that is not executable, falls through to the backend's PATH search.
  const QString beside = join_path(executable_dir(), name);
  QFileInfo info(beside);
  if (info.exists() && info.isExecutable() && !info.isDir()) return beside;
  return launcher().find_executable(name);
}

QString find_calculator() {
  // The order sets the preference: the first name the backend resolves wins.
  for (const char* name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
    const QString found = launcher().find_executable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
  }
  return QString();
}

bool open_with_desktop(const QString& path) { return launcher().open_document(path); }

}  // namespace zvk
