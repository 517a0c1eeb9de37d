// Labels: made from the owner's class and the map's handler, placed by the table around the anchor,
// listed in the owner's words, refreshed, replaced, swept over windows, and kept right when chain
// generation cuts and deletes their owners.
#include <gtest/gtest.h>

#include <algorithm>

#include "label_fixture.h"
#include "layerstore/pulse.h"
#include "shapecore/chain_edit.h"
#include "shapecore/engine_errors.h"
#include "utils/exception.h"

namespace labels_test {

using namespace label_test;

// The nonzero words of an owner, in order.
std::vector<int> Listed(const std::vector<int>& words) {
  // Dropping the zeros keeps the order but loses the word positions, so the size is the number of
  // labels. Tests that care which word holds a label read Words directly.
  std::vector<int> listed;
  for (int w : words)
    if (w != 0) listed.push_back(w);
  return listed;
}

// A point of the local grid as the label tables take it.
TUPoint U(double x, double y) { return {X0 + x, Y0 + y}; }

TUPoint Midpoint(TUPoint a, TUPoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// The empty subclass gives these tests a suite name of their own over the shared fixture.
class LabelsTest : public LabelFixture {};

TEST_F(LabelsTest, InternalIndexOfEachOwnerKind) {
  // Each owner kind takes a block of 32 indices: (kind - 1) * 32 + number. Kind 6, number 8 gives
  // 5 * 32 + 8 = 168.
  const struct {
    int kind, number, index;
  } cases[] = {{1, 1, 1},  {1, 8, 8},  {2, 1, 33},  {2, 8, 40},  {3, 1, 65},
               {3, 8, 72}, {4, 1, 97}, {4, 8, 104}, {6, 1, 161}, {6, 8, 168}};
  for (const auto& c : cases) EXPECT_EQ(c.index, LB_InternalInd(c.kind, c.number)) << c.kind;
}

TEST_F(LabelsTest, PlacementTableAroundTheAnchor) {
  // The offsets count steps of kStep, not map units. Codes past 7 have no row of their own: 8 and
  // 200 both leave the label on the anchor with alignment 12, the alignment of code 1.
  const struct {
    int code, dx, dy, align;
  } cases[] = {{0, 1, 0, 6},    {1, 1, -1, 12},   {2, 0, -2, 108}, {3, -1, -2, 204},
               {4, -1, 0, 198}, {5, -1, -1, 192}, {6, 0, -2, 96},  {7, 1, -1, 0},
               {8, 0, 0, 12},   {200, 0, 0, 12}};
  const TUPoint anchor = U(10, 20);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    int info = 0;
    LB_Generate2(Lb(), &info, 1, &anchor, "етикет", 1, 77, kType1, 0,
                 static_cast<std::uint8_t>(c.code), 55, 0, 0, 0);
    ASSERT_NE(0, info);
    const TLabelRow row = Label(info);
    EXPECT_DOUBLE_EQ(anchor.x + c.dx * kStep, row.Pos.x);
    EXPECT_DOUBLE_EQ(anchor.y + c.dy * kStep, row.Pos.y);
    EXPECT_EQ(c.align, row.Align);
  }
}

TEST_F(LabelsTest, ChainOfALabelledClassGetsLabelsOneAndThree) {
  // Nothing crosses the line, so it stays one chain and its only Info is the owner of the labels
  // below.
  const auto made = Gen({P(0, 0), P(100, 0)});
  ASSERT_EQ(1u, made.size());
  const int chain = static_cast<int>(made[0]);
  const std::vector<int> words = Words(Ch(), chain);
  ASSERT_NE(0, words[0]);
  ASSERT_NE(0, words[1]);
  // The class mask 0b101 asks for labels 1 and 3, yet they fill words 0 and 1: the list is packed
  // in order of making, and a word's position is not the label's number.
  EXPECT_EQ(std::vector<int>(6, 0), std::vector<int>(words.begin() + 2, words.end()));

  // The handler is offered each label class's fields and the anchor, the first segment's middle.
  ASSERT_EQ(2u, offers_.size());
  const TUPoint anchor = U(50, 0);
  EXPECT_EQ(kType1, offers_[0].Type);
  EXPECT_DOUBLE_EQ(anchor.x, offers_[0].Anchor.x);
  EXPECT_DOUBLE_EQ(anchor.y, offers_[0].Anchor.y);
  EXPECT_EQ(static_cast<unsigned>(kStyle1), offers_[0].Style);
  EXPECT_EQ(kGroup1, offers_[0].Align);
  EXPECT_EQ(kCode1, offers_[0].Decoration);
  EXPECT_EQ(0.0, offers_[0].Rot);
  EXPECT_EQ(kType3, offers_[1].Type);
  EXPECT_EQ(static_cast<unsigned>(kStyle3), offers_[1].Style);
  EXPECT_EQ(0, offers_[1].Decoration);  // the code "3x" is not a number

  // Placed by the table at codes 1 and 3 around the anchor (not the handler's moved copy), with
  // the table's alignment and the handler's rotation.
  const struct {
    // cls is the internal index of the label class, (1 - 1) * 32 + 1 = 1 and (1 - 1) * 32 + 3 = 3.
    // The offsets and alignments repeat the rows of codes 1 and 3 in the placement test.
    int word, type, style, cls, decoration, dx, dy, align;
  } expected[] = {{0, kType1, kStyle1, 1, kCode1, 1, -1, 12},
                  {1, kType3, kStyle3, 3, 0, -1, -2, 204}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.word);
    const TLabelRow row = Label(words[e.word]);
    EXPECT_EQ(1, row.OwnerKind);
    EXPECT_EQ(chain, row.OwnerInfo);
    EXPECT_EQ(kLabelled, row.OwnerUser);
    EXPECT_EQ(e.type, row.Type);
    EXPECT_EQ(e.style, row.Style);
    EXPECT_EQ(e.cls, row.Class);
    EXPECT_EQ(e.decoration, row.Decoration);
    EXPECT_EQ(e.align, row.Align);
    EXPECT_DOUBLE_EQ(anchor.x + e.dx * kStep, row.Pos.x);
    EXPECT_DOUBLE_EQ(anchor.y + e.dy * kStep, row.Pos.y);
    EXPECT_DOUBLE_EQ(0.5, row.Rot);
    // The fixture's handler appends a space and the owner's Info to the text, so the row also
    // proves which owner the handler was given.
    EXPECT_EQ((e.type == kType1 ? "едно " : "три ") + std::to_string(chain), row.Text);
  }
}

