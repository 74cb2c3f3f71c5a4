// The Data Analysis wizard `Object2`: the option, direction and plot pages with their
// rules and explanations, the completeness check on the way out of the first page,
// and the small black button panel it turns into while graphs show. Its buttons are
// the choices every analysis pass reads, through wizard_choices().
#pragma once

#include "analysis/analysis_input.h"

class QWidget;

namespace zvk {

// Load: opens the wizard on page 0 with OPTION 1 and its defaults (an open wizard is
// closed first). analysis_wizard_open is true until it closes.
void open_analysis_wizard();
// Unload; nothing when it is not open.
void close_analysis_wizard();
QWidget* analysis_wizard();

// The choices the buttons show: the option set, the directions, "Y is:", the "Data2
// relative to Data1." button of OPTION 9 and the checked plot boxes. OPTION 1 with
// its defaults while the wizard is not open.
AnalysisChoices wizard_choices();

// "Data Analysis" of the button panel, once the print window is closed: the graphs
// close, the panel goes and the plots page returns with the earlier choices.
void return_to_plots_page();
// The panel's "Step>>" and "<<Step" as the frame and the range allow.
void sync_panel_step_buttons();
// The panel's "Step>>" (forward) or "<<Step" enabled or not; nothing without the wizard.
void enable_panel_step(bool forward, bool enabled);

// The page in view: 0..2, or 3 for the graph-mode button panel; -1 without a wizard.
int wizard_page();

// The last missing point found by the check on page 0 (frame 0 when none).
bool wizard_missing_point_found();
int wizard_missing_point_frame();

}  // namespace zvk
