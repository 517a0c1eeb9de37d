// A new map draws legibly at once: one object of every class of the cadastre templates, drawn with
// the display bundles the program ships, fills its polygons in light colours or hatches, writes
// texts and the number labels of properties a reader can read and draws every symbol, node and
// geodetic point. The same map drawn with empty bundles fails the same checks, as it did before
// the bundles were authored.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <functional>
#include <vector>

#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/forestry/sd_leso.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "fill_filter.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "layerstore/transaction.h"
#include "layerstore/user_objects.h"
#include "map_document_fixture.h"
#include "shapecore/chain_generate.h"
#include "shapecore/labels.h"
#include "shapecore/map_draw.h"
#include "shapecore/polygon_forming.h"
#include "shapecore/theme_filter.h"
#include "viewkit/bundles.h"
#include "viewkit/primitives.h"

namespace map_drawing_test {

using namespace shell_test;

constexpr int kWidth = 1000, kHeight = 600;
// One pixel of a 96-dpi screen at 1:1000, as a surveyor views a town map.
constexpr TUWindow kShown{0, 0, 264.6, 158.75};
constexpr double kSide = 20, kStep = 28;
// The shipped tables hold more classes than one screen shows: the rows go on in screens side by
// side, kPage apart, each drawn and checked by itself.
constexpr double kPage = 300;

// The place of the i-th object of a row of perRow objects, dx apart from x on each screen.
TUPoint InRow(std::size_t i, std::size_t perRow, double x, double dx, double y) {
  return {kPage * static_cast<double>(i / perRow) + x + dx * static_cast<double>(i % perRow), y};
}

// The classes of a primitive type in the layer's table, in index order.
std::vector<int> ClassesOf(TLayer& layer, int type) {
  std::vector<int> classes;
  TUserObjects* uo = layer.Get_UO();
  for (bool more = uo->First(); more; more = uo->Next())
    if (uo->Get_PrimitiveType() == type) classes.push_back(uo->Get_UserIndex());
  return classes;
}

struct Placed {
  int type;
  int userIndex;
  TUPoint at;
};

bool IsWhite(QRgb c) { return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245; }
bool IsBlack(QRgb c) { return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40; }
// Black, or a full colour: two of the channels low, which no light fill has.
bool IsDark(QRgb c) { return (qRed(c) < 60) + (qGreen(c) < 60) + (qBlue(c) < 60) >= 2; }

class MapDrawingTest : public MapDocumentTest {
protected:
  // What a layer's database keeps of the objects of FillLayer, and the polygon type of each.
  struct Registers {
    std::function<int(std::size_t)> polygonType;
    std::function<void(int info, std::size_t i)> polygon;
    std::function<void(int info, std::size_t i)> point;  // null: points unregistered, unlabelled
  };
  // Each polygon a registered property, whose number its label shows.
  static Registers Cadastre(CMapDocument& map) {
    return {[](std::size_t) { return 1; },
            [&map](int info, std::size_t i) {
              TSDImotCommonData number;
              number.eknm = map.EKNM;
              number.identm = 1;
              number.identi = 120 + static_cast<int>(i);
              map.CurrentRegister<CSDCadaster>().Imoti().AddImot(number, info);
            },
            nullptr};
  }

