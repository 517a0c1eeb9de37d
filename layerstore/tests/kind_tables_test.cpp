// Chain, node and polygon rows: blob layouts as stored, on-demand arrays, and polygon outlines
// built from their chains.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "layer_fixture.h"
#include "layerstore/layer_errors.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace kind_tables_test {

using namespace layer_test;

// Every object the tests write keeps its coordinates within -100..100, so all of them fall inside
// the quad the session is opened on.
constexpr TQuadWindow kQuad{-100, -100, 100, 100};

// Copies the points out of the kind object, so the result no longer depends on which record pg
// stands on. The pointer and the count must both be read for the same found record.
std::vector<TUPoint> Outline(TPrimitivePG& pg) {
  const TUPoint* p = pg.Get_PolygonPointsPtr();
  return {p, p + pg.Get_PolygonPointsCount()};
}

class KindTablesTest : public LayerFixture {
protected:
  // The session is opened here because each test inserts or edits rows through the kind objects.
  void SetUp() override {
    LayerFixture::SetUp();
    layer_->BeginRedaction(kQuad, "");
  }

  // Reads a column by its own query, past the kind object, so the bytes are those in the table and
  // not an edited array in memory. It takes the first row without checking that there is one. Info
  // alone may match several versions of an object, so the tests that edit a chain add RID < 0.
  std::string Blob(const char* sql, int info) {
    db::Query q(db::Database::open(path_), sql);
    q.param("i") = info;
    q.open();
    return q.field(0).value().rawText();
  }
};

TEST_F(KindTablesTest, ANewChainHasNoPointsAndZeroNeighbours) {
  TPrimitiveCH* ch = layer_->Get_CH();
  ch->InsertRecord();
  ch->Set_Window({1, 1, 2, 2});
  const int a = ch->Get_Info();
  ch->PostRecord(true, true);
  ASSERT_TRUE(ch->FindRecord(a));
  EXPECT_EQ(0, ch->Get_PointsCount());
  // The 48 bytes are six Left/Right pairs of 4-byte integers, stored whole even when none was set,
  // whereas a chain without points stores an empty blob.
  EXPECT_EQ(std::string(48, '\0'), ch->Table().field(ch_field::CHPGinfo).asBytes());
  EXPECT_TRUE(Blob("SELECT CHpoints FROM CH WHERE Info = :i", a).empty());
}

TEST_F(KindTablesTest, ChainBlobsAreLittleEndianItems) {
  const int a = AddChain(*layer_, {{1, 2}, {3, 4}, {5, 6}});
  TPrimitiveCH* ch = layer_->Get_CH();
  ASSERT_TRUE(ch->FindRecord(a));
  ch->ModifyRecord();
  // Growing from 3 to 5 must keep the first three points; the length checked at the end depends on
  // them.
  ch->Set_PointsCount(5);
  ch->Set_Points(3, {7, 8});
  ch->Set_Points(4, {9, 10});
  ch->Set_ChainPGneighbours(2, {11, -12});
  ch->PostRecord(true, true);

  // Five points of two doubles take 5 * 16 = 80 bytes, so the last one starts at 4 * 16 = 64.
  const std::string points = Blob("SELECT CHpoints FROM CH WHERE Info = :i AND RID < 0", a);
  ASSERT_EQ(80u, points.size());
  double last[2];
  std::memcpy(last, points.data() + 64, 16);
  EXPECT_EQ(9, last[0]);
  EXPECT_EQ(10, last[1]);
  const std::string pg = Blob("SELECT CHPGinfo FROM CH WHERE Info = :i AND RID < 0", a);
  ASSERT_EQ(48u, pg.size());
  std::int32_t pair[2];
  // Pair 2 starts at 2 * 8 = 16, Left before Right.
  std::memcpy(pair, pg.data() + 16, 8);
  EXPECT_EQ(11, pair[0]);
  EXPECT_EQ(-12, pair[1]);

  // While editing, the point infos follow the point count.
  ASSERT_TRUE(ch->FindRecord(a));
  ch->ModifyRecord();
  EXPECT_EQ(0, ch->Get_PointsInfos(4));
  ch->Set_PointsInfos(1, 42);
  ch->PostRecord(true, true);
  // Setting one info stores the array for all five points: 5 * 4 = 20 bytes.
  EXPECT_EQ(20u, Blob("SELECT CHpointsInfos FROM CH WHERE Info = :i AND RID < 0", a).size());
  ASSERT_TRUE(ch->FindRecord(a));
  EXPECT_EQ(42, ch->Get_PointsInfos(1));
  // The points run from (1,2) to (9,10) in four steps of (2,2), each sqrt(8) long.
  EXPECT_DOUBLE_EQ(4 * std::sqrt(8.0), ch->Get_ChainLenght());
}

