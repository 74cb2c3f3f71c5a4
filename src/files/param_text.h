// The older parameter text file beside a video (the video's name with "txt"): up to
// eleven comma- or line-separated numbers, read only. Parses it and applies the items
// read to the experiment state.
#pragma once

#include "core/experiment_state.h"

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

// The largest parameter file read; it holds eleven numbers.
inline constexpr qint64 param_text_size_limit = 64 * 1024;

// The items in file order, with the reader's clamps already applied: frame step 0
// (or below 1) becomes 1; a scale, mass, rate or inertia outside its range
// (core/value_ranges.h) becomes its default (scale 400, mass 1 1, mass 2 0, 30 frames
// per second, inertias 0). Item 8 = 1
// marks item 6 as a rotational inertia: then inertia1 = item 6, mass2 = 0,
// inertia2 = 0, until items 10 and 11 overwrite the inertias.
struct OlderParameters {
  ParamTextStatus status = ParamTextStatus::Short;
  int items_read = 0;             // 0..11
  bool item6_is_inertia = false;  // item 8 = 1
  // `base` with the items read applied in file order: 1 frame_step, 2 max_frame,
  // 3 both scales (item 4, scale y, is ignored), 5 mass1, 6 mass2, 7 fps, 9 min_frame,
  // 10 inertia1 (or item 6 when item 8 is 1), 11 inertia2. The origin is not stored.
  ExperimentParams params;
};

OlderParameters parse_param_text(const QByteArray& bytes, const ExperimentParams& base = {});

// Makes the parameters read the experiment's (parse with the state's parameters as
// the base, so a field whose item was not read keeps its value), then shows frame
// step, maximum frame, the masses and minimum frame on the readout panel and gives the
// mass buttons their captions. The caller clamps the frame range and sets the drawing
// scale.
void apply_older_parameters(const OlderParameters& parameters);

}  // namespace zvk
