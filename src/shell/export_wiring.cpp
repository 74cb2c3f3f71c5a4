/*
 * Wires the two export menu items, the marked video and the strobe picture, to handlers that run
 * the same path. Each handler checks the local help and that a video is open, asks for an output
 * name, refuses the video's or the data file's own name, and builds an ExportRun from the shared
 * experiment state. It then runs the export under a modal, cancellable Progress dialog and reports
 * failures in a message box. install_exports must be called to register both handlers and their
 * help texts.
 */
#include "shell/export_wiring.h"

#include "core/experiment_state.h"
#include "core/local_help.h"
#include "files/data_file.h"
#include "platform/app_paths.h"
#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/prompt.h"
#include "platform/video_backend.h"
#include "shell/marked_exports.h"
#include "shell/menus.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <cmath>

namespace zvk {

namespace {

// Only used to ask the video backend for the stream's display size.
constexpr char device_alias[] = "physicsvideo";

// The open experiment as a run of marks: points 0..point_count as a data file holds them.
ExportRun current_run() {
  // Copies the marks, timing and colours from the shared state at call time, so later edits do not
  // reach a running export.
  ExportRun run;
  run.video = state.video_file;
  run.record = data_record_from_state(state.data_file_path);
  run.fps = state.params.fps;
  run.frame_times = state.frame_times;
  run.own_times = state.use_frame_times;
  run.set1_color = state.set1_color;
  run.set2_color = state.set2_color;
  const VideoStreamInfo info = video_backend().stream_info(device_alias);
  run.display = QSize(info.display_width, info.display_height);
  return run;
}

// Returns true when the action must stop, after showing the message.
bool refused_without_video() {
  if (state.video_open) return false;
  message_box(QStringLiteral("Open a video first."));
  return true;
}

// A file name that is not the video or the data file.
bool refused_as_input(const QString& path) {
  // An empty data_file_path means there is no data file, so only the video's name is compared.
  if (!same_file(path, state.video_file) && (state.data_file_path.isEmpty() || !same_file(path, state.data_file_path)))
    return false;
  message_box(QStringLiteral("The file ") + path +
              QStringLiteral(" is the video or the data file of this experiment and is not written over.  Choose "
                             "another name."));
  return true;
}

// A progress bar with Cancel over the main window; the work lets events run between frames.
class Progress {
 public:
  // The maximum of 100 is only a starting value, since each callback resets it. A zero minimum
  // duration shows the dialog at once.
  Progress(const QString& text, const QString& title, const char* name)
      : dialog_(text, QStringLiteral("Cancel"), 0, 100, main_window()) {
    dialog_.setObjectName(QString::fromLatin1(name));
    dialog_.setWindowTitle(title);
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(0);
    dialog_.setValue(0);
  }
  // The work calls this between frames. Processing events lets a Cancel click register, and a
  // false return tells the work to stop.
  bool operator()(int done, int total) {
    dialog_.setMaximum(total);
    dialog_.setValue(done);
    QCoreApplication::processEvents();
    return !dialog_.wasCanceled();
  }
  // Resetting hides the dialog as soon as the object leaves scope.
  ~Progress() { dialog_.reset(); }

