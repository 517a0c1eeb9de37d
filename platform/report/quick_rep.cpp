// The layout of a report form's bands over pages and the painting of one page.
#include "platform/report/quick_rep.h"

#include <QPainter>
#include <QPen>
#include <QSvgRenderer>

#include <algorithm>

namespace qrep {

namespace {

// Rules and frames print as thin as the forms' default pen.
constexpr double kPenWidthMm = 0.2;

// Places bands one after another on pages of a usable height.
class BandLayout {
public:
  // Starts with one empty page, so pages_.back() is valid throughout and a form with nothing to
  // place still counts one page. y_ runs from 0 below the top margin to usable_.
  BandLayout(double top, double usable) : top_(top), usable_(usable) { pages_.emplace_back(); }

  void Place(const TQRBand& band) {
    // A page that holds nothing but title bands does not count as started, so a forced break right
    // after the title adds no page.
    if (band.ForceNewPage && HoldsBody()) NewPage();
    const double height = band.PrintedHeight();
    if (band.Kind == BandKind::kStrings && band.Lines.empty()) return;
    if (band.KeepWithPrevious && y_ + height > usable_) KeepWithPrevious(height);
    if (band.Kind == BandKind::kStrings) {
      for (std::size_t i = 0; i < band.Lines.size(); ++i) {
        if (y_ + band.Height > usable_ && y_ > 0) NewPage();
        Put(band, 0, band.Height, static_cast<int>(i));
      }
      return;
    }
    // A band that fits a whole page is moved, never cut. With 277 mm usable and y_ at 200, one of
    // 100 mm goes to the next page, while one of 500 mm starts here and is sliced below.
    if (y_ + height > usable_ && y_ > 0 && height <= usable_) NewPage();
    // That 500 mm band with break points 50, 250 and 400: 77 mm are left, so 0 to 50 goes here; on
    // the next page 400 is 350 mm away and too far, so 50 to 250; then 250 to 500 ends it. The
    // cuts move on only while usable_ is above 0.
    for (double from = 0;;) {
      const double room = usable_ - y_;
      if (height - from <= room) {
        Put(band, from, height, -1);
        return;
      }
      double cut = from;
      for (const double at : band.BreakPoints)
        if (at > from && at - from <= room) cut = std::max(cut, at);
      // No break point lies within reach: a page already in use is left, and the same slice is
      // tried again with the full height.
      if (cut == from) {
        if (y_ > 0) {
          NewPage();
          continue;
        }
        cut = from + room;  // no break point fits a whole page: the band is cut at its bottom
      }
      Put(band, from, cut, -1);
      NewPage();
      from = cut;
    }
  }

  std::vector<std::vector<TPlacedBand>> Pages() && { return std::move(pages_); }

private:
  void Put(const TQRBand& band, double from, double to, int line) {
    // Keeps a pointer to the band, so the band must outlive the laid-out pages. Top counts from
    // the page's edge, y_ from the top margin.
    pages_.back().push_back({&band, top_ + y_, from, to, line});
    y_ += to - from;
  }
  void NewPage() {
    pages_.emplace_back();
    y_ = 0;
  }
  bool HoldsBody() const {
    return std::any_of(pages_.back().begin(), pages_.back().end(),
                       [](const TPlacedBand& placed) { return placed.Band->Kind != BandKind::kTitle; });
  }
  // The band before goes to a new page with this one when both fit there and it is not alone on
  // its page already.
  void KeepWithPrevious(double height) {
    std::vector<TPlacedBand>& page = pages_.back();
    if (page.size() < 2) return;
    // Copied, because pop_back destroys the entry and NewPage may reallocate pages_; page must not
    // be used after that.
    const TPlacedBand previous = page.back();
    const double previousHeight = previous.To - previous.From;
    // Only a whole band moves: a line of a strings band or a slice stays where it is, and Place
    // goes on as for any other band.
    if (previous.Line >= 0 || previous.From > 0 || previous.To < previous.Band->Height) return;
    if (previousHeight + height > usable_) return;
    page.pop_back();
    NewPage();
    Put(*previous.Band, 0, previous.Band->Height, -1);
  }

