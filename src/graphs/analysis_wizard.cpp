/*
 * Drives the analysis wizard: a child dialog with three pages (option, direction of motion,
 * plots), followed by a black button panel that runs graph mode. At most one instance exists, held
 * by the guarded pointer in wizard(); the free functions at the end forward to it and return
 * neutral values when it is closed. Selecting an option resets every control, then enables plot
 * boxes from the masses and inertias in state.params. Next and Back skip pages the option
 * disabled, and leaving the first page checks the marks for a missing point. choices() reads the
 * controls into the AnalysisChoices the analysis runs on, and the panel's Play and Step buttons
 * move the video while the graph views follow.
 */
#include "graphs/analysis_wizard.h"

#include "analysis/kinematics.h"
#include "core/control_panels.h"
#include "core/child_dialog.h"
#include "core/child_windows.h"
#include "core/experiment_state.h"
#include "core/local_help.h"
#include "core/screen_requests.h"
#include "graphs/area_window.h"
#include "graphs/graph_screens.h"
#include "graphs/graph_sync.h"
#include "graphs/recompute.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "video/navigation.h"
#include "video/panels.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <array>

namespace zvk {

namespace {

const QString NAME = QStringLiteral("Object2");
// Pages are parked at this y (in twips) rather than hidden; show_page brings them back by moving
// them.
constexpr double OUT_OF_SIGHT = 10000;
// The wizard's buttons lie below the pages; the pages centre above them.
constexpr double BUTTONS_TOP = 5700;
constexpr double PANEL_WIDTH = 3000;

// One row per option, in option order. help_label names the HELP? label's control; mark_using and
// note feed option_help.
struct OptionRow {
  const char* button;
  const char* caption;
  const char* help_label;
  const char* example;
  QString mark_using;
  QString note;
};

const QString M2 = QStringLiteral(
    "Use Data Set 1 to mark Mass 1 and Data Set 2 to mark Mass 2.  This will mark Mass 1 with (red/blue) circles and "
    "Mass 2 with (green/yellow) circles.");
const QString N1 =
    QStringLiteral("Pressing the Data Set 1 button toggles it between the Data Set 1 and Data Set 2 marking options.");
const QString N2 =
    QStringLiteral("Use the Video Scale menu item, then select the New Origin sub-menu item to move the origin.");
const QString MARK_ONE = QStringLiteral(
    "Use Data Set 1 to mark the object.  This will place (red/blue) circles on the object's positions.");
const QString MARK_SPRING =
    QStringLiteral("Use Data Set 1 to mark the mass.  This will place (red/blue) circles on the object's positions.");

// Row k describes option k + 1.
const std::array<OptionRow, 10>& options() {
  static const std::array<OptionRow, 10> rows{{
      {"nothing", "OPTION 1 - A SINGLE NON-ROTATING OBJECT", "Label5", "A projectile or a freely falling ball.", MARK_ONE,
       QString()},
      {"distinct", "OPTION 2 - TWO OBJECTS - NO COLLISION", "Label7",
       "Two masses connected by a string.  Do not use this option for relative motion.", M2, N1},
      {"collision", "OPTION 3 - TWO OBJECTS COLLIDE", "Label8", "Two air track gliders, or two air pucks collide.", M2,
       N1},
      {"cm1_moving", "OPTION 4 - A TRANSLATING-ROTATING OBJECT", "Label1",
       "A rolling wheel or a tennis racket flying through the air.  There is no fixed axis of rotation.",
       QStringLiteral("Use Data Set 1 to mark the moving center of mass and Data Set 2 to mark a moving point off the "
                      "center of mass.  This will mark the center of mass with (red/blue) circles and the moving point "
                      "off the center of mass with (green/yellow) circles."),
       N1},
      {"fixed", "OPTION 5 - AN OBJECT ROTATES ABOUT ITS FIXED CENTER OF MASS", "Label4",
       "A wheel rotating about a fixed axis at its center of mass.",
       QStringLiteral("Use Data Set 1 to mark a moving point off the center of mass and place the origin at the center "
                      "of mass.  This will mark the moving point off the center of mass with (red/blue) circles and "
                      "place a red origin at the center of mass."),
       N2},
      {"cm1_fixed", "OPTION 6 - AN OBJECT ROTATES ABOUT A FIXED AXIS OFF ITS CENTER OF MASS", "Label2",
       "A rotating stick with a fixed axis of rotation at one end.",
       QStringLiteral("Use Data Set 1 to mark the moving center of mass and place the origin at the fixed axis of "
                      "rotation.  This will mark the moving center of mass with (red/blue) circles and place a red "
                      "origin at the fixed axis of rotation."),
       N2},
      {"spring_and_horz", "OPTION 7 - AN X-DIRECTION MASS/SPRING SYSTEM", "Label3",
       "An air track glider with two springs causing it to oscillate horizontally.", MARK_SPRING, QString()},
      {"spring_and_vert", "OPTION 8 - A Y-DIRECTION MASS/SPRING SYSTEM", "Label6",
       "A mass hanging from a vertical spring causing it to oscillate vertically.", MARK_SPRING, QString()},
      {"moving_coordinate", "OPTION 9 - RELATIVE MOTION", "Label10",
       "A projectile and a freely falling object.  Two cars moving in opposite directions.  Two air pucks on an air "
       "table and they don't collide.  A panning camera.",
       M2, N1},
      {"cons_of_ang", "OPTION 10 - CONSERVATION OF ANGULAR MOMENTUM", "Label13",
       "Two air pucks attached to strings rotate about a common center and collide.",
       QStringLiteral("Use Data Set 1 to mark Mass 1 and Data Set 2 to mark Mass 2.  Place the origin at the fixed axis "
                      "of rotation.  This will mark Mass 1 with (red/blue) circles, Mass 2 with (green/yellow) "
                      "circles, and place a red origin at the fixed axis of rotation."),
       N2},
  }};
  return rows;
}

// The plot boxes, in page order (Plot names their places).
enum Plot {
  plot_position, plot_velocity, plot_momentum, plot_acceleration, plot_force, plot_energy,
  plot_angle, plot_ang_vel, plot_ang_mom, plot_ang_acc, plot_torque
};

const std::array<std::pair<const char*, const char*>, 11>& plot_boxes() {
  static const std::array<std::pair<const char*, const char*>, 11> boxes{{
      {"plot_position", "position versus time."},
      {"plot_velocity", "velocity versus time."},
      {"plot_momentum", "momentum versus time."},
      {"plot_acceleration", "acceleration versus time."},
      {"plot_force", "force versus time."},
      {"plot_energy", "energy versus time."},
      {"plot_angle", "angle versus time."},
      {"plot_ang_vel", "angular velocity versus time."},
      {"plot_ang_mom", "angular momentum versus time."},
      {"plot_ang_acc", "angular acceleration versus time."},
      {"plot_torque", "torque versus time."},
  }};
  return boxes;
}

// Title, a blank line, then the text.
QString titled(const QString& title, const QString& text) { return message_lines({title, QString(), text}); }

class AnalysisWizard : public ChildDialog {
 public:
  // All four pages are built before the wizard's buttons; load() places the dialog and shows the
  // first page.
  AnalysisWizard() : ChildDialog(NAME, QStringLiteral("Data Analysis")) {
    setAutoFillBackground(true);
    set_back_color(QColor(0xC0, 0xC0, 0xC0));
    build_option_page();
    build_direction_page();
    build_plots_page();
    build_panel();
    build_wizard_buttons();
  }

