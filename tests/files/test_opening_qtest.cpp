// Opening an experiment: derived names, the temporary copy, the older parameter file,
// the default parameters, the open dialog and its data stage, and a whole round trip
// (open, mark, save parameters and data, reopen with the data) on a generated clip.
#include "core/child_dialog.h"
#include "core/experiment_state.h"
#include "files/open_dialog.h"
#include "files/opening.h"
#include "files/save_dialogs.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "shell/main_window.h"
#include "support/click.h"
#include "support/scratch_files.h"
#include "support/test_support.h"
#include "support/video_screen.h"
#include "video/panels.h"
#include "video/video_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <system_error>

using namespace zvk;
using test::click;

namespace {
const QString BALL = QStringLiteral("falling_ball_avi_mjpeg_640x480.avi");
const QString OPEN = QStringLiteral("physics_file_open");
const QString DEFAULTS_MESSAGE =
    QStringLiteral("Experimental parameters could not be found.  Default parameters will be used.");

// Collects the item texts of a list on the open dialog, in display order. It returns an empty list
// when the control is missing or is not a QListWidget, so a comparison fails instead of the test
// crashing.
QStringList list_entries(const QString& list) {
  QStringList out;
  if (auto* l = qobject_cast<QListWidget*>(find_control(OPEN, list)))
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
  return out;
}

// Makes the first item whose text matches `name` exactly the current item. A failing QVERIFY here
// returns only from this helper: the failure is recorded, but the caller's next steps still run.
void select_entry(const QString& list, const QString& name) {
  auto* l = qobject_cast<QListWidget*>(find_control(OPEN, list));
  QVERIFY(l);
  const auto items = l->findItems(name, Qt::MatchExactly);
  QVERIFY2(!items.isEmpty(), qPrintable(name));
  l->setCurrentItem(items.first());
}
}  // namespace

class OpeningTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  // QPointer turns null if the window is destroyed elsewhere, so cleanupTestCase can delete
  // through it without a dangling pointer.
  QPointer<MainWindow> window_;
  // Recreated in init and dropped in cleanup, so each test starts with no queued answers and no
  // recorded prompt texts. sp() dereferences it and is only usable between those two calls.
  std::unique_ptr<ScopedScriptedPrompts> script_;
  ScriptedPrompts& sp() { return **script_; }

  // A copy of a generated clip under `name` in a fresh scratch directory.
  QString clip_copy(const QString& clip, const QString& name) {
    // Each call asks for a new scratch directory, so copies made under the same name in one test,
    // such as those in the loop of retrievingLooksWhereSaveWrote, do not collide.
    const QString dir = test::scratch_dir();
    const QString path = QDir(dir).filePath(name);
    // QVERIFY returns from the enclosing function and so needs a void one; the lambda gives it
    // that inside this QString-returning helper. On failure the path is still returned.
    [&] { QVERIFY(QFile::copy(test::media_path(clip), path)); }();
    return path;
  }

 private slots:
  // The main window is built once for all tests, with the temporary directory as the program's own
  // folder; that folder is where default data files go.
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
  }

  // Fresh scripted prompts come before the screen reset, so any prompt raised by the reset is
  // scripted as well.
  void init() {
    script_ = std::make_unique<ScopedScriptedPrompts>();
    test::reset_video_screen(app_dir_.path());
  }

  // Tear-down order: close the open dialog, unload the video, then handle pending events while the
  // scripted prompts still exist, and only then drop the prompts.
  void cleanup() {
    close_physics_file_open();
    unload_video_window();
    QCoreApplication::processEvents();
    script_.reset();
  }

  // Expected names derived from a video path. The lab document uses at most the first five
  // characters of the base name (PENDULUM gives PENDU, "phone clip" gives phone). The parameter
  // and browser documents keep the whole base name. Backslashes come out as forward slashes. Only
  // the file's own extension is removed, so a dot in a directory is left alone.
  void derivedNames_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("video_name");
    QTest::addColumn<QString>("lab_document");
    QTest::addColumn<QString>("parameter_file");
    QTest::addColumn<QString>("browser_document");
    QTest::newRow("CART.AVI") << "C:\\LABS\\CART.AVI" << "CART" << "C:/LABS/CART.htm" << "C:/LABS/CART.txt"
                              << "C:/LABS/CART.htm";
    QTest::newRow("PENDULUM.AVI") << "C:\\LABS\\PENDULUM.AVI" << "PENDULUM" << "C:/LABS/PENDU.htm"
                                  << "C:/LABS/PENDULUM.txt" << "C:/LABS/PENDULUM.htm";
    QTest::newRow(".mpeg") << "/labs/drop.mpeg" << "drop" << "/labs/drop.htm" << "/labs/drop.txt" << "/labs/drop.htm";
    QTest::newRow(".MP4") << "/labs/phone clip.MP4" << "phone clip" << "/labs/phone.htm" << "/labs/phone clip.txt"
                          << "/labs/phone clip.htm";
    QTest::newRow("dot in directory") << "/a.b/noext" << "noext" << "/a.b/noext.htm" << "/a.b/noext.txt"
                                      << "/a.b/noext.htm";
  }

  void derivedNames() {
    QFETCH(QString, path);
    QFETCH(QString, video_name);
    QFETCH(QString, lab_document);
    QFETCH(QString, parameter_file);
    QFETCH(QString, browser_document);
    // "/app" stands for the program folder; the data file goes there whatever the video's
    // directory.
    const VideoNames n = derive_video_names(path, QStringLiteral("/app"));
    QCOMPARE(n.video_name, video_name);
    QCOMPARE(n.caption, QStringLiteral("Zelvan-Kinetics-") + video_name);
    QCOMPARE(n.data_file_path, QStringLiteral("/app/") + video_name + QStringLiteral(".dat"));
    QCOMPARE(n.lab_document_path, lab_document);
    QCOMPARE(n.parameter_file_path, parameter_file);
    QCOMPARE(n.browser_document_path, browser_document);
  }

  // Copying to the temporary name creates the missing "sub" directory. It points state.video_file
  // at the copy, leaves the source in place with identical bytes, and copies the .txt parameter
  // file beside the copy. No ".part" file is left next to the target.
  void copyToTempCopiesAndKeepsTheSource() {
    const QString src = clip_copy(BALL, QStringLiteral("ball.avi"));
    // A parameter file beside the source, so the test can check that it travels with the video.
    QVERIFY(test::write_bytes(QDir(QFileInfo(src).path()).filePath(QStringLiteral("ball.txt")), "2,30,200"));
    const QByteArray original = test::read_bytes(src);
    const QString target = QDir(test::scratch_dir()).filePath(QStringLiteral("sub/zvktemp.avi"));
    state.settings.temp_file_name = target;
    state.video_file = src;
    QVERIFY(copy_to_temp_file());
    QCOMPARE(state.video_file, target);
    QVERIFY(QFile::exists(src));
    QFile copy(target);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), original);
    QVERIFY(QFile::exists(replace_extension(target, QStringLiteral("txt"))));
    QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
  }

  // Four ways of naming the source file itself as the target: the same string, a path with "." and
  // ".." segments, a symbolic link and a hard link.
  void copyToTempRefusesToCopyAFileOntoItself_data() {
    QTest::addColumn<QString>("spelling");
    QTest::newRow("same path") << "same";
    QTest::newRow("dot segments") << "dots";
    QTest::newRow("symbolic link") << "symlink";
    QTest::newRow("hard link") << "hardlink";
  }

  // For every spelling the copy is refused. The result is false, the video file name is unchanged,
  // the source keeps its size (so it was not truncated), and no prompt is shown.
  void copyToTempRefusesToCopyAFileOntoItself() {
    QFETCH(QString, spelling);
    const QString src = clip_copy(BALL, QStringLiteral("self.avi"));
    const QString dir = QFileInfo(src).path();
    const qint64 size = QFileInfo(src).size();
    QString target = src;
    if (spelling == QLatin1String("dots")) target = dir + QStringLiteral("/./x/../self.avi");
    if (spelling == QLatin1String("symlink")) {
      target = dir + QStringLiteral("/link.avi");
      QVERIFY(QFile::link(src, target));
    }
    if (spelling == QLatin1String("hardlink")) {
      target = dir + QStringLiteral("/hard.avi");
      std::error_code ec;
      // The error_code overload reports failure through ec instead of throwing. encodeName gives
      // the path in the local file-system encoding.
      std::filesystem::create_hard_link(QFile::encodeName(src).toStdString(), QFile::encodeName(target).toStdString(), ec);
      QVERIFY(!ec);
    }
    state.settings.temp_file_name = target;
    state.video_file = src;
    QVERIFY(!copy_to_temp_file());
    QCOMPARE(state.video_file, src);
    QCOMPARE(QFileInfo(src).size(), size);
    QVERIFY(sp().texts().isEmpty());
  }

  // When the source does not exist the copy fails, and state.video_file still names the missing
  // file rather than the temporary one.
  void copyToTempOfAMissingSourceKeepsTheName() {
    state.video_file = QDir(test::scratch_dir()).filePath(QStringLiteral("gone.avi"));
    state.settings.temp_file_name = QDir(test::scratch_dir()).filePath(QStringLiteral("t.avi"));
    QVERIFY(!copy_to_temp_file());
    QVERIFY(state.video_file.endsWith(QStringLiteral("gone.avi")));
  }

  // Older comma- or newline-separated parameter files. In the complete row the 1st, 2nd, 3rd, 6th,
  // 7th and 9th fields give frame_step 2, max_frame 30, scale 200, mass2 0.25, fps 25 and
  // min_frame 4. With only two fields the rest take defaults: scale 400, mass2 0, fps 30,
  // min_frame 0. In the clamped row a step of 0 becomes 1, scale 0 becomes 400, mass2 -1 becomes 0
  // and fps 0 becomes 30.
  void olderParameterFileGivesTheParameters_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("frame_step");
    QTest::addColumn<int>("max_frame");
    QTest::addColumn<float>("scale");
    QTest::addColumn<float>("mass2");
    QTest::addColumn<float>("fps");
    QTest::addColumn<int>("min_frame");
    QTest::newRow("complete .avi") << "ball.avi" << QByteArray("2,30,200,200,0.5,0.25,25,0,4,0.1,0.2\r\n") << 2.0
                                   << 30 << 200.0f << 0.25f << 25.0f << 4;
    QTest::newRow("short .mpeg") << "drop.mpeg" << QByteArray("3\n21\n") << 3.0 << 21 << 400.0f << 0.0f << 30.0f << 0;
    QTest::newRow("clamped .AVI") << "UP.AVI" << QByteArray("0,30,0,0,-1,-1,0") << 1.0 << 30 << 400.0f << 0.0f
                                  << 30.0f << 0;
  }

  void olderParameterFileGivesTheParameters() {
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    // Rows named .mpeg get the generated MPEG clip and all others the AVI clip, so the name's
    // extension matches the content.
    const QString clip = name.endsWith(QLatin1String(".mpeg")) ? QStringLiteral("projectile_mpg_352x240.mpg") : BALL;
    const QString path = clip_copy(clip, name);
    QVERIFY(test::write_bytes(replace_extension(path, QStringLiteral("txt")), text));
    open_video_by_path(path);
    QVERIFY(state.video_open);
    // A parameter file was found, so the defaults message must not appear.
    QVERIFY(!sp().texts().contains(DEFAULTS_MESSAGE));
    QTEST(state.params.frame_step, "frame_step");
    QTEST(static_cast<int>(state.params.max_frame), "max_frame");
    QTEST(state.params.video_scale_x, "scale");
    QCOMPARE(state.params.video_scale_y, state.params.video_scale_x);
    QTEST(state.params.mass2, "mass2");
    QTEST(state.params.fps, "fps");
    QTEST(static_cast<int>(state.params.min_frame), "min_frame");
    // The title uses completeBaseName, so "UP.AVI" gives "Zelvan-Kinetics-UP".
    QCOMPARE(window_->windowTitle(), QStringLiteral("Zelvan-Kinetics-") + QFileInfo(name).completeBaseName());
  }

  // With no .txt beside the clip, exactly one prompt appears: the defaults message. mass1 is
  // preset to 3 to prove the defaults overwrite it. max_frame becomes the clip's last frame, 39
  // for this clip, the interface switches to advanced, and the scale becomes 400.
  void noParametersGiveTheDefaults() {
    const QString path = clip_copy(BALL, QStringLiteral("plain.avi"));
    state.params.mass1 = 3;
    open_video_by_path(path);
    QCOMPARE(sp().texts(), QStringList{DEFAULTS_MESSAGE});
    QCOMPARE(state.params.max_frame, state.last_frame);
    QCOMPARE(state.last_frame, 39);
    QCOMPARE(state.params.mass1, 1.0f);
    QVERIFY(state.settings.advanced_interface);
    QCOMPARE(state.params.video_scale_x, 400.0f);
  }

  void openingAVideoClosesTheParametersWindow() {
    show_exp_parameters();
    QVERIFY(exp_parameters_loaded());
    QVERIFY(state.parameters_dialog_open);
    // Queued so a prompt raised while the video opens is answered.
    sp().answers.push_back(Answer::Ok);
    open_video_by_path(clip_copy(BALL, QStringLiteral("again.avi")));
    QVERIFY(!exp_parameters_loaded());
    QVERIFY(!state.parameters_dialog_open);
  }

  // Open-dialog lists with mixed-case names. File1 holds video and .zvk files in any case.
  // "f.avi.csv" is excluded because only the last extension counts. File2 holds .dat files in any
  // case. "i.txt" appears in neither. Dir1 holds ".." and the subdirectory.
  void fileListsFollowThePatternsInAnyCase() {
    const QString dir = test::scratch_dir();
    for (const char* n : {"a.AVI", "b.mpeg", "c.Mp4", "d.MOV", "e.zvk", "f.avi.csv", "g.dat", "h.DAT", "i.txt"})
      QVERIFY(test::write_bytes(QDir(dir).filePath(QString::fromLatin1(n)), "x"));
    QDir(dir).mkdir(QStringLiteral("sub"));
    state.last_open_directory = dir;
    show_physics_file_open();
    QVERIFY(physics_file_open_loaded());
    QCOMPARE(list_entries(QStringLiteral("File1")),
             (QStringList{"a.AVI", "b.mpeg", "c.Mp4", "d.MOV", "e.zvk"}));
    QCOMPARE(list_entries(QStringLiteral("File2")), (QStringList{"g.dat", "h.DAT"}));
    QCOMPARE(list_entries(QStringLiteral("Dir1")), (QStringList{"..", "sub"}));
    // The "Retrieve Existing Data" check box is hidden here; data retrieval is not switched on in
    // this test.
    QVERIFY(!find_control(OPEN, QStringLiteral("Check1"))->isVisible());
    // Entering a directory shows its files and is remembered.
    auto* dirs = qobject_cast<QListWidget*>(find_control(OPEN, QStringLiteral("Dir1")));
    // Emitting itemActivated stands in for the user activating "sub". The empty subdirectory
    // leaves File1 empty, and the new directory is stored as the last open directory.
    emit dirs->itemActivated(dirs->findItems(QStringLiteral("sub"), Qt::MatchExactly).first());
    QVERIFY(list_entries(QStringLiteral("File1")).isEmpty());
    QCOMPARE(state.last_open_directory, QDir(dir).filePath(QStringLiteral("sub")));
  }

  // An unreachable last directory gives one prompt with the drive message. The dialog still loads
  // afterwards, listing the program's own folder.
  void aMissingLastDirectoryFallsBackToTheProgramsOwn() {
    state.last_open_directory = QStringLiteral("/no/such/place");
    show_physics_file_open();
    QCOMPARE(sp().texts(),
             QStringList{QStringLiteral("Check your disk drive for a missing floppy or your CD drive for a missing CD.")});
    QVERIFY(physics_file_open_loaded());
  }

  // Opening with retrieval checked, on a video with no .txt. The video opens without the defaults
  // message, because the data file is expected to bring the parameters. The dialog then stays for
  // its data stage: File2 moves to 120 twips from the top and the check box hides. Pressing
  // Command2 instead of choosing a data file reports the missing .txt by its full path and unloads
  // the dialog.
  void retrieveOnAVideoWithoutParametersReportsTheMissingTxt() {
    const QString path = clip_copy(BALL, QStringLiteral("bare.avi"));
    state.settings.allow_data_retrieval = true;
    state.last_open_directory = QFileInfo(path).path();
    show_physics_file_open();
    qobject_cast<QCheckBox*>(find_control(OPEN, QStringLiteral("Check1")))->setChecked(true);
    select_entry(QStringLiteral("File1"), QStringLiteral("bare.avi"));
    click(OPEN, QStringLiteral("Command1"));
    QVERIFY(state.video_open);
    QVERIFY(sp().texts().isEmpty());  // the data file is to bring the parameters
    QVERIFY(physics_file_open_loaded());
    QCOMPARE(find_control(OPEN, QStringLiteral("File2"))->y(), twips_to_px(120));
    QVERIFY(!find_control(OPEN, QStringLiteral("Check1"))->isVisible());
    click(OPEN, QStringLiteral("Command2"));
    QCOMPARE(sp().texts(), QStringList{QStringLiteral("The txt file associated with this avi file, ") +
                                       replace_extension(path, QStringLiteral("txt")) +
                                       QStringLiteral(", could not be found.  Both files must be in the same directory "
                                                      "for the txt file to be loaded.  Default parameters will be "
                                                      "loaded.")});
    QVERIFY(!physics_file_open_loaded());
  }

  // With data files saved under the student's own names (beside the video), opening
  // the video again with its data lists the data files beside it; with the default
  // data file, those of the program's folder.
  void retrievingLooksWhereSaveWrote() {
    state.settings.allow_data_retrieval = true;
    // Runs once with students' own data-file names and once with the default data file. Each pass
    // closes the video, resets the experiment and removes both data files, so the next pass starts
    // clean.
    for (const bool own_names : {true, false}) {
      const QString path = clip_copy(BALL, QStringLiteral("beside.avi"));
      const QString beside = QDir(QFileInfo(path).path()).filePath(QStringLiteral("beside run.dat"));
      const QString by_default = QDir(app_dir_.path()).filePath(QStringLiteral("default.dat"));
      QVERIFY(test::write_bytes(beside, "x"));
      QVERIFY(test::write_bytes(by_default, "x"));
      state.settings.allow_any_data_file_name = own_names;
      state.last_open_directory = QFileInfo(path).path();
      show_physics_file_open();
      qobject_cast<QCheckBox*>(find_control(OPEN, QStringLiteral("Check1")))->setChecked(true);
      select_entry(QStringLiteral("File1"), QStringLiteral("beside.avi"));
      sp().answers.push_back(Answer::Ok);
      click(OPEN, QStringLiteral("Command1"));
      QVERIFY(physics_file_open_loaded());
      // On failure the message lists what File2 did hold.
      QVERIFY2(list_entries(QStringLiteral("File2")).contains(own_names ? QStringLiteral("beside run.dat")
                                                                         : QStringLiteral("default.dat")),
               qPrintable(list_entries(QStringLiteral("File2")).join(QLatin1Char(','))));
      click(OPEN, QStringLiteral("Command2"));
      unload_video_window();
      reset_experiment();
      QFile::remove(beside);
      QFile::remove(by_default);
    }
  }

  // Opened without retrieval, OK closes the dialog at once. The data file defaults to the video's
  // base name plus .dat in the program folder, not beside the video.
  void roundTripThroughTheDialogs() {
    const QString path = clip_copy(BALL, QStringLiteral("round trip.avi"));
    state.last_open_directory = QFileInfo(path).path();

    // Open through the dialog: select in File1, OK.
    show_physics_file_open();
    select_entry(QStringLiteral("File1"), QStringLiteral("round trip.avi"));
    sp().answers.push_back(Answer::Ok);
    click(OPEN, QStringLiteral("Command1"));
    QVERIFY(state.video_open);
    QVERIFY(!physics_file_open_loaded());
    QCOMPARE(window_->windowTitle(), QStringLiteral("Zelvan-Kinetics-round trip"));
    QCOMPARE(state.data_file_path, QDir(app_dir_.path()).filePath(QStringLiteral("round trip.dat")));

    // The experiment: range, step, masses, scale, origin and marks in both sets.
    state.params.min_frame = 3;
    state.params.max_frame = 21;
    state.params.frame_step = 2;
    // Frames 3 to 21 in steps of 2 are 3, 5, …, 21, ten frames. point_count is 9 because the
    // arrays are indexed 0 to point_count inclusive, as the loops below use.
    recount_points();
    QCOMPARE(state.point_count, 9);
    state.params.mass1 = 0.5f;
    state.params.mass2 = 1.25f;
    state.params.inertia1 = 0.02f;
    state.params.inertia2 = 0.003f;
    state.params.video_scale_x = state.params.video_scale_y = 247.5f;
    state.params.x_origin = 0.3125f;
    state.params.y_origin = 0.1f;
    state.params.fps = 30;
    for (int i = 0; i <= state.point_count; ++i) {
      // Time follows the frame step of 2 at 30 fps, for example i = 3 gives 0.2 s.
      state.t_values[i] = static_cast<float>(i * 2 / 30.0);
      state.x1_values[i] = 0.01f * i - 0.2f;
      state.y1_values[i] = 0.5f - 0.049f * i * i / 9.0f;
      // The second set is left unmarked at i = 1, 4 and 7, so the round trip must also bring back
      // whatever those entries held after the reset.
      if (i % 3 != 1) {
        state.x2_values[i] = -0.123456f * i;
        state.y2_values[i] = 0.75f;
      }
    }
    // A full copy of the state, kept to compare against after the reopen.
    const ExperimentState before = state;

    // Parameters into the video, data into the default data file.
    state.settings.advanced_interface = true;
    state.settings.allow_any_data_file_name = false;
    show_save_dat_txt();
    click(QStringLiteral("Save_dat_txt"), QStringLiteral("save_parameters"));
    click(QStringLiteral("Save_dat_txt"), QStringLiteral("Command2"));
    QVERIFY(state.video_open);
    show_save_dat_txt();
    click(QStringLiteral("Save_dat_txt"), QStringLiteral("save_data"));
    click(QStringLiteral("Save_dat_txt"), QStringLiteral("Command2"));
    QVERIFY(QFile::exists(state.data_file_path));
    // The lone prompt comes from the first opening, since no .txt existed beside the copied clip;
    // the saves add none.
    QVERIFY(sp().texts().size() == 1);  // only the defaults message of the first opening

    // Close, then reopen with "Retrieve Existing Data" and pick the data file.
    unload_video_window();
    // After the reset mass1 is back at its default, so matching values later must come from the
    // files.
    reset_experiment();
    QCOMPARE(state.params.mass1, 1.0f);
    state.settings.allow_data_retrieval = true;
    show_physics_file_open();
    qobject_cast<QCheckBox*>(find_control(OPEN, QStringLiteral("Check1")))->setChecked(true);
    select_entry(QStringLiteral("File1"), QStringLiteral("round trip.avi"));
    click(OPEN, QStringLiteral("Command1"));
    // The parameters saved earlier are now found with the video.
    QVERIFY(state.avi_params_found);
    // File2 lists only the data file written above; the program folder holds no other .dat at this
    // point.
    QCOMPARE(list_entries(QStringLiteral("File2")), QStringList{QStringLiteral("round trip.dat")});
    select_entry(QStringLiteral("File2"), QStringLiteral("round trip.dat"));
    click(OPEN, QStringLiteral("Command1"));
    QVERIFY(!physics_file_open_loaded());
    // Loading the data adds no prompt.
    QCOMPARE(sp().texts().size(), 1);

    QCOMPARE(state.params.mass1, before.params.mass1);
    QCOMPARE(state.params.mass2, before.params.mass2);
    QCOMPARE(state.params.inertia1, before.params.inertia1);
    QCOMPARE(state.params.inertia2, before.params.inertia2);
    QCOMPARE(state.params.video_scale_x, before.params.video_scale_x);
    QCOMPARE(state.params.video_scale_y, before.params.video_scale_y);
    QCOMPARE(state.params.x_origin, before.params.x_origin);
    QCOMPARE(state.params.y_origin, before.params.y_origin);
    QCOMPARE(state.params.min_frame, before.params.min_frame);
    QCOMPARE(state.params.max_frame, before.params.max_frame);
    QCOMPARE(state.params.frame_step, before.params.frame_step);
    QCOMPARE(state.point_count, before.point_count);
    // Loading rewinds the current frame to the first frame of the range.
    QCOMPARE(state.current_frame, before.params.min_frame);
    // fps is compared with a tolerance, while every other value must come back exactly.
    QVERIFY(qAbs(state.params.fps - 30.0f) < 1e-3f);
    for (int i = 0; i <= state.point_count; ++i) {
      QCOMPARE(state.t_values[i], before.t_values[i]);
      QCOMPARE(state.x1_values[i], before.x1_values[i]);
      QCOMPARE(state.y1_values[i], before.y1_values[i]);
      QCOMPARE(state.x2_values[i], before.x2_values[i]);
      QCOMPARE(state.y2_values[i], before.y2_values[i]);
    }
  }

  // If the window is already gone the QPointer holds null, and deleting null does nothing.
  void cleanupTestCase() { delete window_.data(); }
};

ZVK_QTEST_MAIN(OpeningTest)

#include "test_opening_qtest.moc"
