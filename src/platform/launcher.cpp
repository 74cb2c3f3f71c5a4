#include "platform/launcher.h"

#include "platform/app_paths.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace zvk {

bool start_program(const QString& program, const QStringList& arguments) {
  if (program.isEmpty()) return false;
  return QProcess::startDetached(program, arguments);
}

bool run_program(const QString& program, const QStringList& arguments, int timeout_ms) {
  if (program.isEmpty()) return false;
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

QString find_program(const QString& name) {
  const QString beside = join_path(executable_dir(), name);
  QFileInfo info(beside);
  if (info.exists() && info.isExecutable() && !info.isDir()) return beside;
  return QStandardPaths::findExecutable(name);
}

QString find_calculator() {
  for (const char* name : {"gnome-calculator", "kcalc", "qalculate-gtk", "galculator", "mate-calc", "xcalc"}) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
  }
  return QString();
}

bool open_with_desktop(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

}  // namespace zvk
