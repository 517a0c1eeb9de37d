// The building sketch.
#include "app/core/semantic/floors/floors_sketch.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/floors/bulk_generation.h"
#include "app/core/semantic/floors/floors_prompts.h"
#include "app/core/semantic/floors/layer_streamer.h"
#include "app/core/semantic/floors/primitive_stream.h"
#include "app/core/semantic/floors/sd_floors.h"
#include "app/core/semantic/floors/shemi_frame_maker.h"
#include "app/core/semantic/floors/sketch_drawing.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_pg.h"
#include "platform/db/blob_stream.h"
#include "platform/db/query.h"
#include "shapecore/kind_operations.h"

namespace {

// Draws the chosen floors of a building as a grid of cells in the drawings layer, with an optional
// outline and frame. SketchBuilding starts Draw, which settles the floor list, the parameters, the
// layer and the building's outline before it opens the bulk scope and deletes the old content.
// DrawFloors then walks the same query that gave the names, so a floor's place in it finds its
// tick in params.Floors. One Cell carries its offsets on from floor to floor. An exception that
// leaves the scope before Apply takes the whole sketch back.
constexpr double kTurn = 2 * std::numbers::pi;
constexpr double kGradsToRadians = std::numbers::pi / 200;
// North is 100 grads short of the mathematical zero, and grads run clockwise.
constexpr double kNorthGrads = 500;
// A cell is the largest floor so far and a fifth more; cells are six millimetres apart on paper.
constexpr double kCellGrowth = 1.2;
constexpr int kGapMm = 6, kMmPerMetre = 1000;
constexpr int kOutlineChainType = 255;
constexpr int kFloorNameAlignment = 102, kUnitNumberAlignment = 0;
constexpr const char* kCaption = "Скица на сграда";

// A box of points in whole metres: each coordinate truncated toward zero first.
struct WholeBox {
  // The corners mean nothing while `empty` is true; the first point sets all four. Truncation goes
  // toward zero, so -3.7 becomes -3 and 4.9 becomes 4.
  int xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  bool empty = true;
  void Add(TUPoint p) {
    const int x = static_cast<int>(std::trunc(p.x)), y = static_cast<int>(std::trunc(p.y));
    if (empty) {
      xmin = xmax = x;
      ymin = ymax = y;
      empty = false;
      return;
    }
    xmin = std::min(xmin, x);
    xmax = std::max(xmax, x);
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
  }
  int Width() const { return xmax - xmin; }
  int Height() const { return ymax - ymin; }
};

WholeBox BoxOf(const std::vector<TUPoint>& points) {
  WholeBox box;
  for (const TUPoint& p : points) box.Add(p);
  return box;
}

// The map's bundles are away while the sketch draws, so that every symbol and text gets the fixed
// extent of a metre round its position; they come back on every way out.
class BundlesDetached {
public:
  // The pointer is saved before it is cleared; the map must outlive this object, which writes it
  // back.
  explicit BundlesDetached(TMap& map) : map_(map), saved_(map.Bundles) { map_.Bundles = nullptr; }
  ~BundlesDetached() { map_.Bundles = saved_; }
  BundlesDetached(const BundlesDetached&) = delete;
  BundlesDetached& operator=(const BundlesDetached&) = delete;

private:
  TMap& map_;
  TBundles* saved_;
};

// A unit's own number: what follows the last dot of its cadastral number.
std::string OwnNumber(const std::string& number) {
  const std::size_t dot = number.rfind('.');
  return dot == std::string::npos ? number : number.substr(dot + 1);
}

}  // namespace

// Turns a clockwise angle in grads from north into a counterclockwise one in radians from the x
// axis. 0 grads gives 500, which is 5π/2 and comes down by one turn to π/2, straight up; 200 gives
// 3π/2. The result lies strictly between minus one turn and one turn and may be negative: 600
// gives -π/2.
double GradsToMathAngle(double grads) {
  double angle = (kNorthGrads - grads) * kGradsToRadians;
  while (angle >= kTurn) angle -= kTurn;
  while (angle <= -kTurn) angle += kTurn;
  return angle;
}

struct FloorsSketch::Building {
  TSDImotBaseData number;
  TSDImotSgradaData data;
  std::vector<TUPoint> outline;
};

