// TMapPainter: the point work of a map drawing: texts, labels by their style (fractions, stacked
// lines, circles, short polygon numbers, number and height of point labels), symbols and
// geodetic points with their directions to visible points.
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "layerstore/cache.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "shapecore/cache_record.h"
#include "shapecore/label_text.h"
#include "shapecore/map_painter.h"
#include "shapecore/theme_filter.h"
#include "tools/paint_style.h"
#include "viewkit/bundles.h"
#include "viewkit/primitives.h"

namespace {

// Compared with the view index of a plain text in Text; a match adds a circle around it. Labels
// return before that test.
constexpr int kCircledTextIndex = 62;
// The direction lines of a geodetic point and their arrowheads use these two bundles whatever the
// layer, unlike the point's own symbol, which goes through the layer's view index.
constexpr int kDirectionLineBundle = 10;
constexpr int kDirectionTextBundle = 24;

// The polygon label type that shows the polygon's number.
constexpr int kNumberLabelType = 2;

// A null mask, a negative index or an index past the end of the mask counts as visible: with a
// mask of 8 bits, index 8 is not hidden.
bool Hidden(const TBits* mask, int userIndex) {
  return mask && userIndex >= 0 && static_cast<std::size_t>(userIndex) < mask->size() &&
         (*mask)[userIndex];
}

}  // namespace

// Text, Symbol and Geoset call this before they read their record. They share one flag, so a small
// object of one kind also stops the other two. The test relies on objects arriving from large to
// small.
bool TMapPainter::SmallThingsPass(const TCacheObjInfo& head) {
  // The W_ and D_ test rejects the object without clearing the flag, so it decides nothing about
  // later objects.
  if (!smallThings_ || W_ > D_) return false;
  // The size is width plus height, not area, so a flat box still counts: 30 by 0 gives 30.
  const double size =
      static_cast<double>(head.XMax - head.XMin) + static_cast<double>(head.YMax - head.YMin);
  // The first thing under the minimum size means all that follow are as small: stop drawing them.
  if (size < Z_) smallThings_ = false;
  return smallThings_;
}

// Returns false when the object is dropped by size or by its hidden owner, but true when the theme
// filter refuses it.
bool TMapPainter::Text(const TCacheObjInfo& head, TLayer& layer, TCacheRecord& data) {
  if (!SmallThingsPass(head)) return false;
  const bool label = head.Type == prim_kind::Label;
  // The fields are read in sequence, so these reads must keep the order of the record. The
  // alignment takes a whole 32-bit value there though only its low byte is used.
  const auto align = static_cast<std::uint8_t>(data.Get<std::int32_t>());
  const double rot = data.Get<double>();
  const TUPoint at = data.Point();
  const int labelType = data.Get<std::int32_t>();
  std::string text(data.Text());
  int ownerKind = 0, ownerIndex = 0;
  // Only a label record is read on for its owner's kind and index. A label disappears when the
  // class of its owner is hidden.
  if (label) {
    ownerKind = data.Get<std::int32_t>();
    ownerIndex = data.Get<std::int32_t>();
    if (Hidden(map_.GetPrimitiveFilter(&layer, ownerKind), ownerIndex)) return false;
  }
  // Labels look up their view index under the Text kind too, with their own UserIndex.
  const int viewIndex = layer.Get_ViewIndex(prim_kind::Text, head.UserIndex);
  TTextBundle bundle;
  bundles_.GetBundleRepr(BundleKind::kTexts, viewIndex, bundle);
  if (filter_) {
    const bool drawn = label ? filter_->LabelColor(layer.LID, head.Info, head.UserIndex, bundle)
                             : filter_->TextColor(layer.LID, head.Info, head.UserIndex, bundle);
    if (!drawn) return true;
  }
  if (label) {
    Label(bundle, head.Extra, align, rot, at, labelType, std::move(text), ownerKind, ownerIndex);
    return true;
  }
  drawer_.Text(bundle, align, rot, at, textF_, text.c_str());
  if (viewIndex == kCircledTextIndex) {
    // The circle is centred on the text's box and its radius follows the width alone: a box 10
    // wide with circlePad_ at 2 gives 7.
    const TUWindow box = TextBox(bundle, align, rot, at, textF_, text);
    Circle({(box.XMin + box.XMax) / 2, (box.YMin + box.YMax) / 2},
           circlePad_ + (box.XMax - box.XMin) / 2, bundle.Color);
  }
  return true;
}

