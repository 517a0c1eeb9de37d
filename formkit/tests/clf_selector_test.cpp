// The classifier selector and its search window: keys of the choice, the filtered list, refills,
// typed numbers, the window's place and its keys.
#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <memory>

#include "formkit/clf_data_set.h"
#include "formkit/clf_selector.h"
#include "formkit/clf_selector_wnd.h"
#include "formkit/tests/message_box_answer.h"
#include "formkit/tests/qt_app_fixture.h"
#include "formkit/tests/typing.h"

namespace clf_selector_test {

class ClfSelector : public QtAppTest {
protected:
  void SetUp() override {
    fill({{1, 12, "12", "н.", "Нива"},
          {2, 3, "3", "л.", "Ливада 12"},
          {3, 7, "7", "", "Гора 7"},
          {4, 8, "8", "", "ЛОЗЕ"}});
    selector.resize(300, 22);
    selector.SetClfDataSet(&list);
    selector.OnClfChanged = [this] { ++changes; };
  }
  void fill(const std::vector<TClfData>& entries) {
    list.Clear();
    for (const TClfData& e : entries) list.Add(e);
  }
  // Runs the lookup while `inside` acts on the open window.
  void lookup(std::function<void(TClfSelectorWnd*)> inside) {
    whenModal<TClfSelectorWnd>(std::move(inside));
    selector.OnChangeClfClick();
  }

