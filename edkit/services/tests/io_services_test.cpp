// The map-interaction services over the edit commands' map and canvas: a test implementation
// supplies the canvas, the bundles and two menus; clicks pick each kind and polygons by type,
// the menu's end and Esc cancel, and the overlay painter runs on the picture in and outside an
// active drawer.
#include <QMenu>
#include <stdexcept>

#include "edit_fixture.h"
#include "edkit/edit_frame.h"
#include "edkit/services/io_services_base.h"
#include "edkit/services/tests/test_services.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "viewkit/input_locator.h"

namespace io_services_test {

using edit_test::EditFixture;

const QString kPrompt = "Посочете обект";
// Inside the formed polygon, away from its ring.
constexpr TUPoint kInPolygon{30, 90};
// The type the cases below expect of the fixture's polygon. One more, 2, serves as a type that
// must be refused.
constexpr int kPolygonType = 1;

class ServicesTest : public EditFixture {
protected:
  // The base set-up runs first, then the services are pointed at the canvas and bundles. Tests
  // later set either pointer to null to reach the early returns.
  void SetUp() override {
    EditFixture::SetUp();
    services.panel = &canvas;
    services.bundles = &bundles_;
  }

  // The menu's end: the input ends without a point.
  void MenuEnd() {
    // Must be queued before the select is called, since a select returns only once its input has
    // ended. The step answers false while no locator is on the canvas or a modal widget is up, and
    // true once it has acted.
    Then([this] {
      if (!canvas.Locator || QApplication::activeModalWidget()) return false;
      canvas.Locator->Action();
      return true;
    });
  }
  // Notes the hint and the menu of the waiting locator.
  void NoteLocator() {
    // One hint and one menu are added per noted click, so the length of hints tells how many times
    // a test's input was asked for a point.
    Then([this] {
      if (!canvas.Locator) return false;
      hints.push_back(canvas.Locator->Hint());
      menus.push_back(canvas.Locator->PopupMenu());
      return true;
    });
  }
  // The note is queued ahead of the click because the click may end the input, and then no locator
  // is left to read.
  void Click(TUPoint p) {
    NoteLocator();
    ClickAt(p.x, p.y);
  }

  TLayers* Layers() { return map_->Layers.get(); }

  // The paints of the canvas that follow the action once the events are processed.
  int PaintsAfter(const std::function<void()>& action) {
    // Paints still pending from earlier work are delivered before the filter is installed, so that
    // they are not counted as the action's.
    QApplication::processEvents();
    struct TPaintCounter : QObject {
      int paints = 0;
      bool eventFilter(QObject*, QEvent* e) override {
        // The comparison adds 0 or 1. Returning false lets the event go on to the canvas, which
        // still paints as usual.
        paints += e->type() == QEvent::Paint;
        return false;
      }
    } counter;
    canvas.installEventFilter(&counter);
    action();
    QApplication::processEvents();
    canvas.removeEventFilter(&counter);
    return counter.paints;
  }

