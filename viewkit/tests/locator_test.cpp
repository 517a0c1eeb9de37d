// The locator on a canvas: its XOR echo (the rubber box as the stroke of its rectangle) leaves the
// picture as it was, clicks and keys enter and take back points, typed coordinates, nesting,
// cancelling, and the view changing under it.
#include "viewkit/locator.h"

#include <QLineEdit>
#include <QPainter>
#include <QWheelEvent>

#include <stdexcept>
#include <utility>

#include "canvas_fixture.h"
#include "error_code.h"
#include "viewkit/viewkit_errors.h"

namespace locator_test {

using namespace canvas_test;

class Locator : public CanvasFixture {
protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    locator.SetFMedia(&canvas);
    locator.FirstDPoint = TDPoint{50, 50};
  }
  void TearDown() override {
    locator.Stop();
    CanvasFixture::TearDown();
  }
  void Start(unsigned count) {
    locator.Count = count;
    locator.Start(devicePoints, worldPoints);
  }
  void TypeInBoxes(const QString& x, const QString& y) {
    locator.RightBox()->setText(x);
    locator.LeftBox()->setText(y);
    QTest::keyClick(locator.LeftBox(), Qt::Key_Return);
  }

  TLocator locator;
  TDPoint devicePoints[8] = {};
  TUPoint worldPoints[8] = {};
};

TEST_F(Locator, EveryEchoDrawnTwiceLeavesThePictureUnchanged) {
  const QImage map = Picture();
  for (const TEchoType echo : {enCrossLines, enRubberBand, enRubberBox}) {
    locator.SetFEcho(echo);
    locator.SetFHint(QStringLiteral("Посочете точка"));
    Start(4);
    Click(60, 60);
    const QImage echoed = Picture();
    EXPECT_GT(DiffCount(echoed, map), 10) << echo;
    for (int i = 0; i < 20; ++i) Move(60 + 3 * i, 90 - 2 * i);
    Key(Qt::Key_Left);
    locator.Stop();
    EXPECT_EQ(DiffCount(Picture(), map), 0) << echo;
  }
}

// The window's rubber box is the outline a one-pixel pen strokes round it in XOR, at every size
// and in every direction the cursor takes from the first corner.
TEST_F(Locator, TheRubberBoxIsTheXorStrokeOfItsRectangle) {
  const QImage map = Picture();
  const QPoint first(60, 60);
  const QPoint seconds[] = {{100, 90}, {20, 30}, {100, 30}, {60, 60}, {61, 60}, {60, 61}, {60, 100}, {150, 61}};
  locator.SetFEcho(enRubberBox);
  for (const QPoint& second : seconds) {
    SCOPED_TRACE(std::to_string(second.x()) + "," + std::to_string(second.y()));
    Start(2);
    Click(first.x(), first.y());
    Move(second.x(), second.y());
    QImage stroked = map;
    {
      QPainter p(&stroked);
      p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setPen(QPen(Qt::white, 1));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRect(first, second).normalized());
    }
    const QImage echoed = Picture();
    EXPECT_GT(DiffCount(echoed, map), 0);
    // The box's own pixels; the cursor's boxes and hint lie outside it.
    const QRect box = QRect(first, second).normalized().adjusted(0, 0, 1, 1);
    EXPECT_EQ(DiffCount(echoed.copy(box), stroked.copy(box)), 0);
    locator.Stop();
    EXPECT_EQ(DiffCount(Picture(), map), 0);
  }
}

