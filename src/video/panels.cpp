/*
 * Builds the two child windows of the video screen and drives their buttons. VCR holds the file,
 * basic and advanced button frames, and VCRB holds a three-row grid of readout buttons and labels.
 * Both store their widgets in control_panel() and readout_panel(), which later code reads. Every
 * click first passes the local help check, then runs its handler, then returns focus to the video
 * window. The play, pause, step and stop handlers set state.stop_requested, the play caption and
 * the enabled buttons around calls into navigation. play_loop runs with events processed, so a
 * Pause or Stop click arrives while the Play handler is still inside it.
 */
#include "video/panels.h"

#include "core/app_signals.h"
#include "core/control_panels.h"
#include "core/child_windows.h"
#include "core/experiment_state.h"
#include "core/local_help.h"
#include "core/readouts.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "video/navigation.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QApplication>
#include <functional>
#include <initializer_list>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace zvk {

namespace {

const QString VCR = QStringLiteral("VCR");

// Sizes come in twips and are converted by twips_rect. Qt::NoFocus keeps a click from taking the
// keyboard focus onto the button.
QPushButton* button(QWidget* parent, const char* name, const char* caption, double left, double top,
                    double width, double height) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(twips_rect(left, top, width, height));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// The colour goes into a style sheet, because the group box paints its background from there. The
// title is placed in the margin, in white.
QGroupBox* frame(QWidget* parent, const char* name, const char* caption, double left, double top, double width,
                 double height, const QColor& back) {
  auto* f = new QGroupBox(QString::fromLatin1(caption), parent);
  f->setObjectName(QString::fromLatin1(name));
  f->setGeometry(twips_rect(left, top, width, height));
  f->setAutoFillBackground(true);
  f->setStyleSheet(QStringLiteral("QGroupBox { background: %1; color: white; border: 1px solid gray; margin-top: 1.2em; }"
                                  "QGroupBox::title { subcontrol-origin: margin; left: 6px; color: white; }")
                       .arg(back.name()));
  return f;
}

// Every panel action ends by giving the keyboard back to the video window (when
// the video screen still shows and no dialog came up in front).
void connect_button(QPushButton* b, std::function<void()> handler) {
  // With the button as the context object, Qt drops the connection when the button is destroyed.
  // In local help mode the handler is skipped, but the focus still returns.
  QObject::connect(b, &QPushButton::clicked, b, [b, handler] {
    if (!panel_button_help(b)) handler();
    focus_video_window();
  });
}

// A button of the control panel: its member, name, caption, place (twips inside its
// frame) and handler (the buttons that lead out of the video controls raise a
// signal of app_signals()).
struct PanelButton {
  // A pointer to a ControlPanel member, through which add_buttons stores the new button in its
  // slot.
  QPointer<QPushButton> ControlPanel::*member;
  const char* name;
  const char* caption;
  double left, top, width, height;
  // A plain function pointer, so only captureless lambdas or free functions fit.
  void (*handler)();
};

// Each button is created in parent, stored through its member pointer so that control_panel() can
// reach it later, and connected to its handler.
void add_buttons(QWidget* parent, std::initializer_list<PanelButton> buttons) {
  ControlPanel& p = control_panel();
  for (const PanelButton& b : buttons) {
    QPushButton* made = button(parent, b.name, b.caption, b.left, b.top, b.width, b.height);
    p.*b.member = made;
    connect_button(made, b.handler);
  }
}

QWidget* build_vcr() {
  auto* vcr = new QWidget;
  vcr->setObjectName(QStringLiteral("VCR"));
  vcr->setAutoFillBackground(true);
  vcr->setStyleSheet(QStringLiteral("QWidget#VCR { background: black; }"));
  ControlPanel& p = control_panel();
  // Resets every member before the new widgets fill the panel, so no pointer from an earlier build
  // remains.
  p = ControlPanel{};
  p.window = vcr;
  using P = ControlPanel;

  // Places are in twips, relative to the parent; the file frame sits at 250, 60 inside VCR.
  p.file_frame = frame(vcr, "Frame2", "File I/O", 250, 60, 1800, 2250, Qt::black);
  add_buttons(p.file_frame,
              {{&P::open_video, "Command22", "Open Video File", 120, 300, 1560, 400,
                [] { emit app_signals().open_video_file_pressed(); }},
               {&P::lab_document, "Command21", "Lab Document", 120, 780, 1560, 420,
                [] { emit app_signals().lab_document_pressed(); }},
               {&P::save, "Command11", "Save", 120, 1260, 1560, 420, [] { emit app_signals().save_pressed(); }},
               {&P::exit, "Command1", "Exit", 120, 1740, 1560, 420, [] { emit app_signals().exit_pressed(); }}});

  p.basic_frame = frame(vcr, "Frame1", "Video", 250, 3110, 1800, 1800, Qt::black);
  add_buttons(p.basic_frame, {{&P::play, "play", "Play >", 120, 300, 1560, 420, play_button},
                              {&P::step, "step", "Step>>", 120, 800, 1560, 420, basic_step_forward_button},
                              {&P::back, "back", "<<Step", 120, 1300, 1560, 420, basic_step_back_button}});

  // The advanced frame starts at left 2520, beside the basic frame; show_basic_controls and
  // show_advanced_controls swap the two between 250 and 2520.
  p.advanced_frame = frame(vcr, "Frame3", "Video", 2520, 2400, 1800, 2900, QColor(0, 0, 192));
  add_buttons(p.advanced_frame,
              {{&P::play_forward, "Command2", "Play>>", 900, 280, 780, 380, advanced_play_forward_button},
               {&P::play_back, "Command3", "<<Play", 120, 280, 780, 380, advanced_play_back_button},
               {&P::step_forward, "Command24", "Step>>", 900, 700, 780, 380, advanced_step_forward_button},
               {&P::step_back, "Command23", "<<Step", 120, 700, 780, 380, advanced_step_back_button},
               {&P::pause, "Command6", "Pause", 120, 1120, 1560, 380, pause_button},
               {&P::mark_min_frame, "Command18", "Mark Min Frame", 120, 1540, 1560, 380, mark_min_frame},
               {&P::mark_max_frame, "Command17", "Mark Max Frame", 120, 1960, 1560, 380, mark_max_frame},
               {&P::stop, "Command16", "Stop", 120, 2380, 1560, 380, stop_button}});
  // Holds the play direction below the frame's visible area; never seen.
  p.play_direction = button(p.advanced_frame, "Command20", "Forward", 120, 3200, 1560, 400);
  p.play_direction->setVisible(false);

  add_buttons(vcr, {{&P::data_set, "Object", "Data Set 1", 340, 5400, 1600, 420,
                     [] { emit app_signals().data_set_pressed(); }},
                    {&P::graphs, "Setupbutton", "Graphs", 340, 5950, 1600, 420,
                     [] { emit app_signals().graphs_pressed(); }}});
  return vcr;
}

// One readout: the button and label names, the button caption, its grid cell (row 1 to 3, column 0
// to 2), the label's text colour, and the ReadoutPanel members that receive both widgets.
struct Readout {
  const char* button;
  const char* caption;
  const char* label;
  int row, column;
  QColor color;
  QPointer<QPushButton> ReadoutPanel::*button_member;
  QPointer<QLabel> ReadoutPanel::*label_member;
};

QWidget* build_vcrb() {
  auto* vcrb = new QWidget;
  vcrb->setObjectName(QStringLiteral("VCRB"));
  vcrb->setAutoFillBackground(true);
  vcrb->setStyleSheet(QStringLiteral("QWidget#VCRB { background: black; }"));
  ReadoutPanel& p = readout_panel();
  p = ReadoutPanel{};
  p.window = vcrb;
  auto* f = new QWidget(vcrb);
  f->setObjectName(QStringLiteral("vcrb_frame"));
  p.rows = f;
  // The rows container starts 130 twips above the window's top; arrange_readouts leaves it there
  // again.
  f->setGeometry(twips_rect(0, -130, MAIN_WIDTH_TWIPS - 2280, 4000));
  using R = ReadoutPanel;
  const Readout rows[] = {
      {"Command1", "Time (s)", "Label8", 1, 0, Qt::black, &R::time_button, &R::time},
      {"Command2", "X (m)", "Label9", 1, 1, Qt::black, &R::x_button, &R::x},
      {"Command6", "Mass 1 (kg)", "Label13", 1, 2, Qt::red, &R::mass1_button, &R::mass1},
      {"Command12", "Frame", "Label1", 2, 0, Qt::black, &R::frame_button, &R::frame},
      {"Command3", "Y (m)", "Label10", 2, 1, Qt::black, &R::y_button, &R::y},
      {"Command7", "Mass 2 (kg)", "Label14", 2, 2, Qt::red, &R::mass2_button, &R::mass2},
      {"stepby", "Step by", "Label7", 3, 0, QColor(192, 0, 0), &R::step_by_button, &R::step_by},
      {"minimum_frame", "Min Frame", "Label2", 3, 1, Qt::red, &R::min_frame_button, &R::min_frame},
      {"Maximum_Frame", "Max Frame", "frame", 3, 2, Qt::red, &R::max_frame_button, &R::max_frame},
  };
  for (const Readout& r : rows) {
    // Columns are 2400 twips apart. Example: column 2 puts the button at 120 + 4800 = 4920 and its
    // label 1200 further, at 6120.
    const double left = 120 + r.column * 2400;
    auto* b = new QPushButton(QString::fromLatin1(r.caption), f);
    b->setObjectName(QString::fromLatin1(r.button));
    b->setFocusPolicy(Qt::NoFocus);
    // move_row finds the widgets of a row by this property, both buttons and labels.
    b->setProperty("row", r.row);
    b->setGeometry(twips_rect(left, 300, 1150, 345));
    auto* l = new QLabel(QStringLiteral("0"), f);
    l->setObjectName(QString::fromLatin1(r.label));
    l->setProperty("row", r.row);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("QLabel { background: white; color: %1; }").arg(r.color.name()));
    l->setGeometry(twips_rect(left + 1200, 300, 1050, 345));
    p.*r.button_member = b;
    p.*r.label_member = l;
    // Readout clicks are dispatched by object name to readout_button, after the same help check
    // and focus return as the control buttons.
    QObject::connect(b, &QPushButton::clicked, b, [b] {
      if (!panel_button_help(b)) readout_button(b->objectName());
      focus_video_window();
    });
  }
  return vcrb;
}

