// Operations over all kinds: the change of class and the delete dispatched to each kind's own
// operation (labels leave their owners' lists, geodetic points the lists of the points they see),
// the window delete that goes on past a failed record, and the copy of listed primitives of every
// copied kind into another layer, polygons formed after everything is in.
#include <gtest/gtest.h>

#include "label_fixture.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_ix.h"
#include "layerstore/primitive_sb.h"
#include "shapecore/engine_errors.h"
#include "shapecore/geodetic_points.h"
#include "shapecore/images.h"
#include "shapecore/kind_operations.h"
#include "shapecore/symbols.h"
#include "shapecore/texts.h"

using namespace label_test;

class KindOperationsTest : public LabelFixture {
protected:
  TPrimitiveSB* Sb() { return static_cast<TPrimitiveSB*>(layer_->Get_Prim(prim_kind::Symbol)); }
  TPrimitiveTX* Tx() { return static_cast<TPrimitiveTX*>(layer_->Get_Kind(prim_kind::Text)); }
  TPrimitiveGS* Gs() { return static_cast<TPrimitiveGS*>(layer_->Get_Prim(prim_kind::GeoPoint)); }
  TPrimitiveIX* Ix() { return static_cast<TPrimitiveIX*>(layer_->Get_Prim(prim_kind::Image)); }

  int Symbol(TUPoint at, int userIndex = 4) {
    int info = 0;
    EXPECT_EQ(0, SB_Generate(Sb(), &info, userIndex, &at, 0.25, 3));
    return info;
  }
  int Text(TUPoint at, const char* text) {
    Tx()->SetLBMode(0);
    int info = 0;
    EXPECT_EQ(0, TX_Generate(Tx(), &info, 3, &at, text, 0.5, 2, 0));
    return info;
  }
  int Point(TUPoint at, std::initializer_list<unsigned> visible = {}, int userIndex = 5) {
    TLocalArray<unsigned int, 0> list;
    for (unsigned v : visible) list.Add(v);
    const TGeoPoint p{at.x, at.y, 12.5};
    int info = 0;
    EXPECT_EQ(0, GS_Generate(Gs(), &info, userIndex, &p, 2, 3, &list));
    return info;
  }
  int Image(TUPoint at) {
    const char data[] = "BM..";
    int info = 0;
    EXPECT_EQ(0, IX_Generate(Ix(), &info, image_type::kBitmap, &at, 3, 3, 0, 0, 4, data));
    return info;
  }

  engine_test::TStored Rows() {
    return engine_test::StoredRows(*layer_, {"CH", "ND", "PG", "SB", "TX", "GS", "IX"});
  }
};

TEST_F(KindOperationsTest, ChangeOfClassGoesToEachKindAndLeavesTheOthers) {
  const int sb = Symbol(P(0, 0)), tx = Text(P(10, 0), "т"), gs = Point(P(20, 0));
  const int ix = Image(P(30, 0));
  Gen({P(0, 50), P(20, 50)});
  struct Case {
    TPrimitive* table;
    int info;
    bool changes;
  } cases[] = {{Sb(), sb, true}, {Tx(), tx, true}, {Gs(), gs, true}, {Ix(), ix, false}};
  for (const Case& c : cases) {
    Tx()->SetLBMode(0);  // the text table is shared with labels
    SCOPED_TRACE(c.table->Get_PrimitiveType());
    ASSERT_TRUE(c.table->FindRecord(c.info));
    const int before = c.table->Get_UserIndex();
    ASSERT_EQ(0, MP_ChangeUserInd(c.table, 0x10007, 0));
    ASSERT_TRUE(c.table->FindRecord(c.info));
    EXPECT_EQ(c.changes ? 7 : before, c.table->Get_UserIndex());
  }
  // Labels and nodes answer 0 and change nothing.
  const auto before = Rows();
  TPrimitiveTX* lb = Lb();
  ASSERT_FALSE(Labels().empty());
  ASSERT_TRUE(lb->FindRecord(Labels().front().Info));
  EXPECT_EQ(0, MP_ChangeUserInd(lb, 9, 0));
  TPrimitiveND* nd = layer_->Get_ND();
  ASSERT_TRUE(nd->FindFirst(kWorld, 0, nullptr));
  EXPECT_EQ(0, MP_ChangeUserInd(nd, 9, 0));
  EXPECT_EQ(before, Rows());
}

