// The visible points of a geodetic point on the edit commands' map: the encoded values, the listing
// of what is stored (marks, points deleted since), picking on the map with its refusals, removal,
// marking, saving in one undo step from the stored positions, and a failed save shown and undone.
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>
#include <numbers>

#include "edit_fixture.h"
#include "edkit/point_lists/geoset_vis_points_dlg.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_gs.h"
#include "shapecore/geodetic_points.h"
#include "shapecore/row_edit.h"
#include "viewkit/tests/canvas_fixture.h"

namespace geoset_vis_points_test {

using edit_test::EditFixture;
constexpr double kPi = std::numbers::pi;

// A value is ten times the distance cut to whole metres, plus the direction in radians, counted
// from the x axis towards y and kept in 0 to 2π. For 123.7 m straight up y that is 123 * 10 + π/2;
// 0.9999 m towards negative x gives 0 + π. A negative atan2, as in the south-west case, gets a
// full turn added.
TEST(VisiblePointValues, TenTimesTheWholeMetresPlusTheDirection) {
  struct Case {
    const char* name;
    TUPoint to;
    double value;
  };
  const TUPoint from{100, 200};
  const Case cases[] = {
      {"123.7 m due north", {100, 323.7}, 1230 + kPi / 2},
      {"5.9 m east", {105.9, 200}, 50},
      {"3-4-5 south-west", {97, 196}, 50 + std::atan2(-4.0, -3.0) + 2 * kPi},
      {"just below a whole metre, west", {99.0001, 200}, kPi},
      {"south", {100, 190}, 100 + 1.5 * kPi},
      {"the very position", from, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(vis_points::Encode(from, c.to), c.value, 1e-9);
  }
  // The angle never reaches a full turn, so the metres always read back whole.
  EXPECT_LT(vis_points::Encode(from, {110, 200 - 1e-9}), 100 + 2 * kPi);
}

// The dialog steps (Press, ClickAt, InDialog, Then) are set up before Execute is called and run
// while it waits, so a test reads in the order queue, Execute, check.
class VisiblePoints : public EditFixture {
protected:
  // The edited point and the points around it, inside the redaction.
  static constexpr TUPoint kEdited{20, 10}, kNorth{20, 133.7}, kFar{60, 40}, kOther{100, 130};

  void SetUp() override {
    EditFixture::SetUp();
    edited = Point(kEdited);
    north = Point(kNorth);
    far = Point(kFar);
    other = Point(kOther);
    dlg = std::make_unique<TGeosetVisPointsDlg>(nullptr, &canvas, &menu, &bundles_);
    // The text carries the point's Info, which lets a test tell from the first column which point
    // a row stands for.
    dlg->OnGetPointText = [](TPrimitiveGS& gs) { return "т." + QString::number(gs.Get_Info()); };
  }
  void TearDown() override {
    // The window holds plain pointers to the canvas, the menu and the bundles, so it has to go
    // before the base fixture takes its own state down.
    dlg.reset();
    EditFixture::TearDown();
  }

  // Callers share one table and its current row: FindRecord through one call positions the row
  // that a later GS() call edits or deletes.
  TPrimitiveGS* GS() { return static_cast<TPrimitiveGS*>(layer->Get_Prim(prim_kind::GeoPoint)); }
  int Point(TUPoint at, int userIndex = 1) {
    int info = 0;
    const TGeoPoint p{at.x, at.y, 0};
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value; a failed
    // creation shows up as a test failure, not as a return code.
    EXPECT_EQ(GS_Generate(GS(), &info, userIndex, &p, 1, 1, nullptr), 0);
    return info;
  }
  // Values are written as given. The tests often store 7, which Encode cannot yield: its remainder
  // over a multiple of ten stays below 2π, about 6.28. A 7 that has changed after a save was
  // therefore recomputed.
  void StoreList(int of, std::vector<TVisiblePointInfo> list) {
    TVisiblePointInfoArr entries;
    for (const auto& e : list) entries.Add(e);
    ASSERT_TRUE(GS()->FindRecord(of));
    EditRow(*GS(), [&] { GS_SetVisPnts(GS(), 0, &entries); });
  }
  std::vector<TVisiblePointInfo> Stored(int of) {
    TVisiblePointInfoArr entries;
    EXPECT_EQ(GS_GetVisPnts(GS(), of, &entries), 0);
    return {entries.Items(), entries.Items() + entries.Count()};
  }
  QString Text(int row, int column) {
    const QTableWidgetItem* item = dlg->PointsListEditor->item(row, column);
    return item ? item->text() : QString("<none>");
  }
  // The item is used without a null check, so the row must exist.
  bool Marked(int row) {
    return dlg->PointsListEditor->item(row, TGeosetVisPointsDlg::kMarkColumn)->checkState() == Qt::Checked;
  }
  // The member pointer is captured by value, since the step runs after Press has returned.
  void Press(QPushButton* TGeosetVisPointsDlg::*button) {
    InDialog<TGeosetVisPointsDlg>([button](TGeosetVisPointsDlg& d) { QTest::mouseClick(d.*button, Qt::LeftButton); });
  }

  QMenu menu;
  std::unique_ptr<TGeosetVisPointsDlg> dlg;
  int edited = 0, north = 0, far = 0, other = 0;
};

TEST_F(VisiblePoints, TheStoredPointsThatStillExistAreListedWithTheirMarks) {
  // The point is deleted after the list is stored, which leaves an entry that refers to nothing.
  const int gone = Point({140, 20});
  StoreList(edited, {{north, 7}, {gone, 0}, {far, vis_points::kMarked}});
  ASSERT_TRUE(GS()->FindRecord(gone));
  ASSERT_EQ(GS_Delete(GS()), 0);

  ASSERT_TRUE(dlg->SetGS(layer, edited));
  ASSERT_EQ(dlg->ListedCount(), 2);
  EXPECT_EQ(Text(0, 0), "т." + QString::number(north));
  // Coordinates are shown y first: {20, 133.7} reads "133.700; 20.000".
  EXPECT_EQ(Text(0, 1), "133.700; 20.000");
  EXPECT_FALSE(Marked(0));
  // The deleted entry takes no row, so the third stored entry is listed at row 1.
  EXPECT_EQ(Text(1, 1), "40.000; 60.000");
  EXPECT_TRUE(Marked(1));
  EXPECT_TRUE(dlg->btnRemove->isEnabled());
  EXPECT_EQ(dlg->windowTitle(), "Видими точки");
  EXPECT_EQ(dlg->PointsListEditor->horizontalHeaderItem(2)->text(), "Изм. разст.");

  // A click on the mark's cell inverts it; elsewhere on the row it does not.
  const QRect markCell = dlg->PointsListEditor->visualItemRect(dlg->PointsListEditor->item(0, 2));
  dlg->show();
  // visualItemRect gives viewport coordinates, so the click has to go to the viewport and not to
  // the table.
  QTest::mouseClick(dlg->PointsListEditor->viewport(), Qt::LeftButton, {}, markCell.center());
  EXPECT_TRUE(Marked(0));
  const QRect pointCell = dlg->PointsListEditor->visualItemRect(dlg->PointsListEditor->item(1, 1));
  QTest::mouseClick(dlg->PointsListEditor->viewport(), Qt::LeftButton, {}, pointCell.center());
  EXPECT_TRUE(Marked(1));

  // A failed SetGS also drops the rows of the point shown before. Execute takes the Info first and
  // the layer second, the reverse of SetGS.
  EXPECT_FALSE(dlg->SetGS(layer, 999999));
  EXPECT_EQ(dlg->ListedCount(), 0);
  EXPECT_FALSE(dlg->btnRemove->isEnabled());
  EXPECT_FALSE(dlg->Execute(999999, layer));
}

TEST_F(VisiblePoints, APickedPointIsAddedAndTheListStoredFromThePositionsInOneUndoStep) {
  const int gone = Point({140, 20});
  StoreList(edited, {{north, 7}, {gone, 5}});
  ASSERT_TRUE(GS()->FindRecord(gone));
  ASSERT_EQ(GS_Delete(GS()), 0);

  Press(&TGeosetVisPointsDlg::btnAdd);
  ClickAt(kFar.x, kFar.y);
  InDialog<TGeosetVisPointsDlg>([&](TGeosetVisPointsDlg& d) {
    EXPECT_EQ(d.ListedCount(), 2);
    EXPECT_EQ(d.PointsListEditor->currentRow(), 1);
    EXPECT_EQ(Text(1, 1), "40.000; 60.000");
    EXPECT_FALSE(Marked(1));
    QTest::mouseClick(d.SaveButton, Qt::LeftButton);
  });
  EXPECT_TRUE(dlg->Execute(edited, layer));
  EXPECT_FALSE(stalled);
  EXPECT_EQ(dlg->CloseReason(), TGeosetVisPointsDlg::TCloseReason::Save);
  const auto stored = Stored(edited);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].Info, north);
  // The stored 7 is replaced from the positions: 123.7 m gives 1230, and the direction is π/2.
  EXPECT_NEAR(stored[0].Value, 1230 + kPi / 2, 1e-9);
  EXPECT_EQ(stored[1].Info, far);
  // From {20, 10} to {60, 40} is 40 by 30, so 50 m and 500 plus the angle.
  EXPECT_NEAR(stored[1].Value, 500 + std::atan2(30.0, 40.0), 1e-9);
  EXPECT_TRUE(boxes.empty());

