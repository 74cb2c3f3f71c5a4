// The print selection window `print_form` ("Print"): a check box per view of the
// graph screens (cover sheet, each graph, the data table), the number of copies, and
// "OK", which prints the checked items one printer document per item and copy. While
// it shows, print mode is on and the graph windows' and main window's menus are hidden.
#pragma once

#include <QString>

class QWidget;

namespace zvk {

// Closes an earlier print window, then opens a new one (Load) and returns it.
QWidget* open_print_form();
// The open print window, or nullptr.
QWidget* print_form();
// Closes the print window (Unload): menus back, print mode off, the graph in view
// gets the focus. Nothing when none is open.
void close_print_form();

// The page readers behind "OK", each one printer document; false when the printer
// could not be opened or started (the reason in `error`, empty for a cancel).
bool print_cover_sheet_job(QString* error = nullptr);
bool print_data_table_job(QString* error = nullptr);
// Graph window k's custom plot from the values its window holds (it is not rebuilt).
bool print_custom_plot_job(int k, QString* error = nullptr);

}  // namespace zvk