TEST_F(LabelsTest, ChainOfAClassWithoutMaskGetsNoLabels) {
  const auto made = Gen({P(0, 0), P(100, 0)}, kPlain);
  ASSERT_EQ(1u, made.size());
  EXPECT_EQ(std::vector<int>(8, 0), Words(Ch(), static_cast<int>(made[0])));
  // The class mask decides before the handler is asked, so a class without labels costs no handler
  // call.
  EXPECT_TRUE(offers_.empty());
  EXPECT_TRUE(Labels().empty());
}

TEST_F(LabelsTest, EmptyTextsMakeNoLabels) {
  // With the map cleared the handler answers an empty text for both types, so the chain is made
  // without labels and the cases below start from none.
  texts_.clear();
  const int chain = static_cast<int>(Gen({P(0, 0), P(100, 0)})[0]);
  EXPECT_TRUE(Labels().empty());
  const struct {
    const char *text1, *text3;
    // One empty text only leaves out its own label and the call still answers 0. The call fails
    // only when no label at all comes out.
    int result;
    std::vector<int> types;
  } cases[] = {{"едно", "три", 0, {kType1, kType3}},
               {"", "три", 0, {kType3}},
               {"едно", "", 0, {kType1}},
               {"", "", engine_error::kFailed, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text1) + "/" + c.text3);
    texts_ = {{kType1, c.text1}, {kType3, c.text3}};
    // GenerateLBs works on the record its table stands on, so the chain is found again before each
    // call.
    ASSERT_TRUE(Ch()->FindRecord(chain));
    EXPECT_EQ(c.result, GenerateLBs(Ch()));
    const std::vector<int> listed = Listed(Words(Ch(), chain));
    std::vector<int> types;
    for (int info : listed) types.push_back(Label(info).Type);
    EXPECT_EQ(c.types, types);
    // Every label row of the layer is one of the listed ones: the earlier set is gone.
    EXPECT_EQ(listed.size(), Labels().size());
  }
}

