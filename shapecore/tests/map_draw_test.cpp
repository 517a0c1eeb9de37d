// Map drawing into an image: each kind of a small map lands on the pixels that its world position
// gives through the drawer's transformation; the thematic filter recolours and refuses records;
// options, the layer argument, the contrast mode, the pulse and the grid do what the map asks.
#include <gtest/gtest.h>

#include <stdexcept>

#include "draw_fixture.h"
#include "layerstore/pulse.h"
#include "shapecore/map_draw.h"
#include "shapecore/map_grid.h"
#include "shapecore/map_painter.h"

namespace map_draw_test {

using namespace draw_test;

// Changes the type of one stored chain in place. The caller must hold a redaction on the layer and
// apply it afterwards, as BoundaryClassesSwitchChainsOff does. A failed ASSERT_TRUE leaves only
// this helper, so the calling test goes on with the old type.
void SetChainType(TLayer& layer, int info, int type) {
  TPrimitiveCH* ch = layer.Get_CH();
  ASSERT_TRUE(ch->FindRecord(info));
  ch->ModifyRecord();
  ch->Set_ChainType(type);
  ch->PostRecord(true, true);
}

// A filter that paints chains, texts and symbols in its colour or refuses them, and records the
// calls it got.
class FakeFilter : public IThemeFilter {
public:
  // The colour is written and the layer recorded even when accept is false. A refused record must
  // therefore disappear because of the returned value, not because its colour was left alone. All
  // three colours are set so that the result does not depend on which of them the drawing picks.
  bool ChainColor(int layerId, int info, int, int, TLineBundle& b) override {
    chains.push_back(layerId);
    b.Colors[0] = b.Colors[1] = b.Colors[2] = color;
    return accept;
  }
  // The bundle is left as it came, so a filled polygon shows the colour of its own bundle and not
  // the filter's color field. An outline of 0 stands for no outline in the tests below.
  bool PolygonColor(int, int, int, int, TPolygonBundle&, bool& fill,
                    std::int32_t& outline) override {
    fill = fillPolygons;
    outline = outlineColor;
    return accept;
  }
  bool TextColor(int, int, int, TTextBundle& b) override {
    b.Color = color;
    return accept;
  }
  // The ids can be passed on as zeros because TextColor ignores them.
  bool LabelColor(int, int, int, TTextBundle& b) override { return TextColor(0, 0, 0, b); }
  bool SymbolColor(int, int, int, TSymbolBundle& b) override {
    b.Colors[0] = b.Colors[1] = b.Colors[2] = color;
    return accept;
  }
  bool GeosetColor(int, int, int, TSymbolBundle& b) override { return SymbolColor(0, 0, 0, b); }
  void PaintHatches(const TUWindow& window, TPrimitives& drawer, const TDrawPulse&) override {
    ++hatches;
    hatchWindow = window;
  }

