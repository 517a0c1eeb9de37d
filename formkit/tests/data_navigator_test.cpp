// The data navigators over a small table: button states at the ends and while editing, edits posted
// and cancelled, the delete question, captions, and the panel navigator's sizing and keys.
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include "formkit/better_navigator.h"
#include "formkit/db_navigator2.h"
#include "formkit/tests/db_widget_fixture.h"
#include "formkit/tests/message_box_answer.h"

namespace data_navigator_test {

// Clicks the navigator's buttons over a table of three people and compares the enabled state of
// all the buttons with expected patterns, one for each cursor or editing situation. The buttons
// act on the table, and the table's own changes come back to the button states, so the tests move
// the cursor from both sides. OnClick records the buttons pressed, in order. Tests that raise a
// message box must arm its answer before the click, because the click does not return until the
// box is closed.
const std::vector<DbWidgetTest::Person> kThree = {
    {1, "Иван", "София", ""}, {2, "Мария", "Батак", ""}, {3, "Стоян", "Варна", ""}};

// Collects the states in the order of the TNavigateBtn values, which the expected vectors below
// must follow. A Qt child of a disabled widget reports itself disabled, so switching off the whole
// navigator gives kNone.
std::vector<bool> states(const TDataNavigator& nav) {
  std::vector<bool> out;
  for (int i = 0; i < kNavButtonCount; ++i) out.push_back(nav.Button(static_cast<TNavigateBtn>(i))->isEnabled());
  return out;
}

// first prior next last insert delete edit post cancel refresh
const std::vector<bool> kAtFirst = {false, false, true, true, true, true, true, false, false, true};
const std::vector<bool> kInside = {true, true, true, true, true, true, true, false, false, true};
const std::vector<bool> kAtLast = {true, true, false, false, true, true, true, false, false, true};
// While editing, Edit gives way to Post and Cancel, and the moves are on even at the first row,
// where this state is tested.
const std::vector<bool> kEditing = {true, true, true, true, true, true, false, true, true, true};
// Without rows there is nothing to move to or delete, but Insert, Edit and Refresh stay on.
const std::vector<bool> kEmpty = {false, false, false, false, true, false, true, false, false, true};
// The parentheses matter: they give a count and a value, where braces would be read as a list of
// elements.
const std::vector<bool> kNone(kNavButtonCount, false);

class Navigator : public DbWidgetTest {
protected:
  void SetUp() override {
    DbWidgetTest::SetUp();
    table = makeTable(kThree);
    nav.SetDataSet(table.get());
    nav.OnClick = [this](TNavigateBtn b) { clicked.push_back(b); };
  }
  // Declared before the navigator and so destroyed after it, which lets the navigator unlink from
  // a table that still exists.
  std::unique_ptr<db::Table> table;
  TDBNavigator2 nav;
  std::vector<TNavigateBtn> clicked;
};

TEST_F(Navigator, ButtonStatesFollowTheCursorAndTheEditing) {
  EXPECT_EQ(states(nav), kAtFirst);
  nav.Button(nbNext)->click();
  EXPECT_EQ(table->field(0).asInt(), 2);
  EXPECT_EQ(states(nav), kInside);
  nav.Button(nbLast)->click();
  EXPECT_EQ(states(nav), kAtLast);  // the row number is not known there: found by a quiet step
  EXPECT_EQ(table->field(0).asInt(), 3);
  // Moves the table without a button, so the states must follow the table's own notice; the move
  // is also absent from the recorded clicks below.
  table->findKey({db::Value(1)});
  EXPECT_EQ(states(nav), kAtFirst);
  nav.Button(nbEdit)->click();
  EXPECT_EQ(states(nav), kEditing);
  table->field(1).setString("Иван Иванов");
  nav.Button(nbPost)->click();
  EXPECT_EQ(table->field(1).asString(), "Иван Иванов");
  nav.Button(nbEdit)->click();
  // This value must be dropped by Cancel, leaving the name posted before it.
  table->field(1).setString("грешка");
  nav.Button(nbCancel)->click();
  EXPECT_EQ(table->field(1).asString(), "Иван Иванов");
  EXPECT_EQ(clicked, std::vector<TNavigateBtn>({nbNext, nbLast, nbEdit, nbPost, nbEdit, nbCancel}));
  nav.setEnabled(false);
  EXPECT_EQ(states(nav), kNone);
  nav.setEnabled(true);
  table->close();
  EXPECT_EQ(states(nav), kNone);
}

TEST_F(Navigator, EmptyTableLeavesTheMovesAndDeleteOff) {
  db_->emptyTable("Lica");
  // The rows were removed through the database, so the open table has to be refreshed to notice
  // it.
  table->refresh();
  EXPECT_EQ(states(nav), kEmpty);
  nav.Button(nbInsert)->click();
  table->field(0).setInt(9);
  table->field(1).setString("Нов");
  nav.Button(nbPost)->click();
  EXPECT_EQ(table->recordCount(), 1);
  EXPECT_TRUE(nav.Button(nbDelete)->isEnabled());  // one row: at both ends, still a row to delete
}

TEST_F(Navigator, DeleteAsksFirstAndCancelDeletesNothing) {
  // The answer is armed before the click because the question runs inside it; the count can then
  // be checked straight after.
  auto seen = answerNextMessageBox(QMessageBox::Cancel);
  nav.Button(nbDelete)->click();
  EXPECT_TRUE(seen->shown);
  EXPECT_EQ(seen->text, TDataNavigator::kDeleteQuestion);
  EXPECT_EQ(table->recordCount(), 3);
  EXPECT_EQ(clicked, std::vector<TNavigateBtn>({nbDelete}));  // OnClick all the same
  answerNextMessageBox(QMessageBox::Ok);
  nav.Button(nbDelete)->click();
  EXPECT_EQ(table->recordCount(), 2);
  // No answer is armed from here on: a question shown now would leave the test waiting.
  nav.ConfirmDelete = false;
  nav.Button(nbDelete)->click();
  EXPECT_EQ(table->recordCount(), 1);
}

TEST_F(Navigator, AFailedPostIsShownAndTheEditStays) {
  // The one field is required and is left without a value, so the post has to fail.
  db_->createTable("Req", {{"N", db::FieldType::Integer, 0, true}}, {});
  db::Table req(db_, "Req");
  req.open();
  nav.SetDataSet(&req);
  nav.Button(nbInsert)->click();
  auto seen = answerNextMessageBox(QMessageBox::Ok);
  nav.Button(nbPost)->click();
  EXPECT_TRUE(seen->shown);
  EXPECT_EQ(seen->title, "Внимание");
  // The failed post keeps the new row in the Insert state, so the user can correct it or, as here,
  // cancel it without a trace.
  EXPECT_EQ(req.state(), db::DataSetState::Insert);
  nav.Button(nbCancel)->click();
  EXPECT_EQ(req.recordCount(), 0);
  nav.SetDataSet(nullptr);  // req goes before the fixture's navigator, which would unlink from it
}

// The reverse of the fixture's usual order of destruction: the navigator must forget the table, or
// it would later unlink from one that is gone.
TEST_F(Navigator, ATableThatGoesFirstLeavesTheNavigatorWithoutData) {
  table.reset();  // as the table of a dialog goes before the dialog's widgets
  EXPECT_EQ(nav.DataSet(), nullptr);
  EXPECT_EQ(states(nav), kNone);
}

TEST_F(Navigator, PanelSharesItsWidthToThePixel) {
  // Qt holds back the resize event of a hidden widget until it is shown, so the navigator is shown
  // before its sizes are checked.
  nav.show();
  nav.SetAligned(true);
  nav.resize(200, 25);
  for (int i = 0; i < kNavButtonCount; ++i) EXPECT_EQ(nav.Button(static_cast<TNavigateBtn>(i))->width(), 20);
  // The 5 pixels left over from 10 buttons of 20 go to the odd places: 5 × 20 + 5 × 21 = 205, with
  // no gap at the right end.
  nav.resize(205, 25);
  for (int i = 0; i < kNavButtonCount; ++i)
    EXPECT_EQ(nav.Button(static_cast<TNavigateBtn>(i))->width(), i % 2 ? 21 : 20) << i;
  // QRect::right() is the last pixel inside, so a width of 205 ends at 204.
  EXPECT_EQ(nav.Button(nbRefresh)->geometry().right(), 204);
  // Too small a size is raised to 200 by 18, that is 20 pixels for each of the ten buttons.
  nav.resize(150, 10);
  EXPECT_EQ(nav.size(), QSize(200, 18));
  nav.SetAligned(false);
  nav.SetVisible({nbFirst, nbPrior, nbNext});
  // Unaligned, three buttons share 100 pixels as 33 each; the navigator shrinks to 99 and the
  // third button starts at 66.
  nav.resize(100, 25);
  EXPECT_EQ(nav.width(), 99);  // whole buttons only
  EXPECT_EQ(nav.Button(nbNext)->geometry(), QRect(66, 0, 33, 25));
  EXPECT_TRUE(nav.Button(nbLast)->isHidden());
  // In a layout it keeps the room of its buttons.
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  // The layout gives both widgets to the form, which deletes them. The text editor wants all the
  // room it can get and would squeeze a navigator that asked for none.
  auto* inLayout = new TDBNavigator2;
  layout->addWidget(inLayout);
  layout->addWidget(new QTextEdit);
  form.resize(300, 300);
  form.show();
  EXPECT_GE(inLayout->height(), 25);
  EXPECT_GE(inLayout->width(), 200);
}

TEST_F(Navigator, ArrowsMoveTheFocusMarkAndSpacePressesIt) {
  // With nbPrior hidden, the first Right must step over it to nbNext, and the third must stop at
  // nbLast.
  nav.SetVisible({nbFirst, nbNext, nbLast});
  nav.show();
  nav.setFocus();
  QTest::keyClick(&nav, Qt::Key_Right);
  EXPECT_EQ(nav.FocusedButton(), nbNext);
  QTest::keyClick(&nav, Qt::Key_Right);
  QTest::keyClick(&nav, Qt::Key_Right);
  EXPECT_EQ(nav.FocusedButton(), nbLast);
  QTest::keyClick(&nav, Qt::Key_Space);
  EXPECT_EQ(table->field(0).asInt(), 3);
  QTest::keyClick(&nav, Qt::Key_Space);  // disabled at the last row: nothing
  EXPECT_EQ(clicked.size(), 1u);
  QTest::keyClick(&nav, Qt::Key_Left);
  EXPECT_EQ(nav.FocusedButton(), nbNext);
  // The mark moves at the press already, while the table moves at the release that completes the
  // click.
  QTest::mousePress(nav.Button(nbFirst), Qt::LeftButton);
  EXPECT_EQ(nav.FocusedButton(), nbFirst);
  QTest::mouseRelease(nav.Button(nbFirst), Qt::LeftButton);
  EXPECT_EQ(table->field(0).asInt(), 1);
}

TEST_F(Navigator, CaptionsAndHints) {
  TBetterNavigator better;
  better.SetDataSet(table.get());
  EXPECT_EQ(better.Button(nbPost)->text(), "Запис");
  EXPECT_EQ(better.Button(nbPost)->toolTip(), "Запис на редакциите");
  EXPECT_EQ(better.Button(nbFirst)->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  better.SetShowCaptions(false);
  EXPECT_TRUE(better.Button(nbPost)->text().isEmpty());
  EXPECT_EQ(better.Button(nbFirst)->toolButtonStyle(), Qt::ToolButtonIconOnly);
  // Captions given while they are switched off are kept and appear when they are switched on
  // again. Three texts for ten buttons leave the rest without a caption.
  better.SetCaptions({"1", "2", "3"});
  EXPECT_TRUE(better.Button(nbFirst)->text().isEmpty());
  better.SetShowCaptions(true);
  EXPECT_EQ(better.Button(nbPrior)->text(), "2");
  EXPECT_TRUE(better.Button(nbLast)->text().isEmpty());
  // The given set overrules the data: Post is on though nothing is being edited, and Next is off
  // though the cursor is on the first of three rows.
  better.SetEnableButtons({nbFirst, nbPost});
  EXPECT_TRUE(better.Button(nbPost)->isEnabled());
  EXPECT_FALSE(better.Button(nbNext)->isEnabled());
  nav.SetHints({"", "Назад"});
  EXPECT_EQ(nav.Button(nbFirst)->toolTip(), "Първи запис");
  EXPECT_EQ(nav.Button(nbPrior)->toolTip(), "Назад");
  for (int i = 0; i < kNavButtonCount; ++i) EXPECT_FALSE(nav.Button(static_cast<TNavigateBtn>(i))->icon().isNull());
}

}  // namespace data_navigator_test
