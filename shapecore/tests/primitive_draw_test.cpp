// Drawing of single primitives onto a canvas: the record lands on the pixels of its world
// position, colours override the bundle, polygon modes fill or outline and then draw the boundary
// chains over it, a missing Info gives the kind's result, and the drawer is bound only when the
// caller has not bound it.
#include <gtest/gtest.h>

#include "draw_fixture.h"
#include "shapecore/engine_errors.h"
#include "shapecore/primitive_draw.h"
#include "viewkit/primitive_canvas.h"

namespace primitive_draw_test {

using namespace draw_test;

constexpr std::uint32_t kYellow = 0x00FFFF;

// A canvas over the fixture's image and drawer that counts what the drawing asked of it.
class FakeCanvas : public TPrimitiveCanvas {
public:
  FakeCanvas(TPrimitives& drawer, QImage& image) : drawer_(drawer), image_(image) {}
  TPrimitives& Drawer() override { return drawer_; }
  QPainter* GetDC() override {
    ++dcs;
    painter_ = std::make_unique<QPainter>(&image_);
    return painter_.get();
  }
  void ReleaseDC() override {
    ++releases;
    painter_.reset();
  }
  void BitBlt() override { ++copies; }

  int dcs = 0, releases = 0, copies = 0;

private:
  TPrimitives& drawer_;
  QImage& image_;
  std::unique_ptr<QPainter> painter_;
};

class PrimitiveDrawTest : public DrawFixture {
protected:
  void SetUp() override {
    DrawFixture::SetUp();
    const TUWindow window{0, 0, kSide, kSide};
    drawer_.SetTransformation(&window, {0, 0, kSide, kSide});
  }
  // A formed polygon over one closed square chain from (50, 50) to (150, 150).
  void MakeSquare() {
    MakeMap({[this](map_test::Maker& m) {
      chain_ = m.Chain({{50, 50}, {150, 50}, {150, 150}, {50, 150}, {50, 50}}).info;
      TPrimitivePG* pg = map_->GetLayer(1)->Get_PG();
      pg->InsertRecord();
      pg->Set_Pos({100, 100});
      pg->Set_ChainsCount(1);
      pg->Set_Chains(0, chain_);
      pg->Set_Window({50, 50, 150, 150});
      polygon_ = pg->Get_Info();
      pg->PostRecord(true, true);
    }});
  }
  TLayer& Layer() { return *map_->GetLayer(1); }

