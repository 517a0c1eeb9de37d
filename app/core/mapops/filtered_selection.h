// The filter of a map view's filtered selection and the primitives it found: which kinds pass,
// chains by the length of their segments and polygons by their area, what becomes of a limit whose
// text is no number, and the found primitives in their order with the one being shown.
#pragma once

#include <cstdint>
#include <optional>
#include <set>

#include <QString>

class TPrimitive;

// One limit: its check box and the text of its edit box.
struct TFilterLimit {
  bool Checked = false;
  QString Text;
};

struct TSelectionFilter {
  bool Chains = true;
  TFilterLimit Shorter, Longer;  // a segment shorter / longer than the limit
  bool Polygons = false;
  TFilterLimit AreaMin, AreaMax;  // the area at least / at most the limit
  bool Texts = false, Labels = false, Symbols = false, Geosets = false;
};

// A new text typed into a limit's box: a number above 0 checks the limit, one of 0 or less changes
// nothing, a text that is no number is replaced by an empty one and unchecks the limit.
void LimitTextChanged(TFilterLimit& limit, const QString& text);

// One found primitive; ordered by layer, kind, Info.
struct CPrimInfo {
  std::int32_t LayerId = 0, Kind = 0, Info = 0;
  std::uint8_t IsSet = 0;
  friend bool operator<(const CPrimInfo& a, const CPrimInfo& b);
  friend bool operator==(const CPrimInfo& a, const CPrimInfo& b);
};

class TFilteredSelection {
public:
  // Applies the filter to the positioned primitive of the layer; one that passes is remembered.
  // A checked limit whose text is no number is reset (a chain's to "0", a polygon's to empty),
  // unchecked, and passed for this primitive.
  bool CheckPrimitive(TPrimitive& primitive, std::int32_t layerId);

  const std::set<CPrimInfo>& Found() const { return found_; }
  // The primitive being shown, none before browsing.
  const std::optional<CPrimInfo>& Current() const { return current_; }
  // The browsing buttons; each does nothing and answers none while nothing was found.
  std::optional<CPrimInfo> First();
  std::optional<CPrimInfo> Last();
  std::optional<CPrimInfo> Previous();
  std::optional<CPrimInfo> Next();

  TSelectionFilter Filter;

private:
  bool ChainPasses(TPrimitive& chain);
  bool PolygonPasses(TPrimitive& polygon);

  std::set<CPrimInfo> found_;
  std::optional<CPrimInfo> current_;
};