  // One object of each class: polygons in a row of squares, chains, symbols, texts and geodetic
  // points in rows above them.
  void FillLayer(CMapDocument& map) { FillLayer(map, Cadastre(map)); }
  void FillLayer(CMapDocument& map, const Registers& registers) {
    TLayer& layer = *map.CurrentLayer;
    layer.BeginRedaction(TLayer::WindToQuad({-10, -10, 40 * kPage, 400}), "");
    TPrimitiveCH* ch = layer.Get_CH();
    const std::vector<int> polygons = ClassesOf(layer, prim_kind::Polygon);
    for (std::size_t i = 0; i < polygons.size(); ++i) {
      const double x = 5 + kStep * static_cast<double>(i), y = 5;
      const int info = PlacePolygon(layer, {x, y}, kSide, kSide, polygons[i], registers.polygonType(i));
      ASSERT_NE(0, info);
      ASSERT_EQ(0, PG_Forming(layer.Get_PG(), info));
      placed_.push_back({prim_kind::Polygon, polygons[i], {x + kSide / 2, y + kSide / 2}});
      registers.polygon(info, i);
      PlaceLabels(layer, prim_kind::Polygon, info);
    }
    const std::vector<int> chains = ClassesOf(layer, prim_kind::Chain);
    for (std::size_t i = 0; i < chains.size(); ++i) {
      const int c = chains[i];
      const double x = InRow(i, 10, 5, 24, 0).x;
      const std::vector<PlanePnt_st> line{{x, 40}, {x + 18, 55}};
      ASSERT_EQ(0, CH_Generate(ch, static_cast<std::int16_t>(c), 1, line.data(), nullptr, 2, true, true, 0.001, nullptr,
                               nullptr));
    }
    auto* sb = static_cast<TPrimitiveSB*>(layer.Get_Prim(prim_kind::Symbol));
    const std::vector<int> symbols = ClassesOf(layer, prim_kind::Symbol);
    for (std::size_t i = 0; i < symbols.size(); ++i) Place(*sb, prim_kind::Symbol, symbols[i], InRow(i, 8, 15, 30, 75));
    auto* tx = static_cast<TPrimitiveTX*>(layer.Get_Prim(prim_kind::Text));
    // Six texts in a row, two rows one above the other on a screen.
    const std::vector<int> texts = ClassesOf(layer, prim_kind::Text);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      tx->InsertRecord();
      tx->Set_Text("Имот " + std::to_string(120 + texts[i]));
      const TUPoint at = InRow(i % 6, 6, 10, 42, 100.0 + 10 * static_cast<double>(i % 12 / 6));
      Place(*tx, prim_kind::Text, texts[i], {at.x + kPage * static_cast<double>(i / 12), at.y});
    }
    auto* gs = static_cast<TPrimitiveGS*>(layer.Get_Prim(prim_kind::GeoPoint));
    const std::vector<int> points = ClassesOf(layer, prim_kind::GeoPoint);
    for (std::size_t i = 0; i < points.size(); ++i) {
      const int info = Place(*gs, prim_kind::GeoPoint, points[i], InRow(i, 6, 15, 40, 125));
      if (!registers.point) continue;
      registers.point(info, i);
      PlaceLabels(layer, prim_kind::GeoPoint, info);
    }
    layer.ApplyRedaction();
  }
  // The labels the class of the primitive asks for, as a new primitive gets them.
  void PlaceLabels(TLayer& layer, int type, int info) {
    TPrimitive* owner = layer.Get_Prim(type);
    ASSERT_TRUE(owner->FindRecord(info));
    ASSERT_EQ(0, GenerateLBs(owner));
    TLocalArray<unsigned int, 0> labels;
    ASSERT_EQ(0, GetLBs(owner, info, &labels));
    auto* tx = static_cast<TPrimitiveTX*>(layer.Get_Prim(prim_kind::Label));
    for (int i = 0; i < labels.Count(); ++i)
      if (labels[i] != 0 && tx->FindRecord(static_cast<int>(labels[i])))
        placed_.push_back({prim_kind::Label, tx->Get_UserIndex(), tx->Get_Pos()});
  }
  // Its Info.
  template <class Kind>
  int Place(Kind& kind, int type, int userIndex, TUPoint at) {
    if (!kind.Get_Editing()) kind.InsertRecord();
    kind.Set_Pos(at);
    kind.Set_UserIndex(userIndex);
    kind.Set_Window({at.x - 1, at.y - 1, at.x + 1, at.y + 1});
    const int info = kind.Get_Info();
    kind.PostRecord(true, true);
    placed_.push_back({type, userIndex, at});
    return info;
  }

