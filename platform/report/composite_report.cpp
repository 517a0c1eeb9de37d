/*
 * Runs several report forms as one job: Prepare rebuilds the list through OnAddReports and lays
 * each form out, and page counts and painting then walk that same list in order.
 */
#include "platform/report/composite_report.h"

#include "platform/report/quick_rep.h"

namespace qrep {

int TQRCompositeReport::Prepare() {
  reports_.clear();
  if (OnAddReports) OnAddReports();
  for (TQuickRep* report : reports_) report->Prepare();
  if (OnFinished) OnFinished();
  return PageCount();
}

int TQRCompositeReport::PageCount() const {
  int pages = 0;
  for (const TQuickRep* report : reports_) pages += report->PageCount();
  return pages;
}

void TQRCompositeReport::PaintPage(QPainter& painter, double dotsPerMm, int page) const {
  int number = page;
  for (const TQuickRep* report : reports_) {
    // With forms of 2 and 3 pages, page 3 becomes page 1 of the second form and is numbered 4.
    if (number < report->PageCount()) return report->PaintPage(painter, dotsPerMm, number, page + 1);
    number -= report->PageCount();
  }
}

QSizeF TQRCompositeReport::PageSizeMm() const {
  return reports_.empty() ? QSizeF(210, 297) : reports_.front()->PageSizeMm();
}

}  // namespace qrep