  // Blue differs from the red that the tests expect without a filter, so a blue pixel proves that
  // the filter was asked and its colour used.
  std::uint32_t color = kBlue;
  bool accept = true;
  bool fillPolygons = false;
  std::int32_t outlineColor = 0;
  int hatches = 0;
  TUWindow hatchWindow{};
  std::vector<int> chains;
};

// Tests call BeginPaint before Draw and, where the image is read between passes or the view
// changes, EndPaint after it. Draw itself opens no painter.
class MapDrawTest : public DrawFixture {
protected:
  // A horizontal chain at y, from x 20 to 180.
  static std::function<void(map_test::Maker&)> ChainAt(double y, int* info = nullptr) {
    // The record number is known only once MakeMap has run the function, so info must point to a
    // variable that outlives that call. Both captures are by value, since y and the pointer are
    // gone when ChainAt returns.
    return [y, info](map_test::Maker& m) {
      const int made = m.Chain({{20, y}, {180, y}}).info;
      if (info) *info = made;
    };
  }
  // Closes the map's layers so that the next MakeMap starts afresh.
  void TearDownLayers() {
    // The map goes first because its layers use the databases in these folders; then each database
    // is disconnected before its folder is deleted. The map's own folder is disconnected but kept.
    // Clearing folders_ keeps a later call from handling deleted folders again.
    map_.reset();
    for (const std::string& f : folders_) {
      db::Database::open(f)->disconnect();
      std::filesystem::remove_all(f);
    }
    db::Database::open(folder_)->disconnect();
    folders_.clear();
    map_ = std::make_unique<TMap>();
  }
  // The optional arguments are ordered by how often the tests need them, which is not the order of
  // DrawMap: there the flags come before the filter and the layer.
  int Draw(IThemeFilter* filter = nullptr, const TLayer* layer = nullptr,
           const TDrawMapFlags* flags = nullptr, const TDrawPulse& pulse = {}) {
    return DrawMap(*map_, drawer_, pulse, bundles_, nullptr, flags, filter, layer);
  }
};

TEST_F(MapDrawTest, EachKindLandsOnThePixelsOfItsWorldPosition) {
  MakeMap({[](map_test::Maker& m) {
    m.Chain({{20, 50}, {180, 50}});
    m.Node({40, 150});
    m.Symbol({100, 150});
    m.Text({150, 100}, "Ж");
  }});
  map_->GetLayerItem(1)->GetPrimitiveByType(2)->Visible = 1;  // nodes are hidden in a new view tree
  BeginPaint();
  EXPECT_EQ(Draw(), 0);
  // The chain runs from x 20 to 180, so the samples take its first point, two inner points and one
  // just before its end. The mask drops the top byte of Rgb, as At gives plain 0xFFFFFF for white.
  for (const double x : {20.0, 60.0, 100.0, 179.0})
    EXPECT_EQ(At({x, 50}), Rgb(kRed) & 0xFFFFFF) << x;
  EXPECT_EQ(At({100, 52}), 0xFFFFFFu);
  EXPECT_EQ(At({10, 50}), 0xFFFFFFu);  // before the chain's first point
  EXPECT_GT(CountNear({40, 150}, 12, kRed), 0);
  EXPECT_GT(CountNear({100, 150}, 12, kRed), 0);
  EXPECT_GT(CountNear({150, 100}, 20, kRed), 0);
  // Nothing red away from the records.
  EXPECT_EQ(CountNear({100, 100}, 15, kRed), 0);
}

TEST_F(MapDrawTest, TheThemeFilterRecoloursAndRefuses) {
  MakeMap({[](map_test::Maker& m) {
    m.Chain({{20, 50}, {180, 50}});
    m.Symbol({100, 150});
  }});
  FakeFilter filter;
  BeginPaint();
  Draw(&filter);
  EXPECT_EQ(At({100, 50}), Rgb(kBlue) & 0xFFFFFF);
  EXPECT_GT(CountNear({100, 150}, 12, kBlue), 0);
  EXPECT_EQ(CountAll(kRed), 0);
  EXPECT_EQ(filter.hatches, 1);
  // The counts are checked before the second drawing because the same filter object goes on adding
  // to them.
  EXPECT_EQ(filter.chains, std::vector<int>{1});

  image_.fill(Qt::white);
  filter.accept = false;
  Draw(&filter);
  EXPECT_EQ(CountAll(kBlue), 0);
  EXPECT_EQ(CountAll(kRed), 0);
}

TEST_F(MapDrawTest, BoundaryClassesSwitchChainsOff) {
  // Chain type and the boundary class whose option draws it.
  const struct {
    // Types 1 to 4 follow the class of the same number and 255 follows class 5. The rows 254 and 7
    // show that other types fall back to class 0.
    int type;
    int boundaryClass;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {255, 5}, {254, 0}, {7, 0}};
  int info = 0;
  MakeMap({ChainAt(50, &info)});
  TLayer& layer = *map_->GetLayer(1);
  BeginPaint();
  for (const auto& c : cases) {
    EndPaint();
    layer.BeginRedaction(map_test::kWholeQuad, "");
    SetChainType(layer, info, c.type);
    layer.ApplyRedaction();
    // The stored type has just changed, so whatever the map keeps from the previous drawing must
    // go before the chain is drawn again.
    map_->ClearCache();
    for (int off = 0; off <= 1; ++off) {
      image_.fill(Qt::white);
      // Every option is on except the one under test, so a white pixel can come only from that
      // boundary class. The sheet grid and crosses are turned off because their lines could colour
      // the sampled pixel.
      map_->TempObjFilter.Flags.fill(1);
      map_->TempObjFilter.Flags[map_option::kBoundaryClass0 + c.boundaryClass] = off ? 0 : 1;
      map_->TempObjFilter.Flags[map_option::kSheetGrid] =
          map_->TempObjFilter.Flags[map_option::kCrosses] = 0;
      BeginPaint();
      Draw();
      EndPaint();
      EXPECT_EQ(At({100, 50}), off ? 0xFFFFFFu : Rgb(kRed) & 0xFFFFFF)
          << "type " << c.type << " off " << off;
    }
  }
}

TEST_F(MapDrawTest, ALayerArgumentDrawsOnlyThatLayer) {
  MakeMap({ChainAt(50), ChainAt(120)});
  BeginPaint();
  // Layers are numbered in the order of the functions given to MakeMap, so layer 2 holds the chain
  // at y 120. The drawing without a layer then shows that the chain at y 50 was there to be drawn.
  Draw(nullptr, map_->GetLayer(2));
  EXPECT_EQ(At({100, 50}), 0xFFFFFFu);
  EXPECT_EQ(At({100, 120}), Rgb(kRed) & 0xFFFFFF);
  image_.fill(Qt::white);
  Draw();
  EXPECT_EQ(At({100, 50}), Rgb(kRed) & 0xFFFFFF);
  EXPECT_EQ(At({100, 120}), Rgb(kRed) & 0xFFFFFF);
}

TEST_F(MapDrawTest, InvisibleLayersDrawOnlyTheHatches) {
  MakeMap({ChainAt(50)});
  map_->GetLayerItem(1)->Visible = 0;
  FakeFilter filter;
  BeginPaint();
  EXPECT_EQ(Draw(&filter), 0);
  EXPECT_EQ(filter.hatches, 1);
  // An empty list shows that the chains were not even offered to the filter, which is more than
  // finding no coloured pixel.
  EXPECT_TRUE(filter.chains.empty());
  EXPECT_EQ(CountAll(kRed), 0);
}

TEST_F(MapDrawTest, ContrastModeInvertsAndTheModeIsRestored) {
  MakeMap({ChainAt(50)});
  BeginPaint();
  // Multiply is not the painter's default mode, so finding it afterwards tells a true restore from
  // a plain reset to the default.
  painter_->setCompositionMode(QPainter::CompositionMode_Multiply);
  const TDrawMapFlags contrast{1, 0};
  Draw(nullptr, nullptr, &contrast);
  EXPECT_EQ(At({100, 50}), 0x000000u);  // white under the line inverted
  EXPECT_EQ(At({100, 60}), 0xFFFFFFu);
  EXPECT_EQ(painter_->compositionMode(), QPainter::CompositionMode_Multiply);
}

TEST_F(MapDrawTest, ThePulseFollowsEveryDrawnRecordAndCanStopTheDrawing) {
  MakeMap({[](map_test::Maker& m) {
    for (int i = 0; i < 5; ++i) m.Chain({{20, 20.0 + 30 * i}, {180, 20.0 + 30 * i}});
  }});
  BeginPaint();
  int pulses = 0;
  Draw(nullptr, nullptr, nullptr, [&](std::int32_t v) {
    EXPECT_EQ(v, 0);
    ++pulses;
  });
  EXPECT_EQ(pulses, 5);

  // A user break ends quietly after the first record; any other exception reaches the caller.
  painter_->setCompositionMode(QPainter::CompositionMode_Multiply);
  pulses = 0;
  EXPECT_EQ(Draw(nullptr, nullptr, nullptr,
                 [&](std::int32_t) {
                   ++pulses;
                   throw EUserBreak();
                 }),
            0);
  // One pulse out of five chains shows that the break stopped the drawing at the first record,
  // while the result is still 0.
  EXPECT_EQ(pulses, 1);
  EXPECT_THROW(
      Draw(nullptr, nullptr, nullptr, [](std::int32_t) { throw std::runtime_error("стоп"); }),
      std::runtime_error);
  // This covers both ways out by exception, the swallowed user break and the error passed to the
  // caller, since either could have left another mode behind.
  EXPECT_EQ(painter_->compositionMode(), QPainter::CompositionMode_Multiply);
}

TEST_F(MapDrawTest, SheetLinesFollowTheViewScale) {
  // View scale, sheet size in world units (0: no sheet grid at that scale).
  const struct {
    int scale;
    int sheet;
  } cases[] = {{1000, 500}, {2000, 1000}, {5000, 2500}, {3000, 0}};
  for (const auto& c : cases) {
    image_.fill(Qt::white);
    const TUWindow world{-100, -100, 5900, 5900};  // 30 units a pixel
    BeginPaint(world);
    // The view scale is set by hand and chooses the sheet size; it is independent of the 30 units
    // a pixel that place the lines on the image.
    drawer_.Set_ViewScale(c.scale);
    EXPECT_EQ(DrawSheets(world, drawer_, bundles_, 0, static_cast<std::int32_t>(kBlue)), 0);
    EndPaint();
    const int drawn = CountAll(kBlue);
    if (c.sheet == 0) {
      EXPECT_EQ(drawn, 0) << c.scale;
      continue;
    }
    for (int x = c.sheet; x < 5900; x += c.sheet)
      EXPECT_EQ(At({double(x), 3003}), Rgb(kBlue) & 0xFFFFFF) << x;
    EXPECT_EQ(At({c.sheet + 60.0, 3003 + 60.0}), 0xFFFFFFu) << c.scale;  // between the lines
    // Only whole lines across the image: n columns and n rows sharing n * n crossings.
    const int n = (5900 - 1) / c.sheet;
    // With sheets of 500, n is 5899 / 500 = 11, so 11 columns and 11 rows of kSide pixels are
    // expected, less the 121 crossings counted twice. The line at world 0 lies inside the window
    // but is not counted, so drawing it would fail the test.
    EXPECT_EQ(drawn, 2 * n * kSide - n * n) << c.scale;
  }
}

TEST_F(MapDrawTest, CrossesAreSpacedByTheViewScale) {
  // View scale and spacing of the crosses; above 1:100000 none.
  const struct {
    int scale;
    int spacing;
  } cases[] = {{1000, 100}, {3000, 300}, {10000, 1000}, {200000, 0}};
  for (const auto& c : cases) {
    image_.fill(Qt::white);
    // The window is four spacings wide and starts half a spacing below zero. For spacing 100 it
    // runs from -50 to 350, so the crosses at 0, 100, 200 and 300 all stay clear of the edge.
    // Without crosses any window will do, hence 1000.
    const double side = c.spacing ? 4.0 * c.spacing : 1000;
    BeginPaint(
        {-c.spacing / 2.0, -c.spacing / 2.0, side - c.spacing / 2.0, side - c.spacing / 2.0});
    drawer_.Set_ViewScale(c.scale);
    EXPECT_EQ(DrawCrosses(drawer_, bundles_, 0, static_cast<std::int32_t>(kBlue)), 0);
    EndPaint();
    if (c.spacing == 0) {
      EXPECT_EQ(CountAll(kBlue), 0);
      continue;
    }
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        EXPECT_GT(CountNear({double(i * c.spacing), double(j * c.spacing)}, 4, kBlue), 0)
            << c.scale;
    // Midway between crosses nothing is drawn.
    EXPECT_EQ(CountNear({c.spacing / 2.0, c.spacing / 2.0}, 4, kBlue), 0) << c.scale;
  }
}

TEST_F(MapDrawTest, AFormedPolygonIsFilledAndOutlinedAsTheFilterSays) {
  // The polygon refers to its boundary by record number, so the closed chain has to be made first.
  // The window given to the polygon is the box of that ring.
  MakeMap({[this](map_test::Maker& m) {
    const int ring = m.Chain({{50, 50}, {150, 50}, {150, 150}, {50, 150}, {50, 50}}).info;
    TPrimitivePG* pg = map_->GetLayer(1)->Get_PG();
    pg->InsertRecord();
    pg->Set_Pos({100, 100});
    pg->Set_ChainsCount(1);
    pg->Set_Chains(0, ring);
    pg->Set_Window({50, 50, 150, 150});
    pg->PostRecord(true, true);
  }});
  // Fill flag, outline colour; the colours expected inside and 2 pixels inside the edge.
  const struct {
    bool fill;
    std::int32_t outline;
    std::uint32_t inside;
    std::uint32_t nearEdge;
  } cases[] = {
      {false, 0, 0xFFFFFF, 0xFFFFFF},
      {true, 0, kRed, kRed},
      {false, static_cast<std::int32_t>(kBlue), 0xFFFFFF, kBlue},
      {true, static_cast<std::int32_t>(kGreen), kRed, kGreen},
  };
  FakeFilter filter;
  // Red here is for the boundary chain, which passes through ChainColor; the polygon's fill does
  // not use this field.
  filter.color = kRed;
  BeginPaint();
  for (const auto& c : cases) {
    image_.fill(Qt::white);
    filter.fillPolygons = c.fill;
    filter.outlineColor = c.outline;
    Draw(&filter);
    EXPECT_EQ(At({70, 70}), Rgb(c.inside) & 0xFFFFFF) << c.fill << " " << c.outline;
    EXPECT_EQ(At({100, 52}), Rgb(c.nearEdge) & 0xFFFFFF) << c.fill << " " << c.outline;
    EXPECT_EQ(At({100, 50}), Rgb(kRed) & 0xFFFFFF);  // the boundary chain comes after the polygons
    EXPECT_EQ(At({30, 30}), 0xFFFFFFu);
  }
}

TEST_F(MapDrawTest, SmallThingsAndTheDetailLimitLeaveOutPointsButKeepChains) {
  MakeMap({[](map_test::Maker& m) {
    m.Chain({{20, 50}, {180, 50}});
    m.Symbol({100, 150});
    m.Text({150, 100}, "Ж");
  }});
  // Minimum size in pixels, detail width limit, whether the symbol and text are drawn.
  const struct {
    // Each refusing row trips one limit alone: 60 pixels is more than the symbol or text measures,
    // and a detail limit of 150 is narrower than the view, while 250 is wider.
    int minimum;
    double limit;
    bool points;
  } cases[] = {{0, 1000.0, true}, {60, 1000.0, false}, {0, 150.0, false}, {0, 250.0, true}};
  for (const auto& c : cases) {
    image_.fill(Qt::white);
    drawer_.MinObjectSize = c.minimum;
    drawer_.DetailWidthLimit = c.limit;
    BeginPaint();
    Draw();
    EndPaint();
    EXPECT_EQ(At({100, 50}), Rgb(kRed) & 0xFFFFFF) << c.minimum << " " << c.limit;
    EXPECT_EQ(CountNear({100, 150}, 12, kRed) > 0, c.points) << c.minimum << " " << c.limit;
    EXPECT_EQ(CountNear({150, 100}, 20, kRed) > 0, c.points) << c.minimum << " " << c.limit;
  }
}

TEST_F(MapDrawTest, ALabelOfAHiddenOwnerClassIsLeftOut) {
  MakeMap({[](map_test::Maker& m) {
    const int owner = m.Chain({{20, 30}, {180, 30}}).info;
    m.Label({100, 120}, owner);
  }});
  TPrimitiveItem* chains = map_->GetLayerItem(1)->GetPrimitiveByType(1);
  for (const bool hidden : {false, true}) {
    // The mask belongs to the chains, not the labels, so the label can vanish only through its
    // owner's class. A set bit hides the class. The label is 90 units from the chain, which keeps
    // the chain's red out of the count.
    chains->UOMask = std::make_unique<TBits>(4, false);
    (*chains->UOMask)[0] = hidden;  // the owner chain's class
    image_.fill(Qt::white);
    BeginPaint();
    Draw();
    EndPaint();
    EXPECT_EQ(CountNear({100, 120}, 25, kRed) > 0, !hidden) << hidden;
  }
}

TEST_F(MapDrawTest, ControlDistancesNeedASegmentOfTwoMillimetresOfPaper) {
  // View scale, segment length, whether its length is written.
  const struct {
    // Two millimetres of paper are 0.002 times the scale in world units: 2 at 1:1000, 1 at 1:500
    // and 4 at 1:2000. A length of 1.5 is thus too short at 1:1000 but written at 1:500.
    int scale;
    double length;
    bool written;
  } cases[] = {{1000, 1.5, false},
               {1000, 2.5, true},
               {500, 1.5, true},
               {2000, 3.5, false},
               {2000, 4.5, true}};
  for (const auto& c : cases) {
    map_ = std::make_unique<TMap>();
    MakeMap({[&c](map_test::Maker& m) {
      m.Chain({{100 - c.length / 2, 100}, {100 + c.length / 2, 100}});
    }});
    map_->TempObjFilter.Flags[map_option::kControlDistances] = 1;
    FakeFilter filter;          // chains in blue, so that red is the distance text only
    drawer_.MinObjectSize = 0;  // a short chain is still drawn
    image_.fill(Qt::white);
    BeginPaint();
    drawer_.Set_ViewScale(c.scale);
    Draw(&filter);
    EndPaint();
    EXPECT_EQ(CountNear({100, 100}, 40, kRed) > 0, c.written) << c.scale << " " << c.length;
    TearDownLayers();
  }
}

TEST_F(MapDrawTest, DetailPointsMarkTheInnerVerticesInGreen) {
  MakeMap({[](map_test::Maker& m) { m.Chain({{20, 20}, {100, 100}, {180, 20}}); }});
  map_->TempObjFilter.Flags[map_option::kDetailPoints] = 1;
  FakeFilter filter;
  BeginPaint();
  Draw(&filter);
  // The filter paints the chain blue, so green can come only from the marks. The end points must
  // stay unmarked.
  EXPECT_GT(CountNear({100, 100}, 12, kGreen), 0);
  EXPECT_EQ(CountNear({20, 20}, 12, kGreen), 0);
  EXPECT_EQ(CountNear({180, 20}, 12, kGreen), 0);
}

TEST_F(MapDrawTest, ThickModeDrawsChainsThreeMillimetresWide) {
  MakeMap({ChainAt(100)});
  for (const std::uint8_t thick : {0, 1}) {
    image_.fill(Qt::white);
    BeginPaint();
    const TDrawMapFlags flags{0, thick};
    Draw(nullptr, nullptr, &flags);
    EndPaint();
    EXPECT_EQ(At({100, 100}), Rgb(kRed) & 0xFFFFFF);
    // 3 mm on the image's resolution reaches beyond 4 pixels from the line's middle.
    const double half = 3.0 * image_.dotsPerMeterY() / 1000.0 / 2;
    // The width comes from the image's resolution, not the world scale. At 3780 dots a metre, for
    // example, half of 3 mm is 5.67 pixels. The check makes sure that the sample 4 pixels off the
    // middle really lies inside the thick line.
    ASSERT_GT(half, 4.5);
    EXPECT_EQ(At({100, 104}), thick ? Rgb(kRed) & 0xFFFFFF : 0xFFFFFFu) << int(thick);
    EXPECT_EQ(At({100, 100 + half + 3}), 0xFFFFFFu) << int(thick);
  }
}

class PlotMapTest : public MapDrawTest {
protected:
  // A formed square polygon from (50, 50) to (150, 150) over a closed chain, and a text.
  void MakeSquare() {
    MakeMap({[this](map_test::Maker& m) {
      const int ring = m.Chain({{50, 50}, {150, 50}, {150, 150}, {50, 150}, {50, 50}}).info;
      TPrimitivePG* pg = map_->GetLayer(1)->Get_PG();
      pg->InsertRecord();
      pg->Set_Pos({100, 100});
      pg->Set_ChainsCount(1);
      pg->Set_Chains(0, ring);
      pg->Set_Window({50, 50, 150, 150});
      // The number is kept for the tests that name this polygon in TPlotMapFlags. The text stands
      // outside the square, so its red does not mix with the polygon's.
      polygon_ = pg->Get_Info();
      pg->PostRecord(true, true);
      m.Text({20, 180}, "Ж");
    }});
  }
  int polygon_ = 0;
};

TEST_F(PlotMapTest, APrintShowsWhiteLinesBlackAndFormedPolygonsWithoutMarkers) {
  MakeSquare();
  TLineBundle white{0, 0.0, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}};
  bundles_.SetBundleRepr(BundleKind::kLines, 0, white);
  drawer_.MinObjectSize = 60;  // would hide the text on screen
  BeginPaint();
  EXPECT_EQ(PlotMap(*map_, drawer_, {}, bundles_, nullptr, nullptr), 0);
  EXPECT_EQ(At({100, 50}), 0x000000u);
  EXPECT_EQ(CountNear({100, 100}, 15, kRed), 0);  // no marker
  EXPECT_GT(CountNear({20, 180}, 20, kRed), 0);