// Style 2 draws a fraction and 4 a stack; any other style draws plain text, to which style 1 adds
// a circle.
void TMapPainter::Label(const TTextBundle& bundle, int style, std::uint8_t align, double rot,
                        const TUPoint& at, int labelType, std::string text, int ownerKind,
                        int ownerIndex) {
  // Shortening comes before the switch, so it reaches stacked labels as well; fractions keep the
  // full number.
  if (style != 2 && Option(map_option::kShortNumbers) && ownerKind == prim_kind::Polygon &&
      labelType == kNumberLabelType)
    text = label_text::ShortNumber(text);
  switch (style) {
    case 2: {
      if (ownerKind == prim_kind::GeoPoint) {
        // Two consecutive options, chosen by the owner's index, control the number and the height.
        // If the resulting text is empty, nothing is drawn, not even the bar.
        const int option = label_text::NumberOption(ownerIndex);
        text = label_text::NumberAndHeight(text, Option(option), Option(option + 1));
      }
      if (!text.empty()) FractionLabel(bundle, align, rot, {at.x + M_, at.y}, text);
      return;
    }
    case 4: StackedLabel(bundle, align, rot, at, text); return;
    default: break;
  }
  drawer_.Text(bundle, align, rot, at, textF_, text.c_str());
  if (style == 1) {
    const TUWindow box = TextBox(bundle, align, rot, at, textF_, text);
    // This radius depends on S_ and not on the text, so circles of short and long numbers are
    // equally large.
    Circle({(box.XMin + box.XMax) / 2, (box.YMin + box.YMax) / 2}, 0.004 * S_, bundle.Color);
  }
}

void TMapPainter::FractionLabel(const TTextBundle& bundle, std::uint8_t align, double rot,
                                TUPoint anchor, const std::string& text) {
  // Only the first semicolon splits: "12;3;4" puts 12 above "3;4". Text without one is drawn as an
  // ordinary label.
  const std::size_t split = text.find(';');
  if (split == std::string::npos) {
    drawer_.Text(bundle, align, rot, anchor, textF_, text.c_str());
    return;
  }
  const std::string numerator = text.substr(0, split), denominator = text.substr(split + 1);
  const TUWindow top = TextBox(bundle, align, rot, anchor, textF_, numerator);
  const TUWindow bottom = TextBox(bundle, align, rot, anchor, textF_, denominator);
  // The bar fits the wider part, with widths cut to whole units first: 7.8 and 5.2 give 7.5.
  const double bar =
      std::max(std::trunc(top.XMax - top.XMin), std::trunc(bottom.XMax - bottom.XMin)) + 0.5;
  TLineBundle barBundle;
  bundles_.GetBundleRepr(BundleKind::kLines, 0, barBundle);
  // The bar borrows line bundle 0 and takes the text's colour in all three slots, so that it
  // matches the numbers.
  barBundle.Colors[0] = barBundle.Colors[1] = barBundle.Colors[2] = bundle.Color;
  const TUPoint ends[2] = {anchor, {anchor.x + bar, anchor.y}};
  drawer_.Polyline(barBundle, 2, ends);
  // Both parts are anchored at the middle of the bar; the denominator's anchor lies
  // denominatorDrop_ lower.
  drawer_.Text(bundle, 108, rot, {anchor.x + bar / 2, anchor.y}, textF_, numerator.c_str());
  drawer_.Text(bundle, 96, rot, {anchor.x + bar / 2, anchor.y - denominatorDrop_}, textF_,
               denominator.c_str());
}

// Draws the first part at full size and each later part at half size, anchored on a corner of the
// part before it. Each extent must therefore be calculated with the same alignment and factor as
// its drawing.
void TMapPainter::StackedLabel(const TTextBundle& bundle, std::uint8_t align, double rot,
                               const TUPoint& at, const std::string& text) {
  std::size_t split = text.find(';');
  if (split == std::string::npos) {
    drawer_.Text(bundle, align, rot, at, textF_, text.c_str());
    return;
  }
  TUPoint ring[5];
  std::string part = text.substr(0, split);
  drawer_.Text(bundle, align, rot, at, textF_, part.c_str());
  drawer_.CalculateTextExtentPoints(bundle, align, rot, at, textF_, part.c_str(), ring);
  // The chain starts from corner 1 of the first part, then continues from corner 0 of each
  // half-size part.
  TUPoint anchor = ring[1];
  while (split != std::string::npos) {
    const std::size_t start = split + 1;
    // The next semicolon is sought before the part is cut, so the last part runs to the end of the
    // text and also ends the loop.
    split = text.find(';', start);
    part = text.substr(start, split == std::string::npos ? std::string::npos : split - start);
    drawer_.Text(bundle, 0, rot, anchor, textF_ / 2, part.c_str());
    drawer_.CalculateTextExtentPoints(bundle, 0, rot, anchor, textF_ / 2, part.c_str(), ring);
    anchor = ring[0];
  }
}

