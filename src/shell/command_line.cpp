/*
 * Reads the program's arguments against two static tables, one of modes and one of options. The
 * QCommandLineParser is registered from both tables, and `parse` returns a Usage whose status 0 or
 * 2 ends the run with its message and whose status -1 hands on a checked CommandLine.
 * run_command_line then calls the mode's run function, or for the window turns the leftover words
 * and display-scale options into WindowStart. help_text walks the same tables to lay out the usage
 * lines and option columns.
 */
#include "shell/command_line.h"

#include "shell/batch.h"
#include "shell/batch_common.h"
#include "shell/main_window.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <map>
#include <set>

#ifndef ZVK_VERSION
// The value must be a string literal, since it is joined to "zvk " by literal concatenation in the
// --version reply.
#define ZVK_VERSION "unknown"
#endif

namespace zvk {

namespace {

using batch::plot_name_list;
using batch::text;

const QString help_flag = QStringLiteral("--help");
const QString version_flag = QStringLiteral("--version");
const QString display_scale_flag = QStringLiteral("--display-scale");
// "--scale" is also a --set-params option; this constant is compared only for the window mode.
const QString old_display_scale_flag = QStringLiteral("--scale");

// "--fps" -> "fps", the name QCommandLineParser knows it by.
QString bare(const char* flag) { return QString::fromLatin1(flag).mid(2); }

// The word of an unknown option as the user wrote it ("speed" -> "--speed", "x" -> "-x").
QString dashed(const QString& bare_name) {
  return (bare_name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + bare_name;
}

// "zvk --info: " or "zvk: ".
std::string prefix(const QString& mode) { return mode.isEmpty() ? "zvk: " : "zvk " + text(mode) + ": "; }

// The text of `help` with every line after the first indented by `indent` blanks.
std::string indented(const std::string& help, std::size_t indent) {
  // With indent 4, "a\nb" becomes "a\n    b"; the first line gets no blanks, because the caller
  // places it.
  std::string out;
  for (char c : help) {
    out += c;
    if (c == '\n') out += std::string(indent, ' ');
  }
  return out;
}

// Linear search. The window's row has flag "", so an empty mode finds the window row, whose run is
// nullptr.
const CommandMode* mode_of(const QString& flag) {
  for (const CommandMode& m : command_modes())
    if (flag == QLatin1String(m.flag)) return &m;
  return nullptr;
}

// The first row with that name decides; an unknown name takes no value.
bool takes_value(const QString& name) {
  for (const CommandOption& o : command_options())
    if (name == QLatin1String(o.name)) return *o.value != '\0';
  return false;
}

// A mode of "" stands for the window, matching the window's option rows.
bool belongs_to(const QString& name, const QString& mode) {
  for (const CommandOption& o : command_options())
    if (name == QLatin1String(o.name) && mode == QLatin1String(o.mode)) return true;
  return false;
}

// The modes an option belongs to, for the message when it is given to another one.
std::string modes_of(const QString& name) {
  // For example, "--scale" gives "the window or --set-params", and "--data" gives "--export-video
  // or --strobe".
  std::string list;
  for (const CommandOption& o : command_options())
    if (name == QLatin1String(o.name))
      list += (list.empty() ? "" : " or ") + (*o.mode ? std::string(o.mode) : std::string("the window"));
  return list;
}

// status 0 prints message to standard output, 2 prints it to standard error, and -1 means carry on
// with `line`.
struct Usage {
  int status = -1;  // -1: go on with `line`
  std::string message;
  CommandLine line;
};

Usage usage_error(const QString& mode, const std::string& what) {
  // For example: "zvk --info: unknown option --x (zvk --help lists the options)".
  return {2, prefix(mode) + what + " (zvk --help lists the options)\n", {}};
}

Usage parse(const QStringList& args) {
  QCommandLineParser parser;
  // "-fps 25" is read as "--fps 25"; there are no bundled one-letter flags.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  std::set<QString> added;
  // The set registers each flag once, since names such as --out and --scale have several rows.
  // Value options get a value name so the parser takes the next word as their value.
  const auto add = [&](const QString& flag, const QStringList& names, bool value) {
    if (!added.insert(flag).second) return;
    parser.addOption(value ? QCommandLineOption(names, QString(), QStringLiteral("value"))
                           : QCommandLineOption(names));
  };
  add(help_flag, {QStringLiteral("help"), QStringLiteral("h")}, false);
  add(version_flag, {QStringLiteral("version"), QStringLiteral("v")}, false);
  for (const CommandMode& m : command_modes())
    if (*m.flag) add(QString::fromLatin1(m.flag), {bare(m.flag)}, false);
  for (const CommandOption& o : command_options())
    add(QString::fromLatin1(o.name), {bare(o.name)}, *o.value != '\0');

  // QCommandLineParser treats the first word as the program name, so "zvk" is put in front of the
  // user's words.
  const bool parsed = parser.parse(QStringList{QStringLiteral("zvk")} + args);
  // Help and version are checked even when parsing failed, so "--help --bogus" still prints the
  // help with status 0.
  if (parser.isSet(QStringLiteral("help"))) return {0, help_text(), {}};
  if (parser.isSet(QStringLiteral("version"))) return {0, "zvk " ZVK_VERSION "\n", {}};

  Usage u;
  CommandLine& line = u.line;
  // Modes are found before parse errors are reported, so an error message can name the mode the
  // user meant.
  for (const CommandMode& m : command_modes()) {
    if (!*m.flag || !parser.isSet(bare(m.flag))) continue;
    if (!line.mode.isEmpty())
      return usage_error({}, text(line.mode) + " and " + m.flag + " are two modes; name one");
    line.mode = QString::fromLatin1(m.flag);
  }
  if (!parsed) {
    if (!parser.unknownOptionNames().isEmpty())
      return usage_error(line.mode, "unknown option " + text(dashed(parser.unknownOptionNames().first())));
    // The one other fault the parser finds in our table: a value option at the end,
    // or a value given to a flag ("--y-vertical=yes").
    const QString last = args.isEmpty() ? QString() : args.last();
    // A last word "-gravity" is looked up as "--gravity", since single-dash words are long options
    // here. A last word such as "clip.avi" matches no option, so the parser's own text is used.
    const QString last_name = last.startsWith(QStringLiteral("--")) ? last : QLatin1Char('-') + last;
    if (takes_value(last_name)) return usage_error(line.mode, text(last_name) + " needs a value");
    return usage_error(line.mode, text(parser.errorText()));
  }

  std::map<QString, int> count;
  // Names come in the order given. A mode flag, help or version is checked for repeats but not
  // stored as an option.
  for (const QString& bare_name : parser.optionNames()) {
    const QString name = QStringLiteral("--") + bare_name;
    if (++count[name] > 1) return usage_error(line.mode, text(name) + " is given twice");
    if (mode_of(name) || name == help_flag || name == version_flag) continue;
    if (!belongs_to(name, line.mode))
      return usage_error(line.mode, text(name) + " is an option of " + modes_of(name) + ", not of " +
                                        (line.mode.isEmpty() ? std::string("the window") : text(line.mode)));
    // Flags store an empty value, as CommandLine::value returns for them.
    line.options.emplace_back(name, takes_value(name) ? parser.value(bare_name) : QString());
  }
  // The display scale by either of its names, once.
  if (line.mode.isEmpty() && line.has(display_scale_flag) && line.has(old_display_scale_flag))
    return usage_error({}, "--display-scale is given twice (--scale is its older name)");
  // The remaining words are kept in the order given.
  line.files = parser.positionalArguments();
  return u;
}

// The window's video from its words; why not, when they are no path.
std::optional<QString> window_video(const QStringList& words, const QString& base_dir, std::string* why) {
  // No words give an empty QString, meaning no video; a single word is taken as given, unchecked.
  if (words.size() <= 1) return words.value(0);
  // Unquoted, a path with blanks arrives as several words: taken whole when it is a file.
  const QString joined = words.join(QLatin1Char(' '));
  // The joined words are tested after command_line_path resolves them against base_dir, but the
  // unresolved joined text is what is returned.
  if (QFileInfo(command_line_path(joined, base_dir)).isFile()) return joined;
  *why = "name one video file; \"" + text(joined) + "\" is not a file (put quotes around a path with blanks)";
  return std::nullopt;
}

std::optional<double> display_scale_value(const QString& word) {
  bool ok = false;
  const double v = word.trimmed().toDouble(&ok);
  // The accepted range is above 0 up to 16. "0" and "16.5" are refused, "16" is accepted, and !(v
  // > 0) also refuses NaN.
  if (!ok || !(v > 0) || v > 16) return std::nullopt;
  return v;
}

}  // namespace

// The first match answers; parse lets no option through twice.
bool CommandLine::has(const QString& name) const {
  for (const auto& [option, value] : options)
    if (option == name) return true;
  return false;
}

QString CommandLine::value(const QString& name) const {
  // A flag and a missing option both give an empty string.
  for (const auto& [option, value] : options)
    if (option == name) return value;
  return {};
}

const std::vector<CommandMode>& command_modes() {
  // Built once on first call. The window row comes first, with a nullptr run, which
  // run_command_line uses to fall through to the window.
  static const std::vector<CommandMode> modes{
      {"", "[VIDEO]", "start the program, opening VIDEO when one is named", nullptr},
      {"--info", "VIDEO", "what a video says about its frames and the parameters saved in it", run_info},
      {"--set-params", "VIDEO", "save parameters into the video as the Save dialog does, keeping those not named",
       run_set_params},
      {"--track", "VIDEO",
       "follow an object from a point and write the data file of its marks; where it cannot follow\n"
       "it with confidence it stops, writes the marks so far, says why on standard error and exits 3",
       run_track},
      {"--analyze", "DATAFILE",
       "the data table of an analysis of DATAFILE, as the Data Table window shows it, at full\n"
       "precision: CSV into OUT, else tab-separated text on standard output",
       run_analyze},
      {"--import", "PROJECT",
       "the data file of a Tracker project (.trk or .trz): its clip, rate, scale, origin, axes\n"
       "angle and two point masses as data sets 1 and 2, each mark on the same video pixel",
       run_import},
      {"--export-trk", "DATAFILE", "a Tracker project of a data file's marks, scale, origin and axes", run_export_trk},
      {"--export-video", "VIDEO",
       "the video with the marks of a data file drawn in (trail, origin, scale bar, time stamp):\n"
       "every frame of its analysed range, at the video's own size and frame times, H.264 in MP4",
       run_export_video},
      {"--strobe", "VIDEO",
       "a stroboscopic picture: the marked objects cut out of their frames over the median of\n"
       "the analysed frames, with the marks; PNG, or JPEG by the name",
       run_strobe},
  };
  return modes;
}

const std::vector<CommandOption>& command_options() {
  // Built once on first call, so plot_name_list() runs only then. help_text reads each row's help
  // text, where a trailing "(needed)" marks a required option.
  static const std::vector<CommandOption> options{
      {"", "--display-scale", "S", "the size of the windows (1 is the original pixel size; default: the screen's)"},
      {"", "--scale", "S", "older name of --display-scale"},

      {"--set-params", "--fps", "F", "frames per second (above 0; kept: the saved rate, else the video's own)"},
      {"--set-params", "--scale", "PX_PER_M", "pixels of the video per metre (above 0)"},
      {"--set-params", "--mass1", "M", "mass of object 1 in kg (above 0)"},
      {"--set-params", "--mass2", "M", "mass of object 2 in kg (0 or more)"},
      {"--set-params", "--inertia1", "I", "moment of inertia of object 1 in kg m^2 (0 or more)"},
      {"--set-params", "--inertia2", "I", "moment of inertia of object 2 in kg m^2 (0 or more)"},
      {"--set-params", "--min-frame", "N", "first frame of the analysed range"},
      {"--set-params", "--max-frame", "N", "last frame of the analysed range"},
      {"--set-params", "--step", "N", "frames from one point to the next (1 or more)"},
      {"--set-params", "--origin", "X,Y", "refused: the origin is kept in the data file, not in the video"},

      {"--track", "--at", "X,Y", "the object's place in video pixels, 0,0 the picture's top-left corner (needed)"},
      {"--track", "--from", "FRAME", "the frame it is at (default: the first analysed frame)"},
      {"--track", "--set", "1|2", "the data set the marks go to (default 1)"},
      {"--track", "--out", "DATAFILE", "the data file written (needed)"},

      {"--analyze", "--option", "N", "the analysis option 1..10 of the Data Analysis wizard (needed)"},
      {"--analyze", "--plots", "P,P,...",
       "the plot boxes to check, by name: " + plot_name_list() +
           "\n(default: every box the option offers for the file's masses and inertias)"},
      {"--analyze", "--directions", "D|D1,D2",
       "x, y or both (\"X direction.\", \"Y direction.\", \"X and Y directions.\");\n"
       "OPTION 2, 3 and 4 take object 1,object 2 (\"x,y\"); not for OPTION 5, 7, 8, 10"},
      {"--analyze", "--y-vertical", "", "\"Y is: vertical.\" (with a direction that has y)"},
      {"--analyze", "--relative", "1-2|2-1",
       "OPTION 9: 1-2 \"Data1 relative to Data2.\" (default), 2-1 \"Data2 relative to Data1.\""},
      {"--analyze", "--gravity", "G", "the local g in m/s/s for potential energies (default 9.8)"},
      {"--analyze", "--csv", "OUT", "write the table as CSV into OUT"},

      {"--import", "--out", "DATAFILE", "the data file written (needed)"},
      {"--import", "--masses", "NAME1,NAME2",
       "the point masses for data sets 1 and 2, by name (default: the first two)"},

      {"--export-trk", "--video", "VIDEO", "the video the data file belongs to (needed)"},
      {"--export-trk", "--out", "PROJECT.trk", "the project written (needed)"},

      {"--export-video", "--data", "DATAFILE", "the data file of the marks (needed)"},
      {"--export-video", "--model", "MODEL", "a model whose particle is drawn too"},
      {"--export-video", "--out", "OUT.mp4", "the video written (needed)"},

      {"--strobe", "--data", "DATAFILE", "the data file of the marks (needed)"},
      {"--strobe", "--every", "N", "the object at every N-th point (default 1: every point)"},
      {"--strobe", "--out", "OUT.png", "the picture written, PNG or .jpg (needed)"},
  };
  return options;
}

std::string help_text() {
  // Option help starts at column 24, and usage lines wrap before 92 characters.
  constexpr std::size_t column = 24, width = 92;
  std::string out;
  for (const CommandMode& m : command_modes()) {
    // The usage line, wrapped: options marked "(needed)" in their help without brackets.
    std::string usage = std::string("zvk ") + (*m.flag ? std::string(m.flag) + " " : "") + m.operand;
    std::size_t line_start = 0;
    for (const CommandOption& o : command_options()) {
      // Rows of other modes are skipped. The window's "--scale" row is left out of its usage line
      // as the older name, but still listed below it.
      if (std::string(o.mode) != m.flag || (std::string(o.name) == "--scale" && !*m.flag)) continue;
      // Needed options appear bare; the others appear in brackets: "[--set 1|2]".
      const bool needed = o.help.ends_with("(needed)");
      const std::string word = std::string(needed ? "" : "[") + o.name + (*o.value ? std::string(" ") + o.value : "") +
                               (needed ? "" : "]");
      // The current line's length plus a blank plus the word is measured against the width.
      // line_start points at the start of the four-blank indent, so those blanks count toward the
      // next line.
      if (usage.size() - line_start + 1 + word.size() > width) {
        usage += "\n    ";
        line_start = usage.size() - 4;
      } else {
        usage += ' ';
      }
      usage += word;
    }
    out += usage + "\n    " + indented(m.help, 4) + "\n";
    for (const CommandOption& o : command_options()) {
      if (std::string(o.mode) != m.flag) continue;
      std::string left = std::string("    ") + o.name + (*o.value ? std::string(" ") + o.value : "");
      // "    --at X,Y" (12 characters) is padded to column 24. "    --directions D|D1,D2" is 24
      // characters, so its help starts on the next line, indented 24.
      left += left.size() + 1 < column ? std::string(column - left.size(), ' ') : "\n" + std::string(column, ' ');
      out += left + indented(o.help, column) + "\n";
    }
  }
  out += "zvk --help | -h\n    this list\nzvk --version | -v\n    the program's version\n"
         "Each mode exits with 0, or with 1 and one line on standard error; a command line it\n"
         "cannot read (unknown or repeated option, missing value) exits with 2.\n";
  return out;
}

std::optional<int> run_command_line(const QStringList& args, const QString& base_dir, std::ostream& out,
                                    std::ostream& err, WindowStart* start) {
  // Parsing comes first; nothing runs when it returns a message.
  const Usage u = parse(args);
  if (u.status >= 0) {
    (u.status == 0 ? out : err) << u.message;
    return u.status;
  }
  const CommandLine& line = u.line;
  // Batch modes end here with their own status. The window's row has no run and falls through.
  if (const CommandMode* mode = mode_of(line.mode); mode && mode->run) return mode->run(line, out, err);

  std::string why;
  const auto video = window_video(line.files, base_dir, &why);
  if (!video) {
    err << "zvk: " << why << '\n';
    return 2;
  }
  start->video = *video;
  // Only --display-scale or --scale can reach here, and at most one of them, so every option is a
  // display scale.
  for (const auto& [name, word] : line.options) {
    const auto scale = display_scale_value(word);
    if (!scale) {
      err << "zvk: " << text(name) << ": \"" << text(word) << "\" is not a display scale (a number above 0, up to 16)\n";
      return 1;
    }
    // The older name still works; it only adds a note on standard error.
    if (name == old_display_scale_flag)
      err << "zvk: note: --scale for the display scale is an older name; use --display-scale\n";
    start->display_scale = *scale;
  }
  // nullopt tells the caller to open the window with `start`.
  return std::nullopt;
}

}  // namespace zvk
