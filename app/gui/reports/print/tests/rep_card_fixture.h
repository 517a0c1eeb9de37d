// A map of the benchmark card on a real map view (1 m a pixel, 400 x 300 m): a working-base point
// at (200, 150) with a register row and two visible points, one inside the card window and one far
// outside, a symbol, a chain with point numbers, a labelled property polygon that leaves the
// window, texts inside and outside, and the drawings layer with a drawing of the user's own. At
// the card's scale of 500 the template's 150 x 100 mm give the window 162.5..237.5 x 125..175.
#pragma once

#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/base/helpers/program_paths.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/gui/reports/print/rep_card_dlg.h"
#include "app/gui/reports/word/map_reports.h"
#include "app/gui/views/tests/base_view_fixture.h"
#include "formkit/tests/message_box_answer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "shapecore/chain_generate.h"
#include "shapecore/geodetic_points.h"
#include "shapecore/labels.h"
#include "shapecore/polygon_forming.h"
#include "shapecore/row_edit.h"
#include "shapecore/symbols.h"
#include "shapecore/texts.h"

namespace card_test {

namespace fs = std::filesystem;

inline constexpr TUPoint kPoint{200, 150}, kInside{220, 160}, kFar{380, 150}, kSymbol{180, 140}, kVertex{190, 165};
inline constexpr TUWindow kWindow{162.5, 125, 237.5, 175};
inline constexpr int kGeosetClass = 2, kSymbolClass = 2, kTextClass = 5, kPolygonClass = 1;

// An object of the drawings layer as a test reads it.
struct CardText {
  int userIndex;
  std::string text;
  int alignment;
  TUPoint at;
  double rotation;
  int info;
};

class CardTest : public view_test::BaseViewTest {
protected:
  void SetUp() override {
    BaseViewTest::SetUp();
    doc_->Reports = std::make_unique<CMapReports>(*doc_, *manager_);
    templates_ = dir_ / "templates";
    fs::create_directories(templates_);
    for (const char* file : {"repk.cfg", "repk.docx"})
      fs::copy_file(ExecutableFolder() / "Templates" / file, templates_ / file);
    CMapReports::Of(*doc_).LoadTemplates(templates_.string() + "/");
    ASSERT_EQ(CMapReports::Of(*doc_).Templates().TemplateCount(), 1);
    card_ = doc_->GetLayer(kDrawingsLid, true);
    ASSERT_TRUE(card_);
    Edit([&] { Place(); });
    // The user's own drawing in the drawings layer, which no card may touch.
    card_->BeginRedaction(TLayer::WindToQuad({-1e5, -1e5, 1e5, 1e5}), "");
    ASSERT_EQ(0, TX_Generate(Texts(*card_), &ownText_, 0, &kInside, "Моя бележка", 0, 0, 0));
    card_->ApplyRedaction();
    doc_->Map.UpdateExtent(true);
  }
  void TearDown() override {
    doc_->Reports.reset();
    BaseViewTest::TearDown();
  }

  static TPrimitiveTX* Texts(TLayer& layer) { return static_cast<TPrimitiveTX*>(layer.Get_Prim(prim_kind::Text)); }
  static TPrimitiveGS* Points(TLayer& layer) { return static_cast<TPrimitiveGS*>(layer.Get_Prim(prim_kind::GeoPoint)); }
  CSDCadaster& Cad() { return *doc_->RegisterOf<CSDCadaster>(kCadastreLid); }

  int Geoset(TUPoint at, const std::string& number, double height) {
    const int info = shell_test::PlacePoint(*layer_, at, kGeosetClass, height);
    TSDGeosetData data;
    data.nomer = number;
    data.mx = 0.012;
    data.mst = 1;
    data.sgn = 3;
    data.cen = true;
    data.ono = "Стар " + number;
    Cad().Geosets().AddGeoset(data, info);
    return info;
  }
  void SeeFrom(int info, std::vector<int> seen) {
    TPrimitiveGS* gs = Points(*layer_);
    TVisiblePointInfoArr list;
    for (const int s : seen) list.Add(TVisiblePointInfo{s, 0});
    ASSERT_TRUE(gs->FindRecord(info));
    EditRow(*gs, [&] { GS_SetVisPnts(gs, 0, &list); });
  }
  int Label(int kind, int owner, TUPoint at, const std::string& text, int labelClass, int labelType) {
    int info = 0;
    LB_Generate(static_cast<TPrimitiveTX*>(layer_->Get_Prim(prim_kind::Label)), &info, labelClass, &at, 0, 0x66,
                text.c_str(), static_cast<std::uint8_t>(kind), owner, static_cast<std::uint8_t>(labelType), 0, 0, 0);
    TLocalArray<unsigned int, 0> list;
    list.Add(static_cast<unsigned>(info));
    EXPECT_EQ(0, SetLBs(layer_->Get_Prim(kind), owner, &list));
    return info;
  }

