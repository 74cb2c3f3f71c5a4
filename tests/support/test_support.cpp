/*
 * Finds the generated clips through ZVK_TEST_MEDIA, hands out scratch folders that last until
 * process exit, sets up the Qt platform and application, and returns the shared state record and
 * signal hooks to their start-up form. prepare_test_platform has effect only before the
 * QApplication exists, because the offscreen platform reads its settings when the application
 * starts. ensure_app builds an application only when none exists yet.
 */
#include "support/test_support.h"

#include "core/app_signals.h"
#include "core/experiment_state.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace zvk::test {

QString media_dir() { return QString::fromLocal8Bit(qgetenv("ZVK_TEST_MEDIA")); }

QString media_path(const QString& name) { return QDir(media_dir()).filePath(name); }

QString scratch_dir() {
  // Each call adds another QTemporaryDir to this static list, so no two calls share a folder and
  // every returned path stays valid until the list is destroyed at exit.
  static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
  dirs.push_back(std::make_unique<QTemporaryDir>());
  return dirs.back()->path();
}

void ensure_app() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps references to argc and argv, so they are static to outlive this call; the
  // application itself is never deleted.
  static int argc = 1;
  static char name[] = "zvk_test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

void prepare_test_platform(QSize screen) {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  // Leaves any other named platform alone, and a plain offscreen setting when no screen is asked
  // for; an offscreen setting with a valid size is replaced by one with a config file.
  if (!platform.isEmpty() && (platform != "offscreen" || !screen.isValid())) return;
  if (!screen.isValid()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return;
  }
  static QTemporaryDir dir;  // the platform reads the file when the application starts
  const QString path = dir.filePath(QStringLiteral("screen.json"));
  QFile f(path);
  if (f.open(QIODevice::WriteOnly))
    f.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2,
                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                .arg(screen.width())
                .arg(screen.height())
                .toUtf8());
  f.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toLocal8Bit());
}

void reset_state_for_test() {
  state = ExperimentState{};
  resize_data_arrays();
  app_signals().disconnect_all();
}

}  // namespace zvk::test