  // ---- Load ----------------------------------------------------------------------
  void load() {
    // The panel's <<Step, <<Graph and Area buttons start disabled; graph mode enables them later
    // as the views allow.
    state.analysis_wizard_open = true;
    back_->setEnabled(false);
    previous_graph_->setEnabled(false);
    area_->setEnabled(false);
    add_child_window(this, 10, 10, MAIN_WIDTH_TWIPS - 160, MAIN_HEIGHT_TWIPS - 440);
    // The option is selected first so that every control is reset before the pages are hidden.
    select_option(1);
    for (int k = 0; k < 4; ++k) hide_page(k);
    current_page_ = first_page_ = 0;
    last_page_ = 2;
    show_page(0);
    back_page_->setEnabled(false);
    // The registered test reports whether an option page, rather than the button panel, is in
    // view.
    set_wizard_option_pages_test([this] { return !panel_showing_; });
  }

  // Returns the first checked button as 1..10, or 1 when none is checked.
  int option() const {
    for (int k = 0; k < 10; ++k)
      if (option_buttons_[k]->isChecked()) return k + 1;
    return 1;
  }

  AnalysisChoices choices() const {
    AnalysisChoices c;
    c.option = option();
    c.direction1 = direction_of(directions1_);
    c.direction2 = direction_of(directions2_);
    c.y_vertical = y_vertical_->isChecked();
    // The flag is set only for option 9, whose second frame's middle button is relabelled "Data2
    // relative to Data1.".
    c.data2_relative_to_data1 = c.option == 9 && directions2_[1]->isChecked();
    bool* plots[] = {&c.plots.plot_position, &c.plots.plot_velocity,   &c.plots.plot_momentum,
                     &c.plots.plot_acceleration, &c.plots.plot_force,  &c.plots.plot_energy,
                     &c.plots.plot_angle,    &c.plots.plot_ang_vel,    &c.plots.plot_ang_mom,
                     &c.plots.plot_ang_acc,  &c.plots.plot_torque};
    // plots[k] and plots_[k] follow the same Plot order.
    for (std::size_t k = 0; k < plots_.size(); ++k) *plots[k] = plots_[k]->isChecked();
    return c;
  }

  // 3 stands for the button panel; otherwise the page index is 0..2.
  int page_in_view() const { return panel_showing_ ? 3 : current_page_; }
  bool missing_point_found = false;
  int missing_point_frame = 0;

 private:
  // ---- Building ------------------------------------------------------------------
  QGroupBox* add_page(int k, double width, double height, const QString& caption) {
    // The object name "choices_k" is also what the panel's stylesheet selects on.
    auto* page = place_control(new QGroupBox(caption, this), QStringLiteral("choices_%1").arg(k), 0, OUT_OF_SIGHT,
                               width, height);
    pages_[k] = page;
    return page;
  }

