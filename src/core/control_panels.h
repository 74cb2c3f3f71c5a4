// The control panel `VCR` and the readout panel `VCRB` as typed records: the panels
// fill them when they are built (video/panels.cpp), and the handlers of every layer
// reach the buttons, frames and readouts through them. A member is null while its
// control does not exist, and the helpers below then do nothing, as every handler
// runs the same with or without windows. The object names stay for tests and local
// help.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace zvk {

struct ControlPanel {
  QPointer<QWidget> window;
  // "File I/O" (Frame2): Open Video File, Lab Document, Save, Exit.
  QPointer<QWidget> file_frame;
  QPointer<QPushButton> open_video, lab_document, save, exit;
  // The basic "Video" frame (Frame1): Play >, Step>>, <<Step.
  QPointer<QWidget> basic_frame;
  QPointer<QPushButton> play, step, back;
  // The advanced "Video" frame (Frame3): Play>> (Command2), <<Play (Command3),
  // Step>> (Command24), <<Step (Command23), Pause (Command6), Mark Min Frame, Mark Max
  // Frame, Stop, and the hidden play direction "Forward"/"Reverse" (Command20).
  QPointer<QWidget> advanced_frame;
  QPointer<QPushButton> play_forward, play_back, step_forward, step_back, pause, mark_min_frame, mark_max_frame,
      stop, play_direction;
  // "Data Set 1"/"Data Set 2" (Object) and "Graphs" (Setupbutton).
  QPointer<QPushButton> data_set, graphs;
};

struct ReadoutPanel {
  QPointer<QWidget> window;
  // Holds the rows of buttons and readouts (vcrb_frame).
  QPointer<QWidget> rows;
  // The buttons: Time (s), X (m), Y (m), Frame, Mass 1 (kg), Mass 2 (kg), Step by,
  // Min Frame, Max Frame.
  QPointer<QPushButton> time_button, x_button, y_button, frame_button, mass1_button, mass2_button, step_by_button,
      min_frame_button, max_frame_button;
  // Their readouts (Label8, Label9, Label10, Label1, Label13, Label14, Label7, Label2,
  // frame).
  QPointer<QLabel> time, x, y, frame, mass1, mass2, step_by, min_frame, max_frame;
};

ControlPanel& control_panel();
ReadoutPanel& readout_panel();

// Null-safe operations on a panel's control.
void set_enabled(QWidget* control, bool enabled);
void set_text(QPushButton* button, const QString& text);
void set_text(QLabel* label, const QString& text);
QString text_of(const QPushButton* button);
// Moves a control's left edge (twips, relative to its parent).
void move_left(QWidget* control, double left_twips);

}  // namespace zvk
