// The benchmark card in the drawings layer.
#include "app/gui/reports/print/rep_card_generator.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <unordered_set>

#include "app/core/document/made_objects.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "layerstore/layer.h"
#include "layerstore/layer_search.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "planemath/polygon.h"
#include "shapecore/chain_generate.h"
#include "shapecore/engine_errors.h"
#include "shapecore/geodetic_points.h"
#include "shapecore/labels.h"
#include "shapecore/polygon_queries.h"
#include "shapecore/row_edit.h"
#include "shapecore/symbols.h"
#include "shapecore/texts.h"
#include "utils/dyn_array.h"
#include "utils/exception.h"
#include "utils/transform_helpers.h"
#include "viewkit/polyline_clip.h"

namespace {

// Map units, compared on x and y separately, so two points 0.001 apart on both axes still count as
// one place. The same tolerance decides whether a visible point needs an arrow and whether a
// reference point needs a line.
constexpr double kSamePlace = 0.001;
// Room for the title above the window and the texts around the lines, in millimetres of paper,
// and the widest character of a text class.
constexpr double kTitleRoomMm = 100, kCharacterMm = 10;

}  // namespace

// The layer's cadastre register is tried first, then its regulation plan. A layer with neither
// gives null, which GeosetRecord turns into false.
CSDGeosets* GeosetsOf(CMapDocument& document, int lid) {
  if (auto* cadastre = document.RegisterOf<CSDCadaster>(lid)) return &cadastre->Geosets();
  if (auto* plan = document.RegisterOf<CSDRegulacia>(lid)) return &plan->Geosets();
  return nullptr;
}

// Two lookups in a row: the primitive's info gives the register's id, and the id gives the record.
// The record is to be read only when the result is true.
bool GeosetRecord(CMapDocument& document, int lid, int info, TSDGeosetData& record) {
  CSDGeosets* geosets = GeosetsOf(document, lid);
  std::int32_t id = 0;
  return geosets && geosets->FindGeosetByGrId(info, id) && geosets->GetGeoset(id, record);
}

namespace {

// The pieces of a polyline that lie in the window.
std::vector<std::vector<TUPoint>> Clipped(const std::vector<TUPoint>& line, const TUWindow& window) {
  std::vector<std::vector<TUPoint>> pieces;
  if (line.size() < 2) return pieces;
  TDynArray points(sizeof(TUPoint), 0), starts(sizeof(std::int32_t), 0);
  if (!Nxmath::Polyline_Clip(static_cast<int>(line.size()), line.data(), window, points, starts)) return pieces;
  // Each entry of starts is the index of a piece's first point, and the piece ends where the next
  // one starts or at the last point. With 5 points and starts 0 and 3, the pieces are points 0 to
  // 2 and 3 to 4.
  for (int i = 0; i < starts.Count(); ++i) {
    std::int32_t from = 0, to = points.Count();
    starts.Get_Item(i, &from);
    if (i + 1 < starts.Count()) starts.Get_Item(i + 1, &to);
    std::vector<TUPoint> piece(static_cast<std::size_t>(to - from));
    for (int k = from; k < to; ++k) points.Get_Item(k, &piece[static_cast<std::size_t>(k - from)]);
    // A piece of a single point is no line, so it is dropped before it can reach Chain.
    if (piece.size() >= 2) pieces.push_back(std::move(piece));
  }
  return pieces;
}

std::string Fixed2(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// A non-zero engine code becomes an exception, which stops Write at once and lands in Generate,
// where the objects written so far are taken back.
void Check(int code, const char* what) {
  if (code != 0)
    throw Exception(std::string("Грешка при запис на ") + what + " в слоя на карнета (" + std::to_string(code) + ").");
}

}  // namespace

bool RepPnt::SamePlace(const RepPnt& other) const {
  return std::fabs(Pos.x - other.Pos.x) <= kSamePlace && std::fabs(Pos.y - other.Pos.y) <= kSamePlace;
}

// Without a record the name is empty even when the prefix is asked for, so "РТ " is not returned
// alone.
std::string GeosetName(CMapDocument& document, TLayer& layer, int info, bool prefix) {
  TSDGeosetData data;
  if (!GeosetRecord(document, layer.LID, info, data)) return {};
  return (prefix ? "РТ " : "") + data.nomer;
}

// Both words are removed whatever their case, then the rest is trimmed and its first letter
// raised: "Полигонова точка осигурена" gives "Осигурена". A name made of these two words alone
// gives an empty text.
std::string GeosetTypeText(const std::string& className) {
  QString text = QString::fromStdString(className);
  text.remove("Полигонова", Qt::CaseInsensitive);
  text.remove("точка", Qt::CaseInsensitive);
  text = text.trimmed();
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text.toStdString();
}

// The angle is in radians, counterclockwise from the x axis, and negative results are moved up by
// a full turn: straight down is 3π/2, not -π/2. DistanceLines counts on this range when it turns
// its texts. Coinciding points give 0.
double CardDirection(TUPoint a, TUPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  if (dx == 0 && dy == 0) return 0;
  double d = std::atan2(dy, dx);
  if (d < 0) d += 2 * std::numbers::pi;
  return d;
}

// One drawing of a card: what it read from the point's layer and what it wrote.
class CardGenerator::Run {
public:
  // The run keeps references to the request and the result, so both must outlive it. The request's
  // layer is dereferenced here, so it must have been checked for null before.
  Run(CardGenerator& owner, const CardRequest& request, CardResult& result)
      : owner_(owner), card_(owner.card_), source_(*request.GeosetLayer), request_(request), result_(result) {}

