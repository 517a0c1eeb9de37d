// The aids that work on the map: the locator's pop-up actions (taking back, closing, ending and the
// snaps to geodetic points, symbols and chains of the edit commands' map), the geodetic point by
// class and number, and the cut of a formed polygon into a part of given area.
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "aid_fixture.h"
#include "edkit/input_aids/aid_geometry.h"
#include "edkit/input_aids/geoset_dlg.h"
#include "edkit/input_aids/ia_actions.h"
#include "edkit/input_aids/make_area_polygon_dlg.h"
#include "edkit/input_aids/point_marks.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/user_objects.h"
#include "planemath/tests/split_faces.h"
#include "shapecore/chain_edit.h"
#include "shapecore/polygon_edit.h"
#include "shapecore/polygon_forming.h"

namespace map_aids_test {

using namespace aid_test;

// A view scale at which the snaps reach a few metres on the test canvas.
constexpr int kWideSnapScale = 4000;
const std::string kGeoPointsHidden = "Трябва да направите гео-точките видими!";
const std::string kSymbolsHidden = "Трябва да направите усл. знаци видими!";

class MapAids : public AidFixture {
protected:
  void ShowKind(int kind, bool shown) {
    layer->Map->GetLayer(layer)->GetPrimitiveByType(kind)->Visible = shown ? 1 : 0;
  }
  TPrimitiveGS* GeoPoints() { return static_cast<TPrimitiveGS*>(layer->Get_Prim(prim_kind::GeoPoint)); }
  TPrimitiveSB* Symbols() { return static_cast<TPrimitiveSB*>(layer->Get_Prim(prim_kind::Symbol)); }
  void MoveCursor(const TUPoint& k) { locator.SetUPos(k.x, k.y, false); }
};

TEST_F(MapAids, BackFirstEndAndCancelActOnTheRunningInput) {
  IA_Back(nullptr);
  IA_First(nullptr);
  IA_End(nullptr);
  IA_Cancel(nullptr);
  Start({});
  IA_Back(&locator);  // nothing to take back
  EXPECT_EQ(locator.NCount(), 0u);
  locator.SetNextPoint({10, 10});
  locator.SetNextPoint({30, 10});
  IA_First(&locator);  // two points: no figure to close
  EXPECT_EQ(locator.NCount(), 2u);
  IA_Back(&locator);
  EXPECT_EQ(Given().size(), 1u);
  locator.SetNextPoint({30, 10});
  locator.SetNextPoint({30, 40});
  IA_First(&locator);
  ExpectLast({10, 10}, 4);
  IA_End(&locator);
  EXPECT_EQ(locator.LcResult, lcUserEnd);
  EXPECT_FALSE(locator.Started);
  // A stopped locator takes nothing.
  IA_Back(&locator);
  IA_First(&locator);
  EXPECT_EQ(Given().size(), 4u);
  Start({{5, 5}});
  IA_Cancel(&locator);
  EXPECT_FALSE(locator.Started);
  EXPECT_EQ(locator.LcResult, lcCancel);
}

TEST_F(MapAids, TheObjectSnapsTakeTheNearestShownObjectWithinARadiusThatFollowsTheViewScale) {
  Start({});
  struct Case {
    bool geoPoint;
    TUPoint cursor;
    int viewScale;
    bool found;
  } cases[] = {
      {true, {118, 80}, kWideSnapScale, true},
      {true, {118, 80}, kWideSnapScale / 4, false},  // the same place at a quarter of the radius
      {true, {111, 80}, kWideSnapScale / 4, true},
      {false, {110, 108}, kWideSnapScale, true},
      {false, {110, 108}, kWideSnapScale / 4, false},
      {false, {130, 130}, kWideSnapScale, false},
  };
  std::size_t count = 0;
  for (const Case& c : cases) {
    canvas.Primitives().Set_ViewScale(c.viewScale);
    MoveCursor(c.cursor);
    if (c.geoPoint)
      IA_NearestGeoPoint(&locator, GeoPoints());
    else
      IA_NearestSymbol(&locator, Symbols());
    if (c.found) ++count;
    ASSERT_EQ(Given().size(), count) << c.cursor.x << " " << c.viewScale;
    if (c.found) ExpectLast(c.geoPoint ? kPointAt : kSymbolAt, count);
  }
  EXPECT_TRUE(boxes.empty());
  // The radius doubles with the nominal scale at the same display.
  canvas.Primitives().Set_ViewScale(1000);
  const double r = ia_actions::SnapRadius(canvas, aid_geometry::kObjectSnapPixels);

  canvas.Primitives().Set_ViewScale(2000);
  EXPECT_NEAR(ia_actions::SnapRadius(canvas, aid_geometry::kObjectSnapPixels), 2 * r, 1e-12);
}

TEST_F(MapAids, AHiddenKindIsRefusedWithItsMessageAndNotSearched) {
  Start({});
  canvas.Primitives().Set_ViewScale(kWideSnapScale);
  MoveCursor(kPointAt);
  ShowKind(prim_kind::GeoPoint, false);
  IA_NearestGeoPoint(&locator, GeoPoints());
  MoveCursor(kSymbolAt);
  ShowKind(prim_kind::Symbol, false);
  IA_NearestSymbol(&locator, Symbols());
  EXPECT_TRUE(Given().empty());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, kGeoPointsHidden);
  EXPECT_EQ(boxes[1].text, kSymbolsHidden);
  EXPECT_EQ(boxes[0].caption, "Внимание");
  EXPECT_EQ(boxes[0].flags, MessageBoxes::MB_ICONINFORMATION);
}