  image_.fill(Qt::white);
  // The same bundles and minimum size give the opposite result on screen: the white line stays
  // white, the polygon's marker appears and the small text is dropped.
  Draw();
  EXPECT_EQ(At({100, 50}), 0xFFFFFFu);
  EXPECT_GT(CountNear({100, 100}, 15, kRed), 0);
  EXPECT_EQ(CountNear({20, 180}, 20, kRed), 0);
}

TEST_F(PlotMapTest, TheEmphasisedPolygonIsFilledAndOutlined) {
  MakeSquare();
  // Fill view index, colour and outline; the colours expected inside and just inside the edge.
  const struct {
    // The no-fill index wins over a given colour, the default-fill index fills with that colour,
    // and index 0 with the default colour takes the red of the bundle. The outline is black in
    // both rows that ask for it, with or without a fill.
    std::int32_t fillIndex;
    std::int32_t color;
    bool outline;
    std::uint32_t inside;
    std::uint32_t nearEdge;
  } cases[] = {
      {TPlotMapFlags::nViewIndexNoFill, static_cast<std::int32_t>(kGreen), false, 0xFFFFFF,
       0xFFFFFF},
      {TPlotMapFlags::nViewIndexDefFill, static_cast<std::int32_t>(kGreen), false, kGreen, kGreen},
      {0, TPlotMapFlags::nOutlinePolyDefClr, false, kRed, kRed},
      {TPlotMapFlags::nViewIndexDefFill, static_cast<std::int32_t>(kGreen), true, kGreen, 0x000000},
      {TPlotMapFlags::nViewIndexNoFill, -1, true, 0xFFFFFF, 0x000000},
  };
  BeginPaint();
  for (const auto& c : cases) {
    image_.fill(Qt::white);
    TPlotMapFlags flags;
    flags.OutlinePolygon = polygon_;
    flags.OutlineLID = 1;
    flags.FillViewIndex = c.fillIndex;
    flags.OutlinePolyColor = c.color;
    flags.DrawOutline = c.outline;
    PlotMap(*map_, drawer_, {}, bundles_, &flags, nullptr);
    // Since c is a reference into the array, the difference of addresses is the row number, which
    // names the failing case.
    EXPECT_EQ(At({70, 70}), Rgb(c.inside) & 0xFFFFFF) << (&c - cases);
    EXPECT_EQ(At({100, 51}), Rgb(c.nearEdge) & 0xFFFFFF) << (&c - cases);
    EXPECT_EQ(At({100, 50}), Rgb(kRed) & 0xFFFFFF) << (&c - cases);  // its chain over it
    EXPECT_EQ(At({30, 30}), 0xFFFFFFu) << (&c - cases);
  }
}

}  // namespace map_draw_test
