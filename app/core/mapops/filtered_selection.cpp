// The filter and the found set of the filtered selection.
#include "app/core/mapops/filtered_selection.h"

#include <cmath>
#include <tuple>
#include <vector>

#include <QLocale>

#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"

namespace {

// The number of a box's text, with either decimal separator; none for a text that is no number.
std::optional<double> Number(const QString& text) {
  bool ok = false;
  // The C locale expects a point, so the comma is replaced first: " 12,5 " gives 12.5, while
  // "1,234.5" becomes "1.234.5" and is no number.
  const double value = QLocale::c().toDouble(text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')), &ok);
  return ok ? std::optional<double>(value) : std::nullopt;
}

// The limit of a checked box; a text that is no number resets the box to `reset` and unchecks it,
// and the test it stands for passes.
std::optional<double> Limit(TFilterLimit& limit, const char* reset) {
  if (!limit.Checked) return std::nullopt;
  const std::optional<double> value = Number(limit.Text);
  // The reset changes the filter itself, so the primitives checked afterwards find the limit
  // unchecked.
  if (!value) {
    limit.Text = QString::fromLatin1(reset);
    limit.Checked = false;
  }
  return value;
}

// IsSet is left out, so two entries that differ only in it count as the same primitive in the set.
auto Key(const CPrimInfo& p) { return std::tie(p.LayerId, p.Kind, p.Info); }

}  // namespace

bool operator<(const CPrimInfo& a, const CPrimInfo& b) { return Key(a) < Key(b); }
bool operator==(const CPrimInfo& a, const CPrimInfo& b) { return Key(a) == Key(b); }

void LimitTextChanged(TFilterLimit& limit, const QString& text) {
  const std::optional<double> value = Number(text);
  if (!value) {
    limit.Text.clear();
    limit.Checked = false;
    return;
  }
  // The text is kept as typed, comma included; Limit parses it again for each primitive tested.
  limit.Text = text;
  // Zero or a negative number leaves the check box as it was, checked or not.
  if (*value > 0) limit.Checked = true;
}

bool TFilteredSelection::ChainPasses(TPrimitive& primitive) {
  if (!Filter.Chains) return false;
  // Both limits are read before any test, so that each bad text is reset even if the other limit
  // decides.
  const std::optional<double> shorter = Limit(Filter.Shorter, "0"), longer = Limit(Filter.Longer, "0");
  if (!shorter && !longer) return true;
  auto& chain = static_cast<TPrimitiveCH&>(primitive);
  std::vector<TUPoint> points;
  chain.CopyPoints(points);
  // The limits may be met by different segments: with Shorter 5 and Longer 10, lengths 3 and 12
  // pass, while 3 and 7 fail.
  bool hasShorter = false, hasLonger = false;
  // A chain of fewer than two points has no segment, so it fails any limit in force.
  for (std::size_t j = 1; j < points.size(); ++j) {
    const double length = std::hypot(points[j].x - points[j - 1].x, points[j].y - points[j - 1].y);
    hasShorter |= shorter && length < *shorter;
    hasLonger |= longer && length > *longer;
  }
  return (!shorter || hasShorter) && (!longer || hasLonger);
}

bool TFilteredSelection::PolygonPasses(TPrimitive& primitive) {
  if (!Filter.Polygons) return false;
  const double area = static_cast<TPrimitivePG&>(primitive).Get_Area();
  const std::optional<double> least = Limit(Filter.AreaMin, ""), most = Limit(Filter.AreaMax, "");
  // Both bounds are inclusive: with 100 and 200, areas of exactly 100 and 200 pass.
  return (!least || area >= *least) && (!most || area <= *most);
}

bool TFilteredSelection::CheckPrimitive(TPrimitive& primitive, std::int32_t layerId) {
  const int kind = primitive.Get_PrimitiveType();
  bool passes = false;
  switch (kind) {
    case prim_kind::Label: passes = Filter.Labels; break;
    case prim_kind::Symbol: passes = Filter.Symbols; break;
    case prim_kind::Text: passes = Filter.Texts; break;
    case prim_kind::GeoPoint: passes = Filter.Geosets; break;
    case prim_kind::Chain: passes = ChainPasses(primitive); break;
    case prim_kind::Polygon: passes = PolygonPasses(primitive); break;
    default: break;
  }
  // A primitive checked twice is kept once. One that fails now is not removed if an earlier check
  // found it.
  if (passes) found_.insert({layerId, kind, primitive.Get_Info(), 1});
  return passes;
}

std::optional<CPrimInfo> TFilteredSelection::First() {
  if (found_.empty()) return std::nullopt;
  return current_ = *found_.begin();
}

std::optional<CPrimInfo> TFilteredSelection::Last() {
  if (found_.empty()) return std::nullopt;
  return current_ = *found_.rbegin();
}

std::optional<CPrimInfo> TFilteredSelection::Previous() {
  if (found_.empty()) return std::nullopt;
  if (!current_) return First();
  // The search cannot miss: current_ is only ever set from found_, and nothing is taken out of
  // found_. Removing entries would require resetting current_ too.
  const auto at = found_.find(*current_);
  // At the first primitive the current one stays and is returned again; browsing does not wrap
  // around.
  if (at != found_.begin()) current_ = *std::prev(at);
  return current_;
}

std::optional<CPrimInfo> TFilteredSelection::Next() {
  if (found_.empty()) return std::nullopt;
  if (!current_) return First();
  // Stepping on with std::next is valid only because find succeeds here; from end() it would be
  // undefined.
  const auto at = std::next(found_.find(*current_));
  if (at != found_.end()) current_ = *at;
  return current_;
}
