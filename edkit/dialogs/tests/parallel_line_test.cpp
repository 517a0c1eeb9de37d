// The parallel-line window on a real layer: its classes by group, the distance limits, each side
// and both, a chain of another layer of the map, engine refusals and the direction marker on the view.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <cmath>
#include <memory>

#include "dialogs_fixture.h"
#include "edkit/dialogs/parallel_line_dlg.h"
#include "formkit/hint_list_box.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_ch.h"
#include "shapecore/chain_generate.h"

namespace parallel_line_test {

using dialogs_test::TClassRow;
using dialogs_test::TGroupRow;

constexpr int kOtherLid = 2;
// The tolerance handed to CH_Generate for the chains the tests make themselves.
constexpr double kEps = 0.001;
// The source chain runs east along y = kSourceY, inside the redaction.
constexpr double kSourceY = 135, kFromX = 30, kToX = 130;
constexpr int kRoad = 5, kCanal = 6;

// The engine allocates the array of new Info numbers and the caller frees it with delete[]. The
// answer is the first number, or 0 when nothing was made; a failed EXPECT_EQ doesn't stop the
// helper.
int Generate(TPrimitiveCH* ch, std::vector<PlanePnt_st> points) {
  std::uint32_t* out = nullptr;
  std::int32_t n = 0;
  EXPECT_EQ(
      CH_Generate(ch, 1, 1, points.data(), nullptr, static_cast<int>(points.size()), false, false, kEps, &out, &n), 0);
  const int info = n > 0 ? static_cast<int>(out[0]) : 0;
  delete[] out;
  return info;
}

class ParallelLineTest : public dialogs_test::DialogsFixture {
public:
  void SetUp() override {
    DialogsFixture::SetUp();
    SetClasses({{1, 3, 0, 1, 0, "Ограда"}, {1, kRoad, 2, 1, 1, "Път"}, {1, kCanal, 0, 2, 0, "Канал"}},
               {{201, 1, "Граници"}, {201, 2, "Води"}});
    // The Info number of the source is kept, since the layer's chain object moves from record to
    // record.
    source = Line({{kFromX, kSourceY}, {kToX, kSourceY}});
    dlg = std::make_unique<TParallelLineDlg>(nullptr, layer, &canvas, 1);
    dlg->BundlesFile = std::filesystem::path(TRV_RESOURCES) / "DisplayBundles.ini";
    // Each notice is stored in the order it arrives, so a test can check when the highlight is put
    // on and dropped.
    dlg->OnSelectPrim = [this](QObject*, TPrimitive* prim, bool select) {
      selections.push_back({prim->Get_Info(), select});
    };
    dlg->show();
  }
  void TearDown() override {
    // The window still reports to `selections` while it is being destroyed, so it goes here, while
    // the fixture's members are alive.
    dlg.reset();
    DialogsFixture::TearDown();
  }

  // FindRecord puts the layer's shared chain object on the wanted record, and that object is what
  // the window receives. A failed ASSERT_TRUE leaves this helper but not the test that called it.
  void Pick(TLayer& from, int info) {
    TPrimitiveCH* ch = from.Get_CH();
    ASSERT_TRUE(ch->FindRecord(info));
    dlg->SetEditPrim(ch);
    dlg->rb_LeftClick();
  }
  // The chains that were not there before, by Info.
  std::vector<TChainRow> NewChains(const std::vector<TChainRow>& before) {
    // Chains are matched by Info alone, so a chain that was rewritten in place isn't reported.
    // Tests that care about the source compare its points themselves.
    std::vector<TChainRow> made;
    for (const TChainRow& row : Chains())
      if (std::none_of(before.begin(), before.end(), [&](const TChainRow& b) { return b.Info == row.Info; }))
        made.push_back(row);
    return made;
  }
  // The distance goes in before the click, since an empty field keeps the button disabled.
  // Checking the radio button from code emits no clicked signal, so this chooses the side without
  // running a click handler.
  void Run(const QString& distance, QRadioButton* side) {
    dlg->edLineDist->setText(distance);
    side->setChecked(true);
    QTest::mouseClick(dlg->bnGenerate, Qt::LeftButton);
  }

