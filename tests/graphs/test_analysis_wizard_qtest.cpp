// The Data Analysis wizard and the graph screens on a generated clip: the option
// rules of the pages, the return to a missing point, the kept layout of the video
// screen, the menu sets, a parameter dialog, and an analysis that reaches the graphs.
#include "core/experiment_state.h"
#include "graphs/analysis_wizard.h"
#include "graphs/graph_screens.h"
#include "platform/controls.h"
#include "platform/twips.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "core/child_windows.h"
#include "support/click.h"
#include "support/ground_truth.h"
#include "support/test_support.h"
#include "support/video_screen.h"
#include "video/video_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace zvk;
using test::click;

namespace {

const QString CLIP = QStringLiteral("falling_ball_avi_mjpeg_640x480.avi");
const QString WIZARD = QStringLiteral("Object2");

template <class W = QWidget>
W* control(const QString& name) {
  QWidget* w = find_control(WIZARD, name);
  return qobject_cast<W*>(w);
}

void press(const QString& name) { click(WIZARD, name); }

// Every point of both sets marked on a straight path; the origin off zero.
void mark_all_points() {
  for (int i = 0; i <= state.point_count; ++i) {
    state.t_values[i] = float(i / 30.0);
    state.x1_values[i] = float(0.1 * i);
    state.y1_values[i] = float(1 - 0.05 * i);
    state.x2_values[i] = float(0.5 + 0.02 * i);
    state.y2_values[i] = 0.4f;
  }
  state.params.x_origin = 0.5f;
}

QStringList enabled_boxes() {
  QStringList names;
  for (const char* n : {"plot_position", "plot_velocity", "plot_momentum", "plot_acceleration", "plot_force",
                        "plot_energy", "plot_angle", "plot_ang_vel", "plot_ang_mom", "plot_ang_acc", "plot_torque"})
    if (control(QString::fromLatin1(n))->isEnabled()) names << QString::fromLatin1(n);
  return names;
}

QStringList graph_rows() {
  QStringList rows;
  for (const GraphRecord& g : graph_set().graphs) rows << g.row;
  return rows;
}

bool shown(const char* menu) { return menu_shown(QString::fromLatin1(menu)); }

}  // namespace

class AnalysisWizardTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  QPointer<MainWindow> window_;
  ScopedScriptedPrompts script_;

  // The clip open, every point marked, the wizard on page 0.
  void enter_wizard() {
    if (!state.video_open) QVERIFY(test::open_clip_for_marking(CLIP, *script_));
    state.params.mass1 = 1;
    state.params.mass2 = 0;
    state.params.inertia1 = 0;
    state.params.inertia2 = 0;
    mark_all_points();
    click(QStringLiteral("VCR"), QStringLiteral("Setupbutton"));
    QVERIFY(state.analysis_wizard_open);
    QCOMPARE(wizard_page(), 0);
    script_->shown.clear();
  }

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
  }

  void cleanup() {
    if (state.analysis_wizard_open) press(QStringLiteral("Command1"));
    QVERIFY(!state.analysis_wizard_open);
    QCOMPARE(state.video_mode, 1);
  }

  // Graphs, then Video Analysis: the video window and both panels are back at their
  // exact places and sizes; each screen shows its own menus.
  void layoutAndMenusComeBack() {
    QVERIFY(test::open_clip_for_marking(CLIP, *script_));
    QWidget* video = video_window();
    const QRect v = child_rect(video), vcr = child_rect(find_window(QStringLiteral("VCR"))),
                vcrb = child_rect(find_window(QStringLiteral("VCRB")));
    QVERIFY(shown("Video_cursor") && !shown("view") && !shown("options"));
    enter_wizard();
    QCOMPARE(state.video_mode, 0);
    QCOMPARE(state.help_topic, 12);
    QVERIFY(child_rect(video).left() >= child_rect(window_->findChild<QWidget*>(WIZARD)).right());
    for (const char* m : {"Video_cursor", "lines", "circles", "Video_scale_origin", "fps", "gravity_local", "defaults",
                          "view", "tools", "options"})
      QVERIFY2(!shown(m), m);

    // Through to the graphs: the graph menu set.
    press(QStringLiteral("next_frame"));
    press(QStringLiteral("next_frame"));
    control<QCheckBox>(QStringLiteral("plot_position"))->setChecked(true);
    press(QStringLiteral("next_frame"));
    QCOMPARE(wizard_page(), 3);
    QCOMPARE(state.help_topic, 14);
    QVERIFY(shown("view") && shown("options") && !shown("tools") && !shown("Video_cursor") && !shown("defaults"));

    press(QStringLiteral("Command6"));  // the panel's "Video Analysis"
    QVERIFY(!state.analysis_wizard_open);
    QCOMPARE(child_rect(video), v);
    QCOMPARE(child_rect(find_window(QStringLiteral("VCR"))), vcr);
    QCOMPARE(child_rect(find_window(QStringLiteral("VCRB"))), vcrb);
    QCOMPARE(state.help_topic, state.settings.advanced_interface ? 10 : 2);
    for (const char* m : {"Video_cursor", "lines", "circles", "Video_scale_origin", "fps", "gravity_local", "defaults"})
      QVERIFY2(shown(m), m);
    QVERIFY(!shown("view") && !shown("tools") && !shown("options"));
  }

  void optionRules() {
    enter_wizard();
    state.params.inertia1 = 1;

    // OPTION 5 passes over the direction page, both ways.
    press(QStringLiteral("fixed"));
    press(QStringLiteral("next_frame"));
    QCOMPARE(wizard_page(), 2);
    QCOMPARE(state.help_topic, 200);
    press(QStringLiteral("back_frame"));
    QCOMPARE(wizard_page(), 0);
    QVERIFY(!control(QStringLiteral("back_frame"))->isEnabled());

    // OPTION 10 with inertia 2 at 0.
    press(QStringLiteral("cons_of_ang"));
    QCOMPARE(enabled_boxes(), (QStringList{"plot_angle", "plot_ang_vel", "plot_ang_acc"}));
    // OPTION 2 with mass 2 at 0.
    press(QStringLiteral("distinct"));
    QCOMPARE(enabled_boxes(), (QStringList{"plot_position", "plot_velocity", "plot_acceleration"}));

    // OPTION 9 renames the direction page; OPTION 1 puts every caption back.
    press(QStringLiteral("moving_coordinate"));
    QCOMPARE(control<QRadioButton>(QStringLiteral("ydirection_2"))->text(), QStringLiteral("Data2 relative to Data1."));
    QVERIFY(control(QStringLiteral("bothdirection_2"))->isHidden());
    press(QStringLiteral("nothing"));
    QCOMPARE(control<QGroupBox>(QStringLiteral("Frame1"))->title(), QStringLiteral("Object 1 is moving in the:"));
    QCOMPARE(control<QRadioButton>(QStringLiteral("xdirection_2"))->text(), QStringLiteral("X direction."));
    QCOMPARE(control<QRadioButton>(QStringLiteral("ydirection_2"))->text(), QStringLiteral("Y direction."));
    QCOMPARE(control<QGroupBox>(QStringLiteral("choices_1"))->title(), QStringLiteral("DIRECTION OF MOTION"));
    QVERIFY(!control(QStringLiteral("bothdirection_2"))->isHidden());
    QVERIFY(control(QStringLiteral("bothdirection_2"))->isEnabled());

    // OPTION 2: X for object 1 while object 2 moves in Y leaves "Y is:" in view.
    press(QStringLiteral("distinct"));
    QVERIFY(control(QStringLiteral("Frame3"))->isHidden());
    press(QStringLiteral("next_frame"));
    QCOMPARE(wizard_page(), 1);
    press(QStringLiteral("ydirection_2"));
    press(QStringLiteral("xdirection_1"));
    QVERIFY(!control(QStringLiteral("Frame3"))->isHidden());
    press(QStringLiteral("xdirection_2"));
    QVERIFY(control(QStringLiteral("Frame3"))->isHidden());
    QVERIFY(control<QRadioButton>(QStringLiteral("yhorz"))->isChecked());

    // No plot checked: the plots page stays.
    press(QStringLiteral("next_frame"));
    QCOMPARE(wizard_page(), 2);
    press(QStringLiteral("next_frame"));
    QCOMPARE(script_->texts().last(), QStringLiteral("Check at least one box."));
    QCOMPARE(wizard_page(), 2);
    QVERIFY(script_->texts().filter(QStringLiteral("You missed")).isEmpty());
  }

  // A point of set 2 unmarked: the message, set 2 active, and the video screen at
  // the frame of that point.
  void missingPointReturnsToItsFrame() {
    enter_wizard();
    state.params.min_frame = 4;
    state.params.max_frame = 24;
    state.params.frame_step = 2;
    recount_points();
    mark_all_points();
    state.x2_values[3] = UNMARKED;
    press(QStringLiteral("distinct"));
    press(QStringLiteral("next_frame"));
    QVERIFY(!state.analysis_wizard_open);
    QCOMPARE(state.video_mode, 1);
    QVERIFY(script_->texts().last().startsWith(QStringLiteral("You chose Object 2 to be a distinct object.")));
    QVERIFY(script_->texts().last().endsWith(QStringLiteral("t = 0.2000 seconds.")));
    QCOMPARE(state.active_data_set, 2);
    QCOMPARE(control_text(QStringLiteral("VCR"), QStringLiteral("Object")), QStringLiteral("Data Set 2"));
    QCOMPARE(state.current_frame, 10);
    QCOMPARE(state.data_index, 3);
    QVERIFY(shown("Video_cursor") && !shown("options"));
    state.active_data_set = 1;
    set_control_text(QStringLiteral("VCR"), QStringLiteral("Object"), QStringLiteral("Data Set 1"));
    state.params.min_frame = 0;
    state.params.frame_step = 1;
    state.params.max_frame = 39;
    recount_points();
  }

  // Mass 1 on the graph screens: 0 and text keep the mass; 2 takes and redraws.
  void massDialogIgnoresBadAnswers() {
    enter_wizard();
    press(QStringLiteral("next_frame"));
    press(QStringLiteral("next_frame"));
    control<QCheckBox>(QStringLiteral("plot_momentum"))->setChecked(true);
    press(QStringLiteral("next_frame"));
    QCOMPARE(wizard_page(), 3);
    const double px = graph_set().graphs.at(0).value(1, 1);
    for (const char* answer : {"0", "abc", "", "-3"}) {
      script_->inputs.push_back(QString::fromLatin1(answer));
      menu_item(QStringLiteral("options_mass_1"))->trigger();
      QCOMPARE(state.params.mass1, 1.0f);
    }
    QCOMPARE(script_->shown.back().title, QStringLiteral("Mass 1 (kg)"));
    script_->inputs.push_back(QStringLiteral("2"));
    menu_item(QStringLiteral("options_mass_1"))->trigger();
    QCOMPARE(state.params.mass1, 2.0f);
    QVERIFY(std::abs(graph_set().graphs.at(0).value(1, 1) - 2 * px) < 1e-4);
    state.params.mass1 = 1;
  }

  // Three equal times leave the velocity between them out; the pass says why.
  void equalTimesAreExplained() {
    enter_wizard();
    state.t_values[5] = state.t_values[6] = state.t_values[4];
    press(QStringLiteral("next_frame"));
    press(QStringLiteral("next_frame"));
    control<QCheckBox>(QStringLiteral("plot_velocity"))->setChecked(true);
    press(QStringLiteral("next_frame"));
    QCOMPARE(wizard_page(), 3);
    const QString said = script_->texts().join(QStringLiteral("|"));
    QVERIFY2(said.contains(QStringLiteral("Two of the times around them are equal")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("Velocity points left out: 5")), qPrintable(said));
  }

  // The falling ball marked by clicks on its true centre, then OPTION 1 with position
  // and velocity up to the graphs.
  void markedClipReachesTheGraphs() {
    if (!state.video_open) QVERIFY(test::open_clip_for_marking(CLIP, *script_));
    script_->shown.clear();
    const testgen::GroundTruth truth = test::truth_of(CLIP);
    VideoWindow* w = video_window();
    const double k = w->width() / double(truth.width);
    click(QStringLiteral("VCR"), QStringLiteral("Object"));  // back to the minimum frame
    click(QStringLiteral("VCR"), QStringLiteral("Object"));
    for (auto* v : {&state.x1_values, &state.y1_values, &state.x2_values, &state.y2_values})
      std::fill(v->begin(), v->end(), float(UNMARKED));
    QCOMPARE(state.current_frame, 0);
    for (int f = 0; f <= 39; ++f) {
      const auto p = truth.frames[f].object[0];
      click(w, QPointF(p.x * k, p.y * k), Qt::LeftButton);
      if (f < 39) click(w, QPointF(5, 5), Qt::RightButton);
    }
    click(QStringLiteral("VCR"), QStringLiteral("Setupbutton"));
    press(QStringLiteral("next_frame"));
    press(QStringLiteral("ydirection_1"));
    QVERIFY(!control(QStringLiteral("Frame3"))->isHidden());
    press(QStringLiteral("yvert"));
    press(QStringLiteral("next_frame"));
    for (const char* n : {"plot_position", "plot_velocity"}) control<QCheckBox>(QString::fromLatin1(n))->setChecked(true);
    const AnalysisChoices c = wizard_choices();
    QCOMPARE(c.option, 1);
    QCOMPARE(c.direction1, Direction::Y);
    QVERIFY(c.y_vertical);
    press(QStringLiteral("next_frame"));
    QCOMPARE(wizard_page(), 3);
    QVERIFY2(script_->texts().isEmpty(), qPrintable(script_->texts().join(QStringLiteral(" | "))));
    QCOMPARE(graph_rows(), (QStringList{"P1", "P2", "V3"}));
    const GraphRecord& pos = graph_set().graphs[0];
    QCOMPARE(pos.n_points, 40);
    const GraphRecord& vel = graph_set().graphs[2];
    QCOMPARE(vel.n_points, 38);
    // A falling ball (y upwards): its vertical velocity keeps falling.
    int slot = 1;
    while (slot < 5 && !vel.has_series(slot)) ++slot;
    QCOMPARE(vel.label(slot), QStringLiteral("Vy"));
    QVERIFY(vel.value(slot, 30) < vel.value(slot, 5));
    QVERIFY(std::abs(vel.times[1] - 1 / 30.0) < 1e-6);
    QCOMPARE(state.graph_count, 3);
    // The video sits in the top right corner beside the panel.
    QCOMPARE(child_rect(w), twips_rect(MAIN_WIDTH_TWIPS - 3000, 0, 3000, 2250));
  }

  void cleanupTestCase() {
    unload_video_window();
    delete window_.data();
  }
};

ZVK_QTEST_MAIN(AnalysisWizardTest)

#include "test_analysis_wizard_qtest.moc"
