// The data table window `Data_grid`: the table of the graph set as a scrollable grid
// of cells, the copy of the whole table to the clipboard (text and picture), and the
// choice of two columns for a custom plot.
#pragma once

#include "graphs/data_table.h"

class QWidget;

namespace zvk {

// Opens the window at the top left of the main window's document area, showing
// `table` from its first row and column; returns it.
QWidget* open_data_grid(DataTable table);

// The table of the current graph set (of the open data table window; empty when
// there is none).
const DataTable& current_data_table();

// The clipboard text of the current table with the cover sheet's lines in front.
QString current_data_table_text();

// Builds the custom plot of the two columns and brings it forward as the next
// graph of the set; nothing when either axis would have no length or a column does
// not exist. True when the plot was made.
bool make_custom_plot(int v_column, int h_column);

}  // namespace zvk