TEST_F(KindOperationsTest, DeleteGoesToEachKindWithTheCallbackSeeingTheRecord) {
  const int b = Point(P(40, 0));
  const int a = Point(P(20, 0), {static_cast<unsigned>(b)});
  ASSERT_TRUE(Gs()->FindRecord(b));
  TVisiblePointInfoArr back;
  back.Add({a, 0});
  Gs()->ModifyRecord();
  GS_SetVisPnts(Gs(), 0, &back);
  Gs()->PostRecord(true, true);
  const int sb = Symbol(P(0, 0)), tx = Text(P(10, 0), "т"), ix = Image(P(30, 0));
  const std::vector<std::uint32_t> chains = Gen({P(0, 50), P(20, 50)});
  ASSERT_EQ(1u, chains.size());
  const std::vector<int> words = Words(Ch(), static_cast<int>(chains[0]));
  ASSERT_NE(0, words[0]);

  struct Case {
    TPrimitive* table;
    int info;
    bool label;
  } cases[] = {{Sb(), sb, false},
               {Tx(), tx, false},
               {Gs(), a, false},
               {Ix(), ix, false},
               {Tx(), words[0], true}};
  for (const Case& c : cases) {
    Tx()->SetLBMode(c.label ? 1 : 0);  // the text table is shared with labels
    SCOPED_TRACE(c.table->Get_PrimitiveType());
    ASSERT_TRUE(c.table->FindRecord(c.info));
    bool present = false;
    ASSERT_EQ(0, DeletePrimitive(c.table, [&](TPrimitive* p) { present = p->FindRecord(c.info); }));
    EXPECT_TRUE(present);
    EXPECT_FALSE(c.table->FindRecord(c.info));
  }
  // The label left its owner's list (the later ones moved up) and the point the list of the point
  // it saw.
  const std::vector<int> after = Words(Ch(), static_cast<int>(chains[0]));
  EXPECT_EQ(words[1], after[0]);
  EXPECT_EQ(0, after[1]);
  TVisiblePointInfoArr seen;
  ASSERT_EQ(0, GS_GetVisPnts(Gs(), b, &seen));
  EXPECT_EQ(0u, seen.Count());
  // A node deletes nothing; without a callback nothing is called.
  TPrimitiveND* nd = layer_->Get_ND();
  ASSERT_TRUE(nd->FindFirst(kWorld, 0, nullptr));
  const int node = nd->Get_Info();
  EXPECT_EQ(0, DeletePrimitive(nd, {}));
  EXPECT_TRUE(nd->FindRecord(node));
}

TEST_F(KindOperationsTest, WindowDeleteGoesOnPastAFailedRecord) {
  const int first = Symbol(P(0, 0)), edge = Symbol(P(100, 0)), beyond = Symbol(P(200, 0));
  Point(P(50, 0));
  layer_->ApplyRedaction();
  // The middle symbol's window reaches past the new quad: it cannot be deleted.
  layer_->BeginRedaction({static_cast<int>(X0) - 10, static_cast<int>(Y0) - 10,
                          static_cast<int>(X0) + 100, static_cast<int>(Y0) + 10},
                         "");
  const TUWindow window{X0 - 5, Y0 - 5, X0 + 101.5, Y0 + 5};
  EXPECT_EQ(12293, QuadDeletePrimitive(layer_, &window, {}));
  EXPECT_FALSE(Sb()->FindRecord(first));
  EXPECT_TRUE(Sb()->FindRecord(edge));
  EXPECT_TRUE(Sb()->FindRecord(beyond));
  EXPECT_FALSE(Gs()->FindFirst(window, 0, nullptr));

  // With every kind hidden the layer cannot be searched: no group is opened.
  TLayerItem* item = map_->GetLayer(layer_);
  for (int k = 0; k < item->Count(); ++k) item->Item(k)->Visible = 0;
  const std::size_t depth = layer_->Undo_Depth();
  EXPECT_EQ(engine_error::kNotApplicable, QuadDeletePrimitive(layer_, &window, {}));
  EXPECT_EQ(depth, layer_->Undo_Depth());
}