TEST_F(LabelsTest, GenerateTwiceLeavesOneSet) {
  const int chain = static_cast<int>(Gen({P(0, 0), P(100, 0)})[0]);
  const std::vector<int> first = Listed(Words(Ch(), chain));
  ASSERT_EQ(2u, first.size());
  ASSERT_TRUE(Ch()->FindRecord(chain));
  EXPECT_EQ(0, GenerateLBs(Ch()));
  const std::vector<int> second = Listed(Words(Ch(), chain));
  ASSERT_EQ(2u, second.size());
  for (int info : first) {
    EXPECT_FALSE(HasLabel(info));
    // The second set gets new Infos. An Info remembered from before a regeneration therefore finds
    // no label.
    EXPECT_EQ(second.end(), std::find(second.begin(), second.end(), info));
  }
  EXPECT_EQ(2u, Labels().size());
}

TEST_F(LabelsTest, MissingOwnerClassRaisesAndLeavesTheLabels) {
  const int chain = static_cast<int>(Gen({P(0, 0), P(100, 0)})[0]);
  const std::vector<int> words = Words(Ch(), chain);
  TPrimitiveCH* ch = Ch();
  ASSERT_TRUE(ch->FindRecord(chain));
  // Rewriting the class through the record itself does not touch the labels, so the chain now has
  // a class the layer lacks and still lists its two labels.
  ch->ModifyRecord();
  ch->Set_UserIndex(kUnknown);
  ch->PostRecord(true, true);
  // Taken after the change of class, so the comparison covers GenerateLBs alone.
  const auto before = Stored();
  ASSERT_TRUE(ch->FindRecord(chain));
  try {
    GenerateLBs(ch);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(engine_error::kMissingRecord, e.HelpContext());
    EXPECT_EQ("", e.Message());
  }
  // The exception must not leave the update group open, or later changes would join a group that
  // nobody closes.
  EXPECT_FALSE(layer_->Get_InUpdate());
  EXPECT_EQ(before, Stored());
  EXPECT_EQ(words, Words(Ch(), chain));
}

// The Labels words of a text hold its decoration, never a list of labels.
TEST_F(LabelsTest, TextsAndLabelsAreNoOwners) {
  const int chain = static_cast<int>(Gen({P(0, 0), P(100, 0)})[0]);
  const int label = Words(Ch(), chain)[0];
  TPrimitiveTX* lb = Lb();
  ASSERT_TRUE(lb->FindRecord(label));
  const auto before = Stored();
  EXPECT_EQ(0, GenerateLBs(lb));
  // Starting from -1 shows that the call itself sets the Info to 0 when it makes no label.
  int info = -1;
  ASSERT_TRUE(lb->FindRecord(label));
  EXPECT_EQ(0, GenFreeLB(lb, "свободен", 1, &info));
  EXPECT_EQ(0, info);
  EXPECT_EQ(0, UpdateLBs(lb, label));
  EXPECT_EQ(before, Stored());
}

TEST_F(LabelsTest, UpdateRewritesOnlyChangedTextsAndKeepsTheFreeLabel) {
  const int chain = static_cast<int>(Gen({P(0, 0), P(100, 0)})[0]);
  ASSERT_TRUE(Ch()->FindRecord(chain));
  int free = 0;
  ASSERT_EQ(0, GenFreeLB(Ch(), "свободен", 3, &free));
  const std::vector<int> words = Words(Ch(), chain);
  // Once the rows are committed, a rewrite leaves the original beside the new row. That is what
  // lets the row counts below tell a rewritten label (2) from an untouched one (1).
  layer_->CommitRedaction();

  texts_[kType1] = "ново";
  // The handler would give this text if it were asked for the free label, so the unchanged
  // "свободен" and the two offers show that the update passes that label by.
  texts_[kFreeLabelType] = "друго";
  offers_.clear();
  EXPECT_EQ(0, UpdateLBs(Ch(), chain));
  ASSERT_EQ(2u, offers_.size());
  EXPECT_EQ(kType1, offers_[0].Type);
  EXPECT_EQ(kType3, offers_[1].Type);
  EXPECT_EQ("ново " + std::to_string(chain), Label(words[0]).Text);
  EXPECT_EQ("три " + std::to_string(chain), Label(words[1]).Text);
  EXPECT_EQ("свободен", Label(free).Text);
  // Only the changed label was taken for a change: its committed row stays beside the new one.
  EXPECT_EQ(2, TextRows(words[0]));
  EXPECT_EQ(1, TextRows(words[1]));
  EXPECT_EQ(1, TextRows(free));
  EXPECT_EQ(words, Words(Ch(), chain));

  // An owner that is not found answers 1, and no exception is raised.
  EXPECT_EQ(1, UpdateLBs(Ch(), 987654));
}

