// The map canvas: the picture kept through resizes, redrawing all or only invalid windows, a stop
// raised by the owner's drawing, the paint of a shown canvas, and the frame kept shut while drawing.
#include "viewkit/panel_wst.h"

#include <QMainWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include "canvas_fixture.h"
#include "utils/errors.h"

namespace panel_wst_test {

using namespace canvas_test;

constexpr QRgb kWhite = 0xFFFFFF, kBlack = 0x000000;

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

class Canvas : public CanvasFixture {};

TEST_F(Canvas, PictureIsKeptUntilTheWindowOutgrowsItOrShrinksBelowHalf) {
  struct Case {
    QSize from, to;
    bool kept;
  } cases[] = {
      {{800, 600}, {500, 400}, true},  {{800, 600}, {399, 600}, false}, {{800, 600}, {801, 600}, false},
      {{800, 600}, {800, 299}, false}, {{800, 600}, {400, 300}, true},
  };
  for (const Case& c : cases) {
    canvas.resize(c.from);
    canvas.Redraw();
    const qint64 before = canvas.BmpCache().Image().cacheKey();
    canvas.resize(c.to);
    EXPECT_EQ(canvas.BmpCache().Image().cacheKey() == before, c.kept) << c.to.width() << "x" << c.to.height();
    if (!c.kept) {
      EXPECT_TRUE(canvas.BmpCache().Invalid());
      EXPECT_EQ(canvas.BmpCache().Width(), c.to.width());
      EXPECT_EQ(At(canvas.BmpCache().Image(), 0, 0), kWhite);
    }
  }
}

TEST_F(Canvas, RedrawDrawsThePictureOnceAndNotFromInsideTheDrawing) {
  const QImage picture = Picture();
  EXPECT_EQ(At(picture, 10, 10), kBlack);
  EXPECT_EQ(At(picture, 45, 110), 0x0000FF);
  EXPECT_EQ(At(picture, 100, 50), kWhite);
  draws = 0;
  extraDraw = [&](TPrimitives&, const TUWindow* update) {
    EXPECT_EQ(update, nullptr);
    EXPECT_TRUE(canvas.Drawing());
    canvas.Redraw();
  };
  canvas.Redraw();
  EXPECT_EQ(draws, 1);
  EXPECT_FALSE(canvas.Drawing());
  EXPECT_FALSE(canvas.BmpCache().Invalid());
  EXPECT_EQ(DiffCount(Picture(), picture), 0);
}

TEST_F(Canvas, InvalidWindowsAreDrawnAsTheirUnionWithTheAreaBetween) {
  canvas.UpdateInvalidUWindows();  // none listed: nothing drawn
  const int before = draws;
  EXPECT_EQ(draws, before);
  // The owner draws nothing this time: what the union covered is left cleared. The owner is asked
  // for what reaches into the union: past it by the reach of a drawing, twice (its own and that
  // of what crosses its edge).
  constexpr int kReach = TPanelWst::kReachPixels;
  canvas.OnDraw = [&](TPrimitives&, const TUWindow* update) {
    ++draws;
    ASSERT_NE(update, nullptr);
    EXPECT_LE(update->XMin, kX0 + 5 - kReach);
    EXPECT_GE(update->XMax, kX0 + 80 + 2 * kReach);
  };
  // Rows 5 to 15 of columns 5 to 15, and rows 5 to 8 of columns 70 to 80.
  canvas.InvalidateUWindow(TUWindow{World(5, 0).x, World(0, 15).y, World(15, 0).x, World(0, 5).y});
  canvas.InvalidateUWindow(TUWindow{World(70, 0).x, World(0, 8).y, World(80, 0).x, World(0, 5).y});
  canvas.UpdateInvalidUWindows();
  EXPECT_EQ(draws, before + 1);
  const QImage picture = Picture();
  EXPECT_EQ(At(picture, 40, 10), kWhite);   // the frame between the two windows is cleared
  EXPECT_EQ(At(picture, 120, 10), kBlack);  // outside the union it stays
  canvas.UpdateInvalidUWindows();           // the list was emptied by the drawing
  EXPECT_EQ(draws, before + 1);
}

// The window copies the part drawn again alone, not the whole picture.
TEST_F(Canvas, APartDrawnAgainIsCopiedToTheWindowAlone) {
  struct Painted : QObject {
    QRegion region;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
      return false;
    }
  } painted;
  ASSERT_TRUE(Eventually([&] { return !canvas.BmpCache().Invalid(); }));
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  canvas.installEventFilter(&painted);
  canvas.InvalidateUWindow(TUWindow{World(60, 0).x, World(0, 70).y, World(70, 0).x, World(0, 60).y});
  canvas.UpdateInvalidUWindows();
  ASSERT_TRUE(Eventually([&] { return !painted.region.isEmpty(); }));
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  canvas.removeEventFilter(&painted);
  constexpr int kReach = TPanelWst::kReachPixels;
  // Pixels 60 to 70 of both axes, and what reaches into them.
  const QRect part = QRect(QPoint(60, 60), QPoint(70, 70)).adjusted(-kReach - 1, -kReach - 1, kReach + 1, kReach + 1);
  EXPECT_TRUE((painted.region - QRegion(part)).isEmpty()) << "copied past the part drawn";
}