TEST_F(MapAids, TheChainSnapsTakeTheNearestInTheRedactionAndElseInTheView) {
  Start({});
  canvas.Primitives().Set_ViewScale(kWideSnapScale);
  struct Case {
    bool vertex;
    TUPoint cursor;
    std::optional<TUPoint> want;
  } cases[] = {
      {false, {50, 21}, TUPoint{50, 20}},
      {true, {79, 21}, TUPoint{80, 20}},
      {true, {45, 21}, TUPoint{20, 20}},
      // The chain right of the redaction is not searched: the nearest inside it is taken.
      {false, {180, 41}, TUPoint{130, 20}},
  };
  std::size_t count = 0;
  for (const Case& c : cases) {
    MoveCursor(c.cursor);
    c.vertex ? IA_NearestChainVertex(&locator, layer) : IA_NearestChainPoint(&locator, layer);
    if (c.want) ExpectLast(*c.want, ++count);
    EXPECT_EQ(Given().size(), count);
  }
  // Outside a redaction the view's window is searched.
  layer->ApplyRedaction();
  MoveCursor({180, 41});
  IA_NearestChainPoint(&locator, layer);
  ExpectLast({180, 40}, count + 1);
}

TEST_F(MapAids, TheLastLineIsLengthenedToTheChainItMeets) {
  Start({{30, 40}});
  IA_LengthenToLine(&locator, layer);  // one point: no line
  EXPECT_EQ(Given().size(), 1u);
  locator.SetNextPoint({40, 40});
  IA_LengthenToLine(&locator, layer);
  ExpectLast({80, 40}, 3);
}

// --- the geodetic point by class and number ------------------------------------------------------