// The kind tables stand on rows outside the window when the search starts: only what the search
// finds goes, so a window over empty ground deletes nothing.
TEST_F(KindOperationsTest, WindowDeleteTouchesOnlyWhatLiesInTheWindow) {
  Gen({P(0, 50), P(20, 50)});
  const int sb = Symbol(P(0, 0)), tx = Text(P(10, 0), "т"), gs = Point(P(20, 0));
  const int pg = Polygon(P(10, 20))->Get_Info();
  layer_->ApplyRedaction();
  const auto before = Rows();
  TLayerItem* item = map_->GetLayer(layer_);
  for (int k = 0; k < item->Count(); ++k) {
    TPrimitive* table = layer_->Get_Prim(item->Item(k)->Kind);
    if (table) table->FindFirst(kWorld, 0, nullptr);
  }
  ASSERT_TRUE(Sb()->FindRecord(sb));
  layer_->BeginRedaction({static_cast<int>(X0) - 500, static_cast<int>(Y0) - 500,
                          static_cast<int>(X0) + 500, static_cast<int>(Y0) + 500},
                         "");
  const TUWindow empty{X0 + 300, Y0 + 300, X0 + 310, Y0 + 310};
  EXPECT_EQ(0, QuadDeletePrimitive(layer_, &empty, {}));
  EXPECT_EQ(before, Rows());
  EXPECT_TRUE(Sb()->FindRecord(sb));
  Tx()->SetLBMode(0);
  EXPECT_TRUE(Tx()->FindRecord(tx));
  EXPECT_TRUE(Gs()->FindRecord(gs));
  EXPECT_TRUE(layer_->Get_PG()->FindRecord(pg));
}

TEST_F(KindOperationsTest, CopiesEveryCopiedKindAndFormsPolygonsAfterTheirChains) {
  const std::string path = MakeLayer(folder_ + "target/");
  TLayer target(path.c_str(), 0);
  target.BeginRedaction(kQuad, "");
  // A square parcel, its marker listed before its chains.
  const std::vector<std::uint32_t> ring = Gen({P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)});
  TPrimitivePG* marker = Polygon(P(5, 5));
  const int pg = marker->Get_Info();
  const int sb = Symbol(P(50, 50)), tx = Text(P(60, 60), "надпис"), gs = Point(P(70, 70), {99});
  TLocalArray<TPrimInfo, 0> list;
  list.Add({1, prim_kind::Polygon, pg});
  for (std::uint32_t c : ring) list.Add({1, prim_kind::Chain, static_cast<int>(c)});
  list.Add({1, prim_kind::Symbol, sb});
  list.Add({1, prim_kind::Text, tx});
  list.Add({1, prim_kind::GeoPoint, gs});
  list.Add({1, prim_kind::Node, 1});
  list.Add({1, prim_kind::Symbol, 99999});
  std::vector<std::pair<int, int>> announced;
  ASSERT_EQ(0, CopyPrimitives(
                   layer_, &list, &target, true,
                   [&](int kind, int, int from, int, int) { announced.emplace_back(kind, from); },
                   false, 0));
  EXPECT_EQ((std::vector<std::pair<int, int>>{{prim_kind::Polygon, pg}, {prim_kind::GeoPoint, gs}}),
            announced);
  TPrimitivePG* copied = target.Get_PG();
  ASSERT_TRUE(copied->FindFirst(kWorld, 0, nullptr));
  EXPECT_TRUE(copied->Get_IsFormed());
  auto* sbs = static_cast<TPrimitiveSB*>(target.Get_Kind(prim_kind::Symbol));
  ASSERT_TRUE(sbs->FindFirst(kWorld, 0, nullptr));
  EXPECT_DOUBLE_EQ(0.25, sbs->Get_Rot());
  EXPECT_EQ(3, sbs->Get_Align());
  EXPECT_FALSE(sbs->FindNext());
  auto* txs = static_cast<TPrimitiveTX*>(target.Get_Kind(prim_kind::Text));
  ASSERT_TRUE(txs->FindFirst(kWorld, 0, nullptr));
  EXPECT_EQ("надпис", txs->Get_Text());
  auto* gss = static_cast<TPrimitiveGS*>(target.Get_Kind(prim_kind::GeoPoint));
  ASSERT_TRUE(gss->FindFirst(kWorld, 0, nullptr));
  EXPECT_DOUBLE_EQ(12.5, gss->Get_Height());
  ASSERT_EQ(1, gss->Get_VisiblePointsCount());
  EXPECT_EQ(99, gss->Get_VisiblePoints(0).Info);
  target.CancelRedaction();
}

