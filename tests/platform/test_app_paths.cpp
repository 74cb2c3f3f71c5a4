// Where the settings and data folders land: exactly <config>/zelvan-kinetics and
// <data>/zelvan-kinetics, whatever names the application object carries.
#include "platform/app_paths.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zvk {
namespace {

// Sets or clears an environment variable for one test and puts it back afterwards.
class EnvGuard {
 public:
  EnvGuard(const char* name, const QString& value) : name_(name), had_(qEnvironmentVariableIsSet(name)) {
    old_ = qgetenv(name);
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value.toLocal8Bit());
  }
  ~EnvGuard() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

struct PathCase {
  const char* what;
  bool xdg_set;  // XDG_CONFIG_HOME / XDG_DATA_HOME point into the scratch folder
  const char* organization;
};

class AppPathsTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(AppPathsTest, SettingsAndDataFoldersAreNamedOnce) {
  test::ensure_app();
  const QString home = test::scratch_dir();
  const EnvGuard app_path("ZVK_APP_PATH", QString());
  const EnvGuard home_env("HOME", home);
  const EnvGuard config("XDG_CONFIG_HOME", GetParam().xdg_set ? home + QStringLiteral("/xdg-config") : QString());
  const EnvGuard data("XDG_DATA_HOME", GetParam().xdg_set ? home + QStringLiteral("/xdg-data") : QString());
  const QString old_org = QCoreApplication::organizationName();
  const QString old_app = QCoreApplication::applicationName();
  QCoreApplication::setOrganizationName(QString::fromLatin1(GetParam().organization));
  QCoreApplication::setApplicationName(QStringLiteral("zelvan-kinetics"));

  const QString config_base = GetParam().xdg_set ? home + QStringLiteral("/xdg-config") : home + QStringLiteral("/.config");
  const QString data_base = GetParam().xdg_set ? home + QStringLiteral("/xdg-data") : home + QStringLiteral("/.local/share");
  const QString config_dir = config_base + QStringLiteral("/zelvan-kinetics");
  const QString data_dir = data_base + QStringLiteral("/zelvan-kinetics");
  EXPECT_EQ(default_app_path().toStdString(), config_dir.toStdString());
  EXPECT_EQ(user_data_path().toStdString(), data_dir.toStdString());
  EXPECT_TRUE(QFileInfo(config_dir).isDir());
  EXPECT_TRUE(QFileInfo(data_dir).isDir());
  // Nothing else appears beside them (no organisation/application folder pair).
  EXPECT_EQ(QDir(config_base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(QLatin1Char(' ')).toStdString(),
            "zelvan-kinetics");

  QCoreApplication::setOrganizationName(old_org);
  QCoreApplication::setApplicationName(old_app);
}

INSTANTIATE_TEST_SUITE_P(Locations, AppPathsTest,
                         ::testing::Values(PathCase{"xdg_with_organization", true, "Zelvan-Kinetics"},
                                           PathCase{"xdg_without_organization", true, ""},
                                           PathCase{"home_with_organization", false, "zelvan-kinetics"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(AppPaths, OverrideWinsAndIsCreated) {
  const QString dir = test::scratch_dir() + QStringLiteral("/given/folder");
  const EnvGuard app_path("ZVK_APP_PATH", dir);
  EXPECT_EQ(default_app_path().toStdString(), dir.toStdString());
  EXPECT_TRUE(QFileInfo(dir).isDir());
}

}  // namespace
}  // namespace zvk
