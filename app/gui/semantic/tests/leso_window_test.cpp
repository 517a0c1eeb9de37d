// The forestry window in the program: opened from the main window's data command over the
// forestry layer, its two pages and merged menu, the record sheet's load and save of a
// sub-compartment, the search sheet, and the number dialog of a new sub-compartment polygon.
// Messages are read through the message boxes' presenter.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/document/document_listener.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/core/semantic/forestry/dmc_leso.h"
#include "app/core/semantic/forestry/sd_leso.h"
#include "app/gui/semantic/common/geoset_sd_dlg.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/forestry/leso_forms.h"
#include "app/gui/semantic/forestry/leso_sd_dlg.h"
#include "app/gui/semantic/forestry/leso_sd_sheets.h"
#include "app/gui/semantic/forestry/leso_sdv.h"
#include "app/gui/semantic/tests/cadastre_window_fixture.h"
#include "app/gui/semantic/tests/named_controls.h"
#include "formkit/clf_selector.h"
#include "formkit/db_hint_grid.h"
#include "formkit/tests/message_box_answer.h"
#include "layerstore/layer.h"
#include "platform/db/query.h"
#include "shapecore/polygon_forming.h"

namespace leso_window_test {

using Wnd = TLesoDataViewWnd;
// Wording shared by the record sheet's save and the number dialog; both tests compare it exactly,
// so a change of the message text must be made here too.
constexpr const char* kTaken = "Вече съществува подотдел с този номер.";

// Two kinds of number run through these tests: Draw returns polygon numbers and Add returns row
// ids. Add takes a polygon number, while Stored and ShowPodotdel take a row id, and as both are
// plain integers a mix-up compiles.
class LesoWindowTest : public semwin_test::CadastreWindowTest {
protected:
  // The base comes first because the manager and the window registry are used right after it. The
  // forestry layer is made current last, and the window and the number dialog both need it: over
  // another layer their constructors throw.
  void SetUp() override {
    CadastreWindowTest::SetUp();
    lesoForms_ = std::make_unique<TLesoForms>(*manager_);
    RegisterLesoWindows(windows_, *lesoForms_);
    map = &NewMap();
    ASSERT_TRUE(map->SetCurrentLayer(kForestryLid, true));
  }
  // Dereferences the lookup without a check, so it may be called only while the document holds the
  // forestry register.
  CSDLeso& Leso() { return *manager_->Document->RegisterOf<CSDLeso>(kForestryLid); }
  // Goes through the same action as the user and answers with the global window pointer. EXPECT is
  // used because ASSERT cannot stand in a function that returns a value, so a failed opening hands
  // null to the caller.
  Wnd* OpenLeso() {
    Act("acNewSDView")->trigger();
    EXPECT_NE(LesoDataViewWnd, nullptr);
    return LesoDataViewWnd;
  }
  // Sets the three parts of the number only; measurements and codes keep their initial state,
  // which the tests count on being empty.
  static TSDPodotdelData Number(const std::string& dl, std::int32_t otdel, const std::string& podotdel) {
    TSDPodotdelData d;
    d.DL = dl, d.OTDEL = otdel, d.PODOTDEL = podotdel;
    return d;
  }
  // A formed sub-compartment polygon of the forestry layer per rectangle, drawn in one redaction.
  std::vector<int> Draw(const std::vector<std::array<double, 4>>& rects) {
    // Applying a redaction closes an open forestry window, so a test has to draw its polygons
    // before it calls OpenLeso.
    EXPECT_TRUE(map->BeginRedaction({-100, -100, 5000, 1000}));
    TLayer& layer = *map->CurrentLayer;
    std::vector<int> infos;
    for (const auto& r : rects)
      infos.push_back(shell_test::PlacePolygon(layer, {r[0], r[1]}, r[2], r[3], 1, CSDLeso::kSubCompartment));
    // Every polygon is formed after all are placed and before the redaction is applied; 0 is the
    // result expected of a successful forming.
    for (int info : infos) EXPECT_EQ(0, PG_Forming(layer.Get_PG(), info));
    EXPECT_TRUE(map->ApplyRedaction());
    return infos;
  }
  // Writes the row straight to the register, past the window and its checks. The polygon number
  // need not belong to a drawn polygon: tests that only need a row pass numbers such as 900 or
  // 7777.
  std::int32_t Add(const TSDPodotdelData& d, int grId) { return Leso().Podotdeli().AddPodotdel(d, grId); }
  // Starts from a fresh record on each call, so values of an earlier read cannot pass for stored
  // ones.
  TSDPodotdelData Stored(std::int32_t id) {
    TSDPodotdelData d;
    Leso().Podotdeli().GetPodotdel(id, d);
    return d;
  }
  // Hidden pages still count in the tab widget, so visibility is asked page by page; just after
  // opening the count is 2 but one tab is listed.
  static QStringList VisibleTabs(const Wnd& window) {
    QStringList tabs;
    for (int i = 0; i < window.Pages->count(); ++i)
      if (window.Pages->isTabVisible(i)) tabs << window.Pages->tabText(i);
    return tabs;
  }
  // The cast is unchecked: it holds only while kRecordSheet is the slot of this sheet class.
  TPodotdelSDSheetDlg* Record(Wnd* window) {
    return static_cast<TPodotdelSDSheetDlg*>(window->SheetForm(Wnd::kRecordSheet));
  }
  TPodotdeliSrchSheetDlg* Search(Wnd* window) {
    return static_cast<TPodotdeliSrchSheetDlg*>(window->SheetForm(Wnd::kSearchSheet));
  }
  static int FirstNumber(const TClfDataSet& set, int skip = 0) { return set.Entry(skip)->Number; }

