// The commands of the base map view with logic of their own, and the layer chooser, over a real
// map folder.
#include "app/gui/views/tests/base_view_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "app/gui/shell/shell_windows.h"
#include "app/gui/views/choose_layer_dlg.h"
#include "app/gui/views/map_view_windows.h"
#include "formkit/tests/message_box_answer.h"
#include "layerstore/prim_kind.h"
#include "shapecore/chain_generate.h"

namespace view_test {
namespace base_map_view_commands_test {

// The live chains of the layer, in Info order.
std::vector<int> ChainsOf(TLayer& layer) {
  std::vector<int> infos;
  TPrimitiveCH* ch = layer.Get_CH();
  for (bool row = ch->FindFirst({-1000, -1000, 1000, 1000}, 0, nullptr); row; row = ch->FindNext())
    infos.push_back(ch->Get_Info());
  std::sort(infos.begin(), infos.end());
  return infos;
}

class CommandsTest : public BaseViewTest {
protected:
  void SetUp() override {
    BaseViewTest::SetUp();
    view_->SetViewWindow({0, 0, 400, 300});
    chains_ = ChainsOf(*layer_);
    ASSERT_EQ(2u, chains_.size());
  }
  THilightPrimInfo Chain(int info) const { return THilightPrimInfo(layer_->LID, prim_kind::Chain, info); }
  // A parcel's marker at the point; its Info.
  int Marker(TUPoint at) {
    TPrimitivePG* pg = layer_->Get_PG();
    pg->InsertRecord();
    pg->Set_Pos(at);
    pg->Set_PGType(1);
    pg->Set_UserIndex(1);
    pg->Set_Window({at.x, at.y, at.x, at.y});
    const int info = pg->Get_Info();
    pg->PostRecord(true, true);
    return info;
  }
  std::vector<int> chains_;
};

TEST_F(CommandsTest, SelectByPointAddsWhatIsHitAndShiftTakesItAway) {
  ClickAt({100, 75});                     // on the rising diagonal
  ClickAt({100, 75});                     // again: it stays selected
  ClickAt({300, 75}, Qt::ShiftModifier);  // the falling one, not selected: added
  ClickAt({100, 75}, Qt::ShiftModifier);  // selected and Shift: removed
  ClickAt({200, 290});                    // nothing there
  Key(Qt::Key_End);
  Run([&] { EXPECT_TRUE(view_->SelectByPoint("Посочете примитиви за избор", 0xFFFF)); });
  EXPECT_FALSE(view_->Selection().IsSelected(Chain(chains_[0])));
  ASSERT_TRUE(view_->Selection().IsSelected(Chain(chains_[1])));
  EXPECT_EQ(0xFFFF, view_->Selection().Find(Chain(chains_[1]))->Color);
}

TEST_F(CommandsTest, SelectByWindowTakesWhatLiesWhollyInsideAndRepaintsOnce) {
  Edit([&] { shell_test::PlaceLine(*layer_, {10, 200}, {50, 220}); });
  Settle();
  const std::vector<int> now = ChainsOf(*layer_);
  const int small = now.back();
  ClickAt({5, 190});
  ClickAt({60, 230});
  const int paints = view_->paints;
  Run([&] { EXPECT_TRUE(view_->SelectByWindow("Посочете примитиви за избор", 0x00FF00)); });
  EXPECT_TRUE(view_->Selection().IsSelected(Chain(small)));
  EXPECT_FALSE(view_->Selection().IsSelected(Chain(chains_[0])));
  EXPECT_EQ(paints + 1, view_->paints);

  Key(Qt::Key_Escape);
  Run([&] { EXPECT_FALSE(view_->SelectByWindow("Посочете примитиви за избор", 0x00FF00)); });
}

TEST_F(CommandsTest, DeleteSelectedDeletesWhatItCanEmptiesTheSelectionAndRedrawsIt) {
  ASSERT_TRUE(doc_->BeginRedaction({-100, -100, 500, 400}));
  view_->Selection().Add(Chain(chains_[0]), 0xFFFF, true);
  view_->Selection().Add(THilightPrimInfo(layer_->LID, prim_kind::Chain, 9999), 0xFFFF, true);
  const QPoint onFirst = Device({100, 75});
  ASSERT_NE(QColor(Qt::white).rgb(), Picture().pixel(onFirst));
  std::vector<int> told;
  view_->DeleteSelected([&](TPrimitive* p) { told.push_back(p->Get_Info()); });
  EXPECT_EQ(std::vector<int>{chains_[0]}, told);
  EXPECT_EQ(std::vector<int>{chains_[1]}, ChainsOf(*layer_));
  EXPECT_TRUE(view_->Selection().Empty());
  Settle();
  EXPECT_EQ(QColor(Qt::white).rgb(), Picture().pixel(onFirst)) << "the deleted chain is gone from the picture";
}

TEST_F(CommandsTest, CrossLinesInWindowCutsTheCrossingChainsAndAppliesItsRedaction) {
  ClickAt({150, 100});
  ClickAt({250, 200});
  Run([&] { view_->CrossLinesInWindow(); });
  EXPECT_FALSE(layer_->Get_InRedaction());
  EXPECT_EQ(4u, ChainsOf(*layer_).size()) << "each diagonal is cut where they cross";
}

// The crossing lets events through as it goes: the view keeps its picture meanwhile instead of
// drawing the map after each cut, and draws the crossed lines once at the end.
TEST_F(CommandsTest, CrossingLinesDrawsTheViewOnceAtItsEnd) {
  const auto grid = [](TLayer& layer, int n) {
    for (int i = 1; i <= n; ++i) {
      const double x = 5.0 + i * 390.0 / (n + 1), y = 5.0 + i * 290.0 / (n + 1);
      shell_test::PlaceLine(layer, {x, 5}, {x, 295});
      shell_test::PlaceLine(layer, {5, y}, {395, y});
    }
  };
  Edit([&] { grid(*layer_, 10); });
  Settle();
  ClickAt({1, 1});
  ClickAt({399, 299});
  // The crossing cuts inside a redaction of its own, applied at its end.
  int whileCutting = 0, afterCutting = 0;
  bool applied = false;
  view_->onRedaction = [&](int state) { applied = applied || state == DocumentListener::kRedactionApplied; };
  view_->onPaint = [&] {
    if (layer_->Get_InRedaction()) ++whileCutting;
    if (applied) ++afterCutting;
  };
  Run([&] { view_->CrossLinesInWindow(); });
  Settle();
  view_->onPaint = nullptr;
  view_->onRedaction = nullptr;
  EXPECT_TRUE(applied);
  EXPECT_GT(ChainsOf(*layer_).size(), 22u) << "the lines are cut";
  EXPECT_EQ(whileCutting, 0) << "no drawing while the crossing runs";
  EXPECT_EQ(afterCutting, 1) << "one drawing at its end";
  const QImage shown = Picture();
  Panel().Redraw();
  EXPECT_EQ(Picture(), shown) << "the picture is the crossed map's";
}

// The count, and each marker by its place with the reason and what to do.
TEST_F(CommandsTest, FormingInAWindowTellsHowManyMarkersStayedUnformedAndWhere) {
  ASSERT_TRUE(doc_->BeginRedaction({-100, -100, 500, 400}));
  // Above the crossing, open to the top: no ring closes round it.
  Marker({200, 250});
  ClickAt({1, 1});
  ClickAt({398, 298});
  Run([&] { view_->FormPolygonsInWindow(); });
  EXPECT_TRUE(
      Said("Неформирани контури: 1\nКонтурът с маркер в точка (200.000, 250.000): около маркера няма "
           "затворен контур от линии.\nКонтур от тип 1 се огражда от линии с клас 1 или по-висок"));
  EXPECT_EQ(0, layer_->DirectWrite);
}

// Two parcels side by side below the diagonals, and a line from the first's upper left corner to
// the second's lower right one drawn uncut over their common border: the marker under the line is
// in no face of its lines' ring, so the forming in a window leaves it unformed and says so.
TEST_F(CommandsTest, FormingInAWindowLeavesAParcelCrossedByALineWithoutANodeUnformed) {
  ASSERT_TRUE(doc_->BeginRedaction({-100, -100, 500, 400}));
  const auto draw = [&](std::vector<PlanePnt_st> points, bool crossing) {
    std::uint32_t* made = nullptr;
    std::int32_t count = 0;
    const int code = CH_Generate(layer_->Get_CH(), 1, 1, points.data(), nullptr, static_cast<int>(points.size()),
                                 crossing, true, layer_->Get_DistanceEps(), &made, &count);
    delete[] made;
    return code;
  };
  for (double y : {10.0, 40.0}) ASSERT_EQ(0, draw({{150, y}, {250, y}}, true));
  for (double x : {150.0, 200.0, 250.0}) ASSERT_EQ(0, draw({{x, 10}, {x, 40}}, true));
  ASSERT_EQ(0, draw({{150, 40}, {250, 10}}, false));
  const int marker = Marker({160, 15});
  ClickAt({1, 1});
  ClickAt({398, 298});
  Run([&] { view_->FormPolygonsInWindow(); });
  EXPECT_TRUE(Said("Неформирани контури: 1"));
  TPrimitivePG* pg = layer_->Get_PG();
  ASSERT_TRUE(pg->FindRecord(marker));
  EXPECT_FALSE(pg->Get_IsFormed()) << pg->Get_Area() << " m²";
}

TEST_F(CommandsTest, TheRasterOfTheCurrentLayerIsShownAndHidden) {
  view_->SetRasterVisible(true);
  EXPECT_TRUE(view_->IsRasterVisible());
  view_->SetRasterVisible(false);
  EXPECT_FALSE(view_->IsRasterVisible());
  EXPECT_EQ(0, doc_->Map.GetLayer(layer_)->GetPrimitiveByType(prim_kind::Raster)->Visible);
  view_->SetRasterVisible(true);
  EXPECT_TRUE(view_->IsRasterVisible());
  ASSERT_TRUE(doc_->SetCurrentLayer(-1, true));
  EXPECT_FALSE(view_->IsRasterVisible());
}

// The layers 0 (current), 2, 4 and 18 open.
class ChooseLayerTest : public BaseViewTest {
protected:
  void SetUp() override {
    BaseViewTest::SetUp();
    for (int lid : {kProjectCadastreLid, kRegulationLid, kAuxiliaryCadastreLid}) ASSERT_TRUE(doc_->GetLayer(lid, true));
  }
  static void Choose(TChooseLayerDlg& dialog, int lid) {
    dialog.cbLayers->setCurrentIndex(dialog.cbLayers->findData(lid));
  }
};

TEST_F(ChooseLayerTest, TheListHoldsTheOpenLayersButTheCurrentOne) {
  std::vector<int> lids;
  for (const choose_layer::TChoice& c : choose_layer::Choices(*doc_)) lids.push_back(c.lid);
  EXPECT_EQ((std::vector<int>{kProjectCadastreLid, kRegulationLid, kAuxiliaryCadastreLid}), lids);
  struct Case {
    int target, current;
    bool allowed;
  } cases[] = {{0, 2, true}, {18, 2, true}, {1, 0, true}, {4, 0, false}, {0, 4, false}, {16, 18, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.target << " from " << c.current);
    EXPECT_EQ(c.allowed, choose_layer::SemanticCopyAllowed(c.target, c.current));
  }
}

TEST_F(ChooseLayerTest, TheSemanticBoxFollowsTheLayerAndKeepsItsState) {
  TChooseLayerDlg dialog(nullptr, false, *doc_);
  EXPECT_EQ("&Копиране", dialog.bnOK->text());
  EXPECT_TRUE(dialog.bnOK->isEnabled());
  Choose(dialog, kRegulationLid);
  EXPECT_FALSE(dialog.CopySemDataCheckBox->isChecked());
  EXPECT_FALSE(dialog.CopySemDataCheckBox->isEnabled());
  Choose(dialog, kAuxiliaryCadastreLid);
  EXPECT_TRUE(dialog.CopySemDataCheckBox->isChecked()) << "its remembered state comes back";
  EXPECT_TRUE(dialog.CopySemDataCheckBox->isEnabled());
  EXPECT_EQ(kAuxiliaryCadastreLid, dialog.GetSelectedLayer());

  // The project box follows the semantic box and keeps its own state.
  dialog.ProjectCheckBox->setChecked(true);
  dialog.CopySemDataCheckBox->click();
  EXPECT_FALSE(dialog.ProjectCheckBox->isChecked());
  EXPECT_FALSE(dialog.ProjectCheckBox->isEnabled());
  dialog.CopySemDataCheckBox->click();
  EXPECT_TRUE(dialog.ProjectCheckBox->isChecked());
  EXPECT_TRUE(dialog.ProjectCheckBox->isEnabled());
  // Unchecked by hand, it stays unchecked after a layer that disables it.
  dialog.CopySemDataCheckBox->click();
  Choose(dialog, kRegulationLid);
  Choose(dialog, kProjectCadastreLid);
  EXPECT_FALSE(dialog.CopySemDataCheckBox->isChecked());
}

TEST_F(ChooseLayerTest, WithOnlyTheCurrentLayerOpenNothingCanBeChosen) {
  for (int lid : {kProjectCadastreLid, kRegulationLid, kAuxiliaryCadastreLid}) {
    TLayerItem* item = doc_->Map.GetLayerItem(lid);
    ASSERT_TRUE(item);
    item->LayerObject.reset();
  }
  TChooseLayerDlg dialog(nullptr, true, *doc_);
  EXPECT_EQ(0, dialog.cbLayers->count());
  EXPECT_FALSE(dialog.bnOK->isEnabled());
  EXPECT_EQ(-1, dialog.GetSelectedLayer());
}

TEST_F(ChooseLayerTest, TheShellsLayerChooserIsTheDialogInItsDeleteMode) {
  ShellWindows windows;
  RegisterMapViewWindows(windows, *manager_);
  whenModal<TChooseLayerDlg>([](TChooseLayerDlg* dialog) {
    EXPECT_EQ("&Изтриване", dialog->bnOK->text());
    EXPECT_FALSE(dialog->CopySemDataCheckBox->isVisibleTo(dialog));
    EXPECT_EQ("Изберете слой", dialog->lbCaption->text());
    Choose(*dialog, kRegulationLid);
    dialog->bnOK->click();
  });
  EXPECT_EQ(kRegulationLid, windows.Open(Windows::kLayerChooser, nullptr, std::string("Изберете слой")));
  whenModal<TChooseLayerDlg>([](TChooseLayerDlg* dialog) { dialog->bnCancel->click(); });
  EXPECT_EQ(-1, windows.Open(Windows::kLayerChooser, nullptr, std::string("Изберете слой")));
}

}  // namespace base_map_view_commands_test
}  // namespace view_test