class GeosetAid : public MapAids {
protected:
  void SetUp() override {
    MapAids::SetUp();
    TUserObjects* classes = layer->Get_UO();
    for (const auto& [index, name] : std::vector<std::pair<int, std::string>>{{3, "Триангулачна"}, {5, "Полигонова"}}) {
      classes->Insert();
      classes->Set_PrimitiveType(prim_kind::GeoPoint);
      classes->Set_UserIndex(index);
      classes->Set_Name(name);
      classes->Post(false);
    }
    classes->Insert();
    classes->Set_PrimitiveType(prim_kind::Symbol);
    classes->Set_UserIndex(4);
    classes->Set_Name("Знак");
    classes->Post(false);
  }
  // The semantic data's points: class and number to position.
  std::map<std::pair<int, QString>, TUPoint> known{{{5, "12"}, {70, 30}}};
  std::vector<std::pair<int, QString>> asked;
  void Lookup() {
    tools->geoset->OnFindPoint = [this](int userIndex, const QString& number, TUPoint& at) {
      asked.emplace_back(userIndex, number);
      const auto it = known.find({userIndex, number});
      if (it == known.end()) return false;
      at = it->second;
      return true;
    };
  }
};

TEST_F(GeosetAid, TheClassAndTheNumberAsTypedFindThePoint) {
  Start({{10, 10}});
  InDialog<TIA_GeosetDlg>([&](TIA_GeosetDlg& d) {
    // Without a lookup nothing is found.
    ASSERT_EQ(d.cbType->count(), 2);
    EXPECT_EQ(d.cbType->itemText(0), "Триангулачна");
    EXPECT_EQ(d.cbType->currentIndex(), 0);
    Type(d.edNumber, "12");
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    d.reject();
  });
  tools->GeosetPnt(layer);
  Lookup();
  InDialog<TIA_GeosetDlg>([&](TIA_GeosetDlg& d) {
    // The class and the number of the last use stay.
    EXPECT_EQ(d.edNumber->text(), "12");
    EXPECT_EQ(d.edNumber->selectedText(), "12");
    QTest::mouseClick(d.btnOk, Qt::LeftButton);  // class 3: not found
    d.cbType->setCurrentIndex(1);
    Type(d.edNumber, "012");  // not the number 12
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    d.edNumber->clear();
    QTest::mouseClick(d.btnOk, Qt::LeftButton);  // nothing to look up
    EXPECT_TRUE(d.isVisible());
    Type(d.edNumber, "12");
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
  });
  tools->GeosetPnt(layer);
  ExpectLast({70, 30}, 2);
  EXPECT_EQ(asked, (std::vector<std::pair<int, QString>>{{3, "12"}, {5, "012"}, {5, "12"}}));
  ASSERT_EQ(boxes.size(), 3u);
  for (const auto& box : boxes) EXPECT_EQ(box.text, "Не е намерена геодезична точка с този номер и тип");
  EXPECT_EQ(tools->geoset->cbType->currentIndex(), 1);
  // Another layer refills the list: without classes it is empty and OK does nothing.
  tools->geoset->SetLayer(nullptr);
  EXPECT_EQ(tools->geoset->cbType->count(), 0);
  tools->geoset->SetLayer(layer);
  EXPECT_EQ(tools->geoset->cbType->currentIndex(), 0);
  EXPECT_FALSE(stalled);
}

// --- the area cut ---------------------------------------------------------------------------------

