#include "video/panels.h"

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
#include <map>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace zvk {

namespace {

const QString VCR = QStringLiteral("VCR");

QPushButton* button(QWidget* parent, const char* name, const char* caption, double left, double top,
                    double width, double height) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(twips_rect(left, top, width, height));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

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

std::map<QString, std::function<void()>>& outward_actions() {
  static std::map<QString, std::function<void()>> actions;
  return actions;
}

// Every panel action ends by giving the keyboard back to the video window (when
// the video screen still shows and no dialog came up in front).
void connect_button(QPushButton* b, std::function<void()> handler) {
  QObject::connect(b, &QPushButton::clicked, b, [b, handler] {
    if (!panel_button_help(b)) handler();
    focus_video_window();
  });
}

// A button whose handler lies outside the video controls: it runs what the program
// installed for it (set_panel_action).
void connect_outward(QPushButton* b, const QString& panel) {
  const QString key = panel + QLatin1Char('.') + b->objectName();
  connect_button(b, [key] { run_panel_action(key); });
}

QWidget* build_vcr() {
  auto* vcr = new QWidget;
  vcr->setObjectName(QStringLiteral("VCR"));
  vcr->setAutoFillBackground(true);
  vcr->setStyleSheet(QStringLiteral("QWidget#VCR { background: black; }"));

  QGroupBox* files = frame(vcr, "Frame2", "File I/O", 250, 60, 1800, 2250, Qt::black);
  connect_outward(button(files, "Command22", "Open Video File", 120, 300, 1560, 400), VCR);
  connect_outward(button(files, "Command21", "Lab Document", 120, 780, 1560, 420), VCR);
  connect_outward(button(files, "Command11", "Save", 120, 1260, 1560, 420), VCR);
  connect_outward(button(files, "Command1", "Exit", 120, 1740, 1560, 420), VCR);

  QGroupBox* basic = frame(vcr, "Frame1", "Video", 250, 3110, 1800, 1800, Qt::black);
  connect_button(button(basic, "play", "Play >", 120, 300, 1560, 420), play_button);
  connect_button(button(basic, "step", "Step>>", 120, 800, 1560, 420), basic_step_forward_button);
  connect_button(button(basic, "back", "<<Step", 120, 1300, 1560, 420), basic_step_back_button);

  QGroupBox* adv = frame(vcr, "Frame3", "Video", 2520, 2400, 1800, 2900, QColor(0, 0, 192));
  connect_button(button(adv, "Command2", "Play>>", 900, 280, 780, 380), advanced_play_forward_button);
  connect_button(button(adv, "Command3", "<<Play", 120, 280, 780, 380), advanced_play_back_button);
  connect_button(button(adv, "Command24", "Step>>", 900, 700, 780, 380), advanced_step_forward_button);
  connect_button(button(adv, "Command23", "<<Step", 120, 700, 780, 380), advanced_step_back_button);
  connect_button(button(adv, "Command6", "Pause", 120, 1120, 1560, 380), pause_button);
  connect_button(button(adv, "Command18", "Mark Min Frame", 120, 1540, 1560, 380), mark_min_frame);
  connect_button(button(adv, "Command17", "Mark Max Frame", 120, 1960, 1560, 380), mark_max_frame);
  connect_button(button(adv, "Command16", "Stop", 120, 2380, 1560, 380), stop_button);
  // Holds the play direction below the frame's visible area; never seen.
  auto* dir = button(adv, "Command20", "Forward", 120, 3200, 1560, 400);
  dir->setVisible(false);

  connect_outward(button(vcr, "Object", "Data Set 1", 340, 5400, 1600, 420), VCR);
  connect_outward(button(vcr, "Setupbutton", "Graphs", 340, 5950, 1600, 420), VCR);
  return vcr;
}

struct Readout {
  const char* button;
  const char* caption;
  const char* label;
  int row, column;
  QColor color;
};

QWidget* build_vcrb() {
  auto* vcrb = new QWidget;
  vcrb->setObjectName(QStringLiteral("VCRB"));
  vcrb->setAutoFillBackground(true);
  vcrb->setStyleSheet(QStringLiteral("QWidget#VCRB { background: black; }"));
  auto* f = new QWidget(vcrb);
  f->setObjectName(QStringLiteral("vcrb_frame"));
  f->setGeometry(twips_rect(0, -130, MAIN_WIDTH_TWIPS - 2280, 4000));
  const Readout rows[] = {
      {"Command1", "Time (s)", "Label8", 1, 0, Qt::black},       {"Command2", "X (m)", "Label9", 1, 1, Qt::black},
      {"Command6", "Mass 1 (kg)", "Label13", 1, 2, Qt::red},     {"Command12", "Frame", "Label1", 2, 0, Qt::black},
      {"Command3", "Y (m)", "Label10", 2, 1, Qt::black},         {"Command7", "Mass 2 (kg)", "Label14", 2, 2, Qt::red},
      {"stepby", "Step by", "Label7", 3, 0, QColor(192, 0, 0)},  {"minimum_frame", "Min Frame", "Label2", 3, 1, Qt::red},
      {"Maximum_Frame", "Max Frame", "frame", 3, 2, Qt::red},
  };
  for (const Readout& r : rows) {
    const double left = 120 + r.column * 2400;
    auto* b = new QPushButton(QString::fromLatin1(r.caption), f);
    b->setObjectName(QString::fromLatin1(r.button));
    b->setFocusPolicy(Qt::NoFocus);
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
    QObject::connect(b, &QPushButton::clicked, b, [b] {
      if (!panel_button_help(b)) readout_button(b->objectName());
      focus_video_window();
    });
  }
  return vcrb;
}

void move_row(int row, double top, double height) {
  QWidget* f = find_control(QStringLiteral("VCRB"), QStringLiteral("vcrb_frame"));
  if (!f) return;
  for (QWidget* w : f->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (w->property("row").toInt() != row) continue;
    const double h = height > 0 ? height : px_to_twips(w->height());
    w->setGeometry(w->x(), twips_to_px(top), w->width(), twips_to_px(h));
  }
}

}  // namespace