TEST_F(Locator, TheCrossFollowsTheCursorOverTheWholeClientArea) {
  const QImage map = Picture();
  Start(1);
  Move(120, 70);
  const QImage echoed = Picture();
  // A white pixel of the cross turns black, a black one of the frame white.
  EXPECT_EQ(echoed.pixel(120, 1) & 0xFFFFFF, 0u);
  EXPECT_EQ(echoed.pixel(198, 70) & 0xFFFFFF, 0u);
  EXPECT_EQ(echoed.pixel(120, 10) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(map.pixel(120, 10) & 0xFFFFFF, 0u);
  EXPECT_EQ(locator.CursorX, 120);
  EXPECT_DOUBLE_EQ(locator.TypedUPoint.x, kX0 + 120);
  EXPECT_EQ(locator.RightBox()->text(), QStringLiteral("1120.000"));
  EXPECT_EQ(locator.LeftBox()->text(), QString::asprintf("%.3f", World(120, 70).y));
}

TEST_F(Locator, TheLastOfCountPointsIsTheActionAndTheBuffersHoldThePoints) {
  struct Case {
    bool stopOnAction;
    bool runningAfter;
  } cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    locator.StopOnAction = c.stopOnAction;
    TLcResult atAction = lcWorking;
    int actions = 0;
    locator.OnAction = [&](TLocator& l) {
      atAction = l.LcResult;
      ++actions;
    };
    Start(2);
    Click(20, 30);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(locator.LcResult, lcCancel);
    Click(70, 40);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(atAction, lcEnd);
    EXPECT_EQ(locator.Started, c.runningAfter);
    if (c.runningAfter) {
      EXPECT_EQ(locator.NCount(), 0u);
    }
    EXPECT_EQ(devicePoints[1].X, 70);
    EXPECT_DOUBLE_EQ(worldPoints[0].x, World(20, 30).x);
    EXPECT_DOUBLE_EQ(worldPoints[1].y, World(70, 40).y);
    locator.Stop();
  }
}

TEST_F(Locator, AnActionThatRaisesLeavesARunningLocatorReadyForTheNextInput) {
  locator.StopOnAction = false;
  bool fail = true;
  int actions = 0;
  locator.OnAction = [&](TLocator&) {
    if (std::exchange(fail, false)) throw std::runtime_error("failed");
    ++actions;
  };
  Start(2);
  locator.SetNextPoint(World(20, 30));
  EXPECT_THROW(locator.SetNextPoint(World(70, 40)), std::runtime_error);
  EXPECT_TRUE(locator.Started);
  EXPECT_EQ(locator.NCount(), 0u) << "the next point goes to the start of the buffers";
  locator.SetNextPoint(World(30, 20));
  locator.SetNextPoint(World(60, 50));
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(devicePoints[0].X, 30);
  EXPECT_EQ(devicePoints[1].X, 60);
  EXPECT_EQ(devicePoints[2].X, 0) << "nothing stored past the count";
}

TEST_F(Locator, ARejectedPointIsNotEntered) {
  locator.OnDPoint = [](TLocator&, TDPoint& dp, bool& reject) { reject = dp.X < 100; };
  bool worldAsked = false;
  locator.OnUPoint = [&](TLocator&, TUPoint&, bool&) { worldAsked = true; };
  Start(3);
  Click(20, 20);
  EXPECT_EQ(locator.NCount(), 0u);
  EXPECT_FALSE(worldAsked);
  Click(120, 20);
  EXPECT_EQ(locator.NCount(), 1u);
  EXPECT_TRUE(worldAsked);
}

TEST_F(Locator, BackspaceTakesBackTheLastPoint) {
  Start(5);
  Key(Qt::Key_Backspace);  // nothing to take back
  EXPECT_EQ(locator.NCount(), 0u);
  Click(20, 30);
  Click(90, 60);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(locator.NCount(), 1u);
  EXPECT_EQ(locator.LastDPoint.X, 20);
  EXPECT_EQ(locator.LastDPoint.Y, 30);
  EXPECT_DOUBLE_EQ(locator.LastUPoint.x, World(20, 30).x);
}