  layer->UndoUpdate();
  const auto before = Stored(edited);
  ASSERT_EQ(before.size(), 2u);
  // One undo restores the old list whole, including the entry of the deleted point, which reading
  // the stored list does not filter out.
  EXPECT_EQ(before[1].Info, gone);
}

TEST_F(VisiblePoints, TheEditedPointAndOneAtItsPositionAreRefusedAndTheCloseButtonPicksNoMore) {
  int twin = 0;
  Press(&TGeosetVisPointsDlg::btnAdd);
  ClickAt(kEdited.x, kEdited.y);  // the edited point: the pick goes on without a word
  // The twin is created between the two clicks, so the first click can hit just the edited point
  // and the second finds both at that position.
  Then([&] {
    EXPECT_TRUE(boxes.empty());
    twin = Point(kEdited, 2);
    return true;
  });
  ClickAt(kEdited.x, kEdited.y);  // its twin at the same position: refused with a message
  ClickAt(kOther.x, kOther.y);
  Press(&TGeosetVisPointsDlg::btnAdd);
  EscapeKey();  // the pick ends without a point
  InDialog<TGeosetVisPointsDlg>([&](TGeosetVisPointsDlg& d) {
    EXPECT_EQ(d.ListedCount(), 1);
    EXPECT_EQ(Text(0, 1), "130.000; 100.000");
    d.close();
  });
  EXPECT_FALSE(dlg->Execute(edited, layer));
  EXPECT_FALSE(stalled);
  EXPECT_NE(twin, 0);
  EXPECT_EQ(dlg->CloseReason(), TGeosetVisPointsDlg::TCloseReason::Cancel);
  // The single message belongs to the twin; neither the edited point nor Escape raises one.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Грешка");
  EXPECT_TRUE(Stored(edited).empty());
}