// Moves every direct child of the rows container whose row property matches. Its x and width are
// kept. A height of 0 or less keeps the widget's present height, converted to twips and back.
void move_row(int row, double top, double height) {
  QWidget* f = readout_panel().rows.data();
  if (!f) return;
  for (QWidget* w : f->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (w->property("row").toInt() != row) continue;
    const double h = height > 0 ? height : px_to_twips(w->height());
    w->setGeometry(w->x(), twips_to_px(top), w->width(), twips_to_px(h));
  }
}

}  // namespace

// Besides the explanations and input boxes, the mass buttons emit mass_pressed with 1 or 2. Names
// that match none of these do nothing.
void readout_button(const QString& name) {
  if (name == QLatin1String("Command1")) message_box(QStringLiteral("This is the time in seconds."));
  else if (name == QLatin1String("Command2")) message_box(QStringLiteral("This is the horizontal cursor position in meters."));
  else if (name == QLatin1String("Command12")) message_box(QStringLiteral("This is the present frame number."));
  else if (name == QLatin1String("Command3")) message_box(QStringLiteral("This is the vertical cursor position in meters."));
  else if (name == QLatin1String("stepby")) set_frame_step();
  else if (name == QLatin1String("minimum_frame")) set_min_frame();
  else if (name == QLatin1String("Maximum_Frame")) set_max_frame();
  else if (name == QLatin1String("Command6")) emit app_signals().mass_pressed(1);
  else if (name == QLatin1String("Command7")) emit app_signals().mass_pressed(2);
}