  FakeCanvas canvas_{drawer_, image_};
  int chain_ = 0;
  int polygon_ = 0;
};

TEST_F(PrimitiveDrawTest, AChainLandsOnItsPixelsInItsBundleOrTheGivenColour) {
  MakeMap({[this](map_test::Maker& m) { chain_ = m.Chain({{20, 70}, {180, 70}}).info; }});
  // Colour given and the colour expected.
  const struct {
    std::int32_t color;
    std::uint32_t expected;
  } cases[] = {{-1, kRed}, {static_cast<std::int32_t>(kBlue), kBlue}};
  for (const auto& c : cases) {
    image_.fill(Qt::white);
    EXPECT_EQ(DrawCH(*Layer().Get_CH(), chain_, canvas_, c.color), 0);
    for (const double x : {20.0, 100.0, 179.0})
      EXPECT_EQ(At({x, 70}), Rgb(c.expected) & 0xFFFFFF) << x;
    EXPECT_EQ(At({100, 72}), 0xFFFFFFu);
  }
  // Bound for each call and unbound again, the bitmap copied each time.
  EXPECT_FALSE(drawer_.Active());
  EXPECT_EQ(canvas_.dcs, 2);
  EXPECT_EQ(canvas_.releases, 2);
  EXPECT_EQ(canvas_.copies, 2);
}

TEST_F(PrimitiveDrawTest, AMissingInfoGivesTheResultOfItsKindAndDrawsNothing) {
  MakeMap({[](map_test::Maker& m) {
    m.Chain({{20, 70}, {180, 70}});
    m.Node({40, 40});
    m.Polygon({60, 60});
    m.Symbol({80, 80});
    m.Text({100, 100}, "а");
    m.Geoset({120, 120});
    m.Image({140, 140}, "данни");
  }});
  constexpr int kMissing = 999;
  TLayer& layer = Layer();
  const struct {
    const char* kind;
    int result;
  } cases[] = {
      {"chain", DrawCH(*layer.Get_CH(), kMissing, canvas_, -1)},
      {"node", DrawND(*layer.Get_ND(), kMissing, canvas_)},
      {"polygon", DrawPG(*layer.Get_PG(), kMissing, canvas_, -1, polygon_draw_mode::kFill)},
      {"symbol", DrawSB(*static_cast<TPrimitiveSB*>(layer.Get_Prim(4)), kMissing, canvas_, -1)},
      {"text", DrawTX(*static_cast<TPrimitiveTX*>(layer.Get_Prim(5)), kMissing, canvas_, -1)},
      {"point", DrawGS(*static_cast<TPrimitiveGS*>(layer.Get_Prim(6)), kMissing, canvas_, -1)},
      {"image", DrawIX(*static_cast<TPrimitiveIX*>(layer.Get_Prim(8)), kMissing, canvas_, -1)},
  };
  const std::string failing = "polygon symbol text point image";
  for (const auto& c : cases)
    EXPECT_EQ(c.result, failing.find(c.kind) != std::string::npos ? engine_error::kFailed : 0)
        << c.kind;
  EXPECT_EQ(canvas_.dcs, 0);
  EXPECT_EQ(canvas_.copies, 0);
  EXPECT_EQ(CountAll(kRed), 0);
}

TEST_F(PrimitiveDrawTest, ADrawerBoundByTheCallerStaysBound) {
  MakeMap({[this](map_test::Maker& m) { chain_ = m.Symbol({100, 100}).info; }});
  QPainter painter(&image_);
  drawer_.Activate(&painter);
  EXPECT_EQ(DrawSB(*static_cast<TPrimitiveSB*>(Layer().Get_Prim(4)), chain_, canvas_,
                   static_cast<std::int32_t>(kBlue)),
            0);
  EXPECT_TRUE(drawer_.Active());
  EXPECT_EQ(drawer_.DC(), &painter);
  EXPECT_EQ(canvas_.dcs, 0);
  EXPECT_EQ(canvas_.copies, 1);
  drawer_.Deactivate();
  painter.end();
  EXPECT_GT(CountNear({100, 100}, 12, kBlue), 0);
  EXPECT_EQ(CountNear({30, 30}, 20, kBlue), 0);
}

TEST_F(PrimitiveDrawTest, PolygonModesFillOrOutlineThenDrawTheChainsOverIt) {
  MakeSquare();
  // Mode, colour, the colour expected inside the square and just inside its edge.
  const struct {
    int mode;
    std::int32_t color;
    std::uint32_t inside;
    std::uint32_t nearEdge;
  } cases[] = {
      {polygon_draw_mode::kFill, -1, kRed, kRed},
      {polygon_draw_mode::kColorFill, static_cast<std::int32_t>(kGreen), kGreen, kGreen},
      {polygon_draw_mode::kOutline, static_cast<std::int32_t>(kYellow), 0xFFFFFF, kYellow},
      {7, static_cast<std::int32_t>(kYellow), 0xFFFFFF, 0xFFFFFF},
  };
  for (const auto& c : cases) {
    image_.fill(Qt::white);
    canvas_.copies = 0;
    EXPECT_EQ(DrawPG(*Layer().Get_PG(), polygon_, canvas_, c.color, c.mode), 0) << c.mode;
    EXPECT_EQ(At({100, 100}), Rgb(c.inside) & 0xFFFFFF) << c.mode;
    EXPECT_EQ(At({100, 51}), Rgb(c.nearEdge) & 0xFFFFFF) << c.mode;
    // The boundary chain comes last, in its own bundle, and copies the bitmap itself.
    EXPECT_EQ(At({100, 50}), Rgb(kRed) & 0xFFFFFF) << c.mode;
    EXPECT_EQ(At({150, 100}), Rgb(kRed) & 0xFFFFFF) << c.mode;
    EXPECT_EQ(canvas_.copies, 2) << c.mode;
    // Nothing outside the square.
    EXPECT_EQ(At({30, 30}), 0xFFFFFFu) << c.mode;
  }
}

TEST_F(PrimitiveDrawTest, AnUnformedPolygonShowsItsMarkerAndNoChains) {
  MakeMap({[this](map_test::Maker& m) {
    chain_ = m.Chain({{20, 20}, {180, 20}}).info;
    polygon_ = m.Polygon({100, 100}).info;
  }});
  EXPECT_EQ(DrawPG(*Layer().Get_PG(), polygon_, canvas_, -1, polygon_draw_mode::kOutline), 0);
  EXPECT_GT(CountNear({100, 100}, 12, kRed), 0);
  EXPECT_EQ(At({100, 20}), 0xFFFFFFu);
  EXPECT_EQ(canvas_.copies, 1);
}

}  // namespace primitive_draw_test