  // As a member of the derived fixture it is destroyed before the members of EditFixture, and its
  // base destructor frees a locator that a test left running.
  TestServices services;
  std::vector<QString> hints;
  std::vector<QMenu*> menus;
};

TEST_F(ServicesTest, ClicksPickEachKindAndPolygonsByType) {
  struct Case {
    const char* name;
    int kind, polygonType;
    TUPoint click;
    // A pointer to member lets the table name the expected Info by field; it is read from made
    // only when the case is checked.
    int TMade::*expected;  // null: refused
  };
  using TMade = EditFixture::TMade;
  const std::vector<Case> cases = {
      {"chain", prim_kind::Chain, IIOServicesBase::kAnyPolygonType, {50, 20}, &TMade::a},
      {"symbol", prim_kind::Symbol, IIOServicesBase::kAnyPolygonType, kSymbolAt, &TMade::symbol},
      {"geodetic point", prim_kind::GeoPoint, IIOServicesBase::kAnyPolygonType, kPointAt, &TMade::point},
      {"polygon of any type", prim_kind::Polygon, IIOServicesBase::kAnyPolygonType, kInPolygon, &TMade::polygon},
      {"polygon of its type", prim_kind::Polygon, kPolygonType, kInPolygon, &TMade::polygon},
      {"polygon of another type", prim_kind::Polygon, kPolygonType + 1, kInPolygon, nullptr},
  };
  for (const Case& c : cases) {
    // Both overloads get the same click, because each walks the hits with its own code and they
    // differ in what prim holds after a refusal.
    for (bool oneLayer : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (oneLayer ? ", one layer" : ", layer list"));
      Click(c.click);
      // A non-null marker that is never dereferenced: the select must overwrite it, so a null
      // afterwards was written by the call and not left over.
      TPrimitive* prim = reinterpret_cast<TPrimitive*>(1);
      const bool picked = oneLayer ? services.SelectPrimitive(c.kind, c.polygonType, kPrompt, layer, prim, true)
                                   : services.SelectPrimitive(c.kind, c.polygonType, kPrompt, Layers(), prim, true);
      EXPECT_FALSE(stalled);
      EXPECT_EQ(picked, c.expected != nullptr);
      if (c.expected) {
        ASSERT_NE(prim, nullptr);
        EXPECT_EQ(prim->Get_PrimitiveType(), c.kind);
        EXPECT_EQ(prim->Get_Info(), made.*c.expected);
      } else if (oneLayer) {
        EXPECT_EQ(prim, nullptr);
      } else {
        // Over a layer list the last primitive examined stays.
        ASSERT_NE(prim, nullptr);
        // With type 2 asked and a polygon of type 1 hit, Match answers OtherType. The walk then
        // ends the loop with accepted still false, and the list form clears prim only when the
        // loop was cancelled, so the polygon stays in it.
        EXPECT_EQ(prim->Get_Info(), made.polygon);
      }
      // The check above does not stop the test, so the flag is cleared to keep one stalled case
      // from failing those after it.
      stalled = false;
    }
  }
}

// The first two clicks hit kinds other than the one asked for, so the walk answers false and
// PickLoop asks again. Only the third click ends the select.
TEST_F(ServicesTest, AClickOnOtherKindsAsksAgainWithTheSamePrompt) {
  Click({50, 20});   // chain a
  Click(kSymbolAt);  // a symbol
  Click(kPointAt);
  TPrimitive* prim = nullptr;
  ASSERT_TRUE(
      services.SelectPrimitive(prim_kind::GeoPoint, IIOServicesBase::kAnyPolygonType, kPrompt, layer, prim, false));
  EXPECT_EQ(prim->Get_Info(), made.point);
  ASSERT_EQ(hints.size(), 3u);
  for (const QString& h : hints) EXPECT_EQ(h, kPrompt);
  // Not the plain menu: the second one in mode 0.
  for (QMenu* m : menus) EXPECT_EQ(m, &services.second);
  // One element of value 0: the menu is set up once in BeginPick, not again for each new question.
  // The parentheses matter, as braces would make a list of 1 and 0.
  EXPECT_EQ(services.modes, std::vector<char>(1, 0));
}

TEST_F(ServicesTest, MenuEndWithoutAPointAndEscCancelEverySelect) {
  TPrimitive* prim = nullptr;
  TUPoint point{7, 7};
  TUWindow window{};
  TUPoint points[4]{};
  int count = -1;
  struct Case {
    const char* name;
    std::function<bool()> select;
  };
  // A first click that picks nothing of the kind, so that a retest of the last point, or of the
  // origin, would be seen.
  const std::vector<Case> cases = {
      {"primitive in a layer",
       [&] { return services.SelectPrimitive(prim_kind::Symbol, -1, kPrompt, layer, prim, true); }},
      {"primitive over the layers",
       [&] { return services.SelectPrimitive(prim_kind::Symbol, -1, kPrompt, Layers(), prim, true); }},
      {"point", [&] { return services.SelectPoint(point, kPrompt); }},
      {"window", [&] { return services.SelectWindow(window, kPrompt); }},
      {"points", [&] { return services.SelectPoints(kPrompt, nullptr, points, 4, count, true); }},
  };
  for (const Case& c : cases) {
    for (bool byMenu : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (byMenu ? ", menu end" : ", Esc"));
      const bool primitive = std::string(c.name).starts_with("primitive");
      // The click lands on chain a while a symbol is wanted, so the loop is in its second round
      // when the cancel arrives.
      if (primitive) Click({50, 20});
      if (byMenu)
        MenuEnd();
      else
        EscapeKey();
      prim = reinterpret_cast<TPrimitive*>(1);
      EXPECT_FALSE(c.select());
      EXPECT_FALSE(stalled);
      stalled = false;
      if (primitive) {
        EXPECT_EQ(prim, nullptr);
      }
    }
  }
}

