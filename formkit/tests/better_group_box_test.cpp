// The group box: the enable box switches the controls inside (its mark alone leaves them), the roll-up button keeps the
// height, the radio index, the caption's place in the painted frame line, and the box by the keyboard.
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "formkit/better_group_box.h"
#include "formkit/tests/qt_app_fixture.h"

namespace better_group_box_test {

class GroupBox : public QtAppTest {
protected:
  void SetUp() override {
    box.setTitle("Рамка");
    box.setGeometry(0, 0, 240, 120);
    for (int i = 0; i < 3; ++i) {
      auto* rb = new QRadioButton(QString("Вариант %1").arg(i), &box);
      rb->setGeometry(10, 20 + 22 * i, 120, 20);
      rb->setProperty("Tag", i == 2 ? 1 : i);  // two buttons with the tag 1
      radios.push_back(rb);
    }
    box.OnCheck = [this] { ++checks; };
    box.OnMinimize = [this] { ++minimizes; };
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  }
  TBetterGroupBox box;
  std::vector<QRadioButton*> radios;
  int checks = 0, minimizes = 0;
};

TEST_F(GroupBox, EnableBoxSwitchesTheChildrenAndOnlyAClickTellsSo) {
  box.SetEnable(false);
  for (auto* rb : radios) EXPECT_FALSE(rb->isEnabled());
  EXPECT_EQ(checks, 0);
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(box.Checked());
  for (auto* rb : radios) EXPECT_TRUE(rb->isEnabled());
  EXPECT_EQ(checks, 1);
  QTest::mouseClick(&box, Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_TRUE(box.Checked());
  // Without the enable box a click there does nothing, and the caption moves left.
  EXPECT_EQ(box.CaptionLeft(), 20);
  box.SetShowEnableBtn(false);
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(box.CaptionLeft(), 8);
  box.SetCaptionCenter(true);
  EXPECT_EQ(box.CaptionLeft(), (240 - box.fontMetrics().horizontalAdvance("Рамка")) / 2);
}

// The state a form starts in: the check off, the controls as the form made them, switched only by
// the user's click, which turns them on with the check and off again with the next one.
TEST_F(GroupBox, TheMarkAloneLeavesTheChildrenUntilTheUserSwitches) {
  box.SetEnableMark(false);
  EXPECT_FALSE(box.Checked());
  for (auto* rb : radios) EXPECT_TRUE(rb->isEnabled());
  EXPECT_EQ(checks, 0);
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(box.Checked());
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(box.Checked());
  for (auto* rb : radios) EXPECT_FALSE(rb->isEnabled());
  EXPECT_EQ(checks, 2);
}

TEST_F(GroupBox, TabReachesTheEnableBoxAndSpaceSwitchesIt) {
  QWidget form;
  auto* before = new QLineEdit(&form);
  auto* group = new TBetterGroupBox(&form);
  auto* inside = new QLineEdit(group);
  int told = 0;
  group->OnCheck = [&] { ++told; };
  group->SetEnable(false);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  before->setFocus();
  QTest::keyClick(before, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), group) << "the box of a group whose controls are off";
  QTest::keyClick(group, Qt::Key_Space);
  EXPECT_TRUE(group->Checked());
  EXPECT_TRUE(inside->isEnabled());
  EXPECT_EQ(told, 1);
  QTest::keyClick(group, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), inside) << "then its controls";
  group->SetShowEnableBtn(false);
  EXPECT_EQ(group->focusPolicy(), Qt::NoFocus);
  QTest::keyClick(group, Qt::Key_Space);
  EXPECT_EQ(told, 1) << "no box, no switch";
}

TEST_F(GroupBox, RollUpKeepsTheHeightToGiveItBack) {
  EXPECT_EQ(box.CalcBtnRect(), QRect(QPoint(224, 2), QPoint(235, 13)));
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(230, 6));
  EXPECT_TRUE(box.Minimized());
  EXPECT_EQ(box.height(), 14);
  EXPECT_EQ(minimizes, 1);
  box.SetMinimized(false);  // from code: no event
  EXPECT_EQ(box.height(), 120);
  EXPECT_EQ(minimizes, 1);
  box.SetMinimized(false);
  EXPECT_EQ(box.height(), 120);
}

TEST_F(GroupBox, RadioIndexByTagFirstInChildOrderWins) {
  EXPECT_EQ(box.rbGetIndex(), -1);
  box.rbSetIndex(1);
  EXPECT_TRUE(radios[1]->isChecked());
  EXPECT_FALSE(radios[2]->isChecked());
  radios[2]->setChecked(true);
  EXPECT_EQ(box.rbGetIndex(), 1);
  box.rbSetIndex(7);  // no such tag
  EXPECT_TRUE(radios[2]->isChecked());
  box.SetrbIndexFunc([](QObject* o) { return o->objectName().size(); });
  radios[0]->setObjectName("abc");
  box.rbSetIndex(3);
  EXPECT_TRUE(radios[0]->isChecked());
  box.SetrbIndexFunc(nullptr);
  EXPECT_EQ(box.rbGetIndex(), 0);
}

TEST_F(GroupBox, PaintsTheCheckedBoxAndTheCaptionOverTheFrameLine) {
  QImage on = box.grab().toImage();
  box.SetEnable(false);
  QImage off = box.grab().toImage();
  int differing = 0;
  for (int y = 2; y < 14; ++y)
    for (int x = 2; x < 14; ++x) differing += on.pixel(x, y) != off.pixel(x, y);
  EXPECT_GT(differing, 4);  // the tick
  // The etched frame line runs under the caption, which covers it where it stands.
  const int lineY = box.fontMetrics().boundingRect("0").height() / 2 - 1;
  const QRgb shadow = box.palette().color(QPalette::Dark).rgb();
  EXPECT_EQ(on.pixel(box.width() - 30, lineY), shadow);
  EXPECT_NE(on.pixel(box.CaptionLeft() + 1, lineY), shadow);
  box.setTitle("");
  EXPECT_EQ(box.grab().toImage().pixel(box.CaptionLeft() + 1, lineY), shadow);
}

}  // namespace better_group_box_test
