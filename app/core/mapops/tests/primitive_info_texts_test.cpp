// The texts of the primitive information window for primitives of a layer of a map.
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include "app/core/mapops/primitive_info_texts.h"
#include "layerstore/tests/map_fixture.h"

namespace primitive_info_texts_test {

using namespace map_test;

// Compares the texts that PrimitiveInfoTexts gives for a primitive with literal expected strings.
// The fixture makes a layer with this class table, puts it into a map, saves the map and opens it
// again, so that the texts can draw on the layer's name and classes. Tests create primitives with
// Fill, adjust them with Edit in a separate redaction, and pass the primitive positioned by At
// together with a name supplied by the caller. In this table, the kind and the number together
// select the class name.
const TUserObjectPrms kClasses[] = {
    {prim_kind::Chain, 3, 0, "10", 0, 0, 0, "Граница"},
    {prim_kind::Text, 2, 0, "20", 0, 0, 0, "Надпис"},
    {prim_kind::Label, 6, 0, "30", 0, 0, 0, "Етикет"},
};

// 2 January 2026, the day the objects are born.
constexpr TDateTime kBorn = 46024;

class PrimitiveInfoTextsTest : public MapFixture {
protected:
  void SetUp() override {
    MapFixture::SetUp();
    MakeLayer(folder_ + "l/", 3, kClasses);
    map_->AddLayer(1, "Кадастър", folder_ + "l/");
    map_->Save(folder_);
    // Reopening makes the map load the layer from its folder; layer_ then only points to a layer
    // the map holds.
    map_->Open(folder_, 0);
    layer_ = map_->GetLayer(1);
    // Set before any object is made, which is why the birth date shown later is 02.01.2026.
    layer_->Set_ActiveDate(kBorn);
  }
  TPrimitive& At(int kind, int info) {
    TPrimitive* p = layer_->Get_Prim(kind);
    // A missing record is reported, but the primitive is still returned and the test goes on.
    EXPECT_TRUE(p->FindRecord(info));
    return *p;
  }
  // Changes the row in a redaction of its own.
  template <class T, class F>
  void Edit(int kind, int info, F&& f) {
    layer_->BeginRedaction(kWholeQuad, "");
    TPrimitive& p = At(kind, info);
    p.ModifyRecord();
    // The cast is not checked, so T has to be the class that belongs to the kind passed in.
    f(static_cast<T&>(p));
    p.PostRecord(true, true);
    layer_->ApplyRedaction();
  }
  // The program's form, whatever the machine's locale.
  static QString Short(int y, int m, int d) { return QString::asprintf("%02d.%02d.%04d", d, m, y); }