TEST_F(Locator, KeysMoveTheCursorByAPixelAndEnterTheCancelItsInput) {
  Start(2);
  Move(100, 100);
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int dx, dy;
  } cases[] = {
      {Qt::Key_Left, Qt::NoModifier, -1, 0},  {Qt::Key_Right, Qt::NoModifier, 1, 0},
      {Qt::Key_Up, Qt::NoModifier, 0, -1},    {Qt::Key_Down, Qt::NoModifier, 0, 1},
      {Qt::Key_Home, Qt::NoModifier, -1, -1}, {Qt::Key_PageUp, Qt::NoModifier, 1, -1},
      {Qt::Key_End, Qt::NoModifier, -1, 1},   {Qt::Key_PageDown, Qt::NoModifier, 1, 1},
      {Qt::Key_4, Qt::KeypadModifier, -1, 0}, {Qt::Key_9, Qt::KeypadModifier, 1, -1},
      {Qt::Key_4, Qt::NoModifier, 0, 0},  // a digit of the main keys moves nothing
  };
  for (const Case& c : cases) {
    const int x = locator.CursorX, y = locator.CursorY;
    Key(c.key, c.modifiers);
    EXPECT_EQ(locator.CursorX, x + c.dx) << c.key;
    EXPECT_EQ(locator.CursorY, y + c.dy) << c.key;
  }
  const int x = locator.CursorX;
  Key(Qt::Key_Return);
  EXPECT_EQ(locator.NCount(), 1u);
  EXPECT_EQ(devicePoints[0].X, x);
}

TEST_F(Locator, EscapeCancelsAndGivesThePanelBackItsCursorAndHandlers) {
  int ownClicks = 0, ownMoves = 0;
  canvas.OnClick = [&] { ++ownClicks; };
  canvas.OnMouseMove = [&](Qt::KeyboardModifiers, int, int) { ++ownMoves; };
  canvas.setCursor(Qt::CrossCursor);
  bool stopped = false;
  locator.OnStop = [&](TLocator&) { stopped = true; };
  Start(3);
  EXPECT_EQ(canvas.cursor().shape(), Qt::BlankCursor);
  EXPECT_EQ(canvas.Locator, &locator);
  Click(30, 30);
  EXPECT_EQ(ownClicks, 1);  // Notify: the panel's own handler still runs
  Key(Qt::Key_Escape);
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(locator.Started);
  EXPECT_EQ(locator.LcResult, lcCancel);
  EXPECT_EQ(canvas.Locator, nullptr);
  EXPECT_EQ(canvas.LocatorCount, 0);
  EXPECT_EQ(canvas.cursor().shape(), Qt::CrossCursor);
  const int moves = ownMoves;
  Click(40, 40);
  Move(41, 41);
  EXPECT_EQ(ownClicks, 2);
  EXPECT_GT(ownMoves, moves);
  EXPECT_EQ(locator.NCount(), 1u);
}

TEST_F(Locator, StartWithoutBuffersOrPanelIsRefused) {
  locator.Count = 2;
  EXPECT_EQ(viewkit_test::CodeOf([&] { locator.Start(nullptr, nullptr); }), ViewkitErrors::kBadArguments);
  TLocator alone;
  alone.Count = 1;
  TUPoint p{};
  EXPECT_EQ(viewkit_test::CodeOf([&] { alone.Start(nullptr, &p); }), ViewkitErrors::kLocatorWithoutPanel);
  EXPECT_FALSE(locator.Started);
}

TEST_F(Locator, TypedCoordinatesAreAbsoluteRelativeOrPolar) {
  Start(8);
  QTest::keyClick(&canvas, '#');  // no point yet: no effect
  EXPECT_EQ(locator.InputMode, QLatin1Char(' '));
  struct Case {
    char mode;  // the key typed before, 0 for none
    const char *x, *y;
    QChar inputMode;
    double worldX, worldY;  // the point entered, or the last one when none is
  } cases[] = {
      {0, "1020.5", "2030,25", ' ', 1020.5, 2030.25},
      {'#', "10", "5", '#', 1030.5, 2035.25},
      {'<', "100", "10", '<', 1040.5, 2035.25},  // a bearing of 100 grads is east
      {0, "0", "7", '<', 1040.5, 2042.25},       // 0 grads is north
      {'<', "abc", "1", ' ', 1040.5, 2042.25},   // the same key again: absolute; not a number: no point
  };
  for (const Case& c : cases) {
    if (c.mode) QTest::keyClick(&canvas, c.mode);
    EXPECT_EQ(locator.InputMode, c.inputMode) << c.x;
    TypeInBoxes(QString::fromLatin1(c.x), QString::fromLatin1(c.y));
    EXPECT_NEAR(locator.LastUPoint.x, c.worldX, 1e-9) << c.x;
    EXPECT_NEAR(locator.LastUPoint.y, c.worldY, 1e-9) << c.x;
  }
  EXPECT_EQ(locator.NCount(), 4u);
}

