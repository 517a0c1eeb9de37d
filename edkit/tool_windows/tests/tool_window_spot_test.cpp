// Where a tool window opens among the others: the wanted place when it is free, else down its
// column, else a column to the left; always whole on the screen.
#include "edkit/tool_windows/tool_window_spot.h"

#include <gtest/gtest.h>

#include "formkit/tests/qt_app_fixture.h"

#include <QApplication>
#include <QWidget>

namespace tool_window_spot_test {

using tool_window_spot::FreeSpot;

TEST(ToolWindowSpot, TheFirstFreePlaceDownTheColumnThenToTheLeft) {
  const QRect screen(0, 0, 1366, 768);
  const QSize size(200, 300);
  const struct {
    const char* name;
    QPoint wanted;
    std::vector<QRect> taken;
    QPoint spot;
  } cases[] = {
      {"free", {1100, 50}, {}, {1100, 50}},
      {"past the right edge: onto the screen", {1300, 50}, {}, {1166, 50}},
      {"below the screen's bottom: onto it", {100, 700}, {}, {100, 468}},
      {"under the window it meets", {1166, 0}, {QRect(1100, 0, 266, 200)}, {1166, 202}},
      {"under two windows it meets one after the other",
       {1166, 0},
       {QRect(1100, 0, 266, 200), QRect(1000, 202, 366, 100)},
       {1166, 304}},
      {"the column full: the next one to the left",
       {1166, 0},
       {QRect(1100, 0, 266, 400), QRect(1150, 400, 216, 368)},
       {898, 0}},
      {"a window elsewhere does not move it", {1166, 0}, {QRect(0, 0, 300, 300)}, {1166, 0}},
      {"no free place: the wanted one on the screen", {1166, 0}, {screen}, {1166, 0}},
  };
  for (const auto& c : cases) {
    const QPoint spot = FreeSpot(c.wanted, size, screen, c.taken);
    EXPECT_EQ(spot, c.spot) << c.name;
    EXPECT_TRUE(screen.contains(QRect(spot, size))) << c.name;
  }
}

// Two windows placed at the same wanted place stand side by side or one under the other.
class ToolWindowPlace : public QtAppTest {};

TEST_F(ToolWindowPlace, ASecondWindowAtTheSamePlaceCoversNotTheFirst) {
  QWidget first(nullptr, Qt::Tool), second(nullptr, Qt::Tool);
  first.resize(200, 150);
  second.resize(220, 120);
  const QPoint wanted(300, 40);
  // Shown first, away from the place, as the tools place their windows again once they have their
  // frames.
  first.move(0, 420);
  second.move(300, 420);
  first.show();
  second.show();
  QApplication::processEvents();
  tool_window_spot::Place(first, wanted);
  tool_window_spot::Place(second, wanted);
  EXPECT_EQ(first.frameGeometry().topLeft(), wanted);
  EXPECT_FALSE(first.frameGeometry().intersects(second.frameGeometry()))
      << first.frameGeometry().x() << "," << first.frameGeometry().y() << " / " << second.frameGeometry().x() << ","
      << second.frameGeometry().y();
  // A rectangle kept free is not covered either.
  QWidget third(nullptr, Qt::Tool);
  third.resize(100, 100);
  third.move(0, 600);
  third.show();
  const QRect selection(300, 0, 200, 400);
  tool_window_spot::Place(third, wanted, {selection});
  EXPECT_FALSE(third.frameGeometry().intersects(selection));
}

}  // namespace tool_window_spot_test
