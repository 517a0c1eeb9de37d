// The windows of a maximised map view that show one of their objects on the map bring it to the
// middle of the view, as "Покажи..." brings a property, at both screen sizes: the filtered
// selection's browsing buttons and the line points window's picked line. The view stays maximised
// and keeps its size, and the object stands in the middle of its panel within a pixel.
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

#include "app/core/import/tests/cad4_contour_map.h"
#include "app/gui/views/filtered_select_dlg.h"
#include "app/gui/views/filtered_select_tool.h"
#include "app/gui/views/line_points_tool.h"
#include "app/gui/views/map_view_wnd.h"
#include "app/gui/views/view_windows.h"
#include "formkit/tests/events_quiet.h"
#include "layerstore/prim_kind.h"
#include "screen_sizes_fixture.h"
#include "view_clicks.h"
#include "viewkit/input_locator.h"
#include "viewkit/panel_wst.h"

namespace shown_object_test {

namespace vw = view_windows;
using cad4_contour_map::Bottom;
using cad4_contour_map::kSide;
using cad4_contour_map::Left;

constexpr int kParcels = 12;

class ShownObject : public program_test::AtScreenSize {
protected:
  void SetUp() override {
    AtScreenSize::SetUp();
    if (HasFatalFailure()) return;
    OpenActiveParcelsMap(kParcels);
    if (HasFatalFailure()) return;
    view_ = dynamic_cast<TMapViewWnd*>(manager_->GetActiveMapView());
    ASSERT_NE(view_, nullptr);
    frame_ = qobject_cast<QMdiSubWindow*>(view_->parentWidget());
    ASSERT_NE(frame_, nullptr);
    ASSERT_TRUE(frame_->isMaximized());
    size_ = frame_->size();
    // The whole map in view: every object shown is zoomed onto.
    view_->ShowWholeMap();
    widget_test::RunUntilQuiet();
  }

  // The middle of parcel i's square, where its line and its polygon have theirs.
  static TUPoint Middle(int i) { return {Left(i) + kSide / 2, Bottom(i) + kSide / 2}; }

  // The point stands in the middle of the panel within a pixel, the view zoomed onto the parcel and
  // still maximised at its size.
  void ExpectInTheMiddle(const TUPoint& world, const TUWindow& before) {
    EXPECT_TRUE(frame_->isMaximized());
    EXPECT_EQ(frame_->size(), size_);
    EXPECT_LT(vw::Width(view_->ViewWindow()), vw::Width(before)) << "zoomed onto the object";
    TDPoint at{};
    view_->Panel->WorldToDevicePnts(&world, 1, &at);
    const QRect panel = view_->Panel->Get_ClientRect();
    EXPECT_NEAR(at.X, panel.x() + panel.width() / 2.0, 1);
    EXPECT_NEAR(at.Y, panel.y() + panel.height() / 2.0, 1);
  }

  TMapViewWnd* view_ = nullptr;
  QMdiSubWindow* frame_ = nullptr;
  QSize size_;
};

TEST_P(ShownObject, TheFilteredSelectionsButtonsBringTheCurrentLineOrParcelToTheMiddle) {
  const int parcel = 5;
  view_->Action("acWindowSelectFiltered")->trigger();
  TFilteredSelectDlg* dialog = view_->FilteredSelectTool().Window();
  ASSERT_NE(dialog, nullptr);
  {
    // A window round the parcel's square, drawn on the panel.
    const TUPoint middle = Middle(parcel);
    program_test::Clicks clicks(*view_, {{middle.x - kSide * 0.55, middle.y - kSide * 0.55},
                                         {middle.x + kSide * 0.55, middle.y + kSide * 0.55}});
    while (!clicks.Done()) QTest::qWait(1);
    widget_test::RunUntilQuiet();
  }
  ASSERT_FALSE(dialog->Found().Found().empty());
  const std::size_t found = dialog->Found().Found().size();
  int checked = 0;
  for (std::size_t i = 0; i < found; ++i) {
    SCOPED_TRACE("found object " + std::to_string(i));
    view_->ShowWholeMap();
    widget_test::RunUntilQuiet();
    const TUWindow before = view_->ViewWindow();
    QTest::mouseClick(i == 0 ? dialog->btnFirst : dialog->btnNext, Qt::LeftButton);
    widget_test::RunUntilQuiet();
    const std::optional<CPrimInfo> current = dialog->Found().Current();
    ASSERT_TRUE(current.has_value());
    // The label's text has a middle of its own; the line and the polygon have the square's.
    if (current->Kind != prim_kind::Chain && current->Kind != prim_kind::Polygon) continue;
    ExpectInTheMiddle(Middle(parcel), before);
    ++checked;
  }
  EXPECT_GE(checked, 1);
  view_->FilteredSelectTool().Locator().Stop();
}

TEST_P(ShownObject, TheLinePointsWindowBringsThePickedLineToTheMiddle) {
  Act("acWorldRedaction")->trigger();
  widget_test::RunUntilQuiet();
  view_->AcListUpdate();
  const int parcel = 8;
  const TUWindow before = view_->ViewWindow();
  view_->Action("acCHPointNumbers")->trigger();
  ASSERT_NE(view_->LinePointsTool(0).Window(), nullptr);
  {
    // A click on the left side of the parcel's square.
    program_test::Clicks clicks(*view_, {{Left(parcel), Middle(parcel).y}});
    while (!clicks.Done()) QTest::qWait(1);
    widget_test::RunUntilQuiet();
  }
  ASSERT_EQ(view_->Selection().Count(), 1) << "the line picked";
  ExpectInTheMiddle(Middle(parcel), before);
  view_->LinePointsTool(0).Locator().Stop();
  widget_test::RunUntilQuiet();
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Screens, ShownObject, ::testing::ValuesIn(program_test::kScreens), program_test::ScreenName);

}  // namespace shown_object_test
