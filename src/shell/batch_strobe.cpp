/*
 * Runs the --strobe mode. It reads --every (default 1), gathers the video and its marks through
 * export_run_of, and builds the picture while a progress line runs on standard error. It then
 * saves the picture to --out and prints its width and height. A refused value, an empty picture or
 * a failed save prints one line to err and returns 1.
 */
#include "shell/batch.h"

#include "platform/errors.h"
#include "shell/batch_common.h"
#include "shell/marked_exports.h"

namespace zvk {

using namespace batch;

int run_strobe(const CommandLine& line, std::ostream& out, std::ostream& err) {
  const char* const mode = "zvk --strobe: ";
  int every = 1;
  if (line.has(QStringLiteral("--every"))) {
    // whole_value with a floor of 1 refuses "0", negatives and non-numbers, so the picture step is
    // at least every point.
    const auto n = whole_value(line.value(QStringLiteral("--every")), 1);
    if (!n) {
      err << mode << "--every: \"" << text(line.value(QStringLiteral("--every"))) << "\" is not a whole number of 1 or more\n";
      return 1;
    }
    every = *n;
  }
  const auto run = export_run_of(line, mode, false, err);
  if (!run) return 1;
  ensure_drawing();
  const QString out_path = line.value(QStringLiteral("--out"));
  ProgressLine progress(err, "reading");
  // std::ref hands over the ProgressLine itself rather than a copy, so the end() that follows
  // closes the same line the picture-making updated.
  const StrobeResult r = make_strobe_picture(*run, every, std::ref(progress));
  progress.end();
  // A null picture carries its reason in r.why; nothing is saved in that case.
  if (r.picture.isNull()) {
    err << mode << text(run->video) << ": " << text(r.why) << "; nothing was written\n";
    return 1;
  }
  if (const WriteResult w = save_picture(r.picture, out_path); !w) {
    err << mode << text(out_path) << ": " << text(platform_error_text(w.error)) << "; nothing was written\n";
    return 1;
  }
  out << "width: " << r.picture.width() << "\nheight: " << r.picture.height() << '\n';
  return 0;
}

}  // namespace zvk
