// Symbol, text/label and geodetic-point tables: text and label modes over one object, the class
// test of labels, stored texts, visible points, and extents through the map's drawer (a fake that
// draws a box whose size follows the scale factor) or, without one, the 2 by 2 square.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "box_index_checks.h"
#include "layerstore/extent_drawer.h"
#include "layerstore/layer_search.h"
#include "layerstore/primitive_class.h"
#include "map_fixture.h"
#include "platform/db/table.h"
#include "utils/assertion.h"

namespace point_tables_test {

using namespace map_test;

// Boxes of half side `half` times the factor around the point; texts are as wide as they are long.
class FakeDrawer : public TExtentDrawer {
public:
  double factor = 1;
  double half = 3;
  bool fail = false;
  int lastView = -1, lastKind = -1;
  std::string lastText;

  double Get_ScaleFactor() override { return factor; }
  void CalculateSymbolExtentPoints(TBundles*, int bundleKind, int viewIndex, int, double f,
                                   const TUPoint& p, double,
                                   TLocalArray<PlanePnt_st, 0>& out) override {
    if (fail) throw std::runtime_error("no bundle");
    lastKind = bundleKind;
    lastView = viewIndex;
    Box(p, half * f, half * f, out);
  }
  void CalculateTextExtentPoints(TBundles*, int viewIndex, int, double f, const TUPoint& p, double,
                                 const std::string& text,
                                 TLocalArray<PlanePnt_st, 0>& out) override {
    if (fail) throw std::runtime_error("no font");
    lastKind = 2;
    lastView = viewIndex;
    lastText = text;
    Box(p, half * f * static_cast<double>(text.size()), half * f, out);
  }
  void CalculateImageXExtentPoints(int width, int height, const TUPoint& p, double, int, double f,
                                   TLocalArray<PlanePnt_st, 0>& out) override {
    Box(p, width * f, height * f, out);
  }
  static void Box(const TUPoint& p, double hx, double hy, TLocalArray<PlanePnt_st, 0>& out) {
    out.SetCount(0);
    for (const PlanePnt_st q : {PlanePnt_st{p.x - hx, p.y - hy}, PlanePnt_st{p.x + hx, p.y - hy},
                                PlanePnt_st{p.x + hx, p.y + hy}, PlanePnt_st{p.x - hx, p.y + hy},
                                PlanePnt_st{p.x - hx, p.y - hy}})
      out.Add(q);
  }
};

std::vector<int> Found(TPrimitive& row, const TUWindow& window) {
  std::vector<int> infos;
  for (bool hit = row.FindFirst(window, 0, nullptr); hit; hit = row.FindNext())
    infos.push_back(row.Get_Info());
  std::sort(infos.begin(), infos.end());
  return infos;
}

// Moves the current object of a point kind to p, its stored quad the square around p.
void MoveTo(TPrimitive& row, TUPoint p) {
  row.ModifyRecord();
  if (auto* sb = dynamic_cast<TPrimitiveSB*>(&row))
    sb->Set_Pos(p);
  else if (auto* tx = dynamic_cast<TPrimitiveTX*>(&row))
    tx->Set_Pos(p);
  else
    dynamic_cast<TPrimitiveIX&>(row).Set_Pos(p);
  row.Set_Window(Square(p));
  row.PostRecord(true, true);
}

TUWindow BoxOf(const TLocalArray<PlanePnt_st, 0>& points) {
  return {points[0].x, points[0].y, points[2].x, points[2].y};
}

const TUserObjectPrms kClasses[] = {
    {4, 1, 17, "1", 0, 0, 0, "Дърво"},
    {5, 2, 23, "2", 0, 0, 0, "Надпис"},
    {0, 3, 29, "3", 0, 0, 0, "Номер"},
};

class PointTablesTest : public MapFixture {
protected:
  void SetUp() override {
    MapFixture::SetUp();
    MakeLayer(folder_ + "l/", 3, kClasses);
    map_->AddLayer(1, "Слой", folder_ + "l/");
    layer_ = map_->GetLayer(1);
  }

  void UseDrawer() {
    map_->Drawer = &drawer_;
    map_->Bundles = reinterpret_cast<TBundles*>(&bundlesStandIn_);
    map_->OnDrawerActive = [this] { return active_; };
    map_->OnActivateDrawer = [this] { ++activations_; };
    map_->OnDeactivateDrawer = [this] { ++deactivations_; };
  }

