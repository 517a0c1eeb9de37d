// The status text of the main window, told from inside a handler, runs no other event waiting: a call
// queued behind the handler comes after it. A drawing of the map's view, which lets the events
// through as it starts, still hears an Escape already waiting: it stops, and the Escape clears no
// selection.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>

#include <string>
#include <vector>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/gui/shell/shell_windows.h"
#include "app/gui/views/base_map_view_wnd.h"
#include "formkit/tests/events_quiet.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "program_fixture.h"
#include "shapecore/selected_prims.h"
#include "viewkit/panel_wst.h"

namespace status_text_test {

class StatusText : public program_test::ProgramTest {};

TEST_F(StatusText, AStatusTextRunsNoWaitingEventAndADrawingStillHearsAnEscape) {
  CMapDocument& map = NewMap("Село");
  TLayer* layer = map.GetLayer(kCadastreLid, true);
  ASSERT_TRUE(layer);
  shell_test::PlaceLinesToDraw(*layer);
  map.Map.UpdateExtent(true);
  const std::string folder = map.Path;
  ASSERT_TRUE(manager_->CloseDocument(true));
  window_->resize(1366, 768);
  window_->show();
  ASSERT_TRUE(window_->OpenMap(folder));
  widget_test::RunUntilQuiet();
  ASSERT_EQ(manager_->Views.size(), 1u);
  auto* view = dynamic_cast<TBaseMapViewWnd*>(manager_->Views.front());
  ASSERT_TRUE(view && view->Panel);

  for (const std::string& text :
       {std::string("Рисуване на карта"), ShellWindows::MissingText(Windows::kMapView.name), std::string()}) {
    std::vector<std::string> order;
    QMetaObject::invokeMethod(
        window_.get(),
        [&] {
          window_->ShowStatusText(text);
          order.push_back("the handler");
        },
        Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        window_.get(), [&] { order.push_back("the queued call"); }, Qt::QueuedConnection);
    widget_test::RunUntilQuiet();
    EXPECT_EQ(order, (std::vector<std::string>{"the handler", "the queued call"})) << text;
  }

  view->Selection().Add(THilightPrimInfo(kCadastreLid, prim_kind::Chain, 1), selection_color::kHighlight, true);
  widget_test::RunUntilQuiet();
  ASSERT_EQ(view->Selection().Count(), 1);
  manager_->Document->Map.ClearCache();
  QApplication::postEvent(view->Panel, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  view->Panel->Redraw();
  widget_test::RunUntilQuiet();
  EXPECT_FALSE(view->Painting);
  EXPECT_FALSE(view->StopRequested);
  EXPECT_EQ(view->Selection().Count(), 1) << "the Escape went to the drawing, not to the selection";
  EXPECT_EQ(window_->findChild<QLabel*>("StatusPanel4")->text(), QString()) << "the drawing's text goes with it";
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace status_text_test
