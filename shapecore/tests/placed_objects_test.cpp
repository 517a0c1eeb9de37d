// Free texts and symbols: created, read, changed, moved, copied, deleted and undone, with their
// stored windows following the drawn extent and every change that would leave the redaction quad
// refused without a trace.
#include <gtest/gtest.h>

#include <cstring>

#include "label_fixture.h"
#include "layerstore/primitive_sb.h"
#include "shapecore/engine_errors.h"
#include "shapecore/layer_queries.h"
#include "shapecore/symbols.h"
#include "shapecore/texts.h"

namespace placed_objects_test {

using namespace label_test;

constexpr int kTextClass = 3, kSymbolClass = 4;

TQuadWindow QuadOf(const TUWindow& w) { return TLayer::WindToQuad(w); }

void ExpectQuad(const TQuadWindow& want, const TQuadWindow& got) {
  EXPECT_EQ(want.XMin, got.XMin);
  EXPECT_EQ(want.YMin, got.YMin);
  EXPECT_EQ(want.XMax, got.XMax);
  EXPECT_EQ(want.YMax, got.YMax);
}

class PlacedObjectsTest : public LabelFixture {
protected:
  TPrimitiveTX* Tx() { return static_cast<TPrimitiveTX*>(layer_->Get_Prim(prim_kind::Text)); }
  TPrimitiveSB* Sb() { return static_cast<TPrimitiveSB*>(layer_->Get_Prim(prim_kind::Symbol)); }
  engine_test::TStored Symbols() { return engine_test::StoredRows(*layer_, {"SB", "TX"}); }

