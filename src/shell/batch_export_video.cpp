/*
 * Draws the marks of a data file over its video and writes the result as a new video, with a
 * progress line on standard error. SIGINT and SIGTERM are caught only while the frames are
 * written. The handler sets a flag that the progress callback turns into a stop, and the earlier
 * handlers are put back afterwards.
 */
#include "shell/batch.h"

#include "platform/errors.h"
#include "shell/batch_common.h"
#include "shell/marked_exports.h"

#include <csignal>

namespace zvk {

using namespace batch;

namespace {

// Ctrl+C (or a kill) during the export: the file half written is dropped, not left.
volatile std::sig_atomic_t interrupted = 0;
// Only sets the flag, which is all a signal handler may safely do with shared state.
extern "C" void on_interrupt(int) { interrupted = 1; }

}  // namespace

int run_export_video(const CommandLine& line, std::ostream& out, std::ostream& err) {
  const char* const mode = "zvk --export-video: ";
  if (line.has(QStringLiteral("--model"))) {
    err << mode << "--model: the model's particle cannot be drawn yet; nothing was written\n";
    return 1;
  }
  const auto run = export_run_of(line, mode, true, err);
  if (!run) return 1;
  ensure_drawing();
  const QString out_path = line.value(QStringLiteral("--out"));
  ProgressLine progress(err, "writing");
  // Cleared before each export, so a flag left from an earlier call does not stop this one.
  interrupted = 0;
  const auto old_int = std::signal(SIGINT, on_interrupt);
  const auto old_term = std::signal(SIGTERM, on_interrupt);
  const FrameExportResult r =
      write_marked_video(*run, out_path, [&](int done, int total) { return progress(done, total) && !interrupted; });
  std::signal(SIGINT, old_int);
  std::signal(SIGTERM, old_term);
  // Closes the progress line before any message, so a failure starts on a line of its own.
  progress.end();
  if (r.outcome == ExportOutcome::cancelled) {
    err << mode << text(out_path) << ": interrupted; nothing was written\n";
    return 1;
  }
  if (r.outcome != ExportOutcome::done) {
    err << mode << text(out_path) << ": " << text(export_failure_text(r.error, r.why)) << "; nothing was written\n";
    return 1;
  }
  out << "frames: " << r.frames << '\n';
  return 0;
}

}  // namespace zvk
