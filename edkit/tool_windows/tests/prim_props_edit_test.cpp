// Edit mode on real primitives of every kind: what the window shows of a picked primitive, a change
// stored as one step of undo, typed values that store nothing, a change refused by the engine that
// leaves no half behind, and changes of the editing window and of the selection that say how many
// primitives failed.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <numbers>

#include "edkit/tool_windows/sample_grid.h"
#include "formkit/hint_list_box.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "tool_window_fixture.h"

namespace prim_props_edit_test {

using namespace tool_window_test;

constexpr double kPi = std::numbers::pi;

class EditTest : public ToolWindowFixture {
protected:
  // Presses "Смяна" and answers whether the layer changed.
  bool Change() {
    // Full snapshots are compared, so the answer covers every stored value and not only the field
    // a test looks at. A refused change answers false, and its message is left in `boxes`.
    const engine_test::TStored before = Stored();
    QTest::mouseClick(dlg->bnChange, Qt::LeftButton);
    return Stored() != before;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& b : boxes) texts.push_back(b.text);
    return texts;
  }
  // The row is looked up by its info at each call, so a test reads the current row after a change
  // or an undo instead of holding an older pointer.
  auto* Symbol() { return static_cast<TPrimitiveSB*>(Row(4, made.symbol)); }
  auto* Text() { return static_cast<TPrimitiveTX*>(Row(5, made.text)); }
  auto* Point() { return static_cast<TPrimitiveGS*>(Row(6, made.point)); }
};

TEST_F(EditTest, ASymbolShowsItsRotationAndClassAndChangesBothInOneUndoStep) {
  // Two snapshots are kept because two steps follow: this one precedes the rotation set directly
  // on the layer, `before` precedes the change made through the window.
  const engine_test::TStored original = Stored();
  {
    TPrimitiveSB* sb = Symbol();
    layer->BeginUpdate();
    sb->ModifyRecord();
    sb->Set_Rot(1.23);
    sb->PostRecord(true, true);
    layer->ApplyUpdate();
  }
  EditMode(4, made.symbol);
  EXPECT_EQ(dlg->windowTitle(), "Редактиране на примитив - условен знак");
  // The edit shows 100 gradians less the stored angle: 1.23 radians are 78.30 gradians, so 21.70
  // is shown. The up-down holds whole numbers and rounds it to 22, while the preview keeps the
  // exact radians.
  EXPECT_EQ(dlg->edSBRot->text(), "21.70");
  EXPECT_EQ(dlg->udSBRot->value(), 22);
  EXPECT_DOUBLE_EQ(dlg->PreviewAngle, 1.23);
  EXPECT_EQ(dlg->UserName, "Кладенец");
  EXPECT_EQ(dlg->dgSBGS->CurrentClass(), 0);
  EXPECT_TRUE(dlg->bnChange->isVisible());
  EXPECT_TRUE(dlg->cbWindow->isVisible());
  EXPECT_FALSE(dlg->cbLinObj->isVisible());

  const engine_test::TStored before = Stored();
  dlg->SelectUserIndex(3);
  dlg->edSBRot->setText("0");
  ASSERT_TRUE(Change());
  EXPECT_EQ(Symbol()->Get_UserIndex(), 3);
  // The typed 0 goes back the same way: 100 - 0 gradians is π/2.
  EXPECT_NEAR(Symbol()->Get_Rot(), kPi / 2, 1e-9);
  EXPECT_EQ(Symbol()->Get_Pos().x, edit_test::EditFixture::kSymbolAt.x);
  EXPECT_TRUE(boxes.empty());
  // A single undo has to bring back class and rotation together; the second one takes back the
  // rotation set by the test itself.
  layer->UndoUpdate();
  EXPECT_EQ(Stored(), before);
  layer->UndoUpdate();
  EXPECT_EQ(Stored(), original);
}

