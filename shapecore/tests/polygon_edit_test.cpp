// Polygon marker operations on a block of parcels: create, move, retype, delete and copy or move
// a window of markers to another layer; each keeps the topology and is undone byte for byte.
#include <gtest/gtest.h>

#include "layerstore/layer_errors.h"
#include "polygon_fixture.h"
#include "shapecore/engine_errors.h"
#include "shapecore/polygon_edit.h"

using namespace engine_test;

class PolygonEditTest : public PolygonFixture {};

TEST_F(PolygonEditTest, GenerateMakesAnUnformedMarkerThatUndoTakesBack) {
  const TStored before = Stored();
  int info = 0;
  const TUPoint at{X0 + 5, Y0 + 5};
  ASSERT_EQ(0, PG_Generate(layer_->Get_PG(), &info, 7, &at, 2));
  TPrimitivePG* pg = Polygon(info);
  EXPECT_FALSE(pg->Get_IsFormed());
  EXPECT_EQ(7, pg->Get_UserIndex());
  EXPECT_EQ(2, pg->Get_PGType());
  EXPECT_DOUBLE_EQ(X0 + 5, pg->Get_Pos().x);
  layer_->UndoUpdate();
  EXPECT_EQ(before, Stored());
}

TEST_F(PolygonEditTest, SetCoordsUnformsAndMovesTheMarker) {
  Block();
  const int a = Formed(5, 5);
  const TStored before = Stored();
  const TUPoint to{X0 + 15, Y0 + 5};
  ASSERT_EQ(0, PG_SetCoords(layer_->Get_PG(), a, &to));
  EXPECT_FALSE(Polygon(a)->Get_IsFormed());
  EXPECT_DOUBLE_EQ(X0 + 15, Polygon(a)->Get_Pos().x);
  ExpectTopology(*layer_);
  layer_->UndoUpdate();
  EXPECT_EQ(before, Stored());
  EXPECT_EQ(1, PG_SetCoords(layer_->Get_PG(), 987654, &to));
}

TEST_F(PolygonEditTest, SetCoordsOutsideTheRedactionQuadChangesNothing) {
  Block();
  const int a = Formed(5, 5);
  layer_->ApplyRedaction();
  layer_->BeginRedaction({static_cast<int>(X0) + 100, static_cast<int>(Y0) + 100,
                          static_cast<int>(X0) + 200, static_cast<int>(Y0) + 200},
                         "");
  const TStored before = Stored();
  const TUPoint to{X0 + 150, Y0 + 150};
  EXPECT_EQ(layer_error::kOutsideRedactionQuad, PG_SetCoords(layer_->Get_PG(), a, &to));
  EXPECT_EQ(before, Stored());
  EXPECT_FALSE(layer_->Get_InUpdate());
}

TEST_F(PolygonEditTest, ChangeIndRetypesAndFormsAgain) {
  Block();
  const int a = Formed(5, 5);
  const TStored formed = Stored();
  // The same type: only the class changes, the polygon stays formed.
  ASSERT_EQ(0, PG_ChangeInd(layer_->Get_PG(), a, 9, 0));
  EXPECT_TRUE(Polygon(a)->Get_IsFormed());
  EXPECT_EQ(9, Polygon(a)->Get_UserIndex());
  layer_->UndoUpdate();
  EXPECT_EQ(formed, Stored());
  // Chains of type 1 bound types 0 and 1: the polygon is formed again as type 1.
  ASSERT_EQ(0, PG_ChangeInd(layer_->Get_PG(), a, 9, 1));
  EXPECT_TRUE(Polygon(a)->Get_IsFormed());
  EXPECT_EQ(1, Polygon(a)->Get_PGType());
  ExpectTopology(*layer_);
  layer_->UndoUpdate();
  EXPECT_EQ(formed, Stored());
  // No ring bounds type 3: the change is reported and the polygon is left unformed.
  EXPECT_EQ(engine_error::kFailed, PG_ChangeInd(layer_->Get_PG(), a, 9, 3));
  EXPECT_FALSE(Polygon(a)->Get_IsFormed());
  EXPECT_EQ(3, Polygon(a)->Get_PGType());
  ExpectTopology(*layer_);
  layer_->UndoUpdate();
  EXPECT_EQ(formed, Stored());
  EXPECT_EQ(0, PG_ChangeInd(layer_->Get_PG(), 987654, 9, 3));
}

TEST_F(PolygonEditTest, DeleteReleasesTheChainsAndTheNestedPolygon) {
  Square(0, 0, 30);
  Square(10, 10, 10);
  const int outer = Formed(5, 5), inner = Formed(15, 15);
  TPrimitivePG* pg = Polygon(inner);
  PG_SetSurrPG(pg, inner, 100, 0, outer);
  const TStored before = Stored();
  ASSERT_EQ(0, PG_Delete(Polygon(outer)));
  EXPECT_FALSE(layer_->Get_PG()->FindRecord(outer));
  EXPECT_EQ(0, Polygon(inner)->Get_SurroundPG());
  ExpectTopology(*layer_);
  layer_->UndoUpdate();
  EXPECT_EQ(before, Stored());
}

TEST_F(PolygonEditTest, CopyQuadToAnotherLayerAndMoveKeepOnlyStoredCopies) {
  Block();
  const int a = Formed(5, 5);
  Marker(15, 15, 1);
  const int outside = Marker(50, 50);
  const TUWindow window{X0 - 1, Y0 - 1, X0 + 21, Y0 + 21};
  const TStored source = Stored(), target = OtherStored();
  ASSERT_EQ(0, PG_CopyQuad(layer_->Get_PG(), &window, 0, nullptr, Other().Get_PG(), false));
  EXPECT_EQ(source, Stored());
  ASSERT_EQ(2u, PolygonsOf(Other(), false).size());
  EXPECT_TRUE(PolygonsOf(Other(), true).empty());
  Other().UndoUpdate();
  EXPECT_EQ(target, OtherStored());

  ASSERT_EQ(0, PG_CopyQuad(layer_->Get_PG(), &window, 0, nullptr, Other().Get_PG(), true));
  EXPECT_EQ(std::vector<int>{outside}, PolygonsOf(*layer_, false));
  EXPECT_FALSE(layer_->Get_PG()->FindRecord(a));
  ExpectTopology(*layer_);
  EXPECT_EQ(2u, PolygonsOf(Other(), false).size());
  layer_->UndoUpdate();
  Other().UndoUpdate();
  EXPECT_EQ(source, Stored());
  EXPECT_EQ(target, OtherStored());
}

TEST_F(PolygonEditTest, AFailedMoveKeepsTheSourceWhole) {
  Block();
  Formed(5, 5);
  Formed(15, 15);
  const TUWindow window{X0 - 1, Y0 - 1, X0 + 21, Y0 + 21};
  // The target's redaction does not hold the window: no copy can be stored.
  Other().ApplyRedaction();
  Other().BeginRedaction({static_cast<int>(X0) + 500, static_cast<int>(Y0) + 500,
                          static_cast<int>(X0) + 600, static_cast<int>(Y0) + 600},
                         "");
  const TStored source = Stored(), target = OtherStored();
  EXPECT_EQ(layer_error::kOutsideRedactionQuad,
            PG_CopyQuad(layer_->Get_PG(), &window, 0, nullptr, Other().Get_PG(), true));
  EXPECT_EQ(source, Stored());
  EXPECT_EQ(target, OtherStored());
  EXPECT_FALSE(layer_->Get_InUpdate());
  EXPECT_FALSE(Other().Get_InUpdate());
}
