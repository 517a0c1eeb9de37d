// The filtering combo box: IDs and the extended items, filling from a table, typing into the box
// and the shared drop-down, leaving with a typed text, the check list's commands and the drop-down's
// place near the screen's edges.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "formkit/combo_box_new.h"
#include "formkit/hint_check_list_box.h"
#include "formkit/tests/db_widget_fixture.h"
#include "formkit/tests/typing.h"

namespace combo_box_new_test {

// Drives a filtering combo box with four items through its public calls, key clicks and a
// simulated loss of focus. SetUp fills the box with IDs 10, 20, 30 and 40, so item indexes 0 to 3
// follow the order of insertion, while the drop-down shows its rows sorted. Typing goes first to
// the box, which opens the list, and then to the list, which passes the letters on to the box. The
// drop-down and its check commands are reached through static or shared entry points, so a test
// must have its own box dropped down before it sends them.
class ComboBox : public DbWidgetTest {
protected:
  void SetUp() override {
    DbWidgetTest::SetUp();
    form.resize(300, 80);
    box = new TComboBoxNew(&form);
    box->setGeometry(10, 10, 200, 22);
    other = new QLineEdit(&form);
    other->setGeometry(10, 40, 100, 22);
    // The first element names the pair type and the bare brace lists after it take the same type.
    for (auto [id, text] : {std::pair{10, "Батак"}, {20, "Велинград"}, {30, "Брацигово"}, {40, "Пещера"}})
      box->Add_ID(id, text);
    box->OnClose = [this] { ++closes; };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  }
  // A test that stops at a failed ASSERT can leave the drop-down open, so it is closed here,
  // without accepting, while the box still exists.
  void TearDown() override {
    if (box->Dropped()) box->CloseUp(false);
    DbWidgetTest::TearDown();
  }
  // Sends the focus-out event straight to the box, so the leaving logic runs synchronously and
  // does not depend on the window system really moving the focus.
  void leave() {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
  }
  QWidget form;
  TComboBoxNew* box;
  QLineEdit* other;
  // Counts OnClose calls; closing with Enter and closing with Esc both raise it.
  int closes = 0;
};

TEST_F(ComboBox, IdsOfTheCurrentItem) {
  EXPECT_EQ(box->Get_ID(), -1);
  EXPECT_EQ(box->Get_IndexID(1), -1);  // without a current item
  EXPECT_TRUE(box->Set_ID(30));
  EXPECT_EQ(box->text(), "Брацигово");
  EXPECT_EQ(box->ItemIndex(), 2);
  EXPECT_EQ(box->Get_IndexID(1), 20);
  EXPECT_TRUE(box->Get_pref().isEmpty());
  // An unknown ID fails and keeps the current item, while -1 also returns false but clears the
  // item and the text.
  EXPECT_FALSE(box->Set_ID(99));
  EXPECT_EQ(box->ItemIndex(), 2);
  EXPECT_FALSE(box->Set_ID(-1));
  EXPECT_TRUE(box->text().isEmpty());
  EXPECT_EQ(box->Get_ID(), -1);
  // The new item takes index 0 and pushes ID 10 to index 1, which is why Down goes from 5 to 10.
  box->Insert_ID(5, "Ракитово", {}, 0, 0);
  box->SetItemIndex(0);
  EXPECT_EQ(box->Get_ID(), 5);
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(box->Get_ID(), 10);
  QTest::keyClick(box, Qt::Key_Up);
  QTest::keyClick(box, Qt::Key_Up);  // not above the first
  EXPECT_EQ(box->ItemIndex(), 0);
}

TEST_F(ComboBox, InitFromATableByNumbersAndByNames) {
  auto people = makeTable({{7, "Иван", "Батак", ""}, {8, "Мария", "Пещера", "бележка"}});
  // By numbers the ID field comes first and the text field second, the reverse of the call by
  // names below.
  EXPECT_TRUE(box->Init(*people, 0, 1));
  EXPECT_EQ(box->Items(), QStringList({"Иван", "Мария"}));
  EXPECT_TRUE(box->Set_ID(8));
  EXPECT_TRUE(box->Init(*people, QString("Grad"), QString("ID")));  // text field first
  EXPECT_EQ(box->Items(), QStringList({"Батак", "Пещера"}));
  EXPECT_TRUE(box->Set_ID(7));
  EXPECT_EQ(box->text(), "Батак");
  // The optional third number picks the field behind Get_pref and the fourth the one behind
  // Get_term, which stays 0 when it is not given.
  EXPECT_TRUE(box->Init(*people, 0, 1, 2));
  box->Set_ID(8);
  EXPECT_EQ(box->Get_pref(), "Пещера");
  EXPECT_EQ(box->Get_term(), 0);
  EXPECT_TRUE(box->Init(*people, 0, 1, 2, 0));
  box->Set_ID(8);
  EXPECT_EQ(box->Get_term(), 8);
  // A failed Init does not keep the former items: both the list and the text end up empty.
  EXPECT_FALSE(box->Init(*people, QString("Ime"), QString("Nyama")));  // a missing field
  EXPECT_TRUE(box->Items().isEmpty());
  EXPECT_TRUE(box->text().isEmpty());
}

TEST_F(ComboBox, TypingFiltersTheDropDownAndEnterChooses) {
  box->SetFilterType(ftContaining);
  box->setFocus();
  typeText(box, "р");
  ASSERT_TRUE(box->Dropped());
  THintListBox* list = box->DropDownList();
  // Reads the rows anew at each call, since the filter changes them between the checks.
  const auto rows = [list] {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->RowText(i);
    return out;
  };
  EXPECT_EQ(rows(), QStringList({"Брацигово", "Велинград", "Пещера"}));  // sorted, "Батак" out
  // The next letters are typed in the list: it filters and the box takes them too.
  typeText(list, "а");
  EXPECT_EQ(rows(), QStringList({"Брацигово", "Велинград", "Пещера"}));
  // The box now holds "рац", which is found inside "Брацигово" alone, so Enter has one row to
  // choose.
  typeText(list, "ц");
  EXPECT_EQ(rows(), QStringList({"Брацигово"}));
  EXPECT_EQ(box->text(), "рац");
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_FALSE(box->Dropped());
  EXPECT_EQ(box->Get_ID(), 30);
  EXPECT_EQ(box->text(), "Брацигово");
  EXPECT_EQ(closes, 1);
  // Esc closes without accepting.
  typeText(box, "п");
  QTest::keyClick(box->DropDownList(), Qt::Key_Escape);
  EXPECT_FALSE(box->Dropped());
  EXPECT_EQ(box->Get_ID(), 30);
  EXPECT_EQ(closes, 2);
}

// Runs with the filter type the box starts with: all four rows stay and a letter moves the
// selection. The first "б" selects "Батак", the second goes on to "Брацигово", the next row with
// that letter.
TEST_F(ComboBox, FirstLetterModeSelectsAndTheBoxTakesNoText) {
  box->setFocus();
  typeText(box, "б");
  ASSERT_TRUE(box->Dropped());
  THintListBox* list = box->DropDownList();
  EXPECT_EQ(list->count(), 4);
  EXPECT_EQ(list->RowText(list->currentRow()), "Батак");
  typeText(list, "б");
  EXPECT_EQ(list->RowText(list->currentRow()), "Брацигово");
  EXPECT_TRUE(box->text().isEmpty());
  box->CloseUp(true);
  EXPECT_EQ(box->Get_ID(), 30);
}

TEST_F(ComboBox, LeavingKeepsOnlyTheTextOfAnItemUnlessNewValuesAreAllowed) {
  // The match ignores case and the box then takes the item's own spelling.
  box->setText("пещера");
  leave();
  EXPECT_EQ(box->Get_ID(), 40);
  EXPECT_EQ(box->text(), "Пещера");
  box->setText("Нов град");
  leave();
  EXPECT_EQ(box->ItemIndex(), -1);
  EXPECT_TRUE(box->text().isEmpty());
  box->AllowNewValues = true;
  box->setText("Нов град");
  leave();
  EXPECT_EQ(box->ItemIndex(), -1);
  EXPECT_EQ(box->text(), "Нов град");
  EXPECT_EQ(box->toolTip(), "Нов град");
}

TEST_F(ComboBox, CheckListCommandsAndTheCheckedItems) {
  box->SetCheckBoxes(true);
  box->SetCheckedItem(1, true);
  // Checking the same item twice must leave one entry in the checked list, not two.
  box->SetCheckedItem(1, true);
  box->DropDown();
  // The cast holds because SetCheckBoxes(true) was called before the drop-down was opened.
  auto* checks = static_cast<THintCheckListBox*>(box->DropDownList());
  QList<QVariant> seen;
  checks->GetCheckedItems(seen);
  EXPECT_EQ(seen, QList<QVariant>{1});
  // The command is static and takes no box: it works on the list that is dropped down, and the box
  // reports the new checks at once.
  TComboBoxNew::CheckMenuCommand(3);  // invert
  EXPECT_FALSE(box->GetCheckItem(1));
  EXPECT_TRUE(box->GetCheckItem(0) && box->GetCheckItem(2) && box->GetCheckItem(3));
  TComboBoxNew::CheckMenuCommand(2);
  TComboBoxNew::CheckMenuCommand(4);  // nothing checked: the list stays whole
  EXPECT_EQ(checks->count(), 4);
  box->SetCheckedItem(3, true);
  // With one of four items checked, command 5 leaves the three unchecked rows and command 4 the
  // single checked one. Command 4 starts again from all items, not from the rows that 5 left.
  TComboBoxNew::CheckMenuCommand(5);
  EXPECT_EQ(checks->count(), 3);
  TComboBoxNew::CheckMenuCommand(4);
  ASSERT_EQ(checks->count(), 1);
  EXPECT_EQ(checks->RowText(0), "Пещера");
  // Row 0 of the narrowed list is item 3 of the box, so the change must come back under the item's
  // index and not under its row.
  checks->item(0)->setCheckState(Qt::Unchecked);
  box->CloseUp(true);
  EXPECT_FALSE(box->GetCheckItem(3));
}

TEST_F(ComboBox, DropDownMovesInsideTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The box starts 140 pixels from the right edge and ends about 28 above the bottom, so a list
  // 250 wide fits neither to the right nor below.
  form.move(screen.width() - 150, screen.height() - 60);
  box->DropDownWidth = 250;
  box->DropDown();
  const QRect window = box->GetGlobalFormHandle()->geometry();
  const QPoint corner = box->mapToGlobal(QPoint(0, box->height()));
  EXPECT_EQ(window.width(), 250);
  EXPECT_EQ(window.left(), screen.width() - 250 - 5);
  // The corner is the bottom left of the box; taking off the box's height gives its top, where the
  // window has to end.
  EXPECT_EQ(window.top(), corner.y() - window.height() - box->height());
  // The height is that of eight rows plus 4 pixels, although the box has four items.
  EXPECT_EQ(window.height(), box->DropDownList()->sizeHintForRow(0) * 8 + 4);
}

}  // namespace combo_box_new_test
