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
  if (!p.waitForFinished(60000)) return r;
  r.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput();
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

}  // namespace zvk::test
