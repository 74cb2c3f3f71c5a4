// The saving and parameter windows: clipboard text, the data-file saves, the
// experimental-parameters walk (its order, its holding back, and that it always
// ends), and the mass window.
#include "core/child_dialog.h"
#include "core/experiment_state.h"
#include "files/open_dialog.h"
#include "files/opening.h"
#include "files/save_dialogs.h"
#include "platform/clipboard.h"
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
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace zvk;
using test::click;

namespace {
// Dialog names passed to find_dialog, find_control and click.
const QString EXP = QStringLiteral("exp_parameters");
const QString MASS = QStringLiteral("m_or_i");

// Ticks a checkbox of the parameters window; if the box is missing, the failure is recorded and
// the helper returns.
void check(const QString& name) {
  auto* c = qobject_cast<QCheckBox*>(find_control(EXP, name));
  QVERIFY2(c, qPrintable(name));
  c->setChecked(true);
}

// Runs `step` from the event loop every few milliseconds until it returns true
// (the walk of the parameters window waits in its own loop meanwhile).
void whenever(std::function<bool()> step) {
  // The timer has no parent and is deleted only once step succeeds; using it as the connection
  // context ties the lambda's life to it.
  auto* t = new QTimer;
  t->setInterval(5);
  QObject::connect(t, &QTimer::timeout, t, [t, step] {
    if (step()) t->deleteLater();
  });
  t->start();
}

// Fills m_or_i's mass box and presses OK once it shows `title`; logs the title.
std::function<bool()> answer_mass(const QString& title, const QString& mass, QStringList* log) {
  // Returns false while the mass window is absent or shows another title, so the polling timer
  // keeps trying.
  return [=] {
    if (!find_dialog(MASS) || control_text(MASS, QStringLiteral("Label3")) != title) return false;
    *log << title;
    set_control_text(MASS, QStringLiteral("Text1"), mass);
    click(MASS, QStringLiteral("Command1"));
    return true;
  };
}
}  // namespace

class SaveDialogsTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  QPointer<MainWindow> window_;
  std::unique_ptr<ScopedScriptedPrompts> script_;
  ScriptedPrompts& sp() { return **script_; }

  // Sets frames 0 to count-1 with step 1, recounts the points, then fills t as i/30, x1 as 0.5*i
  // and y1 as -0.25; set 2 is the constant point (1, 2) only when asked. With count 2, t is 0 and
  // .03333334.
  void mark_points(int count, bool set2) {
    state.params.min_frame = 0;
    state.params.max_frame = count - 1;
    state.params.frame_step = 1;
    recount_points();
    for (int i = 0; i < count; ++i) {
      state.t_values[i] = i / 30.0f;
      state.x1_values[i] = 0.5f * i;
      state.y1_values[i] = -0.25f;
      if (set2) {
        state.x2_values[i] = 1;
        state.y2_values[i] = 2;
      }
    }
  }

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
  }

  void init() {
    script_ = std::make_unique<ScopedScriptedPrompts>();
    test::reset_video_screen(app_dir_.path());
    reset_experiment();  // lays out the panel for the fresh experiment
    // The window title and video name show up in the clipboard header.
    window_->setWindowTitle(QStringLiteral("Zelvan-Kinetics-cart"));
    state.video_name = QStringLiteral("cart");
    state.data_file_path = QDir(app_dir_.path()).filePath(QStringLiteral("cart.dat"));
  }

  // The parameters and mass windows are closed before the video is unloaded.
  void cleanup() {
    close_exp_parameters();
    close_m_or_i();
    unload_video_window();
    QCoreApplication::processEvents();
    script_.reset();
  }

  void clipboardText_data() {
    QTest::addColumn<bool>("set1");
    QTest::addColumn<bool>("set2");
    QTest::addColumn<QString>("expected");
    // Header lines: window title, blank line, the Mass 1 line, blank line.
    const QString head = QStringLiteral("Zelvan-Kinetics-cart\r\n\r\nMass 1\t 1\tkg\r\n\r\n");
    QTest::newRow("both sets") << true << true
                               << head + QStringLiteral("t(s)\tx1(m)\ty1(m)\tx2(m)\ty2(m)\r\n"
                                                        " 0\t 0\t-.25\t 1\t 2\r\n"
                                                        " .03333334\t .5\t-.25\t 1\t 2\r\n");
    QTest::newRow("set 1 only") << true << false
                                << head + QStringLiteral("t(s)\tx1(m)\ty1(m)\r\n 0\t 0\t-.25\r\n .03333334\t .5\t-.25\r\n");
    // With x1 of point 0 unmarked, the expected text is the header alone, with no column line.
    QTest::newRow("point 0 unmarked") << false << true << head;
  }

  void clipboardText() {
    QFETCH(bool, set1);
    QFETCH(bool, set2);
    mark_points(2, set2);
    if (!set1) state.x1_values[0] = UNMARKED;
    show_save_dat_txt();
    click(QStringLiteral("Save_dat_txt"), QStringLiteral("Command2"));  // "Copy data to the clipboard." is the default
    QTEST(clipboard_text(), "expected");
    // Copying also closes the Save window.
    QVERIFY(!find_dialog(QStringLiteral("Save_dat_txt")));
  }

  void clipboardParameterLines() {
    state.params.mass2 = 0.5f;
    state.params.inertia2 = -0.02f;
    // Mass 2 and Inertia 2 lines follow Mass 1 when set; positive numbers get a leading blank,
    // negatives a minus, and there is no leading zero.
    QCOMPARE(clipboard_data_text(QStringLiteral("C")),
             QStringLiteral("C\r\n\r\nMass 1\t 1\tkg\r\nMass 2\t .5\tkg\r\nInertia 2\t-.02\tkgm^2\r\n\r\n"));
  }

  // With any file name disallowed, both rounds write to the default data file without a single
  // prompt, and the file holds the second round's mass of 2.
  void saveToTheDefaultNameTwiceReplacesSilently() {
    state.settings.allow_any_data_file_name = false;
    mark_points(3, false);
    for (int round = 0; round < 2; ++round) {
      state.params.mass1 = 1.0f + round;
      show_save_dat_txt();
      click(QStringLiteral("Save_dat_txt"), QStringLiteral("save_data"));
      click(QStringLiteral("Save_dat_txt"), QStringLiteral("Command2"));
    }
    QVERIFY(sp().texts().isEmpty());
    QVERIFY(test::read_bytes(state.data_file_path).contains("\"Mass 1\",2"));
  }

  // With any file name allowed, saving goes through the Save As window, prefilled with the data
  // file path.
  void saveAsAsksBeforeReplacing() {
    state.settings.allow_any_data_file_name = true;
    mark_points(3, false);
    const QString path = QDir(app_dir_.path()).filePath(QStringLiteral("cart.dat"));
    QFile::remove(path);
    show_save_dat_txt();
    click(QStringLiteral("Save_dat_txt"), QStringLiteral("save_data"));
    click(QStringLiteral("Save_dat_txt"), QStringLiteral("Command2"));
    QVERIFY(find_dialog(QStringLiteral("data_save_as")));
    QCOMPARE(control_text(QStringLiteral("data_save_as"), QStringLiteral("Text1")), path);
    click(QStringLiteral("data_save_as"), QStringLiteral("Command1"));  // new file: no question
    QVERIFY(QFile::exists(path));
    QVERIFY(!find_dialog(QStringLiteral("data_save_as")));
    // Saving again to the now existing file asks first: Cancel keeps the window open for another
    // name, OK replaces and closes it.
    show_data_save_as();
    sp().answers.push_back(Answer::Cancel);
    click(QStringLiteral("data_save_as"), QStringLiteral("Command1"));
    QCOMPARE(sp().shown.back().text, QStringLiteral("Replace existing file?"));
    QCOMPARE(sp().shown.back().title, QStringLiteral("Save Data File As"));
    QVERIFY(find_dialog(QStringLiteral("data_save_as")));  // stays for another name
    sp().answers.push_back(Answer::Ok);
    click(QStringLiteral("data_save_as"), QStringLiteral("Command1"));
    QVERIFY(!find_dialog(QStringLiteral("data_save_as")));
  }

  // Save As starts beside the video, not in the program's settings folder.
  void saveAsStartsInTheVideosFolder() {
    QTemporaryDir videos;
    QVERIFY(videos.isValid());
    // The default name is the video's folder with the video's base name and .dat.
    state.video_file = QDir(videos.path()).filePath(QStringLiteral("cart.avi"));
    show_data_save_as();
    QCOMPARE(control_text(QStringLiteral("data_save_as"), QStringLiteral("Text1")),
             QDir(videos.path()).filePath(QStringLiteral("cart.dat")));
    click(QStringLiteral("data_save_as"), QStringLiteral("Command2"));
    // Cleared so later tests start with no video file.
    state.video_file.clear();
  }

  void localHelpExplainsInsteadOfSaving() {
    // With local help on, the button and the save_parameters option each show one help text
    // instead of acting; the window stays, and the test expects the option disabled afterwards.
    state.local_help_on = true;
    show_save_dat_txt();
    click(QStringLiteral("Save_dat_txt"), QStringLiteral("Command2"));
    QTest::mouseClick(find_control(QStringLiteral("Save_dat_txt"), QStringLiteral("save_parameters")), Qt::LeftButton);
    state.local_help_on = false;
    QVERIFY(find_dialog(QStringLiteral("Save_dat_txt")));
    QCOMPARE(sp().texts().size(), 2);
    QVERIFY(sp().texts().at(0).startsWith(QStringLiteral("Press this button to continue.\n\nNote:\nThe Save")));
    QCOMPARE(sp().texts().at(1),
             QStringLiteral("Use this option to save experimental parameters.  These include masses, FPS, video scale, "
                            "etc."));
    QVERIFY(!find_control(QStringLiteral("Save_dat_txt"), QStringLiteral("save_parameters"))->isEnabled());
    // Command1 closes the window.
    click(QStringLiteral("Save_dat_txt"), QStringLiteral("Command1"));
  }

  // Check6 asks for fps and Check1 for the frame step, in that order, answered by the queued 60
  // and 1.
  void walkAsksFpsThenStepAndTheSameStepKeepsTheMarks() {
    mark_points(5, false);
    state.params.fps = state.settings.default_fps = 30;
    show_exp_parameters();
    QVERIFY(state.parameters_dialog_open);
    check(QStringLiteral("Check6"));
    check(QStringLiteral("Check1"));
    sp().inputs = {QStringLiteral("60"), QStringLiteral("1")};
    click(EXP, QStringLiteral("Command1"));
    // The walk has finished and unloaded the parameters window.
    QVERIFY(!exp_parameters_loaded());
    QVERIFY(!state.parameters_dialog_open);
    QCOMPARE(sp().shown.size(), std::size_t(2));
    QCOMPARE(sp().shown[0].title, QStringLiteral("Frames per Second"));
    QCOMPARE(sp().shown[1].title, QStringLiteral("Number of frames stepped."));
    QCOMPARE(state.params.fps, 60.0f);
    QCOMPARE(state.settings.default_fps, 30.0f);  // the video's rate, not the program's default
    // t is rescaled to the new rate: point 2 was 2/30 s at 30 fps and becomes 2/60 = 1/30 s at 60
    // fps.
    QCOMPARE(state.t_values[2], 1.0f / 30.0f);    // rescaled to the new rate
    QCOMPARE(state.x1_values[4], 2.0f);           // same step: marks kept
  }

  // Check4 and Check5 each open the mass window; the first poller also notes whether the Mass 2
  // window appeared before Mass 1 was answered.
  void walkOpensTheSecondMassWindowOnlyAfterTheFirst() {
    show_exp_parameters();
    check(QStringLiteral("Check4"));
    check(QStringLiteral("Check5"));
    QStringList order;
    bool early = false;
    whenever([&order, &early] {
      // Mass 2 waits for Mass 1.
      if (find_dialog(MASS) && control_text(MASS, QStringLiteral("Label3")) == QStringLiteral("Mass 2") && order.isEmpty())
        early = true;
      return answer_mass(QStringLiteral("Mass 1"), QStringLiteral("0.75"), &order)();
    });
    // "2.5 kg" is read as 2.5.
    whenever(answer_mass(QStringLiteral("Mass 2"), QStringLiteral("2.5 kg"), &order));
    // The click blocks in the walk's loop while both timers answer from the event loop.
    click(EXP, QStringLiteral("Command1"));
    QVERIFY(!exp_parameters_loaded());
    QCOMPARE(order, (QStringList{"Mass 1", "Mass 2"}));
    QVERIFY(!early);
    QCOMPARE(state.params.mass1, 0.75f);
    QCOMPARE(state.params.mass2, 2.5f);
  }

  // Closing the mass window's frame ends the walk, and mass 1 keeps its value of 1.
  void walkEndsWhenTheMassWindowIsClosedThroughItsFrame() {
    show_exp_parameters();
    check(QStringLiteral("Check4"));
    whenever([] {
      ChildDialog* d = find_dialog(MASS);
      if (!d) return false;
      d->parentWidget()->close();
      return true;
    });
    click(EXP, QStringLiteral("Command1"));
    QVERIFY(!exp_parameters_loaded());
    QCOMPARE(state.params.mass1, 1.0f);
  }

  // Without a video, scale and origin each report no video, and the walk still ends.
  void scaleOrOriginWithoutAVideoEndTheWalk() {
    show_exp_parameters();
    check(QStringLiteral("Check2"));
    check(QStringLiteral("Check3"));
    click(EXP, QStringLiteral("Command1"));
    QVERIFY(!exp_parameters_loaded());
    QCOMPARE(sp().texts(), (QStringList{"There is no video open.", "There is no video open."}));
  }

  // Two Oks are queued: one for the defaults message on opening, one for the new-scale message.
  void scaleMarkingEndingForAnyReasonEndsTheWalk() {
    sp().answers.push_back(Answer::Ok);  // the defaults message
    open_video_by_path(test::media_path(QStringLiteral("falling_ball_avi_raw_320x240.avi")));
    QVERIFY(state.video_open);
    show_exp_parameters();
    check(QStringLiteral("Check2"));
    check(QStringLiteral("Check4"));
    sp().answers.push_back(Answer::Ok);  // "You can set a new scale ..."
    QStringList order;
    bool held_back = true;
    // Waits for scale marking to begin, notes whether a mass window is already open, then ends the
    // mode by clearing the flag.
    whenever([&held_back] {
      if (!state.new_scale_pending) return false;
      // Mass 1 is held back while the scale is being marked.
      if (find_dialog(MASS)) held_back = false;
      state.new_scale_pending = false;  // the mode ends (another menu choice, say)
      return true;
    });
    // Mass 1 must appear only after the scale mode ends; its -3 is refused, so mass 1 stays at 1.
    whenever(answer_mass(QStringLiteral("Mass 1"), QStringLiteral("-3"), &order));
    click(EXP, QStringLiteral("Command1"));
    QVERIFY(!exp_parameters_loaded());
    QCOMPARE(order, QStringList{QStringLiteral("Mass 1")});
    QVERIFY(held_back);
    QCOMPARE(state.params.mass1, 1.0f);  // a negative mass keeps the old one
  }

  void massWindowReadsTheLeadingNumber_data() {
    QTest::addColumn<QString>("mass");
    QTest::addColumn<QString>("inertia");
    QTest::addColumn<float>("new_mass");
    QTest::addColumn<float>("new_inertia");
    QTest::newRow("numbers") << "2.5" << "0.125" << 2.5f << 0.125f;
    // Text with no leading number counts as 0, a negative keeps the old value, and a unit after
    // the number is ignored.
    QTest::newRow("text counts as 0") << "heavy" << "" << 0.0f << 0.0f;
    QTest::newRow("negative keeps") << "-1" << "-0.5" << 3.0f << 0.25f;
    QTest::newRow("unit after the number") << "4kg" << "1e-3 kgm2" << 4.0f << 0.001f;
  }

  void massWindowReadsTheLeadingNumber() {
    QFETCH(QString, mass);
    QFETCH(QString, inertia);
    state.params.mass2 = 3;
    state.params.inertia2 = 0.25f;
    // The readout button opens the mass window for mass 2, prefilled with its current 3 and 0.25.
    readout_button_click();
    QCOMPARE(control_text(MASS, QStringLiteral("Label3")), QStringLiteral("Mass 2"));
    QCOMPARE(control_text(MASS, QStringLiteral("Text1")), QStringLiteral("3"));
    QCOMPARE(control_text(MASS, QStringLiteral("Text2")), QStringLiteral("0.25"));
    set_control_text(MASS, QStringLiteral("Text1"), mass);
    set_control_text(MASS, QStringLiteral("Text2"), inertia);
    click(MASS, QStringLiteral("Command1"));
    QTEST(state.params.mass2, "new_mass");
    QTEST(state.params.inertia2, "new_inertia");
    // The readout's Label14 is checked only when the mass actually changed.
    if (state.params.mass2 != 3.0f)  // a kept mass leaves its readout alone
      QCOMPARE(control_text(QStringLiteral("VCRB"), QStringLiteral("Label14")), format_number(state.params.mass2));
    QVERIFY(!find_dialog(MASS));
  }

  // Every dialog is a fixed child window: caption and close box only, no icon or
  // system menu, and neither the frame nor a double click on the caption resizes it.
  void dialogsHaveFixedFramesWithACloseBoxOnly_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("Save Data") << QStringLiteral("Save_dat_txt");
    QTest::newRow("Save Data As") << QStringLiteral("data_save_as");
    QTest::newRow("mass window") << MASS;
    QTest::newRow("Experimental Parameters") << EXP;
    QTest::newRow("Physics Files") << QStringLiteral("physics_file_open");
    QTest::newRow("Video File Options") << QStringLiteral("video_file_options");
  }

  void dialogsHaveFixedFramesWithACloseBoxOnly() {
    QFETCH(QString, name);
    // Each dialog is opened by its own show function; video_file_options gets an empty callback.
    if (name == QLatin1String("Save_dat_txt")) show_save_dat_txt();
    else if (name == QLatin1String("data_save_as")) show_data_save_as();
    else if (name == MASS) show_m_or_i(1);
    else if (name == EXP) show_exp_parameters();
    else if (name == QLatin1String("physics_file_open")) show_physics_file_open();
    else video_file_options([] {});
    ChildDialog* d = find_dialog(name);
    QVERIFY(d);
    auto* frame = qobject_cast<QMdiSubWindow*>(d->parentWidget());
    QVERIFY(frame);
    const Qt::WindowFlags flags = frame->windowFlags();
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowShadeButtonHint |
                       Qt::WindowContextHelpButtonHint)));
    // The close box is drawn (the styles want the system-menu hint for it), the
    // menu is gone and the icon is blank: no toolkit logo.
    QStyleOptionTitleBar bar;
    bar.initFrom(frame);
    bar.titleBarFlags = flags;
    bar.subControls = QStyle::SC_TitleBarCloseButton;
    // The title bar rect uses the style's title bar height; a nonempty close-button rect means the
    // close box is drawn.
    bar.rect = QRect(0, 0, frame->width(), frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, frame));
    QVERIFY(!frame->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, frame).isEmpty());
    QVERIFY(!frame->systemMenu());
    // Every pixel of the 16-pixel icon must be fully transparent.
    const QImage icon = frame->windowIcon().pixmap(16).toImage();
    QVERIFY(!icon.isNull());
    for (int y = 0; y < icon.height(); ++y)
      for (int x = 0; x < icon.width(); ++x) QCOMPARE(qAlpha(icon.pixel(x, y)), 0);
    // Equal minimum and maximum sizes fix the frame; a double click 4 pixels down at mid width
    // must neither maximize nor move it.
    QCOMPARE(frame->minimumSize(), frame->maximumSize());
    const QRect before = frame->geometry();
    QTest::mouseDClick(frame, Qt::LeftButton, {}, QPoint(frame->width() / 2, 4));
    QCoreApplication::processEvents();
    QVERIFY(!frame->isMaximized());
    QCOMPARE(frame->geometry(), before);
    // The dialog is unloaded here because cleanup closes only the parameters and mass windows.
    d->unload();
    QCoreApplication::processEvents();
  }

  // The parameters window leaves part of the video in view.
  void parametersWindowDoesNotCoverTheWholeVideo() {
    // The parameters window's frame must not contain the video window's frame.
    QVERIFY(load_video_window());
    show_exp_parameters();
    ChildDialog* d = find_dialog(EXP);
    QVERIFY(d);
    const QRect dialog = d->parentWidget()->geometry();
    const QRect video = video_window()->parentWidget()->geometry();
    QVERIFY(!dialog.contains(video));
    // Every control of it is inside it.
    for (QWidget* c : d->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      QVERIFY2(d->rect().contains(c->geometry()), qPrintable(c->objectName()));
  }

  // Deletes the main window; the QPointer yields null if it is already gone.
  void cleanupTestCase() { delete window_.data(); }

 private:
  // The readout panel's "Mass 2 (kg)" button.
  void readout_button_click() { click(QStringLiteral("VCRB"), QStringLiteral("Command7")); }
};

ZVK_QTEST_MAIN(SaveDialogsTest)

#include "test_save_dialogs_qtest.moc"