TUWindow TMapPainter::TextBox(const TTextBundle& bundle, std::uint8_t align, double rot,
                              const TUPoint& at, double factor, const std::string& text) {
  TUPoint ring[5];
  drawer_.CalculateTextExtentPoints(bundle, align, rot, at, factor, text.c_str(), ring);
  return Transformhelpers::UWindow_OfPoints(ring, 5);
}

void TMapPainter::Circle(const TUPoint& centre, double radius, std::uint32_t color) {
  // World y grows upwards, so the upper left corner adds the radius to y: centre (100, 50) with
  // radius 5 gives (95, 55) and (105, 45).
  const TUPoint corners[2] = {{centre.x - radius, centre.y + radius},
                              {centre.x + radius, centre.y - radius}};
  TDPoint device[2];
  drawer_.WorldToDevicePnts(corners, 2, device);
  QPainter* dc = drawer_.DC();
  // The saved state keeps this pen and empty brush from affecting later drawing.
  dc->save();
  dc->setBrush(Qt::NoBrush);
  dc->setPen(tools::PenOf(0, color, 0));
  dc->drawEllipse(QRect(QPoint(device[0].X, device[0].Y), QPoint(device[1].X, device[1].Y)));
  dc->restore();
}

bool TMapPainter::Symbol(const TCacheObjInfo& head, TLayer& layer, TCacheRecord& data) {
  if (!SmallThingsPass(head)) return false;
  const auto align = static_cast<std::uint8_t>(data.Get<std::int32_t>());
  const double rot = data.Get<double>();
  const TUPoint at = data.Point();
  TSymbolBundle bundle;
  bundles_.GetBundleRepr(BundleKind::kSymbols,
                         layer.Get_ViewIndex(prim_kind::Symbol, head.UserIndex), bundle);
  if (filter_ && !filter_->SymbolColor(layer.LID, head.Info, head.UserIndex, bundle)) return true;
  drawer_.Symbol(bundle, align, rot, at, symbolF_);
  return true;
}

bool TMapPainter::Geoset(const TCacheObjInfo& head, TLayer& layer, TCacheRecord& data) {
  if (!SmallThingsPass(head)) return false;
  const TUPoint at = data.Point();
  std::vector<double> visible;
  // The count stands before the values in the record and must be read first.
  data.Array(data.Get<std::int32_t>(), visible);
  TSymbolBundle bundle;
  bundles_.GetBundleRepr(BundleKind::kSymbols,
                         layer.Get_ViewIndex(prim_kind::GeoPoint, head.UserIndex), bundle);
  if (filter_ && !filter_->GeosetColor(layer.LID, head.Info, head.UserIndex, bundle)) return true;
  drawer_.Symbol(bundle, 102, 0.0, at, symbolF_);
  // The symbol is already drawn here; the option and the list of values affect only the direction
  // lines.
  if (!Option(map_option::kDirections) || visible.empty()) return true;
  TLineBundle line;
  TTextBundle arrow;
  bundles_.GetBundleRepr(BundleKind::kLines, kDirectionLineBundle, line);
  bundles_.GetBundleRepr(BundleKind::kTexts, kDirectionTextBundle, arrow);
  line.Colors[0] = arrow.Color = map_.TempObjFilter.Get_Color();
  // No direction line is longer than this, however far the visible point is.
  double length = 30 * M_;
  for (const double v : visible) {
    // A value is ten times the distance in whole metres plus the direction in radians.
    const double distance = std::trunc(v * 0.1);
    // A direction below a full turn is under 10, so it never reaches the distance digits: 1234.5
    // splits into 123 metres and 4.5 radians.
    const double angle = v - 10 * distance;
    length = std::min(length, distance);
    const TUPoint ends[2] = {at,
                             {at.x + length * std::cos(angle), at.y + length * std::sin(angle)}};
    drawer_.Polyline(line, 2, ends);
    // The caret points up when unrotated, while angles count from the x axis, hence the quarter
    // turn: a line going straight up gets rotation 0.
    drawer_.Text(arrow, 96, angle - M_PI / 2, ends[1], arrowF_, "^");
  }
  return true;
}
