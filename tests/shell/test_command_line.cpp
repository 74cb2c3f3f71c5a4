// The one command-line parser: what it refuses before any mode runs (exit 2, one
// line), --help and --version, and the window's words and display scale.
#include "shell/command_line.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

using namespace zvk;

namespace {

struct Outcome {
  std::optional<int> status;
  std::string out, err;
  WindowStart start;
};

Outcome run(const QStringList& args, const QString& base = QStringLiteral("/nowhere")) {
  Outcome o;
  std::ostringstream out, err;
  o.status = run_command_line(args, base, out, err, &o.start);
  o.out = out.str();
  o.err = err.str();
  return o;
}

QStringList words(const char* line) { return QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

}  // namespace

// Each is refused by the parser itself: exit 2, one line naming the fault, nothing run.
TEST(CommandLine, UsageErrorsExitWithTwo) {
  const struct {
    const char* args;
    const char* says;
  } cases[] = {
      {"--set-params clip.avi --speed 2", "zvk --set-params: unknown option --speed"},
      {"--analyze f.dat --option 1 --fast", "zvk --analyze: unknown option --fast"},
      {"--bogus", "zvk: unknown option --bogus"},
      {"clip.avi -x", "zvk: unknown option -x"},
      {"--set-params clip.avi --mass1", "zvk --set-params: --mass1 needs a value"},
      {"--track clip.avi --at 1,2 --out", "zvk --track: --out needs a value"},
      {"--display-scale", "zvk: --display-scale needs a value"},
      {"--set-params clip.avi --fps 25 --fps 30", "--fps is given twice"},
      {"--analyze f.dat --option 1 --y-vertical --y-vertical", "--y-vertical is given twice"},
      {"--info a.avi --info b.avi", "--info is given twice"},
      {"--display-scale 1 --scale 2", "--display-scale is given twice"},
      {"--info a.avi --track b.avi", "--info and --track are two modes"},
      {"--info clip.avi --fps 25", "zvk --info: --fps is an option of --set-params, not of --info"},
      {"clip.avi --at 1,2", "zvk: --at is an option of --track, not of the window"},
      {"--set-params clip.avi --display-scale 2", "--display-scale is an option of the window, not of --set-params"},
      {"--analyze f.dat --y-vertical=yes", "zvk --analyze: Unexpected value after '--y-vertical'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome o = run(words(c.args));
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
  }
}

TEST(CommandLine, HelpAndVersion) {
  for (const char* flag : {"--help", "-h", "--info clip.avi --help"}) {
    const Outcome o = run(words(flag));
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, help_text());
  }
  // The help names every mode and every option of each, with its value.
  const std::string help = help_text();
  for (const CommandMode& m : command_modes()) EXPECT_NE(help.find(std::string("zvk ") + m.flag), std::string::npos);
  for (const CommandOption& o : command_options())
    EXPECT_NE(help.find(std::string(o.name) + (*o.value ? std::string(" ") + o.value : "")), std::string::npos)
        << o.name;
  for (const char* flag : {"--version", "-v"}) {
    const Outcome o = run(words(flag));
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out.rfind("zvk ", 0), 0u);
    EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 1);
  }
}

// The table itself: an option takes a value in every mode or in none, is listed once
// per mode, and belongs to a mode that exists.
TEST(CommandLine, TableIsConsistent) {
  std::set<std::string> modes, seen;
  for (const CommandMode& m : command_modes()) EXPECT_TRUE(modes.insert(m.flag).second) << m.flag;
  for (const CommandOption& o : command_options()) {
    EXPECT_TRUE(modes.count(o.mode)) << o.name;
    EXPECT_TRUE(seen.insert(std::string(o.mode) + " " + o.name).second) << o.name;
    for (const CommandOption& other : command_options()) {
      if (std::string(o.name) != other.name) continue;
      EXPECT_EQ(*o.value == '\0', *other.value == '\0') << o.name;
    }
  }
}

TEST(CommandLine, WindowWordsAndDisplayScale) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString with_blanks = QDir(dir.path()).filePath(QStringLiteral("my clip.avi"));
  QFile f(with_blanks);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("labs")));

  const struct {
    QStringList args;
    std::optional<int> status;
    QString video;
    double scale;
    const char* err;
  } cases[] = {
      {{}, std::nullopt, QString(), 0, ""},
      {{QStringLiteral("clip.avi")}, std::nullopt, QStringLiteral("clip.avi"), 0, ""},
      // One word with blanks stays one path, existing or not; quotes stay for start-up.
      {{QStringLiteral("\"no such clip.avi\"")}, std::nullopt, QStringLiteral("\"no such clip.avi\""), 0, ""},
      // Typed without quotes: the words make the file that exists, relative or whole.
      {{QStringLiteral("my"), QStringLiteral("clip.avi")}, std::nullopt, QStringLiteral("my clip.avi"), 0, ""},
      {{dir.path() + QStringLiteral("/my"), QStringLiteral("clip.avi"), QStringLiteral("--display-scale"),
        QStringLiteral("1.5")},
       std::nullopt, with_blanks, 1.5, ""},
      // Words that make no file are not glued into a path.
      {{QStringLiteral("extra"), QStringLiteral("clip.avi")}, 2, QString(), 0,
       "zvk: name one video file; \"extra clip.avi\" is not a file (put quotes around a path with blanks)\n"},
      {{QStringLiteral("labs"), QStringLiteral("clip.avi")}, 2, QString(), 0, "is not a file"},
      {{QStringLiteral("--display-scale"), QStringLiteral("2")}, std::nullopt, QString(), 2, ""},
      {{QStringLiteral("--scale"), QStringLiteral("1.25"), QStringLiteral("clip.avi")},
       std::nullopt,
       QStringLiteral("clip.avi"),
       1.25,
       "zvk: note: --scale for the display scale is an older name; use --display-scale\n"},
      {{QStringLiteral("--display-scale"), QStringLiteral("big")}, 1, QString(), 0, "\"big\" is not a display scale"},
      {{QStringLiteral("--display-scale"), QStringLiteral("0")}, 1, QString(), 0, "is not a display scale"},
      // A word after -- is a path even when it looks like an option.
      {{QStringLiteral("--"), QStringLiteral("--clip.avi")}, std::nullopt, QStringLiteral("--clip.avi"), 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
    const Outcome o = run(c.args, dir.path());
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, "");
    if (!c.status) {
      EXPECT_EQ(o.start.video, c.video);
      EXPECT_EQ(o.start.display_scale, c.scale);
      EXPECT_EQ(o.err, c.err);
    } else {
      EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
      EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
    }
  }
}