  void build_option_page() {
    QGroupBox* page = add_page(0, 8800, 5000, QStringLiteral("DATA ANALYSIS CHOICES"));
    for (int k = 0; k < 10; ++k) {
      const OptionRow& row = options()[k];
      // Rows start at 360 twips and sit 450 twips apart.
      auto* b = place_control(new QRadioButton(QString::fromLatin1(row.caption), page),
                              QString::fromLatin1(row.button), 240, 360 + 450 * k, 7600, 360);
      option_buttons_[k] = b;
      const int number = k + 1;
      // Connected to clicked, which only user clicks emit, so select_option's own setChecked does
      // not call back into it.
      QObject::connect(b, &QRadioButton::clicked, b, [this, number] { select_option(number); });
      auto* help = place_control(new QLabel(QStringLiteral("HELP?"), page), QString::fromLatin1(row.help_label), 7960,
                                 360 + 450 * k, 700, 360);
      help->setStyleSheet(QStringLiteral("QLabel { color: blue; text-decoration: underline; }"));
      on_press(help, [k] {
        message_box(option_help(k));
        return true;
      });
    }
  }

  static QString option_help(int k) {
    const OptionRow& row = options()[k];
    QStringList lines{QString::fromLatin1(row.caption), QString(), QStringLiteral("EXAMPLE:"),
                      QString::fromLatin1(row.example), QString(), QStringLiteral("MARK USING:"), row.mark_using};
    // Only options with a note (2, 3, 4, 5, 6, 9 and 10) get the NOTE: block.
    if (!row.note.isEmpty()) lines << QString() << QStringLiteral("NOTE:") << row.note;
    return message_lines(lines);
  }

  QGroupBox* frame(QWidget* parent, const char* name, const QString& caption, double left, double top, double width,
                   double height) {
    return place_control(new QGroupBox(caption, parent), QString::fromLatin1(name), left, top, width, height);
  }

  QRadioButton* add_radio(QWidget* parent, const char* name, const QString& caption, double top) {
    auto* b = place_control(new QRadioButton(caption, parent), QString::fromLatin1(name), 240, top, 3300, 300);
    return b;
  }

  void build_direction_page() {
    QGroupBox* page = add_page(1, 3870, 3600, QStringLiteral("DIRECTION OF MOTION"));
    QGroupBox* f1 = object1_frame_ = frame(page, "Frame1", QStringLiteral("Object 1 is moving in the:"), 120, 360, 3630, 1500);
    // Object 2's frame starts at 3825, past the page's normal width of 3870, so it is only seen
    // after two_objects_page widens the page to 7575.
    QGroupBox* f4 = object2_frame_ = frame(page, "Frame4", QStringLiteral("Object 2 is moving in the:"), 3825, 360, 3630, 1500);
    QGroupBox* f3 = y_is_frame_ = frame(page, "Frame3", QStringLiteral("Y is:"), 120, 1980, 3630, 1100);
    const char* const names1[] = {"xdirection_1", "ydirection_1", "bothdirection_1"};
    const char* const names2[] = {"xdirection_2", "ydirection_2", "bothdirection_2"};
    const QString captions[] = {QStringLiteral("X direction."), QStringLiteral("Y direction."),
                                QStringLiteral("X and Y directions.")};
    for (int k = 0; k < 3; ++k) {
      directions1_[k] = add_radio(f1, names1[k], captions[k], 330 + 360 * k);
      directions2_[k] = add_radio(f4, names2[k], captions[k], 330 + 360 * k);
      // Both objects' buttons report to direction_selected, which keeps the "Y is:" frame in step.
      for (QRadioButton* b : {directions1_[k], directions2_[k]})
        QObject::connect(b, &QRadioButton::clicked, b, [this, b] { direction_selected(b); });
    }
    y_horizontal_ = add_radio(f3, "yhorz", QStringLiteral("horizontal."), 330);
    y_horizontal_->setChecked(true);
    y_vertical_ = add_radio(f3, "yvert", QStringLiteral("vertical."), 690);
    // Defaults: object 1 moves in X and Y is horizontal; the object 2 and "Y is:" frames start
    // hidden.
    directions1_[0]->setChecked(true);
    f4->hide();
    f3->hide();
    for (QGroupBox* f : {f1, f4, f3}) on_press(f, [this, f] { return explain_frame(f); });
  }

  void build_plots_page() {
    QGroupBox* page = add_page(2, 5400, 5000, QStringLiteral("PLOTS"));
    auto* label = place_control(new QLabel(QStringLiteral("Select the plots that you want generated."), page),
                                QStringLiteral("Label14"), 240, 330, 4900, 300);
    on_press(label, [] {
      message_box(QStringLiteral("Some plots are not enabled if Mass or Inertia are zero.  To enable these plots, "
                                 "return to the main video screen and use the Mass Buttons."));
      return true;
    });
    for (std::size_t k = 0; k < plot_boxes().size(); ++k)
      plots_[k] = place_control(new QCheckBox(QString::fromLatin1(plot_boxes()[k].second), page),
                                QString::fromLatin1(plot_boxes()[k].first), 360, 720 + 380 * static_cast<double>(k), 4800,
                                330);
  }

