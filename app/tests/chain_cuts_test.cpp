// The cuts of a surveyor's day through the program's map view, at national-grid coordinates:
// parcels of 20 by 30 m cut by area in slanted directions from the view's dialog and formed again
// into both parts, a refusal that names what the direction allows, and "Пресичане на линии в
// прозорец" over random lines and over a formed block that has no crossing.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <cmath>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/gui/views/map_view_wnd.h"
#include "edkit/input_aids/make_area_polygon_dlg.h"
#include "formkit/tests/events_quiet.h"
#include "formkit/tests/typing.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "parcels_map_fixture.h"
#include "planemath/tests/crossing_inside.h"
#include "planemath/tests/split_faces.h"
#include "shapecore/chain_generate.h"
#include "shapecore/chain_row.h"
#include "view_clicks.h"

namespace chain_cuts_test {

constexpr double kX = 4737300, kY = 8512400;
// A land parcel and its boundary's chains of the types the imports give them.
constexpr int kParcelClass = 1, kParcelType = 2, kBoundaryType = 2;
constexpr TUWindow kEverything{-1e8, -1e8, 1e8, 1e8};

class ChainCuts : public program_test::ParcelsMapTest {
protected:
  void SetUp() override {
    ParcelsMapTest::SetUp();
    ShowMainWindow();
    OpenNewMap("Село");
    view_ = dynamic_cast<TMapViewWnd*>(manager_->GetActiveMapView());
    ASSERT_NE(view_, nullptr);
  }

  TLayer& Layer() { return *manager_->Document->CurrentLayer; }
  // The view shows the window, as after "Позициониране...".
  void Show(const TUWindow& window) {
    view_->SetViewWindow(window);
    widget_test::RunUntilQuiet();
  }
  // "Начало" of a redaction, its window marked on the view.
  void BeginRedaction(const TUWindow& window) {
    program_test::Clicks given(*view_, {{window.XMin, window.YMin}, {window.XMax, window.YMax}});
    Act("acBeginRedaction")->trigger();
    widget_test::RunUntilQuiet();
    EXPECT_TRUE(given.Done());
    ASSERT_TRUE(Layer().Get_InRedaction());
  }
  // The view's command, with the clicks it asks for.
  void Command(const char* name, std::vector<TUPoint> clicks, bool thenEscape = false) {
    program_test::Clicks given(*view_, std::move(clicks), thenEscape);
    view_->AcListUpdate();
    QAction* action = view_->Action(name);
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
    widget_test::RunUntilQuiet();
    EXPECT_TRUE(given.Done()) << name;
  }
  // A line as drawn into the layer, cut where it crosses or not.
  void Line(const std::vector<PlanePnt_st>& points, int type, bool cross) {
    std::uint32_t* made = nullptr;
    std::int32_t count = 0;
    EXPECT_EQ(CH_Generate(Layer().Get_CH(), 0, static_cast<std::uint8_t>(type), points.data(), nullptr,
                          static_cast<int>(points.size()), cross, true, Layer().Get_DistanceEps(), &made, &count),
              0);
    delete[] made;
  }
  std::vector<TChainRow> Chains() {
    std::vector<TChainRow> rows;
    TPrimitiveCH* ch = Layer().Get_CH();
    TFind find;
    for (bool hit = find.FindFirst(ch, kEverything, 0, nullptr); hit; hit = find.FindNext())
      rows.push_back(ReadChainRow(*ch));
    return rows;
  }
  // Each polygon's Info with whether it is formed and its area.
  std::vector<std::tuple<int, bool, double>> Polygons() {
    std::vector<std::tuple<int, bool, double>> rows;
    TPrimitivePG* pg = Layer().Get_PG();
    TFind find;
    for (bool hit = find.FindFirst(pg, kEverything, 0, nullptr); hit; hit = find.FindNext())
      rows.emplace_back(pg->Get_Info(), pg->Get_IsFormed(), pg->Get_Area());
    return rows;
  }
  // The chain's Infos with their points: what a run that changes nothing keeps.
  std::vector<std::pair<int, std::vector<TUPoint>>> Numbered() {
    std::vector<std::pair<int, std::vector<TUPoint>>> rows;
    for (const TChainRow& row : Chains()) rows.emplace_back(row.Info, row.Points);
    return rows;
  }