  QImage Draw(CMapDocument& map, TBundles& bundles, int page) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    TPrimitives& drawer = drawer_;
    TUWindow shown{kShown.XMin + kPage * page, kShown.YMin, kShown.XMax + kPage * page, kShown.YMax};
    drawer.SetTransformation(&shown, {0, 0, kWidth, kHeight});
    drawer.Set_ViewScale(1000);
    QPainter painter(&image);
    drawer.Activate(&painter);
    // What the display filter does for every polygon of a cadastre layer: fill it with its bundle.
    FixedFillFilter filter(true);
    map.Map.Bundles = &bundles;
    map.Map.ClearCache();
    DrawMap(map.Map, drawer, {}, bundles, nullptr, nullptr, &filter, nullptr);
    drawer.Deactivate();
    if (const char* folder = std::getenv("TRV_PICTURE_DIR"))
      image.save(QString(folder) + "/" + QString::number(pictures_++) + ".png");
    return image;
  }
  // Pixels around a world point, within `r` pixels, that pass the test.
  template <class Test>
  int Count(const QImage& image, TUPoint at, int r, Test&& test) const {
    TDPoint d;
    drawer_.WorldToDevicePnts(&at, 1, &d);
    int n = 0;
    for (int y = std::max(0, d.Y - r); y <= std::min(kHeight - 1, d.Y + r); ++y)
      for (int x = std::max(0, d.X - r); x <= std::min(kWidth - 1, d.X + r); ++x) n += test(image.pixel(x, y));
    return n;
  }
  // The failures of legibility, one text per object that cannot be read.
  std::vector<std::string> Illegible(const QImage& image, int page) const {
    std::vector<std::string> faults;
    for (const Placed& p : placed_) {
      if (p.at.x < kPage * page || p.at.x >= kPage * (page + 1)) continue;
      const std::string what = std::to_string(p.type) + "/" + std::to_string(p.userIndex);
      const int inked = Count(image, p.at, 12, [](QRgb c) { return !IsWhite(c); });
      switch (p.type) {
        case prim_kind::Polygon: {
          // The inside of a 20 m square: filled or hatched, never a black block.
          const int area = 25 * 25;
          const int black = Count(image, p.at, 12, IsBlack);
          if (black > area / 2) faults.push_back(what + " filled black");
          if (inked < area / 20) faults.push_back(what + " not filled");
          break;
        }
        case prim_kind::Text:
          // Texts start at their point and run right: the ink of a line of letters a reader can read.
          if (Count(image, {p.at.x + 6, p.at.y}, 14, [](QRgb c) { return !IsWhite(c); }) < 40)
            faults.push_back(what + " text too small");
          break;
        case prim_kind::Label:
          // Dark letters on the light fill of their polygon (a triangulation point's number is red).
          if (Count(image, p.at, 14, IsDark) < 20) faults.push_back(what + " label not readable");
          break;
        default:
          if (inked < 12) faults.push_back(what + " not drawn");
      }
    }
    return faults;
  }

  // The failures of every screen the objects fill, drawn under the bundles.
  std::vector<std::string> IllegibleScreens(CMapDocument& map, TBundles& bundles) {
    double right = 0;
    for (const Placed& p : placed_) right = std::max(right, p.at.x);
    std::vector<std::string> faults;
    for (int page = 0; page <= static_cast<int>(right / kPage); ++page) {
      const std::vector<std::string> more = Illegible(Draw(map, bundles, page), page);
      faults.insert(faults.end(), more.begin(), more.end());
    }
    return faults;
  }
  // The layer drawn under both shipped bundles reads; drawn under empty ones it does not.
  void ExpectLegible(CMapDocument& map) {
    EXPECT_EQ(IllegibleScreens(map, *map.DisplayBundles), std::vector<std::string>{});
    EXPECT_EQ(IllegibleScreens(map, *map.PrintBundles), std::vector<std::string>{});
    TBundles empty;
    EXPECT_GE(IllegibleScreens(map, empty).size(), placed_.size() / 2) << "the check sees what empty bundles draw";
    map.Map.Bundles = map.DisplayBundles.get();
  }
  int PlacedLabels() const {
    int labels = 0;
    for (const Placed& p : placed_) labels += p.type == prim_kind::Label;
    return labels;
  }

  std::vector<Placed> placed_;
  TPrimitives drawer_;
  int pictures_ = 0;
};