TEST_F(ServicesTest, PointsWindowAndSeriesAreTakenFromClicks) {
  Click({30, 40});
  TUPoint point{};
  ASSERT_TRUE(services.SelectPoint(point, kPrompt));
  EXPECT_NEAR(point.x, 30, 1);
  EXPECT_NEAR(point.y, 40, 1);

  // The corners are given lower right first, so the checks also show that the window comes back
  // ordered into minimum and maximum.
  Click({60, 50});
  Click({20, 10});
  TUWindow window{};
  ASSERT_TRUE(services.SelectWindow(window, kPrompt));
  EXPECT_NEAR(window.XMin, 20, 1);
  EXPECT_NEAR(window.YMin, 10, 1);
  EXPECT_NEAR(window.XMax, 60, 1);
  EXPECT_NEAR(window.YMax, 50, 1);
  // Checked before the series below, which pass false for plainMenu and so add the second menu to
  // the same list.
  for (QMenu* m : menus) EXPECT_EQ(m, &services.plain);
  EXPECT_TRUE(services.modes.empty());

  // A full series, and one ended by the menu after two points.
  for (int wanted : {3, 2}) {
    SCOPED_TRACE(wanted);
    // The clicks fall at x = 10, 30 and 50. Three fill the array and end the series by themselves;
    // two leave room, so the menu has to end it, which still counts as success because a point was
    // given.
    for (int i = 0; i < wanted; ++i) Click({10.0 + 20 * i, 30});
    if (wanted < 3) MenuEnd();
    TUPoint points[3]{};
    int count = 0, notified = 0;
    ASSERT_TRUE(services.SelectPoints(
        kPrompt, [&](QObject*) { ++notified; }, points, 3, count, false));
    EXPECT_EQ(count, wanted);
    // A lower bound only: the callback hangs on the locator's change event, and the test does not
    // fix how often that fires beyond once a point.
    EXPECT_GE(notified, wanted);
    for (int i = 0; i < wanted; ++i) EXPECT_NEAR(points[i].x, 10.0 + 20 * i, 1);
  }
}

TEST_F(ServicesTest, WithoutAPanelNothingIsAsked) {
  // No clicks are queued here, since each call has to return before it reaches the input. The
  // canvas itself still exists, so the last check can show that no locator was put on it.
  services.panel = nullptr;
  TPrimitive* prim = reinterpret_cast<TPrimitive*>(1);
  TUPoint point{};
  EXPECT_FALSE(services.SelectPrimitive(prim_kind::Chain, -1, kPrompt, layer, prim, true));
  EXPECT_EQ(prim, nullptr);
  EXPECT_FALSE(services.SelectPoint(point, kPrompt));
  int painted = 0;
  services.OnPaint = [&](TPanelWst*, TBundles*) { ++painted; };
  services.FireOnPaint();
  services.StartLocator(kPrompt, enCrossLines, nullptr, false, nullptr, nullptr, 1, false, lcCancel);
  EXPECT_EQ(services.Locator, nullptr);
  EXPECT_EQ(painted, 0);
  EXPECT_EQ(canvas.Locator, nullptr);
}