 private:
  QProgressDialog dialog_;
};

void export_video() {
  // When the local help takes the click, or no video is open, nothing is exported.
  if (explain_in_local_help(MAIN_MENU_WINDOW, QStringLiteral("video_export_video")) || refused_without_video()) return;
  const std::optional<QString> path =
      save_file_name(QStringLiteral("Export Video"), strip_extension(state.video_file) + QStringLiteral("_marked.mp4"),
                     QStringLiteral("MP4 video (*.mp4)"));
  // No answer or an empty name means the save dialog was dismissed.
  if (!path || path->isEmpty() || refused_as_input(*path)) return;
  QString out = *path;
  // The extension test ignores case, and any other extension gets ".mp4" appended, e.g. "run.avi"
  // becomes "run.avi.mp4". The new name is checked again because it may now match an input file.
  if (extension_of(out).toLower() != QLatin1String("mp4")) out += QStringLiteral(".mp4");
  if (refused_as_input(out)) return;
  const ExportRun run = current_run();
  FrameExportResult r;
  {
    Progress progress(QStringLiteral("Writing the marked video..."), QStringLiteral("Export Video"), "export_progress");
    // std::ref hands the writer this dialog rather than a copy, so Cancel and the bar act on the
    // one shown.
    r = write_marked_video(run, out, std::ref(progress));
  }
  // Only a failed outcome is reported; a cancelled one ends silently.
  if (r.outcome == ExportOutcome::failed) message_box(export_failure_text(r.error, r.why));
}

void export_strobe() {
  if (explain_in_local_help(MAIN_MENU_WINDOW, QStringLiteral("video_export_strobe_picture")) ||
      refused_without_video())
    return;
  const std::optional<QString> path = save_file_name(
      QStringLiteral("Export Strobe Picture"), strip_extension(state.video_file) + QStringLiteral("_strobe.png"),
      QStringLiteral("PNG picture (*.png);;JPEG picture (*.jpg *.jpeg)"));
  if (!path || path->isEmpty() || refused_as_input(*path)) return;
  QString out = *path;
  const QString ext = extension_of(out).toLower();
  // Any other extension gets ".png" appended, e.g. "pic.bmp" becomes "pic.bmp.png".
  if (ext != QLatin1String("png") && ext != QLatin1String("jpg") && ext != QLatin1String("jpeg"))
    out += QStringLiteral(".png");
  if (refused_as_input(out)) return;
  // About a dozen copies of the object by default.
  const int points = state.point_count + 1;
  // For example, point_count 29 gives 30 points and ceil(2.5) = 3. Point_count 0 gives 1 point,
  // and the max keeps the proposal at least 1.
  const int proposed = std::max(1, static_cast<int>(std::ceil(points / 12.0)));
  const std::optional<QString> answer =
      input_box(QStringLiteral("Show the object at every how many points (1 for every point)?"),
                QStringLiteral("Export Strobe Picture"), QString::number(proposed));
  if (!answer) return;
  bool ok = false;
  // Surrounding spaces are ignored. Text that is not a number, zero, or a negative value is
  // refused.
  const int every = answer->trimmed().toInt(&ok);
  if (!ok || every < 1) {
    message_box(QStringLiteral("Enter a whole number of 1 or more."));
    return;
  }
  const ExportRun run = current_run();
  StrobeResult r;
  {
    Progress progress(QStringLiteral("Reading the frames..."), QStringLiteral("Export Strobe Picture"),
                      "strobe_progress");
    r = make_strobe_picture(run, every, std::ref(progress));
  }
  // A cancelled run writes no file and shows nothing.
  if (r.cancelled) return;
  // Without cancellation, a null picture means the strobe could not be made, and its reason is
  // shown.
  if (r.picture.isNull()) {
    message_box(r.why);
    return;
  }
  // A failed write is shown as the platform's error text.
  if (const WriteResult w = save_picture(r.picture, out); !w) message_box(platform_error_text(w.error));
}

}  // namespace

void install_exports() {
  on_menu_item(QStringLiteral("video_export_video"), [] { export_video(); });
  on_menu_item(QStringLiteral("video_export_strobe_picture"), [] { export_strobe(); });
  // The help texts use the menu items' own names, which are the keys explain_in_local_help is
  // asked for in the handlers.
  add_local_help(MAIN_MENU_WINDOW, QStringLiteral("video_export_video"),
                 QStringLiteral("Export Video\u2026\n\nWrites the analysed frames of the video as a new MP4 video "
                                "with the marks drawn in: on each frame the marks made so far with the line joining "
                                "them, the origin, a scale bar and the time.  Each frame keeps its own time.  A bar "
                                "shows how far it has got; Cancel stops it and leaves no file.  Keys: Ctrl+E."));
  add_local_help(MAIN_MENU_WINDOW, QStringLiteral("video_export_strobe_picture"),
                 QStringLiteral("Export Strobe Picture\u2026\n\nMakes one picture of the whole motion: the background "
                                "without the moving object, and the object cut out of its own frame at every marked "
                                "point (or every few points), with the marks over it.  PNG or JPEG.  Keys: "
                                "Ctrl+Shift+E."));
}

}  // namespace zvk
