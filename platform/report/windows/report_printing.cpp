/*
 * Prints a report on a system printer or shows it in a preview, both through the same full-page
 * painting. Direct prints first pass a replaceable set-up step that may cancel them; the preview
 * does not use that step.
 */
#include "platform/report/windows/report_printing.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "platform/report/printable_report.h"
#include "platform/report/report_output.h"

namespace qrep {

namespace {

// One set-up for the whole process, built at first use; the reference lets SetPrinterSetup replace
// it in place.
PrinterSetup& Setup() {
  static PrinterSetup setup = [](QWidget* owner, QPrinter& printer, bool ask) {
    if (!ask) return true;
    QPrintDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
  };
  return setup;
}

// The report's pages fill the paper: the forms keep their own margins.
void PrintOn(IPrintableReport& report, QPrinter& printer) {
  printer.setFullPage(true);
  printer.setDocName(QString::fromStdString(report.Title()));
  PrintReport(report, printer);
}

bool Print(QWidget* owner, IPrintableReport& report, bool ask) {
  QPrinter printer(QPrinter::HighResolution);
  // A cancelled set-up returns before the report is prepared or painted.
  if (!Setup()(owner, printer, ask)) return false;
  PrintOn(report, printer);
  return true;
}

}  // namespace

PrinterSetup SetPrinterSetup(PrinterSetup setup) {
  PrinterSetup before = std::move(Setup());
  Setup() = std::move(setup);
  return before;
}

void PreviewReport(QWidget* owner, IPrintableReport& report) {
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog preview(&printer, owner);
  preview.setWindowTitle(QString::fromStdString(report.Title()));
  // The preview may ask for its pages more than once, and each request prepares the report again.
  // Capturing it by reference holds because exec blocks until the window closes.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                   [&report](QPrinter* device) { PrintOn(report, *device); });
  preview.exec();
}

bool SetupAndPrintReport(QWidget* owner, IPrintableReport& report) { return Print(owner, report, true); }

void PrintReportNow(QWidget* owner, IPrintableReport& report) { Print(owner, report, false); }

}  // namespace qrep