  // The source's objects to copy, read before anything is written; the extent the card will take.
  TUWindow Plan(TUPoint point) {
    point_ = point;
    const TUWindow& w = request_.Window;
    // DistanceLines does not clip, so a reference point outside the window has to widen the
    // extent.
    TUWindow extent = w;
    for (const RepPnt& r : request_.RepPnts) Transformhelpers::UWindow_Extend(extent, r.Pos);
    TLayerSearch search;
    // Only infos are kept, since the search moves on from row to row; the copy methods find each
    // record again. Polygons themselves are not copied: they serve to find texts and labels.
    if (search.Init(&source_, w, 0, 3)) {
      while (search.Next()) {
        TPrimitive* prim = search.Get_Primitive();
        const int info = prim->Get_Info();
        switch (prim->Get_PrimitiveType()) {
          case prim_kind::Chain: chains_.push_back(info); break;
          case prim_kind::Polygon:
            polygons_.push_back(info);
            Transformhelpers::UWindow_Union(extent, prim->Get_Window(), &extent);
            break;
          case prim_kind::GeoPoint: points_.push_back(info); break;
          case prim_kind::Symbol: symbols_.push_back(info); break;
          case prim_kind::Text:
            // Marks the text as taken, so that PlanPolygonTexts does not add it a second time.
            copiedTexts_.insert(info);
            texts_.push_back(info);
            break;
          default: break;
        }
      }
    }
    // Has to come before the longest text is measured, because it adds to texts_.
    PlanPolygonTexts(extent);
    // The texts' extents come from the drawings layer's classes at its scale: the room around the
    // card holds the longest of them at any size a class gives.
    auto* tx = static_cast<TPrimitiveTX*>(source_.Get_Prim(prim_kind::Text));
    // Lengths are taken through QString because a Cyrillic letter is two bytes in UTF-8; the size
    // of the std::string would count it twice.
    std::size_t longest = QString(kCardCaption).size();
    for (const std::string& text : {request_.TypeText, request_.NumberText})
      longest = std::max<std::size_t>(longest, QString::fromStdString(text).size());
    for (const int text : texts_)
      if (tx->FindRecord(text)) longest = std::max<std::size_t>(longest, QString::fromStdString(tx->Get_Text()).size());
    // A millimetre of paper is scale / 1000 metres, taken at the larger of the card's and the
    // layer's scale. At 1:1000 with a longest text of 20 characters the room is (100 + 10 * 20) *
    // 1 = 300 m on each side.
    const double metresPerMm = std::max({request_.Scale, card_.Get_Scale(), 1}) / 1000.0;
    const double room = (kTitleRoomMm + kCharacterMm * static_cast<double>(longest)) * metresPerMm;
    return {extent.XMin - room, extent.YMin - room, extent.XMax + room, extent.YMax + room};
  }

