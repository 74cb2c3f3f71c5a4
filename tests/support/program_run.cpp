/*
 * Runs the program named by ZVK_PROGRAM with `args` in a child process whose environment drops the
 * platform and display variables. It waits up to a minute and gathers the exit code, standard
 * output and standard error into a ProgramRun.
 */
#include "support/program_run.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace zvk::test {

ProgramRun run_program(const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(QString::fromLatin1(name));
  p.setProcessEnvironment(env);
  p.start(qEnvironmentVariable("ZVK_PROGRAM"), args);
  ProgramRun r;
  // On a timeout the run comes back with exit_code still -1 and no output read.
  if (!p.waitForFinished(60000)) {
    qWarning("zvk %s: did not finish within a minute", qPrintable(args.join(QLatin1Char(' '))));
    return r;
  }
  // A crash or kill counts as -1 whatever exitCode reports, so callers test for a normal exit by
  // exit_code >= 0.
  r.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  if (r.exit_code < 0)
    qWarning("zvk %s: ended by signal %d: %s", qPrintable(args.join(QLatin1Char(' '))), p.exitCode(),
             p.readAllStandardError().constData());
  r.out = p.readAllStandardOutput();
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

}  // namespace zvk::test