TEST_F(EditTest, TypedValuesThatAreNoNumbersStoreNothing) {
  struct Case {
    int kind;
    QLineEdit* TPrimitivePropsDlg::*field;
    const char* typed;
    const char* message;
    bool cleared;
  };
  // Only the rotation edits are emptied after a refusal; the other fields keep what was typed. The
  // two class fields fail in different ways: 2.5 is not whole, while 300 is whole but still
  // refused, so the range is checked as well as the form.
  for (const Case c : {Case{4, &TPrimitivePropsDlg::edSBRot, "десет", "Невалиден ъгъл на завъртане.", true},
                       Case{5, &TPrimitivePropsDlg::edTXRot, "1.2.3", "Невалиден ъгъл на завъртане.", true},
                       Case{5, &TPrimitivePropsDlg::edTX, "", "Текстът не може да е празен.", false},
                       Case{6, &TPrimitivePropsDlg::edGSh, "висока", "Невалидни данни.", false},
                       Case{6, &TPrimitivePropsDlg::edGSclass, "2.5", "Невалидни данни.", false},
                       Case{6, &TPrimitivePropsDlg::edGSclassh, "300", "Невалидни данни.", false}}) {
    boxes.clear();
    // The same three primitives serve all the cases, which works because no case may store
    // anything.
    const int info = c.kind == 4 ? made.symbol : c.kind == 5 ? made.text : made.point;
    EditMode(c.kind, info);
    // The class would change too: it is checked with the rest, not stored first.
    dlg->SelectUserIndex(2);
    ASSERT_EQ(dlg->UserIndex, 2);
    (dlg.get()->*c.field)->setText(c.typed);
    EXPECT_FALSE(Change()) << c.kind << " " << c.typed;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message}) << c.kind << " " << c.typed;
    if (c.cleared) {
      EXPECT_TRUE((dlg.get()->*c.field)->text().isEmpty()) << c.typed;
    }
    // Not even an empty undo step may remain, or the user's next undo would appear to do nothing.
    EXPECT_FALSE(layer->HaveUndoRec()) << c.kind << " " << c.typed;
  }
}

TEST_F(EditTest, ATextChangesItsClassTextRotationAndAlignmentTogether) {
  EditMode(5, made.text);
  EXPECT_EQ(dlg->edTX->text(), "Т");
  // The stored rotation is 0, shown as 100 - 0 gradians; the 0 typed below is therefore a real
  // change, to π/2.
  EXPECT_EQ(dlg->edTXRot->text(), "100.00");
  EXPECT_EQ(dlg->UserName, "Име на улица");
  const engine_test::TStored before = Stored();
  dlg->SelectUserIndex(2);
  dlg->edTX->setText("Ул. Витоша");
  dlg->edTXRot->setText("0");
  dlg->SetTXAlign(102);
  ASSERT_TRUE(Change());
  TPrimitiveTX* tx = Text();
  EXPECT_EQ(tx->Get_UserIndex(), 2);
  EXPECT_EQ(tx->Get_Text(), "Ул. Витоша");
  EXPECT_NEAR(tx->Get_Rot(), kPi / 2, 1e-9);
  EXPECT_EQ(tx->Get_Align(), 102);
  // All four values belong to one step, so one undo restores the whole snapshot.
  layer->UndoUpdate();
  EXPECT_EQ(Stored(), before);
}

TEST_F(EditTest, AChangeTheEngineRefusesLeavesTheClassAsItWas) {
  EditMode(5, made.text);
  const engine_test::TStored before = Stored();
  // The undo state is compared with what it was before, so the test does not depend on whether the
  // fixture left a step of its own.
  const bool undoBefore = layer->HaveUndoRec();
  // The new class is valid by itself. Only the text makes the change fail, so a class stored ahead
  // of it and not rolled back would show as 2 below.
  dlg->SelectUserIndex(2);
  // The layer keeps its texts in Windows-1251, which has no check mark.
  dlg->edTX->setText("Надпис ✓");
  EXPECT_FALSE(Change());
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(Text()->Get_UserIndex(), 1);
  EXPECT_EQ(layer->HaveUndoRec(), undoBefore);
  EXPECT_EQ(Stored(), before);
}

TEST_F(EditTest, AGeodeticPointTakesTheClassAndItsValuesAtItsOwnPosition) {
  EditMode(6, made.point);
  EXPECT_EQ(dlg->edGSXCoord->text(), "80.000");
  EXPECT_EQ(dlg->edGSYCoord->text(), "110.000");
  EXPECT_EQ(dlg->edGSh->text(), "0");
  EXPECT_EQ(dlg->edGSclass->text(), "1");
  // The coordinates show in edit mode: the grid stops above them.
  EXPECT_LT(dlg->pnGS->y() + dlg->pnGS->height(), dlg->gbGSCoords->y());
  const engine_test::TStored before = Stored();
  dlg->SelectUserIndex(2);
  // A decimal comma is accepted here as in creation: 512,25 is stored as 512.25.
  dlg->edGSh->setText("512,25");
  dlg->edGSclass->setText("3");
  dlg->edGSclassh->setText("2");
  ASSERT_TRUE(Change());
  TPrimitiveGS* gs = Point();
  EXPECT_EQ(gs->Get_UserIndex(), 2);
  EXPECT_DOUBLE_EQ(gs->Get_Height(), 512.25);
  EXPECT_EQ(gs->Get_SBClass(), 3);
  EXPECT_EQ(gs->Get_HeightClass(), 2);
  // The position is compared with the fixture's own constants: the coordinates on show are not a
  // way to move the point.
  EXPECT_EQ(gs->Get_Pos().x, edit_test::EditFixture::kPointAt.x);
  EXPECT_EQ(gs->Get_Pos().y, edit_test::EditFixture::kPointAt.y);
  layer->UndoUpdate();
  EXPECT_EQ(Stored(), before);
}

