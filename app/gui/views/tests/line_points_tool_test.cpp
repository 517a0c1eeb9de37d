// The numbering of chain vertices as the user meets it in the application map view:
// "&Номериране на точките" takes one chain picked on the panel, "Номериране на точки в прозорец"
// the chains of a window; the numbering window lists their vertices and saves their numbers.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <set>

#include "app/gui/reports/word/map_reports.h"
#include "app/gui/views/line_points_tool.h"
#include "edkit/point_lists/line_points_dlg.h"
#include "layerstore/prim_kind.h"
#include "map_view_fixture.h"
#include "viewkit/input_locator.h"

namespace line_points_tool_test {

using map_view_test::kMapSize;

class LinePointsToolTest : public map_view_test::MapViewTest {
protected:
  void SetUp() override {
    // The numbers are drawn over the view by the document's report services.
    SetMapReportsMaker([this](CMapDocument& document) -> std::unique_ptr<IMapReports> {
      return std::make_unique<CMapReports>(document, *manager_);
    });
    MapViewTest::SetUp();
    ShowAround();
  }
  // Room around the grid for the corners of windows that hold it whole.
  void ShowAround() {
    view_->SetViewWindow({-50, -50, kMapSize + 50, kMapSize + 50});
    Settle();
  }
  void TearDown() override {
    for (int mode : {0, 1})
      if (view_ && Tool(mode).Locator().Started) Tool(mode).Locator().Stop();
    MapViewTest::TearDown();
    SetMapReportsMaker({});
  }
  CLinePointsTool& Tool(int mode) { return view_->LinePointsTool(mode); }
  void Redaction(const TUWindow& window) {
    ASSERT_TRUE(Map().BeginRedaction(window));
    view_->AcListUpdate();
  }
  void Click(TUPoint world) {
    const QPoint at = Device(world);
    QTest::mouseMove(&Panel(), at + QPoint(1, 1));
    QTest::mouseMove(&Panel(), at);
    QTest::mouseClick(&Panel(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
  }
  std::set<int> ListedChains(const TLinePointsDlg& d) {
    std::set<int> chains;
    for (const ChainPoint& p : d.Points()) chains.insert(p.Info);
    return chains;
  }
};

TEST_F(LinePointsToolTest, APickedChainIsListedAndAMissKeepsTheList) {
  Redaction({-10, -10, kMapSize + 10, kMapSize + 10});
  view_->Action("acCHPointNumbers")->trigger();
  ASSERT_NE(Tool(0).Window(), nullptr);
  EXPECT_EQ(Panel().Locator, &Tool(0).Locator());
  EXPECT_EQ(Tool(0).Locator().Hint(), QString::fromUtf8(CLinePointsTool::kChainPrompt));
  const int chain = VerticalAt(300);
  ASSERT_NE(chain, 0);
  struct Case {
    const char* name;
    TUPoint at;
    std::set<int> listed;
  } cases[] = {
      {"on the line", {302, 350}, {chain}},
      {"in the middle of a cell: no chain within 8 pixels", {350, 350}, {chain}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Click(c.at);
    ASSERT_NE(Tool(0).Window(), nullptr);
    EXPECT_TRUE(Tool(0).Window()->isVisible());
    EXPECT_EQ(ListedChains(*Tool(0).Window()), c.listed);
    EXPECT_EQ(Tool(0).Window()->Points().size(), 2u);
    // The listed line is shown alone.
    EXPECT_EQ(view_->Selection().Count(), 1);
    EXPECT_TRUE(view_->Selection().IsSelected(THilightPrimInfo(kCadastreLid, prim_kind::Chain, chain)));
  }
  // "Изход" ends the tool: the window goes and the selection is cleared.
  QTest::mouseClick(Tool(0).Window()->btnClose, Qt::LeftButton);
  Settle();
  EXPECT_FALSE(Tool(0).Locator().Started);
  EXPECT_EQ(Tool(0).Window(), nullptr);
  EXPECT_EQ(view_->Selection().Count(), 0);
}

TEST_F(LinePointsToolTest, AWindowListsItsChainsAndShowsExactlyThatWindow) {
  Redaction({-10, -10, kMapSize + 10, kMapSize + 10});
  view_->Action("acCHWinPointNumbers")->trigger();
  ASSERT_NE(Tool(1).Window(), nullptr);
  EXPECT_EQ(Tool(1).Locator().Hint(), QString::fromUtf8(CLinePointsTool::kWindowPrompt));
  struct Case {
    const char* name;
    TUPoint from, to;
    std::size_t chains;
  } cases[] = {
      {"the rows of the grid", {-5, 50}, {kMapSize + 5, kMapSize - 50}, 9},
      {"inside one cell: an empty list", {320, 320}, {380, 380}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Click(c.from);
    EXPECT_EQ(Tool(1).Locator().Echo(), enRubberBox);
    const TUPoint to = World(Device(c.to));
    const TUPoint from = World(Device(c.from));
    Click(c.to);
    EXPECT_EQ(Tool(1).Locator().Echo(), enCrossLines);
    EXPECT_EQ(ListedChains(*Tool(1).Window()).size(), c.chains);
    EXPECT_EQ(view_->Selection().Count(), static_cast<int>(c.chains));
    // The view shows the window: its corners stand inside the view's world window.
    const TUWindow shown = view_->ViewWindow();
    EXPECT_LE(shown.XMin, std::min(from.x, to.x) + 1e-6);
    EXPECT_GE(shown.XMax, std::max(from.x, to.x) - 1e-6);
    EXPECT_LE(shown.YMin, std::min(from.y, to.y) + 1e-6);
    EXPECT_GE(shown.YMax, std::max(from.y, to.y) - 1e-6);
    ShowAround();
  }
}

TEST_F(LinePointsToolTest, AFailedSaveInAWindowWarnsAndTakesBackAnEnteredCorner) {
  Redaction({-10, -10, kMapSize + 10, kMapSize + 10});
  view_->Action("acCHWinPointNumbers")->trigger();
  TLinePointsDlg* d = Tool(1).Window();
  ASSERT_NE(d, nullptr);
  Click({-5, 50});
  Click({kMapSize + 5, kMapSize - 50});
  ASSERT_FALSE(d->Points().empty());
  // Every vertex numbered but the first, whose cell holds no integer: that number is not written.
  d->StartFromEdit->setText("1");
  QTest::mouseClick(d->AutoNumberButton, Qt::LeftButton);
  d->PointsListEditor->item(0, TLinePointsDlg::kNumberColumn)->setText("x");
  // The next window is begun; then the save.
  Click({100, 100});
  ASSERT_EQ(Tool(1).Locator().NCount(), 1u);
  messages_.clear();
  QTest::mouseClick(d->SaveButton, Qt::LeftButton);
  Settle();
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back(), CLinePointsTool::kNotSaved);
  EXPECT_FALSE(d->Points().empty()) << "the vertex not written is listed again";
  EXPECT_EQ(Panel().Locator, &Tool(1).Locator()) << "the tool's locator is back on the panel";
  EXPECT_EQ(Tool(1).Locator().Echo(), enCrossLines);
  EXPECT_EQ(Tool(1).Locator().NCount(), 0u) << "the corner is taken back";
  // The user starts the window again.
  ShowAround();
  Click({-5, 50});
  Click({kMapSize + 5, kMapSize - 50});
  EXPECT_EQ(ListedChains(*d).size(), 9u);
  QTest::keyClick(&Panel(), Qt::Key_Escape);
  Settle();
  EXPECT_EQ(Tool(1).Window(), nullptr);
  EXPECT_EQ(view_->Selection().Count(), 0);
}

}  // namespace line_points_tool_test
