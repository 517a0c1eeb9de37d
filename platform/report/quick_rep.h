// TQuickRep: a report form of bands on pages of one size, laid out in millimetres: the title band
// on the first page, the other bands one after another below it, a band taller than the rest of
// a page going on over the next pages at its break points, and the page footer at the bottom of
// every page. Items of the page itself stand at places measured from the page's corner. The
// layout needs no window and no device.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/printable_report.h"
#include "platform/report/report_band.h"

namespace qrep {

// One band, or one slice of it, on a page.
struct TPlacedBand {
  const TQRBand* Band = nullptr;
  double Top = 0;   // mm from the page's top
  double From = 0;  // the slice of the band, mm from its top
  double To = 0;
  int Line = -1;  // the line of a strings band
};

class TQuickRep : public IPrintableReport {
public:
  explicit TQuickRep(std::string title) : ReportTitle(std::move(title)) {}

  std::string ReportTitle;
  double PageWidth = 210;  // A4 portrait
  double PageHeight = 297;
  double LeftMargin = 10, TopMargin = 10, RightMargin = 10, BottomMargin = 10;
  // Told each page laid out, from 0.
  std::function<void(int page)> OnEndPage;

  TQRBand& AddBand(const std::string& name, BandKind kind, double height);
  TQRBand* FindBand(const std::string& name) const;
  // The items of the page itself.
  TQRBand& Page() { return page_; }
  // An item of that name on a band or on the page; null when there is none.
  TQRItem* FindItem(const std::string& name) const;
  const std::vector<std::unique_ptr<TQRBand>>& Bands() const { return bands_; }

  int Prepare() override;
  int PageCount() const override { return static_cast<int>(pages_.size()); }
  const std::vector<TPlacedBand>& PlacedBands(int page) const { return pages_.at(static_cast<std::size_t>(page)); }
  void PaintPage(QPainter& painter, double dotsPerMm, int page) const override {
    PaintPage(painter, dotsPerMm, page, page + 1);
  }
  // The page with the number its page-number items show.
  void PaintPage(QPainter& painter, double dotsPerMm, int page, int number) const;
  QSizeF PageSizeMm() const override { return {PageWidth, PageHeight}; }
  std::string Title() const override { return ReportTitle; }

  // Where the page footer stands on every page, mm from the page's top; its band, or null.
  const TQRBand* Footer() const;
  double FooterTop() const;

private:
  std::vector<std::unique_ptr<TQRBand>> bands_;
  TQRBand page_{"", BandKind::kTitle, 0};
  std::vector<std::vector<TPlacedBand>> pages_;
};

}  // namespace qrep