// Where the points of one floor go: turned round the building's centre, then shifted into the cell.
struct FloorsSketch::Cell {
  TUPoint centre{0, 0};
  double cos = 1, sin = 0;
  bool turned = false;
  double xOffset = 0, yOffset = 0;

  TUPoint Map(TUPoint p) const {
    // Skipped without a rotation, so those coordinates take no rounding from the trip round the
    // centre.
    if (turned) {
      const double dx = p.x - centre.x, dy = p.y - centre.y;
      p = {centre.x + dx * cos - dy * sin, centre.y + dx * sin + dy * cos};
    }
    // yOffset grows downwards on the sheet while y grows upwards, hence the minus.
    return {p.x + xOffset, p.y - yOffset};
  }
  // Keeps the order and number of the points, so data held per point still matches by index.
  std::vector<TUPoint> Map(const std::vector<TUPoint>& points) const {
    std::vector<TUPoint> mapped;
    mapped.reserve(points.size());
    for (const TUPoint& p : points) mapped.push_back(Map(p));
    return mapped;
  }
};

FloorsSketch::FloorsSketch(CSDCadaster& cadastre, FloorsSketchSite& site, FloorsPrompts& prompts)
    : cadastre_(cadastre), site_(site), prompts_(prompts) {}

bool FloorsSketch::AskParams(const std::vector<std::string>& names, FloorSkicaParams& params) {
  // Asks again until the grid holds the chosen floors: 3 columns by 2 rows take 6, and a seventh
  // brings the message and the dialog back. `params` is written only on success.
  for (;;) {
    const std::optional<FloorSkicaParams> asked = prompts_.AskSkicaParams(names);
    if (!asked) return false;
    int chosen = 0;
    // Ticks beyond the list of names, or names beyond the ticks, are not counted.
    for (std::size_t i = 0; i < names.size() && i < asked->Floors.size(); ++i) chosen += asked->Floors[i] ? 1 : 0;
    if (asked->Columns * asked->Rows >= chosen) {
      params = *asked;
      return true;
    }
    prompts_.ShowMessage("Недостатъчно колони и редове за " + std::to_string(chosen) + " етажа");
  }
}

bool FloorsSketch::ReadBuilding(std::int32_t buildingId, Building& building) {
  TLayer* layer = site_.Map().GetLayer(cadastre_.Number);
  std::int32_t grId = 0;
  try {
    // Thrown only to reach the handler below, so that a missing layer and an unreadable record
    // give the same message.
    if (!layer) throw ESemanticData("");
    cadastre_.Imoti().GetImotBase(buildingId, building.number, &grId);
    cadastre_.Imoti().GetImotSgrada(buildingId, building.data);
  } catch (const std::exception&) {
    prompts_.ShowMessage("Грешка при достъп до слоя на сградата");
    return false;
  }
  const std::unique_ptr<TPrimitivePG> pg(TPrimitivePG::New(layer, false));
  if (!pg->FindRecord(grId) || !pg->Get_IsFormed()) {
    prompts_.ShowMessage("Грешка при достъп до контура на сградата");
    return false;
  }
  const TUPoint* points = pg->Get_PolygonPointsPtr();
  // Copied, because pg and its points are gone when the method returns.
  building.outline.assign(points, points + pg->Get_PolygonPointsCount());
  return true;
}

