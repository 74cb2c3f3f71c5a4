// Fuzzes the Tracker project reader (.trk XML) and the import of a project as our run:
// a project read writes out and reads back; a run imported from it has the values an
// entry box would take and writes a data file our reader reads back whole.
#include "core/value_ranges.h"
#include "files/data_file.h"
#include "files/tracker_import.h"
#include "files/tracker_project.h"

#include <cstdint>
#include <cstdlib>

using namespace zvk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const TrkReadResult read = read_tracker_project(bytes, 1 << 20);
  if (!read.project) {
    if (read.error.isEmpty()) std::abort();
    return 0;
  }
  const TrackerProject& project = *read.project;
  // What we write of a project, we read.
  if (!read_tracker_project(write_tracker_project(project)).project) std::abort();
  if (project.masses.empty()) return 0;
  const double w = project.width > 0 ? project.width : 640, h = project.height > 0 ? project.height : 480;
  const TrkImport run = import_tracker_run(project, w, h, 0, project.masses.size() > 1 ? 1 : -1);
  if (!run.error.isEmpty()) return 0;
  const ExperimentParams& p = run.record.params;
  if (!parameter_range_problem(p).isEmpty()) std::abort();
  const int points = static_cast<int>(run.record.points.size());
  if (points > 20000) return 0;  // long clips cost time, not coverage
  const DataParseResult back = parse_data_file(format_data_file(run.record), {p.max_frame, points});
  if (back.status != DataReadStatus::Ok || back.record.points.size() != run.record.points.size()) std::abort();
  return 0;
}
