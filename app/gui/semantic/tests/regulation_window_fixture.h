// The regulation window over a real map made by the main window in a scratch folder: the
// program's cadastre and regulation forms registered, the regulation layer current, contours and
// orders added straight to its tables.
#pragma once

#include <QTabWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/core/semantic/regulation/regulation_records.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/semantic/regulation/regulacia_sdv.h"
#include "app/gui/semantic/regulation/regulation_forms.h"
#include "app/gui/semantic/tests/cadastre_window_fixture.h"
#include "layerstore/layer.h"
#include "shapecore/polygon_forming.h"

namespace semwin_test {

class RegulationWindowTest : public CadastreWindowTest {
protected:
  void SetUp() override {
    CadastreWindowTest::SetUp();
    regulationForms_ = std::make_unique<TRegulationForms>(*manager_);
    RegisterRegulationWindows(windows_, *regulationForms_);
    map = &NewMap();
    ASSERT_TRUE(map->SetCurrentLayer(kRegulationLid, true));
  }
  TRegulaciaSDV* OpenRegulation() {
    Act("acNewSDView")->trigger();
    EXPECT_NE(RegulaciaSDV, nullptr);
    return RegulaciaSDV;
  }
  CSDRegulacia& Regulacia() { return *manager_->Document->RegisterOf<CSDRegulacia>(kRegulationLid); }
  db::Database& Database() { return *Regulacia().Database; }
  long long Count(const std::string& sql) { return semantic::selectInts(Database(), sql).at(0); }
  static TSDRegConturiData Contur(std::int32_t regnum, std::int32_t regkv, std::int32_t regpar, std::int32_t regnn,
                                  std::int32_t eknm = 68134) {
    TSDRegConturiData c;
    c.eknm = eknm;
    c.regnum = regnum, c.regkv = regkv, c.regpar = regpar, c.regnn = regnn;
    return c;
  }
  // A contour of its own polygon Info, none of which is on the map.
  std::int32_t AddContur(const TSDRegConturiData& c) {
    Regulacia().Conturi().Open();
    return Regulacia().Conturi().AddContur(c, ++lastInfo_);
  }
  // Formed polygons of the layer, one per rectangle {x, y, w, h}, drawn in one redaction.
  std::vector<int> Draw(int lid, const std::vector<std::array<double, 4>>& rects) {
    EXPECT_TRUE(map->SetCurrentLayer(lid, true));
    EXPECT_TRUE(map->BeginRedaction({-100, -100, 5000, 1000}));
    TLayer& layer = *map->CurrentLayer;
    std::vector<int> infos;
    for (const auto& r : rects)
      infos.push_back(shell_test::PlacePolygon(layer, {r[0], r[1]}, r[2], r[3], 1, CSDRegulacia::kPlot));
    for (int info : infos) EXPECT_EQ(0, PG_Forming(layer.Get_PG(), info));
    EXPECT_TRUE(map->ApplyRedaction());
    return infos;
  }
  // Two plots of 1000 m², each with a parcel wholly inside, and the sheet of the window over them.
  // The contours' and the properties' IDs, in the order drawn.
  void MakePlan() {
    const std::vector<int> parcels = Draw(kCadastreLid, {{10, 5, 10, 10}, {210, 5, 10, 10}});
    for (int p = 0; p < 2; ++p) {
      TSDImotCommonData number;
      number.eknm = 68134, number.identm = 1, number.identi = p + 1;
      properties.push_back(Cadaster().Imoti().AddImot(number, parcels[p]));
    }
    const std::vector<int> plots = Draw(kRegulationLid, {{0, 0, 40, 25}, {200, 0, 40, 25}});
    for (int p = 0; p < 2; ++p) {
      TSDRegConturiData c = Contur(0, 12, p + 1, 0);
      contours.push_back(Regulacia().Conturi().AddContur(c, plots[p]));
    }
    ASSERT_TRUE(map->SetCurrentLayer(kRegulationLid, true));
  }
  static QStringList VisibleTabs(const TRegulaciaSDV& window) {
    QStringList tabs;
    for (int i = 0; i < window.Pages->count(); ++i)
      if (window.Pages->isTabVisible(i)) tabs << window.Pages->tabText(i);
    return tabs;
  }
  static QString ActiveTab(const TRegulaciaSDV& window) { return window.Pages->tabText(window.Pages->currentIndex()); }

  std::unique_ptr<TRegulationForms> regulationForms_;
  std::vector<std::int32_t> contours, properties;
  CMapDocument* map = nullptr;

private:
  std::int32_t lastInfo_ = 1000;
};

}  // namespace semwin_test
