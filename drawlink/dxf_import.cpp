// The DXF import: each entity into its target layer through the engine's generators.
#include "drawlink/dxf_import.h"

#include <cmath>
#include <numbers>

#include "drawlink/drawing_noder.h"
#include "drawlink/dxf_text_codec.h"
#include "drawlink/references_table.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/layer_info_file.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/primitive_tx.h"
#include "layerstore/transaction.h"
#include "layerstore/user_objects.h"
#include "platform/db/box_index.h"
#include "platform/db/database.h"
#include "platform/db/read_scope.h"
#include "platform/db/table.h"
#include "shapecore/chain_construct.h"
#include "shapecore/chain_generate.h"
#include "shapecore/geodetic_points.h"
#include "shapecore/texts.h"
#include "utils/string_tables.h"

namespace drawlink {

namespace {

constexpr std::int32_t kWholePlane = 2147483647;
constexpr TQuadWindow kWholeQuad{-kWholePlane, -kWholePlane, kWholePlane, kWholePlane};
constexpr double kDxfImportFullTurn = 2 * std::numbers::pi;
// The longest name a layer pair holds.
constexpr std::size_t kMaxLayerName = 255;
// The most points one chain of the import is built of: as many as a polyline of the file may have.
constexpr double kMaxChainPoints = DXF_Reader::kMaxVertices;
// An extrusion whose x and y are below this lies along the world's z axis, up or down: the
// object's plane is the world's, and its circles stay circles.
constexpr double kFlatAxis = 1e-9;
// The warnings the summary box lists; the information form has them all.
constexpr std::size_t kWarningsInBox = 15;

// Lists the import walks; everything else of a layer is left out (blocks are definitions).
bool Imported(const std::string& list) {
  for (const char* name : {"Line_", "Point_", "Text_", "Circle_", "Arc_", "Polyline_", "Block_"})
    if (list == name) return true;
  return false;
}

bool InPlane(const TUPoint& p) { return std::abs(p.x) < kWholePlane && std::abs(p.y) < kWholePlane; }

Point3D ToWorld(pMatrix ocs, const Point3D& p) { return ocs ? TransformPoint(*ocs, p) : p; }

TUPoint Flat(const Point3D& p) { return {p.x, p.y}; }

bool FlatPlane(pMatrix ocs) {
  return !ocs || (std::abs((*ocs)[2][0]) < kFlatAxis && std::abs((*ocs)[2][1]) < kFlatAxis);
}

Point3D OnCircle(const Point3D& centre, double radius, double angle) {
  return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), centre.z};
}

// The turn of an arc from angle1 to angle2, counter-clockwise, more than 0 and at most a full turn.
double Sweep(double angle1, double angle2) {
  double sweep = std::fmod(angle2 - angle1, kDxfImportFullTurn);
  if (sweep <= 0) sweep += kDxfImportFullTurn;
  return sweep;
}

// The pieces of an arc of that length, or none past the limit.
int ArcPieces(double length, double segment) {
  const double pieces = std::ceil(length / segment);
  if (!(pieces <= kMaxChainPoints)) return 0;
  return std::max(1, static_cast<int>(pieces));
}

const char* kArcTooLong = "дъгата е твърде дълга за дължината на сегмента";

// The points of a bulged segment from a to b, a excluded, about `segment` apart, in the object's
// plane at a's elevation: the bulge is the tangent of a quarter of the arc's angle, positive
// counter-clockwise. False when the arc needs more pieces than a chain may have.
// a is taken by value: it is often the last point of out, which the appends move.
bool AppendBulge(std::vector<Point3D>& out, const Point3D a, const Point3D& b, double bulge, double segment) {
  const double theta = 4 * std::atan(bulge);
  const double chord = std::hypot(b.x - a.x, b.y - a.y);
  if (chord == 0) return true;
  const double radius = std::abs(chord / (2 * std::sin(theta / 2)));
  // The centre lies off the chord's middle along its left normal, by a signed distance that puts
  // it on the right for a clockwise arc or one of more than half a turn.
  const double offset = chord / 2 / std::tan(theta / 2);
  const double nx = -(b.y - a.y) / chord, ny = (b.x - a.x) / chord;
  const Point3D centre{(a.x + b.x) / 2 + nx * offset, (a.y + b.y) / 2 + ny * offset, a.z};
  const double start = std::atan2(a.y - centre.y, a.x - centre.x);
  const int n = ArcPieces(std::abs(theta) * radius, segment);
  if (n == 0) return false;
  for (int k = 1; k < n; ++k) out.push_back(OnCircle(centre, radius, start + theta * k / n));
  out.push_back({b.x, b.y, a.z});
  return true;
}