TEST_F(EditTest, AChainTakesAnotherGroupsClassAndTheTracksChainType) {
  EditMode(1, made.a);
  EXPECT_EQ(dlg->cbGroup->currentText(), "Граници");
  EXPECT_EQ(dlg->UserName, "Имотна граница");
  EXPECT_EQ(dlg->tbLNClass->value(), 1);
  const engine_test::TStored before = Stored();
  dlg->cbGroup->setCurrentIndex(2);
  // The handler is called directly after the index is set from code; the assertion on the next
  // line makes sure that the group's class was really taken before the change is pressed.
  dlg->cbGroupChange();
  ASSERT_EQ(dlg->UserIndex, 3);
  dlg->tbLNClass->setValue(5);
  ASSERT_TRUE(Change());
  auto* ch = static_cast<TPrimitiveCH*>(Row(1, made.a));
  EXPECT_EQ(ch->Get_UserIndex(), 3);
  // The track position is not the stored type: position 5 is stored as 254, while position 3, used
  // further down, is stored as 3.
  EXPECT_EQ(ch->Get_ChainType(), 254);
  layer->UndoUpdate();
  EXPECT_EQ(Stored(), before);
}

TEST_F(EditTest, APolygonShowsItsClassButOffersNoChange) {
  EditMode(3, made.polygon);
  EXPECT_EQ(dlg->UserName, "Имот");
  EXPECT_EQ(dlg->tbPGClass->value(), 1);
  EXPECT_FALSE(dlg->lbUO->isEnabled());
  EXPECT_FALSE(dlg->cbGroup->isEnabled());
  EXPECT_FALSE(dlg->tbPGClass->isEnabled());
  EXPECT_FALSE(dlg->bnChange->isEnabled());
  // A new polygon may take any class again.
  dlg->SetEditPrim(nullptr);
  EXPECT_EQ(dlg->EditInfo, 0);
  EXPECT_TRUE(dlg->lbUO->isEnabled());
  EXPECT_TRUE(dlg->tbPGClass->isEnabled());
  EXPECT_EQ(dlg->windowTitle(), "Нов примитив - полигон");
}

TEST_F(EditTest, AClassOutsideItsGroupShowsNoChosenClass) {
  auto* ch = static_cast<TPrimitiveCH*>(Row(1, made.c));
  // The class is set on the layer directly, past the window, to reach a state in which the class
  // does not belong to the group shown.
  layer->BeginUpdate();
  ch->ModifyRecord();
  ch->Set_UserIndex(4);
  ch->PostRecord(true, true);
  layer->ApplyUpdate();
  EditMode(1, made.c);
  // The window keeps the primitive's real index although it finds no name and no list row for it.
  EXPECT_EQ(dlg->UserIndex, 4);
  EXPECT_TRUE(dlg->UserName.isEmpty());
  EXPECT_EQ(dlg->lbUO->currentRow(), -1);
}

TEST_F(EditTest, TheEditedPrimitiveIsHighlightedWhilePickedAndReleasedAfter) {
  std::vector<std::pair<int, bool>> marks;
  // The info is recorded and not the pointer, so the marks can be compared after the rows have
  // been let go.
  dlg->OnSelectPrim = [&](TPrimitivePropsDlg*, TPrimitive* prim, bool select) {
    marks.emplace_back(prim->Get_Info(), select);
  };
  EditMode(4, made.symbol);
  dlg->SetEditPrim(Row(5, made.text));
  dlg->hide();
  // The order matters: the symbol is released before the text is marked, so two primitives are
  // never highlighted together, and hiding the window releases the last one.
  EXPECT_EQ(marks, (std::vector<std::pair<int, bool>>{
                       {made.symbol, true}, {made.symbol, false}, {made.text, true}, {made.text, false}}));
}

TEST_F(EditTest, TheEditingWindowChangesEveryChainInsideItAndNothingOutside) {
  EditMode(1, made.a);
  dlg->cbGroup->setCurrentIndex(2);
  dlg->cbGroupChange();
  dlg->cbWindow->click();
  // The queued answer stands for the user's reply to the question. With No nothing may be stored,
  // though the new class is already chosen.
  boxAnswers = {MessageBoxes::IDNO};
  EXPECT_FALSE(Change());
  boxAnswers = {MessageBoxes::IDYES};
  // Cleared so that the comparison below sees only the question of the second attempt.
  boxes.clear();
  ASSERT_TRUE(Change());
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Искате ли да извършите <промяна тип> в прозореца на редакцията?"});
  // All five chains inside the window take class 3, not just the edited one; the chain outside
  // keeps its 1.
  for (int info : {made.a, made.b, made.c, made.d, made.ring}) EXPECT_EQ(Row(1, info)->Get_UserIndex(), 3) << info;
  EXPECT_EQ(Row(1, made.outside)->Get_UserIndex(), 1);
  EXPECT_EQ(StaleCount(), 0);
}