// Returns false for a null button or with local help off. Otherwise it walks up the parents to the
// first one named VCR or VCRB and explains the button under that panel's name. A button under
// neither panel gets false.
bool panel_button_help(QPushButton* button) {
  if (!button || !state.local_help_on) return false;
  // Control names repeat across the two panels (`Command1`): the panel decides.
  for (QWidget* w = button->parentWidget(); w; w = w->parentWidget()) {
    const QString panel = w->objectName();
    if (panel == QLatin1String("VCR") || panel == QLatin1String("VCRB"))
      return explain_in_local_help(panel, button->objectName());
  }
  return false;
}

// Each window is built only when find_window does not find it, so repeated calls keep the existing
// widgets. The basic frame's place and the row arrangement are applied on every call.
void load_control_panels() {
  if (!find_window(QStringLiteral("VCR"))) add_child_window(build_vcr(), 7230, 0, 2280, 6530);
  place_basic_video_frame();
  if (!find_window(QStringLiteral("VCRB")))
    // Down to the bottom of the document area (1100 rather than 1090), so no grey
    // line shows under the readouts.
    add_child_window(build_vcrb(), 10, READOUT_PANEL_TOP_TWIPS, MAIN_WIDTH_TWIPS - 2280,
                     CLIENT_HEIGHT_TWIPS - READOUT_PANEL_TOP_TWIPS);
  arrange_readouts();
}

