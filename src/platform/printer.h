// The printer: letter paper. Jobs go through the installed backend: the system's
// printers in the program (with ZVK_PRINT_TO_PDF set, every job goes to that PDF file
// instead), PDF files in a folder of the test's choosing in tests.
#pragma once

#include "platform/app_paths.h"
#include "platform/backend_slot.h"

#include <QString>
#include <QStringList>
#include <memory>

class QPainter;
class QPdfWriter;
class QPrinter;
class QBuffer;

namespace zvk {

class PrinterBackend {
 public:
  virtual ~PrinterBackend() = default;
  // A printer for one job on letter paper, or nullptr when the user cancels.
  virtual std::unique_ptr<QPrinter> open(const QString& job_name, bool ask) = 0;
  // Whether there is a printer to print on (every job sent to a PDF counts as one).
  virtual bool has_printer() = 0;
};

PrinterBackend& printer_backend();
std::unique_ptr<PrinterBackend> set_printer_backend(std::unique_ptr<PrinterBackend> backend);

// `ask` shows the platform's print dialog unless printing goes to a PDF.
std::unique_ptr<QPrinter> open_printer(const QString& job_name, bool ask);
// The PDF file every job is redirected to (ZVK_PRINT_TO_PDF), or empty.
QString print_redirect_path();
// Whether a printer is installed (asked of the installed backend).
bool printer_installed();

class PainterSurface;

// A printed document's surface, its pages on letter paper at the full page: on a new
// printer document, or while a PdfBook is open on the book's next page. nullptr when
// the user cancelled; a surface that is not active() when the printer could not start.
std::unique_ptr<PainterSurface> open_print_surface(const QString& job_name);

// Printing into one PDF file instead of the printer: while the book is open, every
// document printed (open_print_surface) adds its pages to it, in order. The file is
// written whole by finish(), so a failure never leaves part of it; without finish()
// nothing is written.
class PdfBook {
 public:
  explicit PdfBook(const QString& path);
  ~PdfBook();
  PdfBook(const PdfBook&) = delete;
  PdfBook& operator=(const PdfBook&) = delete;

  // Documents printed into the book so far.
  int documents() const { return documents_; }
  // Ends the book and writes the file (replacing an older one only when all went well).
  WriteResult finish();

 private:
  friend std::unique_ptr<PainterSurface> open_print_surface(const QString& job_name);
  QPainter* next_document();

  QString path_;
  std::unique_ptr<QBuffer> buffer_;
  std::unique_ptr<QPdfWriter> writer_;
  std::unique_ptr<QPainter> painter_;
  int documents_ = 0;
  bool finished_ = false;
};

// The test printer: job k goes to "<folder>/job-<k>.pdf" (folder: a temporary folder
// unless set); `jobs` lists the job names, `files` the PDFs, in order.
class FakePrinter : public PrinterBackend {
 public:
  FakePrinter();
  std::unique_ptr<QPrinter> open(const QString& job_name, bool ask) override;
  QString folder;
  QStringList jobs, files;
  bool cancel = false;  // answer the job as a cancelled print dialog
  bool installed = true;  // has_printer(): false plays a computer without a printer
  bool has_printer() override { return installed; }
};
using ScopedFakePrinter = ScopedBackend<PrinterBackend, FakePrinter>;

}  // namespace zvk