  void Place() {
    point_ = Geoset(kPoint, "1234", 550.5);
    inside_ = Geoset(kInside, "1235", 551);
    far_ = Geoset(kFar, "1236", 552);
    SeeFrom(point_, {inside_, far_});
    SeeFrom(inside_, {point_});
    Label(prim_kind::GeoPoint, point_, {203, 153}, "1234", 161, 2);
    ASSERT_EQ(0, SB_Generate(static_cast<TPrimitiveSB*>(layer_->Get_Prim(prim_kind::Symbol)), &symbol_, kSymbolClass,
                             &kSymbol, 0, 0x66));
    const std::vector<PlanePnt_st> numbered{{150, 165}, {190, 165}, {190, 200}};
    const std::int32_t numbers[] = {6, 7, 8};
    ASSERT_EQ(0, CH_Generate(layer_->Get_CH(), 1, 1, numbered.data(), numbers, 3, true, true, 0.001, nullptr, nullptr));
    polygon_ = shell_test::PlacePolygon(*layer_, {225, 128}, 30, 12, kPolygonClass, 2);
    ASSERT_EQ(0, PG_Forming(layer_->Get_PG(), polygon_));
    Label(prim_kind::Polygon, polygon_, {232, 134}, "502.123", 65, 2);
    int text = 0;
    const TUPoint inPolygonBeyond{250, 134}, near{170, 170}, away{300, 250};
    ASSERT_EQ(0, TX_Generate(Texts(*layer_), &text, kTextClass, &inPolygonBeyond, "Вътре", 0, 0, 0));
    ASSERT_EQ(0, TX_Generate(Texts(*layer_), &text, kTextClass, &near, "Близо", 0, 0, 0));
    ASSERT_EQ(0, TX_Generate(Texts(*layer_), &text, kTextClass, &away, "Далеч", 0, 0, 0));
  }

  // The card's request as the dialog makes it from the fixture's picks.
  CardRequest Request() {
    CardRequest r;
    r.GeosetLayer = layer_;
    r.GeosetInfo = point_;
    r.Window = kWindow;
    r.Scale = 500;
    r.RepPnts = {{"РТ 1235", kInside}, {"Усл. знак", kSymbol}, {"Подр. точка № 7", kVertex}};
    r.TypeText = "От работната геодезическа основа";
    r.NumberText = "РТ 1234";
    return r;
  }

  // The texts (labels too when asked) of the drawings layer, in Info order.
  std::vector<CardText> CardTexts(bool labels = false) {
    auto* tx = static_cast<TPrimitiveTX*>(card_->Get_Prim(labels ? prim_kind::Label : prim_kind::Text));
    std::vector<CardText> out;
    for (bool more = tx->FindFirst({-1e9, -1e9, 1e9, 1e9}, 0, nullptr); more; more = tx->FindNext())
      out.push_back(
          {tx->Get_UserIndex(), tx->Get_Text(), tx->Get_Align(), tx->Get_Pos(), tx->Get_Rot(), tx->Get_Info()});
    std::sort(out.begin(), out.end(), [](const CardText& a, const CardText& b) { return a.info < b.info; });
    return out;
  }
  int Count(int kind) {
    TPrimitive* prim = card_->Get_Prim(kind);
    int n = 0;
    for (bool more = prim->FindFirst({-1e9, -1e9, 1e9, 1e9}, 0, nullptr); more; more = prim->FindNext()) ++n;
    return n;
  }

  fs::path templates_;
  TLayer* card_ = nullptr;
  int ownText_ = 0, point_ = 0, inside_ = 0, far_ = 0, symbol_ = 0, polygon_ = 0;
};

}  // namespace card_test