// The stored window is the box of the unscaled outline, at generation and after a new text.
TEST_F(LabelsTest, LabelWindowCoversItsUnscaledTextAfterAnUpdate) {
  UseDrawer();
  const int chain = static_cast<int>(Gen({P(0, 0), P(100, 0)})[0]);
  const int label = Words(Ch(), chain)[0];
  // The expected box starts at the label's position and is one unit wide per byte and one unit
  // high. The drawer's Factor is 3, so a window computed with the drawing scale would be three
  // times too large and fail here.
  const auto quadOf = [](const TLabelRow& row) {
    return TLayer::WindToQuad({row.Pos.x, row.Pos.y, row.Pos.x + row.Text.size(), row.Pos.y + 1});
  };
  const auto same = [](TQuadWindow a, TQuadWindow b) {
    return a.XMin == b.XMin && a.YMin == b.YMin && a.XMax == b.XMax && a.YMax == b.YMax;
  };
  TLabelRow row = Label(label);
  EXPECT_TRUE(same(quadOf(row), row.Quad));
  // The new text is much longer than the first, so a window kept from generation could not cover
  // it and would not match.
  texts_[kType1] = std::string(60, 'w');
  ASSERT_EQ(0, UpdateLBs(Ch(), chain));
  row = Label(label);
  ASSERT_EQ(std::string(60, 'w') + " " + std::to_string(chain), row.Text);
  EXPECT_TRUE(same(quadOf(row), row.Quad));
}

TEST_F(LabelsTest, FreeLabelReplacesTheOldOneAndKeepsTheGenerated) {
  const int chain = static_cast<int>(Gen({P(0, 0), P(100, 0)})[0]);
  const std::vector<int> generated = Listed(Words(Ch(), chain));
  int first = 0, second = 0;
  ASSERT_TRUE(Ch()->FindRecord(chain));
  ASSERT_EQ(0, GenFreeLB(Ch(), "първи", 5, &first));
  ASSERT_TRUE(Ch()->FindRecord(chain));
  // Only the low 16 bits of the class count: 0x10005 becomes 5, as both the style and the class of
  // the stored row.
  ASSERT_EQ(0, GenFreeLB(Ch(), "втори", 0x10005, &second));
  EXPECT_FALSE(HasLabel(first));
  // The old free label leaves the list and the new one follows the generated two, whose Infos and
  // order stay as they were.
  EXPECT_EQ((std::vector<int>{generated[0], generated[1], second}), Listed(Words(Ch(), chain)));
  const TLabelRow row = Label(second);
  EXPECT_EQ("втори", row.Text);
  EXPECT_EQ(kFreeLabelType, row.Type);
  EXPECT_EQ(5, row.Class);
  EXPECT_EQ(5, row.Style);
  // A free label skips the placement table and the handler: alignment, decoration and rotation
  // stay 0, and it sits exactly on the anchor, the middle of the first segment.
  EXPECT_EQ(0, row.Align);
  EXPECT_EQ(0, row.Decoration);
  EXPECT_EQ(0.0, row.Rot);
  EXPECT_DOUBLE_EQ(P(50, 0).x, row.Pos.x);
  EXPECT_DOUBLE_EQ(P(50, 0).y, row.Pos.y);
  EXPECT_EQ(chain, row.OwnerInfo);
}