  QPushButton* button(QWidget* parent, const char* name, const QString& caption, double left, double top, double width,
                      double height) {
    return place_control(new QPushButton(caption, parent), QString::fromLatin1(name), left, top, width, height);
  }

  void build_panel() {
    QGroupBox* panel = add_page(3, 2800, 3800, QString());
    // The selector matches page 3 by its object name, so only the panel turns black and only its
    // frames get white titles.
    panel->setStyleSheet(QStringLiteral("QGroupBox#choices_3 { background: black; border: none; } "
                                        "QGroupBox#choices_3 > QGroupBox { color: white; }"));
    QGroupBox* video = frame(panel, "Frame5", QStringLiteral("Video"), 100, 0, 2600, 1180);
    QGroupBox* graphs = frame(panel, "Frame6", QStringLiteral("Graphs"), 100, 1230, 2600, 1180);
    QGroupBox* opts = frame(panel, "Frame2", QStringLiteral("Options"), 100, 2460, 2600, 1180);
    const QString steps_note = QStringLiteral(
        "  Notice that a mark moves on the small video screen as a line moves on the graph.");
    play_ = button(video, "play", QStringLiteral("Play >"), 120, 220, 2360, 290);
    step_ = button(video, "step", QStringLiteral("Step>>"), 120, 530, 2360, 290);
    back_ = button(video, "back", QStringLiteral("<<Step"), 120, 840, 2360, 290);
    on_click(play_,
             titled(QStringLiteral("Play Button"),
                    QStringLiteral("This button plays the video from the minimum frame to the maximum frame.  It then "
                                   "resets the video to the minimum frame.")),
             [this] { play_in_graph_mode(); });
    on_click(step_,
             titled(QStringLiteral("Step Button"),
                    QStringLiteral("Use this button to step the video foreward while in graphical analysis.") + steps_note),
             [this] { step_in_graph_mode(true); });
    on_click(back_,
             titled(QStringLiteral("Step Button"),
                    QStringLiteral("Use this button to step the video backward while in graphical analysis.") + steps_note),
             [this] { step_in_graph_mode(false); });
    next_graph_ = button(graphs, "Command3", QStringLiteral("Graph>>"), 120, 220, 1120, 290);
    previous_graph_ = button(graphs, "Command11", QStringLiteral("<<Graph"), 1360, 220, 1120, 290);
    on_click(next_graph_, next_view_help(), [] { next_view(); });
    on_click(previous_graph_, previous_view_help(), [] { previous_view(); });
    // "Slope" explains itself with local help on or off.
    QPushButton* slope = button(graphs, "Command8", QStringLiteral("Slope"), 120, 530, 2360, 290);
    QObject::connect(slope, &QPushButton::clicked, slope, [] {
      message_box(QStringLiteral("To find the slope and intercept, press the left mouse button on the first data point "
                                 "you want to analyze on the plot, then press the right mouse button on the last data "
                                 "point you want to analyze on the plot.  The errors are with 95% confidence."));
      show_view_window(graph_set().current_view);
    });
    area_ = button(graphs, "Print_Data", QStringLiteral("Area"), 120, 840, 2360, 290);
    on_click(area_,
             titled(QStringLiteral("Graph Area"), QStringLiteral("Use this button calculate an area under a graph.")),
             [] { open_area_window(); });
    on_click(button(opts, "Command4", QStringLiteral("Lab Document"), 120, 220, 2360, 290),
             titled(QStringLiteral("Lab Document Button"),
                    QStringLiteral("When in the Browser Mode, pressing this button returns you to the browser interface.  "
                                   "When in the non-browser mode, pressing the Lab Document button will open an HTM file "
                                   "if it exists and is in the same directory as the AVI file you have opened.")),
             [] { emit screen_requests().lab_document(); });
    on_click(button(opts, "Command5", QStringLiteral("Data Analysis"), 120, 530, 2360, 290),
             titled(QStringLiteral("Data Analysis"),
                    QStringLiteral("This button returns you to the Data Analysis section.  The first screen you will see "
                                   "after pressing this button is the plotting options screen.")),
             [] { emit screen_requests().plots_page(); });
    on_click(button(opts, "Command6", QStringLiteral("Video Analysis"), 120, 840, 2360, 290),
             titled(QStringLiteral("Video Analysis"),
                    QStringLiteral("Pressing this button returns you to the main video screen where you can mark the video "
                                   "or open a new video file.")),
             [] { emit screen_requests().video_analysis(); });
  }

  void build_wizard_buttons() {
    // The wizard's own buttons sit on the dialog at BUTTONS_TOP, below every page.
    back_page_ = button(this, "back_frame", QStringLiteral("Back"), 1200, BUTTONS_TOP, 1500, 420);
    on_click(back_page_,
             QStringLiteral("Use this button to go to the previous option window."), [this] { back(); });
    on_click(button(this, "next_frame", QStringLiteral("Next"), 2900, BUTTONS_TOP, 1500, 420),
             QStringLiteral("After selecting an option, use this button to go to the next option window."),
             [this] { next(); });
    // The lower "Lab Document" acts with local help on or off.
    QPushButton* lab = button(this, "Command2", QStringLiteral("Lab Document"), 4600, BUTTONS_TOP, 1800, 420);
    QObject::connect(lab, &QPushButton::clicked, lab, [] {
      // Refused only when there is neither an open video nor browser mode.
      if (!state.video_open && !state.browser_mode) {
        message_box(QStringLiteral("The 'Lab Document' button opens a document file that is associated with a video "
                                   "file.  There is no video file open.  Open a video file, then use this button."));
        return;
      }
      emit screen_requests().lab_document();
    });
    on_click(button(this, "Command1", QStringLiteral("Video Analysis"), 6600, BUTTONS_TOP, 1800, 420),
             QStringLiteral("Use this button to go to the main video analysis screen."),
             [] { emit screen_requests().video_analysis(); });
  }

