// The benchmark card as a new user meets it: "Реперен карнет" of the Word reports in the main
// window's "Документи" opens the card's dialog, a generated card leaves the drawings layer alone on
// the map in a redaction, and closing the card takes out what it wrote and nothing the user drew.
#include <QMenu>
#include <QPushButton>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/document/map_reports.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/gui/reports/print/tests/card_report.h"
#include "app/tests/shell/main_wnd_fixture.h"
#include "formkit/tests/message_box_answer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_tx.h"
#include "shapecore/texts.h"

namespace rep_card_main_window_test {

namespace fs = std::filesystem;

class CardMainWindowTest : public shell_test::MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    RegisterMapViews();
    RegisterCardReport(windows_, *manager_, *config_);
  }
  void TearDown() override {
    window_.reset();
    manager_->Document.reset();
    SetMapReportsMaker({});
    MainWindowTest::TearDown();
  }
  static TPrimitiveTX& Texts(TLayer& layer) { return *static_cast<TPrimitiveTX*>(layer.Get_Prim(prim_kind::Text)); }
};

TEST_F(CardMainWindowTest, TheCardOfTheDocumentsMenuDrawsIntoTheDrawingsLayerAndTakesOnlyItsOwnAway) {
  CMapDocument& map = NewMap("Село", 1234);
  TLayer& cadastre = *map.GetLayer(kCadastreLid, true);
  ASSERT_TRUE(map.SetCurrentLayer(kCadastreLid, true));
  cadastre.BeginRedaction(TLayer::WindToQuad({-1e5, -1e5, 1e5, 1e5}), "");
  const int point = shell_test::PlacePoint(cadastre, {200, 150}, 2, 550);
  cadastre.ApplyRedaction();
  TSDGeosetData row;
  row.nomer = "77";
  map.RegisterOf<CSDCadaster>(kCadastreLid)->Geosets().AddGeoset(row, point);
  TLayer& drawings = *map.GetLayer(kDrawingsLid, true);
  drawings.BeginRedaction(TLayer::WindToQuad({-1e5, -1e5, 1e5, 1e5}), "");
  int own = 0;
  const TUPoint at{210, 160};
  ASSERT_EQ(0, TX_Generate(&Texts(drawings), &own, 0, &at, "Моя бележка", 0, 0, 0));
  drawings.ApplyRedaction();
  map.Map.UpdateExtent(true);

  QAction* card = WordItem("Реперен карнет");
  ASSERT_NE(card, nullptr);
  std::vector<MadeObject> made;
  whenModal<TRepWordRepKDlg>([&](TRepWordRepKDlg* dialog) {
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Реперен карнет");
    EXPECT_FALSE(dialog->btnGenerate->isEnabled()) << "no point yet";
    // The point as the pick leaves it; the picks themselves are driven on a real view elsewhere.
    dialog->GeosetLayer = &cadastre;
    dialog->GeosetInfo = point;
    dialog->GeosetPos = {200, 150};
    dialog->ebGSNomer->setText("РТ 77");
    dialog->edScale->setText("500");
    dialog->btnGenerate->setEnabled(true);
    dialog->btnGenerate->click();
    made = dialog->MadeObjects();
  });
  card->trigger();
  ASSERT_FALSE(made.empty());
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  EXPECT_EQ(map.CurrentLID(), kDrawingsLid) << "the card is edited on the drawings layer";
  EXPECT_TRUE(drawings.Get_InRedaction());
  EXPECT_EQ(map.Map.GetLayerItem(kCadastreLid)->Visible, 0);
  ASSERT_TRUE(map.ApplyRedaction());

  // The card again from the same menu: the same dialog, generated, closed with the user's consent.
  QAction* again = WordItem("Реперен карнет");
  ASSERT_NE(again, nullptr);
  answers_.push_back(MessageBoxes::IDYES);
  whenModal<TRepWordRepKDlg>([&](TRepWordRepKDlg* dialog) {
    EXPECT_TRUE(dialog->Generated);
    EXPECT_TRUE(dialog->btnCadGen->isEnabled());
    dialog->CloseBtn->click();
  });
  again->trigger();
  EXPECT_EQ(messages_, std::vector<std::string>{"Сигурнен ли сте, че искате да затворите карнета ?"});
  EXPECT_FALSE(window_->RepKarnetWordDlg);
  EXPECT_EQ(map.CurrentLID(), kCadastreLid);
  EXPECT_EQ(map.Map.GetLayerItem(kCadastreLid)->Visible, 1);
  for (const MadeObject& object : made)
    EXPECT_FALSE(drawings.Get_Prim(object.kind)->FindRecord(object.info)) << object.kind << " " << object.info;
  ASSERT_TRUE(Texts(drawings).FindRecord(own));
  EXPECT_EQ(Texts(drawings).Get_Text(), "Моя бележка");
}

}  // namespace rep_card_main_window_test
