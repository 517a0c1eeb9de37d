// TQRCompositeReport: report forms printed one after another as one job, their pages numbered on
// from one form to the next. The forms are asked for anew at every preparation.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/report/printable_report.h"

namespace qrep {

class TQuickRep;

class TQRCompositeReport : public IPrintableReport {
public:
  explicit TQRCompositeReport(std::string title) : title_(std::move(title)) {}

  // Adds the forms (through Add) at every preparation.
  std::function<void()> OnAddReports;
  // Told once every preparation has ended.
  std::function<void()> OnFinished;

  void Add(TQuickRep& report) { reports_.push_back(&report); }
  const std::vector<TQuickRep*>& Reports() const { return reports_; }

  int Prepare() override;
  int PageCount() const override;
  void PaintPage(QPainter& painter, double dotsPerMm, int page) const override;
  // The size of the first form's pages.
  QSizeF PageSizeMm() const override;
  std::string Title() const override { return title_; }

private:
  std::string title_;
  std::vector<TQuickRep*> reports_;
};

}  // namespace qrep