  // ---- Controls ------------------------------------------------------------------
  static Direction direction_of(const std::array<QRadioButton*, 3>& buttons) {
    // XY is the fallback whenever neither of the first two buttons is checked.
    if (buttons[0]->isChecked()) return Direction::X;
    if (buttons[1]->isChecked()) return Direction::Y;
    return Direction::XY;
  }
  void set_back_color(const QColor& color) {
    // Kept so that show_panel can save the colour and back_to_plots_page can restore it.
    back_color_ = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
  }

  // ---- Pages ---------------------------------------------------------------------
  void hide_page(int k) { pages_[k]->move(pages_[k]->x(), twips_to_px(OUT_OF_SIGHT)); }
  void show_page(int k) {
    QWidget* p = pages_[k];
    const double h = px_to_twips(p->height()), w = px_to_twips(p->width());
    // Centred across the dialog and in the space above the buttons. Example: page 0, 5000 twips
    // high, gets top (5700 - 5000) / 2 = 350.
    set_control_geometry(p, (px_to_twips(width()) - w) / 2, (BUTTONS_TOP - h) / 2, w, h);
    p->raise();
  }
  void set_page_width(int k, double width) {
    QWidget* p = pages_[k];
    // Only the width changes; the next show_page re-centres using it.
    p->resize(twips_to_px(width), p->height());
  }
  bool page_enabled(int k) const { return pages_[k]->isEnabled(); }

  // ---- Options and their defaults ---------------------------------------------------
  void select_direction(QRadioButton* b) {
    b->setChecked(true);
    direction_selected(b);
  }

  // Undoes everything an option can change: option 9's relabelled and hidden buttons, the frame
  // titles, the disabled direction page and its width. Every plot box is then disabled and
  // unchecked, and the option enables its own.
  void reset_choices() {
    directions2_[2]->setVisible(true);
    directions2_[2]->setEnabled(true);
    // Only one button of a frame can be set: setting the X buttons clears the others.
    select_direction(directions1_[0]);
    select_direction(directions2_[0]);
    pages_[1]->setEnabled(true);
    pages_[1]->setTitle(QStringLiteral("DIRECTION OF MOTION"));
    set_page_width(1, 3870);
    object1_frame_->setTitle(QStringLiteral("Object 1 is moving in the:"));
    object2_frame_->setTitle(QStringLiteral("Object 2 is moving in the:"));
    object2_frame_->hide();
    directions2_[0]->setText(QStringLiteral("X direction."));
    directions2_[1]->setText(QStringLiteral("Y direction."));
    for (QCheckBox* b : plots_) {
      b->setEnabled(false);
      b->setChecked(false);
    }
  }

  void enable_boxes(std::initializer_list<Plot> plots, bool enabled = true) {
    for (Plot p : plots) plots_[p]->setEnabled(enabled);
  }

  void translation_set() {
    enable_boxes({plot_position, plot_velocity, plot_acceleration, plot_momentum, plot_force, plot_energy});
  }

  void rotation_set() {
    object1_frame_->setTitle(QStringLiteral("The C.M. is moving in the:"));
    enable_boxes({plot_angle, plot_ang_vel, plot_ang_acc, plot_position, plot_velocity, plot_acceleration});
    // The same mass and inertia rules as offered_plots in analysis_table.cpp; the two must stay in
    // step.
    if (state.params.inertia1 > 0) enable_boxes({plot_ang_mom, plot_torque, plot_energy});
    if (state.params.mass1 > 0) enable_boxes({plot_momentum, plot_force});
  }

  void two_objects_page() {
    set_page_width(1, 7575);
    object2_frame_->show();
    select_direction(directions2_[0]);
  }

