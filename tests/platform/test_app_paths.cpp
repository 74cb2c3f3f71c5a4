// Where the settings and data folders land: exactly <config>/zelvan-kinetics and
// <data>/zelvan-kinetics, whatever names the application object carries.
#include "platform/app_paths.h"
#include "support/scratch_files.h"
#include "support/test_support.h"
#include "support/write_limit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace zvk {
namespace {

// Sets or clears an environment variable for one test and puts it back afterwards.
class EnvGuard {
 public:
  // Reads the old value before changing anything; a null QString unsets the variable, while an
  // empty non-null one would set it to empty.
  EnvGuard(const char* name, const QString& value) : name_(name), had_(qEnvironmentVariableIsSet(name)) {
    old_ = qgetenv(name);
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value.toLocal8Bit());
  }
  // Puts back the saved bytes if the variable existed, even when they were empty; otherwise it
  // unsets the variable. The guards are locals, so they undo their changes in reverse order when
  // the test ends.
  ~EnvGuard() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard; every use here passes a string
  // literal.
  const char* name_;
  // qgetenv gives an empty array both for an unset variable and for one set to empty, so this flag
  // is what tells the two apart.
  bool had_;
  QByteArray old_;
};

struct PathCase {
  // Becomes the test-name suffix through the lambda in INSTANTIATE_TEST_SUITE_P. gtest accepts
  // only letters, digits and underscores there.
  const char* what;
  bool xdg_set;  // XDG_CONFIG_HOME / XDG_DATA_HOME point into the scratch folder
  // The cases use a capitalised name, an empty name and one equal to the application name. Every
  // case expects the same folder, so the organisation must not change the result.
  const char* organization;
};

class AppPathsTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(AppPathsTest, SettingsAndDataFoldersAreNamedOnce) {
  test::ensure_app();
  const QString home = test::scratch_dir();
  // Clearing the override lets default_app_path fall through to the XDG or home location.
  // OverrideWinsAndIsCreated shows that a set override would take precedence.
  const EnvGuard app_path("ZVK_APP_PATH", QString());
  // Pointing HOME at the scratch folder makes the .config and .local/share fallbacks, and any
  // folders created there, stay out of the real home.
  const EnvGuard home_env("HOME", home);
  // When xdg_set is false, both XDG variables are unset, so only HOME decides the bases computed
  // below.
  const EnvGuard config("XDG_CONFIG_HOME", GetParam().xdg_set ? home + QStringLiteral("/xdg-config") : QString());
  const EnvGuard data("XDG_DATA_HOME", GetParam().xdg_set ? home + QStringLiteral("/xdg-data") : QString());
  // The names are saved so that later tests see the original ones. EXPECT failures do not return
  // early, so the restore at the end always runs.
  const QString old_org = QCoreApplication::organizationName();
  const QString old_app = QCoreApplication::applicationName();
  QCoreApplication::setOrganizationName(QString::fromLatin1(GetParam().organization));
  QCoreApplication::setApplicationName(QStringLiteral("zelvan-kinetics"));