  // The order matters: points are copied before they are linked and labelled, because both steps
  // look up the copies by their source. A failed Check leaves the remaining steps undone.
  void Write() {
    Frame();
    // The corner symbol stands at the upper left corner of the window.
    TUPoint corner{request_.Window.XMin, request_.Window.YMax};
    int info = 0;
    Check(SB_Generate(Symbols(), &info, card_class::kCorner, &corner, 0, 0), "знака");
    Wrote(prim_kind::Symbol, info);
    for (const int chain : chains_) CopyChain(chain);
    for (const int point : points_) CopyGeoset(point);
    // Waits until all the points are copied, since a point may see one that comes later in the
    // list.
    LinkVisiblePoints();
    for (const int symbol : symbols_) CopySymbol(symbol);
    for (const int text : texts_) CopyText(text);
    PolygonLabels();
    VisiblePointLines();
    DistanceLines();
    Title();
    GeosetLabels();
  }

private:
  TPrimitiveSB* Symbols() { return static_cast<TPrimitiveSB*>(card_.Get_Prim(prim_kind::Symbol)); }
  TPrimitiveTX* Texts() { return static_cast<TPrimitiveTX*>(card_.Get_Prim(prim_kind::Text)); }
  TPrimitiveGS* Geosets() { return static_cast<TPrimitiveGS*>(card_.Get_Prim(prim_kind::GeoPoint)); }
  TPrimitiveTX* SourceLabels() { return static_cast<TPrimitiveTX*>(source_.Get_Prim(prim_kind::Label)); }
  TPrimitiveGS* SourcePoints() { return static_cast<TPrimitiveGS*>(source_.Get_Prim(prim_kind::GeoPoint)); }

  // The object goes into the result before the callback runs, so if the callback throws, Generate
  // still finds it in the list and removes it. Anything written without passing here would stay
  // behind after a failure.
  void Wrote(int kind, int info) {
    const MadeObject made{kind, info};
    result_.Objects.push_back(made);
    if (owner_.OnWritten) owner_.OnWritten(made);
  }

  // One line may come back as several chains, and the result lists the info of each. It is empty
  // when the layer already has the line, so callers must not count on a first element.
  std::vector<int> Chain(const std::vector<TUPoint>& line, int userIndex, int type) {
    std::vector<PlanePnt_st> points;
    for (const TUPoint& p : line) points.push_back({p.x, p.y});
    std::uint32_t* infos = nullptr;
    std::int32_t count = 0;
    const int code = CH_Generate(card_.Get_CH(), static_cast<std::int16_t>(userIndex), static_cast<std::uint8_t>(type),
                                 points.data(), nullptr, static_cast<int>(points.size()), false, false,
                                 card_.Get_DistanceEps(), &infos, &count);
    // Takes over the returned array before the code is looked at, so it is freed on the early
    // return and when Check throws too.
    const std::unique_ptr<std::uint32_t[]> owned(infos);
    // A line the layer has already (a reference point that is also a visible point) stays single.
    if (code == engine_error::kDuplicateLine) return {};
    Check(code, "линия");
    std::vector<int> made;
    for (int i = 0; i < count; ++i) {
      made.push_back(static_cast<int>(infos[i]));
      Wrote(prim_kind::Chain, static_cast<int>(infos[i]));
    }
    return made;
  }

  int Text(int userIndex, TUPoint at, const std::string& text, double rotation, int alignment, int decoration = 0) {
    int info = 0;
    Check(TX_Generate(Texts(), &info, userIndex, &at, text.c_str(), rotation, static_cast<std::uint8_t>(alignment),
                      static_cast<std::uint8_t>(decoration)),
          ("текст \"" + text + "\"").c_str());
    Wrote(prim_kind::Text, info);
    return info;
  }