  TClfDataSet list;
  TClfSelector selector;
  int changes = 0;
};

QStringList listed(const TClfDataSet& ds) {
  QStringList out;
  for (int row = 0; row < ds.ListCount(); ++row) out << ds.List_OnData(row);
  return out;
}

TEST_F(ClfSelector, FilterListsByNumberAndNameAndAnEntryTwiceWhenBothMatch) {
  list.SetOptions(coUseNumber | coUsePrefix);
  list.SetFilter("7");
  list.SetFilterActive(true);
  EXPECT_EQ(listed(list), QStringList({"(7)  Гора 7", "(7)  Гора 7"}));
  EXPECT_EQ(list.List_OnDataObject(0), list.List_OnDataObject(1));
  list.SetFilter("лоз");  // the table's lower case: "ЛОЗЕ" matches
  EXPECT_EQ(listed(list), QStringList({"(8)  ЛОЗЕ"}));
  list.SetFilter("12");
  EXPECT_EQ(listed(list), QStringList({"(12) н. Нива", "(3) л. Ливада 12"}));
  list.SetOptions(coUseNumber | coUseTextNumber);
  list.SetFilter("1");  // text numbers containing it, names containing it
  EXPECT_EQ(listed(list), QStringList({"(12) Нива", "(3) Ливада 12"}));
  list.SetFilter("");
  EXPECT_FALSE(list.FilterActive());
  EXPECT_EQ(list.ListCount(), 4);
}

// Names and text numbers are folded when the list is filled: any case of a Latin or Cyrillic letter
// typed finds them, and a refilled list is searched in its new entries only.
TEST_F(ClfSelector, FilterIgnoresTheCaseOfLatinAndCyrillicLettersAndFollowsARefill) {
  fill({{1, 12, "12А", "", "Нива"}, {2, 3, "3b", "", "ЛИВАДА Горна"}, {3, 7, "7", "", "гора"}});
  list.SetOptions(coUseNumber | coUseTextNumber);
  list.SetFilterActive(true);
  const struct {
    const char* typed;
    QStringList listed;
  } cases[] = {
      {"НИВ", {"(12А) Нива"}},
      {"нИв", {"(12А) Нива"}},
      {"ливада", {"(3b) ЛИВАДА Горна"}},
      {"ГОР", {"(3b) ЛИВАДА Горна", "(7) гора"}},
      {"12а", {"(12А) Нива"}},  // the text number, in the other case
      {"3B", {"(3b) ЛИВАДА Горна"}},
      {"a", {}},  // a Latin letter is not the Cyrillic one that looks like it
      {"лозе", {}},
  };
  for (const auto& c : cases) {
    list.SetFilter(QString::fromUtf8(c.typed));
    EXPECT_EQ(listed(list), c.listed) << c.typed;
  }
  fill({{5, 9, "9", "", "ЛОЗЕ"}});
  list.SetFilter("ниВ");
  list.SetFilterActive(true);
  EXPECT_EQ(listed(list), QStringList());
  list.SetFilter("лоз");
  EXPECT_EQ(listed(list), QStringList({"(9) ЛОЗЕ"}));
}

TEST_F(ClfSelector, SelectComparesOneKeyWhileATypedNumberMatchesAny) {
  list.SetOptions(coUseID | coUseNumber);
  TClfData key;
  key.ID = 3;
  key.Number = 12;
  selector.SelectClf(key);
  ASSERT_NE(selector.GetSelectedClfData(), nullptr);
  EXPECT_EQ(selector.GetSelectedClfData()->Name, "Гора 7");  // by ID, the number ignored
  EXPECT_EQ(selector.NumberBox()->text(), "7");
  EXPECT_EQ(changes, 0);
  // A typed 4 is no number of an entry but the ID of "ЛОЗЕ".
  selector.NumberBox()->setText("4");
  QTest::keyClick(selector.NumberBox(), Qt::Key_Return);
  EXPECT_EQ(selector.TextBox()->text(), "ЛОЗЕ");
  EXPECT_EQ(changes, 1);
  selector.NumberBox()->setText("12");
  QTest::keyClick(selector.NumberBox(), Qt::Key_Return);
  EXPECT_EQ(selector.TextBox()->text(), "Нива");
  selector.NumberBox()->setText("99");  // no match: unchanged
  QTest::keyClick(selector.NumberBox(), Qt::Key_Return);
  EXPECT_EQ(selector.GetSelectedClfData()->Name, "Нива");
  selector.NumberBox()->setText("дванайсет");
  QTest::keyClick(selector.NumberBox(), Qt::Key_Return);
  EXPECT_TRUE(selector.NumberBox()->text().isEmpty());
  EXPECT_EQ(selector.GetSelectedClfData()->Name, "Нива");
  EXPECT_EQ(changes, 2);
  list.SetOptions(coUseNumber | coUsePrefix);
  selector.ShowSelectedClf();
  EXPECT_EQ(selector.TextBox()->text(), "н.Нива");
}

TEST_F(ClfSelector, ANumberLeftWithTabIsTakenAnEmptiedBoxChoosesNoneAndANumberOfNoEntryGivesTheBoxBack) {
  list.SetOptions(coUseNumber);
  const auto leave = [this] {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(selector.NumberBox(), &out);
  };
  struct Case {
    const char* typed;
    const char* chosen;  // the entry's name after the box is left, empty for none
    const char* shown;   // the number box then
  };
  const Case cases[] = {{"3", "Ливада 12", "3"},
                        {"99", "Ливада 12", "3"},
                        {"дванайсет", "Ливада 12", "3"},
                        {"12", "Нива", "12"},
                        {"", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    selector.NumberBox()->selectAll();
    if (*c.typed)
      typeText(selector.NumberBox(), QString::fromUtf8(c.typed));
    else
      QTest::keyClick(selector.NumberBox(), Qt::Key_Backspace);
    leave();
    const TClfData* chosen = selector.GetSelectedClfData();
    EXPECT_EQ(chosen ? chosen->Name : QString(), QString::fromUtf8(c.chosen));
    EXPECT_EQ(selector.NumberBox()->text(), c.shown);
  }
  // A box left as the choice showed it changes nothing.
  const int before = changes;
  leave();
  EXPECT_EQ(changes, before);
}

TEST_F(ClfSelector, RefillKeepsTheChoiceByItsKeyOrEmptiesTheBoxesQuietly) {
  list.SetOptions(coUseNumber);
  TClfData key;
  key.Number = 7;
  selector.SelectClf(key);
  fill({{10, 7, "7", "", "Гора (нова)"}, {11, 9, "9", "", "Пасище"}});
  EXPECT_EQ(selector.GetSelectedClfData(), nullptr);  // no pointer into freed entries
  EXPECT_EQ(selector.TextBox()->text(), "Гора 7");    // the old text until the update
  list.UpdateControls();
  ASSERT_NE(selector.GetSelectedClfData(), nullptr);
  EXPECT_EQ(selector.GetSelectedClfData()->ID, 10);
  EXPECT_EQ(selector.TextBox()->text(), "Гора (нова)");
  fill({{12, 1, "1", "", "Нива"}});
  list.UpdateControls();
  EXPECT_EQ(selector.GetSelectedClfData(), nullptr);
  EXPECT_TRUE(selector.NumberBox()->text().isEmpty());
  EXPECT_TRUE(selector.TextBox()->text().isEmpty());
  EXPECT_EQ(changes, 0);
}

TEST_F(ClfSelector, LayoutFollowsTheRatioAndTheNumberOption) {
  list.SetOptions(coUseNumber);
  EXPECT_EQ(selector.LookupButton()->geometry(), QRect(278, 0, 22, 22));
  EXPECT_EQ(selector.NumberBox()->geometry(), QRect(0, 0, 83, 22));  // trunc(278 * 0.3)
  EXPECT_EQ(selector.TextBox()->geometry(), QRect(83, 0, 195, 22));
  selector.SetNumberTextRatio(1.5);  // ignored
  selector.SetNumberTextRatio(0.5);
  EXPECT_EQ(selector.NumberBox()->width(), 139);
  list.SetOptions({});
  EXPECT_TRUE(selector.NumberBox()->isHidden());
  EXPECT_EQ(selector.TextBox()->geometry(), QRect(0, 0, 278, 22));
}

TEST_F(ClfSelector, LookupTypesASearchAndChoosesWithOk) {
  list.SetOptions(coUseNumber);
  lookup([](TClfSelectorWnd* w) {
    EXPECT_EQ(w->windowTitle(), "Избор на класификатор");
    EXPECT_EQ(w->lbClf->count(), 4);
    EXPECT_EQ(w->lbClf->currentRow(), -1);
    typeText(w->edSearch, "ли");
    EXPECT_EQ(w->lbClf->count(), 1);
    QTest::keyClick(w->edSearch, Qt::Key_Down);
    EXPECT_EQ(w->lbClf->currentRow(), 0);
    QTest::keyClick(w->edSearch, Qt::Key_Down);  // the last row stays
    QTest::keyClick(w->edSearch, Qt::Key_Up);    // and so does the first
    EXPECT_EQ(w->lbClf->currentRow(), 0);
    w->OKBtn->click();
  });
  EXPECT_EQ(selector.TextBox()->text(), "Ливада 12");
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(list.FilterActive());
  // The window opens on the chosen row, with the old search text but every entry listed.
  lookup([](TClfSelectorWnd* w) {
    EXPECT_EQ(w->edSearch->text(), "ли");
    EXPECT_EQ(w->lbClf->count(), 4);
    EXPECT_EQ(w->lbClf->currentRow(), 1);
    w->CancelBtn->click();
  });
  EXPECT_EQ(selector.TextBox()->text(), "Ливада 12");
  EXPECT_EQ(changes, 1);
  // OK without a row clears the choice and tells so.
  lookup([](TClfSelectorWnd* w) {
    w->lbClf->setCurrentRow(-1);
    w->OKBtn->click();
  });
  EXPECT_EQ(selector.GetSelectedClfData(), nullptr);
  EXPECT_EQ(changes, 2);
}

TEST_F(ClfSelector, LookupWindowOpensAboveASelectorNearTheBottomOfTheScreen) {
  QWidget form;
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  form.setGeometry(40, screen.height() - 60, 320, 40);
  selector.setParent(&form);
  selector.move(10, 10);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QRect opened;
  lookup([&](TClfSelectorWnd* w) {
    opened = w->geometry();
    w->reject();
  });
  const QPoint corner = selector.mapToGlobal(QPoint(0, selector.height()));
  EXPECT_EQ(opened.top(), corner.y() - (opened.height() + selector.height()));
  EXPECT_EQ(opened.left(), corner.x());
  EXPECT_EQ(opened.width(), selector.width());
  selector.setParent(nullptr);
}

// The program losing the activation while the window has it closes the window without a choice.
// A loss still on its way from before the window came up (a window of the program closed before its
// activation came) is not the user's and leaves it open.
TEST_F(ClfSelector, LosingTheActivationClosesTheWindowOnlyOnceItHadTheActivation) {
  const struct {
    const char* name;
    bool lossBeforeTheWindow;
    bool closes;
  } cases[] = {{"loss while the window is up", false, true}, {"loss from before the window", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QWidget> stays;
    if (c.lossBeforeTheWindow) {
      stays = std::make_unique<QWidget>();
      stays->show();
      ASSERT_TRUE(QTest::qWaitForWindowActive(stays.get()));
      QWidget gone;
      gone.show();  // closed before its activation comes, which then finds no window to activate
    }
    bool reached = false, closed = false;
    lookup([&](TClfSelectorWnd* w) {
      reached = true;
      if (!c.lossBeforeTheWindow) emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
      closed = !w->isVisible();
      if (!closed) w->CancelBtn->click();
    });
    if (!c.lossBeforeTheWindow) emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(reached);
    EXPECT_EQ(closed, c.closes);
    EXPECT_EQ(changes, 0);
  }
}

TEST_F(ClfSelector, ClearActionWorksOnlyWithAChoice) {
  list.SetOptions(coUseNumber);
  TClfSelectorWnd* w = selector.LookupWindow();
  emit w->mnuClf->aboutToShow();
  EXPECT_FALSE(w->acClear->isEnabled());
  TClfData key;
  key.Number = 8;
  selector.SelectClf(key);
  emit w->mnuClf->aboutToShow();
  EXPECT_TRUE(w->acClear->isEnabled());
  w->acClear->trigger();
  EXPECT_EQ(selector.GetSelectedClfData(), nullptr);
  EXPECT_EQ(changes, 1);
}

}  // namespace clf_selector_test