void FloorsSketch::Draw(std::int32_t buildingId) {
  const std::unique_ptr<db::Query> floors = cadastre_.Floors().QueryFloorsOfSgrada(buildingId);
  if (!floors) throw ESemanticData("Няма етажни схеми за тази сграда");
  std::vector<std::string> names;
  // Every floor adds a name, even an empty one: an index in this list is also the index of its
  // tick.
  for (bool row = floors->first(); row; row = floors->next()) names.push_back(floors->fieldByName("Name").asString());
  FloorSkicaParams params;
  if (!AskParams(names, params)) return;

  TLayer* drawings = site_.DrawingsLayer();
  if (!drawings) return prompts_.ShowMessage("Неуспешно създаване на слой рисунки");
  if (drawings->Get_InRedaction()) return prompts_.ShowMessage("Моля първо завършете текущите редакции");
  Building building;
  // Up to the opening of the scope each refusal simply returns, with no primitive of the drawings
  // layer touched.
  if (!ReadBuilding(buildingId, building)) return;
  if (BulkGeneration::HoldsPrimitives(*drawings) &&
      !prompts_.AskYesNo("Слоят \"Рисунки\" не е празен. Желаете ли съдържанието му да бъде заменено със скицата?",
                         kCaption))
    return;
  {
    // Declared before the scope and therefore destroyed after it: the bundles are still away while
    // the scope applies or takes back its work.
    BundlesDetached detached(site_.Map());
    BulkGeneration scope(*drawings, kRedactionTitle);
    const TUWindow plane = BulkGeneration::WholePlaneWindow();
    // The old content is deleted inside the scope, so a failure later in the drawing brings it
    // back.
    QuadDeletePrimitive(drawings, &plane, {});
    DrawFloors(*drawings, building, params, *floors);
    drawings->RecalcWindow();
    if (params.Frame) DrawFrame(*drawings, building, params);
    scope.Apply();
  }
  // Outside the block, when the redaction is applied and the map has its bundles again.
  site_.ShowDrawings(*drawings);
}

void FloorsSketch::DrawFloors(TLayer& drawings, const Building& building, const FloorSkicaParams& params,
                              db::Query& floors) {
  // Whole metres, truncated: at scale 250 the six millimetres are 1.5 m and give 1, at 500 they
  // give 3.
  const int gap = params.Scale * kGapMm / kMmPerMetre;
  const double eps = drawings.Get_DistanceEps();
  const WholeBox outlineBox = BoxOf(building.outline);
  Cell cell;
  // Dividing by 2.0 keeps the half metre: 10 and 15 give 12.5. Every floor turns round this one
  // centre, so the floors keep their position relative to the outline.
  cell.centre = {(outlineBox.xmin + outlineBox.xmax) / 2.0, (outlineBox.ymin + outlineBox.ymax) / 2.0};
  cell.turned = params.Rotation != 0;
  cell.cos = std::cos(params.Rotation);
  cell.sin = std::sin(params.Rotation);
  // width and height only grow, over all floors and not per row or column. `i` is the place of the
  // next floor in its row or column, counted from 1.
  int width = 0, height = 0, i = 1;
  bool first = true;
  std::size_t row = 0;
  for (bool more = floors.first(); more; more = floors.next(), ++row) {
    // `row` counts the skipped floors too, because it advances in the loop header; a floor beyond
    // the end of the ticks counts as not chosen.
    if (row >= params.Floors.size() || !params.Floors[row]) continue;
    if (first) {
      cell.xOffset = params.Dx;
      cell.yOffset = params.Dy + gap;
    } else if (params.ByRows) {
      // With 3 columns the second and third floors arrive with i at 2 and 3 and move right; the
      // fourth arrives with 4, starts a new row and resets i, which the end of the loop raises to
      // 2.
      if (i <= params.Columns) {
        cell.xOffset += width;
      } else {
        cell.xOffset = params.Dx;
        cell.yOffset += gap + height;
        i = 1;
      }
    } else if (i <= params.Rows) {
      cell.yOffset += height;
    } else {
      cell.xOffset += width;
      cell.yOffset = params.Dy + gap;
      i = 1;
    }
    first = false;

    const std::vector<TUPoint> outline = cell.Map(building.outline);
    if (params.SgradaContur) sketch::DrawLine(drawings, kOutlineClass, kOutlineChainType, outline, nullptr, eps);
    WholeBox box;
    // The graphics come from the query's current row, so the query must not move until the cursor
    // is done. The cursor reads through the stream and the stream from the blob, hence the order
    // of declaration.
    const auto blob = cadastre_.Floors().GetFloorGraph(0, &floors);
    BlobPrimitiveStream stream(*blob);
    CLayerStreamer cursor({}, {});
    for (bool ok = cursor.ReadFirst(&stream); ok; ok = cursor.ReadNext()) {
      const int userIndex = cursor.Header().UserIndex;
      switch (cursor.Header().Kind) {
        case stream_kind::Chain: {
          const CChainData& chain = cursor.Chain();
          // Mapped one to one, so PointInfos, when the chain has them, still belong to the same
          // points.
          const std::vector<TUPoint> points = cell.Map(chain.Points);
          for (const TUPoint& p : points) box.Add(p);
          sketch::DrawLine(drawings, userIndex, chain.ChainType, points,
                           chain.HasPointInfos ? chain.PointInfos.data() : nullptr, eps);
          break;
        }
        case stream_kind::Polygon: {
          const std::int32_t unit = cursor.Polygon().ApartmentID;
          // Of a polygon only the unit's number is drawn, and only when it is tied to a unit. Its
          // position does not widen the box.
          if (unit == 0) break;
          std::string number;
          try {
            number = cadastre_.numberText(unit);
          } catch (const ESemanticData&) {
            break;  // a unit that cannot be read only loses its number
          }
          sketch::DrawText(drawings, kUnitNumberClass, cell.Map(cursor.Polygon().Pos), OwnNumber(number), 0,
                           kUnitNumberAlignment);
          break;
        }
        case stream_kind::Symbol: {
          const TUPoint at = cell.Map(cursor.Symbol().Pos);
          box.Add(at);
          // Symbols turn with the sketch; texts keep their own direction.
          sketch::DrawSymbol(drawings, userIndex, at, cursor.Symbol().Rot + params.Rotation, cursor.Symbol().Align);
          break;
        }
        case stream_kind::Text: {
          const TUPoint at = cell.Map(cursor.Text().Pos);
          box.Add(at);
          sketch::DrawText(drawings, userIndex, at, cursor.Text().Text, cursor.Text().Rot, cursor.Text().Align);
          break;
        }
      }
    }
    // A floor without graphics takes the box of the outline in its cell.
    if (box.empty) box = BoxOf(outline);
    // The size is updated after the floor is drawn and so decides the step to the next one. A box
    // 12 wide gives 14.4, cut to 14; a later floor 10 wide leaves it at 14.
    width = std::max(width, static_cast<int>(kCellGrowth * box.Width()));
    height = std::max(height, static_cast<int>(kCellGrowth * box.Height()));
    const std::string name = floors.fieldByName("Name").asString();
    if (!name.empty())
      sketch::DrawText(drawings, kFloorNameClass, {box.xmin + width / 2.0, box.ymin + height - gap / 2.0}, name, 0,
                       kFloorNameAlignment);
    ++i;
  }
}