TEST_F(LabelsTest, FreeLabelOfAnOwnerWithEightOtherLabelsIsRefused) {
  const int chain = static_cast<int>(Gen({P(0, 0), P(100, 0)})[0]);
  const std::vector<int> generated = Listed(Words(Ch(), chain));
  TLocalArray<unsigned int, 0> full;
  for (int info : generated) full.Add(static_cast<unsigned int>(info));
  // Two generated labels and the six invented Infos 900000 to 900005 fill all eight words. None of
  // them is a free label that could be replaced, so there is no room.
  for (unsigned int i = 0; i < 6; ++i) full.Add(900000 + i);
  ASSERT_EQ(0, SetLBs(Ch(), chain, &full));
  const auto before = Stored();
  int info = -1;
  ASSERT_TRUE(Ch()->FindRecord(chain));
  EXPECT_EQ(engine_error::kFailed, GenFreeLB(Ch(), "свободен", 1, &info));
  EXPECT_EQ(0, info);
  // The refusal must come without a trace: no label row is left without a place in the list, and
  // no update group stays open.
  EXPECT_EQ(before, Stored());
  EXPECT_FALSE(layer_->Get_InUpdate());
}

TEST_F(LabelsTest, SetAndGetTheOwnersList) {
  // A class without labels gives an empty list, so the words read back are exactly those set, with
  // zeros behind them.
  const int chain = static_cast<int>(Gen({P(0, 0), P(100, 0)}, kPlain)[0]);
  TLocalArray<unsigned int, 0> three;
  for (unsigned int v : {11u, 22u, 33u}) three.Add(v);
  ASSERT_EQ(0, SetLBs(Ch(), chain, &three));
  EXPECT_EQ((std::vector<int>{11, 22, 33, 0, 0, 0, 0, 0}), Words(Ch(), chain));

  TLocalArray<unsigned int, 0> nine;
  for (unsigned int v = 1; v <= 9; ++v) nine.Add(v);
  // Nine entries are one more than the eight words hold. The list is refused whole instead of
  // being cut to eight, and the earlier words remain.
  EXPECT_EQ(engine_error::kFailed, SetLBs(Ch(), chain, &nine));
  EXPECT_EQ((std::vector<int>{11, 22, 33, 0, 0, 0, 0, 0}), Words(Ch(), chain));

  EXPECT_EQ(1, SetLBs(Ch(), 987654, &three));
  TLocalArray<unsigned int, 0> list;
  // The list is filled beforehand to show that a missing owner empties it, so a caller cannot
  // mistake old entries for labels.
  list.Add(5);
  EXPECT_EQ(1, GetLBs(Ch(), 987654, &list));
  EXPECT_EQ(0, list.Count());
}

TEST_F(LabelsTest, DeletingALabelTakesItOutOfItsOwnersList) {
  const int chain = static_cast<int>(Gen({P(0, 0), P(100, 0)})[0]);
  const std::vector<int> words = Words(Ch(), chain);
  RemoveLB(*Ch(), chain, 123456);  // not listed: nothing changes
  EXPECT_EQ(words, Words(Ch(), chain));
  TPrimitiveTX* lb = Lb();
  ASSERT_TRUE(lb->FindRecord(words[0]));
  DeleteLB(*lb);
  EXPECT_FALSE(HasLabel(words[0]));
  // The deleted label held word 0, so the second label moves up and the list stays packed, with
  // its zeros at the end.
  EXPECT_EQ((std::vector<int>{words[1], 0, 0, 0, 0, 0, 0, 0}), Words(Ch(), chain));
}

TEST_F(LabelsTest, DeletingAChainDeletesItsLabels) {
  const int chain = static_cast<int>(Gen({P(0, 0), P(100, 0)})[0]);
  ASSERT_EQ(2u, Labels().size());
  ASSERT_TRUE(Ch()->FindRecord(chain));
  ASSERT_EQ(0, CH_Delete(Ch()));
  EXPECT_TRUE(Labels().empty());
}

TEST_F(LabelsTest, QuadGenOverTextsAndLabelsOnlyChangesNothing) {
  Gen({P(0, 0), P(100, 0)});
  map_test::Maker(*layer_).Text(U(52, 2), "текст");
  const auto before = Stored();
  offers_.clear();
  // The chain runs from x 0 to 100 and merely crosses this window from 45 to 55. An owner must lie
  // inside to be taken, so the sweep meets only the text and the labels, which own nothing.
  const TUWindow window{X0 + 45, Y0 - 5, X0 + 55, Y0 + 5};
  EXPECT_EQ(0, QuadGenLBs(layer_, &window, 0));
  EXPECT_TRUE(offers_.empty());
  EXPECT_EQ(before, Stored());
  EXPECT_FALSE(layer_->Get_InUpdate());
}

