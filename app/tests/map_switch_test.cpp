// Switching maps with views of every kind open: closing a map frees its views' windows before the
// map goes, so that nothing of them runs against it afterwards; and an error that escapes an
// event's handler is shown by the application instead of ending the program.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <set>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/gui/views/base_map_view_wnd.h"
#include "formkit/tests/events_quiet.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "program_fixture.h"
#include "utils/exception.h"
#include "viewkit/panel_wst.h"

namespace {

using program_test::ProgramTest;

class MapSwitch : public ProgramTest {
protected:
  // Two maps, each with a cadastre, a regulation and a forestry layer.
  void SetUp() override {
    ProgramTest::SetUp();
    for (const char* name : {"Първа", "Втора"}) {
      CMapDocument& map = NewMap(name);
      for (int lid : {kCadastreLid, kRegulationLid, kForestryLid}) ASSERT_TRUE(map.GetLayer(lid, true)) << lid;
      folders_.push_back(map.Path);
      ASSERT_TRUE(manager_->CloseDocument(true));
    }
    window_->resize(1366, 768);
    window_->show();
    CancelFileDialogs();
  }
  std::vector<QMdiSubWindow*> ViewWindows() const {
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* child : window_->findChildren<QMdiSubWindow*>())
      if (dynamic_cast<CDocViewBase*>(child->widget())) windows.push_back(child);
    return windows;
  }
  // What the event loop does whenever it has nothing left to do: every window updates its actions.
  static void Idle() { emit QAbstractEventDispatcher::instance()->aboutToBlock(); }

  std::vector<std::string> folders_;
};

TEST_F(MapSwitch, FiftySwitchesWithViewsOfEveryKindOpenLeaveOnlyTheNewMapsViews) {
  const int layers[] = {kCadastreLid, kRegulationLid, kForestryLid};
  const std::map<int, int> layerViews{
      {kCadastreLid, CDocViewBase::kCadastreView},
      {kRegulationLid, CDocViewBase::kRegulationView},
      {kForestryLid, CDocViewBase::kForestryView},
  };
  std::set<int> kindsSeen;
  for (int i = 0; i < 50; ++i) {
    std::vector<QPointer<QWidget>> before;
    for (QMdiSubWindow* child : ViewWindows()) before.emplace_back(child);
    ASSERT_TRUE(window_->OpenMap(folders_[i % 2])) << i;
    for (const QPointer<QWidget>& child : before) EXPECT_TRUE(child.isNull()) << "a window of the last map lives on";
    ASSERT_EQ(ViewWindows().size(), 1u) << "the new map's view alone";
    Idle();

    CMapDocument* map = manager_->Document.get();
    Act("acNewMapView")->trigger();
    Act("acNewRasterView")->trigger();
    Act("acNewIntersectView")->trigger();
    // Each semantic window closes when the layer changes: the last layer's stays open.
    for (int step = 1; step <= 3; ++step) {
      const int lid = layers[(i + step) % 3];
      ASSERT_TRUE(map->SetCurrentLayer(lid, true)) << lid;
      Act("acNewSDView")->trigger();
      QCoreApplication::processEvents();
      Idle();
    }
    const int lastLid = layers[i % 3];
    std::multiset<int> kinds;
    for (CDocViewBase* view : manager_->Views) {
      EXPECT_EQ(view->Document, map);
      kinds.insert(view->ViewKind);
      kindsSeen.insert(view->ViewKind);
    }
    EXPECT_EQ(kinds.count(CDocViewBase::kMapView), 2u) << i;
    EXPECT_EQ(kinds.count(CDocViewBase::kRasterView), 1u) << i;
    EXPECT_EQ(kinds.count(CDocViewBase::kIntersectionView), 1u) << i;
    EXPECT_EQ(kinds.count(layerViews.at(lastLid)), 1u) << i;
  }
  EXPECT_EQ(kindsSeen.size(), 6u);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  manager_->CloseDocument(true);
  EXPECT_TRUE(ViewWindows().empty());
}

// A close given while the map's view draws stops the drawing; the view closes once its paint has
// unwound, and the command that asked for the close goes on.
TEST_F(MapSwitch, ACloseGivenWhileTheViewDrawsStopsTheDrawingAndClosesAfterIt) {
  const struct {
    const char* close;
    std::function<void(QMdiSubWindow&)> give;
    bool mapStaysOpen;
  } cases[] = {
      {"the map's close", [this](QMdiSubWindow&) { Act("acCloseMap")->trigger(); }, false},
      {"the view's own close", [](QMdiSubWindow& child) { child.close(); }, true},
  };
  // Lines enough that the paint lets events through on its way.
  CMapDocument& map = OpenMap(folders_[0]);
  TLayer* layer = map.GetLayer(kCadastreLid, true);
  ASSERT_TRUE(layer);
  shell_test::PlaceLinesToDraw(*layer);
  map.Map.UpdateExtent(true);
  ASSERT_TRUE(manager_->CloseDocument(true));
  for (const auto& c : cases) {
    ASSERT_TRUE(window_->OpenMap(folders_[0])) << c.close;
    widget_test::RunUntilQuiet();
    ASSERT_EQ(manager_->Views.size(), 1u);
    auto* view = dynamic_cast<TBaseMapViewWnd*>(manager_->Views.front());
    ASSERT_TRUE(view && view->Panel);
    QPointer<QMdiSubWindow> child = qobject_cast<QMdiSubWindow*>(view->parentWidget());
    ASSERT_TRUE(child);
    bool givenWhileDrawing = false;
    // The first step of the paint lets this through.
    QTimer::singleShot(0, window_.get(), [&] {
      givenWhileDrawing = view->Panel->Drawing();
      c.give(*child);
    });
    view->Panel->Redraw();
    EXPECT_TRUE(givenWhileDrawing) << c.close;
    EXPECT_FALSE(child.isNull()) << c.close << ": the view outlives its paint";
    widget_test::RunUntilQuiet();
    EXPECT_TRUE(child.isNull()) << c.close << ": the view closed after its paint";
    EXPECT_EQ(manager_->IsDocumentOpen(), c.mapStaysOpen) << c.close;
    EXPECT_TRUE(manager_->Views.empty()) << c.close;
    manager_->CloseDocument(true);
  }
  // The next map opens with its view and draws whole.
  ASSERT_TRUE(window_->OpenMap(folders_[1]));
  EXPECT_EQ(ViewWindows().size(), 1u);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// A window whose handler of an event of its own fails.
class FailingWidget : public QWidget {
protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw Exception("Проба на грешка в обработката на събитие");
    return QWidget::event(event);
  }
};

TEST_F(ProgramTest, AnErrorThatEscapesAnEventIsShownAndTheProgramGoesOn) {
  FailingWidget widget;
  QEvent event(QEvent::User);
  EXPECT_FALSE(QApplication::sendEvent(&widget, &event));
  EXPECT_EQ(Errors(), std::vector<std::string>{"Грешка: Проба на грешка в обработката на събитие"});
  bool slotRan = false;
  QTimer::singleShot(0, &widget, [&] {
    slotRan = true;
    throw Exception("Втора грешка");
  });
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(slotRan);
  EXPECT_EQ(Errors().size(), 2u);
}

}  // namespace