// An import tells a window for each row: thousands of them are kept as their union, none lost, the
// first told as the last.
TEST_F(Canvas, ThousandsOfInvalidWindowsAreDrawnAsTheirUnion) {
  std::vector<TUWindow> updates;
  canvas.OnDraw = [&](TPrimitives&, const TUWindow* update) {
    ASSERT_NE(update, nullptr);
    updates.push_back(*update);
  };
  const auto at = [](int x, int y) { return TUWindow{World(x, 0).x, World(0, y).y, World(x, 0).x, World(0, y).y}; };
  canvas.InvalidateUWindow(at(20, 70));
  for (int i = 0; i < 3000; ++i) canvas.InvalidateUWindow(at(60 + i % 10, 60 + i % 7));
  canvas.InvalidateUWindow(at(170, 80));
  canvas.UpdateInvalidUWindows();
  ASSERT_EQ(updates.size(), 1u);
  constexpr int kReach = TPanelWst::kReachPixels;
  EXPECT_LE(updates[0].XMin, World(20 - kReach, 0).x);
  EXPECT_GE(updates[0].XMax, World(170 + kReach, 0).x);
  canvas.UpdateInvalidUWindows();  // all of them were drawn
  EXPECT_EQ(updates.size(), 1u);
}

TEST_F(Canvas, AStopRaisedByTheDrawingReachesTheCallerAndLeavesTheCanvasUsable) {
  canvas.setCursor(Qt::CrossCursor);
  extraDraw = [](TPrimitives&, const TUWindow*) { throw NXEX_UserBreak(); };
  EXPECT_THROW(canvas.Redraw(), NXEX_UserBreak);
  EXPECT_FALSE(canvas.Drawing());
  EXPECT_FALSE(canvas.Primitives().Active());
  EXPECT_EQ(canvas.cursor().shape(), Qt::CrossCursor);
  // The part drawn before the stop stays, and the picture can be taken again.
  EXPECT_EQ(At(Picture(), 10, 10), kBlack);
  QPainter* dc = canvas.GetDC();
  EXPECT_TRUE(dc->isActive());
  canvas.ReleaseDC();
  extraDraw = nullptr;
  canvas.Redraw();
  EXPECT_FALSE(canvas.BmpCache().Invalid());
}

TEST_F(Canvas, AShownCanvasDrawsItsPictureFromTheEventLoopAndCopiesIt) {
  canvas.resize(kWidth + 100, kHeight);  // a larger picture, drawn on the next paint
  ASSERT_TRUE(canvas.BmpCache().Invalid());
  const int before = draws;
  ASSERT_TRUE(Eventually([&] { return draws > before && !canvas.BmpCache().Invalid(); }));
  QImage shown;
  ASSERT_TRUE(Eventually([&] { return (shown = canvas.grab().toImage(), At(shown, 10, 10) == kBlack); }));
  EXPECT_EQ(At(shown, 45, 110), 0x0000FF);
}