  int source = 0;
  std::unique_ptr<TParallelLineDlg> dlg;
  std::vector<std::pair<int, bool>> selections;
};

// Both limits, 0.005 and 300, are accepted themselves. A comma stands for the decimal point and
// doesn't group thousands, so "0,005" is taken while "1,200.5" is no number.
TEST(ParallelLineRules, DistanceLimits) {
  struct Case {
    const char* text;
    bool accepted;
  };
  for (const Case& c : {Case{"0.005", true}, Case{"300", true}, Case{"1", true}, Case{"0.004", false},
                        Case{"300.01", false}, Case{"", false}, Case{"abc", false}, Case{"-5", false},
                        Case{"0,005", true}, Case{"300,01", false}, Case{"1,200.5", false}})
    EXPECT_EQ(parallel_line::Distance(c.text).has_value(), c.accepted) << c.text;
  EXPECT_DOUBLE_EQ(*parallel_line::Distance(" 2.5 "), 2.5);
  EXPECT_DOUBLE_EQ(*parallel_line::Distance("2,5"), 2.5);
}

// The rows agree with whole-number division: the lift is scale / 1000 and the factor scale / 500.
// For 999 that gives 0 and 1, for 2500 it gives 2 and 5.
TEST(ParallelLineRules, MarkerStandsOnTheStartLiftedByTheScale) {
  struct Case {
    int scale;
    double lift;
    int factor;
  };
  const TUPoint first{10, 20}, second{10, 30};
  for (const Case& c : {Case{500, 0, 1}, Case{999, 0, 1}, Case{1000, 1, 2}, Case{2500, 2, 5}}) {
    const parallel_line::TMarkerPlace place = parallel_line::MarkerPlace(first, second, c.scale);
    EXPECT_DOUBLE_EQ(place.pos.x, first.x) << c.scale;
    EXPECT_DOUBLE_EQ(place.pos.y, first.y + c.lift) << c.scale;
    EXPECT_EQ(place.factor, c.factor) << c.scale;
    // The second point lies straight above the first, so the angle is a quarter turn. The lift
    // goes along y from the start point.
    EXPECT_DOUBLE_EQ(place.angle, M_PI / 2) << c.scale;
  }
}

TEST_F(ParallelLineTest, ShowsTheChainGroupsAndTheClassesOfTheChosenOne) {
  EXPECT_EQ(dlg->windowTitle(), "Въвеждане на успоредна линия");
  ASSERT_EQ(dlg->cbGroup->count(), 2);
  EXPECT_EQ(dlg->cbGroup->itemText(0), "Граници");
  EXPECT_EQ(dlg->cbGroup->itemText(1), "Води");
  ASSERT_EQ(dlg->lbUO->count(), 2);
  // Within a group the classes stand by their place: Ограда has 0 and Път has 1. The first one
  // becomes the chosen class.
  EXPECT_EQ(dlg->lbUO->RowText(0), "Ограда");
  EXPECT_EQ(dlg->lbUO->RowText(1), "Път");
  EXPECT_EQ(dlg->UserIndex, 3);

  dlg->cbGroup->setCurrentIndex(1);
  // The index was set from code, so the handler is called by hand.
  dlg->cbGroupChange();
  ASSERT_EQ(dlg->lbUO->count(), 1);
  EXPECT_EQ(dlg->UserIndex, kCanal);
  EXPECT_EQ(dlg->UserName, "Канал");
  EXPECT_EQ(dlg->tbLNClass->value(), 2);
  EXPECT_EQ(dlg->tbLNClass->toolTip(), "Имот(2)");
}

TEST_F(ParallelLineTest, GeneratesOnTheChosenSideWithTheChosenClass) {
  struct Case {
    // A pointer to member lets the table name a button of whichever window the fixture holds. It
    // is applied as dlg.get()->*, because unique_ptr has no ->* operator.
    QRadioButton* TParallelLineDlg::*side;
    const char* distance;
    std::vector<double> ys;
  };
  // Distances differ, so that the parallels of one case never meet those of another.
  for (const Case& c :
       {Case{&TParallelLineDlg::rb_Left, "5", {kSourceY + 5}}, Case{&TParallelLineDlg::rb_Right, "8", {kSourceY - 8}},
        Case{&TParallelLineDlg::rbBoth, "11", {kSourceY - 11, kSourceY + 11}}}) {
    SCOPED_TRACE(c.distance);
    // The list is taken anew in each pass, because the parallels of earlier cases stay in the
    // layer.
    const std::vector<TChainRow> before = Chains();
    Pick(*layer, source);
    // Row 1 is Път, so the new chains must carry kRoad and not the class chosen at the start.
    QTest::mouseClick(dlg->lbUO->viewport(), Qt::LeftButton, {},
                      dlg->lbUO->visualItemRect(dlg->lbUO->item(1)).center());
    dlg->tbLNClass->setValue(5);
    Run(c.distance, dlg.get()->*c.side);
    // The window stays on the picked chain, which is untouched.
    ASSERT_EQ(dlg->SourceChain, layer->Get_CH());
    EXPECT_EQ(dlg->SourceChain->Get_Info(), source);
    // NewChains would not notice a change to the source, so its points are read back here.
    const TChainRow kept = ReadChainRow(*layer->Get_CH());
    ASSERT_EQ(kept.Points.size(), 2u);
    EXPECT_DOUBLE_EQ(kept.Points[0].y, kSourceY);
    EXPECT_DOUBLE_EQ(kept.Points[1].y, kSourceY);

    std::vector<double> ys;
    for (const TChainRow& row : NewChains(before)) {
      ASSERT_EQ(row.Points.size(), 2u);
      EXPECT_DOUBLE_EQ(row.Points[0].y, row.Points[1].y);
      // The smaller and larger x are compared, so the test accepts a parallel stored in either
      // direction.
      EXPECT_DOUBLE_EQ(std::min(row.Points[0].x, row.Points[1].x), kFromX);
      EXPECT_DOUBLE_EQ(std::max(row.Points[0].x, row.Points[1].x), kToX);
      EXPECT_EQ(row.UserIndex, kRoad);
      EXPECT_EQ(row.Type, 254);
      ys.push_back(row.Points[0].y);
    }
    // With both sides the order in which the two chains are made doesn't matter. The source runs
    // east, so left means larger y: 140 for 5 on the left, 127 for 8 on the right, 124 and 146 for
    // 11 on both.
    std::sort(ys.begin(), ys.end());
    EXPECT_EQ(ys, c.ys);
    EXPECT_TRUE(boxes.empty());
    // The new chains are drawn on the view at once.
    EXPECT_EQ(Picture(), FreshPicture());
  }
}

TEST_F(ParallelLineTest, DistanceOutsideTheLimitsGeneratesNothing) {
  // A field has keyboard focus only in an active window; without this wait the hasFocus check
  // below could fail for no fault of the dialog.
  dlg->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
  Pick(*layer, source);
  for (const char* refused : {"0.004", "300.01", "x"}) {
    const std::vector<TChainRow> before = Chains();
    // Focus starts on the button, so finding it in the field afterwards shows that the refusal
    // moved it there.
    dlg->bnGenerate->setFocus();
    Run(refused, dlg->rb_Left);
    EXPECT_TRUE(NewChains(before).empty()) << refused;
    // The whole refused text is selected, so the next key typed replaces it.
    EXPECT_EQ(dlg->edLineDist->selectedText(), refused);
    EXPECT_TRUE(dlg->edLineDist->hasFocus()) << refused;
  }
  const std::vector<TChainRow> before = Chains();
  Run("0.005", dlg->rb_Left);
  const std::vector<TChainRow> made = NewChains(before);
  ASSERT_EQ(made.size(), 1u);
  // 0.005 has no exact binary form, so y is compared with 135.005 within a small tolerance.
  EXPECT_NEAR(made[0].Points[0].y, kSourceY + parallel_line::kMinDistance, 1e-9);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ParallelLineTest, EmptyDistanceDisablesGenerationAndNoPickGeneratesNothing) {
  dlg->edLineDist->clear();
  EXPECT_FALSE(dlg->bnGenerate->isEnabled());
  dlg->edLineDist->setText("2");
  EXPECT_TRUE(dlg->bnGenerate->isEnabled());
  const std::vector<TChainRow> before = Chains();
  // The distance is good and the button enabled, but no chain has been picked. The click must then
  // do nothing, and without a message.
  Run("2", dlg->rb_Left);
  EXPECT_TRUE(NewChains(before).empty());
  EXPECT_TRUE(boxes.empty());
  // A pick that is no chain is not taken.
  TPrimitive* symbols = layer->Get_Prim(4);
  ASSERT_TRUE(symbols->FindRecord(made.symbol));
  dlg->SetEditPrim(symbols);
  EXPECT_EQ(dlg->SourceChain, nullptr);
}

TEST_F(ParallelLineTest, RefusalOfTheEngineIsShownAndNothingStored) {
  Pick(*layer, source);
  // Everything stored is compared, not just the chains, so a partly written result would be
  // noticed too.
  const engine_test::TStored before = Stored();
  // Twenty metres to the left lies outside the redaction.
  Run("20", dlg->rb_Left);
  EXPECT_EQ(Stored(), before);
  ASSERT_EQ(boxes.size(), 1u);
  // The picked chain stays in the window after the refusal, so another distance can be tried at
  // once.
  EXPECT_EQ(dlg->SourceChain->Get_Info(), source);
}

TEST_F(ParallelLineTest, ChainOfAnotherLayerGivesParallelsInTheWindowsLayer) {
  const std::string path = MakeLayer(folder_ + "other/");
  map_->AddLayer(kOtherLid, "Друг слой", path);
  TLayer* other = map_->GetLayer(kOtherLid);
  ASSERT_NE(other, nullptr);
  // The first redaction stores the far chain. A second one is opened so that this layer is in
  // redaction too while the window works, and it is applied at the end.
  other->BeginRedaction(map_test::kWholeQuad, "");
  const int far = Generate(other->Get_CH(), {{145, 10}, {145, 70}});
  other->ApplyRedaction();
  other->BeginRedaction(map_test::kWholeQuad, "");

  // These are the chains of the window's own layer, where the parallel has to appear; the chain
  // picked next belongs to the other layer.
  const std::vector<TChainRow> before = Chains();
  Pick(*other, far);
  Run("3", dlg->rb_Right);
  const std::vector<TChainRow> made = NewChains(before);
  ASSERT_EQ(made.size(), 1u);
  // Right of a chain running north lies east.
  EXPECT_DOUBLE_EQ(made[0].Points[0].x, 148);
  EXPECT_EQ(dlg->SourceLayer, other);
  ASSERT_EQ(dlg->SourceChain, other->Get_CH());
  // This is read before the search below, which moves the same chain object through the table.
  EXPECT_EQ(dlg->SourceChain->Get_Info(), far);
  TFind find;
  int others = 0;
  // The search window covers everything, and each chain found must be the source. The counter sits
  // in the failure message, so it grows only for chains that shouldn't be there.
  for (bool hit = find.FindFirst(other->Get_CH(), {-1000, -1000, 1000, 1000}, 0, nullptr); hit; hit = find.FindNext())
    EXPECT_EQ(other->Get_CH()->Get_Info(), far) << ++others;
  other->ApplyRedaction();
}

TEST_F(ParallelLineTest, MarkerGrowsWithTheScaleAndIsPaintedOverWhenTheWindowGoes) {
  struct Case {
    int scale;
    double lift;
  };
  std::vector<QRect> drawn;
  for (const Case& c : {Case{500, 0}, Case{2500, 2}}) {
    // The scale is set before the pick, because the marker is placed and sized when the chain is
    // taken.
    canvas.Primitives().Set_ViewScale(c.scale);
    const QImage before = FreshPicture();
    selections.clear();
    Pick(*layer, source);
    EXPECT_DOUBLE_EQ(dlg->MarkerPos.x, kFromX);
    EXPECT_DOUBLE_EQ(dlg->MarkerPos.y, kSourceY + c.lift);
    // The source runs east, so the angle is 0, and it doesn't depend on the scale.
    EXPECT_DOUBLE_EQ(dlg->MarkerAngle, 0);
    // Highlighted when taken, and again after the marker; dropped before the marker moves.
    EXPECT_EQ(selections.front(), std::make_pair(source, true));
    EXPECT_EQ(selections.back(), std::make_pair(source, true));
    const QImage after = Picture();
    // This grows into the smallest rectangle holding every pixel that differs. It starts empty, so
    // an unchanged picture is caught by the assertion below.
    QRect changed;
    for (int y = 0; y < after.height(); ++y)
      for (int x = 0; x < after.width(); ++x)
        if (after.pixel(x, y) != before.pixel(x, y)) changed |= QRect(x, y, 1, 1);
    ASSERT_FALSE(changed.isEmpty()) << c.scale;
    // One pixel of slack on each side allows for rounding when the marker position is turned into
    // a pixel.
    EXPECT_TRUE(changed.adjusted(-1, -1, 1, 1).contains(Pixel(dlg->MarkerPos.x, dlg->MarkerPos.y))) << c.scale;
    drawn.push_back(changed);
  }
  EXPECT_GT(drawn[1].width() * drawn[1].height(), drawn[0].width() * drawn[0].height());

  // The position belongs to the window, so the pixel is worked out before the window is destroyed.
  const QPoint at = Pixel(dlg->MarkerPos.x, dlg->MarkerPos.y);
  selections.clear();
  dlg.reset();
  // Closing the window gives one notice, the one that drops the highlight.
  EXPECT_EQ(selections, (std::vector<std::pair<int, bool>>{{source, false}}));
  EXPECT_NE(QColor(Picture().pixel(at)), QColor(Qt::red));
}

}  // namespace parallel_line_test