// Whether some class of the layer's chains has labels, which chain generation makes.
bool ChainsGetLabels(TLayer& layer) {
  TUserObjects& classes = *layer.Get_UO();
  for (bool row = classes.First(); row; row = classes.Next())
    if (classes.Get_PrimitiveType() == prim_kind::Chain && classes.Get_LabelsMask() != 0) return true;
  return false;
}

std::string EngineReason(int code) {
  const auto found = stringtables::Find(code);
  return found && !found->text.empty() ? found->text : "грешка " + std::to_string(code);
}

}  // namespace

DXF_ImportStopped::DXF_ImportStopped() { SetMessage("Импортът е прекъснат"); }

// A target layer while the import writes into it: its transaction commits only at the end.
struct TDXFImportExport::OpenLayer {
  TLayer* layer;
  std::unique_ptr<TTransaction> transaction;
  // Its chains and nodes until the commit; the Infos they took; whether the layer held lines.
  std::unique_ptr<TDrawingNoder> noder;
  std::map<int, int> written;
  bool hadLines = false;
  // With the noder: the box indexes of its chains, nodes and texts are filled at the commit, the
  // layer's triggers off until then; a point, which searches its table's tree, ends that early.
  std::unique_ptr<db::DeferredBoxUpkeep> boxes;
};

namespace {

std::unique_ptr<db::DeferredBoxUpkeep> DeferBoxes(TLayer& layer, bool texts) {
  std::vector<TPrimitive*> kinds{layer.Get_CH(), layer.Get_ND()};
  if (texts) kinds.push_back(layer.Get_Prim(prim_kind::Text));
  std::vector<std::string> tables;
  for (TPrimitive* kind : kinds) tables.push_back(kind->Table().tableName());
  return std::make_unique<db::DeferredBoxUpkeep>(layer.Get_Database()->connection(), tables);
}

}  // namespace

TDXFImportExport::TDXFImportExport(TMap* map, TReferencesTable* refTable)
    : RefTable(refTable), Map(map), Bundles(map ? map->Bundles : nullptr) {}

TDXFImportExport::~TDXFImportExport() { CancelAll(); }

DXF_ImportCounts TDXFImportExport::Import(TDXFParser& parser) {
  if (!(SegmentLength > 0)) throw Exception("Дължината на сегмента трябва да е по-голяма от 0");
  Parser = &parser;
  const double metres = UnitOfCode(parser.Drawing->Units).metres;
  unit_ = ScaleToMetres && metres > 0 ? metres : 1;
  counts_ = {};
  CountLeftOut(*parser.Drawing);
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
  throughEngine_.clear();
  try {
    parser.Walk();
    // A layer whose lines the drawing met is walked again, through the engine, which nodes the
    // drawing with them: the first walk is taken back whole.
    if (MetLayerLines()) {
      CancelAll();
      counts_ = {};
      CountLeftOut(*parser.Drawing);
      parser.Walk();
    }
    CommitAll();
  } catch (...) {
    // Whatever ends the walk, engine errors or others, takes back all of it.
    CancelAll();
    throw;
  }
  Map->ClearCache();
  Map->UpdateExtent(false);
  return counts_;
}

std::vector<std::string> ImportSummary(const DXF_ImportCounts& counts) {
  std::vector<std::string> lines{"Импортирани обекти: " + std::to_string(counts.made),
                                 "Отказани: " + std::to_string(counts.refused),
                                 "Пропуснати (блокове и други видове): " + std::to_string(counts.left_out)};
  for (const auto& [kind, n] : counts.left_out_by_kind) lines.push_back("  " + kind + ": " + std::to_string(n));
  const std::size_t shown = std::min(counts.warnings.size(), kWarningsInBox);
  lines.insert(lines.end(), counts.warnings.begin(), counts.warnings.begin() + static_cast<std::ptrdiff_t>(shown));
  if (shown < counts.warnings.size())
    lines.push_back("... и още " + std::to_string(counts.warnings.size() - shown) + " (вижте \"Информация\")");
  return lines;
}

