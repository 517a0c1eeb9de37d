#include "platform/report/report_output.h"

#include <QMarginsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include "platform/report/printable_report.h"
#include "utils/atomic_save.h"
#include "utils/exception.h"

namespace qrep {

void PrintReport(IPrintableReport& report, QPagedPaintDevice& device) {
  const int pages = report.Prepare();
  device.setPageSize(QPageSize(report.PageSizeMm(), QPageSize::Millimeter));
  device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  QPainter painter;
  if (!painter.begin(&device)) throw Exception("Не може да се печата на избраното устройство.");
  const double dotsPerMm = device.logicalDpiX() / kMmPerInch;
  for (int page = 0; page < pages; ++page) {
    if (page > 0) device.newPage();
    report.PaintPage(painter, dotsPerMm, page);
  }
  painter.end();
}

void SaveReportPdf(IPrintableReport& report, const std::string& path, int dotsPerInch) {
  try {
    atomic_save::File save(path);
    {
      // The writer closes its file when it goes; only then is the file whole.
      QPdfWriter writer(QString::fromStdString(save.TempPath().string()));
      writer.setResolution(dotsPerInch);
      writer.setTitle(QString::fromStdString(report.Title()));
      PrintReport(report, writer);
    }
    save.Commit();
  } catch (const Exception&) {
    throw Exception("Файлът " + path + " не може да се запише.");
  }
}

}  // namespace qrep
