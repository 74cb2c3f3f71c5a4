// The older parameter text file beside a video (the video's name with "txt"): up to
// eleven comma- or line-separated numbers, read only. Parses it and applies the items
// read to the experiment state.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace zvk {

enum class ParamTextStatus {
  Complete,    // all eleven items
  Short,       // the file ended early: `items_read` items are valid
  Unreadable,  // an item is not a number (or overflows its field); the first
               // `items_read` items are valid
};

// The items in file order, with the reader's clamps already applied: frame step 0
// (or below 1) becomes 1, scale 0 (or not above 0) becomes 400, mass 1 not above 0
// becomes 1, a negative mass 2 becomes 0, fps not above 0 becomes 30. Item 8 = 1
// marks item 6 as a rotational inertia: then inertia1 = item 6, mass2 = 0,
// inertia2 = 0, until items 10 and 11 overwrite the inertias.
struct OlderParameters {
  ParamTextStatus status = ParamTextStatus::Short;
  int items_read = 0;          // 0..11
  double frame_step = 1;       // item 1
  std::int32_t max_frame = 0;  // item 2
  float scale = 400;           // item 3 (item 4, scale y, is ignored)
  float mass1 = 1;             // item 5
  float mass2 = 0;             // item 6
  float fps = 30;              // item 7
  bool item6_is_inertia = false;  // item 8 = 1
  std::int32_t min_frame = 0;  // item 9
  float inertia1 = 0;          // item 10, or item 6 when item 8 is 1
  float inertia2 = 0;          // item 11
};

OlderParameters parse_param_text(const QByteArray& bytes);

// Applies the items read to the state in file order (a field whose item was not read
// keeps its value; video_scale_y follows video_scale_x), then shows frame step,
// maximum frame, the masses and minimum frame on the readout panel and gives the mass
// buttons their captions. The caller clamps the frame range and sets the drawing
// scale.
void apply_older_parameters(const OlderParameters& parameters);

}  // namespace zvk
