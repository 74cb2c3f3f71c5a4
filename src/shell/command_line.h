// The program's command line: every mode and every option in one table, read by one
// parser (QCommandLineParser), and the help made from the same table. The modes that
// start no window run here, before any window system is touched.
//
// To add a mode: a row in `command_modes()` (its flag, what it names, its help and the
// function that runs it, declared in shell/batch.h and kept in a file of its own), and
// a row in `command_options()` for each of its options. The parser, the checks of
// unknown, repeated and misplaced options and `--help` need nothing more.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace zvk {

// One command line as the parser read it.
struct CommandLine {
  QString mode;       // the mode's flag ("--info"); empty for the window
  QStringList files;  // the words that are not options, in the order given
  // The options in the order given ("--fps", "25"); a flag without a value has "".
  std::vector<std::pair<QString, QString>> options;

  bool has(const QString& name) const;
  QString value(const QString& name) const;  // empty when not given
};

using ModeRun = int (*)(const CommandLine& line, std::ostream& out, std::ostream& err);

struct CommandMode {
  const char* flag;     // "--info"; "" for the window
  const char* operand;  // what it names after the flag: "VIDEO"
  const char* help;     // what it does, for --help
  ModeRun run;          // nullptr for the window
};

struct CommandOption {
  const char* mode;   // the flag of the mode it belongs to; "" for the window
  const char* name;   // "--fps"
  const char* value;  // the value's name in the help ("F"); "" for a flag without one
  std::string help;   // may run over several lines, each without its indent
};

// Every mode, the window first. An option name may belong to several modes; it takes
// a value in all of them or in none, and may mean something else in each (`--scale`).
const std::vector<CommandMode>& command_modes();
const std::vector<CommandOption>& command_options();

// What the window mode starts with.
struct WindowStart {
  QString video;             // the video to open, empty for none
  double display_scale = 0;  // 0: the program picks it
};

// Reads `args` (after the program's name). `--help` and `--version` print to `out`
// and return 0. An unknown option, a missing value, an option given twice, an option
// of another mode, two modes at once, or window words that are neither one path nor
// one path with blanks, print one line to `err` and return 2. A mode runs and returns
// its exit status (0 done, 1 failed). For the window, fills `start` and returns
// nullopt; a display scale that is no number above 0 returns 1.
//
// Window words: one word is the video path, as given (quotes around it dropped, see
// `command_line_path`); several words are one path with blanks when the words joined
// by single blanks name an existing file (`zvk my clip.avi` typed without quotes),
// otherwise they are refused. `base_dir` makes a relative path whole.
std::optional<int> run_command_line(const QStringList& args, const QString& base_dir, std::ostream& out,
                                    std::ostream& err, WindowStart* start);

// The text `zvk --help` prints.
std::string help_text();

}  // namespace zvk
