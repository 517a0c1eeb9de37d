// A report on a paged device (a printer, a PDF writer) and as a PDF file.
#pragma once

#include <string>

class QPagedPaintDevice;

namespace qrep {

class IPrintableReport;

// Prepares the report and paints every page onto the device, which takes the report's page size
// without margins. Raises Exception when the device cannot be painted on.
void PrintReport(IPrintableReport& report, QPagedPaintDevice& device);
// The report as a PDF file at that resolution; Exception when the file cannot be written.
void SaveReportPdf(IPrintableReport& report, const std::string& path, int dotsPerInch = 600);

}  // namespace qrep