  void select_option(int number) {
    // Checked first, because reset_choices reaches direction_selected, which reads option().
    option_buttons_[number - 1]->setChecked(true);
    reset_choices();
    switch (number) {
      case 1:
        translation_set();
        break;
      case 2:
      case 3:
        translation_set();
        // Momentum, force and energy need Mass 2 here.
        if (state.params.mass2 <= 0) enable_boxes({plot_momentum, plot_force, plot_energy}, false);
        two_objects_page();
        break;
      case 4:
        rotation_set();
        object2_frame_->setTitle(QStringLiteral("The point is moving in the:"));
        two_objects_page();
        break;
      case 5:
        rotation_set();
        // Option 5 forces X and Y for object 1 and disables the direction page, so Next skips it.
        select_direction(directions1_[2]);
        enable_boxes({plot_force, plot_momentum}, false);
        pages_[1]->setEnabled(false);
        break;
      case 6:
        rotation_set();
        break;
      case 7:
      case 8:
        enable_boxes({plot_position, plot_angle, plot_velocity, plot_acceleration, plot_momentum,
                      plot_force, plot_energy});
        // Option 7 sets X and option 8 sets Y, matching apply_option_directions.
        select_direction(number == 7 ? directions1_[0] : directions1_[1]);
        pages_[1]->setEnabled(false);
        break;
      case 9:
        translation_set();
        object1_frame_->setTitle(QStringLiteral("Calculate motion in the:"));
        object2_frame_->setTitle(QStringLiteral("Calculate the motion of:"));
        directions2_[0]->setText(QStringLiteral("Data1 relative to Data2."));
        directions2_[1]->setText(QStringLiteral("Data2 relative to Data1."));
        directions2_[2]->setVisible(false);
        directions2_[2]->setEnabled(false);
        pages_[1]->setTitle(QStringLiteral("RELATIVE MOTION"));
        two_objects_page();
        break;
      case 10:
        rotation_set();
        // Turns off the boxes that rotation_set may have enabled from inertia1, then re-enables
        // them only when inertia2 > 0.
        enable_boxes({plot_ang_mom, plot_torque, plot_energy}, false);
        if (state.params.inertia2 > 0) enable_boxes({plot_ang_mom, plot_torque, plot_energy});
        enable_boxes({plot_momentum, plot_force, plot_velocity, plot_position, plot_acceleration}, false);
        pages_[1]->setEnabled(false);
        break;
      default:
        break;
    }
  }

  // The "Y is:" frame follows the direction buttons.
  void direction_selected(const QRadioButton* b) {
    const bool relative = option() == 9;
    auto y_is = [this](bool shown) { y_is_frame_->setVisible(shown); };
    auto horizontal = [this, &y_is] {
      y_is(false);
      y_horizontal_->setChecked(true);
    };
    if (b == directions1_[1] || b == directions1_[2] || b == directions2_[2]) {
      y_is(true);
    } else if (b == directions2_[1]) {
      if (!relative) y_is(true);
    } else if (b == directions1_[0]) {
      if (relative || directions2_[0]->isChecked()) horizontal();
    } else if (b == directions2_[0]) {
      if (!relative && directions1_[0]->isChecked()) horizontal();
    }
  }

  // The help text depends on which frame was pressed and on whether option 9 relabelled it. The
  // last branch covers the "Y is:" frame.
  bool explain_frame(const QGroupBox* f) {
    const bool relative = option() == 9;
    const QString x = QStringLiteral("X direction."), y = QStringLiteral("Y direction."),
                  xy = QStringLiteral("X and Y directions.");
    QList<std::pair<QString, QString>> entries;
    if (f == object1_frame_ && !relative) {
      entries = {{x, QStringLiteral("If Data Set 1 (the red/blue circles) indicate horizontal motion only on the video "
                                    "screen, then select this option.")},
                 {y, QStringLiteral("If Data Set 1 (the red/blue circles) indicate vertical motion only on the video "
                                    "screen, then select this option.")},
                 {xy, QStringLiteral("If Data Set 1 (the red/blue circles) indicate both horizontal and vertical motion "
                                     "across the screen, then select this option.")}};
    } else if (f == object1_frame_) {
      entries = {{x, QStringLiteral("Use this option to calculate relative motion in the x direction only.")},
                 {y, QStringLiteral("Use this option to calculate relative motion in the y direction only.")},
                 {xy, QStringLiteral("Use this option to calculate relative motion in both the x and y directions.")}};
    } else if (f == object2_frame_ && !relative) {
      entries = {{x, QStringLiteral("If Data Set 2 (the green/yellow circles) indicate horizontal motion only on the "
                                    "video screen, then select this option.")},
                 {y, QStringLiteral("If Data Set 2 (the green/yellow circles) indicate vertical motion only on the video "
                                    "screen, then select this option.")},
                 {xy, QStringLiteral("If Data Set 2 (the green/yellow circles) indicate both horizontal and vertical "
                                     "motion across the screen, then select this option.")}};
    } else if (f == object2_frame_) {
      entries = {{QStringLiteral("Data1 relative to Data2."),
                  QStringLiteral("Use this option to calculate relative motion of Data Set 1 (red/blue) with respect "
                                 "to Data Set 2 (green/yellow).")},
                 {QStringLiteral("Data2 relative to Data1."),
                  QStringLiteral("Use this option to calculate relative motion of Data Set 2 (green/yellow) with "
                                 "respect to Data Set 1 (red/blue).")}};
    } else {
      entries = {{QStringLiteral("horizontal."),
                  QStringLiteral("If screen vertical is real-world horizontal, then use this option.  An example is "
                                 "when the video camera is aimed straight down at the floor.")},
                 {QStringLiteral("vertical."),
                  QStringLiteral("If screen vertical is real-world vertical, then use this option.  Examples are a "
                                 "freely falling object or projectile motion.")},
                 {QStringLiteral("Note:"),
                  QStringLiteral("This option is only important for energy plots.  Gravitational potential energy will "
                                 "not be calculated unless you select Y is vertical.")}};
    }
    QStringList lines{f->title()};
    for (const auto& [head, text] : entries) lines << QString() << head << text;
    message_box(message_lines(lines));
    return true;
  }