  // Handed by reference to the window registration, so the fixture keeps it for the whole test.
  std::unique_ptr<TLesoForms> lesoForms_;
  // Points at the map made by NewMap and does not own it; null until SetUp has run.
  CMapDocument* map = nullptr;
};

// Walks through one window's life in order: placement, a second request, menu merging as the
// active view changes, closing, and a refused construction. The later parts rely on the window
// opened at the start.
TEST_F(LesoWindowTest, TheDataCommandOpensOneWindowWithTheSearchPageAndItsMenuMergedWhileActive) {
  Wnd* window = OpenLeso();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Семантични данни");
  EXPECT_EQ(window->objectName(), "LesoDataViewWnd");
  EXPECT_EQ(window->ViewKind, CDocViewBase::kForestryView);
  EXPECT_EQ(window->Pages->tabPosition(), QTabWidget::South);
  auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  ASSERT_NE(frame, nullptr);
  // The frame's right edge stands kPlacementMargin short of the area's edge. In an area narrower
  // than frame plus margin the difference is negative, and the frame is expected at 0 so that its
  // left side stays in view.
  EXPECT_EQ(frame->x(), std::max(0, frame->mdiArea()->width() - frame->width() - Wnd::kPlacementMargin))
      << "towards the right edge";
  EXPECT_EQ(VisibleTabs(*window), QStringList{"Подотдели"});
  EXPECT_EQ(window->Pages->count(), 2) << "the record page is hosted, hidden";
  for (const Wnd::Sheet sheet : {Wnd::kSearchSheet, Wnd::kRecordSheet})
    EXPECT_EQ(window->HomeOf(window->SheetForm(sheet)->GetPageControl()), window->SheetForm(sheet)->HomePages());
  // The data module lives and dies with the window; it is checked again after the close and after
  // the refused construction.
  ASSERT_NE(SDLesoPochDM, nullptr);

  // A second request hands back the open window; the holder refuses a second one.
  Act("acNewSDView")->trigger();
  EXPECT_EQ(LesoDataViewWnd, window);
  EXPECT_EQ(manager_->Views.size(), 1u);
  // Direct construction goes round the command, which would reuse the open window, so here the
  // constructor itself must throw.
  EXPECT_EQ(shell_test::ThrownText([&] { Wnd(nullptr, *map, *manager_); }), "Unexpected call to DMC_Leso!");

  // What the window's menu holds stands in the main menu while the window is the active view.
  RegisterMapViews();
  // Merging follows the active view, so the main window must really be active before the views are
  // switched.
  window_->show();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  // A menu made by the test gives a title to look for that does not depend on what the window's
  // own menu holds.
  window->LesoPochSDVMenu.addMenu("Горски команди")->addAction("Опис");
  const auto inMainMenu = [&] {
    for (QAction* action : window_->menuBar()->actions())
      if (action->text() == "Горски команди") return true;
    return false;
  };
  // Two rounds are needed. The first absence only shows that the menu was not merged yet; the
  // second, after it has been seen in the bar, shows that leaving the window removes it.
  window_->OpenNewMapView();
  EXPECT_FALSE(inMainMenu()) << "a map view is the active view";
  window->Activate();
  EXPECT_TRUE(inMainMenu());
  window_->OpenNewMapView();
  EXPECT_FALSE(inMainMenu()) << "taken out on leaving";
  window->Activate();
  EXPECT_TRUE(inMainMenu());
  window->Close();
  // The window pointer, the module pointer and the menu bar are read only after Settle, once the
  // close has been given the chance to finish.
  Settle();
  EXPECT_EQ(LesoDataViewWnd, nullptr);
  EXPECT_EQ(SDLesoPochDM, nullptr);
  EXPECT_FALSE(inMainMenu()) << "taken out on closing";

  // Over another layer no forestry window is made.
  ASSERT_TRUE(map->SetCurrentLayer(kCadastreLid, true));
  EXPECT_EQ(shell_test::ThrownText([&] { Wnd(nullptr, *map, *manager_); }), "Невалиден обект за семантични данни.");
  // A constructor that throws never reaches its class's destructor, so a data module made before
  // the refusal would stay behind; null shows that none did.
  EXPECT_EQ(SDLesoPochDM, nullptr);
}

TEST_F(LesoWindowTest, AnAppliedRedactionAndALayerChangeCloseTheWindow) {
  // The shared check gets a way to open the window and a way to ask whether it is open, so it
  // needs no forestry type. The opener drops OpenLeso's result to fit a call without a return
  // value.
  ExpectClosingOnRedactionAndLayer(
      *map, kForestryLid, [&] { OpenLeso(); }, [] { return LesoDataViewWnd != nullptr; });
}

// The order full, then empty is the point: both records use the same controls, so a load that
// skipped empty fields would leave 12.5 in the height box of the second record.
TEST_F(LesoWindowTest, ARecordLoadedAfterAFullOneShowsItsOwnEmptyValues) {
  const std::vector<int> polygons = Draw({{0, 0, 100, 50}, {200, 0, 100, 50}});
  Wnd* window = OpenLeso();
  ASSERT_NE(window, nullptr);
  TPodotdelSDSheetDlg* sheet = Record(window);
  // The full record below takes the first entry of a code list, so an empty list has to stop the
  // test here.
  ASSERT_GT(SDLesoPochDM->cdsVidgora.entries.size(), 0u);

  TSDPodotdelData full = Number("12", 5, "а");
  // The code comes from the selector's own list, so it is certain to be one the selector can show;
  // a number written by hand might not be.
  full.VIDGORA.Set(
      semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfVidgora")->ClfDataSet()->Entry(0)->Number);
  // The fractions 12.5, 120.25 and 1.5 are exact in binary, so the text comparisons below do not
  // hang on rounding.
  full.WASR.Set(35), full.WISO.Set(12.5), full.DIAM.Set(18), full.ZAPAS.Set(120.25), full.DOCAREA.Set(1.5);
  const std::int32_t fullId = Add(full, polygons[0]);
  const std::int32_t emptyId = Add(Number("12", 6, "б"), polygons[1]);

  window->ShowPodotdel(fullId);
  EXPECT_EQ(VisibleTabs(*window), (QStringList{"Подотдели", "Подотдел"}));
  // expandedTo takes the larger value of each dimension separately: a design size of 400x300 with
  // a minimum of 450x250 gives 450x300.
  EXPECT_EQ(window->parentWidget()->size(), sheet->size().expandedTo(window->parentWidget()->minimumSizeHint()))
      << "the window takes the record sheet's design size, or what its pages need where that is more";
  EXPECT_EQ(window->Pages->currentWidget(), sheet->GetPageControl());
  EXPECT_EQ(sheet->EknmEdit->text(), "68134");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDl")->text(), "12");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edOtdel")->text(), "5");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edPodotdel")->text(), "а");
  EXPECT_EQ(sheets::SelectedNumber(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfVidgora")),
            full.VIDGORA.Value());
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edWiso")->text(), "12.5");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edZapas")->text(), "120.25");

  window->ShowPodotdel(emptyId);
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edOtdel")->text(), "6");
  // 0 is what SelectedNumber gives when nothing is chosen; the code of the full record would show
  // here if it had stayed.
  EXPECT_EQ(sheets::SelectedNumber(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfVidgora")), 0)
      << "nothing carried over";
  // These boxes are the measurements that the full record filled, so each had something to carry
  // over.
  for (QLineEdit* edit : {semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edWasr"),
                          semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edWiso"),
                          semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDiam"),
                          semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edZapas"),
                          semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocArea")})
    EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
  // Saved as shown, the empty record stays empty.
  sheet->edSave->click();
  // Read back from the table, not from the sheet: an empty box must be stored as empty and not as
  // the number 0.
  const TSDPodotdelData stored = Stored(emptyId);
  EXPECT_TRUE(stored.WASR.IsEmpty());
  EXPECT_TRUE(stored.DOCAREA.IsEmpty());
  EXPECT_TRUE(stored.VIDGORA.IsEmpty()) << "a code the user did not choose stays as stored";

  // A sub-compartment that cannot be read is told, and the page stays where it was.
  messages_.clear();
  // The record page is current at this point, so without going back to the first page a failed
  // load that wrongly switched pages would go unnoticed.
  window->Pages->setCurrentIndex(0);
  window->ShowPodotdel(9999);
  EXPECT_FALSE(messages_.empty());
  EXPECT_EQ(window->Pages->currentIndex(), 0);
  // The sheet still shows the record loaded before, compartment 6, so a failed read does not clear
  // it.
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edOtdel")->text(), "6");
}

// The cases share one row and one sheet and build on each other, so their order matters: each
// types only what differs from the state the previous one left.
TEST_F(LesoWindowTest, TheSaveRefusesWhatItCannotReadAndATakenNumber) {
  const std::vector<int> polygons = Draw({{0, 0, 100, 50}, {200, 0, 100, 50}});
  Wnd* window = OpenLeso();
  TPodotdelSDSheetDlg* sheet = Record(window);
  Add(Number("12", 5, "а"), polygons[0]);
  const std::int32_t id = Add(Number("12", 6, "б"), polygons[1]);
  window->ShowPodotdel(id);

  struct Case {
    const char* what;
    std::function<void()> type;
    QLineEdit* refused;  // emptied and focused; null when the save goes through or is told
    const char* said;
    // What the table must hold after the attempt, whether the save went through or was refused.
    TSDPodotdelData expected;
  };
  // The codes the user leaves as shown stay as stored (none).
  TSDPodotdelData measured = Number("12", 6, "б");
  // Used by the last two cases: first as the result of the good save, then as what the refused
  // number must leave untouched.
  measured.WASR.Set(40), measured.WISO.Set(2.75);
  const Case cases[] = {
      {"a compartment that is no number",
       [&] { semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edOtdel")->setText("5а"); },
       semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edOtdel"), nullptr, Number("12", 6, "б")},
      {"a height that is no number",
       [&] {
         // The refusal before emptied this box, so the 6 is typed again. The 40 typed next is
         // readable, yet the row is expected without it: one unreadable box stops the whole save.
         // It is stored only by the following case.
         semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edOtdel")->setText("6");
         semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edWasr")->setText("40");
         // The decimal sign is a point; the comma makes the text unreadable, and the next case
         // saves the same value as 2.75.
         semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edWiso")->setText("2,75");
       },
       semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edWiso"), nullptr, Number("12", 6, "б")},
      {"the measurements read",
       [&] { semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edWiso")->setText("2.75"); }, nullptr, nullptr,
       measured},
      {"the number of another sub-compartment",
       [&] {
         // Together with the DL 12 still in its box this gives 12 5 а, the number of the first
         // row.
         semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edOtdel")->setText("5"),
             semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edPodotdel")->setText("а");
       },
       nullptr, kTaken, measured},
  };
  for (const Case& c : cases) {
    messages_.clear();
    c.type();
    sheet->edSave->click();
    if (c.refused) {
      EXPECT_TRUE(c.refused->text().isEmpty()) << c.what;
      // A widget has focus only in an active window, so the focus is not demanded where the test
      // run did not get the window activated.
      EXPECT_TRUE(c.refused->hasFocus() || !window->isActiveWindow()) << c.what;
    }
    if (c.said) {
      EXPECT_TRUE(Said(c.said)) << c.what;
      EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edOtdel")->text(), "5")
          << c.what << ": the sheet keeps what was typed";
    } else {
      // An unreadable box is shown by emptying it, without a message; only the taken number is
      // told in words.
      EXPECT_TRUE(messages_.empty()) << c.what;
    }
    const TSDPodotdelData stored = Stored(id);
    EXPECT_EQ(stored.OTDEL, c.expected.OTDEL) << c.what;
    EXPECT_EQ(stored.PODOTDEL, c.expected.PODOTDEL) << c.what;
    EXPECT_EQ(stored.WASR, c.expected.WASR) << c.what;
    EXPECT_EQ(stored.WISO, c.expected.WISO) << c.what;
    // No case sets VT, so it must come through every save still empty.
    EXPECT_EQ(stored.VT, c.expected.VT) << c.what;
  }
}

// Rows go in as 6, then 5, while the list is expected as 5, then 6, so the order comes from the
// number and not from the order of adding.
TEST_F(LesoWindowTest, TheSearchListsByNumberAndOpensTheRecord) {
  const std::vector<int> polygons = Draw({{0, 0, 100, 50}, {200, 0, 100, 50}, {400, 0, 100, 50}});
  Add(Number("12", 6, "а"), polygons[0]);
  Add(Number("12", 5, "б"), polygons[1]);
  Add(Number("13", 1, "а"), polygons[2]);
  Wnd* window = OpenLeso();
  TPodotdeliSrchSheetDlg* search = Search(window);
  EXPECT_FALSE(search->acGotoPod->isEnabled()) << "nothing found before a search";

  // Reads the first column, where DL, compartment and sub-compartment stand as one text such as
  // "12 5 б".
  const auto listed = [&] {
    QStringList numbers;
    const QAbstractItemModel* model = search->gridResults->model();
    for (int r = 0; r < model->rowCount(); ++r) numbers << model->index(r, 0).data().toString();
    return numbers;
  };
  struct Case {
    const char *dl, *otdel, *podotdel;
    QStringList found;
  };
  const Case cases[] = {
      // A compartment that is no number stands for any.
      {"12", "", "", {"12 5 б", "12 6 а"}},
      {"12", "x", "", {"12 5 б", "12 6 а"}},
      {"12", "6", "", {"12 6 а"}},
      {"13", "", "а", {"13 1 а"}},
      {"14", "", "", {}},
  };
  for (const Case& c : cases) {
    // All three boxes are written in every case, so no condition of the previous search remains.
    semwin_test::Named<QLineEdit>(*search->GetPageControl(), "edDl")->setText(c.dl);
    semwin_test::Named<QLineEdit>(*search->GetPageControl(), "edOtdel")->setText(c.otdel);
    semwin_test::Named<QLineEdit>(*search->GetPageControl(), "edPodotdel")->setText(c.podotdel);
    search->SearchBtn->click();
    EXPECT_EQ(listed(), c.found) << c.dl << " " << c.otdel;
    // The action states are brought up to date by hand, so the check does not wait for the event
    // loop.
    search->ActionListUpdate();
    EXPECT_EQ(search->acGotoPod->isEnabled(), !c.found.isEmpty()) << c.dl << " " << c.otdel;
    EXPECT_EQ(search->acMapGotoPod->isEnabled(), !c.found.isEmpty());
  }

  // A double-click on a result brings the record page up, which then stays.
  semwin_test::Named<QLineEdit>(*search->GetPageControl(), "edDl")->setText("12");
  semwin_test::Named<QLineEdit>(*search->GetPageControl(), "edOtdel")->clear();
  search->SearchBtn->click();
  // Row 1 of the sorted list is 12 6 а, hence the 6 expected in the record; opening the first row
  // instead would show 5.
  search->gridResults->setCurrentIndex(search->gridResults->model()->index(1, 0));
  search->gridResultsDblClick();
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*Record(window)->GetPageControl(), "edOtdel")->text(), "6");
  EXPECT_EQ(window->Pages->currentWidget(), Record(window)->GetPageControl());
  window->Pages->setCurrentIndex(0);
  EXPECT_EQ(VisibleTabs(*window), (QStringList{"Подотдели", "Подотдел"}));

  // A refresh reads the last search again.
  Add(Number("12", 7, "в"), 7777);
  // The new row can appear only if the query runs again with the conditions of the last search, DL
  // 12 alone; 13 1 а stays out.
  search->acRefresh->trigger();
  EXPECT_EQ(listed(), (QStringList{"12 5 б", "12 6 а", "12 7 в"}));
}

// Each case runs the dialog modally from CreateData, answers it from a handler set beforehand, and
// compares the answer with whether the polygon got its row.
TEST_F(LesoWindowTest, TheNumberDialogProposesTheLastNumberAndAddsTheRowOfTheNewPolygon) {
  // An empty table proposes nothing.
  {
    TLesoSDDlg dialog(nullptr, nullptr, *map);
    dialog.ProposeNumber();
    EXPECT_TRUE(dialog.edDl->text().isEmpty());
    EXPECT_TRUE(dialog.edOtdel->text().isEmpty());
  }
  // Two rows with different numbers, so that proposing from the last one (14, 8) can be told from
  // proposing from the first (12, 3).
  Add(Number("12", 3, "а"), 900);
  Add(Number("14", 8, "в"), 901);
  struct Case {
    const char* what;
    const char* otdel;
    const char* podotdel;
    bool kept;   // the polygon keeps its row
    bool stays;  // the dialog stays open
    const char* said;
  };
  const Case cases[] = {
      {"a compartment that is no number", "x", "а", false, true, nullptr},
      {"a taken number", "8", "в", false, false, kTaken},
      {"a new number", "8", "г", true, false, nullptr},
  };
  // Every case gets its own polygon number, 1001 to 1003, so a row found by that number can only
  // come from the case itself.
  int info = 1000;
  for (const Case& c : cases) {
    messages_.clear();
    ++info;
    // Left without a value if the dialog never comes up; a plain empty string would then pass for
    // the empty sub-compartment expected below.
    std::optional<QString> proposed[3];
    bool stays = false;
    whenModal<TLesoSDDlg>([&](TLesoSDDlg* d) {
      proposed[0] = d->edDl->text(), proposed[1] = d->edOtdel->text(), proposed[2] = d->edPodotdel->text();
      d->edOtdel->setText(c.otdel);
      d->edPodotdel->setText(c.podotdel);
      d->OKBtn->click();
      // A dialog that stays open has to be cancelled here, otherwise CreateData would not return.
      stays = d->isVisible();
      if (stays) d->CancelBtn->click();
    });
    CadastrePrimitive polygon = Polygon(CSDLeso::kSubCompartment, info);
    EXPECT_EQ(Leso().CreateData(polygon), c.kept) << c.what;
    EXPECT_EQ(proposed[0], "14") << c.what << ": the DL of the row added last";
    EXPECT_EQ(proposed[1], "8") << c.what;
    EXPECT_EQ(proposed[2], "") << c.what;
    EXPECT_EQ(stays, c.stays) << c.what;
    if (c.said) {
      EXPECT_TRUE(Said(c.said)) << c.what;
    }
    std::int32_t id = 0;
    EXPECT_EQ(Leso().Podotdeli().FindPodotdelByGrId(info, id), c.kept) << c.what;
  }
  // Without a polygon the number is the answer and no row is added.
  const long long before = semantic::selectInts(*Leso().Database, "SELECT COUNT(*) FROM PODOTDELI").at(0);
  // Never shown: the handler is called directly, and the answer is read from the result and the
  // record.
  TLesoSDDlg dialog(nullptr, nullptr, *map);
  dialog.edDl->setText("20");
  dialog.edOtdel->setText("1");
  dialog.OKBtnClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Record().DL, "20");
  EXPECT_EQ(semantic::selectInts(*Leso().Database, "SELECT COUNT(*) FROM PODOTDELI").at(0), before);
  // Over another layer the dialog is refused.
  ASSERT_TRUE(map->SetCurrentLayer(kCadastreLid, true));
  EXPECT_EQ(shell_test::ThrownText([&] { TLesoSDDlg(nullptr, nullptr, *map); }),
            "Невалиден обект за семантични данни.");
}

TEST_F(LesoWindowTest, TheMapsDataOfAPolygonOpensTheWindowOnItsRecordAndAPointAsksTheGeosetDialog) {
  const std::vector<int> polygons = Draw({{0, 0, 100, 50}});
  Add(Number("21", 4, "в"), polygons[0]);
  ASSERT_EQ(LesoDataViewWnd, nullptr);
  EXPECT_TRUE(Leso().Show(Polygon(CSDLeso::kSubCompartment, polygons[0])));
  ASSERT_NE(LesoDataViewWnd, nullptr) << "opened as the data command does";
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*Record(LesoDataViewWnd)->GetPageControl(), "edDl")->text(), "21");
  EXPECT_EQ(LesoDataViewWnd->Pages->currentWidget(), Record(LesoDataViewWnd)->GetPageControl());
  // The refusal is told by the return value, even with the window already open.
  EXPECT_FALSE(Leso().Show(Polygon(CSDLeso::kSubCompartment, 4242))) << "a polygon without a row";

  // A new point of the forestry layer asks its register record in the points' dialog.
  bool asked = false;
  whenModal<TGeosetSDDlg>([&](TGeosetSDDlg* d) {
    asked = true;
    d->CancelBtn->click();
  });
  CadastrePrimitive point;
  point.kind = prim_kind::GeoPoint;
  point.info = 77;
  // False because the dialog was cancelled; the flag set in the handler proves that it was asked
  // at all.
  EXPECT_FALSE(Leso().CreateData(point));
  EXPECT_TRUE(asked);
}

// The two levels of optional differ: the outer one is missing when the text cannot be read, the
// inner one is empty when the box is blank. So "" reads as an empty measurement, while "2,5" is
// refused.
TEST(LesoMeasurements, TheBoxTextsReadAndShowAsTheRecordKeepsThem) {
  struct Case {
    const char* text;
    std::optional<OptionalDouble> read;
  };
  const Case cases[] = {
      {"", OptionalDouble()}, {"  ", OptionalDouble()}, {"12.5", OptionalDouble(12.5)}, {" 3 ", OptionalDouble(3)},
      {"2,5", std::nullopt},  {"abc", std::nullopt},    {"1e3", OptionalDouble(1000)},
  };
  for (const Case& c : cases) EXPECT_EQ(MeasurementOf(c.text), c.read) << c.text;
  EXPECT_EQ(MeasurementText(OptionalDouble()), "");
  // The sum is 0.30000000000000004 as a double, so the text must not show every digit the double
  // holds.
  EXPECT_EQ(MeasurementText(OptionalDouble(0.1 + 0.2)), "0.3");
  // Eight significant digits: a format limited to six would give 123457 and lose the fraction.
  EXPECT_EQ(MeasurementText(OptionalDouble(123456.75)), "123456.75");
}

}  // namespace leso_window_test