// The frame ends at x 250 twips and y 3110 twips, whatever its place before.
void place_basic_video_frame() {
  if (QWidget* f = control_panel().basic_frame.data()) {
    f->move(twips_to_px(2000), twips_to_px(3110));
    f->move(twips_to_px(250), f->y());
  }
}

// The container is moved to 3000 while its rows are placed and is put back at -130 at the end. The
// basic interface puts rows 1 and 2 at 300 and 720 twips with height 345 and moves row 3 (Step by,
// Min Frame, Max Frame) down to 3000. The advanced interface packs all three rows 300 twips apart
// with height 255.
void arrange_readouts() {
  QWidget* f = readout_panel().rows.data();
  if (!f) return;
  f->move(f->x(), twips_to_px(3000));
  if (!state.settings.advanced_interface) {
    move_row(3, 3000, 0);
    move_row(2, 720, 345);
    move_row(1, 300, 345);
  } else {
    move_row(3, 840, 255);
    move_row(2, 540, 255);
    move_row(1, 240, 255);
  }
  f->move(f->x(), twips_to_px(-130));
}

// The stored flag decides which branch play_button takes on the next click.
void set_play_caption(bool pause) {
  state.play_button_pause = pause;
  set_text(control_panel().play, pause ? QStringLiteral("Pause") : QStringLiteral("Play >"));
}

void show_basic_controls() {
  // advanced_frame_showing reads this flag, and play_loop uses it to choose between the whole
  // video and the analysed range.
  state.advanced_controls_showing = false;
  move_left(control_panel().basic_frame, 250);
  move_left(control_panel().advanced_frame, 2520);
}

void show_advanced_controls() {
  state.advanced_controls_showing = true;
  move_left(control_panel().basic_frame, 2520);
  move_left(control_panel().advanced_frame, 250);
}

// With the caption set to Pause, the next click on the play button takes the pause branch. Forward
// moves are enabled and backward moves are not.
void show_advanced_controls_stopped() {
  set_play_caption(true);
  state.stop_requested = true;
  ControlPanel& vcr = control_panel();
  set_enabled(vcr.pause, false);
  show_advanced_controls();
  set_enabled(vcr.play_forward, true);
  set_enabled(vcr.step_forward, true);
  set_enabled(vcr.play_back, false);
  set_enabled(vcr.step_back, false);
}

void show_data_set(int set) {
  state.active_data_set = set;
  set_text(control_panel().data_set, QStringLiteral("Data Set %1").arg(set));
}

// Two roles chosen by play_button_pause. The start branch seeks to the minimum frame and blocks in
// play_loop. In the basic interface the caption stays "Play >" and the button is disabled
// meanwhile. The overlay is redrawn only when the play ended without a stop request.
void play_button() {
  clear_persistent_image();
  if (!state.video_open) return;
  if (!state.play_button_pause) {
    if (state.settings.advanced_interface) set_play_caption(true);
    state.stop_requested = false;
    if (!state.settings.advanced_interface) set_enabled(control_panel().play, false);
    set_enabled(control_panel().step, false);
    set_enabled(control_panel().back, false);
    seek_to_min_frame();
    play_loop();
    // The video may have been closed by events processed during the play, and then no control is
    // touched.
    if (!state.video_open) return;
    update_readouts();
    if (!state.stop_requested) redraw_overlay();
    set_enabled(control_panel().play, true);
    set_enabled(control_panel().step, true);
    return;
  }
  // "Pause": this click arrives while the play loop runs.
  set_help_topic(960);
  // play_loop sees the flag at its next frame and returns.
  state.stop_requested = true;
  set_enabled(control_panel().pause, false);
  read_position();
  // At the last frame forward play is disabled, and at frame 0 backward play is disabled.
  set_enabled(control_panel().play_forward, state.current_frame != state.last_frame);
  set_enabled(control_panel().play_back, state.current_frame != 0);
  show_advanced_controls();
}

