// The printer: letter paper. Jobs go through the installed backend: the system's
// printers in the program (with ZVK_PRINT_TO_PDF set, every job goes to that PDF file
// instead), PDF files in a folder of the test's choosing in tests.
#pragma once

#include "platform/backend_slot.h"

#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;

namespace zvk {

class PrinterBackend {
 public:
  virtual ~PrinterBackend() = default;
  // A printer for one job on letter paper, or nullptr when the user cancels.
  virtual std::unique_ptr<QPrinter> open(const QString& job_name, bool ask) = 0;
};

PrinterBackend& printer_backend();
std::unique_ptr<PrinterBackend> set_printer_backend(std::unique_ptr<PrinterBackend> backend);

// `ask` shows the platform's print dialog unless printing goes to a PDF.
std::unique_ptr<QPrinter> open_printer(const QString& job_name, bool ask);
// The PDF file every job is redirected to (ZVK_PRINT_TO_PDF), or empty.
QString print_redirect_path();

// The test printer: job k goes to "<folder>/job-<k>.pdf" (folder: a temporary folder
// unless set); `jobs` lists the job names, `files` the PDFs, in order.
class FakePrinter : public PrinterBackend {
 public:
  FakePrinter();
  std::unique_ptr<QPrinter> open(const QString& job_name, bool ask) override;
  QString folder;
  QStringList jobs, files;
  bool cancel = false;  // answer the job as a cancelled print dialog
};
using ScopedFakePrinter = ScopedBackend<PrinterBackend, FakePrinter>;

}  // namespace zvk