std::vector<std::string> TDXFImportExport::Report() const {
  std::vector<std::string> lines;
  for (const auto& [kind, n] : counts_.left_out_by_kind)
    lines.push_back("Пропуснати " + kind + ": " + std::to_string(n));
  lines.insert(lines.end(), counts_.warnings.begin(), counts_.warnings.end());
  return lines;
}

void TDXFImportExport::CountLeftOut(const DXF_Object& drawing) {
  const auto leave = [this](const std::string& kind, int n) {
    if (n <= 0) return;
    counts_.left_out += n;
    counts_.left_out_by_kind[kind] += n;
  };
  for (const auto& layer : drawing.layer_lists)
    for (const Entity_List* list : layer->entity_lists) {
      if (list->entities.empty() || list->name == DXF_Object::kBlockList) continue;
      const std::string kind = list->entities.front()->proper_name();
      const bool chains =
          list->name == "Line_" || list->name == "Circle_" || list->name == "Arc_" || list->name == "Polyline_";
      const bool asked = !Imported(list->name) ? false : chains ? DoChains : list->name == "Text_" ? DoTexts : DoPoints;
      if (!asked) leave(kind, list->num_entities());
    }
  for (const auto& [kind, n] : drawing.passed_over) leave(kind, n);
}

int TDXFImportExport::EntityLine() const {
  const DXF_Entity* e = Parser ? Parser->Walking() : nullptr;
  return e ? e->line : 0;
}

pMatrix TDXFImportExport::EntityOCS() const {
  const DXF_Entity* e = Parser ? Parser->Walking() : nullptr;
  return e ? e->OCS_WCS() : nullptr;
}

void TDXFImportExport::BeginEntity() { entity_ = std::make_unique<TTransaction>(*TargetLayer->Get_Database()); }

void TDXFImportExport::Refuse(const std::string& reason) {
  // Rows written directly have no undo: what the engine wrote of the entity before it refused goes
  // back with the entity's own savepoint.
  entity_.reset();
  ++counts_.refused;
  const DXF_Entity* e = Parser ? Parser->Walking() : nullptr;
  counts_.warnings.push_back("Ред " + std::to_string(EntityLine()) + ": " + (e ? e->proper_name() : "обект") +
                             " не е импортиран: " + reason);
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
    // Marked before the session begins, so that the history number it draws goes back with the
    // run's others.
    layer->Get_InfoFile().Mark();
    try {
      layer->BeginRedaction(kWholeQuad, "");
    } catch (...) {
      layer->DirectWrite = 0;
      try {
        layer->Get_InfoFile().GiveBack();
      } catch (...) {
        // The number stays drawn: a gap, never a number handed out twice.
      }
      throw;
    }
    // The run draws its numbers under locks of Layer.bin it keeps for a few dozen numbers, not a
    // lock, a read and a write for every row; taken back, it gives them back.
    layer->Get_InfoFile().Hold(true);
    // A split told to a listener may change the layer in its own ways, and labels of chains are
    // made with each chain, in the walk's order among the texts: the engine does both.
    if (NodeInMemory && !throughEngine_.contains(lid) && !layer->OnSplitPrimitive && !ChainsGetLabels(*layer)) {
      open->noder = std::make_unique<TDrawingNoder>(layer->Get_DistanceEps());
      open->hadLines = layer->Get_CH()->Get_HasPrimitives() || layer->Get_ND()->Get_HasPrimitives();
      open->boxes = DeferBoxes(*layer, true);
    }
    found = open_.emplace(lid, std::move(open)).first;
  }
  TargetLayer = found->second->layer;
  CH = TargetLayer->Get_CH();
  TX = static_cast<TPrimitiveTX*>(TargetLayer->Get_Prim(prim_kind::Text));
  GS = static_cast<TPrimitiveGS*>(TargetLayer->Get_Prim(prim_kind::GeoPoint));
}

bool TDXFImportExport::MetLayerLines() {
  for (auto& [lid, open] : open_) {
    TUWindow reach;
    if (!open->noder || !open->hadLines || !open->noder->Reach(reach)) continue;
    TFind chains, nodes;
    if (chains.FindFirst(open->layer->Get_CH(), reach, 0, nullptr) ||
        nodes.FindFirst(open->layer->Get_ND(), reach, 0, nullptr))
      throughEngine_.insert(lid);
  }
  return !throughEngine_.empty();
}

