// The aids from a base line or a reference line typed into over a waiting locator: their seeds,
// results, refusals with the dialog kept open, "Задръж", "Размяна", the segment and line picks,
// and their marks on the canvas's picture.
#include <QAction>
#include <QPushButton>
#include <QRadioButton>

#include "aid_fixture.h"
#include "edkit/input_aids/angle_dist_dlg.h"
#include "edkit/input_aids/point_marks.h"
#include "edkit/input_aids/two_point_dlgs.h"

namespace line_aids_test {

using namespace aid_test;

const std::string kSamePoints = "Първата и втората точка съвпадат";
const std::string kParallel = "Посочените ъгли са неподходящи за засичане на точка.";
const std::string kNoTriangle = "Двете точки и зададените разстояния не могат да формират триъгълник.";
const std::string kTooClose = "Първата и втората точка са твърде близо.";

class LineAids : public AidFixture {
protected:
  static void Points(TIA_PointPairDlg& d, const TUPoint& first, const TUPoint& second) {
    Type(d.edFirstX, input_aid::Coordinate(first.y));
    Type(d.edFirstY, input_aid::Coordinate(first.x));
    Type(d.edSecondX, input_aid::Coordinate(second.y));
    Type(d.edSecondY, input_aid::Coordinate(second.x));
  }
  static void Values(QLineEdit* first, const char* a, QLineEdit* second, const char* b) {
    Type(first, a);
    Type(second, b);
  }
  static void Ok(TIA_PointPairDlg& d) { QTest::mouseClick(d.OKBtn, Qt::LeftButton); }
  static std::pair<QString, QString> Shown(QLineEdit* x, QLineEdit* y) { return {x->text(), y->text()}; }
};

TEST_F(LineAids, TheTwoPointAidsStartFromTheCursorTheCurrentPointOrTheLastTwo) {
  struct Case {
    std::vector<TUPoint> given;
    TUPoint first, second;
  } cases[] = {
      {{}, {100, 100}, {110, 100}},
      {{{30, 40}}, {30, 40}, {40, 40}},
      {{{30, 40}, {50, 60}}, {30, 40}, {50, 60}},
      {{{1, 1}, {30, 40}, {50, 60}}, {30, 40}, {50, 60}},
  };
  for (const Case& c : cases) {
    Start(c.given);
    InDialog<TIA_TwoPnts2DistDlg>([&](TIA_TwoPnts2DistDlg& d) {
      EXPECT_EQ(Shown(d.edFirstX, d.edFirstY),
                std::make_pair(input_aid::Coordinate(c.first.y), input_aid::Coordinate(c.first.x)));
      EXPECT_EQ(Shown(d.edSecondX, d.edSecondY),
                std::make_pair(input_aid::Coordinate(c.second.y), input_aid::Coordinate(c.second.x)));
      EXPECT_TRUE(d.rbPreLastPoint->isChecked() && d.rbLastPoint->isChecked());
      d.reject();
    });
    tools->TwoPnts2Dist();
    EXPECT_EQ(Given().size(), c.given.size());
    locator.Stop();
  }
  EXPECT_FALSE(stalled);
}

TEST_F(LineAids, OrthoAndAngleDistanceComputeFromTheTypedBaseLine) {
  Start({{20, 20}, {30, 20}});
  struct Case {
    bool ortho;
    TUPoint first, second;
    const char *a, *b;
    TUPoint want;
  } cases[] = {
      {true, {0, 0}, {10, 0}, "3", "4", {3, 4}},  {true, {0, 0}, {10, 0}, "3", "-4", {3, -4}},
      {true, {0, 0}, {0, 10}, "5", "2", {-2, 5}}, {false, {0, 0}, {0, 10}, "100", "5", {5, 0}},
      {false, {0, 0}, {0, 10}, "0", "5", {0, 5}}, {false, {0, 0}, {0, 10}, "300", "5", {-5, 0}},
  };
  std::size_t count = 2;
  for (const Case& c : cases) {
    if (c.ortho) {
      InDialog<TIA_OrthoDlg>([&](TIA_OrthoDlg& d) {
        Points(d, c.first, c.second);
        Values(d.edAbsciss, c.a, d.edOrdinate, c.b);
        Ok(d);
      });
      tools->Ortho();
    } else {
      InDialog<TIA_LineAngleDistDlg>([&](TIA_LineAngleDistDlg& d) {
        Points(d, c.first, c.second);
        Values(d.edAngle, c.a, d.edDist, c.b);
        Ok(d);
      });
      tools->LineAngleDist();
    }
    ExpectLast(c.want, ++count);
  }
  EXPECT_FALSE(stalled);
}

TEST_F(LineAids, ARefusedConstructionShowsItsTextAndKeepsTheDialogOpen) {
  Start({{20, 20}, {30, 20}});
  // Two angles: the parallel check marks the second angle; then the right ones are taken.
  InDialog<TIA_TwoPointsTwoAnglesDlg>([&](TIA_TwoPointsTwoAnglesDlg& d) {
    EXPECT_EQ(d.SwapPointsBtn, nullptr);
    EXPECT_EQ(d.findChild<QPushButton*>("SwapPointsBtn"), nullptr);
    Values(d.edFirstAngle, "80", d.edSecondAngle, "80");
    Ok(d);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.edSecondAngle->selectedText(), "80");
    EXPECT_EQ(d.focusWidget(), d.edSecondAngle);
    Values(d.edFirstAngle, "50", d.edSecondAngle, "150");
    Ok(d);
  });
  tools->TwoPnts2Angles();
  ExpectLast({25, 15}, 3);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kParallel);

  // Two distances: no triangle, then a triangle.
  boxes.clear();
  InDialog<TIA_TwoPnts2DistDlg>([&](TIA_TwoPnts2DistDlg& d) {
    Points(d, {20, 20}, {30, 20});
    Values(d.edFirstDist, "5", d.edSecondDist, "5");
    Ok(d);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.edFirstDist->text(), "5");
    Values(d.edFirstDist, "0", d.edSecondDist, "10");
    Ok(d);
    EXPECT_TRUE(d.isVisible());
    Values(d.edFirstDist, "7.0711", d.edSecondDist, "7.0711");
    Ok(d);
  });
  tools->TwoPnts2Dist();
  ExpectLast({25, 15}, 4);
  EXPECT_EQ(boxes.size(), 2u);
  for (const auto& box : boxes) EXPECT_EQ(box.text, kNoTriangle);

  // Ortho: seeds too close are shown and refused only at OK.
  boxes.clear();
  InDialog<TIA_OrthoDlg>([&](TIA_OrthoDlg& d) {
    Points(d, {40, 40}, {40.005, 40});
    Values(d.edAbsciss, "1", d.edOrdinate, "1");
    Ok(d);
    EXPECT_TRUE(d.isVisible());
    d.reject();
  });
  tools->Ortho();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kTooClose);
  EXPECT_EQ(Given().size(), 4u);
  EXPECT_FALSE(stalled);
}

