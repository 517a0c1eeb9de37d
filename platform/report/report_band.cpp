/*
 * Builds and looks up the items a band owns. AddLabel and AddRule go through Add, so Find, Remove
 * and painting see their items like any other, in the order they were added.
 */
#include "platform/report/report_band.h"

#include <algorithm>

namespace qrep {

TQRItem& TQRBand::Add(const std::string& name, ItemKind kind) {
  items_.push_back(std::make_unique<TQRItem>(name, kind));
  // The band owns the item; the reference holds while others are added and ends with Remove or the
  // band.
  return *items_.back();
}

TQRItem& TQRBand::AddLabel(const std::string& name, double left, double top, const std::string& caption,
                           const TQRFont& font) {
  TQRItem& item = Add(name, ItemKind::kLabel);
  item.Left = left;
  item.Top = top;
  item.Caption = caption;
  item.Font = font;
  return item;
}

TQRItem& TQRBand::AddRule(const std::string& name, ItemKind kind, double left, double top, double width,
                          double height) {
  TQRItem& item = Add(name, kind);
  item.Left = left;
  item.Top = top;
  item.Width = width;
  item.Height = height;
  item.AutoSize = false;
  return item;
}

TQRItem* TQRBand::Find(const std::string& name) const {
  for (const auto& item : items_)
    if (item->Name == name) return item.get();
  return nullptr;
}

bool TQRBand::Remove(const std::string& name) {
  const auto found = std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item->Name == name; });
  if (found == items_.end()) return false;
  items_.erase(found);
  return true;
}

double TQRBand::PrintedHeight() const {
  return Kind == BandKind::kStrings ? Height * static_cast<double>(Lines.size()) : Height;
}

}  // namespace qrep