class AreaCut : public MapAids {
protected:
  // The chains the cut added: those of its user index.
  std::vector<TChainRow> Dividing() {
    std::vector<TChainRow> rows = Chains();
    rows.erase(
        std::remove_if(rows.begin(), rows.end(),
                       [](const TChainRow& r) { return r.UserIndex != TIA_MakeAreaPolygonDlg::kDividingUserIndex; }),
        rows.end());
    return rows;
  }
  static void Area(TIA_MakeAreaPolygonDlg& d, const char* area) {
    Type(d.edArea, area);
    QTest::mouseClick(d.bnOK, Qt::LeftButton);
  }
  TIA_MakeAreaPolygonDlg& Dlg() { return *tools->areaCut; }
  // The dialog's script: the direction's two points and the inner point picked, the area typed and
  // OK; a dialog still open after that is cancelled.
  void Answers(TUPoint from, TUPoint to, TUPoint inner, const std::string& area) {
    tools->areaCut->OnSelectDirection = [from, to](TIA_AidDlg&, TUPoint& p, TUPoint& q) {
      p = from;
      q = to;
      return true;
    };
    tools->areaCut->OnSelectPoint = [inner](TIA_AidDlg&, int, TUPoint& p) {
      p = inner;
      return true;
    };
    InDialog<TIA_MakeAreaPolygonDlg>(
        [](TIA_MakeAreaPolygonDlg& d) { QTest::mouseClick(d.bnDirection, Qt::LeftButton); });
    InDialog<TIA_MakeAreaPolygonDlg>([](TIA_MakeAreaPolygonDlg& d) { QTest::mouseClick(d.bnPoint, Qt::LeftButton); });
    InDialog<TIA_MakeAreaPolygonDlg>([area](TIA_MakeAreaPolygonDlg& d) {
      Area(d, area.c_str());
      if (d.isVisible()) QTest::mouseClick(d.bnCancel, Qt::LeftButton);
    });
  }
  // The refusal of a cut whose direction leaves from `least` to `most` square metres.
  static std::string Refusal(double least, double most) {
    return "Посоченият контур не може да бъде разделен при тези параметри.\nПри тази посока частта откъм "
           "вътрешната точка може да бъде от " +
           QString::number(least, 'f', 2).toStdString() + " до " + QString::number(most, 'f', 2).toStdString() +
           " кв. м. Задайте площ в тези граници, друга посока или друга вътрешна точка.";
  }
};

TEST_F(AreaCut, TheDividingChainCutsOffTheAreaOnTheInnerSide) {
  // A quarter's polygon: the dividing chain takes its type, not the first type of chains.
  constexpr int kPolygonType = 3;
  const TUPoint marker{110, 125};
  Line({{90, 110}, {130, 110}, {130, 140}, {90, 140}, {90, 110}}, kPolygonType);
  int quarter = 0;
  ASSERT_EQ(PG_Generate(layer->Get_PG(), &quarter, 1, &marker, kPolygonType), 0);
  ASSERT_TRUE(layer->Get_PG()->FindRecord(quarter));
  ASSERT_EQ(PG_Form(layer->Get_PG()), 0);
  FreshPicture();
  InDialog<TIA_MakeAreaPolygonDlg>([&](TIA_MakeAreaPolygonDlg& d) { Area(d, "600"); });
  EXPECT_TRUE(Dlg().Execute(layer, quarter));
  {
    const std::vector<TChainRow> cut = Dividing();
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].Type, kPolygonType);
    EXPECT_NEAR(cut[0].Points[0].x, 110, 1e-3);
  }
  const std::size_t before = Dividing().size();
  InDialog<TIA_MakeAreaPolygonDlg>([&](TIA_MakeAreaPolygonDlg& d) {
    // North through this polygon's marker, the inner point east of it.
    EXPECT_EQ(d.DirectionFrom().x, kMarker.x);
    EXPECT_EQ(d.DirectionFrom().y, kMarker.y);
    EXPECT_EQ(d.DirectionTo().y, kMarker.y + 10);
    EXPECT_EQ(d.InnerPoint().x, kMarker.x + 5);
    EXPECT_GT(ColourAround(d.InnerPoint(), TPointMarks::kFirstColor, 3), 0);
    Area(d, "800 m");  // no number: said so, the dialog stays with the field to mend
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.focusWidget(), d.edArea);
    Area(d, "2000");  // larger than the polygon
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Dividing().size(), before);
    Area(d, "500");  // the part holding the inner point cannot be that small
    EXPECT_TRUE(d.isVisible());
    Area(d, "800");
  });
  EXPECT_TRUE(Dlg().Execute(layer, made.polygon));
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "Невалидна стойност за площ");
  // Either way the refusal names what a cut of that direction leaves on the inner point's side:
  // from the part east of the line through it up to the whole polygon.
  const double east = (60 - (kMarker.x + 5)) * 40;
  EXPECT_EQ(boxes[1].text, Refusal(east, 40 * 40));
  EXPECT_EQ(boxes[2].text, boxes[1].text);
  std::vector<TChainRow> cut = Dividing();
  cut.erase(cut.begin(), cut.begin() + static_cast<std::ptrdiff_t>(before));
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].Type, 1);
  ASSERT_EQ(cut[0].Points.size(), 2u);
  // The part east of the line, 40 m high, holds the area.
  const double x = cut[0].Points[0].x;
  EXPECT_NEAR(cut[0].Points[1].x, x, 1e-9);
  EXPECT_NEAR((60 - x) * 40, 800, 1e-3);
  EXPECT_NEAR(std::min(cut[0].Points[0].y, cut[0].Points[1].y), 80, 1e-6);
  EXPECT_NEAR(std::max(cut[0].Points[0].y, cut[0].Points[1].y), 120, 1e-6);
  // The ring's chain was cut where the line meets it.
  EXPECT_GT(Chains().size(), 7u);
  EXPECT_EQ(StaleCount(), 0);
  EXPECT_FALSE(stalled);
}

