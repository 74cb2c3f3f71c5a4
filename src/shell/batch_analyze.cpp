/*
 * Runs the --analyze mode. It reads the options in the order given and checks each one, and how
 * they fit the chosen OPTION, before the data file is opened. Then it reads the data file and
 * checks the requested plots against those the OPTION offers for the file's masses and inertias.
 * It hands the record and the choices to analyze_run. The table goes to the CSV file in one atomic
 * write, or to `out` as tab-separated text, and the pass's notes follow on `err`. Each refusal
 * prints one line and returns 1 before anything is written.
 */
#include "shell/batch.h"

#include "core/experiment_state.h"
#include "files/data_file.h"
#include "graphs/analysis_table.h"
#include "platform/app_paths.h"
#include "platform/errors.h"
#include "shell/batch_common.h"


namespace zvk {

using namespace batch;

namespace {

// Maps one word of --directions to a direction. Any other word, including an empty one, gives
// nullopt, which the caller reports as a bad --directions value.
std::optional<Direction> direction_word(const QString& word) {
  if (word == QLatin1String("x")) return Direction::X;
  if (word == QLatin1String("y")) return Direction::Y;
  if (word == QLatin1String("both")) return Direction::XY;
  return std::nullopt;
}

}  // namespace

int run_analyze(const CommandLine& line, std::ostream& out, std::ostream& err) {
  const char* const mode = "zvk --analyze: ";
  if (line.files.size() != 1) {
    err << mode << "name one data file first (zvk --analyze DATAFILE --option N ...)\n";
    return 1;
  }
  const QString& path = line.files[0];
  std::optional<int> option;
  std::optional<QStringList> plot_words;
  std::optional<QString> directions;
  bool y_vertical = false, relative_given = false, data2_relative = false;
  // Starts from the program's current gravity, so --gravity only overrides it.
  float gravity = state.gravity;
  QString csv_path;
  // Options are handled in the order given, so a repeated option's last word wins; names not
  // tested here are passed over by this loop.
  for (const auto& [name, word] : line.options) {
    if (name == QLatin1String("--y-vertical")) {
      y_vertical = true;
    } else if (name == QLatin1String("--option")) {
      // whole_value with a least of 1 plus the check against 10 gives the range 1..10; a word that
      // is not a whole number, such as "2.5", also fails here.
      option = whole_value(word, 1);
      if (!option || *option > 10) {
        err << mode << "--option: \"" << text(word) << "\" is not an analysis option 1..10\n";
        return 1;
      }
    } else if (name == QLatin1String("--plots")) {
      // SkipEmptyParts turns "a,,b" into a and b; a word of only commas leaves an empty list,
      // which is refused.
      plot_words = word.split(QLatin1Char(','), Qt::SkipEmptyParts);
      if (plot_words->isEmpty()) {
        err << mode << "--plots: name at least one plot (" << plot_name_list() << ")\n";
        return 1;
      }
    } else if (name == QLatin1String("--directions")) {
      directions = word;
    } else if (name == QLatin1String("--gravity")) {
      std::string problem;
      // Zero is not allowed: the gravity must be above 0.
      const auto g = float_value(word, false, &problem);
      if (!g) {
        err << mode << "--gravity: \"" << text(word) << "\" " << problem << '\n';
        return 1;
      }
      gravity = *g;
    } else if (name == QLatin1String("--relative")) {
      relative_given = true;
      if (word != QLatin1String("1-2") && word != QLatin1String("2-1")) {
        err << mode << "--relative: \"" << text(word) << "\" is not 1-2 (Data1 relative to Data2) or 2-1\n";
        return 1;
      }
      data2_relative = word == QLatin1String("2-1");
    } else if (name == QLatin1String("--csv")) {
      csv_path = word;
      if (csv_path.isEmpty()) {
        err << mode << "--csv needs a file name\n";
        return 1;
      }
    }
  }
  if (!option) {
    err << mode << "--option N (1..10) is needed\n";
    return 1;
  }
  // The CSV output is checked against the data file before anything is read, so a refused output
  // never costs a read.
  if (!csv_path.isEmpty()) {
    if (const std::string refused = output_refused(csv_path, {path}); !refused.empty()) {
      err << mode << "--csv: " << text(csv_path) << " " << refused << '\n';
      return 1;
    }
  }

  AnalysisChoices choices;
  choices.option = *option;
  if (directions) {
    if (!option_has_directions(*option)) {
      err << mode << "--directions: OPTION " << *option << " sets its own directions\n";
      return 1;
    }
    // "x" sets both objects to X (d2 falls back to d1). "x,y" needs an OPTION with a second
    // object, and three or more parts are refused.
    const QStringList parts = directions->split(QLatin1Char(','));
    const auto d1 = direction_word(parts[0]);
    const auto d2 = parts.size() == 2 ? direction_word(parts[1]) : d1;
    if (parts.size() > 2 || !d1 || !d2 || (parts.size() == 2 && !option_has_second_object(*option))) {
      err << mode << "--directions: \"" << text(*directions) << "\" is not x, y or both"
          << (option_has_second_object(*option) ? " (or two of them, object 1,object 2)" : "") << '\n';
      return 1;
    }
    choices.direction1 = *d1;
    // OPTION 9 keeps its second row of buttons for which motion is calculated.
    if (*option != 9) choices.direction2 = *d2;
  }
  // --relative is refused for other options, even when its word is valid.
  if (relative_given && *option != 9) {
    err << mode << "--relative is for OPTION 9 only\n";
    return 1;
  }
  choices.data2_relative_to_data1 = data2_relative;
  // Runs only after both direction fields are set, so the OPTION's own directions can overwrite
  // what was chosen.
  apply_option_directions(choices);
  if (y_vertical) {
    // "Y is:" shows only when a direction with y is chosen on the direction page.
    const bool second_y = option_has_second_object(*option) && *option != 9 && choices.direction2 != Direction::X;
    // For example, OPTION 9 with --directions x is refused, because its second row does not count
    // as the direction page's y.
    if (!option_has_directions(*option) || (choices.direction1 == Direction::X && !second_y)) {
      err << mode << "--y-vertical needs a direction with y (--directions y or both)\n";
      return 1;
    }
    choices.y_vertical = true;
  }

  std::string why;
  const auto record = read_marked_data(path, &why);
  if (!record) {
    err << mode << text(path) << ": " << why << '\n';
    return 1;
  }
  const ExperimentParams& p = record->params;

  // What is offered depends on the file's masses and inertias, so the file must be read before
  // --plots can be checked.
  const PlotChoices offered = offered_plots(*option, p.mass1, p.mass2, p.inertia1, p.inertia2);
  std::string offered_names;
  for (const PlotName& n : plot_names())
    if (offered.*n.box) offered_names += (offered_names.empty() ? "" : ",") + std::string(n.name);
  if (plot_words) {
    for (const QString& word : *plot_words) {
      const PlotName* found = nullptr;
      for (const PlotName& n : plot_names())
        if (word == QLatin1String(n.name)) found = &n;
      if (!found) {
        err << mode << "--plots: unknown plot \"" << text(word) << "\" (plots: " << plot_name_list() << ")\n";
        return 1;
      }
      if (!(offered.*found->box)) {
        err << mode << "--plots: " << found->name << " is not offered for OPTION " << *option
            << " with this file's masses and inertias (offered: " << offered_names << ")\n";
        return 1;
      }
      // Only the boxes named are set; with no --plots at all, every offered box is taken instead.
      choices.plots.*found->box = true;
    }
  } else {
    choices.plots = offered;
  }

  // Refuses when a point needed by the OPTION is missing; why then names it.
  const auto result = analyze_run(*record, choices, gravity, &why);
  if (!result) {
    err << mode << text(path) << ": " << why << '\n';
    return 1;
  }
  if (!csv_path.isEmpty()) {
    // write_file_atomic writes through a temporary file, so a failed write leaves any earlier file
    // at csv_path as it was.
    if (const WriteResult w = write_file_atomic(csv_path, data_table_csv(result->table)); !w) {
      err << mode << text(csv_path) << ": " << text(platform_error_text(w.error)) << '\n';
      return 1;
    }
  } else {
    const QByteArray tsv = data_table_tsv(result->table);
    out.write(tsv.constData(), tsv.size());
  }
  // Notes that do not stop the table (the graph screens show them as messages).
  if (!result->report.spring_message.isEmpty()) err << mode << "note: " << text(result->report.spring_message) << '\n';
  // These notes follow the table and do not change the exit status of 0.
  if (!result->report.left_out.empty())
    err << mode << "note: " << result->report.left_out.size()
        << " velocity or acceleration point(s) left out: two of the times around them are equal\n";
  return 0;
}

}  // namespace zvk