// A record of a copied kind that the target refuses to store fails the copy whole: the code is
// told, nothing of the copy stays in the target (what was copied before it neither) and no copy
// is announced.
TEST_F(KindOperationsTest, ARecordTheTargetCannotStoreFailsTheWholeCopy) {
  const std::vector<std::uint32_t> ring = Gen({P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)});
  const int pg = Polygon(P(5, 5))->Get_Info();
  const int sb = Symbol(P(50, 50)), tx = Text(P(60, 60), "надпис"), gs = Point(P(70, 70));
  const TPrimInfo chain{1, prim_kind::Chain, static_cast<int>(ring[0])};
  struct Case {
    const char* table;  // the target's table that refuses its rows
    std::vector<TPrimInfo> listed;
  } cases[] = {{"CH", {chain}},
               {"PG", {chain, {1, prim_kind::Polygon, pg}}},
               {"SB", {chain, {1, prim_kind::Symbol, sb}}},
               {"TX", {chain, {1, prim_kind::Text, tx}}},
               {"GS", {chain, {1, prim_kind::GeoPoint, gs}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const std::string path = MakeLayer(folder_ + "target" + c.table + "/");
    TLayer target(path.c_str(), 0);
    db::Query(target.Get_Database(), std::string("CREATE TRIGGER refuse BEFORE INSERT ON ") +
                                         c.table + " BEGIN SELECT RAISE(ABORT, 'refused'); END")
        .exec();
    target.BeginRedaction(kQuad, "");
    const engine_test::TStored empty =
        engine_test::StoredRows(target, {"CH", "ND", "PG", "SB", "TX", "GS"});
    TLocalArray<TPrimInfo, 0> list;
    for (const TPrimInfo& item : c.listed) list.Add(item);
    std::vector<int> announced;
    EXPECT_NE(0, CopyPrimitives(
                     layer_, &list, &target, true,
                     [&](int kind, int, int, int, int) { announced.push_back(kind); }, false, 0));
    EXPECT_EQ(empty, engine_test::StoredRows(target, {"CH", "ND", "PG", "SB", "TX", "GS"}));
    EXPECT_EQ(std::vector<int>{}, announced);
    target.CancelRedaction();
  }
}

// A chain the target holds already is no failure of the copy: the rest of the list is copied.
TEST_F(KindOperationsTest, AChainTheTargetHoldsAlreadyLeavesTheCopyGoingOn) {
  const std::vector<std::uint32_t> line = Gen({P(0, 0), P(10, 0)});
  ASSERT_EQ(1u, line.size());
  const int sb = Symbol(P(50, 50));
  const std::string path = MakeLayer(folder_ + "target/");
  TLayer target(path.c_str(), 0);
  target.BeginRedaction(kQuad, "");
  TLocalArray<TPrimInfo, 0> chain;
  chain.Add({1, prim_kind::Chain, static_cast<int>(line[0])});
  ASSERT_EQ(0, CopyPrimitives(layer_, &chain, &target, false, {}, false, 0));
  const engine_test::TStored once = engine_test::StoredRows(target, {"CH"});
  TLocalArray<TPrimInfo, 0> list;
  list.Add({1, prim_kind::Chain, static_cast<int>(line[0])});
  list.Add({1, prim_kind::Symbol, sb});
  EXPECT_EQ(0, CopyPrimitives(layer_, &list, &target, false, {}, false, 0));
  EXPECT_EQ(once, engine_test::StoredRows(target, {"CH"}));
  auto* sbs = static_cast<TPrimitiveSB*>(target.Get_Kind(prim_kind::Symbol));
  EXPECT_TRUE(sbs->FindFirst(kWorld, 0, nullptr)) << "the symbol after the chain is copied";
  target.CancelRedaction();
}