  TMapViewWnd* view_ = nullptr;
};

// --- the area cut --------------------------------------------------------------------------------

TEST_F(ChainCuts, SlantedAreaCutsFormIntoBothPartsAndARefusalNamesWhatTheDirectionAllows) {
  // Each case on a parcel of 20 by 30 m of its own, the cases' parcels 40 m apart; the case's
  // points are offsets from its parcel's corner.
  struct Case {
    const char* what;
    TUPoint from, to, inner;
    const char* area;
    bool cuts;
  } cases[] = {
      // Any line along the diagonal leaves more than half the parcel on the near corner's side.
      {"along the diagonal, the inner point near a corner", {2, 3}, {18, 27}, {2, 2}, "200", false},
      {"across the near corner", {18, 3}, {2, 27}, {2, 2}, "200", true},
      {"at thirty degrees, the inner point near the far side",
       {5, 5},
       {15, 5 + 10 / std::sqrt(3.0)},
       {15, 3},
       "250",
       true},
  };
  const double width = 40.0 * std::size(cases);
  Show({kX - 5, kY - 5, kX + width, kY + 35});
  BeginRedaction({kX - 4, kY - 4, kX + width - 1, kY + 34});
  GEOSContextHandle_t geos = GEOS_init_r();
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.what);
    const double x0 = kX + 40.0 * k;
    const auto at = [&](TUPoint offset) { return TUPoint{x0 + offset.x, kY + offset.y}; };
    const std::vector<PlanePnt_st> ring{{x0, kY}, {x0 + 20, kY}, {x0 + 20, kY + 30}, {x0, kY + 30}, {x0, kY}};
    const TUPoint marker = at({18, 28});
    Line(ring, kBoundaryType, true);
    const int parcel = shell_test::PlaceMarker(Layer(), marker, kParcelClass, kParcelType);
    Command("acPGForm", {marker}, true);
    ASSERT_TRUE(Layer().Get_PG()->FindRecord(parcel));
    ASSERT_TRUE(Layer().Get_PG()->Get_IsFormed());
    ASSERT_NEAR(Layer().Get_PG()->Get_Area(), 600, 1e-6);

    boxes_.clear();
    const std::size_t chainsBefore = Chains().size();
    // The direction's two points and the inner point, picked from the dialog; the area typed.
    TUPoint from{}, to{}, inner{};
    whenModal<TIA_MakeAreaPolygonDlg>(
        [&](TIA_MakeAreaPolygonDlg* d) {
          whenModal<TIA_MakeAreaPolygonDlg>(
              [&](TIA_MakeAreaPolygonDlg* d) {
                whenModal<TIA_MakeAreaPolygonDlg>(
                    [&](TIA_MakeAreaPolygonDlg* d) {
                      from = d->DirectionFrom();
                      to = d->DirectionTo();
                      inner = d->InnerPoint();
                      d->edArea->clear();
                      typeText(d->edArea, QString::fromUtf8(c.area));
                      QTest::mouseClick(d->bnOK, Qt::LeftButton);
                      if (d->isVisible()) QTest::mouseClick(d->bnCancel, Qt::LeftButton);
                    },
                    [] { return !program_test::AViewDraws(); });
                QTest::mouseClick(d->bnPoint, Qt::LeftButton);
              },
              [] { return !program_test::AViewDraws(); });
          QTest::mouseClick(d->bnDirection, Qt::LeftButton);
        },
        [] { return !program_test::AViewDraws(); });
    Command("acMakeAreaPolygon", {at({10, 15}), at(c.from), at(c.to), at(c.inner)});
    const double area = std::stod(c.area);
    // GEOS's faces of the parcel on either side of the line of the direction through the inner point.
    const double dx = to.x - from.x, dy = to.y - from.y, length = std::hypot(dx, dy);
    ASSERT_GT(length, 1);
    const double ux = dx / length * 100, uy = dy / length * 100, nx = -uy * 1e-6, ny = ux * 1e-6;
    const PlanePnt_st a{inner.x - ux, inner.y - uy}, b{inner.x + ux, inner.y + uy};
    const double least = std::min(split_faces::FaceArea(geos, ring, a, b, {inner.x + nx, inner.y + ny}),
                                  split_faces::FaceArea(geos, ring, a, b, {inner.x - nx, inner.y - ny}));
    ASSERT_EQ(c.cuts, least < area) << least;
    if (!c.cuts) {
      ASSERT_EQ(boxes_.size(), 1u);
      const std::string range = "от " + QString::number(least, 'f', 2).toStdString() + " до 600.00 кв. м";
      EXPECT_EQ(boxes_[0].text.find("Посоченият контур не може да бъде разделен при тези параметри."), 0u);
      EXPECT_NE(boxes_[0].text.find(range), std::string::npos) << boxes_[0].text;
      EXPECT_NE(boxes_[0].text.find("друга посока или друга вътрешна точка"), std::string::npos);
      EXPECT_EQ(Chains().size(), chainsBefore);
      continue;
    }
    EXPECT_TRUE(boxes_.empty()) << boxes_[0].text;
    const std::vector<TChainRow> rows = Chains();
    const TChainRow* cut = nullptr;
    for (const TChainRow& row : rows)
      if (row.UserIndex == TIA_MakeAreaPolygonDlg::kDividingUserIndex) cut = &row;
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->Type, kParcelType);
    const double part = split_faces::FaceArea(geos, ring, cut->Points.front(), cut->Points.back(), inner);
    const double rest = split_faces::FaceArea(geos, ring, cut->Points.front(), cut->Points.back(), marker);
    EXPECT_NEAR(part, area, 1e-3);
    EXPECT_NEAR(rest, 600 - area, 1e-3);

    // The next forming: a marker for the new part, and both formed in a window round the parcel.
    const int newPart = shell_test::PlaceMarker(Layer(), inner, kParcelClass, kParcelType);
    Command("acPGFormQuad", {at({-2, -2}), at({22, 32})});
    for (auto [info, expected] : {std::pair<int, double>{newPart, part}, {parcel, rest}}) {
      ASSERT_TRUE(Layer().Get_PG()->FindRecord(info));
      EXPECT_TRUE(Layer().Get_PG()->Get_IsFormed());
      EXPECT_NEAR(Layer().Get_PG()->Get_Area(), expected, 1e-3);
    }
  }
  GEOS_finish_r(geos);
  Act("acEndRedaction")->trigger();
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// --- the crossing of a window's lines --------------------------------------------------------------

