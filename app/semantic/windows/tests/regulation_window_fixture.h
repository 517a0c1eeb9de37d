// The regulation window over a real map made by the main window in a scratch folder: the
// program's cadastre and regulation forms registered, the regulation layer current, contours and
// orders added straight to its tables.
#pragma once

#include <QTabWidget>

#include <cstdint>
#include <memory>
#include <string>

#include "app/semantic/regulation_records.h"
#include "app/semantic/sd_regulacia.h"
#include "app/semantic/semantic_sql.h"
#include "app/semantic/windows/regulacia_sdv.h"
#include "app/semantic/windows/regulation_forms.h"
#include "app/semantic/windows/tests/cadastre_window_fixture.h"
#include "app/shell/document/layer_kind_table.h"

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
  CSDRegulacia& Regulacia() { return *static_cast<CSDRegulacia*>(manager_->Document->SDObjects[kRegulationLid].get()); }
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
  static QStringList VisibleTabs(const TRegulaciaSDV& window) {
    QStringList tabs;
    for (int i = 0; i < window.Pages->count(); ++i)
      if (window.Pages->isTabVisible(i)) tabs << window.Pages->tabText(i);
    return tabs;
  }
  static QString ActiveTab(const TRegulaciaSDV& window) { return window.Pages->tabText(window.Pages->currentIndex()); }

  std::unique_ptr<TRegulationForms> regulationForms_;
  CMapDocument* map = nullptr;

private:
  std::int32_t lastInfo_ = 1000;
};

}  // namespace semwin_test
