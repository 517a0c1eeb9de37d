// The offset, polar and absolute aids typed into over a canvas whose locator waits for points:
// the point each hands over, the fields marked when they hold no number, the picks of the base
// point, the echo taken off and given back, and Escape and Cancel handing nothing over.
#include <QAction>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "aid_fixture.h"
#include "edkit/edit_frame.h"
#include "edkit/input_aids/abs_coord_dlg.h"
#include "edkit/input_aids/base_point_dlgs.h"

namespace point_aids_test {

using namespace aid_test;
using input_aid::Coordinate;

// The fixture's shared canvas, locator and tools carry these tests. A test starts the locator with
// its given points, queues an InDialog step for each showing of a dialog, and then calls the tool.
// The steps have to be queued before that call, because it comes back only when the dialog has
// closed. Points are TUPoint with x as the easting and y as the northing.
class PointAids : public AidFixture {
protected:
  static void Ok(TIA_BasePointDlg& d) { QTest::mouseClick(d.OKBtn, Qt::LeftButton); }
};

// The cases count 400 to a full turn: 0 is north, 100 east, 200 south and 300 west. At 50 the
// distance 10 splits into 7.071 both ways, -100 comes out west like 300, and blanks around a
// number are accepted.
TEST_F(PointAids, PolarCountsTheAngleFromTheNorthClockwiseFromTheCurrentPoint) {
  Start({{50, 50}});
  struct Case {
    const char* angle;
    const char* distance;
    TUPoint offset;
  } cases[] = {{"0", "10", {0, 10}},         {"100", "10", {10, 0}}, {"200", "10", {0, -10}}, {"300", "10", {-10, 0}},
               {"50", "10", {7.071, 7.071}}, {"-100", "4", {-4, 0}}, {"  150 ", "0", {0, 0}}};
  // Start gave one point, so the first accepted aid makes the count 2.
  std::size_t count = 1;
  for (const Case& c : cases) {
    // The base is read anew for each case because every accepted point becomes the next current
    // point: (50, 50) leads to (50, 60), then to (60, 60), and so on.
    const TUPoint base = Given().back();
    InDialog<TIA_PolarDlg>([&](TIA_PolarDlg& d) {
      // The base is the current point, "X" its northing; the values of the last use are gone.
      EXPECT_EQ(d.edX->text(), Coordinate(base.y));
      EXPECT_EQ(d.edY->text(), Coordinate(base.x));
      // From the second case on, this shows that the angle and distance typed in the case before
      // were cleared.
      EXPECT_TRUE(d.edAngle->text().isEmpty() && d.edDist->text().isEmpty());
      EXPECT_TRUE(d.rbLastPoint->isChecked());
      Type(d.edAngle, c.angle);
      Type(d.edDist, c.distance);
      Ok(d);
    });
    tools->Polar();
    ExpectLast({base.x + c.offset.x, base.y + c.offset.y}, ++count);
  }
  EXPECT_FALSE(stalled);
  EXPECT_TRUE(boxes.empty());
}

// The typed base wins over the current point (50, 50). Northing 200 + 5 gives y = 205 and easting
// 100 - 3 gives x = 97.
TEST_F(PointAids, OffsetReadsTheBaseAsTypedAndAddsDXToTheNorthing) {
  Start({{50, 50}});
  InDialog<TIA_OffsetCoordDlg>([](TIA_OffsetCoordDlg& d) {
    Type(d.edX, "200");
    Type(d.edY, "100");
    Type(d.edDeltaX, "5");
    Type(d.edDeltaY, "-3");
    QTest::mouseClick(d.OKBtn, Qt::LeftButton);
  });
  tools->Offset();
  ExpectLast({97, 205}, 2);
  // Before any point the base is the cursor.
  locator.Stop();
  // With an empty list of points the base comes from the cursor at x = 60, y = 40, so edX shows
  // 40.000. The result is 60 + 2 east and 40 + 1.5 north, and it is the first point of this run.
  Start({}, {60, 40});
  InDialog<TIA_OffsetCoordDlg>([](TIA_OffsetCoordDlg& d) {
    EXPECT_EQ(d.edX->text(), "40.000");
    EXPECT_EQ(d.edY->text(), "60.000");
    Type(d.edDeltaX, "1.5");
    Type(d.edDeltaY, "2");
    QTest::mouseClick(d.OKBtn, Qt::LeftButton);
  });
  tools->Offset();
  ExpectLast({62, 41.5}, 1);
  EXPECT_FALSE(stalled);
}

TEST_F(PointAids, AFieldWithoutANumberIsSelectedAndKeepsTheDialogOpenWhateverTheLocale) {
  // The default locale belongs to the whole process, so it is kept here and put back at the end
  // for the tests that follow.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  Start({{50, 50}});
  // The texts cover trailing letters, an empty field, both separators in one number, a repeated
  // comma, the words for non-finite values and a double sign.
  struct Case {
    const char* field;
    const char* text;
  } bad[] = {{"edY", "5x"},     {"edX", ""},       {"edAngle", "1,200.5"}, {"edAngle", "1,5,0"},
             {"edDist", "nan"}, {"edDist", "inf"}, {"edAngle", "--1"}};
  for (const Case& c : bad) {
    InDialog<TIA_PolarDlg>([&](TIA_PolarDlg& d) {
      // Good values go in first, so the one field overwritten below is the sole reason for the
      // refusal.
      Type(d.edAngle, "100");
      Type(d.edDist, "2.5");
      auto* field = d.findChild<QLineEdit*>(c.field);
      ASSERT_NE(field, nullptr);
      field->setText(c.text);
      d.acOK->setEnabled(true);  // an empty field is refused by the enabling; its reading too
      d.acOK->trigger();
      // The whole text must be selected. For the empty edX the selection is empty as well, so
      // there the focus check below carries the proof.
      EXPECT_EQ(field->selectedText(), c.text) << c.field;
      EXPECT_EQ(d.focusWidget(), field) << c.field;
      EXPECT_TRUE(d.isVisible());
      // The refused OK left the dialog open, so the step closes it itself to let Polar return.
      d.reject();
    });
    tools->Polar();
    EXPECT_EQ(Given().size(), 1u) << c.text;
  }
  // "." and "," are the decimal separator with any locale.
  // Each point is taken from the one before.
  std::size_t given = Given().size();
  // The expected easting runs along with the chain: 50, then 52.5, then 55. Both spellings of the
  // distance must add the same 2.5.
  double east = 50;
  for (const char* distance : {"2.5", "2,5"}) {
    InDialog<TIA_PolarDlg>([&](TIA_PolarDlg& d) {
      Type(d.edAngle, "100");
      Type(d.edDist, distance);
      QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    tools->Polar();
    ExpectLast({east += 2.5, 50}, ++given);
  }
  QLocale::setDefault(before);
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(stalled);
}

// The base fields are filled from the current point, so at first the two deltas alone hold OK
// back. Clearing a base field afterwards disables it again, and the action and the button change
// together.
TEST_F(PointAids, OkIsEnabledOnlyWithEveryFieldFilled) {
  Start({{50, 50}});
  InDialog<TIA_OffsetCoordDlg>([](TIA_OffsetCoordDlg& d) {
    EXPECT_FALSE(d.acOK->isEnabled());
    EXPECT_FALSE(d.OKBtn->isEnabled());
    Type(d.edDeltaX, "1");
    EXPECT_FALSE(d.acOK->isEnabled());
    Type(d.edDeltaY, "1");
    EXPECT_TRUE(d.acOK->isEnabled());
    EXPECT_TRUE(d.OKBtn->isEnabled());
    d.edY->clear();
    EXPECT_FALSE(d.OKBtn->isEnabled());
    QTest::mouseClick(d.OKBtn, Qt::LeftButton);  // disabled: nothing
    EXPECT_TRUE(d.isVisible());
    d.reject();
  });
  tools->Offset();
  EXPECT_EQ(Given().size(), 1u);
  EXPECT_FALSE(stalled);
}

// The dialog is shown three times in one call of Polar: at first, after the cancelled pick and
// after the successful one. That is why three steps are queued, and the typed 100 and 3 must last
// through both picks.
TEST_F(PointAids, APickOfTheBaseRunsHiddenAndACancelledOneRestoresTheGivenBase) {
  Start({{50, 50}});
  int picks = 0;
  // Returning false stands for a cancelled pick, and p is left unset then. The second call fills p
  // and returns true.
  tools->polar->OnSelectPoint = [&](TIA_AidDlg& sender, int index, TUPoint& p) {
    EXPECT_FALSE(sender.isVisible());
    EXPECT_EQ(index, 0);
    if (++picks == 1) return false;
    p = TUPoint{70, 30};
    return true;
  };
  InDialog<TIA_PolarDlg>([](TIA_PolarDlg& d) {
    Type(d.edAngle, "100");
    Type(d.edDist, "3");
    QTest::mouseClick(d.SelectPointBtn, Qt::LeftButton);
  });
  InDialog<TIA_PolarDlg>([](TIA_PolarDlg& d) {
    // Cancelled: the given base again, its radio button checked, the typed values kept.
    EXPECT_TRUE(d.rbLastPoint->isChecked());
    EXPECT_EQ(d.edX->text(), "50.000");
    EXPECT_EQ(d.edAngle->text(), "100");
    EXPECT_EQ(d.edDist->text(), "3");
    d.rbSelectPoint->click();  // the radio button itself picks too
  });
  InDialog<TIA_PolarDlg>([](TIA_PolarDlg& d) {
    EXPECT_EQ(d.edX->text(), "30.000");
    EXPECT_EQ(d.edY->text(), "70.000");
    QTest::mouseClick(d.OKBtn, Qt::LeftButton);
  });
  tools->Polar();
  EXPECT_EQ(picks, 2);
  // The picked base (70, 30) with angle 100 and distance 3 gives 3 to the east: (73, 30).
  ExpectLast({73, 30}, 2);
  EXPECT_FALSE(stalled);
}

TEST_F(PointAids, ThePickOfTheOwnerRunsItsOwnLocatorOverTheWaitingOne) {
  Start({{50, 50}});
  // AskPoint puts a locator of its own on the canvas while the aid's locator is still waiting for
  // a point.
  tools->offset->OnSelectPoint = [this](TIA_AidDlg&, int, TUPoint& p) {
    return edit_frame::AskPoint(canvas, nullptr, QStringLiteral("посочете точка"), p);
  };
  InDialog<TIA_OffsetCoordDlg>([](TIA_OffsetCoordDlg& d) { QTest::mouseClick(d.SelectPointBtn, Qt::LeftButton); });
  // The click is meant for the pick between the two showings, so it is queued between their steps.
  ClickAt(120, 70);
  InDialog<TIA_OffsetCoordDlg>([](TIA_OffsetCoordDlg& d) {
    Type(d.edDeltaX, "0");
    Type(d.edDeltaY, "10");
    QTest::mouseClick(d.OKBtn, Qt::LeftButton);
  });
  tools->Offset();
  ExpectLast({130, 70}, 2);
  // Once the pick is over, the canvas must have the waiting locator back, or later clicks would
  // not reach it.
  EXPECT_EQ(canvas.Locator, &locator);
  EXPECT_FALSE(stalled);
}

// All three aids are left without OK, two of them with valid values typed, so the single starting
// point must remain the only one given.
TEST_F(PointAids, EscapeAndCancelHandNothingOverAndTheEchoComesBack) {
  QMenu menu;
  locator.SetFPopupMenu(&menu);
  locator.SetFEcho(enRubberBand);
  Start({{50, 50}});
  // The check runs inside the dialog steps, as the echo is off just while a dialog is up.
  const auto whileShown = [this] { EXPECT_EQ(locator.Echo(), enNone); };
  InDialog<TIA_PolarDlg>([&](TIA_PolarDlg& d) {
    whileShown();
    Type(d.edAngle, "1");
    Type(d.edDist, "1");
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  tools->Polar();
  EXPECT_EQ(locator.Echo(), enRubberBand);
  EXPECT_EQ(canvas.PopupMenu, &menu);
  InDialog<TIA_OffsetCoordDlg>([&](TIA_OffsetCoordDlg& d) {
    whileShown();
    Type(d.edDeltaX, "1");
    Type(d.edDeltaY, "1");
    QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
  });
  tools->Offset();
  InDialog<TIA_AbsCoordDlg>([](TIA_AbsCoordDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); });
  tools->Absolute();
  EXPECT_EQ(Given().size(), 1u);
  EXPECT_EQ(locator.Echo(), enRubberBand);
  // A cancelled aid leaves no base behind: nothing is marked.
  EXPECT_EQ(tools->polar->BasePoint().x, 0);
  EXPECT_EQ(tools->offset->BasePoint().y, 0);
  EXPECT_FALSE(stalled);
}

TEST_F(PointAids, TheBasePointIsMarkedInTheMarkersColourWhileTheDialogIsShown) {
  Start({{140, 130}});
  EXPECT_EQ(ColourAround({140, 130}, kMarkerColour), 0);
  // The count is taken while the dialog is up and compared after it has closed. The same spot must
  // show no marker colour before and after, so the mark is also wiped.
  int shownMark = 0;
  InDialog<TIA_PolarDlg>([&](TIA_PolarDlg& d) {
    shownMark = ColourAround({140, 130}, kMarkerColour);
    d.reject();
  });
  tools->Polar();
  EXPECT_GT(shownMark, 0);
  EXPECT_EQ(ColourAround({140, 130}, kMarkerColour), 0);
  EXPECT_FALSE(stalled);
}

// Here edX holds the easting and edY the northing, the reverse of the polar and offset aids. The
// cursor (30, 40) therefore shows 40.000 in edY, and typing 12.25 there and 7 in edX gives the
// point (7, 12.25).
TEST_F(PointAids, TheAbsoluteAidShowsTheCursorAndReadsXAsTheNorthing) {
  Start({}, {30, 40});
  InDialog<TIA_AbsCoordDlg>([](TIA_AbsCoordDlg& d) {
    EXPECT_EQ(d.edY->text(), "40.000");
    EXPECT_EQ(d.edX->text(), "30.000");
    EXPECT_EQ(d.focusWidget(), d.edY);
    Type(d.edY, "12.25");  // beside "X:"
    Type(d.edX, "7");
    QTest::keyClick(d.edX, Qt::Key_Return);  // OK is the default button
  });
  tools->Absolute();
  ExpectLast({7, 12.25}, 1);
  EXPECT_FALSE(stalled);
}

// Start is not called and no dialog step is queued, so a dialog that did appear would have nothing
// to answer it.
TEST_F(PointAids, WithoutARunningLocatorNothingIsShown) {
  tools->Absolute();
  tools->Offset();
  tools->Polar();
  tools->Ortho();
  tools->LineAngleDist();
  tools->TwoPnts2Angles();
  tools->TwoPnts2Dist();
  tools->AngleDist();
  tools->AngleDistFromCurr();
  tools->GeosetPnt(layer);
  EXPECT_FALSE(stalled);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace point_aids_test
