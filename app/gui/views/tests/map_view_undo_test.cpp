// The undo of the main window on a real map: the user draws a line and splits it in the map view,
// then takes the edits back one at a time from "Редакция" > "Undo" and from the Undo button of
// "Текущ слой", and the layer is as before each step.
#include <gtest/gtest.h>

#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <string>
#include <vector>

#include "app/gui/views/new_primitive_tool.h"
#include "layerstore/find.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "map_view_fixture.h"
#include "viewkit/input_locator.h"

namespace map_view_undo_test {

using map_view_test::kMapSize;
using map_view_test::MapViewTest;

class MapViewUndoTest : public MapViewTest {
protected:
  // The layer's chains and nodes as the user could tell them apart: kind, Info, window and, for a
  // chain, its points.
  std::vector<std::string> LayerRows() {
    std::vector<std::string> rows;
    for (int kind : {prim_kind::Chain, prim_kind::Node}) {
      TPrimitive* table = Map().CurrentLayer->Get_Prim(kind);
      TFind find;
      const TUWindow all{-10 * kMapSize, -10 * kMapSize, 10 * kMapSize, 10 * kMapSize};
      for (bool hit = find.FindFirst(table, all, 0, nullptr); hit; hit = find.FindNext()) {
        const TUWindow w = table->Get_Window();
        std::string row = std::to_string(kind) + " " + std::to_string(table->Get_Info()) + " [" +
                          std::to_string(w.XMin) + " " + std::to_string(w.YMin) + " " + std::to_string(w.XMax) + " " +
                          std::to_string(w.YMax) + "]";
        if (kind == prim_kind::Chain) {
          auto* ch = static_cast<TPrimitiveCH*>(table);
          for (int i = 0; i < ch->Get_PointsCount(); ++i)
            row += " " + std::to_string(ch->Get_Points(i).x) + "," + std::to_string(ch->Get_Points(i).y);
        }
        rows.push_back(row);
      }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  // Plays the script while the view's action runs its command, until the command ends.
  void RunAction(const char* name) {
    Run([this, name] {
      view_->AcListUpdate();
      ASSERT_TRUE(view_->Action(name)->isEnabled()) << name;
      view_->Action(name)->trigger();
    });
  }
  QToolBar* CurrentLayerToolbar() {
    for (QToolBar* bar : window_->findChildren<QToolBar*>())
      if (bar->windowTitle() == "Текущ слой") return bar;
    return nullptr;
  }
};

TEST_F(MapViewUndoTest, DrawSplitUndoUndoTakesTheLayerBackOneCommandAtATime) {
  ASSERT_TRUE(Map().BeginRedaction({-10, -10, kMapSize + 10, kMapSize + 10}));
  const std::vector<std::string> atStart = LayerRows();

  // A line inside one cell of the grid, so that it crosses nothing.
  CNewPrimitiveTool& tool = view_->NewPrimitiveTool();
  ClickAt({120, 720});
  ClickAt({180, 780});
  Key(Qt::Key_End);
  Key(Qt::Key_Escape);
  Run([&] {
    view_->AcListUpdate();
    view_->Action("acNewChain")->trigger();
    while (tool.Locator().Started) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  });
  const std::vector<std::string> drawn = LayerRows();
  ASSERT_NE(drawn, atStart) << testing::PrintToString(messages_);

  // Split in its middle; Escape ends the command.
  ClickAt({150, 750});
  Key(Qt::Key_Escape);
  RunAction("acCHSplit");
  const std::vector<std::string> split = LayerRows();
  ASSERT_NE(split, drawn) << testing::PrintToString(messages_);
  ASSERT_GT(split.size(), drawn.size()) << "two pieces and their node";

  window_->UpdateActions();
  QAction* undo = window_->Action("acUndo");
  ASSERT_TRUE(undo->isEnabled());
  // "Редакция" > "Undo" takes back the split only.
  undo->trigger();
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
  EXPECT_EQ(LayerRows(), drawn);
  // The button of "Текущ слой" takes back the line.
  QToolBar* layerBar = CurrentLayerToolbar();
  ASSERT_NE(layerBar, nullptr);
  QWidget* button = layerBar->widgetForAction(undo);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isVisible());
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
  EXPECT_EQ(LayerRows(), atStart);
  // With nothing left to take back, Undo changes nothing and says nothing.
  undo->trigger();
  EXPECT_EQ(LayerRows(), atStart);
  EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
  EXPECT_TRUE(Map().CurrentLayer->Get_InRedaction()) << "the redaction goes on";
}

}  // namespace map_view_undo_test
