/*
 * Routes print jobs through a replaceable backend held in a lazily created slot, with
 * SystemPrinter as the default. Every printer it hands out uses letter paper at high resolution.
 * It goes to the PDF named by ZVK_PRINT_TO_PDF when that is set, otherwise to the system printer
 * after an optional dialog. open_print_surface paints either on a fresh printer or, while a
 * PdfBook is registered in g_book, on the book's single shared painter. A PdfBook renders every
 * document into an in-memory buffer and writes the file only in finish().
 */
#include "platform/printer.h"

#include "platform/painter_surface.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace zvk {

namespace {

// Every printer, system or fake, starts from this: high resolution, the job name as document name,
// letter paper.
std::unique_ptr<QPrinter> letter_printer(const QString& job_name) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setDocName(job_name);
  printer->setPageSize(QPageSize(QPageSize::Letter));
  return printer;
}

// Setting an output file name makes the printer write a PDF there instead of sending to a device.
void to_pdf(QPrinter& printer, const QString& path) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
}

class SystemPrinter : public PrinterBackend {
 public:
  std::unique_ptr<QPrinter> open(const QString& job_name, bool ask) override {
    auto printer = letter_printer(job_name);
    // The redirect is checked before the dialog, so with ZVK_PRINT_TO_PDF set no dialog shows even
    // when ask is true.
    const QString pdf = print_redirect_path();
    if (!pdf.isEmpty()) {
      to_pdf(*printer, pdf);
      return printer;
    }
    if (ask) {
      QPrintDialog dialog(printer.get());
      // A rejected dialog yields nullptr, which callers treat as a cancelled job.
      if (dialog.exec() != QDialog::Accepted) return nullptr;
    }
    return printer;
  }
  bool has_printer() override {
    // A set redirect counts as a printer even on a machine with no system printers.
    return !print_redirect_path().isEmpty() || !QPrinterInfo::availablePrinterNames().isEmpty();
  }
};

// The open book that open_print_surface paints into. Only the first book constructed while none is
// registered gets here; finish() or the destructor clears it.
PdfBook* g_book = nullptr;

BackendSlot<PrinterBackend, SystemPrinter>& slot() {
  // Function-local static, created on first use, so the default backend exists before any call
  // needs it.
  static BackendSlot<PrinterBackend, SystemPrinter> s;
  return s;
}

}  // namespace

PrinterBackend& printer_backend() { return slot().get(); }
std::unique_ptr<PrinterBackend> set_printer_backend(std::unique_ptr<PrinterBackend> backend) {
  return slot().install(std::move(backend));
}

QString print_redirect_path() { return QString::fromLocal8Bit(qgetenv("ZVK_PRINT_TO_PDF")); }

std::unique_ptr<QPrinter> open_printer(const QString& job_name, bool ask) {
  return printer_backend().open(job_name, ask);
}

bool printer_installed() { return printer_backend().has_printer(); }

std::unique_ptr<PainterSurface> open_print_surface(const QString& job_name) {
  // While a book is open, job_name is unused and no printer is opened.
  if (g_book) {
    QPainter* painter = g_book->next_document();
    // next_document returns nullptr once the book is finished.
    if (!painter) return nullptr;
    return std::make_unique<PainterSurface>(painter);
  }
  std::unique_ptr<QPrinter> printer = open_printer(job_name, false);
  if (!printer) return nullptr;
  // Full-page mode puts the origin at the paper's edge rather than at the printable area.
  printer->setFullPage(true);
  // The surface paints on the printer until it goes; the printer goes with it.
  struct PrinterSurface : PainterSurface {
    // The base is initialised before the member, so p.get() is read while p still owns the
    // printer.
    explicit PrinterSurface(std::unique_ptr<QPrinter> p) : PainterSurface(p.get()), printer(std::move(p)) {}
    // end() runs in the destructor body, before the printer member is destroyed, so painting
    // finishes while the printer still exists.
    ~PrinterSurface() override { end(); }
    std::unique_ptr<QPrinter> printer;
  };
  return std::make_unique<PrinterSurface>(std::move(printer));
}

PdfBook::PdfBook(const QString& path) : path_(path), buffer_(std::make_unique<QBuffer>()) {
  buffer_->open(QIODevice::WriteOnly);
  writer_ = std::make_unique<QPdfWriter>(buffer_.get());
  // The pages of a printer at high resolution, to the paper's edges.
  writer_->setResolution(1200);
  writer_->setPageSize(QPageSize(QPageSize::Letter));
  writer_->setPageMargins(QMarginsF(0, 0, 0, 0));
  writer_->setTitle(QFileInfo(path).completeBaseName());
  writer_->setCreator(QStringLiteral("Zelvan-Kinetics"));
  // A second book made while another is registered is never reached by open_print_surface.
  if (!g_book) g_book = this;
}

PdfBook::~PdfBook() {
  // Without finish() the painter is ended here and the buffer is discarded, so no file is written.
  if (painter_ && painter_->isActive()) painter_->end();
  if (g_book == this) g_book = nullptr;
}

QPainter* PdfBook::next_document() {
  if (finished_) return nullptr;
  if (!painter_) {
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get())) return painter_.get();  // not active: the caller reports it
  } else if (painter_->isActive()) {
    // Only the second and later documents start a page; the first uses the writer's initial page.
    // Three documents give two newPage calls.
    writer_->newPage();
  }
  ++documents_;
  return painter_.get();
}

WriteResult PdfBook::finish() {
  // Unregistered first, so surfaces opened after this go to the printer again.
  if (g_book == this) g_book = nullptr;
  finished_ = true;
  // A book that never got a document, or whose painter fails to end, reports FileError::Other and
  // writes nothing.
  if (!painter_ || !painter_->end()) return {FileError::Other};
  buffer_->close();
  return write_file_atomic(path_, buffer_->data());
}

FakePrinter::FakePrinter() : folder(QDir::tempPath()) {}

std::unique_ptr<QPrinter> FakePrinter::open(const QString& job_name, bool) {
  // The job is logged before the cancel check, so cancelled jobs appear in jobs but not in files.
  jobs << job_name;
  if (cancel) return nullptr;
  auto printer = letter_printer(job_name);
  // The number comes from jobs after the append, so cancelled jobs use up numbers too: a cancelled
  // first job makes the second one job-2.pdf.
  const QString path = QDir(folder).filePath(QStringLiteral("job-%1.pdf").arg(jobs.size()));
  to_pdf(*printer, path);
  files << path;
  return printer;
}

}  // namespace zvk
