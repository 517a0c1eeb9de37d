// The base map view over a real map folder: navigation driven by clicks, wheel and drag on the
// panel, the paint and its stop, edits shown at once, highlighting, the redaction frame and the
// input services.
#include "app/gui/views/tests/base_view_fixture.h"

#include <QWheelEvent>

#include "app/core/document/long_run.h"
#include "app/gui/views/base_map_view_comps.h"
#include "app/gui/views/goto_view_coord_dlg.h"
#include "edkit/services/selected_area.h"
#include "formkit/tests/message_box_answer.h"
#include "layerstore/prim_kind.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"

namespace view_test {
namespace base_map_view_test {

constexpr TUWindow kWhole{0, 0, 400, 300};

void Wheel(QWidget& panel, QPoint at, int delta) {
  QWheelEvent event(QPointF(at), QPointF(panel.mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&panel, &event);
}

TEST_F(BaseViewTest, InitViewShowsTheWholeMapAndRecordsIt) {
  EXPECT_TRUE(view_windows::Inside(doc_->Map.Get_Extent(), view_->ViewWindow()));
  EXPECT_TRUE(view_->Initialised);
  EXPECT_FALSE(view_->HasViewHistory(true));
  EXPECT_GT(Ink(Picture()), 0);
  EXPECT_EQ(doc_->Map.Drawer != nullptr, true) << "the active view lends the map its drawer";
}

TEST_F(BaseViewTest, ZoomByPointTwiceQuartersTheWindowAndEndOfTheEndMenuStopsWithoutZooming) {
  view_->SetViewWindow(kWhole);
  ClickAt({100, 100});
  ClickAt({100, 100});
  Key(Qt::Key_End);  // "Край" of the end popup
  Run([&] { view_->ZoomByPoint(true); });
  ExpectWindow({50, 62.5, 150, 137.5}, view_->ViewWindow());
  // Each step is one entry: back to the half window, then to the whole map, then nothing.
  ASSERT_TRUE(view_->HasViewHistory(true));
  view_->StepViewHistory(true);
  ExpectWindow({0, 25, 200, 175}, view_->ViewWindow());
  view_->StepViewHistory(true);
  ExpectWindow(kWhole, view_->ViewWindow());
  view_->StepViewHistory(true);  // the map's extent, recorded by InitView
  EXPECT_FALSE(view_->HasViewHistory(true));
  const TUWindow first = view_->ViewWindow();
  view_->StepViewHistory(true);
  ExpectWindow(first, view_->ViewWindow());
  view_->StepViewHistory(false);
  view_->StepViewHistory(false);
  ExpectWindow({0, 25, 200, 175}, view_->ViewWindow());
}

TEST_F(BaseViewTest, ZoomOutWindowAndPanByClicks) {
  view_->SetViewWindow(kWhole);
  ClickAt({200, 150});
  Key(Qt::Key_End);
  Run([&] { view_->ZoomByPoint(false); });
  ExpectWindow({-200, -150, 600, 450}, view_->ViewWindow());

  ClickAt({0, 0});
  ClickAt({200, 150});
  Run([&] { view_->ZoomWindow(); });
  ExpectWindow({0, 0, 200, 150}, view_->ViewWindow());

  // What lay under the first point comes under the second.
  ClickAt({50, 50});
  ClickAt({100, 60});
  Key(Qt::Key_End);
  Run([&] { view_->Pan(); });
  ExpectWindow({-50, -10, 150, 140}, view_->ViewWindow());
}

TEST_F(BaseViewTest, TenWheelStepsWriteOneHistoryEntryAtTheTenth) {
  view_->SetViewWindow(kWhole);
  const QPoint at = Device({100, 100});
  TUWindow expected = kWhole;
  for (int step = 1; step <= 10; ++step) {
    Wheel(Panel(), at, 120);
    expected = view_windows::ScaledAbout(expected, {100, 100}, view_windows::kWheelUpFactor);
    EXPECT_EQ(step % 10, TBaseMapViewWnd::WheelSteps());
  }
  const TUWindow tenth = view_->ViewWindow();
  // Each step keeps the point under the cursor where it is.
  EXPECT_NEAR(expected.XMin, tenth.XMin, 0.5);
  EXPECT_NEAR(expected.YMax, tenth.YMax, 0.5);
  // Exactly one entry after the whole map: the tenth window.
  view_->StepViewHistory(true);
  ExpectWindow(kWhole, view_->ViewWindow());
  view_->StepViewHistory(false);
  ExpectWindow(tenth, view_->ViewWindow());
  EXPECT_FALSE(view_->HasViewHistory(false));
}

TEST_F(BaseViewTest, WheelStepsWhileTheControlsAreOffCountButDoNothing) {
  view_->SetViewWindow(kWhole);
  view_->ControlsEnabled = false;
  for (int step = 0; step < 10; ++step) Wheel(Panel(), Device({100, 100}), -120);
  EXPECT_EQ(0, TBaseMapViewWnd::WheelSteps());
  ExpectWindow(kWhole, view_->ViewWindow());
  EXPECT_FALSE(view_->HasViewHistory(false));
  view_->StepViewHistory(true);
  EXPECT_FALSE(view_->HasViewHistory(true)) << "nothing was recorded after the whole map";
}

TEST_F(BaseViewTest, AMiddleButtonDragPansTheView) {
  view_->SetViewWindow(kWhole);
  QTest::mousePress(&Panel(), Qt::MiddleButton, Qt::NoModifier, Device({100, 100}));
  QTest::mouseRelease(&Panel(), Qt::MiddleButton, Qt::NoModifier, Device({150, 80}));
  ExpectWindow({-50, 20, 350, 320}, view_->ViewWindow());
  EXPECT_TRUE(view_->HasViewHistory(true));
}

TEST_F(BaseViewTest, GotoCoordinatesCentresOnTheSurveyorsPoint) {
  view_->SetViewWindow(kWhole);
  whenModal<TGotoViewCoordDlg>([](TGotoViewCoordDlg* dialog) {
    EXPECT_EQ("4737296.000", dialog->edXCoord->text());
    dialog->edXCoord->setText("20");
    dialog->edYCoord->setText("10");
    dialog->OKBtnClick();
  });
  view_->GotoCoordinates();
  ExpectWindow({-190, -130, 210, 170}, view_->ViewWindow());

  whenModal<TGotoViewCoordDlg>([](TGotoViewCoordDlg* dialog) { dialog->reject(); });
  view_->GotoCoordinates();
  ExpectWindow({-190, -130, 210, 170}, view_->ViewWindow());
}

TEST_F(BaseViewTest, EscapeStopsALargePaintWhichKeepsWhatWasDrawnAndTheNextUpdateDrawsAll) {
  Edit([&] {
    for (int i = 0; i < 300; ++i) shell_test::PlaceLine(*layer_, {i + 0.5, 0.0}, {i + 0.5, 300.0});
  });
  doc_->Map.ClearCache();
  ASSERT_TRUE(doc_->BeginRedaction({10, 10, 100, 100}));
  ASSERT_TRUE(view_->RedactionFrame()->Visible());
  view_->UpdateView();
  const QImage full = Picture();

  doc_->Map.ClearCache();
  QApplication::postEvent(&Panel(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  view_->UpdateView();
  const QImage stopped = Picture();
  EXPECT_FALSE(view_->Painting);
  EXPECT_FALSE(view_->StopRequested);
  EXPECT_GT(Ink(stopped), 0) << "what was drawn before the stop stays";
  EXPECT_LT(Ink(stopped), Ink(full) / 2);
  EXPECT_TRUE(view_->RedactionFrame()->Visible()) << "the frame is put back after a stopped paint";

  view_->UpdateView();
  EXPECT_EQ(full, Picture());
}

// A paint that reads the layer's rows lets the events through without a transaction of the layer
// open: another workstation's commit would wait for it. What it reads is what the cache gives later.
TEST_F(BaseViewTest, APaintReadingTheLayerHoldsNoTransactionWhileTheEventsRun) {
  Edit([&] {
    for (int i = 0; i < 300; ++i) shell_test::PlaceLine(*layer_, {i + 0.5, 0.0}, {i + 0.5, 300.0});
  });
  const std::shared_ptr<db::Connection> connection = layer_->Get_Database()->sharedConnection();
  int turns = 0, held = 0;
  QTimer probe;
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (!view_->Painting) return;
    ++turns;
    held += connection->transactionNumber() != 0;
  });
  view_->onPaint = [&] { probe.start(); };
  doc_->Map.ClearCache();
  view_->UpdateView();
  probe.stop();
  view_->onPaint = nullptr;
  const QImage read = Picture();
  EXPECT_GT(turns, 0) << "the paint let the events through";
  EXPECT_EQ(0, held);
  EXPECT_EQ(0u, connection->transactionNumber()) << "the paint leaves no transaction behind";

  view_->UpdateView();
  EXPECT_EQ(read, Picture()) << "the rows read in the paint's transactions are the cached ones";
}

TEST_F(BaseViewTest, AnEditShowsAtOnceAlsoWhenItComesDuringAPaint) {
  view_->SetViewWindow(kWhole);
  const QPoint probe = Device({200, 20});
  ASSERT_EQ(QColor(Qt::white).rgb(), Picture().pixel(probe));
  Edit([&] { shell_test::PlaceLine(*layer_, {100, 20}, {300, 20}); });
  Settle();
  EXPECT_NE(QColor(Qt::white).rgb(), Picture().pixel(probe)) << "the new chain is drawn";

  // A redraw asked for while the panel paints comes once the paint is over: here the thick mode
  // turned on during a paint.
  const int thin = Ink(Picture());
  bool asked = false;
  view_->onPaint = [&] {
    if (asked) return;
    asked = true;
    // Runs from the paint's first step, once its drawing flags were taken.
    QTimer::singleShot(0, view_.get(), [&] {
      ASSERT_TRUE(view_->Painting);
      view_->ThickMode = true;
      view_->UpdateView();
    });
  };
  view_->UpdateView();
  view_->onPaint = nullptr;
  Settle();
  EXPECT_GT(Ink(Picture()), 2 * thin) << "no stale picture after the paint";
}

// The rows of one edit each report a change of the layer: the view draws once for all of them, and
// while a long run of the document lasts it keeps its picture, drawing the map once when it ends.
TEST_F(BaseViewTest, ManyRowsOfAnEditDrawOnceAndALongRunDrawsAtItsEndOnly) {
  view_->SetViewWindow(kWhole);
  Settle();
  const QImage before = Picture();
  const auto lines = [&](double y) {
    Edit([&] {
      for (int i = 0; i < 40; ++i) shell_test::PlaceLine(*layer_, {10.0 + i * 9, y}, {14.0 + i * 9, y});
    });
  };
  int paints = view_->paints;
  lines(20);
  Settle();
  EXPECT_EQ(view_->paints, paints + 1) << "one drawing for the forty rows";
  const QImage edited = Picture();
  EXPECT_NE(edited, before);

  paints = view_->paints;
  {
    const CLongRun run(*doc_);
    lines(40);
    Settle();
    manager_->UpdateMapViews();
    view_->UpdateView();
    Settle();
    EXPECT_EQ(view_->paints, paints) << "nothing drawn while the run lasts";
    EXPECT_EQ(Picture(), edited) << "the picture before the run stays";
  }
  Settle();
  EXPECT_EQ(view_->paints, paints + 1) << "one drawing when the run ends";
  EXPECT_GT(Ink(Picture()), Ink(edited)) << "the rows of the run are shown";
}

TEST_F(BaseViewTest, HighlightingMovesTheViewByModeAndLock) {
  Edit([&] { shell_test::PlaceLine(*layer_, {1000, 1000}, {1001, 1010}); });
  TPrimitiveCH* ch = layer_->Get_CH();
  int far = 0;
  for (bool row = ch->FindFirst({999, 999, 1002, 1011}, 1, nullptr); row; row = ch->FindNext()) far = ch->Get_Info();
  ASSERT_NE(0, far);
  // The line's own points, not its stored box, which is rounded out to whole units.
  const TUWindow extent{1000, 1000, 1001, 1010};
  ASSERT_LT(view_windows::Width(extent), view_windows::Height(extent) / 2);
  view_->ShowWholeMap();
  const TUWindow whole = view_->ViewWindow();

  view_->ShowPrimitive(layer_->LID, prim_kind::Chain, far, view_windows::kNeverShow, 0xFFFF, false);
  ExpectWindow(whole, view_->ViewWindow());
  EXPECT_TRUE(view_->Selection().IsSelected(THilightPrimInfo(layer_->LID, prim_kind::Chain, far)));

  view_->ViewLocked = true;
  view_->ShowPrimitive(layer_->LID, prim_kind::Chain, far, view_windows::kShowWhenHidden, 0xFFFF, true);
  ExpectWindow(whole, view_->ViewWindow());
  view_->ViewLocked = false;

  view_->ShowPrimitive(layer_->LID, prim_kind::Chain, far, view_windows::kShowWhenHidden, 0xFFFF, true);
  // The narrow side takes the margin of the long one.
  const double margin = 0.8 * view_windows::Height(extent);
  ExpectShown(view_windows::Widened(extent, margin, margin), view_->ViewWindow());

  // Mode 0 without keep empties the selection and highlights nothing.
  view_->ShowPrimitive(layer_->LID, prim_kind::Chain, far, view_windows::kShowAlways, 0xFFFF, false);
  EXPECT_TRUE(view_->Selection().Empty());
  // A layer the map lacks is swallowed and changes nothing.
  const TUWindow before = view_->ViewWindow();
  view_->ShowPrimitive(99, prim_kind::Chain, far, view_windows::kShowAlways, 0xFFFF, false);
  ExpectWindow(before, view_->ViewWindow());
}

TEST_F(BaseViewTest, AWindowOfNoExtentIsShownInAMinimumWindowThatTheHistoryKeeps) {
  view_->SetViewWindow({50, 50, 50, 50});
  const TUWindow shown = view_->ViewWindow();
  ExpectShown({45, 45, 55, 55}, shown);
  view_->StepViewHistory(true);
  view_->StepViewHistory(false);
  ExpectWindow(shown, view_->ViewWindow());
}

TEST_F(BaseViewTest, TheRedactionFrameFollowsTheDocumentsRedactions) {
  TSelectedArea& frame = *view_->RedactionFrame();
  EXPECT_FALSE(frame.Visible());
  ASSERT_TRUE(doc_->BeginRedaction({0, 0, 100, 100}));
  EXPECT_TRUE(frame.Visible());
  const int paints = view_->paints;
  view_->RedactionChanged(7);
  EXPECT_TRUE(frame.Visible());
  EXPECT_EQ(paints, view_->paints);
  ASSERT_TRUE(doc_->CancelRedaction());
  EXPECT_FALSE(frame.Visible());
  EXPECT_GT(view_->paints, paints);
  ASSERT_TRUE(doc_->BeginRedaction({0, 0, 100, 100}));
  view_->ZoomToRedaction();
  const TUWindow session = TLayer::QuadToWind(layer_->Get_RedactionQuad());
  ExpectShown(view_windows::RedactionView(session), view_->ViewWindow());
  ASSERT_TRUE(doc_->ApplyRedaction());
  EXPECT_FALSE(frame.Visible());
}

TEST_F(BaseViewTest, AWholeLayerRedactionReachesTenMetresBeyondTheLayer) {
  Edit([&] {});
  const TUWindow extent = layer_->Get_Window();
  view_->BeginWholeLayerRedaction();
  ASSERT_TRUE(layer_->Get_InRedaction());
  const TQuadWindow expected = TLayer::WindToQuad(view_windows::Widened(extent, 10, 10));
  const TQuadWindow got = layer_->Get_RedactionQuad();
  EXPECT_EQ(expected.XMin, got.XMin);
  EXPECT_EQ(expected.YMin, got.YMin);
  EXPECT_EQ(expected.XMax, got.XMax);
  EXPECT_EQ(expected.YMax, got.YMax);
}

TEST_F(BaseViewTest, TheDrawerStartsWithTheMapsScaleAndSetViewScaleAppliesOnlyAChange) {
  EXPECT_EQ(doc_->ViewScale, Panel().Primitives().ViewScale());
  EXPECT_EQ(TBaseMapViewWnd::kInitialViewScale, view_->ViewScale);
  const int paints = view_->paints;
  view_->SetViewScale(1000);
  EXPECT_EQ(paints, view_->paints);
  view_->SetViewScale(5000);
  EXPECT_EQ(5000, Panel().Primitives().ViewScale());
  EXPECT_GT(view_->paints, paints);
}

TEST_F(BaseViewTest, InputFixedWindowGivesTheSecondPointWithAnAnchorAndTheFirstWithout) {
  view_->SetViewWindow(kWhole);
  TUPoint position{};
  ClickAt({30, 40});
  Run([&] { EXPECT_TRUE(view_->InputFixedWindow({50, 20}, "Прозорец", position, nullptr, true)); });
  EXPECT_NEAR(30, position.x, 1);
  EXPECT_NEAR(40, position.y, 1);

  const TUPoint anchor{10, 10};
  ClickAt({120, 90});
  Run([&] { EXPECT_TRUE(view_->InputFixedWindow({50, 20}, "Прозорец", position, &anchor, false)); });
  EXPECT_NEAR(120, position.x, 1);
  EXPECT_NEAR(90, position.y, 1);

  Key(Qt::Key_Escape);
  Run([&] { EXPECT_FALSE(view_->InputFixedWindow({50, 20}, "Прозорец", position, nullptr, true)); });
}

TEST_F(BaseViewTest, InputPrimitivePicksTheKindAskedFor) {
  view_->SetViewWindow(kWhole);
  TPrimitive* picked = nullptr;
  ClickAt({100, 75});
  Run([&] { EXPECT_TRUE(view_->InputPrimitive(prim_kind::Chain, 0, "Линия", picked)); });
  ASSERT_TRUE(picked);
  EXPECT_EQ(prim_kind::Chain, picked->Get_PrimitiveType());
  ClickAt({100, 75});
  Run([&] { EXPECT_FALSE(view_->InputPrimitive(prim_kind::Polygon, 1, "Контур", picked)); });
  EXPECT_FALSE(picked);
}

}  // namespace base_map_view_test
}  // namespace view_test
