// The report forms on the screen and the printer: the preview window, the printer set-up and the
// print through the system's printers. How the printer is set up can be replaced (tests print to
// a PDF file through it).
#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace qrep {

class IPrintableReport;

// Shows the report's pages in a modal preview, from which the user may print them.
void PreviewReport(QWidget* owner, IPrintableReport& report);
// The printer set-up, then the print; false when the user cancelled the set-up.
bool SetupAndPrintReport(QWidget* owner, IPrintableReport& report);
// The print on the printer as it is set up, without asking.
void PrintReportNow(QWidget* owner, IPrintableReport& report);

// Sets up the printer before a print: asks the user when `ask`, false when the set-up was
// cancelled. The printer dialog unless replaced; gives the one before.
using PrinterSetup = std::function<bool(QWidget* owner, QPrinter& printer, bool ask)>;
PrinterSetup SetPrinterSetup(PrinterSetup setup);

}  // namespace qrep