TEST_F(LineAids, SwapExchangesThePointsAndTheirMarks) {
  const TUPoint a{130, 120}, b{40, 40};
  Start({a, b});
  InDialog<TIA_TwoPnts2DistDlg>([&](TIA_TwoPnts2DistDlg& d) {
    EXPECT_GT(ColourAround(a, TPointMarks::kFirstColor), 0);
    EXPECT_GT(ColourAround(b, TPointMarks::kSecondColor), 0);
    EXPECT_EQ(ColourAround(a, TPointMarks::kSecondColor), 0);
    QTest::mouseClick(d.SwapPointsBtn, Qt::LeftButton);
    EXPECT_EQ(d.FirstPoint().x, b.x);
    EXPECT_EQ(d.edSecondY->text(), "130.000");
    EXPECT_GT(ColourAround(a, TPointMarks::kSecondColor), 0);
    EXPECT_EQ(ColourAround(b, TPointMarks::kSecondColor), 0);
    d.reject();
  });
  tools->TwoPnts2Dist();
  // Closed: the marks are gone.
  EXPECT_EQ(ColourAround(a, TPointMarks::kSecondColor), 0);
  EXPECT_EQ(ColourAround(b, TPointMarks::kSecondColor), 0);

  // The other intersection after the swap.
  locator.Stop();
  Start({{20, 20}, {30, 20}});
  InDialog<TIA_TwoPnts2DistDlg>([&](TIA_TwoPnts2DistDlg& d) {
    QTest::mouseClick(d.SwapPointsBtn, Qt::LeftButton);
    Values(d.edFirstDist, "7.0711", d.edSecondDist, "7.0711");
    Ok(d);
  });
  tools->TwoPnts2Dist();
  ExpectLast({25, 25}, 3);
  EXPECT_FALSE(stalled);
}

