// The building sketch on a real map: the floors set into their cells by rows or by columns, a
// turned sketch turning symbols and not texts, the units' own numbers and the floors' names, the
// title frame and the sheet it must fit, and the drawings layer replaced only with the user's
// consent and left as it was by a refusal or a failure.
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "app/core/document/floors_sketch_site.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/semantic/floors/floors_sketch.h"
#include "app/core/semantic/floors/shemi_frame_maker.h"
#include "app/core/semantic/floors/sketch_drawing.h"
#include "fill_filter.h"
#include "floors_fixture.h"
#include "layerstore/map.h"
#include "shapecore/kind_operations.h"
#include "shapecore/map_draw.h"
#include "shapecore/theme_filter.h"
#include "viewkit/bundles.h"
#include "viewkit/primitives.h"

namespace floors_sketch_test {

using namespace floors_test;

constexpr double kPi = std::numbers::pi;

// The texts, chains and symbols of one class in a layer.
struct Placed {
  std::string text;
  TUPoint at;
  double rotation;
};

// The primitives of one class of a kind, each as `read` takes it from the kind's cursor.
template <class Kind, class Read>
std::vector<Placed> PlacedOf(TLayer& layer, int kind, int userIndex, Read read) {
  std::vector<Placed> found;
  auto* p = static_cast<Kind*>(layer.Get_Prim(kind));
  TFind find;
  for (bool hit = find.FindFirst(p, BulkGeneration::WholePlaneWindow(), 0, nullptr); hit; hit = find.FindNext())
    if (p->Get_UserIndex() == userIndex) found.push_back(read(*p));
  return found;
}

std::vector<Placed> TextsOf(TLayer& layer, int userIndex) {
  return PlacedOf<TPrimitiveTX>(layer, prim_kind::Text, userIndex, [](TPrimitiveTX& tx) {
    return Placed{tx.Get_Text(), tx.Get_Pos(), tx.Get_Rot()};
  });
}

std::vector<Placed> SymbolsOf(TLayer& layer, int userIndex) {
  return PlacedOf<TPrimitiveSB>(layer, prim_kind::Symbol, userIndex, [](TPrimitiveSB& sb) {
    return Placed{"", sb.Get_Pos(), sb.Get_Rot()};
  });
}

// The lower left corners of the chains of a class, in the order of their top edges, highest first,
// then from the left.
std::vector<std::pair<double, double>> CornersOf(TLayer& layer, int userIndex) {
  std::vector<std::pair<double, double>> corners;
  TPrimitiveCH* ch = layer.Get_CH();
  TFind find;
  for (bool hit = find.FindFirst(ch, BulkGeneration::WholePlaneWindow(), 0, nullptr); hit; hit = find.FindNext()) {
    if (ch->Get_UserIndex() != userIndex) continue;
    double x = 1e9, y = 1e9;
    for (int i = 0; i < ch->Get_PointsCount(); ++i) {
      x = std::min(x, ch->Get_Points(i).x);
      y = std::min(y, ch->Get_Points(i).y);
    }
    corners.emplace_back(x, y);
  }
  std::sort(corners.begin(), corners.end(),
            [](auto a, auto b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
  return corners;
}

// The document as the sketch sees it, whose firm can be made to fail.
class FailingSite : public AppFloorsSketchSite {
public:
  using AppFloorsSketchSite::AppFloorsSketchSite;
  std::string Firm() override {
    if (fail) throw std::runtime_error("атрибутите не се четат");
    return AppFloorsSketchSite::Firm();
  }
  bool fail = false;
};

class FloorsSketchTest : public FloorsLayerTest {
protected:
  void SetUp() override {
    FloorsLayerTest::SetUp();
    site_ = std::make_unique<FailingSite>(*map_);
    Cadastre().Floors().SetPrompts(&prompts_);
    for (int etaj = 1; etaj <= 3; ++etaj) {
      TSDFloorData floor;
      floor.ImotID = building_;
      floor.Etaj = etaj;
      floor.Name = "Етаж " + std::to_string(etaj);
      floor.BegDate = 45000.0 + etaj;
      const std::int32_t id = Cadastre().Floors().AddFloor(floor, true, false);
      SetGraph(id, FloorGraph());
    }
  }
  // An inner wall, an apartment of the unit, a text and a symbol: the floor's box is x 2..15, y 0..10.
  std::string FloorGraph() {
    TMemoryStream memory;
    MemoryPrimitiveStream s(memory);
    CCommonPrimitiveData h;
    h.Kind = stream_kind::Chain;
    h.UserIndex = 1;
    CChainData wall;
    wall.ChainType = 1;
    const std::vector<TUPoint> points{{10, 0}, {10, 10}};
    wall.SetPoints(points.data(), nullptr, 2);
    CLayerStreamer::WriteRecord(&s, h, wall);
    h.Kind = stream_kind::Polygon;
    CPGData apartment;
    apartment.Pos = {5, 5};
    apartment.PGType = 2;
    apartment.ApartmentID = unit_;
    apartment.SetChains(nullptr, 0);
    CLayerStreamer::WriteRecord(&s, h, apartment);
    h.Kind = stream_kind::Text;
    CTextData text;
    text.Pos = {15, 5};
    text.Rot = 0.3;
    text.Align = 0;
    text.Text = "Тераса";
    CLayerStreamer::WriteRecord(&s, h, text);
    h.Kind = stream_kind::Symbol;
    CSymbolData symbol;
    symbol.Pos = {2, 2};
    symbol.Rot = 0.2;
    symbol.Align = 0;
    CLayerStreamer::WriteRecord(&s, h, symbol);
    return {static_cast<const char*>(memory.Memory()), static_cast<std::size_t>(memory.Size())};
  }
  static FloorSkicaParams Grid(int columns, int rows, bool byRows, int chosen = 3) {
    FloorSkicaParams p;
    p.Columns = columns;
    p.Rows = rows;
    p.ByRows = byRows;
    p.Floors.assign(3, false);
    for (int i = 0; i < chosen; ++i) p.Floors[static_cast<std::size_t>(i)] = true;
    return p;
  }
  TLayer& Drawings() { return *map_->Map.GetLayer(kDrawingsLid); }
  // The drawings layer holding a note of the user's.
  TLayer& DrawingsWithANote() {
    TLayer& drawings = *site_->DrawingsLayer();
    BulkGeneration fill(drawings, "drawing");
    sketch::DrawText(drawings, 0, {500, 500}, "бележка", 0, 0);
    fill.Apply();
    return drawings;
  }
  void Sketch(const FloorSkicaParams& params) {
    prompts_.params = {params};
    SketchBuilding(Cadastre(), building_, *site_);
  }

  ScriptedFloorsPrompts prompts_;
  std::unique_ptr<FailingSite> site_;
};

TEST_F(FloorsSketchTest, FloorsFillTheGridByRowsOrByColumns) {
  struct Case {
    const char* what;
    bool byRows;
    std::vector<std::pair<double, double>> corners;
  };
  // Cells 15 by 12 metres (1.2 times the floor's box, whole metres) and a gap of 1 metre at 1:250;
  // the floors' outlines sorted from the top.
  const Case cases[] = {
      {"by rows: floor 3 below floor 1", true, {{0, -1}, {15, -1}, {0, -14}}},
      {"by columns: floor 2 below floor 1, floor 3 beside it", false, {{0, -1}, {15, -1}, {0, -13}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sketch(Grid(2, 2, c.byRows));
    TLayer& drawings = Drawings();
    EXPECT_EQ(c.corners, CornersOf(drawings, FloorsSketch::kOutlineClass));
    EXPECT_EQ(3u, TextsOf(drawings, FloorsSketch::kFloorNameClass).size());
    const std::vector<Placed> units = TextsOf(drawings, FloorsSketch::kUnitNumberClass);
    ASSERT_EQ(3u, units.size());
    for (const Placed& u : units) EXPECT_EQ("4", u.text);
    EXPECT_FALSE(drawings.Get_InRedaction());
    EXPECT_EQ(0, drawings.DirectWrite);
    EXPECT_NE(nullptr, map_->Map.Bundles);
    // The next sketch replaces this one with the user's consent.
    prompts_.answers = {true};
  }
  EXPECT_EQ((std::vector<std::string>{"Етаж 1", "Етаж 2", "Етаж 3"}), prompts_.floorNames.back());
}

TEST_F(FloorsSketchTest, ATurnedSketchTurnsSymbolsAndKeepsTexts) {
  FloorSkicaParams params = Grid(1, 1, true, 1);
  params.Rotation = GradsToMathAngle(0);  // a quarter turn
  params.SgradaContur = false;
  Sketch(params);
  TLayer& drawings = Drawings();
  const std::vector<Placed> texts = TextsOf(drawings, 1);
  const std::vector<Placed> symbols = SymbolsOf(drawings, 1);
  ASSERT_EQ(1u, texts.size());
  ASSERT_EQ(1u, symbols.size());
  EXPECT_DOUBLE_EQ(0.3, texts[0].rotation);
  EXPECT_DOUBLE_EQ(0.2 + kPi / 2, symbols[0].rotation);
  // (15, 5) a quarter turn round the building's centre (10, 5), then a metre down.
  EXPECT_NEAR(10, texts[0].at.x, 1e-9);
  EXPECT_NEAR(10 - 1, texts[0].at.y, 1e-9);
  EXPECT_TRUE(CornersOf(drawings, FloorsSketch::kOutlineClass).empty());
}

TEST_F(FloorsSketchTest, DirectionsInGradsBecomeMathematicalAngles) {
  // North (100 grads) is no turn; whole turns are taken off until the angle is inside (-2π, 2π).
  const std::pair<double, double> cases[] = {
      {100, 0}, {0, kPi / 2}, {200, 1.5 * kPi}, {300, kPi}, {-300, 0}, {900, 0}, {700, -kPi}, {-100, kPi},
  };
  for (const auto& [grads, radians] : cases) {
    SCOPED_TRACE(grads);
    EXPECT_NEAR(radians, GradsToMathAngle(grads), 1e-12);
  }
}

TEST_F(FloorsSketchTest, TooFewCellsAskAgainAndACancelDrawsNothing) {
  prompts_.params = {Grid(1, 1, true, 2), std::nullopt};
  SketchBuilding(Cadastre(), building_, *site_);
  EXPECT_EQ((std::vector<std::string>{"Недостатъчно колони и редове за 2 етажа"}), prompts_.Shown());
  EXPECT_EQ(2u, prompts_.floorNames.size());
  EXPECT_EQ(nullptr, map_->Map.GetLayer(kDrawingsLid));
}

TEST_F(FloorsSketchTest, TheDrawingsAreReplacedOnlyWithConsentAndNotDuringTheirRedaction) {
  TLayer& drawings = DrawingsWithANote();
  const Contents before = ContentsOf(drawings);
  prompts_.answers = {false};
  Sketch(Grid(2, 2, true));
  EXPECT_EQ(before, ContentsOf(drawings));
  ASSERT_EQ(1u, prompts_.Asked().size());
  EXPECT_EQ("Скица на сграда: Слоят \"Рисунки\" не е празен. Желаете ли съдържанието му да бъде заменено със скицата?",
            prompts_.Asked()[0]);

  drawings.BeginRedaction(BulkGeneration::kWholePlane, "ръчна");
  prompts_.answers = {true};
  Sketch(Grid(2, 2, true));
  EXPECT_EQ((std::vector<std::string>{"Моля първо завършете текущите редакции"}), prompts_.Shown());
  drawings.CancelRedaction();
  EXPECT_EQ(before, ContentsOf(drawings));

  Sketch(Grid(2, 2, true));
  EXPECT_TRUE(TextsOf(drawings, 0).empty());
  EXPECT_EQ(3u, CornersOf(drawings, FloorsSketch::kOutlineClass).size());
}

TEST_F(FloorsSketchTest, AFailureWhileDrawingLeavesTheDrawingsAsTheyWere) {
  TLayer& drawings = DrawingsWithANote();
  const Contents before = ContentsOf(drawings);
  TBundles* bundles = map_->Map.Bundles;
  site_->fail = true;
  prompts_.answers = {true};
  FloorSkicaParams params = Grid(2, 2, true);
  params.Frame = true;
  EXPECT_THROW(Sketch(params), std::runtime_error);
  EXPECT_EQ(before, ContentsOf(drawings));
  EXPECT_EQ(bundles, map_->Map.Bundles);
  EXPECT_FALSE(drawings.Get_InRedaction());
  EXPECT_EQ(0, drawings.DirectWrite);
}

TEST_F(FloorsSketchTest, TheFrameCarriesTheTitleAndTheSignatures) {
  map_->UserAttributes[6] = "Геодезия ООД";
  map_->UserAttributes[7] = "12345";
  FloorSkicaParams params = Grid(2, 2, true);
  params.Frame = true;
  Sketch(params);
  TLayer& drawings = Drawings();
  EXPECT_TRUE(prompts_.Shown().empty()) << prompts_.Shown().front();
  ASSERT_EQ(1u, CornersOf(drawings, CShemiFrameMaker::kFrameClass).size());
  std::vector<Placed> title = TextsOf(drawings, CShemiFrameMaker::kTitleClass);
  std::sort(title.begin(), title.end(), [](const Placed& a, const Placed& b) { return a.at.y > b.at.y; });
  ASSERT_GE(title.size(), 5u);
  EXPECT_EQ("СХЕМА", title[0].text);
  EXPECT_EQ("на самостоятелните обекти по етажи", title[1].text);
  EXPECT_EQ("на сграда 68134." + ImotNumber::ImotNumberToStr(Number(1, 2, 3)), title[2].text);
  EXPECT_EQ("M 1:250", title[4].text);
  bool firm = false, registration = false;
  for (const Placed& t : title) {
    firm = firm || t.text.find(" , Геодезия ООД") != std::string::npos;
    registration = registration || t.text == "рег. номер  12345";
  }
  EXPECT_TRUE(firm);
  EXPECT_TRUE(registration);
  EXPECT_EQ(1u, SymbolsOf(drawings, CShemiFrameMaker::kNorthArrowClass).size());

  // A second frame replaces the first.
  EXPECT_EQ("(nothing thrown)", ThrownText([&] {
              BulkGeneration again(drawings, "frame");
              CShemiFrameMaker(drawings).MakeFrame(CShemiFrameMaker::kA4, 0, 250, "b", "s", "", "f", "r", 0);
              again.Apply();
            }));
  EXPECT_EQ(1u, CornersOf(drawings, CShemiFrameMaker::kFrameClass).size());
  EXPECT_EQ(1u, SymbolsOf(drawings, CShemiFrameMaker::kNorthArrowClass).size());
}

TEST_F(FloorsSketchTest, ADrawingMustFitTheSheet) {
  // The room for the drawing at 1:250: A4 portrait 42 x 55.5 metres, A3 landscape 95.75 x 88 metres.
  struct Case {
    double width, height;
    int size, orientation;
    double roomWidth, roomHeight;
  };
  const Case cases[] = {
      {30, 10, CShemiFrameMaker::kA4, 0, 42, 55.5},
      {45, 10, CShemiFrameMaker::kA4, 0, 42, 55.5},
      {10, 50, CShemiFrameMaker::kA4, 0, 42, 55.5},
      {10, 60, CShemiFrameMaker::kA4, 0, 42, 55.5},
      {90, 10, CShemiFrameMaker::kA3, CShemiFrameMaker::kLandscape, 95.75, 88},
      {100, 10, CShemiFrameMaker::kA3, CShemiFrameMaker::kLandscape, 95.75, 88},
  };
  TLayer& drawings = *site_->DrawingsLayer();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    {
      BulkGeneration fill(drawings, "drawing");
      const TUWindow plane = BulkGeneration::WholePlaneWindow();
      QuadDeletePrimitive(&drawings, &plane, {});
      sketch::DrawLine(drawings, 1, 1, {{0, 0}, {c.width, 0}, {c.width, c.height}}, nullptr, 0.001);
      fill.Apply();
    }
    CShemiFrameMaker maker(drawings);
    // The layer's extent is what must fit.
    const TUWindow& extent = maker.Window();
    const bool fits = extent.XMax - extent.XMin < c.roomWidth && extent.YMax - extent.YMin < c.roomHeight;
    EXPECT_EQ(fits ? "(nothing thrown)" : "Графиката не се побира на листа!",
              ThrownText([&] { maker.SetPaper(c.size, c.orientation, 250); }));
    EXPECT_EQ(c.size == CShemiFrameMaker::kA4 ? 180 : 395, maker.UsableWidth());
  }
  CShemiFrameMaker maker(drawings);
  EXPECT_EQ("Невалиден размер на хартията!", ThrownText([&] { maker.SetPaper(2, 0, 250); }));
}

bool Inked(QRgb c) { return qRed(c) < 160 || qGreen(c) < 160 || qBlue(c) < 160; }

// A text of the frame and its box as the print lays it out, in metres.
struct LaidOut {
  std::string text;
  double xMin, yMin, xMax, yMax;
};

// The boxes of the texts of the class, as the drawer measures them with the print's bundles.
std::vector<LaidOut> LaidOutTexts(TLayer& layer, int userIndex, const TBundles& bundles, TPrimitives& drawer) {
  std::vector<LaidOut> boxes;
  auto* p = static_cast<TPrimitiveTX*>(layer.Get_Prim(prim_kind::Text));
  TFind find;
  for (bool hit = find.FindFirst(p, BulkGeneration::WholePlaneWindow(), 0, nullptr); hit; hit = find.FindNext()) {
    if (p->Get_UserIndex() != userIndex) continue;
    TTextBundle bundle;
    bundles.GetBundleRepr(BundleKind::kTexts, layer.Get_ViewIndex(prim_kind::Text, userIndex), bundle);
    TUPoint ring[5];
    drawer.CalculateTextExtentPoints(bundle, static_cast<std::uint8_t>(p->Get_Align()), p->Get_Rot(), p->Get_Pos(),
                                     drawer.ViewScale() / drawer.Get_Scale(), p->Get_Text().c_str(), ring);
    LaidOut box{p->Get_Text(), ring[0].x, ring[0].y, ring[0].x, ring[0].y};
    for (const TUPoint& c : ring) {
      box.xMin = std::min(box.xMin, c.x), box.xMax = std::max(box.xMax, c.x);
      box.yMin = std::min(box.yMin, c.y), box.yMax = std::max(box.yMax, c.y);
    }
    boxes.push_back(box);
  }
  return boxes;
}

// The box of the frame's chain.
TUWindow FrameBox(TLayer& layer) {
  TUWindow box{1e18, 1e18, -1e18, -1e18};
  TPrimitiveCH* ch = layer.Get_CH();
  TFind find;
  for (bool hit = find.FindFirst(ch, BulkGeneration::WholePlaneWindow(), 0, nullptr); hit; hit = find.FindNext()) {
    if (ch->Get_UserIndex() != CShemiFrameMaker::kFrameClass) continue;
    for (int i = 0; i < ch->Get_PointsCount(); ++i) {
      const TUPoint p = ch->Get_Points(i);
      box = {std::min(box.XMin, p.x), std::min(box.YMin, p.y), std::max(box.XMax, p.x), std::max(box.YMax, p.y)};
    }
  }
  return box;
}

bool Overlap(const LaidOut& a, const LaidOut& b) {
  return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

// The sketch with its frame printed at its scale on a 96-dpi page of every sheet the dialog offers:
// no text of the title and the signatures overlaps another or the frame, each laid out as the
// print measures it; and on the A4 portrait page every title line, floor name and unit number has
// ink at its place, as has the frame's corner.
TEST_F(FloorsSketchTest, ASketchWithItsFramePrintsLegibly) {
  struct Sheet {
    bool a3, portrait;
    int width, height;  // pixels at 96 dpi
  };
  for (const Sheet& sheet : {Sheet{false, true, 800, 1100}, Sheet{false, false, 1100, 800},
                             Sheet{true, true, 1130, 1590}, Sheet{true, false, 1590, 1130}}) {
    SCOPED_TRACE(testing::Message() << (sheet.a3 ? "A3" : "A4") << (sheet.portrait ? " portrait" : " landscape"));
    FloorSkicaParams params = Grid(2, 2, true);
    params.Frame = true;
    params.A3 = sheet.a3;
    params.Portrait = sheet.portrait;
    prompts_.answers = {true};  // the drawings of the sheet before go
    Sketch(params);
    TLayer& drawings = Drawings();
    drawings.RecalcWindow();
    const TUWindow extent = drawings.Get_Window();
    // 96 dots to the inch at 1:250.
    const double metresPerPixel = 25.4 / 96 * params.Scale / 1000;
    const int kWidth = sheet.width, kHeight = sheet.height;
    const double cx = (extent.XMin + extent.XMax) / 2, cy = (extent.YMin + extent.YMax) / 2;
    TUWindow shown{cx - kWidth / 2 * metresPerPixel, cy - kHeight / 2 * metresPerPixel,
                   cx + kWidth / 2 * metresPerPixel, cy + kHeight / 2 * metresPerPixel};
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    TPrimitives drawer;
    drawer.SetTransformation(&shown, {0, 0, kWidth, kHeight});
    drawer.Set_ViewScale(params.Scale);
    std::vector<LaidOut> frameTexts;
    {
      QPainter painter(&image);
      drawer.Activate(&painter);
      FixedFillFilter filter(false);  // the drawings are lines and texts
      map_->Map.Bundles = map_->PrintBundles.get();
      map_->Map.ClearCache();
      DrawMap(map_->Map, drawer, {}, *map_->PrintBundles, nullptr, nullptr, &filter, nullptr);
      frameTexts = LaidOutTexts(drawings, CShemiFrameMaker::kTitleClass, *map_->PrintBundles, drawer);
      drawer.Deactivate();
    }
    if (const char* folder = std::getenv("TRV_PICTURE_DIR"))
      image.save(QString(folder) + "/sketch_" + QString::number(sheet.width) + ".png");

    const std::vector<std::pair<double, double>> frame = CornersOf(drawings, CShemiFrameMaker::kFrameClass);
    ASSERT_EQ(1u, frame.size());
    const TUWindow box = FrameBox(drawings);
    const double left = box.XMin, right = box.XMax, bottom = box.YMin, top = box.YMax;
    ASSERT_GE(frameTexts.size(), 11u);
    for (std::size_t i = 0; i < frameTexts.size(); ++i) {
      const LaidOut& t = frameTexts[i];
      EXPECT_GT(t.xMax - t.xMin, 0) << t.text << " has no width";
      // Within the frame's width, wholly above or below it; the drawer measures in whole pixels.
      EXPECT_GE(t.xMin, left - metresPerPixel) << t.text;
      EXPECT_LE(t.xMax, right + metresPerPixel) << t.text;
      EXPECT_TRUE(t.yMin >= top || t.yMax <= bottom) << t.text << " crosses the frame";
      for (std::size_t j = i + 1; j < frameTexts.size(); ++j)
        EXPECT_FALSE(Overlap(t, frameTexts[j])) << t.text << " overlaps " << frameTexts[j].text;
    }
    if (sheet.a3 || !sheet.portrait) continue;

    auto inkAround = [&](TUPoint at) {
      TDPoint d;
      drawer.WorldToDevicePnts(&at, 1, &d);
      int n = 0;
      for (int y = std::max(0, d.Y - 12); y <= std::min(kHeight - 1, d.Y + 12); ++y)
        for (int x = std::max(0, d.X - 30); x <= std::min(kWidth - 1, d.X + 30); ++x) n += Inked(image.pixel(x, y));
      return n;
    };
    std::vector<Placed> texts = TextsOf(drawings, CShemiFrameMaker::kTitleClass);
    for (int userIndex : {FloorsSketch::kFloorNameClass, FloorsSketch::kUnitNumberClass})
      for (const Placed& p : TextsOf(drawings, userIndex)) texts.push_back(p);
    ASSERT_GE(texts.size(), 16u);
    for (const Placed& t : texts) EXPECT_GT(inkAround(t.at), 10) << t.text;
    EXPECT_GT(inkAround({frame[0].first, frame[0].second}), 5) << "the frame's corner";
  }
}

}  // namespace floors_sketch_test