  TLayer* layer_ = nullptr;
};

TEST_F(PrimitiveInfoTextsTest, ChainWithItsClassPointsAndDirection) {
  Made chain{}, plain{};
  Fill(*layer_, [&](Maker& m) {
    chain = m.Chain({{100, 200}, {103, 204}, {103, 210}}, 3);
    // User index 9 has no row in the class table, and no chain type is set for this chain.
    plain = m.Chain({{0, 0}, {0, 5}}, 9);
  });
  Edit<TPrimitiveCH>(prim_kind::Chain, chain.info, [](TPrimitiveCH& ch) { ch.Set_ChainType(2); });
  const TPrimitiveInfoTexts t = PrimitiveInfoTexts(*map_, At(prim_kind::Chain, chain.info), "не се показва");
  EXPECT_EQ("Кадастър", t.Layer);
  EXPECT_EQ("Граница (3)", t.UserIndex);
  EXPECT_EQ(QString::number(chain.info), t.LayerstoreInfo);
  EXPECT_EQ("Клас: ", t.TypeLabel);
  EXPECT_EQ("Кадастрална единица", t.Type);
  EXPECT_EQ("Дължина:", t.OtherLabel);
  // The segments measure 5 and 6. The coordinates below are printed with the world y first, so the
  // point {100, 200} reads "200.000, 100.000 ".
  EXPECT_EQ("11.000 м", t.Other);
  EXPECT_EQ((QStringList{"200.000, 100.000 ", "204.000, 103.000 ", "210.000, 103.000 "}), t.Coords);
  ASSERT_TRUE(t.Angle);
  // The direction is that of the first segment alone: from {100, 200} to {103, 204} gives atan2(3,
  // 4), about 40.967 grads. The chain's end point plays no part.
  EXPECT_EQ(QString::asprintf("%.3f", std::atan2(3.0, 4.0) * 200 / std::numbers::pi), *t.Angle);
  EXPECT_TRUE(t.Info.isEmpty());
  EXPECT_EQ(Short(2026, 1, 2), t.BirthDate);
  EXPECT_TRUE(t.DeathDate.isEmpty());
  EXPECT_FALSE(t.DeathDateEnabled);

  // A class outside the table, and a user index without a class.
  const TPrimitiveInfoTexts p = PrimitiveInfoTexts(*map_, At(prim_kind::Chain, plain.info), {});
  EXPECT_EQ("Тип: ", p.TypeLabel);
  EXPECT_TRUE(p.Type.isEmpty());
  EXPECT_TRUE(p.UserIndex.isEmpty());
}

TEST(DirectionAngle, ClockwiseFromNorthInGrads) {
  struct Case {
    double dx, dy, grads;
  };
  // dx points east and dy north. Directions west of north are brought into the range up to 400, so
  // {-1, 1} gives 350 and not -50. Two equal points give 100.
  const Case cases[] = {{0, 1, 0}, {1, 1, 50}, {1, 0, 100}, {0, -1, 200}, {-1, 0, 300}, {-1, 1, 350}, {0, 0, 100}};
  for (const Case& c : cases)
    EXPECT_NEAR(c.grads, DirectionAngle(10, 20, 10 + c.dx, 20 + c.dy), 1e-9) << c.dx << " " << c.dy;
}

TEST_F(PrimitiveInfoTextsTest, PolygonNotFormedShowsItsAreaAndNoPoints) {
  Made polygon{};
  Fill(*layer_, [&](Maker& m) { polygon = m.Polygon({5, 5}); });
  Edit<TPrimitivePG>(prim_kind::Polygon, polygon.info, [](TPrimitivePG& pg) {
    // The polygon has no boundary to measure, so the text comes from this stored area, rounded to
    // 123.457.
    pg.Set_Area(123.4567);
    pg.Set_PGType(4);
  });
  // The name given by the caller reaches Info unchanged, an empty one included.
  for (const QString& name : {QString("12345.678.9"), QString()}) {
    const TPrimitiveInfoTexts t = PrimitiveInfoTexts(*map_, At(prim_kind::Polygon, polygon.info), name);
    EXPECT_EQ("Площ:", t.OtherLabel);
    EXPECT_EQ("123.457 кв. м", t.Other);
    EXPECT_TRUE(t.Coords.isEmpty());
    EXPECT_EQ("Населено място", t.Type);
    EXPECT_EQ(name, t.Info);
  }
}

TEST_F(PrimitiveInfoTextsTest, LabelTextGeosetAndOthers) {
  Made owner{}, label{}, text{}, geoset{}, node{};
  Fill(*layer_, [&](Maker& m) {
    owner = m.Polygon({5, 5});
    label = m.Label({6, 6}, owner.info, 6);
    text = m.Text({7, 7}, "текст", 2);
    geoset = m.Geoset({8, 9});
    node = m.Node({1, 1});
  });
  // The user index differs from the label's class 6, so the test can tell which of the two numbers
  // each text was taken from.
  Edit<TPrimitive>(prim_kind::Label, label.info, [](TPrimitive& lb) { lb.Set_UserIndex(2); });
  const TPrimitiveInfoTexts l = PrimitiveInfoTexts(*map_, At(prim_kind::Label, label.info), {});
  // The label's own class names its user object; the text class of its user index its type.
  EXPECT_EQ("Етикет (6)", l.UserIndex);
  EXPECT_EQ("Тип: ", l.TypeLabel);
  EXPECT_EQ("Надпис", l.Type);
  EXPECT_TRUE(l.OtherLabel.isEmpty());

  const TPrimitiveInfoTexts t = PrimitiveInfoTexts(*map_, At(prim_kind::Text, text.info), {});
  EXPECT_EQ("Надпис (2)", t.UserIndex);
  EXPECT_FALSE(t.TypeEnabled);
  EXPECT_TRUE(t.Coords.isEmpty());

  Edit<TPrimitiveGS>(prim_kind::GeoPoint, geoset.info, [](TPrimitiveGS& gs) { gs.Set_Height(512.25); });
  const TPrimitiveInfoTexts g = PrimitiveInfoTexts(*map_, At(prim_kind::GeoPoint, geoset.info), "т. 17");
  EXPECT_EQ("Височина:", g.OtherLabel);
  EXPECT_EQ("512.250 м", g.Other);
  // The point {8, 9} is printed with its y first, as the chain's points are.
  EXPECT_EQ(QStringList{"9.000, 8.000 "}, g.Coords);
  EXPECT_EQ("т. 17", g.Info);
  EXPECT_FALSE(g.TypeEnabled);

  // The same name that a geodetic point shows is ignored for a node.
  const TPrimitiveInfoTexts n = PrimitiveInfoTexts(*map_, At(prim_kind::Node, node.info), "т. 17");
  EXPECT_TRUE(n.OtherLabel.isEmpty());
  EXPECT_TRUE(n.Info.isEmpty());
  EXPECT_FALSE(n.Angle);
}

TEST_F(PrimitiveInfoTextsTest, ADeadPrimitiveShowsItsDeathDate) {
  Made chain{};
  Fill(*layer_, [&](Maker& m) { chain = m.Chain({{0, 0}, {1, 1}}); });
  // The row as an edit ends its life, before the edit is dropped again.
  layer_->BeginRedaction(kWholeQuad, "");
  TPrimitive& ch = At(prim_kind::Chain, chain.info);
  ch.ModifyRecord();
  // Thirty-one days after 2 January is 2 February 2026.
  ch.Set_DeathDate(kBorn + 31);
  // The texts are taken while the changed row is still being edited and are kept as a value, so
  // they can be checked after the edit is dropped.
  const TPrimitiveInfoTexts t = PrimitiveInfoTexts(*map_, ch, {});
  ch.PostRecord(false, true);
  layer_->CancelRedaction();
  EXPECT_EQ(Short(2026, 2, 2), t.DeathDate);
  EXPECT_TRUE(t.DeathDateEnabled);
}

}  // namespace primitive_info_texts_test