// A long operation of the map holds the canvas: what is asked of it meanwhile leaves the last
// picture as it was (a larger picture made anew shows it in its corner), and the last release draws
// it once with what the owner draws by then: whole, or only the invalid windows when nothing asked
// for more.
TEST_F(Canvas, AHeldCanvasKeepsItsPictureAndDrawsOnceWholeWhenTheLastHoldGoes) {
  const struct {
    const char* asked;
    std::function<void(TPanelWst&)> ask;
    int drawsAtRelease;
    bool whole;  // else the part about the invalid window, clear of the pixel (100, 50)
  } cases[] = {
      {"nothing", [](TPanelWst&) {}, 0, true},
      {"three redraws",
       [](TPanelWst& c) {
         for (int i = 0; i < 3; ++i) c.Redraw();
       },
       1, true},
      {"invalid windows",
       [](TPanelWst& c) {
         c.InvalidateUWindow(TUWindow{World(5, 0).x, World(0, 15).y, World(15, 0).x, World(0, 5).y});
         c.UpdateInvalidUWindows();
       },
       1, false},
      {"invalid windows and a redraw",
       [](TPanelWst& c) {
         c.InvalidateUWindow(TUWindow{World(5, 0).x, World(0, 15).y, World(15, 0).x, World(0, 5).y});
         c.UpdateInvalidUWindows();
         c.Redraw();
       },
       1, true},
      {"a picture made anew by a resize", [](TPanelWst& c) { c.resize(kWidth + 100, kHeight); }, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    canvas.resize(kWidth, kHeight);
    extraDraw = nullptr;
    canvas.Redraw();
    const QImage before = Picture();
    std::vector<const TUWindow*> updates;
    canvas.Hold();
    canvas.Hold();  // holds nest: the inner release draws nothing
    // What the owner draws now: the whole picture blue.
    extraDraw = [&](TPrimitives& drawer, const TUWindow* update) {
      updates.push_back(update);
      drawer.DC()->fillRect(QRect(0, 0, kWidth + 100, kHeight), Qt::blue);
    };
    const int drawn = draws;
    c.ask(canvas);
    canvas.Release();
    EXPECT_TRUE(canvas.Held());
    EXPECT_EQ(draws, drawn);
    EXPECT_EQ(DiffCount(Picture(), before), 0) << "the last picture stays";
    canvas.Release();
    EXPECT_FALSE(canvas.Held());
    EXPECT_EQ(draws, drawn + c.drawsAtRelease);
    ASSERT_EQ(updates.size(), static_cast<std::size_t>(c.drawsAtRelease));
    for (const TUWindow* update : updates) EXPECT_EQ(update == nullptr, c.whole) << "a whole picture or a part";
    EXPECT_EQ(At(Picture(), 100, 50), c.drawsAtRelease && c.whole ? 0x0000FFu : kWhite);
    if (c.drawsAtRelease) {
      EXPECT_EQ(At(Picture(), 10, 10), 0x0000FFu) << "the invalid window is drawn";
    }
    canvas.Release();  // one more release than holds changes nothing
    EXPECT_FALSE(canvas.Held());
    canvas.Redraw();
    EXPECT_EQ(draws, drawn + c.drawsAtRelease + 1);
  }
}

TEST_F(Canvas, TheFrameCannotBeClosedWhileTheMapIsDrawn) {
  QMainWindow frame;
  TPanelWst inner;
  frame.setCentralWidget(&inner);
  frame.show();
  const TUWindow w{0, 0, 100, 100};
  inner.Primitives().SetTransformation(&w, TDRect{0, 0, 100, 100});
  bool closed = true;
  inner.OnDraw = [&](TPrimitives&, const TUWindow*) { closed = frame.close(); };
  inner.Redraw();
  EXPECT_FALSE(closed);
  EXPECT_TRUE(frame.isVisible());
  inner.OnDraw = nullptr;
  EXPECT_TRUE(frame.close());
  frame.takeCentralWidget();
}

}  // namespace panel_wst_test
