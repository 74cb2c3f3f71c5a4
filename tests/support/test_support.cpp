#include "support/test_support.h"

#include "core/app_hooks.h"
#include "core/experiment_state.h"
#include "marking/marking_hooks.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace zvk::test {

QString media_dir() { return QString::fromLocal8Bit(qgetenv("ZVK_TEST_MEDIA")); }

QString media_path(const QString& name) { return QDir(media_dir()).filePath(name); }

QString scratch_dir() {
  static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
  dirs.push_back(std::make_unique<QTemporaryDir>());
  return dirs.back()->path();
}

void ensure_app() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "zvk_test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

void reset_state_for_test() {
  state = ExperimentState{};
  resize_data_arrays();
  reset_app_hooks();
  reset_marking_hooks();
}

}  // namespace zvk::test