TEST_F(Locator, ALocatorStartedOverARunningOneNestsItUntilItStops) {
  const QImage map = Picture();
  int nests = 0, denests = 0;
  locator.OnNest = [&](TLocator&) { ++nests; };
  locator.OnDeNest = [&](TLocator&) { ++denests; };
  Start(5);
  Click(30, 40);
  Move(80, 80);
  const QImage outerEcho = Picture();
  TLocator inner;
  inner.SetFMedia(&canvas);
  inner.SetFEcho(enRubberBox);
  inner.FirstDPoint = TDPoint{10, 10};
  TUPoint innerPoints[2] = {};
  inner.Count = 2;
  inner.Start(nullptr, innerPoints);
  EXPECT_EQ(nests, 1);
  EXPECT_EQ(canvas.Locator, &inner);
  EXPECT_EQ(inner.Parent(), &locator);
  EXPECT_EQ(canvas.LocatorCount, 2);
  Click(120, 100);  // reaches the inner locator only
  EXPECT_EQ(inner.NCount(), 1u);
  EXPECT_EQ(locator.NCount(), 1u);
  Move(150, 120);
  inner.Stop();
  EXPECT_EQ(denests, 1);
  EXPECT_EQ(canvas.Locator, &locator);
  EXPECT_EQ(DiffCount(Picture(), outerEcho), 0);  // the outer echo is back, the inner gone
  Click(60, 60);
  EXPECT_EQ(locator.NCount(), 2u);
  locator.Stop();
  EXPECT_EQ(DiffCount(Picture(), map), 0);
}

TEST_F(Locator, TheViewMayPanAndZoomUnderARunningLocator) {
  // The owner zooms with the wheel and pans with the arrows held with Ctrl; the locator passes
  // both on and shows its points where the new view puts them.
  TUWindow view{kX0, kY0, kX0 + kWidth, kY0 + kHeight};
  const auto Show = [&](const TUWindow& w) {
    canvas.Primitives().SetTransformation(&w, TDRect{0, 0, kWidth, kHeight});
    locator.UpdateDevicePoints();
    canvas.Redraw();
  };
  canvas.OnMouseWheel = [&](Qt::KeyboardModifiers, int delta, const QPoint&, bool& handled) {
    const double f = delta > 0 ? 0.5 : 2.0;
    view.XMax = view.XMin + (view.XMax - view.XMin) * f;
    view.YMax = view.YMin + (view.YMax - view.YMin) * f;
    Show(view);
    handled = true;
  };
  canvas.OnKeyDown = [&](int& key, Qt::KeyboardModifiers m) {
    if (!(m & Qt::ControlModifier) || key != Qt::Key_Right) return;
    view.XMin += 10;
    view.XMax += 10;
    Show(view);
  };
  locator.SetFEcho(enRubberBand);
  Start(3);
  Click(40, 100);
  QWheelEvent wheel(QPointF(40, 100), canvas.mapToGlobal(QPointF(40, 100)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&canvas, &wheel);
  EXPECT_EQ(locator.DPoints[0].X, 80);  // twice the size from the left edge
  EXPECT_EQ(locator.LastDPoint.X, 80);
  Key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(locator.DPoints[0].X, 60);
  locator.Stop();
  // No trace of the echo is left on the picture of the new view.
  const QImage after = Picture();
  canvas.Redraw();
  EXPECT_EQ(DiffCount(after, Picture()), 0);
}

}  // namespace locator_test