TEST_F(AreaCut, SlantedCutsFormIntoBothPartsAndARefusalNamesTheRangeOfTheDirection) {
  // A parcel of 20 by 30 m whose chains are of a higher type than the parcel, as a district's
  // boundary is: the dividing chain takes the parcel's type, and the next forming yields both parts.
  constexpr int kChainType = 5, kParcelType = 2;
  const std::vector<PlanePnt_st> ring{{95, 105}, {115, 105}, {115, 135}, {95, 135}, {95, 105}};
  const TUPoint farCorner{113, 133};
  Line(ring, kChainType);
  int parcel = 0;
  ASSERT_EQ(PG_Generate(layer->Get_PG(), &parcel, 1, &farCorner, kParcelType), 0);
  ASSERT_TRUE(layer->Get_PG()->FindRecord(parcel));
  ASSERT_EQ(PG_Form(layer->Get_PG()), 0);
  ASSERT_NEAR(layer->Get_PG()->Get_Area(), 600, 1e-6);
  FreshPicture();

  struct Case {
    const char* what;
    TUPoint from, to, inner;
    double area;
    bool cuts;
  } cases[] = {
      {"across the near corner, along the other diagonal", {115, 105}, {95, 135}, {97, 107}, 200, true},
      {"at thirty degrees", {95, 105}, {105, 105 + 10 / std::sqrt(3.0)}, {100, 110}, 250, true},
      // Any line along the diagonal leaves more than half of the parcel on the near corner's side.
      {"along the diagonal from the near corner", {95, 105}, {115, 135}, {97, 107}, 200, false},
  };
  GEOSContextHandle_t geos = GEOS_init_r();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // GEOS's faces of the parcel on either side of the line of the direction through the inner point.
    const double dx = c.to.x - c.from.x, dy = c.to.y - c.from.y, length = std::hypot(dx, dy);
    const double ux = dx / length * 100, uy = dy / length * 100, nx = -uy * 1e-5, ny = ux * 1e-5;
    const PlanePnt_st a{c.inner.x - ux, c.inner.y - uy}, b{c.inner.x + ux, c.inner.y + uy};
    const double least = std::min(split_faces::FaceArea(geos, ring, a, b, {c.inner.x + nx, c.inner.y + ny}),
                                  split_faces::FaceArea(geos, ring, a, b, {c.inner.x - nx, c.inner.y - ny}));
    ASSERT_EQ(c.cuts, least < c.area) << least;

    boxes.clear();
    const std::size_t before = Dividing().size();
    Answers(c.from, c.to, c.inner, QString::number(c.area).toStdString());
    ASSERT_TRUE(layer->Get_PG()->FindRecord(parcel));
    const bool done = Dlg().Execute(layer, parcel);
    EXPECT_EQ(done, c.cuts);
    if (!c.cuts) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, Refusal(least, 600));
      EXPECT_EQ(Dividing().size(), before);
      continue;
    }
    EXPECT_TRUE(boxes.empty());
    std::vector<TChainRow> cut = Dividing();
    ASSERT_EQ(cut.size(), before + 1);
    const TChainRow& line = cut.back();
    EXPECT_EQ(line.Type, kParcelType);
    // The cut part as GEOS forms it from the parcel and the line, and the rest.
    const double inner = split_faces::FaceArea(geos, ring, line.Points.front(), line.Points.back(), c.inner);
    const double rest = split_faces::FaceArea(geos, ring, line.Points.front(), line.Points.back(), farCorner);
    EXPECT_NEAR(inner, c.area, 1e-3);
    EXPECT_NEAR(rest, 600 - c.area, 1e-3);
    // The next forming: the parcel round its marker, and a new marker at the inner point.
    int part = 0;
    ASSERT_EQ(PG_Generate(layer->Get_PG(), &part, 1, &c.inner, kParcelType), 0);
    for (auto [info, area] : {std::pair<int, double>{part, inner}, {parcel, rest}}) {
      ASSERT_TRUE(layer->Get_PG()->FindRecord(info));
      if (!layer->Get_PG()->Get_IsFormed()) ASSERT_EQ(PG_Form(layer->Get_PG()), 0);
      EXPECT_NEAR(layer->Get_PG()->Get_Area(), area, 1e-3);
    }
    // Back to the whole parcel for the next case.
    ASSERT_TRUE(layer->Get_PG()->FindRecord(part));
    ASSERT_EQ(PG_Delete(layer->Get_PG()), 0);
    ASSERT_TRUE(layer->Get_CH()->FindRecord(line.Info));
    ASSERT_EQ(CH_Delete(layer->Get_CH()), 0);
    ASSERT_TRUE(layer->Get_PG()->FindRecord(parcel));
    if (!layer->Get_PG()->Get_IsFormed()) ASSERT_EQ(PG_Form(layer->Get_PG()), 0);
    ASSERT_NEAR(layer->Get_PG()->Get_Area(), 600, 1e-6);
  }
  GEOS_finish_r(geos);
}

