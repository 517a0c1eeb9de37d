/*
 * Paints a report page by page onto a paged device, and runs the same painting through a PDF
 * writer to make a file. The PDF goes to the temporary of an atomic save and the commit comes
 * last, so an exception on the way skips it.
 */
#include "platform/report/report_output.h"

#include <cerrno>

#include <QFile>
#include <QMarginsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include "platform/report/printable_report.h"
#include "utils/atomic_save.h"
#include "utils/exception.h"
#include "utils/write_failure.h"

namespace qrep {

void PrintReport(IPrintableReport& report, QPagedPaintDevice& device) {
  const int pages = report.Prepare();
  // Set before the painter begins, so that the first page already has this layout.
  device.setPageSize(QPageSize(report.PageSizeMm(), QPageSize::Millimeter));
  device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  QPainter painter;
  if (!painter.begin(&device)) throw Exception("Не може да се печата на избраното устройство.");
  const double dotsPerMm = device.logicalDpiX() / kMmPerInch;
  for (int page = 0; page < pages; ++page) {
    // Beginning the painter opened the first page, so three pages take two breaks.
    if (page > 0) device.newPage();
    report.PaintPage(painter, dotsPerMm, page);
  }
  painter.end();
}

void SaveReportPdf(IPrintableReport& report, const std::string& path, int dotsPerInch) {
  atomic_save::File save(path);
  // The writer reports no failed write of its own: its file is ours, and asked after the end.
  QFile out(QString::fromStdString(save.TempPath().string()));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) write_failure::Throw(errno, path);
  {
    QPdfWriter writer(&out);
    writer.setResolution(dotsPerInch);
    writer.setTitle(QString::fromStdString(report.Title()));
    PrintReport(report, writer);
  }
  // Asked once the writer is gone, so that what it writes while finishing counts too.
  if (!out.flush() || out.error() != QFileDevice::NoError) write_failure::Throw(errno, path);
  out.close();
  save.Commit();
}

}  // namespace qrep