TEST_F(LabelsTest, QuadGenLabelsEveryOwnerInsideAndSkipsFailures) {
  // Empty texts let the owners be generated without labels, so every label counted later comes
  // from the sweep.
  texts_.clear();
  const int inside = static_cast<int>(Gen({P(0, 0), P(10, 0)})[0]);
  const int unknown = static_cast<int>(Gen({P(0, 5), P(10, 5)}, kUnknown)[0]);
  const int outside = static_cast<int>(Gen({P(0, 50), P(10, 50)})[0]);
  const int polygon = Polygon(U(5, 2))->Get_Info();
  ASSERT_TRUE(Labels().empty());
  texts_ = {{kType1, "едно"}, {kType3, "три"}};
  const TUWindow window{X0 - 20, Y0 - 20, X0 + 20, Y0 + 20};
  EXPECT_EQ(0, QuadGenLBs(layer_, &window, 0));
  EXPECT_EQ(2u, Listed(Words(Ch(), inside)).size());
  // The class is missing from the layer, which makes GenerateLBs raise for a single owner. The
  // sweep passes over that owner, labels the rest and still answers 0.
  EXPECT_TRUE(Listed(Words(Ch(), unknown)).empty());
  EXPECT_TRUE(Listed(Words(Ch(), outside)).empty());
  const std::vector<int> polygonLabels = Listed(Words(layer_->Get_PG(), polygon));
  ASSERT_EQ(1u, polygonLabels.size());
  const TLabelRow row = Label(polygonLabels[0]);
  EXPECT_EQ(3, row.OwnerKind);
  EXPECT_EQ(LB_InternalInd(3, 1), row.Class);
  // A polygon's anchor is its own position. Label 1 goes by code 1, one step right and one step
  // down.
  EXPECT_DOUBLE_EQ(P(5, 2).x + kStep, row.Pos.x);
  EXPECT_DOUBLE_EQ(P(5, 2).y - kStep, row.Pos.y);
  // Two labels of the inside chain and one of the polygon: nothing was made for the skipped
  // owners.
  EXPECT_EQ(3u, Labels().size());
  EXPECT_FALSE(layer_->Get_InUpdate());

  // One step of undo takes the whole sweep back.
  layer_->UndoUpdate();
  EXPECT_TRUE(Labels().empty());
}

TEST_F(LabelsTest, QuadUpdateRefreshesEveryOwnerInside) {
  const int a = static_cast<int>(Gen({P(0, 0), P(10, 0)})[0]);
  const int b = static_cast<int>(Gen({P(0, 5), P(10, 5)})[0]);
  const int far = static_cast<int>(Gen({P(0, 50), P(10, 50)})[0]);
  // Only the text of type 3 changes, so word 1 of each chain tells whether the sweep reached it.
  // The far chain at y 50 lies above the window's top at 20 and keeps its old text.
  texts_[kType3] = "после";
  const TUWindow window{X0 - 20, Y0 - 20, X0 + 20, Y0 + 20};
  EXPECT_EQ(0, QuadUpdateLBs(layer_, &window, 0));
  for (const int chain : {a, b})
    EXPECT_EQ("после " + std::to_string(chain), Label(Words(Ch(), chain)[1]).Text);
  EXPECT_EQ("три " + std::to_string(far), Label(Words(Ch(), far)[1]).Text);
}

// Asks to stop at the second progress message: after the first owner was labelled.
class StopAtSecondProgress : public TPulseReceiver {
public:
  std::intptr_t Pulse(TPulseInfo* info, int state) override {
    // The order of the conditions matters: the counter moves only for progress messages, so
    // messages of other states do not bring the stop forward.
    if (info && state == psProgress && ++seen_ == 2) info->Stop = 1;
    return 0;
  }

private:
  int seen_ = 0;
};