TEST_F(KindTablesTest, ACancelledEditLeavesTheStoredPoints) {
  const int a = AddChain(*layer_, {{1, 2}, {3, 4}});
  TPrimitiveCH* ch = layer_->Get_CH();
  ASSERT_TRUE(ch->FindRecord(a));
  ch->ModifyRecord();
  ch->Set_Points(1, {30, 40});
  ch->Set_ChainPGneighbours(0, {5, 6});
  // False as the first argument drops the edit: the getters must give the stored values again at
  // once, without another FindRecord.
  ch->PostRecord(false, true);
  EXPECT_EQ(3, ch->Get_Points(1).x);
  EXPECT_EQ(0, ch->Get_ChainPGneighbours(0).Left);
  // A second edit that touches neither array must not write the dropped values along with the
  // chain type.
  ch->ModifyRecord();
  ch->Set_ChainType(1);
  ch->PostRecord(true, true);
  ASSERT_TRUE(ch->FindRecord(a));
  EXPECT_EQ(4, ch->Get_Points(1).y);
  EXPECT_EQ(0, ch->Get_ChainPGneighbours(0).Right);
}

TEST_F(KindTablesTest, NodeEntriesAreTwelveBytesAndTheQuadIsTheCellAroundThePoint) {
  TPrimitiveND* nd = layer_->Get_ND();
  nd->InsertRecord();
  // No window is set here: the quad comes from the position alone, 10.5 giving 10..11 and 20.2
  // giving 20..21.
  nd->Set_Pos({10.5, 20.2});
  nd->Set_ChainsCount(2);
  nd->Set_Chains(0, {7, 1.5});
  nd->Set_Chains(1, {-8, 3.0});
  const int b = nd->Get_Info();
  nd->PostRecord(true, true);
  ASSERT_TRUE(nd->FindRecord(b));
  const TQuadWindow q = nd->Get_QuadWindow();
  EXPECT_EQ(10, q.XMin);
  EXPECT_EQ(20, q.YMin);
  EXPECT_EQ(11, q.XMax);
  EXPECT_EQ(21, q.YMax);
  EXPECT_EQ(-8, nd->Get_Chains(1).Chain);
  const std::string entries = Blob("SELECT NDchains FROM ND WHERE Info = :i", b);
  // An entry is a 4-byte chain and an 8-byte angle with no padding between, so entry 1 starts at
  // 12 and its angle at 16.
  ASSERT_EQ(24u, entries.size());
  std::int32_t chain;
  double angle;
  std::memcpy(&chain, entries.data() + 12, 4);
  std::memcpy(&angle, entries.data() + 16, 8);
  EXPECT_EQ(-8, chain);
  EXPECT_EQ(3.0, angle);
}

TEST_F(KindTablesTest, OutlinesFollowTheRingOfChains) {
  const int closed = AddChain(*layer_, {{0, 0}, {4, 0}, {4, 4}, {0, 0}}, 1, 1);
  const int one = AddPolygon(*layer_, {1, 1}, {closed});
  // Node 10 at (0,0), 11 at (4,4), 12 at (0,8): the second chain starts where the first starts.
  const int c1 = AddChain(*layer_, {{0, 0}, {2, 2}, {4, 4}}, 10, 11);
  const int c2 = AddChain(*layer_, {{0, 0}, {0, 8}}, 10, 12);
  const int c3 = AddChain(*layer_, {{4, 4}, {0, 8}}, 11, 12);
  const int turned = AddPolygon(*layer_, {1, 2}, {c1, c2, c3});
  TPrimitivePG* pg = layer_->Get_PG();

  ASSERT_TRUE(pg->FindRecord(one));
  EXPECT_EQ((std::vector<TUPoint>{{0, 0}, {4, 0}, {4, 4}, {0, 0}}), Outline(*pg));
  ASSERT_TRUE(pg->FindRecord(turned));
  // c1 ends at node 11, which c2 does not touch, so c1 is read backwards to node 10. c2 then runs
  // forwards to node 12 and c3 backwards to node 11. The two joints appear once each: 3 + 2 + 2 -
  // 2 = 5 points.
  EXPECT_EQ((std::vector<TUPoint>{{4, 4}, {2, 2}, {0, 0}, {0, 8}, {4, 4}}), Outline(*pg));
  EXPECT_EQ(1, pg->Get_PolyPolygonPointsVppCount());
  // A polygon with no nested ones reports one part but has no array of part sizes, so the pointer
  // must be checked before it is indexed.
  EXPECT_EQ(nullptr, pg->Get_PolyPolygonPointsVppPtr());
  EXPECT_EQ(0, pg->Get_SurroundPolygonPointsCount());
}

