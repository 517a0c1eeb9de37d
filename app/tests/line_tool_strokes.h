// A surveyor's strokes with the view's line and marker tools: the new-object window opened by its
// command, a class chosen in it with the mouse, a line drawn across a square parcel with its ends
// taken on the sides by C, a marker put with the property number the program proposes; and the
// area GEOS gives an outline, to check the formed polygons against.
#pragma once

#include <geos_c.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <vector>

#include "app/core/import/tests/cad4_contour_map.h"
#include "app/gui/semantic/cadastre/imot_sd_dlg.h"
#include "app/gui/views/map_view_wnd.h"
#include "app/gui/views/new_primitive_tool.h"
#include "edkit/tool_windows/primitive_props_dlg.h"
#include "formkit/hint_list_box.h"
#include "formkit/tests/events_quiet.h"
#include "formkit/tests/message_box_answer.h"
#include "planemath/plane_types.h"
#include "view_clicks.h"
#include "viewkit/input_locator.h"

namespace program_test {

// Waits for the program's input longer than any step takes; a hung step fails instead of blocking.
inline constexpr int kStepWaitMs = 60000;

// The area of the closed outline as GEOS computes it.
inline double GeosArea(const std::vector<PlanePnt_st>& outline) {
  GEOSContextHandle_t ctx = GEOS_init_r();
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(outline.size()), 2);
  for (unsigned i = 0; i < outline.size(); ++i) GEOSCoordSeq_setXY_r(ctx, seq, i, outline[i].x, outline[i].y);
  GEOSGeometry* polygon = GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
  double area = -1;
  if (polygon) GEOSArea_r(ctx, polygon, &area);
  GEOSGeom_destroy_r(ctx, polygon);
  GEOS_finish_r(ctx);
  return area;
}

// The new-object window of the command as the view opens it; null when the command is off.
inline TPrimitivePropsDlg* OpenNewObjectWindow(TMapViewWnd& view, const char* command) {
  view.AcListUpdate();
  QAction* action = view.Action(command);
  if (!action || !action->isEnabled()) return nullptr;
  action->trigger();
  QApplication::processEvents();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* found = dynamic_cast<TPrimitivePropsDlg*>(w); found && found->isVisible()) return found;
  return nullptr;
}

// The class of that user index chosen in the window's list with the mouse; false when no group
// has it.
inline bool ChooseClass(TPrimitivePropsDlg& window, int userIndex) {
  for (int group = 0; group < window.cbGroup->count(); ++group) {
    window.cbGroup->setCurrentIndex(group);
    emit window.cbGroup->activated(group);
    QApplication::processEvents();
    THintListBox& list = *window.lbUO;
    for (int row = 0; row < list.count(); ++row) {
      if (list.RowObject(row).toInt() != userIndex) continue;
      list.scrollToItem(list.item(row));
      QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.visualItemRect(list.item(row)).center());
      return window.UserIndex == userIndex;
    }
  }
  return false;
}

// The inputs given to the view's new-object tool, and its command ended.
inline void GiveNewObject(TMapViewWnd& view, Clicks& clicks) {
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return clicks.Done() && !view.NewPrimitiveTool().Locator().Started; }, kStepWaitMs));
  widget_test::RunUntilQuiet();
}

// The line of the class chosen in the line tool's window, drawn across the square parcel at
// (x, y) from its left side to its right side.
inline void DrawAcross(TMapViewWnd& view, double x, double y) {
  const double side = cad4_contour_map::kSide;
  Clicks draw(view, {Input{{x + 0.3, y + 14}, Qt::Key_C}, Input{{x + side - 0.3, y + 12.5}, Qt::Key_C}},
              {Qt::Key_End, Qt::Key_Escape});
  GiveNewObject(view, draw);
}

// A new marker of the first class put there with the view's marker tool; its property takes the
// number the program proposes.
inline void PutMarker(TMapViewWnd& view, const TUPoint& at) {
  ASSERT_NE(OpenNewObjectWindow(view, "acNewMarker"), nullptr);
  whenModal<TImotSDDlg>([](TImotSDDlg* dialog) { QTest::keyClick(dialog->edRaion, Qt::Key_Return); },
                        [] { return !AViewDraws(); });
  Clicks put(view, {at}, true);
  GiveNewObject(view, put);
}

// "Формиране на полигон" on the marker, or "Формиране на контури в прозорец" round the square
// parcel at (x, y), as the user picks them in the view.
inline void FormAgain(TMapViewWnd& view, bool byMarker, const TUPoint& marker, double x, double y) {
  const double side = cad4_contour_map::kSide;
  Clicks form = byMarker ? Clicks(view, {marker}, true) : Clicks(view, {{x - 1, y - 1}, {x + side + 1, y + side + 1}});
  view.AcListUpdate();
  view.Action(byMarker ? "acPGForm" : "acPGFormQuad")->trigger();
  EXPECT_TRUE(form.Done());
  widget_test::RunUntilQuiet();
}

}  // namespace program_test
