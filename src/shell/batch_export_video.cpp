#include "shell/batch.h"

#include "platform/errors.h"
#include "shell/batch_common.h"
#include "shell/marked_exports.h"


namespace zvk {

using namespace batch;


int run_export_video(const CommandLine& line, std::ostream& out, std::ostream& err) {
  const char* const mode = "zvk --export-video: ";
  const auto run = export_run_of(line, mode, true, err);
  if (!run) return 1;
  const QString out_path = line.value(QStringLiteral("--out"));
  if (line.has(QStringLiteral("--model"))) {
    err << mode << "--model: the model's particle cannot be drawn yet; nothing was written\n";
    return 1;
  }
  ProgressLine progress(err, "writing");
  const FrameExportResult r = write_marked_video(*run, out_path, std::ref(progress));
  progress.end();
  if (r.outcome != ExportOutcome::done) {
    err << mode << text(out_path) << ": " << text(export_failure_text(r.error, r.why)) << "; nothing was written\n";
    return 1;
  }
  out << "frames: " << r.frames << '\n';
  return 0;
}

}  // namespace zvk
