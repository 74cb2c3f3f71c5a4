// Fuzzes the way from a data file to the analysis, as `zvk --analyze` takes it: the
// bytes read as a run of marks (any frame range up to the command line's bound), then,
// for every analysis option with the plots it offers, the completeness check, the pass,
// the graph set and the data table. Nothing may crash, and a table is made only from
// a file read whole.
#include "graphs/analysis_table.h"
#include "shell/batch_common.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace zvk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  std::string why;
  const auto record = batch::marked_data_of(bytes, &why);
  if (!record) {
    if (why.empty()) std::abort();
    return 0;
  }
  // A run the reader accepts has the values an entry box would take.
  if (!parameter_range_problem(record->params, false).isEmpty() || record->points.size() < 2) std::abort();
  // Keep each input quick: long runs are the reader's matter, covered above.
  if (record->points.size() > 2000) return 0;
  for (int option = 1; option <= 10; ++option) {
    AnalysisChoices choices;
    choices.option = option;
    apply_option_directions(choices);
    const ExperimentParams& p = record->params;
    choices.plots = offered_plots(option, p.mass1, p.mass2, p.inertia1, p.inertia2);
    const auto table = batch::analyze_run(*record, choices, 9.8f, &why);
    if (!table) continue;
    (void)data_table_csv(table->table);
  }
  return 0;
}