  void Frame() {
    const TUWindow& w = request_.Window;
    // Five points make the closed ring, the first repeated at the end. The first chain made stands
    // for the frame in the result.
    const std::vector<int> made =
        Chain({{w.XMin, w.YMin}, {w.XMin, w.YMax}, {w.XMax, w.YMax}, {w.XMax, w.YMin}, {w.XMin, w.YMin}},
              card_class::kFrame, kCardChainType);
    if (!made.empty()) result_.FrameChainInfo = made.front();
  }

  void CopyChain(int info) {
    TPrimitiveCH* ch = source_.Get_CH();
    if (!ch->FindRecord(info)) return;
    const TUPoint* p = ch->Get_PointsPtr();
    const std::vector<TUPoint> line(p, p + ch->Get_PointsCount());
    const int userIndex = ch->Get_UserIndex(), type = ch->Get_ChainType();
    // A line that leaves the window and comes back gives one chain for each piece, all with the
    // class and type of the source line.
    for (const auto& piece : Clipped(line, request_.Window)) Chain(piece, userIndex, type);
  }

  void CopyGeoset(int info) {
    TPrimitiveGS* gs = SourcePoints();
    if (!gs->FindRecord(info)) return;
    const TUPoint at = gs->Get_Pos();
    const TGeoPoint point{at.x, at.y, gs->Get_Height()};
    std::vector<unsigned> visible;
    for (int i = 0; i < gs->Get_VisiblePointsCount(); ++i)
      visible.push_back(static_cast<unsigned>(gs->Get_VisiblePoints(i).Info));
    const int userIndex = gs->Get_UserIndex();
    const auto symbol = static_cast<std::uint8_t>(gs->Get_SBClass());
    const auto height = static_cast<std::uint8_t>(gs->Get_HeightClass());
    int copy = 0;
    Check(GS_Generate(Geosets(), &copy, userIndex, &point, symbol, height, nullptr), "точка");
    Wrote(prim_kind::GeoPoint, copy);
    copies_[info] = copy;
    // Still the infos of the source points: their copies may not exist yet, so LinkVisiblePoints
    // translates them later.
    sourceVisible_[copy] = std::move(visible);
    TSDGeosetData record;
    // The register's record is kept under the info of the copy, not of the source. A point without
    // a record is still copied, only without an entry here.
    if (GeosetRecord(owner_.document_, source_.LID, info, record)) result_.GeosetRecords.emplace(copy, record);
  }

  // The copies list the copies of the points their sources see; points left out of the card drop.
  void LinkVisiblePoints() {
    TPrimitiveGS* gs = Geosets();
    for (const auto& [copy, visible] : sourceVisible_) {
      // If the source sees points 5, 8 and 9 and only 5 and 9 were copied, the list gets the
      // copies of those two.
      TVisiblePointInfoArr list;
      for (const unsigned source : visible)
        if (const auto found = copies_.find(static_cast<int>(source)); found != copies_.end())
          list.Add(TVisiblePointInfo{found->second, 0});
      // EditRow is not told which row to edit, so gs must stand on the copy first. A copy that
      // sees no other copied point is left as it was written.
      if (list.Count() == 0 || !gs->FindRecord(copy)) continue;
      EditRow(*gs, [&] { GS_SetVisPnts(gs, 0, &list); });
    }
  }

  void CopySymbol(int info) {
    auto* sb = static_cast<TPrimitiveSB*>(source_.Get_Prim(prim_kind::Symbol));
    TUPoint at{};
    double rotation = 0;
    std::uint8_t alignment = 0;
    // A symbol that cannot be read from the source is left out, while one that cannot be written
    // stops the whole card.
    if (SB_GetPrms(sb, info, &at, &rotation, &alignment) != 0) return;
    const int userIndex = sb->Get_UserIndex();
    int copy = 0;
    Check(SB_Generate(Symbols(), &copy, userIndex, &at, rotation, alignment), "знак");
    Wrote(prim_kind::Symbol, copy);
  }