  // ---- Next and Back --------------------------------------------------------------
  void next() {
    // Leaving the plots page requires at least one checked box, then opens the panel. The loop
    // below does not run there, so current_page_ stays at 2.
    if (current_page_ == last_page_) {
      bool any = false;
      for (const QCheckBox* b : plots_) any = any || b->isChecked();
      if (!any) {
        message_box(QStringLiteral("Check at least one box."));
        return;
      }
      show_panel();
    }
    missing_point_found = false;
    // Marks are checked only when leaving the option page.
    if (current_page_ == 0) check_for_missing_point();
    if (missing_point_found) {
      return_to_missing_point();
      return;
    }
    // Skips disabled pages. Example: option 5 disables page 1, so Next from page 0 passes over it
    // and shows page 2. The help topic follows each page passed: 100 for page 1, 200 for page 2.
    while (current_page_ < last_page_) {
      hide_page(current_page_);
      ++current_page_;
      set_help_topic(current_page_ == 1 ? 100 : 200);
      if (page_enabled(current_page_)) {
        show_page(current_page_);
        break;
      }
    }
    back_page_->setEnabled(current_page_ > 0);
  }

  void back() {
    // Page 0 is never disabled, so this stops at the first page at the latest. topics below is
    // indexed by the page reached, 0..2.
    while (current_page_ > first_page_) {
      hide_page(current_page_);
      --current_page_;
      if (page_enabled(current_page_)) {
        show_page(current_page_);
        break;
      }
    }
    back_page_->setEnabled(current_page_ > 0);
    static const int topics[] = {12, 100, 200};
    set_help_topic(topics[current_page_]);
  }

  void check_for_missing_point() {
    CompletenessInput in;
    in.option = option();
    in.point_count = state.point_count;
    in.frame_step = state.params.frame_step;
    in.fps = state.params.fps;
    in.min_frame = state.params.min_frame;
    in.x_origin = state.params.x_origin;
    // These spans borrow state's vectors only for the check_missing_points call.
    in.x1_values = {state.x1_values.data(), state.x1_values.size()};
    in.y1_values = {state.y1_values.data(), state.y1_values.size()};
    in.x2_values = {state.x2_values.data(), state.x2_values.size()};
    in.y2_values = {state.y2_values.data(), state.y2_values.size()};
    const MissingPoint m = check_missing_points(in);
    // 0 is kept when no point is missing.
    missing_point_frame = m.found ? m.frame : 0;
    if (!m.found) return;
    message_box(m.message);
    missing_point_found = true;
    // Activates the data set whose mark is missing, so the user can place it.
    show_data_set(m.active_data_set);
  }

  // Back to the video screen at the missing point, with its data set active.
  void return_to_missing_point() {
    // The help topic depends on whether the advanced interface is in use.
    set_help_topic(state.settings.advanced_interface ? 10 : 2);
    play_frames(missing_point_frame, missing_point_frame);
    update_data_index();
    emit screen_requests().video_analysis();
  }

  // ---- The button panel ------------------------------------------------------------
  void show_panel() {
    // The rect and colour are restored by back_to_plots_page.
    saved_ = child_rect(this);
    saved_back_color_ = back_color_;
    hide_page(2);
    add_panel_geometry();
    set_back_color(Qt::black);
    QWidget* panel = pages_[3];
    // Centred across the dialog, 200 twips below its top.
    panel->move((width() - panel->width()) / 2, twips_to_px(200));
    panel->raise();
    panel_showing_ = true;
    next_graph_->setEnabled(true);
    previous_graph_->setEnabled(false);
    // Graph mode enables <<Graph, Graph>> and Area through this sink. It is cleared again when the
    // panel closes and when the wizard unloads.
    set_view_buttons_sink([this](const ViewButtons& b) {
      next_graph_->setEnabled(b.next);
      previous_graph_->setEnabled(b.previous);
      area_->setEnabled(b.area);
    });
    // Recomputed before the view menus are built.
    recompute_analysis();
    build_view_menus();
    set_help_topic(14);
    if (VideoWindow* v = video_window()) {
      // The small video sits at the top right, PANEL_WIDTH wide and 2250 twips tall;
      // add_panel_geometry puts the wizard directly below it.
      set_child_geometry(v, MAIN_WIDTH_TWIPS - PANEL_WIDTH, 0, PANEL_WIDTH, 2250);
      if (QWidget* f = v->parentWidget()) f->raise();
      apply_and_refresh();
      redraw_overlay();
    }
    emit screen_requests().graphs_shown();
  }

  void add_panel_geometry() { set_child_geometry(this, MAIN_WIDTH_TWIPS - PANEL_WIDTH, 2250, PANEL_WIDTH, 5000); }

 public:
  void back_to_plots_page() {
    // Undoes show_panel; does nothing unless the panel is showing.
    if (!panel_showing_) return;
    next_graph_->setEnabled(true);
    previous_graph_->setEnabled(false);
    set_view_buttons_sink({});
    close_area_window();
    close_graph_windows();
    hide_page(3);
    panel_showing_ = false;
    set_back_color(saved_back_color_);
    set_child_rect(this, saved_);
    // In front of the small video again.
    if (QWidget* f = parentWidget()) f->raise();
    // Set to the last page, so a later Back walks to page 1 or 0.
    current_page_ = last_page_;
    show_page(2);
    set_help_topic(200);
  }