TEST_F(ServicesTest, FireOnPaintBindsThePictureOnlyWhenNoDrawingHoldsIt) {
  bool activeInside = false;
  TPanelWst* given = nullptr;
  TBundles* bundlesGiven = nullptr;
  services.OnPaint = [&](TPanelWst* panel, TBundles* bundles) {
    activeInside = panel->Primitives().Active();
    given = panel;
    bundlesGiven = bundles;
    QPainter* dc = panel->GetDC();
    // The square covers x 150 to 153 and y 5 to 8, so the pixel read back at (151, 6) lies inside
    // it.
    dc->fillRect(QRect(150, 5, 4, 4), Qt::blue);
    panel->ReleaseDC();
  };
  services.FireOnPaint();
  EXPECT_TRUE(activeInside);
  EXPECT_EQ(given, &canvas);
  EXPECT_EQ(bundlesGiven, &bundles_);
  EXPECT_FALSE(canvas.Primitives().Active());
  EXPECT_EQ(Picture().pixelColor(151, 6), QColor(Qt::blue));

  // Copied to the window only when bound here: the window repaints after the call.
  EXPECT_GT(PaintsAfter([&] { services.FireOnPaint(); }), 0);
  {
    // Inside a drawing: drawn into it and left active, the copy left to the drawing.
    const edit_frame::TDrawerScope drawing(canvas);
    activeInside = false;
    // The picture was already bound by the outer scope, so boundHere is false and FireOnPaint
    // skips its BitBlt.
    EXPECT_EQ(PaintsAfter([&] { services.FireOnPaint(); }), 0);
    EXPECT_TRUE(activeInside);
    EXPECT_TRUE(canvas.Primitives().Active());
  }
  EXPECT_FALSE(canvas.Primitives().Active());

  // A painter that raises: the drawer is given back and the exception reaches the caller.
  services.OnPaint = [](TPanelWst*, TBundles*) { throw std::runtime_error("painter failed"); };
  // The scope objects in FireOnPaint release the drawer during unwinding. The ordinary painter run
  // next shows that the picture can be bound again.
  EXPECT_THROW(services.FireOnPaint(), std::runtime_error);
  EXPECT_FALSE(canvas.Primitives().Active());
  services.OnPaint = [&](TPanelWst* panel, TBundles*) { activeInside = panel->Primitives().Active(); };
  activeInside = false;
  services.FireOnPaint();
  EXPECT_TRUE(activeInside);
  EXPECT_FALSE(canvas.Primitives().Active());

  // Without bundles FireOnPaint returns before it calls the painter, so the flag keeps the false
  // set here.
  services.bundles = nullptr;
  activeInside = false;
  services.FireOnPaint();
  EXPECT_FALSE(activeInside);
}

TEST_F(ServicesTest, ModalLocatorHandsEveryClickToTheActionUntilEsc) {
  std::vector<TUPoint> acted;
  Click({20, 30});
  Click({40, 50});
  EscapeKey();
  // With stopOnAction false a click runs the action and the locator goes on. The modal call
  // processes events until Esc stops it, then frees it, so both Locator pointers are null on
  // return.
  services.StartLocator(
      kPrompt, enCrossLines, &services.plain, false, [&](TLocator& l) { acted.push_back(l.UPoints[0]); }, nullptr, 1,
      true, lcCancel);
  EXPECT_FALSE(stalled);
  ASSERT_EQ(acted.size(), 2u);
  EXPECT_NEAR(acted[0].x, 20, 1);
  EXPECT_NEAR(acted[1].y, 50, 1);
  EXPECT_EQ(services.Locator, nullptr);
  EXPECT_EQ(canvas.Locator, nullptr);
  ASSERT_FALSE(hints.empty());
  EXPECT_EQ(hints[0], kPrompt);
}

TEST_F(ServicesTest, ASecondLocatorStopsAndFreesTheFirst) {
  services.StartLocator(kPrompt, enCrossLines, nullptr, false, nullptr, nullptr, 1, false, lcCancel);
  TLocator* first = services.Locator;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->Started);
  EXPECT_EQ(canvas.Locator, first);
  bool firstStopped = false;
  // The flag is set from inside the next StartLocator, which frees the running locator before it
  // builds its own. From then on first dangles and must not be read, so only the flag is checked.
  first->OnStop = [&](TLocator&) { firstStopped = true; };
  services.StartLocator("Втори", enNone, nullptr, true, nullptr, nullptr, 2, false, lcCancel);
  EXPECT_TRUE(firstStopped);
  ASSERT_NE(services.Locator, nullptr);
  EXPECT_EQ(canvas.Locator, services.Locator);
  EXPECT_EQ(services.Locator->Hint(), "Втори");
  EXPECT_TRUE(services.Locator->StopOnAction);
  EXPECT_EQ(services.Locator->Count, 2u);
  services.StartLocator(kPrompt, enCrossLines, nullptr, false, nullptr, nullptr, 1, false, lcCancel);
  services.Locator->Stop();
}

}  // namespace io_services_test