  void CopyText(int info) {
    auto* tx = static_cast<TPrimitiveTX*>(source_.Get_Prim(prim_kind::Text));
    if (!tx->FindRecord(info)) return;
    Text(tx->Get_UserIndex(), tx->Get_Pos(), tx->Get_Text(), tx->Get_Rot(), tx->Get_Align(), tx->Get_TextDecoration());
  }

  // The texts that lie inside the window's polygons, also beyond the window.
  void PlanPolygonTexts(TUWindow& extent) {
    TPrimitivePG* pg = source_.Get_PG();
    auto* tx = static_cast<TPrimitiveTX*>(source_.Get_Prim(prim_kind::Text));
    for (const int info : polygons_) {
      if (!pg->FindRecord(info)) continue;
      // Labels are gathered before the check for a formed polygon, so those of an unformed one are
      // written too. A zero slot holds no label.
      for (int slot = 0; slot < kLabelWords; ++slot)
        if (const int label = pg->Get_Labels(slot); label != 0) labels_.push_back({info, label});
      if (!pg->Get_IsFormed()) continue;
      const std::vector<PlanePnt_st> outline = PolygonOutline(*pg);
      const TUWindow window = PolygonWindow(*pg, outline);
      // The texts found are handled only after the search ends: looking up records in the same
      // layer meanwhile could move the row the search stands on.
      std::vector<int> inside;
      TLayerSearch search;
      if (!search.Init(&source_, window, 0, 0)) continue;
      while (search.Next()) {
        TPrimitive* prim = search.Get_Primitive();
        if (prim->Get_PrimitiveType() != prim_kind::Text) continue;
        const int text = prim->Get_Info();
        // Also keeps a text that lies in two overlapping polygons from being copied twice.
        if (copiedTexts_.count(text)) continue;
        const TUPoint at = static_cast<TPrimitiveTX*>(prim)->Get_Pos();
        // The text's position decides, not its box, so a text may start inside the polygon and run
        // out of it. Its whole box then widens the extent below.
        if (PlnPolygon_cl::NXMU_PntInPolygon(static_cast<int>(outline.size()), outline.data(), {at.x, at.y}, 0.001) ==
            0)
          continue;
        inside.push_back(text);
      }
      for (const int text : inside) {
        copiedTexts_.insert(text);
        texts_.push_back(text);
        if (tx->FindRecord(text)) Transformhelpers::UWindow_Union(extent, tx->Get_Window(), &extent);
      }
    }
    TPrimitiveTX* lb = SourceLabels();
    for (const auto& entry : labels_)
      if (lb->FindRecord(entry.second)) Transformhelpers::UWindow_Extend(extent, lb->Get_Pos());
  }

  // The polygons are not copied, so their labels become plain texts with nothing to own them.
  // Labels of type 2 are written only when the request asks for property numbers.
  void PolygonLabels() {
    TPrimitiveTX* lb = SourceLabels();
    for (const auto& entry : labels_) {
      if (!lb->FindRecord(entry.second)) continue;
      if (lb->Get_LabelType() == 2 && !request_.PropertyNumbers) continue;
      Text(lb->Get_LabelUsrIndex(), lb->Get_Pos(), lb->Get_Text(), lb->Get_Rot(), lb->Get_Align());
    }
  }

