// The regulation window in the program: opened from the main window's data command over the
// regulation layer, its pages and their homes, the show operations, closing on a layer change
// and an applied redaction, the size on a change of page. Messages are read through the message
// boxes' presenter.
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QTabWidget>

#include "app/core/document/document_listener.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/regulation/dm_reg_nomen.h"
#include "app/core/semantic/regulation/dmc_regulacia.h"
#include "app/gui/semantic/regulation/conturi_srch_sheet_dlg.h"
#include "app/gui/semantic/regulation/reg_nomen_sheet_dlg.h"
#include "app/gui/semantic/regulation/regconturi_sd_sheet_dlg.h"
#include "app/gui/semantic/tests/regulation_window_fixture.h"

namespace regulation_window_test {

using semwin_test::RegulationWindowTest;
using Wnd = TRegulaciaSDV;

TEST_F(RegulationWindowTest, TheDataCommandOpensOneWindowWithItsPagesAtHome) {
  Wnd* window = OpenRegulation();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Семантични данни - регулация");
  EXPECT_EQ(window->objectName(), "RegulaciaSDV");
  EXPECT_EQ(window->ViewKind, CDocViewBase::kRegulationView);
  EXPECT_EQ(window->Pages->tabPosition(), QTabWidget::South);
  EXPECT_EQ(&window->Regulacia(), &Regulacia());
  EXPECT_NE(qobject_cast<QMdiSubWindow*>(window->parentWidget()), nullptr) << "a child of the main window";
  EXPECT_EQ(VisibleTabs(*window), (QStringList{" Регулационни контури", "Номенклатури", "Автоматични отреждания"}));
  EXPECT_EQ(window->Pages->count(), 7) << "the four record sheets are hosted, hidden";
  EXPECT_EQ(ActiveTab(*window), " Регулационни контури");
  for (const Wnd::Sheet sheet : {Wnd::kConturiSearch, Wnd::kConturSheet, Wnd::kOtrSheet, Wnd::kPMSheet,
                                 Wnd::kPMEditSheet, Wnd::kNomenSheet, Wnd::kOtrWinSheet}) {
    QWidget* page = window->SheetForm(sheet)->GetPageControl();
    EXPECT_EQ(window->HomeOf(page), window->SheetForm(sheet)->HomePages()) << sheet;
    EXPECT_EQ(page->parentWidget()->parentWidget(), window->Pages) << "moved into the window's tabs";
  }
  EXPECT_NE(SDRegStatic, nullptr);
  EXPECT_NE(dmRegNomen, nullptr);

  // A second request brings the open window forward; a second window is refused by the holder.
  Act("acNewSDView")->trigger();
  EXPECT_EQ(RegulaciaSDV, window);
  EXPECT_EQ(manager_->Views.size(), 1u);
  EXPECT_EQ(shell_test::ThrownText([&] { Wnd(nullptr, *map, *manager_); }), "Unexpected call to DMC_Regualcia!");
  EXPECT_EQ(RegulaciaSDV, window);

  // Over the cadastre layer no regulation window is made, and no data module stays behind.
  window->Close();
  Settle();
  ASSERT_EQ(RegulaciaSDV, nullptr);
  EXPECT_EQ(SDRegStatic, nullptr);
  ASSERT_TRUE(map->SetCurrentLayer(kCadastreLid, true));
  EXPECT_FALSE(shell_test::ThrownText([&] { Wnd(nullptr, *map, *manager_); }).empty());
  EXPECT_EQ(RegulaciaSDV, nullptr);
  EXPECT_EQ(SDRegStatic, nullptr);
  EXPECT_EQ(dmRegNomen, nullptr);
}

TEST_F(RegulationWindowTest, AnAppliedRedactionAndALayerChangeCloseTheWindow) {
  ExpectClosingOnRedactionAndLayer(
      *map, kRegulationLid, [&] { OpenRegulation(); }, [] { return RegulaciaSDV != nullptr; });
}

TEST_F(RegulationWindowTest, ShownSheetsKeepTheirTabsAndFailuresLeaveTheWindowAsItWas) {
  const std::int32_t id = AddContur(Contur(0, 12, 3, 0));
  Wnd* window = OpenRegulation();
  auto* contur = static_cast<TRegconturiSDSheetDlg*>(window->SheetForm(Wnd::kConturSheet));
  window->ShowContur(id);
  EXPECT_EQ(ActiveTab(*window), "Регулационен контур");
  EXPECT_EQ(contur->ConturId(), id);
  window->Pages->setCurrentIndex(0);
  EXPECT_EQ(VisibleTabs(*window),
            (QStringList{" Регулационни контури", "Регулационен контур", "Номенклатури", "Автоматични отреждания"}))
      << "shown once, the tab stays";

  messages_.clear();
  window->ShowContur(id + 100);
  EXPECT_TRUE(Said("Не е намерен")) << "the error is shown";
  EXPECT_EQ(ActiveTab(*window), " Регулационни контури");
  EXPECT_EQ(contur->ConturId(), id) << "the sheet keeps its contour";

  // A place that is not there: the error is shown, the window stays.
  messages_.clear();
  window->ShowPriMesto(id, 1, 1, 0, 0);
  EXPECT_TRUE(Said("Не е намерено придаваемо място"));
  EXPECT_EQ(ActiveTab(*window), " Регулационни контури");

  window->ShowNomenclature();
  EXPECT_EQ(ActiveTab(*window), "Номенклатури");
}

TEST_F(RegulationWindowTest, TheDatabaseShowsAContourInTheWindowItOpensFirst) {
  const std::int32_t id = AddContur(Contur(0, 12, 3, 0));
  ASSERT_EQ(RegulaciaSDV, nullptr);
  regulationForms_->ShowContur(Regulacia(), id);
  ASSERT_NE(RegulaciaSDV, nullptr) << "opened through the data command";
  EXPECT_EQ(manager_->Views.size(), 1u);
  EXPECT_EQ(ActiveTab(*RegulaciaSDV), "Регулационен контур");
  EXPECT_EQ(static_cast<TRegconturiSDSheetDlg*>(RegulaciaSDV->SheetForm(Wnd::kConturSheet))->ConturId(), id);
}

TEST_F(RegulationWindowTest, AChangeOfPageSizesANormalWindowOnlyWhenTheUserMakesIt) {
  const std::int32_t id = AddContur(Contur(0, 12, 3, 0));
  Wnd* window = OpenRegulation();
  window_->show();
  auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  ASSERT_NE(frame, nullptr);
  frame->resize(700, 600);
  const QSize before = frame->size();
  window->ShowContur(id);
  EXPECT_EQ(frame->size(), before) << "a show operation keeps the size";

  // The user goes to the nomenclature: the tabs take its page's design size, or what the pages
  // need where that is more.
  CSDViewPageBase* nomen = window->SheetForm(Wnd::kNomenSheet);
  window->Pages->setCurrentWidget(nomen->GetPageControl());
  EXPECT_EQ(window->Pages->size(), nomen->HomePages()->size().expandedTo(window->Pages->minimumSizeHint()));

  frame->showMaximized();
  const QSize maximised = frame->size();
  window->Pages->setCurrentIndex(0);
  EXPECT_EQ(frame->size(), maximised);
}

}  // namespace regulation_window_test