TEST_F(AreaCut, ALandUseIsCutWithoutCuttingTheParcelRoundIt) {
  // One ring of a parcel's boundary round a parcel and the one land use it has.
  constexpr int kBoundaryType = 2, kParcelType = 2, kLandUseType = 1;
  Line({{95, 105}, {115, 105}, {115, 135}, {95, 135}, {95, 105}}, kBoundaryType);
  const TUPoint parcelAt{113, 133}, landUseAt{105, 130}, inner{97, 107};
  int parcel = 0, landUse = 0;
  for (auto [info, at, type] :
       {std::tuple<int*, TUPoint, int>{&parcel, parcelAt, kParcelType}, {&landUse, landUseAt, kLandUseType}}) {
    ASSERT_EQ(PG_Generate(layer->Get_PG(), info, 1, &at, type), 0);
    ASSERT_TRUE(layer->Get_PG()->FindRecord(*info));
    ASSERT_EQ(PG_Form(layer->Get_PG()), 0);
  }
  Answers({95, 110}, {115, 110}, inner, "200");
  ASSERT_TRUE(Dlg().Execute(layer, landUse));
  EXPECT_TRUE(boxes.empty());
  const std::vector<TChainRow> cut = Dividing();
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].Type, kLandUseType);

  // The next forming: the new land use at the inner point; the parcel keeps its whole area.
  int part = 0;
  ASSERT_EQ(PG_Generate(layer->Get_PG(), &part, 1, &inner, kLandUseType), 0);
  for (auto [info, area] : {std::pair<int, double>{part, 200}, {landUse, 400}, {parcel, 600}}) {
    ASSERT_TRUE(layer->Get_PG()->FindRecord(info));
    if (!layer->Get_PG()->Get_IsFormed()) ASSERT_EQ(PG_Form(layer->Get_PG()), 0);
    EXPECT_NEAR(layer->Get_PG()->Get_Area(), area, 1e-3) << info;
  }
  EXPECT_FALSE(stalled);
}