TEST_F(LineAids, PointsTooCloseForAGuideLineAreMarkedWithoutOne) {
  const TUPoint a{140, 130};
  Start({a, {140.004, 130}});
  InDialog<TIA_OrthoDlg>([&](TIA_OrthoDlg& d) {
    EXPECT_GT(ColourAround(a, TPointMarks::kSecondColor), 0);
    // No guide line: far from the marks the row of the points shows the map alone.
    const QImage picture = Picture();
    int grey = 0;
    for (int x = 0; x < 100; ++x) grey += (picture.pixel(x, Pixel(a.x, a.y).y()) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_EQ(grey, 0);
    d.reject();
  });
  tools->Ortho();
  // Apart: the guide line runs across the whole view.
  locator.Stop();
  Start({a, {150, 130}});
  InDialog<TIA_OrthoDlg>([&](TIA_OrthoDlg& d) {
    const QImage picture = Picture();
    int grey = 0;
    for (int x = 0; x < 100; ++x) grey += (picture.pixel(x, Pixel(a.x, a.y).y()) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(grey, 30);  // dashed
    d.reject();
  });
  tools->Ortho();
  EXPECT_FALSE(stalled);
}

TEST_F(LineAids, HoldKeepsTheTypedPointsForTheNextRunUntilOneCannotBeRead) {
  Start({{20, 20}, {30, 20}});
  InDialog<TIA_OrthoDlg>([&](TIA_OrthoDlg& d) {
    QTest::mouseClick(d.HoldPointsBtn, Qt::LeftButton);
    Points(d, {0, 0}, {10, 0});
    d.reject();
  });
  tools->Ortho();
  locator.Stop();
  Start({{50, 50}, {60, 70}});
  InDialog<TIA_OrthoDlg>([&](TIA_OrthoDlg& d) {
    EXPECT_TRUE(d.HoldPointsBtn->isChecked());
    EXPECT_EQ(Shown(d.edFirstX, d.edFirstY), std::make_pair(QString("0.000"), QString("0.000")));
    EXPECT_EQ(Shown(d.edSecondX, d.edSecondY), std::make_pair(QString("0.000"), QString("10.000")));
    Values(d.edAbsciss, "3", d.edOrdinate, "4");
    Ok(d);
  });
  tools->Ortho();
  ExpectLast({3, 4}, 3);
  InDialog<TIA_OrthoDlg>([&](TIA_OrthoDlg& d) {
    EXPECT_EQ(d.edSecondY->text(), "10.000");
    Type(d.edSecondX, "x");
    d.reject();
  });
  tools->Ortho();
  EXPECT_FALSE(tools->ortho->HoldPointsBtn->isChecked());
  // Released: the locator's points again.
  InDialog<TIA_OrthoDlg>([&](TIA_OrthoDlg& d) {
    EXPECT_EQ(d.edSecondY->text(), "3.000");
    d.reject();
  });
  tools->Ortho();
  EXPECT_FALSE(stalled);
}

TEST_F(LineAids, PicksOfEachPointAndCancelledPicksRestoreTheirSeed) {
  Start({{20, 20}, {30, 20}});
  std::vector<int> asked;
  tools->twoAngles->OnSelectPoint = [&](TIA_AidDlg&, int index, TUPoint& p) {
    asked.push_back(index);
    if (asked.size() == 1) {
      p = TUPoint{10, 20};
      return true;
    }
    return false;
  };
  InDialog<TIA_TwoPointsTwoAnglesDlg>([&](TIA_TwoPointsTwoAnglesDlg& d) {
    Values(d.edFirstAngle, "50", d.edSecondAngle, "150");
    QTest::mouseClick(d.SelectFirstPointBtn, Qt::LeftButton);
  });
  InDialog<TIA_TwoPointsTwoAnglesDlg>([&](TIA_TwoPointsTwoAnglesDlg& d) {
    EXPECT_EQ(d.edFirstY->text(), "10.000");
    EXPECT_TRUE(d.rbSelectFirstPoint->isChecked());
    EXPECT_EQ(d.edFirstAngle->text(), "50");
    Type(d.edSecondY, "99");
    d.rbSelectSecondPoint->click();
  });
  InDialog<TIA_TwoPointsTwoAnglesDlg>([&](TIA_TwoPointsTwoAnglesDlg& d) {
    EXPECT_TRUE(d.rbLastPoint->isChecked());
    EXPECT_EQ(d.edSecondY->text(), "30.000");
    EXPECT_EQ(d.edFirstY->text(), "10.000");
    Ok(d);
  });
  tools->TwoPnts2Angles();
  EXPECT_EQ(asked, (std::vector<int>{0, 1}));
  // The base from (10, 20) to (30, 20): the apex below its middle.
  ExpectLast({20, 10}, 3);
  EXPECT_FALSE(stalled);
}

TEST_F(LineAids, TheLineAidRefusesEqualSeedsAndTakesAPickedSegment) {
  Start({{40, 40}, {40.0005, 40}});
  tools->LineAngleDist();  // nothing shown
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kSamePoints);
  locator.Stop();

  Start({{20, 20}, {30, 20}});
  int picks = 0;
  tools->lineAngleDist->OnSelectLine = [&](TIA_AidDlg& sender, TUPoint& p, TUPoint& q) {
    EXPECT_FALSE(sender.isVisible());
    if (++picks == 1) return false;
    p = TUPoint{0, 0};
    q = TUPoint{0, 10};
    return true;
  };
  InDialog<TIA_LineAngleDistDlg>([&](TIA_LineAngleDistDlg& d) {
    Points(d, {1, 2}, {3, 4});
    QTest::mouseClick(d.btnChooseLine, Qt::LeftButton);
  });
  InDialog<TIA_LineAngleDistDlg>([&](TIA_LineAngleDistDlg& d) {
    // Cancelled: both seeds again.
    EXPECT_EQ(d.edFirstY->text(), "20.000");
    EXPECT_EQ(d.edSecondY->text(), "30.000");
    QTest::mouseClick(d.btnChooseLine, Qt::LeftButton);
  });
  InDialog<TIA_LineAngleDistDlg>([&](TIA_LineAngleDistDlg& d) {
    EXPECT_EQ(d.edSecondX->text(), "10.000");
    EXPECT_TRUE(d.edAngle->text().isEmpty());  // a segment pick is not a point pick
    Values(d.edAngle, "100", d.edDist, "5");
    Ok(d);
  });
  tools->LineAngleDist();
  EXPECT_EQ(picks, 2);
  ExpectLast({5, 0}, 3);
  EXPECT_FALSE(stalled);
}

TEST_F(LineAids, AngleAndDistanceFromTheCurrentPointTurnFromTheLineBack) {
  Start({{20, 0}});
  tools->AngleDistFromCurr();  // one point: nothing
  locator.Stop();
  Start({{20, 20}, {30, 20}});
  struct Case {
    const char* angle;
    bool swap;
    TUPoint want;
  } cases[] = {{"200", false, {35, 20}}, {"100", false, {30, 25}}, {"300", false, {30, 15}}, {"200", true, {25, 20}}};
  for (const Case& c : cases) {
    InDialog<TIA_AngleDistDlg>([&](TIA_AngleDistDlg& d) {
      // The line is fixed: no pick of another.
      EXPECT_FALSE(d.rbSelectFirstPoint->isVisible() || d.SelectFirstPointBtn->isVisible() ||
                   d.rbPreLastPoint->isVisible());
      EXPECT_FALSE(d.edFirstX->isEnabled());
      if (c.swap) QTest::mouseClick(d.SwapPointsBtn, Qt::LeftButton);
      Values(d.edAngle, c.angle, d.edDist, "5");
      Ok(d);
    });
    tools->AngleDistFromCurr();
    // The base is the last given point, the line runs back from it to the one before.
    ExpectLast(c.want, 3);
    locator.Stop();
    Start({{20, 20}, {30, 20}});
  }
  // Two equal last points: refused before anything is shown.
  locator.Stop();
  Start({{30, 20}, {30, 20}});
  tools->AngleDistFromCurr();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kSamePoints);
  EXPECT_FALSE(stalled);
}

