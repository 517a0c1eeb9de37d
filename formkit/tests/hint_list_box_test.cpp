// The filtered lists: typed filters of every kind with Cyrillic case and Latin look-alikes, the
// first-letter steps, the filter by objects, the row hint and the check list.
#include <QTest>

#include "formkit/better_hint_window.h"
#include "formkit/hint_check_list_box.h"
#include "formkit/hint_list_box.h"
#include "formkit/tests/qt_app_fixture.h"
#include "formkit/tests/typing.h"

namespace hint_list_box_test {

// "Арда" and "Арена" begin with Cyrillic А, "Arena" with the Latin A that looks the same.
const QStringList kRows = {"Арда", "Бели Искър", "арена", "Arena", "Вит", "Искрец", "БЕЛИ ЛОМ"};

QStringList rows(const THintListBox& list) {
  QStringList out;
  for (int i = 0; i < list.count(); ++i) out << list.RowText(i);
  return out;
}

class FilteredList : public QtAppTest {
protected:
  void SetUp() override {
    list.resize(200, 150);
    list.SetItems(kRows);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  }
  THintListBox list;
};

struct FilterCase {
  TFilterType type;
  QString text;
  QStringList expected;
};

TEST_F(FilteredList, EachFilterKindNarrowsWithTheTablesCaseRules) {
  const FilterCase cases[] = {
      {ftContaining, "ар", {"Арда", "арена"}},  // Latin "Arena" stays out
      {ftContaining, "ИСК", {"Бели Искър", "Искрец"}},
      {ftContaining, "бели", {"Бели Искър", "БЕЛИ ЛОМ"}},
      {ftContaining, "ar", {"Arena"}},
      {ftStarting, "и", {"Искрец"}},
      {ftStarting, "бели л", {"БЕЛИ ЛОМ"}},
      {ftEqual, "Вит", {"Вит"}},
      {ftEqual, "вит", {}},  // equality keeps case
      {ftContaining, "", kRows},
  };
  for (const FilterCase& c : cases) {
    list.SetItems(kRows);
    list.SetFilterType(c.type);
    list.SetFilter(c.text);
    EXPECT_EQ(rows(list), c.expected) << c.text.toStdString();
    EXPECT_EQ(list.Engine().HiddenCount(), kRows.size() - c.expected.size());
  }
}

TEST_F(FilteredList, TypedTextNarrowsAndBackspaceBringsRowsBackInSortedOrder) {
  list.setSortingEnabled(true);
  list.SetItems(kRows);
  list.SetFilterType(ftContaining);
  list.setFocus();
  typeText(&list, "ис");
  EXPECT_EQ(rows(list), QStringList({"Бели Искър", "Искрец"}));
  EXPECT_EQ(list.currentRow(), 0);
  QTest::keyClick(&list, Qt::Key_Backspace);
  EXPECT_EQ(list.TypedText(), "и");
  EXPECT_EQ(rows(list), QStringList({"БЕЛИ ЛОМ", "Бели Искър", "Вит", "Искрец"}));
  QTest::keyClick(&list, Qt::Key_Backspace);
  EXPECT_EQ(rows(list), QStringList({"Arena", "Арда", "БЕЛИ ЛОМ", "Бели Искър", "Вит", "Искрец", "арена"}));
  // Every row keeps its object through the moves.
  for (int i = 0; i < list.count(); ++i) EXPECT_EQ(list.RowObject(i).toInt(), kRows.indexOf(list.RowText(i)));
}

TEST_F(FilteredList, RowsComingBackIntoAnUnsortedListLandAtItsEnd) {
  list.SetFilterType(ftStarting);
  list.SetFilter("и");
  EXPECT_EQ(rows(list), QStringList({"Искрец"}));
  list.SetFilter("");
  EXPECT_EQ(rows(list), QStringList({"Искрец", "БЕЛИ ЛОМ", "Вит", "Arena", "арена", "Бели Искър", "Арда"}));
}

TEST_F(FilteredList, FirstLetterStepsThroughItsRowsAndWraps) {
  list.SetFilterType(ftFirstLetter);
  list.setFocus();
  typeText(&list, "б");
  EXPECT_EQ(list.currentRow(), 1);
  typeText(&list, "б");
  EXPECT_EQ(list.currentRow(), 6);
  typeText(&list, "б");
  EXPECT_EQ(list.currentRow(), 1);        // wrapped to the first of them
  EXPECT_EQ(list.count(), kRows.size());  // nothing hidden
  typeText(&list, "а");                   // the last letter counts: Cyrillic а, not the Latin A of "Arena"
  EXPECT_EQ(list.currentRow(), 2);
  typeText(&list, "я");  // no row: the selection stays
  EXPECT_EQ(list.currentRow(), 2);
}

TEST_F(FilteredList, FilterByObjectsKeepsOneRowPerObject) {
  list.Engine().DoFilterByListOfIDS({});
  EXPECT_EQ(rows(list), kRows);
  list.Engine().DoFilterByListOfIDS({4, 0, 4});
  EXPECT_EQ(rows(list), QStringList({"Арда", "Вит"}));
  list.Engine().DoFilterByListOfIDS({6});
  EXPECT_EQ(rows(list), QStringList({"БЕЛИ ЛОМ"}));
}

TEST_F(FilteredList, HintShowsARowTooWideForTheList) {
  const QString wide = "Поземлен имот в местността Под селото, землище Горно Нановско";
  list.SetItems({"Вит", wide});
  const QRect narrow = list.visualRect(list.model()->index(0, 0));
  QTest::mouseMove(list.viewport(), narrow.center());
  EXPECT_EQ(list.ShownHint(), nullptr);
  const QRect row = list.visualRect(list.model()->index(1, 0));
  QTest::mouseMove(list.viewport(), QPoint(10, row.center().y()));
  ASSERT_NE(list.ShownHint(), nullptr);
  EXPECT_EQ(list.ShownHint()->Text(), wide);
  const QPoint rowTop = list.viewport()->mapToGlobal(row.topLeft());
  EXPECT_EQ(list.ShownHint()->geometry().top(), rowTop.y() + row.height() + 5);
  EXPECT_GT(list.ShownHint()->width(), list.width());
  list.clearFocus();
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&list, &leave);
  EXPECT_EQ(list.ShownHint(), nullptr);
}

TEST_F(FilteredList, CheckListKeepsChecksByObjectAndEscEndsTyping) {
  THintCheckListBox checks;
  checks.SetItems(kRows);
  checks.SetCheckedItems({1, 4});
  QList<QVariant> checked;
  checks.GetCheckedItems(checked);
  EXPECT_EQ(checked, QList<QVariant>({1, 4}));
  bool closed = false;
  checks.OnCloseDropDown = [&] { closed = true; };
  checks.SetFilterType(ftContaining);
  typeText(&checks, "ви");
  EXPECT_EQ(rows(checks), QStringList({"Вит"}));
  QTest::keyClick(&checks, Qt::Key_Escape);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(checks.TypedText().isEmpty());
  EXPECT_EQ(rows(checks), QStringList({"Вит"}));  // Esc ends there, without filtering again
}

}  // namespace hint_list_box_test
