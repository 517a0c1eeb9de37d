// The tool-window base: a frameless top-most window with its caption bar, rolled up to the bar and
// down again, each window by its own remembered height.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "edkit/tool_windows/a_tool_form.h"
#include "formkit/tests/qt_app_fixture.h"
#include "formkit/tool_header.h"

namespace a_tool_form_test {

class ToolFormTest : public QtAppTest {
protected:
  static void Show(TAToolForm& form, int height) {
    form.resize(200, height);
    form.show();
  }
  static int Rolled(const TAToolForm& form) { return form.Header->height() + TAToolForm::kRolledUpFrame; }
};

TEST_F(ToolFormTest, IsAFramelessTopMostToolWindowWithTheButtonAtTheRightOfItsBar) {
  TAToolForm form;
  form.setWindowTitle("Измерване");
  Show(form, 300);
  EXPECT_TRUE(form.windowFlags() & Qt::Tool);
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(form.Header->GetCaption(), "Измерване");
  EXPECT_EQ(form.bnRollup->parentWidget(), form.Header);
  EXPECT_EQ(form.bnRollup->size(), QSize(12, 12));
  EXPECT_EQ(form.bnRollup->toolTip(), "Навиване нагоре/надолу на прозореца");
  EXPECT_EQ(form.bnRollup->x(), form.Header->width() - 12 - 1);
  EXPECT_EQ(form.bnRollup->y(), 1);
  EXPECT_FALSE(form.bnRollup->focusPolicy() & Qt::TabFocus);
}

TEST_F(ToolFormTest, OneWindowRollsUpToItsBarAndDownToItsHeight) {
  TAToolForm form;
  Show(form, 300);
  QTest::mouseClick(form.bnRollup, Qt::LeftButton);
  EXPECT_EQ(form.height(), Rolled(form));
  EXPECT_TRUE(form.RolledUp());
  QTest::mouseClick(form.bnRollup, Qt::LeftButton);
  EXPECT_EQ(form.height(), 300);
  EXPECT_FALSE(form.RolledUp());
  // Again, from code.
  form.bnRollupClick();
  EXPECT_EQ(form.height(), Rolled(form));
  form.bnRollupClick();
  EXPECT_EQ(form.height(), 300);
}

TEST_F(ToolFormTest, TwoWindowsKeepTheirOwnHeights) {
  TAToolForm a, b;
  Show(a, 300);
  Show(b, 200);
  a.bnRollupClick();
  // The shorter window rolls up, not down to the other's height.
  b.bnRollupClick();
  EXPECT_EQ(b.height(), Rolled(b));
  a.bnRollupClick();
  EXPECT_EQ(a.height(), 300);
  b.bnRollupClick();
  EXPECT_EQ(b.height(), 200);
  // A window rolled down leaves the other rolled up as it was.
  a.bnRollupClick();
  b.bnRollupClick();
  b.bnRollupClick();
  EXPECT_EQ(a.height(), Rolled(a));
  a.bnRollupClick();
  EXPECT_EQ(a.height(), 300);
}

}  // namespace a_tool_form_test

namespace a_tool_form_test {

// A tool window that counts the activation changes its own handling would see.
class CountingForm : public TAToolForm {
public:
  int activationChanges = 0;

protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::ActivationChange) ++activationChanges;
    TAToolForm::changeEvent(event);
  }
};

TEST_F(ToolFormTest, ActivationDoesNotReachTheWindowsOwnHandling) {
  CountingForm form;
  form.resize(200, 100);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_EQ(form.activationChanges, 0);
  // The caption bar still follows it.
  EXPECT_TRUE(form.Header->GetActive());
}

}  // namespace a_tool_form_test