TEST_F(VisiblePoints, RemovingEveryEntryAndSavingEmptiesTheStoredList) {
  StoreList(edited, {{north, 7}, {far, 0}});
  InDialog<TGeosetVisPointsDlg>([&](TGeosetVisPointsDlg& d) {
    d.PointsListEditor->setCurrentCell(0, 1);
    QTest::mouseClick(d.btnRemove, Qt::LeftButton);
    // After the removal the next entry moves up to row 0 and becomes current, so the second click
    // needs no new selection.
    EXPECT_EQ(Text(0, 1), "40.000; 60.000");
    EXPECT_TRUE(d.btnRemove->isEnabled());
    QTest::mouseClick(d.btnRemove, Qt::LeftButton);
    EXPECT_EQ(d.ListedCount(), 0);
    EXPECT_FALSE(d.btnRemove->isEnabled());
    QTest::mouseClick(d.SaveButton, Qt::LeftButton);
  });
  EXPECT_TRUE(dlg->Execute(edited, layer));
  EXPECT_TRUE(Stored(edited).empty());
}

TEST_F(VisiblePoints, AFailedSaveIsShownAndLeavesTheStoredList) {
  int outside = 0;
  // The point lies beyond the redaction, where the window's save must fail, so its creation and
  // its list are written inside Committed.
  Committed([&] {
    outside = Point({180, 40});
    StoreList(outside, {{north, 7}});
  });
  InDialog<TGeosetVisPointsDlg>([&](TGeosetVisPointsDlg& d) {
    d.PointsListEditor->setCurrentCell(0, 1);
    QTest::mouseClick(d.btnRemove, Qt::LeftButton);
    QTest::mouseClick(d.SaveButton, Qt::LeftButton);
  });
  EXPECT_FALSE(dlg->Execute(outside, layer));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Грешка");
  // The masked flags are compared with the whole constant because an icon value can span several
  // bits, and a non-zero test would accept another icon.
  EXPECT_EQ(boxes[0].flags & MessageBoxes::MB_ICONWARNING, MessageBoxes::MB_ICONWARNING);
  const auto stored = Stored(outside);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].Info, north);
  // A failed save must not leave the row in editing, or later edits would start from a half-open
  // one.
  EXPECT_FALSE(GS()->Get_Editing());
}

TEST_F(VisiblePoints, TheEditedPointIsMarkedRedAndTheCurrentRowsPointBlue) {
  StoreList(edited, {{far, 7}, {other, 7}});
  const QImage map = FreshPicture();
  ASSERT_TRUE(dlg->SetGS(layer, edited));
  dlg->PaintPoints();
  // Counts pixels of exactly this colour in the 13 by 13 square around the point, in a picture
  // taken anew at the call; positions off the picture count as 0.
  const auto near = [this](TUPoint p, QColor color) {
    const QImage picture = Picture();
    const QPoint at = Pixel(p.x, p.y);
    int n = 0;
    for (int y = at.y() - 6; y <= at.y() + 6; ++y)
      for (int x = at.x() - 6; x <= at.x() + 6; ++x) n += picture.valid(x, y) && picture.pixelColor(x, y) == color;
    return n;
  };
  EXPECT_GT(near(kEdited, Qt::red), 0);
  EXPECT_EQ(near(kFar, Qt::blue), 0);
  // From here no PaintPoints call is made: changing the current row must itself redraw the marks
  // and clear the previous blue one.
  dlg->PointsListEditor->setCurrentCell(0, 1);
  EXPECT_GT(near(kEdited, Qt::red), 0);
  EXPECT_GT(near(kFar, Qt::blue), 0);
  EXPECT_EQ(near(kOther, Qt::blue), 0);
  dlg->PointsListEditor->setCurrentCell(1, 1);
  EXPECT_EQ(near(kFar, Qt::blue), 0);
  EXPECT_GT(near(kOther, Qt::blue), 0);
  EXPECT_NE(canvas_test::DiffCount(Picture(), map), 0);
}

}  // namespace geoset_vis_points_test