void TDXFImportExport::CommitAll() {
  // The rows of a large drawing take a while: the user may still stop, and everything goes back.
  const auto pulse = [this] {
    if (OnProgress && !OnProgress(0)) throw DXF_ImportStopped();
  };
  for (auto& [lid, open] : open_)
    if (open->noder) {
      // The rows go in at once: their layer's box indexes take them at the end, in one statement a
      // table, instead of the triggers' upkeep row by row.
      if (!open->boxes) open->boxes = DeferBoxes(*open->layer, false);
      open->written = open->noder->Write(*open->layer->Get_CH(), *open->layer->Get_ND(), pulse);
      open->boxes->finish();
      open->boxes.reset();
    }
  // The last numbers drawn are written before any layer commits: a counter that cannot be written
  // takes back all of them.
  for (auto& [lid, open] : open_) {
    open->layer->Get_InfoFile().Hold(false);
    // On the disk too: no power cut after a commit leaves the counters behind its rows.
    open->layer->Get_InfoFile().Sync();
  }
  // No stop from here on: a layer committed before a stop would stay while the others went back.
  for (auto& [lid, open] : open_) {
    open->layer->ApplyRedaction();
    open->transaction->Commit();
    open->layer->Get_InfoFile().Keep();
  }
  TellMade();
  CancelAll();
}