TEST_F(EditTest, ChangesOfManyPrimitivesSayHowManyFailedAndWhy) {
  EditMode(1, made.a);
  dlg->cbSelected->click();
  // The info 99999 belongs to no primitive. It is left out of the count, so the report below
  // speaks of 2 primitives and not 3.
  dlg->OnGetSelected = [&](TPrimitivePropsDlg*, std::set<int>& infos) { infos = {made.a, made.c, 99999}; };
  // A user index beyond the class tables cannot be stored.
  dlg->UserIndex = 2000;
  boxes.clear();
  boxAnswers = {MessageBoxes::IDYES, MessageBoxes::IDYES};
  // The answer is not used: this step is judged by the boxes and by the user index that stays.
  Change();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "Да се смени ли потребителския тип на всички избрани примитиви ?");
  EXPECT_EQ(boxes[1].text, "Да се смени ли класа на всички избрани примитиви ?");
  EXPECT_EQ(boxes[0].caption, "Промяна на избраните");
  // Finding the text at position 0 makes this a check of the beginning only; the reason that
  // follows the count is left open.
  EXPECT_EQ(boxes[2].text.rfind("2 от 2 примитива не бяха променени.", 0), 0u) << boxes[2].text;
  EXPECT_EQ(Row(1, made.a)->Get_UserIndex(), 1);

  // Only the class: the chains keep their user index, take the track's type.
  dlg->tbLNClass->setValue(3);
  boxes.clear();
  // The first No keeps the user index out of the change, so the 2000 still held by the window does
  // no harm here and no third box appears.
  boxAnswers = {MessageBoxes::IDNO, MessageBoxes::IDYES};
  ASSERT_TRUE(Change());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Да се смени ли потребителския тип на всички избрани примитиви ?");
  EXPECT_EQ(boxes[1].text, "Да се смени ли класа на всички избрани примитиви ?");
  for (int info : {made.a, made.c}) {
    auto* ch = static_cast<TPrimitiveCH*>(Row(1, info));
    EXPECT_EQ(ch->Get_UserIndex(), 1);
    EXPECT_EQ(ch->Get_ChainType(), 3);
  }
  // This chain was not among the selected ones and keeps its type.
  EXPECT_EQ(static_cast<TPrimitiveCH*>(Row(1, made.b))->Get_ChainType(), 1);
}

// Pixels of the canvas in the highlight and preview colour.
int Yellow(const QImage& picture) {
  int n = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if ((picture.pixel(x, y) & 0xFFFFFF) == 0xFFFF00) ++n;
  return n;
}

TEST_F(EditTest, TheEditedPrimitiveIsDrawnHighlightedOnTheViewUntilReleased) {
  EditMode(4, made.symbol);
  // The second count, after hiding, has to fall to exactly 0, which also shows that nothing else
  // on the canvas has this colour.
  EXPECT_GT(Yellow(Picture()), 0);
  dlg->hide();
  EXPECT_EQ(Yellow(Picture()), 0);
  EXPECT_EQ(StaleCount(), 0);
}

TEST_F(EditTest, TheUpDownPreviewsARotationWithoutStoringIt) {
  // Without this callback the picked symbol is not highlighted. As highlight and preview share a
  // colour, the yellow counted after the up-down moves can then come only from the preview.
  dlg->OnSelectPrim = nullptr;
  EditMode(4, made.symbol);
  const engine_test::TStored before = Stored();
  ASSERT_EQ(Yellow(Picture()), 0);
  dlg->udSBRot->setValue(50);
  EXPECT_EQ(dlg->edSBRot->text(), "50");
  // At 50 the edit's angle and the stored one coincide, since 100 - 50 = 50 gradians, or π/4.
  EXPECT_NEAR(dlg->PreviewAngle, GradToRad(50), 1e-12);
  EXPECT_GT(Yellow(Picture()), 0);
  EXPECT_EQ(Stored(), before);
  // A text that is no number previews nothing.
  dlg->edSBRot->setText("?");
  dlg->udSBRotClick();
  // The last valid angle stays in place; it is not reset to 0.
  EXPECT_NEAR(dlg->PreviewAngle, GradToRad(50), 1e-12);
}

}  // namespace prim_props_edit_test