void FloorsSketch::DrawFrame(TLayer& drawings, const Building& building, const FloorSkicaParams& params) {
  const std::string buildingText =
      std::to_string(building.number.eknm) + "." + ImotNumber::ImotNumberToStr(building.number);
  // A building without a street entry passes a single space; one whose entry cannot be read passes
  // an empty text. Neither stops the frame.
  std::string street = " ";
  if (building.data.ulic != 0 && building.data.ulic != kNoDictionaryEntry) {
    try {
      TSDRechnikData entry;
      cadastre_.Ulici().GetRechnik(building.data.ulic, entry);
      street = entry.prefix + " " + entry.name;
    } catch (const ESemanticData&) {
      street.clear();
    }
  }
  try {
    CShemiFrameMaker(drawings).MakeFrame(params.A3 ? CShemiFrameMaker::kA3 : CShemiFrameMaker::kA4,
                                         params.Portrait ? 0 : CShemiFrameMaker::kLandscape, params.Scale, buildingText,
                                         street, building.data.addrnum, site_.Firm(), site_.FirmRegistration(),
                                         params.Rotation);
  } catch (const Exception& e) {
    // The floors drawn stay; the sketch is only without its frame.
    prompts_.ShowWarning(e.what());
  }
}

void SketchBuilding(CSDCadaster& cadastre, std::int32_t buildingId, FloorsSketchSite& site) {
  // Prompts are required, since Draw has to ask for its parameters; without them the request is
  // refused before anything is read.
  FloorsPrompts* prompts = cadastre.Floors().Prompts();
  if (!prompts) throw ESemanticData("Скица на сграда се прави само от кадастъра.");
  FloorsSketch(cadastre, site, *prompts).Draw(buildingId);
}
