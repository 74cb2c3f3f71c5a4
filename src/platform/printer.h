// The printer: letter paper; with ZVK_PRINT_TO_PDF set, every job goes to that PDF
// file instead (how tests and headless runs check printed pages).
#pragma once

#include <QString>
#include <memory>

class QPrinter;

namespace zvk {

// A printer for one job on letter paper, or nullptr when the user cancels the print
// dialog. `ask` shows the platform's print dialog unless printing goes to a PDF.
std::unique_ptr<QPrinter> open_printer(const QString& job_name, bool ask);

// The PDF file every job is redirected to, or empty.
QString print_redirect_path();

}  // namespace zvk