TEST_F(KindTablesTest, NestedPolygonsJoinThePolyPolygon) {
  const int outer = AddChain(*layer_, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, 1, 1);
  const int inner = AddChain(*layer_, {{2, 1}, {3, 1}, {3, 2}, {2, 1}}, 2, 2);
  // The hole is posted first because the shell needs its Info; the link back can be set only once
  // the shell has an Info too.
  const int hole = AddPolygon(*layer_, {2.5, 1.2}, {inner});
  TPrimitivePG* pg = layer_->Get_PG();
  pg->InsertRecord();
  pg->Set_Window({5, 1, 5, 1});
  pg->Set_ChainsCount(1);
  pg->Set_Chains(0, outer);
  pg->Set_NestedPGsCount(1);
  pg->Set_NestedPGs(0, hole);
  const int shell = pg->Get_Info();
  pg->PostRecord(true, true);
  ASSERT_TRUE(layer_->Get_PG()->FindRecord(hole));
  pg->ModifyRecord();
  pg->Set_SurroundPG(shell);
  pg->PostRecord(true, true);

  ASSERT_TRUE(pg->FindRecord(shell));
  EXPECT_FALSE(pg->Get_IsSimple());
  // Four points of the shell and four of the hole, the closing point counted in each.
  EXPECT_EQ(8, pg->Get_PolyPolygonPointsCount());
  ASSERT_EQ(2, pg->Get_PolyPolygonPointsVppCount());
  EXPECT_EQ(4, pg->Get_PolyPolygonPointsVppPtr()[0]);
  EXPECT_EQ(4, pg->Get_PolyPolygonPointsVppPtr()[1]);
  // Nested polygon 0, point 1, which is (3,1) of the inner chain.
  EXPECT_EQ(3, pg->Get_NestedPolygonPoints(0, 1).x);
  ASSERT_TRUE(pg->FindRecord(hole));
  EXPECT_EQ(4, pg->Get_SurroundPolygonPointsCount());
  EXPECT_EQ(10, pg->Get_SurroundPolygonPoints(1).x);
}

TEST_F(KindTablesTest, ANewChainListReplacesTheWholeOldOne) {
  const int a = AddChain(*layer_, {{0, 0}, {1, 0}}), b = AddChain(*layer_, {{1, 0}, {1, 1}}),
            c = AddChain(*layer_, {{1, 1}, {0, 0}});
  const int info = AddPolygon(*layer_, {0.6, 0.3}, {a, b, c});
  TPrimitivePG* pg = layer_->Get_PG();
  // From three chains the list goes to two, to three in another order, then to none, so a leftover
  // tail or an old order would show.
  for (const std::vector<std::int32_t>& list :
       {std::vector<std::int32_t>{c, a}, {b, c, a}, std::vector<std::int32_t>{}}) {
    ASSERT_TRUE(pg->FindRecord(info));
    pg->ModifyRecord();
    pg->Set_ChainsList(list.data(), static_cast<int>(list.size()));
    pg->PostRecord(true, true);
    ASSERT_TRUE(pg->FindRecord(info));
    ASSERT_EQ(static_cast<int>(list.size()), pg->Get_ChainsCount());
    EXPECT_EQ(list,
              std::vector<std::int32_t>(pg->Get_ChainsPtr(), pg->Get_ChainsPtr() + list.size()));
  }
}

TEST_F(KindTablesTest, AMissingChainMeansADamagedDatabase) {
  const int a = AddChain(*layer_, {{0, 0}, {1, 1}});
  const int p = AddPolygon(*layer_, {1, 1}, {a});
  ASSERT_TRUE(layer_->Get_CH()->FindRecord(a));
  layer_->Get_CH()->DeleteRecord();
  TPrimitivePG* pg = layer_->Get_PG();
  // The polygon keeps only the chain's number, so its row is still found; the error comes when the
  // outline is asked for.
  ASSERT_TRUE(pg->FindRecord(p));
  EXPECT_EQ(layer_error::kDatabaseDamaged, ErrorCode([&] { pg->Get_PolygonPointsCount(); }));
}

TEST_F(KindTablesTest, SetAreaTellsTheHandlerWithTheLayerId) {
  std::vector<std::tuple<int, int, double>> calls;
  TPrimitivePG* pg = layer_->Get_PG();
  pg->InsertRecord();
  pg->Set_Window({1, 1, 1, 1});
  pg->Set_Area(5.5);  // no handler: only the field
  layer_->LID = 7;
  layer_->OnPGAreaChanged = [&](int lid, int info, double area) {
    calls.emplace_back(lid, info, area);
  };
  pg->Set_Area(6.5);
  const int p = pg->Get_Info();
  pg->PostRecord(true, true);
  // One call is expected in all: the area set before the handler was there is not reported later,
  // and posting the record adds no second call.
  EXPECT_EQ((std::vector<std::tuple<int, int, double>>{{7, p, 6.5}}), calls);
  ASSERT_TRUE(pg->FindRecord(p));
  EXPECT_EQ(6.5, pg->Get_Area());
}

}  // namespace kind_tables_test
