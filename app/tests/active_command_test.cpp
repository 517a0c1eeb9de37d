// Closing or switching maps while a command runs on the map view, with the program's real windows:
// "Отвори..." (Ctrl+O), "Затвори", "Нова...", "Изход" (Ctrl+X) and the end of the program are
// refused before any window closes or the list of maps shows, and the register window the user
// opened stays.
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

#include "app/gui/semantic/cadastre/semantic_data_view_wnd.h"
#include "app/gui/shell/maps_manage_dlg.h"
#include "app/gui/shell/shell_windows.h"
#include "app/gui/views/map_view_wnd.h"
#include "formkit/tests/message_box_answer.h"
#include "parcels_map_fixture.h"
#include "viewkit/panel_wst.h"

namespace active_command_test {

class ActiveCommand : public program_test::ParcelsMapTest {
protected:
  bool RegisterOpen() const {
    for (QMdiSubWindow* child : window_->findChildren<QMdiSubWindow*>())
      if (child->isVisible() && dynamic_cast<TSemanticDataViewWnd*>(child->widget())) return true;
    return false;
  }
};

TEST_F(ActiveCommand, ACloseOrASwitchOfMapsIsRefusedBeforeAnyWindowGoes) {
  window_->show();
  const std::string folder = OpenParcelsMap(2);
  Act("acNewSDView")->trigger();
  widget_test::RunUntilQuiet();
  ASSERT_TRUE(RegisterOpen());
  const struct {
    const char* what;
    std::function<void()> act;
  } attempts[] = {
      {"Отвори... (Ctrl+O)", [&] { Act("acOpenMap")->trigger(); }},
      {"Затвори", [&] { Act("acCloseMap")->trigger(); }},
      {"Нова...", [&] { Act("acNewMap")->trigger(); }},
      {"Изход (Ctrl+X)", [&] { Act("acExitApp")->trigger(); }},
      {"the end of the program", [&] { window_->close(); }},
  };
  for (const auto& attempt : attempts) {
    SCOPED_TRACE(attempt.what);
    auto* view = dynamic_cast<TMapViewWnd*>(manager_->GetActiveMapView());
    ASSERT_NE(view, nullptr);
    view->AcListUpdate();
    bool listShown = false, active = false;
    std::size_t told = 0;
    whenModal<TMapsManageDlg>([&](TMapsManageDlg* dialog) {
      listShown = true;
      dialog->reject();
    });
    // While a zoom to a window the user has begun waits for its corners.
    QTimer::singleShot(0, window_.get(), [&] {
      active = manager_->IsCommandActive();
      const std::size_t before = boxes_.size();
      attempt.act();
      QCoreApplication::processEvents();
      told = boxes_.size() - before;
      if (told > 0) {
        EXPECT_EQ(boxes_.back().text, ShellWindows::kFinishActiveCommands);
      }
      manager_->StopLocators();
    });
    view->Action("acZoomWindow")->trigger();
    widget_test::RunUntilQuiet();
    dropPendingAnswers();
    EXPECT_TRUE(active) << "the command ran";
    EXPECT_FALSE(listShown) << "the list of maps shows only once the map may close";
    EXPECT_EQ(told, 1u) << "the user is told to finish the command";
    ASSERT_NE(manager_->Document, nullptr);
    EXPECT_EQ(manager_->Document->Path, folder);
    EXPECT_TRUE(RegisterOpen()) << "the register window stays";
  }
}

// Once told to finish the line being drawn, the user presses Escape once where the focus stands, and
// the exit goes through.
TEST_F(ActiveCommand, OneEscapeEndsTheLineBeingDrawnAndTheExitFollows) {
  window_->show();
  OpenParcelsMap(2);
  auto* view = dynamic_cast<TMapViewWnd*>(manager_->GetActiveMapView());
  ASSERT_NE(view, nullptr);
  Act("acWorldRedaction")->trigger();
  widget_test::RunUntilQuiet();
  view->AcListUpdate();
  view->Action("acNewChain")->trigger();
  widget_test::RunUntilQuiet();
  // The line's first point.
  TPanelWst& panel = *view->Panel;
  TUPoint world{cad4_contour_map::Left(0) + 5, cad4_contour_map::Bottom(0) + 5};
  TDPoint device{};
  panel.Primitives().WorldToDevicePnts(&world, 1, &device);
  QTest::mouseMove(&panel, QPoint(device.X, device.Y));
  QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(device.X, device.Y));
  widget_test::RunUntilQuiet();
  ASSERT_TRUE(manager_->IsCommandActive());

  QTest::keyClick(window_.get(), Qt::Key_X, Qt::ControlModifier);
  widget_test::RunUntilQuiet();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_.back().text, ShellWindows::kFinishActiveCommands);
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus ? focus : window_.get(), Qt::Key_Escape);
  widget_test::RunUntilQuiet();
  EXPECT_FALSE(manager_->IsCommandActive()) << "one Escape ends the command";
  // The exit asks only whether the redaction is kept.
  answers_.assign(1, MessageBoxes::IDNO);
  QTest::keyClick(window_.get(), Qt::Key_X, Qt::ControlModifier);
  widget_test::RunUntilQuiet();
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_NE(boxes_.back().text, ShellWindows::kFinishActiveCommands);
  EXPECT_FALSE(window_->isVisible()) << "the program ends";
}

}  // namespace active_command_test