TEST_F(MapDrawingTest, NewMapDrawsLegiblyWithTheShippedBundles) {
  CMapDocument& map = NewMap();
  FillLayer(map);
  ASSERT_FALSE(placed_.empty());
  EXPECT_EQ(IllegibleScreens(map, *map.DisplayBundles), std::vector<std::string>{});
  EXPECT_EQ(IllegibleScreens(map, *map.PrintBundles), std::vector<std::string>{});

  TBundles empty;
  const std::vector<std::string> faults = IllegibleScreens(map, empty);
  EXPECT_GE(faults.size(), placed_.size() / 2) << "the check sees what empty bundles draw";
  map.Map.Bundles = map.DisplayBundles.get();
}

TEST_F(MapDrawingTest, NewRegulationLayerLabelsItsContoursAndPointsLegibly) {
  CMapDocument& map = NewMap();
  map.CreateKindLayer(kRegulationLid, nullptr);
  ASSERT_TRUE(map.SetCurrentLayer(kRegulationLid, true));
  auto& regulation = map.CurrentRegister<CSDRegulacia>();
  // Building plots, plots and blocks in turn, each a contour; every point numbered.
  const int kTypes[] = {CSDRegulacia::kBuildingPlot, CSDRegulacia::kPlot, CSDRegulacia::kBlock};
  FillLayer(map, {[&](std::size_t i) { return kTypes[i % std::size(kTypes)]; },
                  [&](int info, std::size_t i) {
                    TSDRegConturiData contur;
                    contur.eknm = map.EKNM;
                    contur.regkv = 10 + static_cast<int>(i);
                    contur.regpar = 1 + static_cast<int>(i);
                    regulation.Conturi().AddContur(contur, info);
                  },
                  [&](int info, std::size_t i) {
                    TSDGeosetData row;
                    row.nomer = std::to_string(501 + i);
                    regulation.Geosets().AddGeoset(row, info);
                  }});
  const int labels = PlacedLabels();
  // A number label for every point and every contour polygon but the unclassed one.
  EXPECT_EQ(labels, static_cast<int>(ClassesOf(*map.CurrentLayer, prim_kind::Polygon).size() - 1 +
                                     ClassesOf(*map.CurrentLayer, prim_kind::GeoPoint).size()));
  ExpectLegible(map);
}

TEST_F(MapDrawingTest, NewForestryLayerLabelsItsSubCompartmentsAndPointsLegibly) {
  CMapDocument& map = NewMap();
  map.CreateKindLayer(kForestryLid, nullptr);
  ASSERT_TRUE(map.SetCurrentLayer(kForestryLid, true));
  auto& leso = map.CurrentRegister<CSDLeso>();
  // The polygon classes of the template (none, sub-compartment, compartment, without data) with the
  // polygon type each stands for; each polygon a sub-compartment of its own, every point numbered.
  const int kTypes[] = {CSDLeso::kSubCompartment, CSDLeso::kSubCompartment, CSDLeso::kCompartment,
                        CSDLeso::kWithoutData};
  FillLayer(map, {[&](std::size_t i) { return kTypes[i % std::size(kTypes)]; },
                  [&](int info, std::size_t i) {
                    TSDPodotdelData row;
                    row.DL = "1";
                    row.OTDEL = 10 + static_cast<int>(i);
                    row.PODOTDEL = "а";
                    leso.Podotdeli().AddPodotdel(row, info);
                  },
                  [&](int info, std::size_t i) {
                    TSDGeosetData row;
                    row.nomer = std::to_string(701 + i);
                    leso.Geosets().AddGeoset(row, info);
                  }});
  const int labels = PlacedLabels();
  EXPECT_GT(labels, 0);
  ExpectLegible(map);
}

}  // namespace map_drawing_test
