#include "platform/printer.h"

#include <QDir>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

namespace zvk {

namespace {

std::unique_ptr<QPrinter> letter_printer(const QString& job_name) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setDocName(job_name);
  printer->setPageSize(QPageSize(QPageSize::Letter));
  return printer;
}

void to_pdf(QPrinter& printer, const QString& path) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
}

class SystemPrinter : public PrinterBackend {
 public:
  std::unique_ptr<QPrinter> open(const QString& job_name, bool ask) override {
    auto printer = letter_printer(job_name);
    const QString pdf = print_redirect_path();
    if (!pdf.isEmpty()) {
      to_pdf(*printer, pdf);
      return printer;
    }
    if (ask) {
      QPrintDialog dialog(printer.get());
      if (dialog.exec() != QDialog::Accepted) return nullptr;
    }
    return printer;
  }
};

BackendSlot<PrinterBackend, SystemPrinter>& slot() {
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

FakePrinter::FakePrinter() : folder(QDir::tempPath()) {}

std::unique_ptr<QPrinter> FakePrinter::open(const QString& job_name, bool) {
  jobs << job_name;
  if (cancel) return nullptr;
  auto printer = letter_printer(job_name);
  const QString path = QDir(folder).filePath(QStringLiteral("job-%1.pdf").arg(jobs.size()));
  to_pdf(*printer, path);
  files << path;
  return printer;
}

}  // namespace zvk