  TLayer* layer_ = nullptr;
  FakeDrawer drawer_;
  int bundlesStandIn_ = 0;
  bool active_ = false;
  int activations_ = 0, deactivations_ = 0;
};

TEST_F(PointTablesTest, ExtentsWithoutDrawerAreTheSquareAroundThePoint) {
  Fill(*layer_, [](Maker& m) {
    m.Symbol({10.5, 20.5}, 1);
    m.Text({30.5, 40.5}, "абв");
  });
  TLocalArray<PlanePnt_st, 0> points;
  auto* sb = static_cast<TPrimitiveSB*>(layer_->Get_Prim(4));
  ASSERT_TRUE(sb->FindFirst({0, 0, 100, 100}, 0, nullptr));
  sb->GetExtent(points);
  ASSERT_EQ(points.Count(), 5);
  const TUWindow box = BoxOf(points);
  EXPECT_DOUBLE_EQ(box.XMin, 9.5);
  EXPECT_DOUBLE_EQ(box.YMax, 21.5);
  EXPECT_DOUBLE_EQ(points[4].x, points[0].x);
  TLayer alone((folder_ + "l/").c_str(), 0);  // no map at all
  auto* tx = static_cast<TPrimitiveTX*>(alone.Get_Prim(5));
  ASSERT_TRUE(tx->FindFirst({0, 0, 100, 100}, 0, nullptr));
  tx->GetExtent(points);
  EXPECT_DOUBLE_EQ(BoxOf(points).XMin, 29.5);
}

TEST_F(PointTablesTest, ExtentsComeFromTheDrawerAtTheViewScale) {
  Fill(*layer_, [](Maker& m) {
    m.Symbol({100.5, 100.5}, 1);
    m.Text({300.5, 100.5}, "дълъг текст", 2);
  });
  UseDrawer();
  TLocalArray<PlanePnt_st, 0> points;
  auto* sb = static_cast<TPrimitiveSB*>(layer_->Get_Prim(4));
  ASSERT_TRUE(sb->FindFirst({0, 0, 200, 200}, 0, nullptr));
  drawer_.factor = 2;
  // Each extent binds the drawer and releases it again, unless it is bound already.
  auto counted = [&](auto&& f) {
    const int a = activations_, d = deactivations_;
    f();
    return std::pair{activations_ - a, deactivations_ - d};
  };
  EXPECT_EQ(counted([&] { sb->GetExtent(points); }), (std::pair{1, 1}));
  EXPECT_DOUBLE_EQ(BoxOf(points).XMin, 100.5 - 6);
  EXPECT_EQ(drawer_.lastKind, 3);
  EXPECT_EQ(drawer_.lastView, 17);
  sb->GetExtent(1, {0, 0}, 0, 0, points, false);  // unscaled
  EXPECT_DOUBLE_EQ(BoxOf(points).XMax, 3);
  active_ = true;
  EXPECT_EQ(counted([&] { sb->GetExtent(points); }), (std::pair{0, 0}));
  active_ = false;

  // A drawer error: symbols keep the square, texts pass it on; the drawer is released both ways.
  auto* tx = static_cast<TPrimitiveTX*>(layer_->Get_Prim(5));
  ASSERT_TRUE(tx->FindFirst({250, 0, 350, 200}, 0, nullptr));
  drawer_.fail = true;
  EXPECT_EQ(counted([&] { sb->GetExtent(points); }), (std::pair{1, 1}));
  EXPECT_DOUBLE_EQ(BoxOf(points).XMin, 99.5);
  EXPECT_EQ(counted([&] { EXPECT_THROW(tx->GetExtent(points), std::runtime_error); }),
            (std::pair{1, 1}));
  drawer_.fail = false;

  // The same text is larger at a smaller scale: a window just above its point misses it at one
  // scale and hits it at another. Its stored quad is the 2 by 2 square, the search tests the drawn
  // extent.
  const TUWindow nearby{299, 103.5, 301, 110};
  TLayerSearch s;
  drawer_.factor = 0.1;
  ASSERT_TRUE(s.Init(layer_, nearby, 0, 0));
  EXPECT_FALSE(s.Next());
  drawer_.factor = 1;
  TLayerSearch t;
  ASSERT_TRUE(t.Init(layer_, nearby, 0, 0));
  ASSERT_TRUE(t.Next());
  EXPECT_EQ(t.Get_Primitive()->Get_PrimitiveType(), 5);
  EXPECT_EQ(drawer_.lastText, "дълъг текст");
  EXPECT_EQ(drawer_.lastView, 23);
}

TEST_F(PointTablesTest, OneTextObjectServesLabelsAndTexts) {
  Made text, label;
  Fill(*layer_, [&](Maker& m) {
    text = m.Text({10.5, 10.5}, "");
    label = m.Label({20.5, 10.5}, 77, 3);
  });
  TPrimitive* lb = layer_->Get_Prim(0);
  TPrimitive* tx = layer_->Get_Prim(5);
  EXPECT_EQ(lb, tx);
  const TUWindow all{0, 0, 100, 100};
  auto infos = [&](TPrimitive* p, const TBits* hidden) {
    std::vector<int> v;
    for (bool hit = p->FindFirst(all, 0, hidden); hit; hit = p->FindNext())
      v.push_back(p->Get_Info());
    return v;
  };
  auto* t = static_cast<TPrimitiveTX*>(layer_->Get_Prim(0));
  EXPECT_EQ(t->Get_PrimitiveType(), 0);
  EXPECT_EQ(infos(t, nullptr), std::vector<int>{label.info});
  ASSERT_TRUE(t->FindFirst(all, 0, nullptr));
  EXPECT_EQ(t->Get_ConObjInfo(), 77);
  EXPECT_TRUE(t->Get_IsLabel());
  EXPECT_EQ(t->Get_LabelUsrIndex(), 3);
  // The label class decides, not the row's user index.
  TBits hideLabelClass(4, false);
  hideLabelClass[3] = true;
  EXPECT_TRUE(infos(t, &hideLabelClass).empty());
  TBits hideZero(4, false);
  hideZero[0] = true;
  EXPECT_EQ(infos(t, &hideZero), std::vector<int>{label.info});

  t = static_cast<TPrimitiveTX*>(layer_->Get_Prim(5));
  EXPECT_EQ(t->Get_PrimitiveType(), 5);
  EXPECT_EQ(infos(t, nullptr), std::vector<int>{text.info});
  ASSERT_TRUE(t->FindFirst(all, 0, nullptr));
  EXPECT_EQ(t->Get_Text(), "");
  EXPECT_EQ(t->Table().field(tx_field::TXlength).asInt(), 0);
  EXPECT_THROW(t->Get_ConObjUsrIndex(), EAssertionFailed);

  // Switched while on the text, the object stands before its first label: a walk from there meets
  // the label only.
  t = static_cast<TPrimitiveTX*>(layer_->Get_Prim(0));
  EXPECT_TRUE(t->Table().bof());
  ASSERT_TRUE(t->Table().next());
  EXPECT_EQ(t->Get_Info(), label.info);
  EXPECT_FALSE(t->Table().next());
}

TEST_F(PointTablesTest, TextsAndVisiblePointsAreStoredWhole) {
  Made g, x;
  Fill(*layer_, [&](Maker& m) {
    g = m.Geoset({5.5, 5.5});
    x = m.Text({7.5, 7.5}, "Пловдив №2");
  });
  layer_->ClosePrimTables();
  auto* gs = static_cast<TPrimitiveGS*>(layer_->Get_Prim(6));
  ASSERT_TRUE(gs->FindRecord(g.info));
  ASSERT_EQ(gs->Get_VisiblePointsCount(), 2);
  EXPECT_EQ(gs->Get_VisiblePoints(0).Info, 7);
  EXPECT_DOUBLE_EQ(gs->Get_VisiblePoints(1).Value, -2.0);
  EXPECT_EQ(gs->Table().field(gs_field::GSvisPoints).value().rawText().size(), 24u);
  auto* tx = static_cast<TPrimitiveTX*>(layer_->Get_Prim(5));
  ASSERT_TRUE(tx->FindRecord(x.info));
  EXPECT_EQ(tx->Get_Text(), "Пловдив №2");
  // Windows-1251 in the table: one byte a character.
  EXPECT_EQ(tx->Table().field(tx_field::TXlength).asInt(), 10);
}

// The box index of the point kinds follows every write: the search finds each object where its
// row puts it and nowhere else, after a session's moves, their undo, a cancel, a commit, and a
// transaction rolled back, which leaves the index as it was.
TEST_F(PointTablesTest, TheBoxIndexFollowsEveryWriteAndRollback) {
  std::vector<Made> made;
  Fill(*layer_, [&](Maker& m) {
    made = {m.Symbol({10.5, 10.5}, 1), m.Text({20.5, 10.5}, "надпис", 2),
            m.Image({30.5, 10.5}, "BM"), m.Label({40.5, 10.5}, 77, 3)};
  });
  const TUWindow near{0, 0, 50, 20}, far{0, 500, 50, 520};
  const auto check = [&](const char* step, bool up) {
    SCOPED_TRACE(step);
    for (const char* table : {"SB", "TX", "IX"})
      EXPECT_EQ(0, layer_test::BoxIndexMismatches(folder_ + "l/", table)) << table;
    for (const Made& m : made) {
      TPrimitive* row = layer_->Get_Prim(m.type);
      const std::vector<int> it{m.info}, none;
      EXPECT_EQ(up ? none : it, Found(*row, near)) << m.type;
      EXPECT_EQ(up ? it : none, Found(*row, far)) << m.type;
    }
  };
  const auto moveAllUp = [&] {
    for (const Made& m : made) {
      TPrimitive* row = layer_->Get_Prim(m.type);
      ASSERT_TRUE(row->FindRecord(m.info));
      const TUWindow w = TLayer::QuadToWind(m.quad);
      MoveTo(*row, {(w.XMin + w.XMax) / 2, (w.YMin + w.YMax) / 2 + 500});
    }
  };
  check("made", false);

  layer_->BeginRedaction(kWholeQuad, "");
  layer_->DirectWrite = 1;
  {
    TTransaction transaction(*layer_->Get_Database());
    moveAllUp();
    check("moved in the transaction", true);
  }
  check("rolled back", false);
  layer_->DirectWrite = 0;

  moveAllUp();
  check("moved in the session", true);
  while (layer_->HaveUndoRec()) layer_->UndoUpdate();
  check("undone", false);
  moveAllUp();
  layer_->CancelRedaction();
  check("cancelled", false);

  layer_->BeginRedaction(kWholeQuad, "");
  moveAllUp();
  layer_->ApplyRedaction();
  check("committed", true);
}

// A folder whose point kinds have no box index yet gets it from the first kind object opened
// outside a transaction; inside one the search reads the strip. Both find the same, also beside
// objects far up in the same strip.
TEST_F(PointTablesTest, PointKindsWithoutBoxIndexGetItAndFindTheSame) {
  std::vector<Made> near;
  Fill(*layer_, [&](Maker& m) {
    for (int i = 0; i < 3; ++i) {
      const double x = 10.5 + 20 * i;
      near.insert(near.end(), {m.Symbol({x, 10.5}), m.Text({x + 5, 10.5}, "близо"),
                               m.Image({x + 10, 10.5}, "BM")});
      m.Symbol({x, 300.5});
      m.Text({x + 5, 300.5}, "далеч");
      m.Image({x + 10, 300.5}, "BM");
    }
  });
  const std::string path = folder_ + "l/";
  map_.reset();
  db::Database::open(path)->disconnect();
  for (const char* table : {"SB", "TX", "IX"})
    layer_test::DropBoxIndex(path + "tables.sqlite", table);

  TLayer alone(path.c_str(), 0);
  const TUWindow window{0, 0, 100, 20};
  const auto expected = [&](int kind) {
    std::vector<int> infos;
    for (const Made& m : near)
      if (m.type == kind) infos.push_back(m.info);
    return infos;
  };
  for (const int kind : {prim_kind::Symbol, prim_kind::Text, prim_kind::Image}) {
    SCOPED_TRACE(kind);
    alone.Get_Database()->begin();
    {
      std::unique_ptr<TPrimitive> inside(CreatePrimitive(kind, &alone));
      EXPECT_FALSE(inside->Table().hasBoxIndex());
      EXPECT_EQ(expected(kind), Found(*inside, window));
    }
    alone.Get_Database()->commit();
    std::unique_ptr<TPrimitive> after(CreatePrimitive(kind, &alone));
    EXPECT_TRUE(after->Table().hasBoxIndex());
    EXPECT_EQ(expected(kind), Found(*after, window));
  }
  for (const char* table : {"SB", "TX", "IX"})
    EXPECT_EQ(0, layer_test::BoxIndexMismatches(path, table)) << table;
}

}  // namespace point_tables_test