  void VisiblePointLines() {
    TPrimitiveGS* gs = SourcePoints();
    if (!gs->FindRecord(request_.GeosetInfo)) return;
    // The list is read out first, because the loop moves gs to each visible point and away from
    // the card's own.
    std::vector<int> visible;
    for (int i = 0; i < gs->Get_VisiblePointsCount(); ++i) visible.push_back(gs->Get_VisiblePoints(i).Info);
    const TUWindow& w = request_.Window;
    for (const int info : visible) {
      if (!gs->FindRecord(info)) continue;
      const TUPoint target = gs->Get_Pos();
      const auto pieces = Clipped({point_, target}, w);
      if (pieces.empty()) continue;
      // A straight line crosses a rectangle in one piece at most, so the first piece is the whole
      // visible part.
      const std::vector<TUPoint>& piece = pieces.front();
      Chain(piece, card_class::kLine, kCardChainType);
      const TUPoint end = piece.back();
      // The line reaches its target inside the window, so no name or arrow is needed at its end.
      if (std::fabs(end.x - target.x) <= kSamePlace && std::fabs(end.y - target.y) <= kSamePlace) continue;
      // The edge where the line leaves picks the alignment. The comparison is exact, so it relies
      // on the clipping to put the end right on the edge. At a corner the left or right edge wins
      // over the lower or upper one.
      const int alignment = end.x == w.XMin ? 0 : end.x == w.XMax ? 192 : end.y == w.YMin ? 108 : 96;
      Text(card_class::kPointName, end, GeosetName(owner_.document_, source_, info, request_.PointPrefix), 0,
           alignment);
      // The "^" points up when not rotated, hence the quarter turn back: for a target due east the
      // direction is 0 and the rotation -π/2, which turns the arrow to the right.
      Text(card_class::kArrow, end, "^", CardDirection(point_, end) - std::numbers::pi / 2, 96);
    }
  }

  void DistanceLines() {
    for (const RepPnt& r : request_.RepPnts) {
      // A reference point at the card's own point gets no line, as it would have no length, but
      // its distance text "0.00" is still written.
      if (std::fabs(r.Pos.x - point_.x) > kSamePlace || std::fabs(r.Pos.y - point_.y) > kSamePlace)
        Chain({point_, r.Pos}, card_class::kLine, kCardChainType);
      const double distance = std::hypot(r.Pos.x - point_.x, r.Pos.y - point_.y);
      double a = CardDirection(point_, r.Pos);
      // Keeps the text from standing upside down: a direction of 135° becomes -45° and 200°
      // becomes 20°, along the same line. Directions from 270° up are left alone.
      if (a > std::numbers::pi / 2 && a < 3 * std::numbers::pi / 2) a -= std::numbers::pi;
      const TUPoint middle{(point_.x + r.Pos.x) / 2, (point_.y + r.Pos.y) / 2};
      Text(card_class::kDistance, middle, Fixed2(distance), a, 108);
    }
  }

  // The top comes from the written text's own window, so the text must already be in the layer
  // when this is called.
  double TopOf(int info) {
    TPrimitiveTX* tx = Texts();
    return tx->FindRecord(info) ? tx->Get_Window().YMax : 0;
  }

  void Title() {
    const TUWindow& w = request_.Window;
    const double x = (w.XMin + w.XMax) / 2;
    // Metres for each millimetre of paper, in whole numbers. At 1:2000 it is 2, so the first text
    // starts 10 m above the window, with gaps of 1 m and 2 m after the type and the number.
    const int step = request_.Scale / 1000;
    double y = w.YMax + 5.0 * step;
    // The title is stacked upwards: type, number, then the caption on top. An empty text is
    // skipped, the next one takes its place, and its info in the result stays unset.
    if (!request_.TypeText.empty()) {
      result_.TypeTextInfo = Text(card_class::kDescription, {x, y}, request_.TypeText, 0, 108);
      y = TopOf(result_.TypeTextInfo) + 0.5 * step;
    }
    if (!request_.NumberText.empty()) {
      result_.NumberTextInfo = Text(card_class::kNumber, {x, y}, request_.NumberText, 0, 108);
      y = TopOf(result_.NumberTextInfo) + step;
    }
    result_.CaptionTextInfo = Text(card_class::kCaption, {x, y}, kCardCaption, 0, 108);
  }