  void sync_steps() {
    const auto& p = state.params;
    // Example: frame 30, step 5, max 34 gives 35 > 34, so Step>> is disabled.
    step_->setEnabled(state.current_frame + p.frame_step <= p.max_frame);
    back_->setEnabled(state.current_frame - p.frame_step >= p.min_frame);
  }

  void enable_step(bool forward, bool enabled) { (forward ? step_ : back_)->setEnabled(enabled); }

 private:
  // Part of graph mode: the video steps and the time lines follow.
  void step_in_graph_mode(bool forward) {
    clear_persistent_image();
    set_busy_pointer(true);
    // After a step in one direction, a step the other way is possible again.
    enable_step(!forward, true);
    if (forward) step_forward();
    else step_back();
    update_data_index();
    redraw_overlay();
    const auto& p = state.params;
    // The same bound check, now made from the new frame.
    if (forward && p.max_frame < state.current_frame + p.frame_step) step_->setEnabled(false);
    if (!forward && p.min_frame > state.current_frame - p.frame_step) back_->setEnabled(false);
    set_busy_pointer(false);
    focus_current_view();
  }

  void play_in_graph_mode() {
    clear_persistent_image();
    set_busy_pointer(true);
    // All three stay disabled during playback. <<Step is left disabled afterwards because the
    // video ends at the minimum frame.
    for (QPushButton* b : {play_, back_, step_}) b->setEnabled(false);
    seek_to_min_frame();
    play_range_by_steps();
    seek_to_min_frame();
    update_data_index();
    if (state.settings.video_problems) refresh_video();
    redraw_overlay();
    play_->setEnabled(true);
    step_->setEnabled(true);
    set_busy_pointer(false);
    focus_current_view();
  }

  std::array<QGroupBox*, 4> pages_{};
  std::array<QRadioButton*, 10> option_buttons_{};
  // The direction page: its three frames, each object's "X direction.", "Y
  // direction.", "X and Y directions." and "Y is:" horizontal / vertical.
  QGroupBox *object1_frame_ = nullptr, *object2_frame_ = nullptr, *y_is_frame_ = nullptr;
  std::array<QRadioButton*, 3> directions1_{}, directions2_{};
  QRadioButton *y_horizontal_ = nullptr, *y_vertical_ = nullptr;
  // The plots page's boxes, in plot_boxes() order.
  std::array<QCheckBox*, 11> plots_{};
  // The button panel and the wizard's "Back".
  QPushButton *play_ = nullptr, *step_ = nullptr, *back_ = nullptr, *next_graph_ = nullptr,
              *previous_graph_ = nullptr, *area_ = nullptr, *back_page_ = nullptr;
  // Next and Back stay within first_page_..last_page_; only load() sets these bounds.
  int current_page_ = 0, first_page_ = 0, last_page_ = 2;
  bool panel_showing_ = false;
  QRect saved_;
  QColor back_color_, saved_back_color_;
};

QPointer<AnalysisWizard>& wizard() {
  // QPointer turns null on its own when the dialog is destroyed.
  static QPointer<AnalysisWizard> w;
  return w;
}

}  // namespace

void open_analysis_wizard() {
  // Any open wizard is closed first, so at most one exists.
  close_analysis_wizard();
  auto* w = new AnalysisWizard();
  wizard() = w;
  // Resets the shared state that load() and show_panel set up.
  w->on_unload = [] {
    state.analysis_wizard_open = false;
    close_area_window();
    set_wizard_option_pages_test({});
    set_view_buttons_sink({});
  };
  w->load();
}

void close_analysis_wizard() {
  if (AnalysisWizard* w = wizard().data()) {
    // Cleared before unloading, so calls made during unload find no wizard.
    wizard() = nullptr;
    w->unload();
  }
}

QWidget* analysis_wizard() { return wizard().data(); }

void return_to_plots_page() {
  if (AnalysisWizard* w = wizard().data()) w->back_to_plots_page();
}

void enable_panel_step(bool forward, bool enabled) {
  if (AnalysisWizard* w = wizard().data()) w->enable_step(forward, enabled);
}

void sync_panel_step_buttons() {
  // Synced only while a video is open.
  if (AnalysisWizard* w = wizard().data(); w && state.video_open) w->sync_steps();
}

AnalysisChoices wizard_choices() {
  if (AnalysisWizard* w = wizard().data()) return w->choices();
  // Default choices when no wizard is open.
  return AnalysisChoices{};
}

int wizard_page() {
  AnalysisWizard* w = wizard().data();
  // -1 when no wizard is open.
  return w ? w->page_in_view() : -1;
}

bool wizard_missing_point_found() {
  AnalysisWizard* w = wizard().data();
  return w && w->missing_point_found;
}

int wizard_missing_point_frame() {
  AnalysisWizard* w = wizard().data();
  return w ? w->missing_point_frame : 0;
}

}  // namespace zvk