  int Text(TUPoint at, const char* text) {
    int info = 0;
    EXPECT_EQ(0, TX_Generate(Tx(), &info, kTextClass, &at, text, 0, 0, 0));
    EXPECT_NE(0, info);
    return info;
  }
};

TEST_F(PlacedObjectsTest, TextWindowFollowsItsExtent) {
  UseDrawer();
  const TUPoint at = P(10, 20);
  const int info = Text(at, "ab");
  ASSERT_TRUE(Tx()->FindRecord(info));
  // Generation takes the unscaled extent: one unit per byte.
  ExpectQuad(QuadOf({at.x, at.y, at.x + 2, at.y + 1}), Tx()->Get_PrimKey());

  const TUPoint to = P(30, 40);
  EXPECT_EQ(0, TX_SetPrmsInfo(Tx(), info, &to, 0.5, 2, "abcdef"));
  ASSERT_TRUE(Tx()->FindRecord(info));
  // Changes take the extent at the view's scale (factor 3): the longer text is covered.
  ExpectQuad(QuadOf({to.x, to.y, to.x + 18, to.y + 3}), Tx()->Get_PrimKey());
  TUPoint p{};
  double rot = 0;
  std::uint8_t align = 0;
  char* text = nullptr;
  ASSERT_EQ(0, TX_GetPrms(Tx(), info, &p, &rot, &align, &text));
  EXPECT_STREQ("abcdef", text);
  EXPECT_EQ(0.5, rot);
  EXPECT_EQ(2, align);
  EXPECT_EQ(to.x, p.x);
  NX_free(reinterpret_cast<void**>(&text));

  std::string read;
  EXPECT_EQ(0, TX_SetText(Tx(), info, "x"));
  EXPECT_EQ(0, TX_GetText(Tx(), info, &read));
  EXPECT_EQ("x", read);
  EXPECT_EQ(0, TX_SetRot(Tx(), info, 1.25));
  EXPECT_EQ(0, TX_SetAlign(Tx(), info, 7));
  EXPECT_EQ(0, TX_GetRot(Tx(), info, &rot));
  EXPECT_EQ(0, TX_GetAlign(Tx(), info, &align));
  EXPECT_EQ(1.25, rot);
  EXPECT_EQ(7, align);
  EXPECT_EQ(0, TX_ChangeInd(Tx(), info, 0x10000 + kTextClass + 1));
  ASSERT_TRUE(Tx()->FindRecord(info));
  EXPECT_EQ(kTextClass + 1, Tx()->Get_UserIndex());
  EXPECT_FALSE(layer_->Get_InUpdate());
}

TEST_F(PlacedObjectsTest, RefusedTextChangesLeaveTheRow) {
  UseDrawer();
  const int info = Text(P(900, 0), "ab");
  const auto before = Stored();
  // 3 units a byte from 900: the longer text crosses the quad's border at 1000.
  EXPECT_EQ(12293, TX_SetText(Tx(), info, std::string(40, 'a').c_str()));
  const TUPoint border = P(1000, 0);
  EXPECT_EQ(5, TX_SetCoords(Tx(), info, &border));
  EXPECT_EQ(12293, TX_SetPrmsInfo(Tx(), info, &border, 0, 0, "ab"));
  EXPECT_EQ(before, Stored());
  EXPECT_FALSE(layer_->Get_InUpdate());

  // A change of a record that does not exist is an error, and leaves no group open.
  const TUPoint inside = P(1, 1);
  EXPECT_EQ(engine_error::kMissingRecord, TX_ChangeInd(Tx(), 999999, 5));
  EXPECT_FALSE(layer_->Get_InUpdate());
  EXPECT_EQ(engine_error::kMissingRecord, TX_SetText(Tx(), 999999, "a"));
  EXPECT_EQ(1, TX_SetCoords(Tx(), 999999, &inside));
  std::string text;
  EXPECT_EQ(1, TX_GetText(Tx(), 999999, &text));
  EXPECT_EQ(before, Stored());
}

TEST_F(PlacedObjectsTest, TextMovesDeletesAndUndoes) {
  UseDrawer();
  const int info = Text(P(10, 10), "abc");
  const auto made = Stored();
  const TUPoint to = P(50, 60);
  EXPECT_EQ(0, TX_SetCoords(Tx(), info, &to));
  ASSERT_TRUE(Tx()->FindRecord(info));
  ExpectQuad(QuadOf({to.x, to.y, to.x + 9, to.y + 3}), Tx()->Get_PrimKey());
  layer_->UndoUpdate();
  EXPECT_EQ(made, Stored());

  ASSERT_TRUE(Tx()->FindRecord(info));
  EXPECT_EQ(0, TX_Delete(Tx()));
  EXPECT_FALSE(Tx()->FindRecord(info));
  layer_->UndoUpdate();
  EXPECT_EQ(made, Stored());
}

TEST_F(PlacedObjectsTest, TextsAndLabelsTellThemselvesApart) {
  const int text = Text(P(5, 5), "t");
  Gen({P(0, 0), P(100, 0)});
  const auto labels = Labels();
  ASSERT_FALSE(labels.empty());
  std::uint8_t isText = 9;
  EXPECT_EQ(0, TX_IsText(Tx(), text, &isText));
  EXPECT_EQ(1, isText);
  EXPECT_EQ(0, TX_IsText(Lb(), labels[0].Info, &isText));
  EXPECT_EQ(0, isText);
  EXPECT_EQ(1, TX_IsText(Tx(), 999999, &isText));

  // Deleting a label through the text family takes it out of its owner's list.
  ASSERT_TRUE(Lb()->FindRecord(labels[0].Info));
  const int owner = labels[0].OwnerInfo;
  EXPECT_EQ(0, TX_Delete(Lb()));
  EXPECT_FALSE(HasLabel(labels[0].Info));
  for (int w : Words(Ch(), owner)) EXPECT_NE(labels[0].Info, w);
}

TEST_F(PlacedObjectsTest, SecondReaderNeverOverflowsTheBuffer) {
  const int info = Text(P(5, 5), "abcdef");
  ASSERT_TRUE(Tx()->FindRecord(info));
  int gotInfo = 0, userIndex = 0;
  TUPoint p{};
  double rot = 0;
  std::uint8_t align = 0;
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(7, TX_GetPrms2(Tx(), &gotInfo, &userIndex, &p, &rot, &align, buffer, 4));
  EXPECT_STREQ("", buffer);
  EXPECT_EQ('#', buffer[4]);
  EXPECT_EQ(0, TX_GetPrms2(Tx(), &gotInfo, &userIndex, &p, &rot, &align, buffer, 7));
  EXPECT_STREQ("abcdef", buffer);
  EXPECT_EQ(info, gotInfo);
  EXPECT_EQ(kTextClass, userIndex);
}

TEST_F(PlacedObjectsTest, TextsCopyAndMoveByWindow) {
  const int inside = Text(P(10, 10), "in"), outside = Text(P(500, 500), "out");
  TPrimitiveTX* target = TPrimitiveTX::New(layer_, true);
  const TUWindow window{X0, Y0, X0 + 100, Y0 + 100};
  EXPECT_EQ(0, TX_CopyQuad(Tx(), &window, 0, nullptr, target, true));
  EXPECT_FALSE(Tx()->FindRecord(inside));
  EXPECT_TRUE(Tx()->FindRecord(outside));
  std::vector<std::string> texts;
  for (bool hit = Tx()->FindFirst(window, 0, nullptr); hit; hit = Tx()->FindNext())
    texts.push_back(Tx()->Get_Text());
  EXPECT_EQ(std::vector<std::string>{"in"}, texts);
  // Undo of the sweep brings the moved source back; the copy is a step of its target.
  layer_->UndoUpdate();
  EXPECT_TRUE(Tx()->FindRecord(inside));
  EXPECT_EQ("in", Tx()->Get_Text());
  TPrimitiveTX::Delete(target);
}

TEST_F(PlacedObjectsTest, SymbolsCreateChangeMoveAndDelete) {
  // Without a drawer a symbol's extent is the 2 by 2 square around it.
  const TUPoint at = P(10, 10);
  int info = 0;
  ASSERT_EQ(0, SB_Generate(Sb(), &info, kSymbolClass, &at, 0.25, 3));
  ASSERT_TRUE(Sb()->FindRecord(info));
  ExpectQuad(QuadOf({at.x - 1, at.y - 1, at.x + 1, at.y + 1}), Sb()->Get_PrimKey());
  const auto made = Symbols();

  TUPoint p{};
  double rot = 0;
  std::uint8_t align = 0;
  ASSERT_EQ(0, SB_GetPrms(Sb(), info, &p, &rot, &align));
  EXPECT_EQ(at.x, p.x);
  EXPECT_EQ(0.25, rot);
  EXPECT_EQ(3, align);

  const TUPoint to = P(40, 40);
  EXPECT_EQ(0, SB_SetCoords(Sb(), info, &to));
  ASSERT_TRUE(Sb()->FindRecord(info));
  ExpectQuad(QuadOf({to.x - 1, to.y - 1, to.x + 1, to.y + 1}), Sb()->Get_PrimKey());
  EXPECT_EQ(0, SB_SetRot(Sb(), info, 1.5));
  EXPECT_EQ(0, SB_SetAlign(Sb(), info, 9));
  EXPECT_EQ(0, SB_ChangeInd(Sb(), info, kSymbolClass + 1));
  EXPECT_EQ(0, SB_GetRot(Sb(), info, &rot));
  EXPECT_EQ(0, SB_GetAlign(Sb(), info, &align));
  EXPECT_EQ(1.5, rot);
  EXPECT_EQ(9, align);

  // The border of the quad: the square would reach out of it.
  const auto moved = Symbols();
  const TUPoint edge = P(999.5, 0);
  EXPECT_EQ(12293, SB_SetCoords(Sb(), info, &edge));
  EXPECT_EQ(12293, SB_SetPrms(Sb(), info, &edge, 0, 0));
  EXPECT_EQ(engine_error::kMissingRecord, SB_SetRot(Sb(), 999999, 1));
  EXPECT_EQ(1, SB_GetRot(Sb(), 999999, &rot));
  EXPECT_EQ(moved, Symbols());

  ASSERT_TRUE(Sb()->FindRecord(info));
  EXPECT_EQ(0, SB_Delete(Sb()));
  EXPECT_FALSE(Sb()->FindRecord(info));
  // Five changes were made; the refused ones left no step of undo.
  for (int i = 0; i < 5; ++i) layer_->UndoUpdate();
  EXPECT_EQ(made, Symbols());
}

TEST_F(PlacedObjectsTest, SymbolsMoveByWindow) {
  const TUPoint a = P(10, 10), b = P(600, 600);
  int ia = 0, ib = 0;
  ASSERT_EQ(0, SB_Generate(Sb(), &ia, kSymbolClass, &a, 0, 0));
  ASSERT_EQ(0, SB_Generate(Sb(), &ib, kSymbolClass, &b, 0, 0));
  TPrimitiveSB* target = TPrimitiveSB::New(layer_, true);
  const TUWindow window{X0, Y0, X0 + 100, Y0 + 100};
  EXPECT_EQ(0, SB_CopyQuad(Sb(), &window, 0, nullptr, target, true));
  EXPECT_FALSE(Sb()->FindRecord(ia));
  EXPECT_TRUE(Sb()->FindRecord(ib));
  int found = 0;
  for (bool hit = Sb()->FindFirst(window, 0, nullptr); hit; hit = Sb()->FindNext()) {
    EXPECT_EQ(a.x, Sb()->Get_Pos().x);
    ++found;
  }
  EXPECT_EQ(1, found);
  TPrimitiveSB::Delete(target);
  EXPECT_EQ(0, SB_CopyQuad(Sb(), &window, 0, nullptr, Sb(), false));
}

}  // namespace placed_objects_test