// A stop between owners ends the sweep as a failure, with what it did taken back.
TEST_F(LabelsTest, StoppedSweepFailsAndChangesNothing) {
  texts_.clear();
  Gen({P(0, 0), P(10, 0)});
  Gen({P(0, 5), P(10, 5)});
  const auto before = Stored();
  texts_ = {{kType1, "едно"}, {kType3, "три"}};
  StopAtSecondProgress stop;
  layer_->SetPulseHandle(&stop);
  const TUWindow window{X0 - 20, Y0 - 20, X0 + 20, Y0 + 20};
  EXPECT_EQ(engine_error::kFailed, QuadGenLBs(layer_, &window, 0));
  // The receiver lives on this test's stack, so the layer must let go of it before the test ends.
  layer_->SetPulseHandle(nullptr);
  EXPECT_EQ(before, Stored());
  EXPECT_FALSE(layer_->Get_InUpdate());
}

// A label that cannot be stored (its outline would leave the redaction quad) takes the owner's
// other new labels with it: no label is left that its owner does not list.
TEST_F(LabelsTest, SweepLeavesNoLabelItsOwnerDoesNotList) {
  UseDrawer();
  texts_.clear();
  // The anchor lies at x 985 and the redaction quad ends at 1000. The second text has 40 letters,
  // a space and the Info, at least 42 units, so its outline passes the edge, while the short first
  // one fits.
  const int chain = static_cast<int>(Gen({P(980, 0), P(990, 0)})[0]);
  texts_ = {{kType1, "а"}, {kType3, std::string(40, 'w')}};
  const TUWindow window{X0 + 970, Y0 - 5, X0 + 995, Y0 + 5};
  // The failed owner is passed over, so the sweep as a whole still answers 0.
  EXPECT_EQ(0, QuadGenLBs(layer_, &window, 0));
  EXPECT_TRUE(Listed(Words(Ch(), chain)).empty());
  EXPECT_TRUE(Labels().empty());
}

TEST_F(LabelsTest, CutChainLosesItsLabelsAndEveryPieceGetsItsOwn) {
  const int old = static_cast<int>(Gen({P(0, 0), P(100, 0)})[0]);
  const std::vector<int> oldLabels = Listed(Words(Ch(), old));
  // The crossing at (50, 0) cuts both lines in two, which makes the four chains counted below.
  Gen({P(50, -50), P(50, 50)});
  for (int info : oldLabels) EXPECT_FALSE(HasLabel(info));

  // The Infos are collected first because the checks below move the same table with FindRecord,
  // which would disturb a running FindFirst and FindNext walk.
  std::vector<int> chains;
  TPrimitiveCH* ch = Ch();
  for (bool hit = ch->FindFirst(kWorld, 0, nullptr); hit; hit = ch->FindNext())
    chains.push_back(ch->Get_Info());
  ASSERT_EQ(4u, chains.size());
  std::size_t total = 0;
  for (const int chain : chains) {
    SCOPED_TRACE(chain);
    ASSERT_TRUE(Ch()->FindRecord(chain));
    // Each piece has its anchor in the middle of its own first segment: the piece from (0, 0) to
    // (50, 0) is labelled around (25, 0), not around the old chain's (50, 0).
    const TUPoint anchor = Midpoint(Ch()->Get_Points(0), Ch()->Get_Points(1));
    const std::vector<int> listed = Listed(Words(Ch(), chain));
    ASSERT_EQ(2u, listed.size());
    const TLabelRow first = Label(listed[0]);
    EXPECT_EQ(chain, first.OwnerInfo);
    EXPECT_DOUBLE_EQ(anchor.x + kStep, first.Pos.x);
    EXPECT_DOUBLE_EQ(anchor.y - kStep, first.Pos.y);
    EXPECT_EQ(chain, Label(listed[1]).OwnerInfo);
    total += listed.size();
  }
  // Four chains with two labels each make 8, and no further row may exist, so no label of a cut
  // chain stays behind without an owner.
  EXPECT_EQ(total, Labels().size());
}

TEST_F(LabelsTest, UndoOfACutRestoresTheLabelsExactly) {
  Gen({P(0, 0), P(100, 0)});
  // The first line is committed and the second is not, so the cut at y 0 and y 10 changes a row of
  // each sort and the undo has to restore both.
  layer_->CommitRedaction();
  Gen({P(0, 10), P(100, 10)});
  const auto before = Stored();
  Gen({P(50, -50), P(50, 50)});
  // Without this check the test would also pass if the crossing line changed nothing.
  ASSERT_NE(before, Stored());
  layer_->UndoUpdate();
  EXPECT_EQ(before, Stored());
}

}  // namespace labels_test