  // For example, home_with_organization expects <scratch>/.config/zelvan-kinetics and
  // <scratch>/.local/share/zelvan-kinetics.
  const QString config_base = GetParam().xdg_set ? home + QStringLiteral("/xdg-config") : home + QStringLiteral("/.config");
  const QString data_base = GetParam().xdg_set ? home + QStringLiteral("/xdg-data") : home + QStringLiteral("/.local/share");
  const QString config_dir = config_base + QStringLiteral("/zelvan-kinetics");
  const QString data_dir = data_base + QStringLiteral("/zelvan-kinetics");
  EXPECT_EQ(default_app_path().toStdString(), config_dir.toStdString());
  EXPECT_EQ(user_data_path().toStdString(), data_dir.toStdString());
  // Nothing in this test creates these folders, so they exist only if the two path calls made
  // them.
  EXPECT_TRUE(QFileInfo(config_dir).isDir());
  EXPECT_TRUE(QFileInfo(data_dir).isDir());
  // Nothing else appears beside them (no organisation/application folder pair).
  EXPECT_EQ(QDir(config_base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(QLatin1Char(' ')).toStdString(),
            "zelvan-kinetics");

  QCoreApplication::setOrganizationName(old_org);
  QCoreApplication::setApplicationName(old_app);
}

// The lambda names each instance by its what field, e.g.
// Locations/AppPathsTest.SettingsAndDataFoldersAreNamedOnce/xdg_without_organization.
INSTANTIATE_TEST_SUITE_P(Locations, AppPathsTest,
                         ::testing::Values(PathCase{"xdg_with_organization", true, "Zelvan-Kinetics"},
                                           PathCase{"xdg_without_organization", true, ""},
                                           PathCase{"home_with_organization", false, "zelvan-kinetics"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(AppPaths, OverrideWinsAndIsCreated) {
  // The test never creates given/folder, so the isDir check shows that default_app_path created
  // the folder and its parent.
  const QString dir = test::scratch_dir() + QStringLiteral("/given/folder");
  const EnvGuard app_path("ZVK_APP_PATH", dir);
  EXPECT_EQ(default_app_path().toStdString(), dir.toStdString());
  EXPECT_TRUE(QFileInfo(dir).isDir());
}

// A write cut short at any offset (a full disk) keeps the old file whole, says
// "Disk full" and leaves nothing else in the folder.
TEST(AtomicWrite, FullDiskAtAnyOffsetKeepsTheOldFile) {
  // The old content differs in both length and bytes from the new, so a partly replaced file would
  // fail the read-back check.
  const QByteArray old_bytes(3000, 'o');
  const QByteArray new_bytes(20000, 'n');
  // A limit of 0 fails at the first byte and 1 after one byte. 19999 is one byte short of the
  // 20000 new bytes, so the write fails at its very end.
  for (const rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{4096}, rlim_t{19999}}) {
    const QString dir = test::scratch_dir();
    const QString path = QDir(dir).filePath(QStringLiteral("work.dat"));
    ASSERT_TRUE(test::write_bytes(path, old_bytes));
    WriteResult written;
    {
      // The inner block lifts the limit before the file is read back and the folder is listed.
      test::ScopedWriteLimit full(limit);
      written = write_file_atomic(path, new_bytes);
    }
    EXPECT_EQ(written.error, FileError::DiskFull) << limit;
    EXPECT_EQ(test::read_bytes(path), old_bytes) << limit;
    // A temporary file left behind by the failed write would appear in this listing next to
    // work.dat.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("work.dat")}) << limit;
  }
  // A limit of exactly 20000, the size of new_bytes, is the boundary just above 19999, and here
  // the write must succeed.
  const QString path = test::scratch_file(QStringLiteral("fits.dat"), old_bytes);
  test::ScopedWriteLimit room(20000);
  EXPECT_TRUE(write_file_atomic(path, new_bytes));
  EXPECT_EQ(test::read_bytes(path), new_bytes);
}

// Inputs are judged before they are opened: a named pipe (which would block the open
// until a writer came), a device that never ends, a folder, a missing file, a file
// past the limit.
TEST(InputFiles, OnlyRegularFilesWithinTheirLimitAreRead) {
  const QString dir = test::scratch_dir();
  const QString pipe = QDir(dir).filePath(QStringLiteral("pipe.dat"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  // With a limit of 100, the 100-byte file is accepted and the 101-byte one is rejected, so a file
  // exactly at the limit passes.
  const QString small = test::scratch_file(QStringLiteral("small.dat"), QByteArray(100, 'a'));
  const QString big = test::scratch_file(QStringLiteral("big.dat"), QByteArray(101, 'a'));
  const struct {
    QString path;
    InputProblem problem;
  } cases[] = {
      {pipe, InputProblem::NotRegular},
      {QStringLiteral("/dev/zero"), InputProblem::NotRegular},
      {dir, InputProblem::Folder},
      {QDir(dir).filePath(QStringLiteral("none.dat")), InputProblem::NotFound},
      {big, InputProblem::TooLarge},
      {small, InputProblem::None},
  };
  for (const auto& c : cases) {
    const InputRead r = read_input_file(c.path, 100);
    EXPECT_EQ(r.problem, c.problem) << c.path.toStdString();
    // Every rejected input yields no bytes, and the accepted one yields all 100.
    EXPECT_EQ(r.bytes.size(), c.problem == InputProblem::None ? 100 : 0) << c.path.toStdString();
  }
  // NotFound has an exact text; for NotRegular, only the quoted phrase is required to appear.
  EXPECT_EQ(input_problem_text(InputProblem::NotFound), QStringLiteral("not found"));
  EXPECT_TRUE(input_problem_text(InputProblem::NotRegular).contains(QStringLiteral("not a regular file")));
}

TEST(InputFiles, SameFileThroughLinksAndOtherSpellings) {
  const QString dir = test::scratch_dir();
  const QString file = QDir(dir).filePath(QStringLiteral("clip.avi"));
  const QString other = QDir(dir).filePath(QStringLiteral("other.avi"));
  ASSERT_TRUE(test::write_bytes(file, "x") && test::write_bytes(other, "x"));
  const QString hard = QDir(dir).filePath(QStringLiteral("hard.avi"));
  const QString soft = QDir(dir).filePath(QStringLiteral("soft.avi"));
  // A hard link is a second name for the same file, unlike the symbolic link made next.
  ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(hard).constData()), 0);
  ASSERT_TRUE(QFile::link(file, soft));
  EXPECT_TRUE(same_file(file, hard));
  EXPECT_TRUE(same_file(file, soft));
  EXPECT_TRUE(same_file(file, dir + QStringLiteral("/./clip.avi")));
  // Both files hold "x", so a false result here shows the comparison is not made by content.
  EXPECT_FALSE(same_file(file, other));
  // A path that does not exist is never the same file.
  EXPECT_FALSE(same_file(file, QDir(dir).filePath(QStringLiteral("new.dat"))));
}

}  // namespace
}  // namespace zvk