void readout_button(const QString& name) {
  if (name == QLatin1String("Command1")) message_box(QStringLiteral("This is the time in seconds."));
  else if (name == QLatin1String("Command2")) message_box(QStringLiteral("This is the horizontal cursor position in meters."));
  else if (name == QLatin1String("Command12")) message_box(QStringLiteral("This is the present frame number."));
  else if (name == QLatin1String("Command3")) message_box(QStringLiteral("This is the vertical cursor position in meters."));
  else if (name == QLatin1String("stepby")) set_frame_step();
  else if (name == QLatin1String("minimum_frame")) set_min_frame();
  else if (name == QLatin1String("Maximum_Frame")) set_max_frame();
  else run_panel_action(QStringLiteral("VCRB.") + name);  // the mass buttons
}

void set_panel_action(const QString& panel, const QString& button, std::function<void()> action) {
  outward_actions()[panel + QLatin1Char('.') + button] = std::move(action);
}

void run_panel_action(const QString& key) {
  const auto it = outward_actions().find(key);
  if (it != outward_actions().end() && it->second) {
    it->second();
    return;
  }
  say_not_available_yet();
}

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

void place_basic_video_frame() {
  if (QWidget* f = find_control(VCR, QStringLiteral("Frame1"))) {
    f->move(twips_to_px(2000), twips_to_px(3110));
    f->move(twips_to_px(250), f->y());
  }
}

