// The DXF import: each entity into its target layer through the engine's generators.
#include "drawlink/dxf_import.h"

#include <cmath>
#include <numbers>

#include "drawlink/references_table.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_tx.h"
#include "layerstore/transaction.h"
#include "shapecore/chain_construct.h"
#include "shapecore/chain_generate.h"
#include "shapecore/geodetic_points.h"
#include "shapecore/texts.h"
#include "utils/message_box.h"

namespace drawlink {

namespace {

constexpr std::int32_t kWholePlane = 2147483647;
constexpr TQuadWindow kWholeQuad{-kWholePlane, -kWholePlane, kWholePlane, kWholePlane};
constexpr double kDxfImportFullTurn = 2 * std::numbers::pi;
// The longest name a layer pair holds.
constexpr std::size_t kMaxLayerName = 255;
// A chain of more points than a polyline of the file may have is refused.
constexpr double kMaxChainPoints = DXF_Reader::kMaxVertices;

// Lists the import walks; everything else of a layer is left out (blocks are definitions).
bool Imported(const std::string& list) {
  for (const char* name : {"Line_", "Point_", "Text_", "Circle_", "Arc_", "Polyline_", "Block_"})
    if (list == name) return true;
  return false;
}

bool InPlane(const TUPoint& p) { return std::abs(p.x) < kWholePlane && std::abs(p.y) < kWholePlane; }

TUPoint OnCircle(const Point3D& centre, double radius, double angle) {
  return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

// The points of a bulged segment from a to b, a excluded, about `segment` apart: the bulge is the
// tangent of a quarter of the arc's angle, positive counter-clockwise.
void AppendArc(std::vector<TUPoint>& out, const TUPoint& a, const TUPoint& b, double bulge, double segment) {
  const double theta = 4 * std::atan(bulge);
  const double chord = std::hypot(b.x - a.x, b.y - a.y);
  if (chord == 0) return;
  const double radius = std::abs(chord / (2 * std::sin(theta / 2)));
  // The centre lies off the chord's middle along its left normal, by a signed distance that puts
  // it on the right for a clockwise arc or one of more than half a turn.
  const double offset = chord / 2 / std::tan(theta / 2);
  const double nx = -(b.y - a.y) / chord, ny = (b.x - a.x) / chord;
  const Point3D centre{(a.x + b.x) / 2 + nx * offset, (a.y + b.y) / 2 + ny * offset, 0};
  const double start = std::atan2(a.y - centre.y, a.x - centre.x);
  const double pieces = std::ceil(std::abs(theta) * radius / segment);
  if (!(pieces <= kMaxChainPoints)) throw Exception("Дъгата на линията е твърде дълга за дължината на сегмента");
  const int n = std::max(1, static_cast<int>(pieces));
  for (int k = 1; k < n; ++k) out.push_back(OnCircle(centre, radius, start + theta * k / n));
  out.push_back(b);
}

}  // namespace

DXF_ImportStopped::DXF_ImportStopped() : Exception("Импортът е прекъснат") {}

// A target layer while the import writes into it: its transaction commits only at the end.
struct TDXFImportExport::OpenLayer {
  TLayer* layer;
  std::unique_ptr<TTransaction> transaction;
};

TDXFImportExport::TDXFImportExport(TMap* map, TReferencesTable* refTable)
    : RefTable(refTable), Map(map), Bundles(map ? map->Bundles : nullptr) {}

TDXFImportExport::~TDXFImportExport() { CancelAll(); }

DXF_ImportCounts TDXFImportExport::Import(TDXFParser& parser) {
  if (!(SegmentLength > 0)) throw Exception("Дължината на сегмента трябва да е по-голяма от 0");
  Parser = &parser;
  counts_ = {};
  counts_.left_out = LeftOut(*parser.Drawing);
  CurrentLID = -1;
  parser.OnLine = nullptr;
  parser.OnCircle = nullptr;
  parser.OnArc = nullptr;
  parser.OnPolyline = nullptr;
  parser.OnPoint = nullptr;
  parser.OnText = nullptr;
  if (DoChains) {
    parser.OnLine = [this](const std::string& n, int, const Point3D& a, const Point3D& b, Colour c) {
      PutLine(n, a, b, c);
    };
    parser.OnCircle = [this](const std::string& n, int, double r, const Point3D& p, Colour c) {
      PutCircle(n, r, p, c);
    };
    parser.OnArc = [this](const std::string& n, int, const Point3D& p, double r, double a1, double a2, Colour c) {
      PutArc(n, p, r, a1, a2, c);
    };
    parser.OnPolyline = [this](const std::string& n, int, int count, const Point3D* v, const double* b, Colour c,
                               bool closed) { PutPolyline(n, count, v, b, c, closed); };
  }
  if (DoPoints) parser.OnPoint = [this](const std::string& n, int, const Point3D& p, Colour c) { PutPoint(n, p, c); };
  if (DoTexts)
    parser.OnText = [this](const std::string& n, int, const Point3D& p, const Point3D&, const std::string& t, double,
                           Colour c, int, double rotation) { PutText(n, p, t, c, rotation); };
  parser.OnWalkProgress = [this](double increment) {
    if (OnProgress && !OnProgress(increment)) throw DXF_ImportStopped();
  };
  try {
    parser.Walk();
    CommitAll();
  } catch (...) {
    CancelAll();
    throw;
  }
  Map->ClearCache();
  Map->UpdateExtent(false);
  if (counts_.refused || counts_.left_out)
    MessageBoxes::Show("Импортирани обекти: " + std::to_string(counts_.made) +
                           "\nОтказани: " + std::to_string(counts_.refused) +
                           "\nПропуснати (блокове и други видове): " + std::to_string(counts_.left_out),
                       "Импорт DXF", MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
  return counts_;
}

int TDXFImportExport::LeftOut(const DXF_Object& drawing) const {
  int n = 0;
  for (const auto& layer : drawing.layer_lists)
    for (const Entity_List* list : layer->entity_lists)
      if (!Imported(list->name)) n += list->num_entities();
  return n;
}

void TDXFImportExport::OpenTargetLayer(int lid) {
  TargetLayer = nullptr;
  CH = nullptr;
  TX = nullptr;
  GS = nullptr;
  auto found = open_.find(lid);
  if (found == open_.end()) {
    TLayerItem* item = Map->GetLayerItem(lid);
    TLayer* layer = Map->GetLayer(lid);
    if (!item || !layer) throw Exception("Layer not found !");
    item->Visible = 1;
    item->Selectable = 1;
    auto open = std::make_unique<OpenLayer>();
    open->layer = layer;
    open->transaction = std::make_unique<TTransaction>(*layer->Get_Database());
    layer->DirectWrite = 1;
    try {
      layer->BeginRedaction(kWholeQuad, "");
    } catch (...) {
      layer->DirectWrite = 0;
      throw;
    }
    found = open_.emplace(lid, std::move(open)).first;
  }
  TargetLayer = found->second->layer;
  CH = TargetLayer->Get_CH();
  TX = static_cast<TPrimitiveTX*>(TargetLayer->Get_Prim(prim_kind::Text));
  GS = static_cast<TPrimitiveGS*>(TargetLayer->Get_Prim(prim_kind::GeoPoint));
}

void TDXFImportExport::CommitAll() {
  for (auto& [lid, open] : open_) {
    open->layer->ApplyRedaction();
    open->transaction->Commit();
  }
  CancelAll();
}

void TDXFImportExport::CancelAll() {
  for (auto& [lid, open] : open_) {
    open->transaction.reset();
    try {
      if (open->layer->Get_InRedaction()) open->layer->CancelRedaction();
    } catch (...) {
      // The rows went back with the transaction; the session ends with the layer.
    }
    open->layer->ClosePrimTables();
    open->layer->DirectWrite = 0;
  }
  open_.clear();
  TargetLayer = nullptr;
  CH = nullptr;
  TX = nullptr;
  GS = nullptr;
  CurrentLID = -1;
}

void TDXFImportExport::Prologue(const std::string& dxfLayer, int dxfType, Colour colour, int defaultIndex,
                                int& userIndex) {
  const std::string name = dxfLayer.substr(0, kMaxLayerName);
  TRefLayerRecord layer;
  const bool pair = RefTable && RefTable->FindLayer(name, layer);
  const int target = pair ? layer.MapLayer : DefaultLID;
  if (target != CurrentLID || !TargetLayer) {
    CurrentLID = target;
    OpenTargetLayer(target);
  }
  TRefPrimitiveRecord primitive;
  userIndex = pair && RefTable->FindPrimitiveInSelectedLayer(dxfType, static_cast<int>(colour), primitive)
                  ? primitive.UserIndex
                  : defaultIndex;
}

void TDXFImportExport::Result(int code, void* kind) {
  if (code != 0) {
    ++counts_.refused;
    return;
  }
  ++counts_.made;
  Map->FireGenPrimitive(static_cast<TPrimitive*>(kind));
}

void TDXFImportExport::Chain(const std::vector<TUPoint>& points, int userIndex, bool cross) {
  for (const TUPoint& p : points)
    if (!InPlane(p)) {
      ++counts_.refused;
      return;
    }
  Result(CH_Generate(CH, static_cast<std::int16_t>(userIndex), kChainClass, points.data(), nullptr,
                     static_cast<int>(points.size()), cross, true, TargetLayer->Get_DistanceEps(), nullptr, nullptr),
         CH);
}

void TDXFImportExport::PutPolyline(const std::string& name, int count, const Point3D* vertices, const double* bulges,
                                   Colour colour, bool closed) {
  int userIndex = 0;
  Prologue(name, kDxfPolyline, colour, DefaultChainIndex, userIndex);
  if (count < 1) return;
  std::vector<TUPoint> points{{vertices[0].x, vertices[0].y}};
  const int segments = closed ? count : count - 1;
  try {
    for (int i = 0; i < segments; ++i) {
      const Point3D& next = vertices[(i + 1) % count];
      const TUPoint b{next.x, next.y};
      if (bulges && bulges[i] != 0)
        AppendArc(points, points.back(), b, bulges[i], SegmentLength);
      else
        points.push_back(b);
    }
  } catch (const Exception&) {
    ++counts_.refused;
    return;
  }
  Chain(points, userIndex, closed || IntersectLines);
}

void TDXFImportExport::PutLine(const std::string& name, const Point3D& p1, const Point3D& p2, Colour colour) {
  int userIndex = 0;
  Prologue(name, kDxfLine, colour, DefaultChainIndex, userIndex);
  Chain({{p1.x, p1.y}, {p2.x, p2.y}}, userIndex, IntersectLines);
}

void TDXFImportExport::PutCircle(const std::string& name, double radius, const Point3D& centre, Colour colour) {
  int userIndex = 0;
  Prologue(name, kDxfCircle, colour, DefaultChainIndex, userIndex);
  const double pieces = std::ceil(kDxfImportFullTurn * radius / SegmentLength);
  if (!(pieces >= 1 && pieces <= kMaxChainPoints)) {
    ++counts_.refused;
    return;
  }
  const int n = static_cast<int>(pieces);
  std::vector<TUPoint> points;
  for (int k = 0; k <= n; ++k)
    points.push_back(k == n ? points.front() : OnCircle(centre, radius, kDxfImportFullTurn * k / n));
  Chain(points, userIndex, IntersectLines);
}

void TDXFImportExport::PutArc(const std::string& name, const Point3D& centre, double radius, double angle1,
                              double angle2, Colour colour) {
  int userIndex = 0;
  Prologue(name, kDxfArc, colour, DefaultChainIndex, userIndex);
  const double middle =
      angle2 >= angle1 ? angle1 + (angle2 - angle1) / 2 : angle1 + (angle2 + kDxfImportFullTurn - angle1) / 2;
  const TUPoint first = OnCircle(centre, radius, angle1), mid = OnCircle(centre, radius, middle),
                last = OnCircle(centre, radius, angle2);
  if (!InPlane(first) || !InPlane(mid) || !InPlane(last) ||
      !(kDxfImportFullTurn * radius / SegmentLength <= kMaxChainPoints)) {
    ++counts_.refused;
    return;
  }
  TLocalArray<unsigned int, 0> ids;
  Result(CH_ArcGenerate(CH, static_cast<std::int16_t>(userIndex), kChainClass, first, mid, last, SegmentLength,
                        TargetLayer->Get_DistanceEps(), IntersectLines, &ids),
         CH);
}

void TDXFImportExport::PutText(const std::string& name, const Point3D& p, const std::string& text, Colour colour,
                               double rotation) {
  int userIndex = 0;
  Prologue(name, kDxfText, colour, DefaultTextIndex, userIndex);
  const TUPoint at{p.x, p.y};
  if (!InPlane(at)) {
    ++counts_.refused;
    return;
  }
  int info = 0;
  Result(TX_Generate(TX, &info, userIndex, &at, text.c_str(), rotation, 0, 0), TX);
}

void TDXFImportExport::PutPoint(const std::string& name, const Point3D& p, Colour colour) {
  int userIndex = 0;
  Prologue(name, kDxfPoint, colour, DefaultPointIndex, userIndex);
  if (!InPlane({p.x, p.y})) {
    ++counts_.refused;
    return;
  }
  const TGeoPoint point{p.x, p.y, p.z};
  const TLocalArray<unsigned int, 0> visible;
  int info = 0;
  Result(GS_Generate(GS, &info, userIndex, &point, 0, 0, &visible), GS);
}

}  // namespace drawlink