TEST_F(AreaCut, AnAreaThatThePartStepsOverIsSaidWithTheStep) {
  // A U of 700 m², its notch 10 m wide and 20 m deep from the top. Down from the inner point in the
  // left arm's top the part reaches 200 m² at the arms' feet, where the rest joins it: 400 m².
  Line({{95, 105}, {125, 105}, {125, 135}, {115, 135}, {115, 115}, {105, 115}, {105, 135}, {95, 135}, {95, 105}});
  const TUPoint marker{110, 108};
  int u = 0;
  ASSERT_EQ(PG_Generate(layer->Get_PG(), &u, 1, &marker, 1), 0);
  ASSERT_TRUE(layer->Get_PG()->FindRecord(u));
  ASSERT_EQ(PG_Form(layer->Get_PG()), 0);
  ASSERT_NEAR(layer->Get_PG()->Get_Area(), 700, 1e-6);
  const auto before = Stored();
  Answers({95, 120}, {125, 120}, {100, 132}, "300");
  EXPECT_FALSE(Dlg().Execute(layer, u));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "Посоченият контур не може да бъде разделен при тези параметри.\nПри тази посока частта откъм "
            "вътрешната точка може да бъде от 30.00 до 700.00 кв. м, но не между 200.00 и 400.00 кв. м: там към "
            "нея се присъединява друга част на контура. Задайте площ извън тях, друга посока или друга вътрешна "
            "точка.");
  EXPECT_EQ(Stored(), before);
  EXPECT_FALSE(stalled);
}

