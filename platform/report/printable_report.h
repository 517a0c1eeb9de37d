// IPrintableReport: what the preview, the printer and the PDF file need of a report: a
// preparation that lays out the pages and counts them, and each page painted on a device.
#pragma once

#include <QSizeF>

#include <string>

class QPainter;

namespace qrep {

constexpr double kMmPerInch = 25.4;

class IPrintableReport {
public:
  virtual ~IPrintableReport() = default;
  // Lays the pages out afresh; their number.
  virtual int Prepare() = 0;
  virtual int PageCount() const = 0;
  // A page of the last preparation (from 0), the page's corner at the painter's origin.
  virtual void PaintPage(QPainter& painter, double dotsPerMm, int page) const = 0;
  virtual QSizeF PageSizeMm() const = 0;
  virtual std::string Title() const = 0;
};

}  // namespace qrep
