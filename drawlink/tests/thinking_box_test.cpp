// The busy box: its size from the message and the character size, the bar, showing it again,
// hiding it, and the reader's notices shown on it while a file is read.
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QProgressBar>

#include "drawlink/tests/read_helpers.h"
#include "drawlink/thinking_box.h"
#include "formkit/tests/qt_app_fixture.h"

namespace drawlink {
namespace thinking_box_test {

class ThinkingBoxTest : public QtAppTest {};

TEST_F(ThinkingBoxTest, SizeFollowsTheMessageAndTheBar) {
  TThinking_box box;
  box.char_size = QSize(8, 16);
  const QString message = "Reading DXF file..";  // 18 characters and one more below
  ASSERT_EQ(message.size() + 1, 19);
  box.thinking(nullptr, message + ".");
  EXPECT_EQ(box.size(), QSize(164, 22));
  EXPECT_FALSE(box.barpanel->isVisible());
  EXPECT_TRUE(box.shown);
  EXPECT_EQ(box.think_msg->text(), message + ".");
  box.thinking_bar(nullptr, message + "!");
  EXPECT_EQ(box.size(), QSize(164, 46));
  EXPECT_TRUE(box.barpanel->isVisible());
  EXPECT_EQ(box.bar->width(), 148);

  EXPECT_EQ(box.think_msg->text(), message + "!");
  EXPECT_FALSE(box.isEnabled());
  box.stopped_thinking();
  EXPECT_FALSE(box.isVisible());
  EXPECT_FALSE(box.shown);
  box.stopped_thinking();
  EXPECT_FALSE(box.isVisible());
}

TEST_F(ThinkingBoxTest, CentredOnTheForm) {
  QWidget form;
  form.setGeometry(100, 200, 400, 300);
  form.show();
  TThinking_box box;
  box.char_size = QSize(8, 16);
  box.thinking(&form, "12345");
  const QPoint origin = form.mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(box.geometry(), QRect(origin.x() + (400 - 52) / 2, origin.y() + (300 - 22) / 2, 52, 22));
}

TEST_F(ThinkingBoxTest, ShowsTheReaderNoticesAndHidesAtTheEnd) {
  TThinking_box box;
  DXF_Notices notices = box.notices(nullptr);
  std::vector<QString> seen;
  const auto show = notices.show;
  notices.show = [&](const std::string& message, bool bar) {
    show(message, bar);
    seen.push_back(box.think_msg->text() + (box.barpanel->isVisible() ? " bar" : ""));
  };
  const BoxLog boxes;
  DXF_Object drawing(ReadFixture("r12.dxf").string(), nullptr, notices);
  EXPECT_EQ(seen.front(), "Reading DXF file... bar");
  EXPECT_FALSE(box.isVisible());
  EXPECT_GT(drawing.num_layers(), 0);
}

}  // namespace thinking_box_test
}  // namespace drawlink