using crossing_inside::CrossInside;

TEST_F(ChainCuts, OneCrossingOfRandomLinesLeavesNoCrossing) {
  std::mt19937 rng(281);
  std::uniform_real_distribution<double> x(kX, kX + 100), y(kY, kY + 60);
  std::vector<std::pair<TUPoint, TUPoint>> lines;
  Show({kX - 10, kY - 10, kX + 110, kY + 70});
  BeginRedaction({kX - 8, kY - 8, kX + 108, kY + 68});
  for (int k = 0; k < 30; ++k) {
    const TUPoint a{x(rng), y(rng)}, b{x(rng), y(rng)};
    lines.push_back({a, b});
    Line({a, b}, kBoundaryType, false);  // as a drawing brings them, uncut
  }
  Act("acEndRedaction")->trigger();
  int crossings = 0;
  for (std::size_t i = 0; i < lines.size(); ++i)
    for (std::size_t j = i + 1; j < lines.size(); ++j)
      crossings += CrossInside(lines[i].first, lines[i].second, lines[j].first, lines[j].second, 0);
  ASSERT_GT(crossings, 50);

  Command("acCrossLinesWnd", {{kX - 5, kY - 5}, {kX + 105, kY + 65}});
  EXPECT_FALSE(Layer().Get_InRedaction());
  const std::vector<TChainRow> after = Chains();
  // Each crossing cuts both of its lines once more, and none is left.
  EXPECT_EQ(after.size(), lines.size() + 2 * crossings);
  const double margin = Layer().Get_DistanceEps();
  int left = 0;
  for (std::size_t i = 0; i < after.size(); ++i)
    for (std::size_t j = i + 1; j < after.size(); ++j)
      left += CrossInside(after[i].Points.front(), after[i].Points.back(), after[j].Points.front(),
                          after[j].Points.back(), margin);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(ChainCuts, AFormedBlockWithoutCrossingsKeepsItsPolygonsAndNumbers) {
  // Three by three parcels of 20 by 30 m: the block's lines meet only at nodes.
  Show({kX - 10, kY - 10, kX + 70, kY + 100});
  BeginRedaction({kX - 8, kY - 8, kX + 68, kY + 98});
  for (int k = 0; k < 4; ++k) {
    Line({{kX, kY + 30 * k}, {kX + 60, kY + 30 * k}}, kBoundaryType, true);
    Line({{kX + 20 * k, kY}, {kX + 20 * k, kY + 90}}, kBoundaryType, true);
  }
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      shell_test::PlaceMarker(Layer(), {kX + 10 + 20 * column, kY + 15 + 30 * row}, kParcelClass, kParcelType);
  Command("acPGFormQuad", {{kX - 5, kY - 5}, {kX + 65, kY + 95}});
  Act("acEndRedaction")->trigger();
  const auto polygons = Polygons();
  ASSERT_EQ(polygons.size(), 9u);
  for (const auto& [info, formed, area] : polygons) {
    EXPECT_TRUE(formed) << info;
    EXPECT_NEAR(area, 600, 1e-6) << info;
  }
  const auto chains = Numbered();
  ASSERT_EQ(chains.size(), 24u) << "each side of each cell a chain";

  Command("acCrossLinesWnd", {{kX - 5, kY - 5}, {kX + 65, kY + 95}});
  EXPECT_FALSE(Layer().Get_InRedaction());
  EXPECT_EQ(Numbered(), chains);
  EXPECT_EQ(Polygons(), polygons);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace chain_cuts_test
