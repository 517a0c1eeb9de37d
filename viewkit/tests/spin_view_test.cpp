// The spin view: wrap-around stepping, the keyboard (Home and digits, End, Backspace, pages), the
// button at the right edge and the owner drawing of the shown index.
#include "viewkit/spin_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <climits>

namespace spin_view_test {

// Drives a TSpinView through direct calls and through simulated keys and mouse clicks, then checks
// the selected index, the change reports, the button geometry and the owner drawing. A widget
// needs a QApplication, so the suite set-up provides one before the first fixture constructs its
// view. The tests set the low bound and count through Range, and the indexes then run from lo to
// lo + count - 1.
class SpinView : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // QApplication keeps references to argc and argv, so these must outlive the set-up function.
    static int argc = 1;
    static char name[] = "viewkit_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }

  void Range(int lo, int count) {
    view.SetLoBound(lo);
    view.SetCount(count);
  }

  void Keys(std::initializer_list<Qt::Key> keys) {
    for (Qt::Key k : keys) QTest::keyClick(&view, k);
  }

  TSpinView view;
};

// DownClick goes to the next higher index and UpClick to the next lower one.
TEST_F(SpinView, StepsWrapAroundAtBothEnds) {
  Range(1, 5);
  view.SetSelected(5);
  view.DownClick();
  EXPECT_EQ(view.Selected(), 1);
  view.UpClick();
  EXPECT_EQ(view.Selected(), 5);
  view.UpClick();
  EXPECT_EQ(view.Selected(), 4);
}

TEST_F(SpinView, KeyboardSelects) {
  Range(1, 50);
  struct Case {
    std::initializer_list<Qt::Key> keys;
    int selected;
  } cases[] = {
      {{Qt::Key_Home, Qt::Key_1, Qt::Key_2}, 12},
      {{Qt::Key_Home, Qt::Key_3}, 3},
      {{Qt::Key_Home, Qt::Key_4, Qt::Key_2, Qt::Key_7}, 1},  // 427 is past the end: back to the start
      {{Qt::Key_End}, 50},
      {{Qt::Key_End, Qt::Key_Backspace}, 5},
      {{Qt::Key_End, Qt::Key_PageDown}, 1},
      {{Qt::Key_Home, Qt::Key_PageUp}, 50},
  };
  // Home begins a new number: 1 and 2 after it give 12, whereas appending to the shown 1 would
  // give 11 first. Backspace drops the last digit, so 50 becomes 5.
  for (const Case& c : cases) {
    view.SetSelected(1);
    Keys(c.keys);
    EXPECT_EQ(view.Selected(), c.selected);
  }
}

TEST_F(SpinView, TypedDigitsNeverOverflow) {
  // The indexes run from 0 to INT_MAX - 1, so the range leaves almost no room above it in an int.
  Range(0, INT_MAX);
  view.SetSelected(300000000);
  QTest::keyClick(&view, Qt::Key_9);  // 3 000 000 009 does not fit: wraps to the start
  EXPECT_EQ(view.Selected(), 0);
}

TEST_F(SpinView, EmptyRangeShowsTheLowBoundAndReportsChanges) {
  int changes = 0;
  // Set before Range, so that the changes made by setting the bound and the count are counted too.
  view.OnChange = [&](TSpinView& v) {
    EXPECT_EQ(&v, &view);
    ++changes;
  };
  Range(7, 0);
  EXPECT_EQ(view.Selected(), 7);
  view.DownClick();
  EXPECT_EQ(view.Selected(), 7);
  // Matches one report each for SetLoBound, SetCount and DownClick, although the step leaves the
  // selection at 7.
  EXPECT_EQ(changes, 3);
}

TEST_F(SpinView, ButtonSitsAtTheRightEdgeAndClicksStep) {
  Range(1, 5);
  view.resize(160, 40);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  const auto buttons = view.findChildren<QToolButton*>();
  ASSERT_EQ(buttons.size(), 2);
  for (QToolButton* b : buttons) {
    const QPoint topLeft = b->mapTo(&view, QPoint(0, 0));
    EXPECT_EQ(topLeft.x(), 160 - TSpinView::kButtonWidth);
    EXPECT_EQ(b->width(), TSpinView::kButtonWidth);
  }
  // The arrow type tells the buttons apart, so the order of findChildren does not matter.
  QToolButton* up = buttons[0]->arrowType() == Qt::UpArrow ? buttons[0] : buttons[1];
  QToolButton* down = up == buttons[0] ? buttons[1] : buttons[0];
  QTest::mouseClick(down, Qt::LeftButton);
  EXPECT_EQ(view.Selected(), 2);
  QTest::mouseClick(up, Qt::LeftButton);
  QTest::mouseClick(up, Qt::LeftButton);
  // From 2 the first click gives 1 and the second wraps to 5.
  EXPECT_EQ(view.Selected(), 5);

  view.resize(10, 5);  // never below 100 × 20
  EXPECT_GE(view.width(), 100);
  EXPECT_GE(view.height(), 20);
}

TEST_F(SpinView, OwnerDrawsTheShownIndexLeftOfTheButton) {
  Range(1, 9);
  view.SetSelected(4);
  view.resize(120, 30);
  int drawnIndex = -1;
  QRect drawnRect;
  view.OnDraw = [&](TSpinView&, int index, const QRect& rect, QPainter&) {
    drawnIndex = index;
    drawnRect = rect;
  };
  view.show();
  // Renders the widget at once, so OnDraw has run before the checks; -1 would show that it had
  // not.
  view.grab();
  EXPECT_EQ(drawnIndex, 4);
  EXPECT_EQ(drawnRect, QRect(0, 0, 120 - TSpinView::kButtonWidth, 30));
}

}  // namespace spin_view_test
