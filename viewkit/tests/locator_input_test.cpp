// The modal inputs of a point, a window and a list of points, scripted from the event loop they
// run, and the user items of their popup menu.
#include "viewkit/locator_input.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include "canvas_fixture.h"
#include "viewkit/locator_menu.h"

namespace locator_input_test {

using namespace canvas_test;
using namespace Locatorinput;

class LocatorInput : public CanvasFixture {
protected:
  // Runs the script once the modal loop has started.
  void Script(std::function<void()> script) { QTimer::singleShot(0, &canvas, std::move(script)); }
};

TEST_F(LocatorInput, APointIsTakenWhereTheUserClicks) {
  Script([&] { Click(30, 40); });
  TUPoint p{};
  EXPECT_EQ(InputPoint(&canvas, nullptr, QStringLiteral("Точка"), enCrossLines, nullptr, p), lcEnd);
  EXPECT_DOUBLE_EQ(p.x, World(30, 40).x);
  EXPECT_DOUBLE_EQ(p.y, World(30, 40).y);
  EXPECT_EQ(canvas.Locator, nullptr);
}

TEST_F(LocatorInput, AWindowComesBackWithItsMinimaFirst) {
  TEchoType echoAfterFirst = enNone;
  Script([&] {
    Click(150, 30);
    echoAfterFirst = canvas.Locator->Echo();
    Click(20, 120);
  });
  TUWindow w{};
  const QImage map = Picture();
  EXPECT_EQ(InputWindow(&canvas, nullptr, QStringLiteral("Прозорец"), enCrossLines, nullptr, false, w), lcEnd);
  EXPECT_EQ(echoAfterFirst, enRubberBox);
  EXPECT_DOUBLE_EQ(w.XMin, World(20, 0).x);
  EXPECT_DOUBLE_EQ(w.XMax, World(150, 0).x);
  EXPECT_DOUBLE_EQ(w.YMin, World(0, 120).y);
  EXPECT_DOUBLE_EQ(w.YMax, World(0, 30).y);
  EXPECT_EQ(DiffCount(Picture(), map), 0);
}

TEST_F(LocatorInput, PointsStopAtTheCountOrTheArrayAndEscapeKeepsWhatWasEntered) {
  struct Case {
    int count;    // asked for
    int clicks;   // given
    bool escape;  // then Escape
    TLcResult result;
    int entered;
  } cases[] = {
      {3, 3, false, lcEnd, 3},
      {0, 10, false, lcEnd, 10},  // 0: as many as the array holds
      {12, 10, false, lcEnd, 10},
      {5, 2, true, lcCancel, 2},
  };
  for (const Case& c : cases) {
    Script([&] {
      for (int i = 0; i < c.clicks; ++i) Click(20 + 10 * i, 30 + 5 * i);
      if (c.escape) Key(Qt::Key_Escape);
    });
    TUPoint points[10] = {};
    int count = c.count;
    EXPECT_EQ(InputPoints(&canvas, nullptr, QString(), enCrossLines, nullptr, false, nullptr, count, points, 9),
              c.result);
    EXPECT_EQ(count, c.entered);
    EXPECT_DOUBLE_EQ(points[c.entered - 1].x, World(20 + 10 * (c.entered - 1), 0).x);
  }
}

TEST_F(LocatorInput, TheHintCountsThePointsAndTheEventReportsEachOne) {
  QStringList hints;
  canvas.OnHint = [&](TLocator& l) { hints << l.Hint(); };
  int changes = 0;
  QString hintAfterFirst;
  TEchoType echoAfterFirst = enNone;
  Script([&] {
    Click(20, 20);
    hintAfterFirst = canvas.Locator->Hint();
    echoAfterFirst = canvas.Locator->Echo();
    Key(Qt::Key_Escape);
  });
  TUPoint points[5] = {};
  int count = 5;
  InputPoints(
      &canvas, nullptr, QStringLiteral("Контур"), enCrossLines, nullptr, false, [&](TLocator&) { ++changes; }, count,
      points, 4);
  EXPECT_EQ(hintAfterFirst, QStringLiteral("Контур Point 2 of 5"));
  EXPECT_EQ(echoAfterFirst, enRubberBand);
  EXPECT_GE(changes, 2);
  ASSERT_FALSE(hints.isEmpty());
  EXPECT_TRUE(hints.contains(QStringLiteral("Контур Point 2 of 5")));
}

TEST_F(LocatorInput, EveryEnteredPointIsEchoedAndTheEchoGoesWithTheInput) {
  constexpr int kPoints = 400;
  const QImage map = Picture();
  QImage withPolyline;
  Script([&] {
    // A zigzag to the right and back: the last segments lie far past the first three hundred. The
    // last point is not given: it would end the input and take the echo with it.
    for (int i = 0; i < kPoints - 1; ++i) {
      const int x = i < 200 ? 5 + i * 190 / 200 : 195 - (i - 200) * 190 / 200;
      Click(x, i < 200 ? 20 + (i % 2) * 10 : 120 + (i % 2) * 10);
    }
    // The cursor away from the last segment, so that only the polyline shows there; the picture
    // drawn anew, which takes the polyline off and puts it back whole.
    Move(100, 75);
    canvas.Redraw();
    withPolyline = Picture();
    Key(Qt::Key_Escape);
  });
  std::vector<TUPoint> points(kPoints);
  int count = 0;
  InputPoints(&canvas, nullptr, QString(), enCrossLines, nullptr, false, nullptr, count, points.data(), kPoints - 1);
  EXPECT_EQ(count, kPoints - 1);
  // The last segments (near y 120..130, points 385 to 398) are drawn.
  int inked = 0;
  for (int x = 5; x < 20; ++x)
    for (int y = 118; y <= 132; ++y) inked += (withPolyline.pixel(x, y) & 0xFFFFFF) != (map.pixel(x, y) & 0xFFFFFF);
  EXPECT_GT(inked, 10);
  EXPECT_EQ(DiffCount(Picture(), map), 0);
}

TEST_F(LocatorInput, UserItemsStayInTheOrderOfTheirGroupsAndShowByGroup) {
  QMenu menu;
  for (int g : {0, 1, 3}) Menu_AddUserItem(&menu, QString::number(g), 100 + g, g, nullptr);
  int clicked = 0;
  QAction* two = Menu_AddUserItem(&menu, QStringLiteral("2"), 102, 2, [&] { ++clicked; });
  QStringList order;
  for (QAction* a : menu.actions()) order << a->text();
  EXPECT_EQ(order, (QStringList{"0", "1", "2", "3"}));
  EXPECT_EQ(Menu_Tag(two), 102);
  two->trigger();
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(Menu_AddUserItem(nullptr, QStringLiteral("x"), 1, 1, nullptr), nullptr);
  struct Case {
    int group;
    QStringList hidden;
  } cases[] = {{2, {"2"}}, {0, {"1", "2", "3"}}, {-1, {"0", "2", "3"}}};
  for (const Case& c : cases) {
    Menu_ShowUserItems(&menu, 0, true);
    for (QAction* a : menu.actions()) a->setVisible(true);
    Menu_ShowUserItems(&menu, c.group, false);
    QStringList hidden;
    for (QAction* a : menu.actions())
      if (!a->isVisible()) hidden << a->text();
    EXPECT_EQ(hidden, c.hidden) << c.group;
  }
  Menu_FreeUserItem(&menu, two);
  EXPECT_EQ(menu.actions().size(), 3);
}

TEST_F(LocatorInput, AnInputNestedOverAnotherHidesTheOuterMenuItems) {
  QMenu menu;
  QAction* item = Menu_AddUserItem(&menu, QStringLiteral("Край"), 1, 1, nullptr);
  TUPoint outer[3] = {}, inner{};
  int count = 3;
  bool hiddenWhileNested = false;
  Script([&] {
    Click(20, 20);
    Script([&] {
      hiddenWhileNested = !item->isVisible();
      Click(60, 60);  // the inner point
      Click(90, 20);
      Click(120, 40);
    });
    InputPoint(&canvas, nullptr, QStringLiteral("Вътрешна"), enCrossLines, nullptr, inner);
  });
  EXPECT_EQ(InputPoints(&canvas, &menu, QString(), enCrossLines, nullptr, false, nullptr, count, outer, 2), lcEnd);
  EXPECT_TRUE(hiddenWhileNested);
  EXPECT_DOUBLE_EQ(inner.x, World(60, 0).x);
  EXPECT_DOUBLE_EQ(outer[1].x, World(90, 0).x);
}

}  // namespace locator_input_test