// A button is enabled only when a whole step stays inside the range. Example: frame 10, step 5 and
// max 14 give 15 > 14, so Step is disabled.
void sync_step_buttons() {
  if (!state.video_open) return;
  const auto& p = state.params;
  set_enabled(control_panel().step, state.current_frame + p.frame_step <= p.max_frame);
  set_enabled(control_panel().back, state.current_frame - p.frame_step >= p.min_frame);
}

void basic_step_forward_button() {
  clear_persistent_image();
  set_busy_pointer(true);
  // After a step forward there is always room to go back, so Back is enabled before the step.
  set_enabled(control_panel().back, true);
  step_forward();
  update_readouts();
  // Step is disabled when the next step would pass max_frame.
  if (state.current_frame + state.params.frame_step > state.params.max_frame) set_enabled(control_panel().step, false);
  redraw_overlay();
  set_busy_pointer(false);
}

void basic_step_back_button() {
  clear_persistent_image();
  set_busy_pointer(true);
  set_enabled(control_panel().step, true);
  step_back();
  update_readouts();
  if (state.current_frame - state.params.frame_step < state.params.min_frame) set_enabled(control_panel().back, false);
  redraw_overlay();
  set_busy_pointer(false);
}

// All four play and step buttons stay disabled during the play. When the range runs out,
// play_loop's end branch enables the buttons of the opposite direction and disables Pause.
static void advanced_play(const QString& direction) {
  clear_persistent_image();
  ControlPanel& vcr = control_panel();
  for (QWidget* b : {vcr.play_forward.data(), vcr.play_back.data(), vcr.step_back.data(), vcr.step_forward.data()})
    set_enabled(b, false);
  set_enabled(control_panel().pause, true);
  set_play_direction(direction);
  state.stop_requested = false;
  play_loop();
}

void advanced_play_forward_button() { advanced_play(QStringLiteral("Forward")); }
void advanced_play_back_button() { advanced_play(QStringLiteral("Reverse")); }

void pause_button() {
  // A running play_loop sees this flag at its next frame. The buttons are then enabled according
  // to the position read back from the device.
  state.stop_requested = true;
  read_position();
  const bool at_end = state.current_frame == state.last_frame;
  const bool at_start = state.current_frame == 0;
  set_enabled(control_panel().play_forward, !at_end);
  set_enabled(control_panel().step_forward, !at_end);
  set_enabled(control_panel().play_back, !at_start);
  set_enabled(control_panel().step_back, !at_start);
  set_enabled(control_panel().pause, false);
  update_readouts();
}

void advanced_step_forward_button() {
  clear_persistent_image();
  set_busy_pointer(true);
  step_forward_one();
  update_readouts();
  set_busy_pointer(false);
  // After a single step forward, backward moves are possible again.
  set_enabled(control_panel().play_back, true);
  set_enabled(control_panel().step_back, true);
}

void advanced_step_back_button() {
  clear_persistent_image();
  set_busy_pointer(true);
  step_back_one();
  update_readouts();
  set_busy_pointer(false);
  // After a single step back, forward moves are possible again.
  set_enabled(control_panel().play_forward, true);
  set_enabled(control_panel().step_forward, true);
}

// Returns to the basic controls, forward direction, data set 1 and the minimum frame, and then
// emits stop_pressed for the other screens.
void stop_button() {
  clear_persistent_image();
  set_help_topic(10);
  state.stop_requested = true;
  show_basic_controls();
  set_play_caption(false);
  set_play_direction(QStringLiteral("Forward"));
  show_data_set(1);
  seek_to_min_frame();
  update_readouts();
  redraw_overlay();
  emit app_signals().stop_pressed();
}

}  // namespace zvk
