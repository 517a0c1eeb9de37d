// TQRBand: a horizontal strip of a report form that holds items: the title of the first page,
// a strings band printed once per line of its list, a sub-detail, a child printed after the band
// it belongs to, a detail, and the footer of every page. Items are made and freed at run time and
// found by name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/report/report_item.h"

namespace qrep {

enum class BandKind { kTitle, kStrings, kSubDetail, kChild, kDetail, kPageFooter };

class TQRBand {
public:
  TQRBand(std::string name, BandKind kind, double height) : Name(std::move(name)), Kind(kind), Height(height) {}

  std::string Name;
  BandKind Kind;
  double Height;  // mm; of a strings band, the height of one line
  bool Enabled = true;
  // Never left alone at the bottom of a page: moves to the next page together with the band
  // printed before it when both do not fit where that band stands.
  bool KeepWithPrevious = false;
  bool ForceNewPage = false;
  // A strings band's list, one print per line.
  std::vector<std::string> Lines;
  // Heights (mm from the band's top) where a band taller than the rest of a page may go on over
  // the next page; a band without any is cut at the page's bottom.
  std::vector<double> BreakPoints;
  // The band a child band follows; informative, children follow their band in the list.
  const TQRBand* Parent = nullptr;

  TQRItem& Add(const std::string& name, ItemKind kind);
  TQRItem& AddLabel(const std::string& name, double left, double top, const std::string& caption, const TQRFont& font);
  TQRItem& AddRule(const std::string& name, ItemKind kind, double left, double top, double width, double height);
  // Null when the band holds no item of that name.
  TQRItem* Find(const std::string& name) const;
  // Frees the item of that name; false when there is none.
  bool Remove(const std::string& name);
  const std::vector<std::unique_ptr<TQRItem>>& Items() const { return items_; }

  // The height the band takes on paper: a strings band's lines together.
  double PrintedHeight() const;

private:
  std::vector<std::unique_ptr<TQRItem>> items_;
};

}  // namespace qrep
