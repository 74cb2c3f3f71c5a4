// The exports on the video screen: Video - "Export Video…" (Ctrl+E) writes the analysed
// frames with the marks drawn in, Cancel on its progress bar leaves no file, a name
// that is the video itself is refused with a message; "Export Strobe Picture…"
// (Ctrl+Shift+E) writes the picture; local help explains both instead of acting.
#include "core/experiment_state.h"
#include "core/local_help.h"
#include "platform/ffmpeg_decoder.h"
#include "platform/video_backend.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/track_wiring.h"
#include "support/click.h"
#include "support/ground_truth.h"
#include "support/test_support.h"
#include "support/video_screen.h"
#include "video/video_window.h"

#include <QAction>
#include <QDir>
#include <QPointer>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace zvk;

namespace {

// The one clip every test opens; its ground truth gives the ball position that open_and_mark
// clicks on the first frame.
const QString CLIP = QStringLiteral("falling_ball_avi_mjpeg_640x480.avi");

}  // namespace

// Shared fixture: the video screen is built once in initTestCase and reset before each test by
// init, so each test opens and marks the clip itself.
class ExportWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_, out_dir_;
  // QPointer, so the pointer reads as null rather than dangling if the window is destroyed.
  QPointer<MainWindow> window_;

  // The clip open with the ball marked on every frame (a click, then Track).
  void open_and_mark() {
    ScopedScriptedPrompts script;
    QVERIFY(test::open_clip_for_marking(CLIP, *script));
    const testgen::GroundTruth truth = test::truth_of(CLIP);
    const QSize shown = video_backend().current_image("physicsvideo").size();
    QWidget* w = video_window();
    // The image is fitted into the widget at scale k and centred; e.g. an 800x500 widget and a
    // 640x480 image give k = min(1.25, 1.0417) = 1.0417, a shown width of 666.7, left = 66.7 and
    // top = 0.
    const double k = std::min(w->width() / double(shown.width()), w->height() / double(shown.height()));
    const double left = (w->width() - shown.width() * k) / 2, top = (w->height() - shown.height() * k) / 2;
    const auto& p = truth.frames[0].object[0];
    // Clicking the truth position mapped through k and the margins lands on the ball, whatever the
    // widget size.
    test::click(w, QPointF(left + p.x * k, top + p.y * k), Qt::LeftButton);
    // Track must report 39; the export test below reads back 40 frames.
    QCOMPARE(track_marked_object(), 39);
  }

  // The texts of the boxes shown that were not questions (file names, numbers asked).
  static QStringList messages(const ScriptedPrompts& script) {
  // Only boxes that asked for no input are kept, so an empty result means no error or notice was
  // shown.
  QStringList out;
  for (const auto& s : script.shown)
    if (!s.input) out << s.text;
  return out;
}

  // Hidden files count too, so a leftover temporary or partial file would show up in the
  // comparison.
  QStringList files() const { return QDir(out_dir_.path()).entryList(QDir::Files | QDir::Hidden); }

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid() && out_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
  }

  void init() { test::reset_video_screen(app_dir_.path()); }

  void exportVideoWritesEveryAnalysedFrame() {
    open_and_mark();
    const QString out = out_dir_.filePath(QStringLiteral("marked.mp4"));
    ScopedScriptedPrompts script;
    // The queued answer goes to the file-name prompt the export opens.
    script->inputs.push_back(out);
    QAction* item = menu_item(QStringLiteral("video_export_video"));
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    item->trigger();
    // An empty list means the export ran without showing any message.
    QCOMPARE(messages(*script), QStringList());
    // The written file is read back with the decoder; a failed open leaves back empty and stops
    // the test at the next check.
    auto back = FfmpegDecoder::open(out.toStdString(), FfmpegDecoder::Container::any, 1 << 20);
    QVERIFY(back);
    QCOMPARE(back->frame_count(), 40);
    QCOMPARE(back->display_size(), QSize(640, 480));
    QFile::remove(out);
  }

  void cancelAndTheVideoItselfLeaveNoFile() {
    open_and_mark();
    const QStringList before = files();
    // A zero-interval timer fires each time the event loop runs, including the loop the progress
    // dialog spins during the export.
    QTimer cancel;
    int seen = 0;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
      auto* box = window_->findChild<QProgressDialog*>(QStringLiteral("export_progress"));
      // Cancelling only once at least 5 frames are done proves the export was under way; the
      // wasCanceled check keeps it from cancelling twice.
      if (box && box->value() >= 5 && !box->wasCanceled()) {
        seen = box->value();
        box->cancel();
      }
    });
    cancel.start(0);
    {
      ScopedScriptedPrompts script;
      script->inputs.push_back(out_dir_.filePath(QStringLiteral("cancelled.mp4")));
      menu_item(QStringLiteral("video_export_video"))->trigger();
      // Cancelling is expected to show no message.
      QCOMPARE(messages(*script), QStringList());
    }
    cancel.stop();
    QVERIFY(seen >= 5);
    // The folder listing must equal the one taken before, so the cancelled export left no file
    // behind.
    QCOMPARE(files(), before);

    // The video's bytes are kept so the refused export can be shown to leave it untouched; an
    // unreadable file gives an empty array.
    const QByteArray video = [] {
      QFile f(state.video_file);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ScopedScriptedPrompts script;
    // Answering with the open video's own path must be refused.
    script->inputs.push_back(state.video_file);
    menu_item(QStringLiteral("video_export_video"))->trigger();
    QCOMPARE(messages(*script).size(), 1);
    // Exactly one box, naming the refusal, and no other message.
    QVERIFY(messages(*script)[0].contains(QStringLiteral("is not written over")));
    QFile f(state.video_file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), video);
  }

  void strobePictureIsWritten() {
    open_and_mark();
    const QString out = out_dir_.filePath(QStringLiteral("strobe.png"));
    ScopedScriptedPrompts script;
    script->inputs.push_back(out);
    // The second scripted answer goes to the number the strobe export asks for.
    script->inputs.push_back(QStringLiteral("4"));
    QAction* item = menu_item(QStringLiteral("video_export_strobe_picture"));
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    item->trigger();
    QCOMPARE(messages(*script), QStringList());
    // The picture is written at the clip's 640x480 size.
    QCOMPARE(QImage(out).size(), QSize(640, 480));
    QFile::remove(out);
  }

  void localHelpExplainsInsteadOfActing() {
    open_and_mark();
    // With local help on, each export item must explain itself rather than run.
    state.local_help_on = true;
    for (const char* item : {"video_export_video", "video_export_strobe_picture"}) {
      ScopedScriptedPrompts script;
      menu_item(QString::fromLatin1(item))->trigger();
      // A single box whose text starts with "Export ", and the unused inputs show no file name was
      // asked for.
      QCOMPARE(script->shown.size(), std::size_t(1));
      QVERIFY(script->shown[0].text.startsWith(QStringLiteral("Export ")));
      QVERIFY(script->inputs.empty());
    }
    state.local_help_on = false;
    // Local help is turned back off first, and no export wrote a file.
    QVERIFY(files().isEmpty());
  }
};

ZVK_QTEST_MAIN(ExportWindowTest)
#include "test_export_window_qtest.moc"