TEST_F(LineAids, AngleAndDistanceFromAPickedLineStartWithThePickAndACancelledOneKeepsThePrevious) {
  Start({{100, 100}});
  // No line picked at the start: nothing happens.
  tools->AngleDist();
  tools->angleDist->OnSelectLine = [](TIA_AidDlg&, TUPoint&, TUPoint&) { return false; };
  tools->AngleDist();
  EXPECT_EQ(Given().size(), 1u);
  int picks = 0;
  tools->angleDist->OnSelectLine = [&](TIA_AidDlg&, TUPoint& p, TUPoint& q) {
    ++picks;
    if (picks == 2) return false;
    p = picks == 1 ? TUPoint{0, 0} : TUPoint{0, 10};
    q = picks == 1 ? TUPoint{0, 10} : TUPoint{0, 0};
    return true;
  };
  InDialog<TIA_AngleDistDlg>([&](TIA_AngleDistDlg& d) {
    EXPECT_TRUE(d.SelectFirstPointBtn->isVisible());
    EXPECT_EQ(d.edSecondX->text(), "10.000");
    QTest::mouseClick(d.SelectFirstPointBtn, Qt::LeftButton);
  });
  InDialog<TIA_AngleDistDlg>([&](TIA_AngleDistDlg& d) {
    EXPECT_EQ(d.edSecondX->text(), "10.000");  // the cancelled pick kept the line
    EXPECT_TRUE(d.rbPreLastPoint->isChecked());
    QTest::mouseClick(d.SelectFirstPointBtn, Qt::LeftButton);
  });
  InDialog<TIA_AngleDistDlg>([&](TIA_AngleDistDlg& d) {
    EXPECT_EQ(d.edSecondX->text(), "0.000");  // the reversed line
    d.rbPreLastPoint->click();                // back to the line before the last pick
    EXPECT_EQ(d.edSecondX->text(), "10.000");
    Values(d.edAngle, "100", d.edDist, "5");
    Ok(d);
  });
  tools->AngleDist();
  EXPECT_EQ(picks, 3);
  ExpectLast({105, 100}, 2);
  EXPECT_FALSE(stalled);
}

}  // namespace line_aids_test
