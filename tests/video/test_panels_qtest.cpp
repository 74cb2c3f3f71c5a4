// The control and readout panels: the basic and advanced arrangements, Play turning
// into Pause, Stop, and the file buttons' refusals.
#include "core/control_panels.h"
#include "core/experiment_state.h"
#include "platform/controls.h"
#include "platform/twips.h"
#include "shell/main_window.h"
#include "support/click.h"
#include "support/test_support.h"
#include "support/video_screen.h"
#include "video/navigation.h"
#include "video/panels.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace zvk;
using test::click;

namespace {
const QString VCR = QStringLiteral("VCR");
const QString VCRB = QStringLiteral("VCRB");

// A readout row is in view when it lies inside the panel.
bool in_view(const QString& control) {
  // Both lookups can fail before the screen exists, and then the row counts as out of view.
  QWidget* c = find_control(VCRB, control);
  QWidget* panel = find_window(VCRB);
  if (!c || !panel) return false;
  const QPoint top_left = c->mapTo(panel, QPoint(0, 0));
  // The whole row must fit: a row whose top is inside but whose bottom passes the panel's height
  // is not in view.
  return top_left.y() >= 0 && top_left.y() + c->height() <= panel->height();
}
}  // namespace

class PanelsTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  // QPointer turns null if the window is destroyed elsewhere, so the final delete then does
  // nothing.
  QPointer<MainWindow> window_;
  std::unique_ptr<ScopedScriptedPrompts> script_;
  // Valid only between init and cleanup, while script_ holds an object.
  ScriptedPrompts& sp() { return **script_; }

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
  }

  // Each test gets its own scripted prompts, created before it runs and destroyed after it.
  void init() { script_ = std::make_unique<ScopedScriptedPrompts>(); }
  void cleanup() { script_.reset(); }

  // Every control the handlers reach through the panels' records is the panel's own,
  // under its name (a member left empty would do nothing without a word).
  void recordsHoldEveryControlOfBothPanels() {
    // Each pair ties a record member to the control name the form uses; QVERIFY2 fails on a null
    // member as well as on a different widget.
    const ControlPanel& p = control_panel();
    QCOMPARE(p.window.data(), find_window(VCR));
    const std::pair<QWidget*, const char*> vcr[] = {
        {p.file_frame, "Frame2"},       {p.open_video, "Command22"},    {p.lab_document, "Command21"},
        {p.save, "Command11"},          {p.exit, "Command1"},           {p.basic_frame, "Frame1"},
        {p.play, "play"},               {p.step, "step"},               {p.back, "back"},
        {p.advanced_frame, "Frame3"},   {p.play_forward, "Command2"},   {p.play_back, "Command3"},
        {p.step_forward, "Command24"},  {p.step_back, "Command23"},     {p.pause, "Command6"},
        {p.mark_min_frame, "Command18"}, {p.mark_max_frame, "Command17"}, {p.stop, "Command16"},
        {p.play_direction, "Command20"}, {p.data_set, "Object"},        {p.graphs, "Setupbutton"}};
    for (const auto& [control, name] : vcr) QVERIFY2(control && control == find_control(VCR, QLatin1String(name)), name);
    const ReadoutPanel& r = readout_panel();
    QCOMPARE(r.window.data(), find_window(VCRB));
    const std::pair<QWidget*, const char*> vcrb[] = {
        {r.rows, "vcrb_frame"},          {r.time_button, "Command1"},    {r.x_button, "Command2"},
        {r.y_button, "Command3"},        {r.frame_button, "Command12"},  {r.mass1_button, "Command6"},
        {r.mass2_button, "Command7"},    {r.step_by_button, "stepby"},   {r.min_frame_button, "minimum_frame"},
        {r.max_frame_button, "Maximum_Frame"}, {r.time, "Label8"},       {r.x, "Label9"},
        {r.y, "Label10"},                {r.frame, "Label1"},            {r.mass1, "Label13"},
        {r.mass2, "Label14"},            {r.step_by, "Label7"},          {r.min_frame, "Label2"},
        {r.max_frame, "frame"}};
    for (const auto& [control, name] : vcrb) QVERIFY2(control && control == find_control(VCRB, QLatin1String(name)), name);
  }

  // The arrangement depends on the shared state's advanced_interface flag, so the flag is set
  // before arrange_readouts.
  void basicArrangementShowsSixReadoutsInTallerRows() {
    state.settings.advanced_interface = false;
    arrange_readouts();
    for (const char* c : {"Command1", "Label8", "Command2", "Label9", "Command6", "Label13", "Command12", "Label1",
                          "Command3", "Label10", "Command7", "Label14"}) {
      QVERIFY2(in_view(QString::fromLatin1(c)), c);
      // Basic rows are 345 twips high; the advanced rows below are 255.
      QCOMPARE(find_control(VCRB, QString::fromLatin1(c))->height(), twips_to_px(345));
    }
    // The six frame-range readouts stay in the panel but lie outside its visible area.
    for (const char* c : {"stepby", "Label7", "minimum_frame", "Label2", "Maximum_Frame", "frame"}) {
      QVERIFY2(find_control(VCRB, QString::fromLatin1(c)), c);  // they exist, out of view
      QVERIFY2(!in_view(QString::fromLatin1(c)), c);
    }
  }

  void advancedArrangementShowsAllNine() {
    state.settings.advanced_interface = true;
    arrange_readouts();
    for (const char* c : {"Label8", "Label1", "Label7", "Label2", "frame", "Label14"}) {
      QVERIFY2(in_view(QString::fromLatin1(c)), c);
      QCOMPARE(find_control(VCRB, QString::fromLatin1(c))->height(), twips_to_px(255));
    }
    // Put back the basic arrangement so later tests do not inherit the advanced one.
    state.settings.advanced_interface = false;
    arrange_readouts();
  }

  void advancedPlayTurnsIntoPauseAndPauseStopsThere() {
    QVERIFY(test::open_clip_for_marking(QStringLiteral("falling_ball_avi_mjpeg_640x480.avi"), sp()));
    state.settings.advanced_interface = true;
    state.params.min_frame = 3;
    state.params.max_frame = 30;
    // Applies the range 3..30 set just above before playing.
    clamp_and_seek();
    // The Pause click arrives while the play loop lets events run.
    QTimer::singleShot(0, [] {
      QCOMPARE(control_text(VCR, QStringLiteral("play")), QStringLiteral("Pause"));
      click(VCR, QStringLiteral("play"));
    });
    // Returns only after the play loop ends, so the checks below see the paused state.
    click(VCR, QStringLiteral("play"));
    QVERIFY(state.stop_requested);
    QCOMPARE(state.help_topic, 960);
    QCOMPARE(control_text(VCR, QStringLiteral("play")), QStringLiteral("Pause"));
    QVERIFY(advanced_frame_showing());
    QVERIFY(!control_enabled(VCR, QStringLiteral("Command6")));
    // After read_position the current frame is the minimum frame, 3.
    read_position();
    QCOMPARE(state.current_frame, 3);
    QVERIFY(control_enabled(VCR, QStringLiteral("Command2")));
    QVERIFY(control_enabled(VCR, QStringLiteral("Command3")));

    // Stop: back to Play > and the basic frame at the minimum frame, Data Set 1,
    // and the experimental parameters window.
    click(VCR, QStringLiteral("Object"));
    // The data set button moved the active set from 1 to 2, which Stop must undo.
    QCOMPARE(state.active_data_set, 2);
    // Playing the single frame 12 moves away from the minimum, so Stop has a position to reset.
    state.play_from = state.play_to = 12;
    play_range();
    click(VCR, QStringLiteral("Command16"));
    QCOMPARE(control_text(VCR, QStringLiteral("play")), QStringLiteral("Play >"));
    QVERIFY(!advanced_frame_showing());
    // Stop returns to the minimum frame 3, not the frame 12 it was on.
    QCOMPARE(state.current_frame, 3);
    QCOMPARE(state.active_data_set, 1);
    QCOMPARE(control_text(VCR, QStringLiteral("Object")), QStringLiteral("Data Set 1"));
    QCOMPARE(state.help_topic, 10);
    QVERIFY(find_window(QStringLiteral("exp_parameters")));
    // Advanced mode was switched on for this test only.
    state.settings.advanced_interface = false;
  }

  // On frame 0, going forward stays enabled while play back (Command3) and step back (Command23)
  // are off.
  void pausingOnFrameZero() {
    QVERIFY(test::open_clip_for_marking(QStringLiteral("falling_ball_avi_mjpeg_640x480.avi"), sp()));
    state.play_from = state.play_to = 0;
    play_range();
    click(VCR, QStringLiteral("Command6"));
    QVERIFY(control_enabled(VCR, QStringLiteral("Command2")));
    QVERIFY(!control_enabled(VCR, QStringLiteral("Command3")));
    QVERIFY(!control_enabled(VCR, QStringLiteral("Command23")));
  }

  void basicPlayCannotBePaused() {
    QVERIFY(test::open_clip_for_marking(QStringLiteral("falling_ball_avi_mjpeg_640x480.avi"), sp()));
    state.settings.advanced_interface = false;
    bool disabled_while_playing = false;
    // Records the Play button's state while the play loop runs, since it is enabled again after
    // the click returns.
    QTimer::singleShot(0, [&] { disabled_while_playing = !control_enabled(VCR, QStringLiteral("play")); });
    click(VCR, QStringLiteral("play"));
    QVERIFY(disabled_while_playing);
    QVERIFY(control_enabled(VCR, QStringLiteral("play")));
    // Basic Play ends where it started, at the minimum frame.
    QCOMPARE(state.current_frame, state.params.min_frame);
  }

  void readoutExplanationsAndRefusals() {
    const std::pair<const char*, const char*> explanations[] = {
        {"Command1", "This is the time in seconds."},
        {"Command2", "This is the horizontal cursor position in meters."},
        {"Command12", "This is the present frame number."},
        {"Command3", "This is the vertical cursor position in meters."}};
    for (const auto& [button, text] : explanations) {
      // Cleared before each click so texts() holds only that click's message.
      sp().shown.clear();
      click(VCRB, QString::fromLatin1(button));
      QCOMPARE(sp().texts(), QStringList{QString::fromLatin1(text)});
    }
    // With no video loaded, Lab Document answers with a refusal instead of opening anything.
    unload_video_window();
    state.browser_mode = false;
    sp().shown.clear();
    click(VCR, QStringLiteral("Command21"));
    QCOMPARE(sp().texts(), QStringList{QStringLiteral(
                               "The 'Lab Document' button opens a document file that is associated with a video "
                               "file.  There is no video file open.  Open a video file, then use this button.")});
    // Browser mode makes Open Video answer with one message first.
    state.browser_mode = true;
    sp().shown.clear();
    click(VCR, QStringLiteral("Command22"));
    QCOMPARE(sp().shown.size(), size_t(1));
    QVERIFY(sp().shown[0].text.startsWith(QStringLiteral("Open Video File\n\nYou are in the browser mode.")));
    state.browser_mode = false;
    // Graphs leads to the analysis wizard; its Video Analysis comes back.
    sp().shown.clear();
    // Setupbutton is the Graphs control; it opens the analysis wizard and sets the video mode to
    // 0.
    click(VCR, QStringLiteral("Setupbutton"));
    QVERIFY(state.analysis_wizard_open);
    QCOMPARE(state.video_mode, 0);
    // The wizard's Video Analysis button closes it and restores video mode 1 without any message.
    click(QStringLiteral("Object2"), QStringLiteral("Command1"));
    QVERIFY(!state.analysis_wizard_open);
    QCOMPARE(state.video_mode, 1);
    QVERIFY(sp().texts().isEmpty());
  }

  void cleanupTestCase() {
    // The video window is unloaded before the main window it belongs to is deleted.
    unload_video_window();
    delete window_.data();
  }
};

ZVK_QTEST_MAIN(PanelsTest)

#include "test_panels_qtest.moc"