void arrange_readouts() {
  QWidget* f = find_control(QStringLiteral("VCRB"), QStringLiteral("vcrb_frame"));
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

void set_play_caption(bool pause) {
  state.play_button_pause = pause;
  set_control_text(VCR, QStringLiteral("play"), pause ? QStringLiteral("Pause") : QStringLiteral("Play >"));
}

void show_basic_controls() {
  state.advanced_controls_showing = false;
  move_control_left(VCR, QStringLiteral("Frame1"), 250);
  move_control_left(VCR, QStringLiteral("Frame3"), 2520);
}

void show_advanced_controls() {
  state.advanced_controls_showing = true;
  move_control_left(VCR, QStringLiteral("Frame1"), 2520);
  move_control_left(VCR, QStringLiteral("Frame3"), 250);
}

void play_button() {
  clear_persistent_image();
  if (!state.video_open) return;
  if (!state.play_button_pause) {
    if (state.settings.advanced_interface) set_play_caption(true);
    state.stop_requested = false;
    if (!state.settings.advanced_interface) set_control_enabled(VCR, QStringLiteral("play"), false);
    set_control_enabled(VCR, QStringLiteral("step"), false);
    set_control_enabled(VCR, QStringLiteral("back"), false);
    seek_to_min_frame();
    play_loop();
    if (!state.video_open) return;
    update_readouts();
    if (!state.stop_requested) redraw_overlay();
    set_control_enabled(VCR, QStringLiteral("play"), true);
    set_control_enabled(VCR, QStringLiteral("step"), true);
    return;
  }
  // "Pause": this click arrives while the play loop runs.
  state.help_topic = 960;
  state.stop_requested = true;
  set_control_enabled(VCR, QStringLiteral("Command6"), false);
  read_position();
  set_control_enabled(VCR, QStringLiteral("Command2"), state.current_frame != state.last_frame);
  set_control_enabled(VCR, QStringLiteral("Command3"), state.current_frame != 0);
  show_advanced_controls();
}

void sync_step_buttons() {
  if (!state.video_open) return;
  const auto& p = state.params;
  set_control_enabled(VCR, QStringLiteral("step"), state.current_frame + p.frame_step <= p.max_frame);
  set_control_enabled(VCR, QStringLiteral("back"), state.current_frame - p.frame_step >= p.min_frame);
}

void basic_step_forward_button() {
  clear_persistent_image();
  set_busy_pointer(true);
  set_control_enabled(VCR, QStringLiteral("back"), true);
  step_forward();
  update_readouts();
  if (state.current_frame + state.params.frame_step > state.params.max_frame) set_control_enabled(VCR, QStringLiteral("step"), false);
  redraw_overlay();
  set_busy_pointer(false);
}

void basic_step_back_button() {
  clear_persistent_image();
  set_busy_pointer(true);
  set_control_enabled(VCR, QStringLiteral("step"), true);
  step_back();
  update_readouts();
  if (state.current_frame - state.params.frame_step < state.params.min_frame) set_control_enabled(VCR, QStringLiteral("back"), false);
  redraw_overlay();
  set_busy_pointer(false);
}

static void advanced_play(const QString& direction) {
  clear_persistent_image();
  for (const char* b : {"Command2", "Command3", "Command23", "Command24"}) set_control_enabled(VCR, QString::fromLatin1(b), false);
  set_control_enabled(VCR, QStringLiteral("Command6"), true);
  set_play_direction(direction);
  state.stop_requested = false;
  play_loop();
}

void advanced_play_forward_button() { advanced_play(QStringLiteral("Forward")); }
void advanced_play_back_button() { advanced_play(QStringLiteral("Reverse")); }

void pause_button() {
  state.stop_requested = true;
  read_position();
  const bool at_end = state.current_frame == state.last_frame;
  const bool at_start = state.current_frame == 0;
  set_control_enabled(VCR, QStringLiteral("Command2"), !at_end);
  set_control_enabled(VCR, QStringLiteral("Command24"), !at_end);
  set_control_enabled(VCR, QStringLiteral("Command3"), !at_start);
  set_control_enabled(VCR, QStringLiteral("Command23"), !at_start);
  set_control_enabled(VCR, QStringLiteral("Command6"), false);
  update_readouts();
}

void advanced_step_forward_button() {
  clear_persistent_image();
  set_busy_pointer(true);
  step_forward_one();
  update_readouts();
  set_busy_pointer(false);
  set_control_enabled(VCR, QStringLiteral("Command3"), true);
  set_control_enabled(VCR, QStringLiteral("Command23"), true);
}

void advanced_step_back_button() {
  clear_persistent_image();
  set_busy_pointer(true);
  step_back_one();
  update_readouts();
  set_busy_pointer(false);
  set_control_enabled(VCR, QStringLiteral("Command2"), true);
  set_control_enabled(VCR, QStringLiteral("Command24"), true);
}

void stop_button() {
  clear_persistent_image();
  state.help_topic = 10;
  state.stop_requested = true;
  show_basic_controls();
  set_play_caption(false);
  set_play_direction(QStringLiteral("Forward"));
  state.active_data_set = 1;
  set_control_text(VCR, QStringLiteral("Object"), QStringLiteral("Data Set 1"));
  seek_to_min_frame();
  update_readouts();
  redraw_overlay();
  run_panel_action(QStringLiteral("VCR.Command16"));
}

}  // namespace zvk