  double top_;
  double usable_;
  double y_ = 0;
  std::vector<std::vector<TPlacedBand>> pages_;
};

void PaintItem(QPainter& painter, const TQRItem& item, double left, double top, double dotsPerMm,
               const std::string& text) {
  if (!item.Enabled) return;
  const auto dots = [dotsPerMm](double mm) { return mm * dotsPerMm; };
  const QRectF box(dots(left + item.BoxLeft(text)), dots(top + item.Top), dots(item.BoxWidth(text)),
                   dots(item.BoxHeight()));
  QPen pen(Qt::black);
  pen.setWidthF(dots(kPenWidthMm));
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  switch (item.Kind) {
    case ItemKind::kHorzRule:
      painter.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
      return;
    case ItemKind::kVertRule:
      painter.drawLine(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.bottom()));
      return;
    case ItemKind::kFrame: painter.drawRect(box); return;
    case ItemKind::kImage: {
      QSvgRenderer picture(item.Svg);
      if (picture.isValid()) {
        picture.setAspectRatioMode(Qt::IgnoreAspectRatio);
        picture.render(&painter, box);
      }
      painter.setPen(pen);
      // Drawn for a picture that is not valid too, so its place still shows.
      if (item.Framed) painter.drawRect(box);
      return;
    }
    case ItemKind::kLabel:
    case ItemKind::kPageNumber:
    case ItemKind::kExpression: break;
  }
  // Indexed by Align, so the order must be that of its enumerators.
  static constexpr Qt::Alignment kAlignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  int flags = static_cast<int>(kAlignments[static_cast<int>(item.Alignment)] | Qt::AlignTop) | Qt::TextDontClip;
  if (item.WordWrap) flags |= Qt::TextWordWrap;
  painter.setFont(item.Font.Font());
  painter.drawText(box, flags, QString::fromStdString(text));
  if (item.Framed) painter.drawRect(box);
}

// A text belongs to the slice its top stands in; a shape to every slice it crosses, clipped. A
// clipped text would still be in the file's text.
bool InSlice(const TQRItem& item, double from, double to) {
  // Half open, so a text at 50 with a cut at 50 prints once, in the later slice.
  if (item.IsText()) return item.Top >= from && item.Top < to;
  return item.Top < to && item.Top + item.Height > from;
}

void PaintBand(QPainter& painter, const TQRBand& band, double left, double top, double dotsPerMm, int line, int number,
               double from = 0, double to = 1e9) {
  for (const auto& item : band.Items()) {
    if (!InSlice(*item, from, to)) continue;
    std::string text = item->Caption;
    if (item->Kind == ItemKind::kPageNumber) text = std::to_string(number);
    // Outside a strings band line is -1 and the item prints as empty text.
    if (item->Kind == ItemKind::kExpression)
      text = line >= 0 && line < static_cast<int>(band.Lines.size()) ? band.Lines[static_cast<std::size_t>(line)] : "";
    PaintItem(painter, *item, left, top, dotsPerMm, text);
  }
}

}  // namespace

TQRBand& TQuickRep::AddBand(const std::string& name, BandKind kind, double height) {
  bands_.push_back(std::make_unique<TQRBand>(name, kind, height));
  return *bands_.back();
}

TQRBand* TQuickRep::FindBand(const std::string& name) const {
  for (const auto& band : bands_)
    if (band->Name == name) return band.get();
  return nullptr;
}

TQRItem* TQuickRep::FindItem(const std::string& name) const {
  if (TQRItem* item = page_.Find(name)) return item;
  for (const auto& band : bands_)
    if (TQRItem* item = band->Find(name)) return item;
  return nullptr;
}

const TQRBand* TQuickRep::Footer() const {
  for (const auto& band : bands_)
    if (band->Kind == BandKind::kPageFooter && band->Enabled) return band.get();
  return nullptr;
}

double TQuickRep::FooterTop() const {
  const TQRBand* footer = Footer();
  return PageHeight - BottomMargin - (footer ? footer->Height : 0);
}

int TQuickRep::Prepare() {
  // With an A4 page, margins of 10 and a footer of 15 mm, the footer stands at 272 and 262 mm are
  // usable.
  BandLayout layout(TopMargin, FooterTop() - TopMargin);
  // Cleared by the first band handed to the layout, whatever its kind, so a title listed after
  // another band is left out.
  bool first = true;
  for (const auto& band : bands_) {
    if (!band->Enabled || band->Kind == BandKind::kPageFooter) continue;
    // Only the first page has a title.
    if (band->Kind == BandKind::kTitle && !first) continue;
    layout.Place(*band);
    first = false;
  }
  pages_ = std::move(layout).Pages();
  // Runs after the whole layout, so PageCount is already final inside the callback.
  if (OnEndPage)
    for (int page = 0; page < PageCount(); ++page) OnEndPage(page);
  return PageCount();
}

void TQuickRep::PaintPage(QPainter& painter, double dotsPerMm, int page, int number) const {
  const double width = PageWidth - LeftMargin - RightMargin;
  for (const TPlacedBand& placed : PlacedBands(page)) {
    const bool slice = placed.From > 0 || placed.To < placed.Band->Height;
    painter.save();
    if (slice)
      painter.setClipRect(QRectF(LeftMargin * dotsPerMm, placed.Top * dotsPerMm, width * dotsPerMm,
                                 (placed.To - placed.From) * dotsPerMm));
    // The band's origin is moved up by From: a slice from 50 placed at 10 has its origin at -40,
    // and an item at 60 lands at 20.
    PaintBand(painter, *placed.Band, LeftMargin, placed.Top - placed.From, dotsPerMm, placed.Line, number,
              slice ? placed.From : 0, slice ? placed.To : 1e9);
    painter.restore();
  }
  if (const TQRBand* footer = Footer()) PaintBand(painter, *footer, LeftMargin, FooterTop(), dotsPerMm, -1, number);
  PaintBand(painter, page_, 0, 0, dotsPerMm, -1, number);
}

}  // namespace qrep