  // The labels of the copied points, owned by the copies.
  void GeosetLabels() {
    TPrimitiveGS* gs = SourcePoints();
    TPrimitiveTX* lb = SourceLabels();
    auto* target = static_cast<TPrimitiveTX*>(card_.Get_Prim(prim_kind::Label));
    for (const auto& [source, copy] : copies_) {
      if (!gs->FindRecord(source)) continue;
      std::vector<int> labels;
      for (int slot = 0; slot < kLabelWords; ++slot)
        if (const int label = gs->Get_Labels(slot); label != 0) labels.push_back(label);
      TLocalArray<unsigned int, 0> made;
      for (const int label : labels) {
        if (!lb->FindRecord(label)) continue;
        const TUPoint at = lb->Get_Pos();
        const std::string text = lb->Get_Text();
        int info = 0;
        LB_Generate(target, &info, lb->Get_LabelUsrIndex(), &at, lb->Get_Rot(),
                    static_cast<std::uint8_t>(lb->Get_Align()), text.c_str(),
                    static_cast<std::uint8_t>(lb->Get_ConObjType()), copy,
                    static_cast<std::uint8_t>(lb->Get_LabelType()), lb->Get_UserIndex(),
                    static_cast<std::uint8_t>(lb->Get_TextDecoration()), lb->Get_ConObjUsrIndex());
        Wrote(prim_kind::Label, info);
        made.Add(static_cast<unsigned>(info));
      }
      // The tie runs both ways: each label was written with the copy as its owner, and here the
      // copy gets the list of its labels.
      if (made.Count() > 0) Check(SetLBs(Geosets(), copy, &made), "етикети");
    }
  }

  CardGenerator& owner_;
  TLayer& card_;
  TLayer& source_;
  const CardRequest& request_;
  CardResult& result_;
  TUPoint point_{};
  std::vector<int> chains_, polygons_, points_, symbols_, texts_;
  std::vector<std::pair<int, int>> labels_;  // (polygon, label)
  // Holds the same infos as texts_, for a quick check against duplicates.
  std::unordered_set<int> copiedTexts_;
  std::unordered_map<int, int> copies_;  // source point -> copy
  // Keyed by the copy, unlike copies_, while the values are infos of source points.
  std::unordered_map<int, std::vector<unsigned>> sourceVisible_;
};

bool CardGenerator::Generate(const CardRequest& request, CardResult& result, std::string& reason) {
  // Whatever the caller had in the result is lost even when the call is refused, so an earlier
  // card's objects must be dealt with before.
  result = {};
  if (!request.GeosetLayer || !request.GeosetInfo) {
    reason = "Не е избрана геодезична точка.";
    return false;
  }
  TPrimitiveGS* points = static_cast<TPrimitiveGS*>(request.GeosetLayer->Get_Prim(prim_kind::GeoPoint));
  if (!points->FindRecord(request.GeosetInfo)) {
    reason = "Геодезичната точка на карнета вече не съществува в слоя си.";
    return false;
  }
  // Since an open redaction is refused here, one found open after a failure is this card's own and
  // can be cancelled without losing other edits.
  if (card_.Get_InRedaction()) {
    reason = "Слоят на карнета е в редакция: моля първо завършете текущите редакции.";
    return false;
  }
  Run run(*this, request, result);
  // Planning comes before the first write because the redaction needs the whole extent when it
  // begins. It reads the position of the row that FindRecord found above.
  const TUWindow extent = run.Plan(points->Get_Pos());
  // The layer's former setting is put back on success and on failure alike.
  const std::int32_t directWrite = card_.DirectWrite;
  card_.DirectWrite = 1;
  try {
    card_.BeginRedaction(TLayer::WindToQuad(extent), "Генериране на реперен карнет");
    run.Write();
    card_.ApplyRedaction();
    card_.DirectWrite = directWrite;
    return true;
  } catch (const std::exception& e) {
    reason = std::string("Карнетът не е генериран: ") + e.what();
  }
  // The rows were written as committed: they are taken back one by one.
  try {
    RemoveMadeObjects(card_, result.Objects, "Генериране на реперен карнет");
  } catch (const std::exception& e) {
    // A failed removal only adds to the reason; the redaction is still closed and the setting
    // restored.
    reason += std::string(" ") + e.what();
  }
  if (card_.Get_InRedaction()) card_.CancelRedaction();
  card_.DirectWrite = directWrite;
  // Cleared only now, because the removal needed the list of objects.
  result = {};
  return false;
}
