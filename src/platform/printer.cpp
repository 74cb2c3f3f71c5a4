#include "platform/printer.h"

#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

namespace zvk {

QString print_redirect_path() { return QString::fromLocal8Bit(qgetenv("ZVK_PRINT_TO_PDF")); }

std::unique_ptr<QPrinter> open_printer(const QString& job_name, bool ask) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setDocName(job_name);
  printer->setPageSize(QPageSize(QPageSize::Letter));
  const QString pdf = print_redirect_path();
  if (!pdf.isEmpty()) {
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    return printer;
  }
  if (ask) {
    QPrintDialog dialog(printer.get());
    if (dialog.exec() != QDialog::Accepted) return nullptr;
  }
  return printer;
}

}  // namespace zvk