void TDXFImportExport::CancelAll() {
  // The savepoint of an entity under way first, inside its layer's transaction.
  entity_.reset();
  made_.clear();
  for (auto& [lid, open] : open_) {
    open->boxes.reset();
    open->transaction.reset();
    // No row keeps the numbers the run drew: Layer.bin names them no more.
    try {
      open->layer->Get_InfoFile().GiveBack();
    } catch (...) {
      // The numbers stay drawn: a gap, never a number handed out twice.
    }
    try {
      open->layer->Get_InfoFile().Hold(false);
    } catch (...) {
      // A counter left behind names fewer numbers than were drawn, and none of them is kept.
    }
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

void TDXFImportExport::Covers(const std::vector<TUPoint>& points) {
  if (points.empty()) return;
  covered_ = {points[0].x, points[0].y, points[0].x, points[0].y};
  for (const TUPoint& p : points)
    covered_ = {std::min(covered_.XMin, p.x), std::min(covered_.YMin, p.y), std::max(covered_.XMax, p.x),
                std::max(covered_.YMax, p.y)};
}

void TDXFImportExport::Result(int code, TPrimitive* kind, int info, bool noded) {
  if (code != 0) return Refuse(EngineReason(code));
  // A noded line has no savepoint: nothing of it is written before the commit.
  if (entity_) entity_->Commit();
  entity_.reset();
  TUWindow& drawn = counts_.drawn;
  drawn = counts_.made == 0 ? covered_
                            : TUWindow{std::min(drawn.XMin, covered_.XMin), std::min(drawn.YMin, covered_.YMin),
                                       std::max(drawn.XMax, covered_.XMax), std::max(drawn.YMax, covered_.YMax)};
  ++counts_.made;
  made_.push_back({CurrentLID, kind, info, noded});
}

void TDXFImportExport::TellMade() {
  // Told once the rows are committed, each with its table on the row it made: a listener that
  // keeps rows of its own for them keeps none for an import taken back. One read of each layer
  // for all of them.
  std::vector<std::unique_ptr<db::ReadScope>> reads;
  for (auto& [lid, open] : open_) reads.push_back(std::make_unique<db::ReadScope>(*open->layer->Get_Database()));
  for (const Made& m : made_) {
    int info = m.info;
    if (m.noded) {
      const auto& written = open_.at(m.lid)->written;
      const auto found = written.find(info);
      info = found == written.end() ? 0 : found->second;
    }
    // A chain cut by a later line of the drawing is its pieces now: the table stays where it is.
    if (info != 0) m.kind->FindRecord(info);
    Map->FireGenPrimitive(m.kind);
  }
  made_.clear();
}

bool TDXFImportExport::Noded(const std::vector<TUPoint>& points, int userIndex, bool cross, bool arc) {
  TDrawingNoder* noder = open_.at(CurrentLID)->noder.get();
  if (!noder) return false;
  // Arcs are generated without their own crossings and without sharing, as the engine's arc.
  const int code = noder->Generate(userIndex, kChainClass, points, cross, !arc, !arc, TargetLayer->Get_DistanceEps());
  Result(code, CH, noder->LastMade(), true);
  return true;
}

void TDXFImportExport::Chain(const std::vector<TUPoint>& points, int userIndex, bool cross) {
  if (points.size() > kMaxChainPoints)
    return Refuse("повече от " + std::to_string(DXF_Reader::kMaxVertices) + " точки");
  for (const TUPoint& p : points)
    if (!InPlane(p)) return Refuse("извън координатите на картата");
  Covers(points);
  if (Noded(points, userIndex, cross, false)) return;
  // Drawings of parcels side by side repeat their common edges: the engine keeps each once.
  BeginEntity();
  const int code = CH_GenerateSharing(CH, static_cast<std::int16_t>(userIndex), kChainClass, points.data(),
                                      static_cast<int>(points.size()), cross, true, TargetLayer->Get_DistanceEps());
  Result(code, CH, CH->Get_Info());
}

std::vector<TUPoint> TDXFImportExport::ArcPoints(const Point3D& centre, double radius, double start,
                                                 double sweep) const {
  const pMatrix ocs = EntityOCS();
  const int n = ArcPieces(sweep * radius, SegmentLength);
  std::vector<TUPoint> points;
  if (n == 0) return points;
  points.reserve(static_cast<std::size_t>(n) + 1);
  for (int k = 0; k <= n; ++k) points.push_back(Flat(ToWorld(ocs, OnCircle(centre, radius, start + sweep * k / n))));
  return points;
}

void TDXFImportExport::PutPolyline(const std::string& name, int count, const Point3D* vertices, const double* bulges,
                                   Colour colour, bool closed) {
  int userIndex = 0;
  Prologue(name, kDxfPolyline, colour, DefaultChainIndex, userIndex);
  if (count < 1) return;
  // The arcs are laid out in the object's plane, then everything goes into the world's.
  std::vector<Point3D> plane{Metres(vertices[0])};
  const int segments = closed ? count : count - 1;
  for (int i = 0; i < segments; ++i) {
    const Point3D next = Metres(vertices[(i + 1) % count]);
    if (bulges && bulges[i] != 0) {
      if (!AppendBulge(plane, plane.back(), next, bulges[i], SegmentLength)) return Refuse(kArcTooLong);
    } else {
      plane.push_back(next);
    }
  }
  const pMatrix ocs = EntityOCS();
  std::vector<TUPoint> points;
  points.reserve(plane.size());
  for (const Point3D& p : plane) points.push_back(Flat(ToWorld(ocs, p)));
  Chain(points, userIndex, closed || IntersectLines);
}

void TDXFImportExport::PutLine(const std::string& name, const Point3D& p1, const Point3D& p2, Colour colour) {
  int userIndex = 0;
  Prologue(name, kDxfLine, colour, DefaultChainIndex, userIndex);
  Chain({Flat(Metres(p1)), Flat(Metres(p2))}, userIndex, IntersectLines);
}

void TDXFImportExport::PutCircle(const std::string& name, double radius, const Point3D& inUnit, Colour colour) {
  const Point3D centre = Metres(inUnit);
  radius *= unit_;
  int userIndex = 0;
  Prologue(name, kDxfCircle, colour, DefaultChainIndex, userIndex);
  if (!(radius > 0)) return Refuse("окръжност без радиус");
  const pMatrix ocs = EntityOCS();
  // In the world's plane, also seen from below, the circle starts east of its centre and runs
  // counter-clockwise; in a tilted plane it is the ellipse its points make.
  const Point3D c = FlatPlane(ocs) ? ToWorld(ocs, centre) : centre;
  const int n = ArcPieces(kDxfImportFullTurn * radius, SegmentLength);
  if (n == 0) return Refuse(kArcTooLong);
  std::vector<TUPoint> points;
  points.reserve(static_cast<std::size_t>(n) + 1);
  for (int k = 0; k < n; ++k) {
    const Point3D p = OnCircle(c, radius, kDxfImportFullTurn * k / n);
    points.push_back(FlatPlane(ocs) ? Flat(p) : Flat(ToWorld(ocs, p)));
  }
  points.push_back(points.front());
  Chain(points, userIndex, IntersectLines);
}

void TDXFImportExport::PutArc(const std::string& name, const Point3D& inUnit, double radius, double angle1,
                              double angle2, Colour colour) {
  const Point3D centre = Metres(inUnit);
  radius *= unit_;
  int userIndex = 0;
  Prologue(name, kDxfArc, colour, DefaultChainIndex, userIndex);
  if (!(radius > 0)) return Refuse("дъга без радиус");
  const double sweep = Sweep(angle1, angle2);
  if (ArcPieces(sweep * radius, SegmentLength) == 0) return Refuse(kArcTooLong);
  const pMatrix ocs = EntityOCS();
  if (!FlatPlane(ocs)) return Chain(ArcPoints(centre, radius, angle1, sweep), userIndex, IntersectLines);
  // Seen from below the arc runs the other way: its three points in the world say which.
  const TUPoint first = Flat(ToWorld(ocs, OnCircle(centre, radius, angle1))),
                mid = Flat(ToWorld(ocs, OnCircle(centre, radius, angle1 + sweep / 2))),
                last = Flat(ToWorld(ocs, OnCircle(centre, radius, angle1 + sweep)));
  if (!InPlane(first) || !InPlane(mid) || !InPlane(last)) return Refuse("извън координатите на картата");
  Covers(ArcPoints(centre, radius, angle1, sweep));
  if (open_.at(CurrentLID)->noder) {
    std::vector<TUPoint> arc;
    try {
      arc = ArcLine(first, mid, last, SegmentLength).Points;
    } catch (const std::exception&) {
      // As the engine answers for points no arc passes through.
      return Result(1, CH, 0);
    }
    Noded(arc, userIndex, IntersectLines, true);
    return;
  }
  TLocalArray<unsigned int, 0> ids;
  BeginEntity();
  const int code = CH_ArcGenerate(CH, static_cast<std::int16_t>(userIndex), kChainClass, first, mid, last,
                                  SegmentLength, TargetLayer->Get_DistanceEps(), IntersectLines, &ids);
  Result(code, CH, ids.Count() ? static_cast<int>(ids[ids.Count() - 1]) : CH->Get_Info());
}

void TDXFImportExport::PutText(const std::string& name, const Point3D& p, const std::string& text, Colour colour,
                               double rotation) {
  int userIndex = 0;
  Prologue(name, kDxfText, colour, DefaultTextIndex, userIndex);
  const pMatrix ocs = EntityOCS();
  const TUPoint at = Flat(ToWorld(ocs, Metres(p)));
  if (!InPlane(at)) return Refuse("извън координатите на картата");
  // The direction of the text's baseline, as it lies in the world.
  if (ocs) {
    const Point3D base = ToWorld(ocs, origin3D), ahead = ToWorld(ocs, {std::cos(rotation), std::sin(rotation), 0});
    if (std::hypot(ahead.x - base.x, ahead.y - base.y) > kFlatAxis)
      rotation = std::atan2(ahead.y - base.y, ahead.x - base.x);
  }
  std::string kept;
  if (substitute_for_cp1251(text, kept))
    counts_.warnings.push_back("Ред " + std::to_string(EntityLine()) + ": текстът \"" + text + "\" е записан като \"" +
                               kept + "\"");
  Covers({at});
  // A text is one row, posted whole or not at all: it needs no savepoint of its own.
  int info = 0;
  const int code = TX_Generate(TX, &info, userIndex, &at, kept.c_str(), rotation, 0, 0);
  Result(code, TX, info);
}

void TDXFImportExport::PutPoint(const std::string& name, const Point3D& inUnit, Colour colour) {
  const Point3D p = Metres(inUnit);
  int userIndex = 0;
  Prologue(name, kDxfPoint, colour, DefaultPointIndex, userIndex);
  if (!InPlane({p.x, p.y})) return Refuse("извън координатите на картата");
  // A point looks for one at its place through its table's tree: the trees are filled now.
  if (auto& boxes = open_.at(CurrentLID)->boxes) {
    boxes->finish();
    boxes.reset();
  }
  const TGeoPoint point{p.x, p.y, p.z};
  const TLocalArray<unsigned int, 0> visible;
  Covers({{p.x, p.y}});
  int info = 0;
  BeginEntity();
  const int code = GS_Generate(GS, &info, userIndex, &point, 0, 0, &visible);
  Result(code, GS, info);
}

}  // namespace drawlink
