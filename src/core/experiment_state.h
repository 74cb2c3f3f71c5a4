// The one record of the open experiment, the screen modes and the settings, and the
// operations that reset and resize it. Every window and operation reads and writes
// `state` directly; pure computations elsewhere take plain copies of what they need.
#pragma once

#include "core/analysis_series.h"
#include "core/number_format.h"

#include <QColor>
#include <QString>
#include <cstdint>
#include <vector>

namespace zvk {

// A coordinate equal to UNMARKED means the data point has not been marked.
inline constexpr std::int16_t UNMARKED = -2000;

enum class VectorMode { None, V, A, VAndA, P, Fnet, PAndFnet };

// The eighteen persisted preferences, in file order.
struct Settings {
  int video_cursor = 10;                // 1: 10 up arrow, 2 cross, 5 size
  bool allow_data_retrieval = false;    // 2
  bool browser_mode_default = true;     // 3
  double video_speed_delay = 0;         // 4
  bool allow_any_data_file_name = true; // 5
  int max_points = 50;                  // 6
  bool advanced_interface = false;      // 7
  bool capture_board_installed = false; // 8
  float default_fps = 30;               // 9
  bool allow_capture_save = true;       // 10: written -1 / 0
  QString capture_file_name;            // 11
  QString temp_file_name;               // 12
  bool copy_to_temp = false;            // 13: written -1 / 0
  bool defaults_locked = false;         // 14: written 1 / 0
  bool copy_to_temp_automatic = false;  // 15: written 1 / 0
  bool video_problems = false;          // 16: written -1 / 0
  QString lab_directory;                // 17
  int zoom_mode = 0;                    // 18: 0 stretch, 1 zoom 1x, 2 zoom 0.5x, 3 zoom 2x

  bool operator==(const Settings&) const = default;
};

// The experiment's parameters as the parameter chunk, the older parameter file and
// the data file store them (each stores a part: the chunk no origin, the data file
// no rate), copied as a whole.
struct ExperimentParams {
  float fps = 30;
  float video_scale_x = 400, video_scale_y = 400;  // logical units per metre
  float x_origin = 0, y_origin = 0;                // metres
  float mass1 = 1, mass2 = 0;
  float inertia1 = 0, inertia2 = 0;
  std::int32_t min_frame = 0, max_frame = 0;
  double frame_step = 1;
  // The x axis turned counter-clockwise on the screen by this many degrees (0: the
  // window's own axes); stored positions run along the turned axes.
  float axes_angle = 0;

  bool operator==(const ExperimentParams&) const = default;
};

struct ExperimentState {
  // Program and screen.
  QString app_path;
  QString command_line_file;
  bool browser_mode = true;
  bool browser_unavailable = false;
  int video_mode = 1;  // 1 video analysis screen, 0 graph screens
  bool local_help_on = false;
  bool analysis_wizard_open = false;
  bool defaults_dialog_open = false;
  bool parameters_dialog_open = false;
  bool enlarged_graph_open = false;
  bool print_mode = false;
  QString last_open_directory;
  QString about_text;
  int help_topic = 2;  // context-help topic of the main window

  // The eighteen preferences of the settings file.
  Settings settings;

  // Video device.
  bool video_open = false;
  QString video_file;
  QString lab_document_path;
  bool avi_device = true;
  bool measure_video_size = true;
  float video_width_px = 0;
  int video_height_px = 0;
  QString mci_return;
  int mci_error = 0;
  std::int32_t last_frame = 0;
  // Presentation time of each frame of the open video, seconds after frame 0, from
  // the file's timestamps; empty while no video is open.
  std::vector<double> frame_times;
  // "Use each frame's own time": the times of data points are the frames' own
  // presentation times (from min_frame) rather than (frame - min_frame) / fps. Chosen
  // per video; off for every newly opened one.
  bool use_frame_times = false;

  // Frame range and navigation; frame numbers are 32-bit.
  std::int32_t current_frame = 0;
  int point_count = 0;
  int data_index = 0;
  std::int32_t play_from = 0;
  std::int32_t play_to = 0;
  bool stop_requested = false;
  // Seconds of the current frame from min_frame; the Time readout shows it rounded.
  double current_time = 0;

  // What the control panel shows, kept here so no logic reads it back from a caption
  // or a position: the advanced "Video" frame is in view; the play direction
  // (`Command20` reads "Reverse" or "Forward"); the basic Play button reads "Pause"
  // (a play runs, or the advanced frame is paused) rather than "Play >".
  bool advanced_controls_showing = false;
  bool play_reverse = false;
  bool play_button_pause = false;

  // The experiment's parameters, and what the rate and scale were before their last
  // change (for rescaling the stored times and positions).
  ExperimentParams params;
  float previous_fps = 30;
  float previous_scale_x = 400, previous_scale_y = 400;
  float gravity = 9.8f;

  // Marked data; indices 0..max_points + 3 are valid.
  std::vector<float> t_values, x1_values, y1_values, x2_values, y2_values;
  int active_data_set = 1;
  float cursor_x = 0, cursor_y = 0;

  // Marking modes.
  bool new_origin_pending = false;
  bool new_scale_pending = false;
  float scale_point1_x = -1000, scale_point1_y = -1000;
  float scale_point2_x = -2000, scale_point2_y = -2000;

  // Overlay settings (menu state, not persisted).
  bool grid_on = false;
  QColor grid_color = Qt::black;
  int line_mode = 0;   // 0 none, 1 horizontal, 2 vertical, 3 both
  int line_width = 1;  // 1 thin, 2 medium, 4 thick
  int circle_size = 1;
  float circle_radius = 8;
  QColor set1_color{255, 0, 0}, set2_color{0, 255, 0};
  QColor current_point_color{255, 0, 255};
  bool show_all_points = true;
  VectorMode vector_mode = VectorMode::None;
  int vector_length_factor = 1;

  // Owned by the files subsystem.
  QString video_name;
  QString data_file_path;
  QString last_open_drive;
  bool retrieve_data_pending = false;
  bool options_done = false, open_chosen = false, capture_chosen = false;
  bool avi_params_found = false;
  int print_copies = 1;
  QString browser_document_path;
  QString figure_image_path;

  // Graph set.
  int graph_count = 0;

  // What the analysis derives from the marks (same bounds as the marked data).
  AnalysisSeries series;
};

extern ExperimentState state;

// Re-dimensions every per-point array to indices 0..max_points + 3, keeping the
// contents of surviving elements; new elements of the position arrays are UNMARKED,
// of every other array 0.
void resize_data_arrays();

// Returns the state to that of a fresh experiment; settings and overlay choices stay.
void reset_experiment();

// t_values = 0 and the four position arrays = UNMARKED for 0..max_points (clipped to
// the arrays' size).
void clear_marks();

// How many of the data points 0..point_count lie inside every per-point array (the
// times and the four positions): point_count + 1 clipped to the arrays, 0 when
// point_count is negative. Loops over the marks run 0..stored_points() - 1.
int stored_points();

// point_count = floor((max_frame - min_frame) / frame_step).
void recount_points();

}  // namespace zvk