TEST_F(AreaCut, AnInnerPointOutsideThePolygonIsSaidSo) {
  tools->areaCut->OnSelectPoint = [](TIA_AidDlg&, int, TUPoint& p) {
    p = {70, 100};  // east of the polygon's ring
    return true;
  };
  const auto before = Stored();
  InDialog<TIA_MakeAreaPolygonDlg>([&](TIA_MakeAreaPolygonDlg& d) { QTest::mouseClick(d.bnPoint, Qt::LeftButton); });
  InDialog<TIA_MakeAreaPolygonDlg>([&](TIA_MakeAreaPolygonDlg& d) {
    Area(d, "100");
    EXPECT_TRUE(d.isVisible());
    QTest::mouseClick(d.bnCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(Dlg().Execute(layer, made.polygon));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "Посоченият контур не може да бъде разделен при тези параметри.\nВътрешната точка не лежи в посочения "
            "контур.");
  EXPECT_EQ(Stored(), before);
}

TEST_F(AreaCut, AnEngineErrorKeepsTheDialogOpenAndTheLayerAsBefore) {
  layer->ApplyRedaction();
  layer->BeginRedaction({100, 0, 160, 150}, "");  // the polygon lies outside the redaction
  const auto before = Stored();
  InDialog<TIA_MakeAreaPolygonDlg>([&](TIA_MakeAreaPolygonDlg& d) {
    Area(d, "800");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Stored(), before);
    QTest::mouseClick(d.bnCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(Dlg().Execute(layer, made.polygon));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].flags & MessageBoxes::MB_ICONERROR, MessageBoxes::MB_ICONERROR);
  EXPECT_EQ(Stored(), before);
  // A polygon that is not there shows nothing.
  EXPECT_FALSE(Dlg().Execute(layer, 9999));
  EXPECT_FALSE(stalled);
}

TEST_F(AreaCut, TheDirectionComesFromTwoPointsOrATurnedSegmentOrTheLastOne) {
  Dlg().OnSelectDirection = [](TIA_AidDlg&, TUPoint& p, TUPoint& q) {
    p = TUPoint{20, 100};
    q = TUPoint{30, 100};
    return true;
  };
  Dlg().OnSelectSegment = [](TIA_AidDlg&, TUPoint& p, TUPoint& q) {
    p = TUPoint{20, 80};
    q = TUPoint{60, 80};
    return true;
  };
  int innerPicks = 0;
  Dlg().OnSelectPoint = [&](TIA_AidDlg&, int index, TUPoint& p) {
    EXPECT_EQ(index, 0);
    if (++innerPicks == 1) return false;  // cancelled: the inner point stays
    p = TUPoint{40, 115};
    return true;
  };
  InDialog<TIA_MakeAreaPolygonDlg>([&](TIA_MakeAreaPolygonDlg& d) {
    d.rbLastDir->click();  // before any OK: the current direction is kept and becomes the last
    EXPECT_EQ(d.DirectionTo().y, kMarker.y + 10);
    EXPECT_FALSE(d.bnDirection->isEnabled());
    d.rbDirPoints->click();
    QTest::mouseClick(d.bnDirection, Qt::LeftButton);
  });
  InDialog<TIA_MakeAreaPolygonDlg>([&](TIA_MakeAreaPolygonDlg& d) {
    EXPECT_EQ(d.DirectionTo().x, 30);
    d.rbDirLineAngle->click();
    EXPECT_TRUE(d.btnLineAngle->isEnabled() && d.ebAngle->isEnabled());
    QTest::mouseClick(d.btnLineAngle, Qt::LeftButton);
  });
  InDialog<TIA_MakeAreaPolygonDlg>([&](TIA_MakeAreaPolygonDlg& d) {
    // Through the segment's middle, along it (angle 0).
    EXPECT_NEAR(d.DirectionFrom().x, 40, 1e-9);
    EXPECT_NEAR(d.DirectionTo().x, 50, 1e-9);
    EXPECT_NEAR(d.DirectionTo().y, 80, 1e-9);
    Type(d.ebAngle, "100");  // turned clockwise: south
    EXPECT_NEAR(d.DirectionTo().x, 40, 1e-9);
    EXPECT_NEAR(d.DirectionTo().y, 70, 1e-9);
    d.ebAngle->end(false);
    QTest::keyClick(d.ebAngle, Qt::Key_X);  // "100x": refused, the direction kept
    EXPECT_NEAR(d.DirectionTo().y, 70, 1e-9);
    d.rbDirPoints->click();  // the unturned segment again
    EXPECT_NEAR(d.DirectionTo().x, 60, 1e-9);
    EXPECT_NEAR(d.DirectionTo().y, 80, 1e-9);
    QTest::mouseClick(d.bnPoint, Qt::LeftButton);
  });
  InDialog<TIA_MakeAreaPolygonDlg>([&](TIA_MakeAreaPolygonDlg& d) {
    EXPECT_EQ(d.InnerPoint().x, kMarker.x + 5);
    QTest::mouseClick(d.bnPoint, Qt::LeftButton);
  });
  InDialog<TIA_MakeAreaPolygonDlg>([&](TIA_MakeAreaPolygonDlg& d) {
    EXPECT_EQ(d.InnerPoint().y, 115);
    Area(d, "400");  // the northern tenth: along the segment's direction (east)
  });
  EXPECT_TRUE(Dlg().Execute(layer, made.polygon));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Невалидна стойност за градус на завъртане");
  const std::vector<TChainRow> cut = Dividing();
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_NEAR(cut[0].Points[0].y, 110, 1e-3);
  EXPECT_NEAR(cut[0].Points[1].y, 110, 1e-3);
  // Closed: nothing is marked.
  EXPECT_EQ(Dlg().InnerPoint().x, 0);
  EXPECT_FALSE(stalled);
}

}  // namespace map_aids_test
