// The parameter readouts of the `VCRB` panel that the file readers fill after they
// set the experimental parameters. Nothing happens when the panel does not exist.
#pragma once

namespace zvk {

// Step by, Max Frame, Mass 1, Mass 2 and Min Frame readouts from `state` (masses
// through format_number).
void show_parameter_readouts();

// The mass buttons get their captions "Mass 1 (kg)" and "Mass 2 (kg)" back.
void reset_mass_captions();

}  // namespace zvk
