// The contour sheet and the new-contour number dialog over the real regulation tables: what the
// sheet shows, its box conversions, the order and the contour saved together (and neither when a
// step fails), the boxes and proposals of the dialog, and a contour polygon drawn in a redaction
// and numbered. Messages are read through the message boxes' presenter.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <vector>

#include "app/core/document/map_document.h"
#include "app/core/mapops/map_view_handlers.h"
#include "app/gui/semantic/common/record_boxes.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/regulation/reg_contur_sd_dlg.h"
#include "app/gui/semantic/regulation/regconturi_sd_sheet_dlg.h"
#include "app/gui/semantic/tests/named_controls.h"
#include "app/gui/semantic/tests/regulation_window_fixture.h"
#include "formkit/clf_selector.h"
#include "formkit/tests/message_box_answer.h"
#include "formkit/tests/typing.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"

namespace regulation_contur_test {

using semwin_test::RegulationWindowTest;
using Wnd = TRegulaciaSDV;
// Drives the contour sheet and the new-contour dialog through their widgets and checks the outcome
// in the regulation tables. The sheet tests show a contour with ShowContur, type into boxes found
// by object name, click SaveBtn and read the row back through Stored. The dialog tests seed
// RegConturi, then run the dialog modally with a callback that whenModal registers beforehand.
// Both fixtures rest on the database, the map and the collected messages_ of RegulationWindowTest.
// ShowContur reloads the boxes, so typing has to come after it and before the click.
constexpr std::nullopt_t kNone = std::nullopt;

class ConturSheetTest : public RegulationWindowTest {
protected:
  // The base SetUp runs first because the issuer needs its database. The issuer is inserted before
  // the window opens, so a list of issuers read while the window is being built would already hold
  // it.
  void SetUp() override {
    RegulationWindowTest::SetUp();
    issuer = AddIssuer(7, "Община Тест");
    window = OpenRegulation();
    // The cast is not checked at run time: kConturSheet has to stay the index of the sheet whose
    // form is a TRegconturiSDSheetDlg.
    sheet = static_cast<TRegconturiSDSheetDlg*>(window->SheetForm(Wnd::kConturSheet));
  }
  // The new ID is read back as the largest one in the table, which holds as long as IDs grow and
  // nothing else inserts in between. The code passed in goes to CodIzd and is not the ID returned.
  std::int32_t AddIssuer(std::int32_t code, const std::string& name) {
    semantic::execSql(Database(), "INSERT INTO IZDATELI (CodIzd, Name, Eknm) VALUES (:c, :n, 68134)",
                      {{"c", code}, {"n", name}});
    return static_cast<std::int32_t>(semantic::selectInts(Database(), "SELECT MAX(ID) FROM IZDATELI").at(0));
  }
  // Reads the row through the plan's own tables and not from the sheet, so the checks see what was
  // saved, not what the boxes show. The id has to be that of an existing contour, since the result
  // of GetContur is not looked at.
  TSDRegConturiData Stored(std::int32_t id) {
    TSDRegConturiData c;
    Regulacia().Conturi().GetContur(id, c);
    return c;
  }
  // Row ID in IZDATELI, the value an order keeps in izdatel; the code 7 is a different number.
  std::int32_t issuer = 0;
  Wnd* window = nullptr;
  TRegconturiSDSheetDlg* sheet = nullptr;
};

TEST_F(ConturSheetTest, TheSheetShowsTheContourAndItsOrder) {
  TSDZapovedData order;
  order.eknm = 68134, order.doccod = 5, order.docnum = "РД-12", order.regdate = 40000, order.izdatel = issuer;
  const std::int32_t orderId = Regulacia().Zapovedi().AddZapoved(order);
  // The four numbers are regnum 1, regkv 12, regpar 3 and regnn 2, the order in which the boxes
  // are compared below. The second contour has regnn 0 and no order, so it exercises the opposite
  // branches.
  TSDRegConturiData withOrder = Contur(1, 12, 3, 2);
  withOrder.regzap = orderId;
  withOrder.comment = "ъгъл";
  const std::int32_t first = AddContur(withOrder);
  const std::int32_t second = AddContur(Contur(0, 12, 4, 0));

  window->ShowContur(first);
  EXPECT_EQ((QStringList{semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edEknm")->text(),
                         semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edRegnum")->text(),
                         semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edRegkv")->text(),
                         semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edRegpar")->text(),
                         semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edRegNN")->text()}),
            (QStringList{"68134", "1", "12", "3", "2"}));
  EXPECT_FALSE(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edRegNN")->isReadOnly())
      << "a sub-number above 0 is edited";
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "NomerEdit")->text(), "РД-12");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "KodEdit")->text(), "5");
  // This one is an ASSERT because the next line dereferences the selected record.
  ASSERT_NE(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfIzdatel")->GetSelectedClfData(), nullptr)
      << "the issuer is picked by its ID";
  EXPECT_EQ(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfIzdatel")->GetSelectedClfData()->ID, issuer);
  EXPECT_EQ(semwin_test::Named<QDateEdit>(*sheet->GetPageControl(), "RegDateDTP")->date(), boxes::DateOfDay(40000));
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "CommentEdit")->text(), "ъгъл");
  EXPECT_EQ(sheet->OrderId(), orderId);

  // Shown right after a contour with every order box filled, so anything the sheet failed to clear
  // would still be visible here.
  window->ShowContur(second);
  EXPECT_TRUE(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edRegNN")->text().isEmpty());
  EXPECT_TRUE(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edRegNN")->isReadOnly())
      << "sub-number 0: nothing to edit";
  EXPECT_TRUE(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "NomerEdit")->text().isEmpty());
  EXPECT_TRUE(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "KodEdit")->text().isEmpty());
  EXPECT_EQ(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfIzdatel")->GetSelectedClfData(), nullptr);
  // The date box shows a date even when there is no order, so today stands in for the missing one.
  EXPECT_EQ(semwin_test::Named<QDateEdit>(*sheet->GetPageControl(), "RegDateDTP")->date(), QDate::currentDate());
  EXPECT_EQ(sheet->OrderId(), 0);
}

// Four cases spoil one box each and must be refused. The last one types a good number through the
// same path, which proves that the refusals come from the box and not from a save that never
// works.
TEST_F(ConturSheetTest, ABoxWithoutANumberStopsTheSaveWithNothingWritten) {
  // A sub-number above 0 keeps edRegNN editable. With 0 the box would be locked and its content
  // saved as 0, so the empty edRegNN case could not be refused.
  TSDRegConturiData given = Contur(0, 12, 3, 2);
  given.regdate = 41000;
  const std::int32_t id = AddContur(given);
  // Qt reports hasFocus() as true only in the active window, so the focus check below needs the
  // window shown and active.
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  struct Case {
    const char* box;  // the object name of the box
    const char* typed;
    bool saved;
  };
  // The text 3a has to be refused whole, not read as 3. The row already holds regpar 3, so it is
  // the emptied box, not the stored value, that tells the two apart.
  const Case cases[] = {
      {"edRegnum", "", false}, {"edRegkv", "x", false}, {"edRegpar", "3a", false},
      {"edRegNN", "", false},  {"edRegpar", "7", true},
  };
  for (const Case& c : cases) {
    // Reloads the boxes from the row. Without it the box emptied by the previous case would stop
    // this save as well.
    window->ShowContur(id);
    QLineEdit* box = semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), c.box);
    ASSERT_NE(box, nullptr);
    box->setText(c.typed);
    sheet->SaveBtn->click();
    const TSDRegConturiData stored = Stored(id);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DOCS"), 0) << c.typed << ": no order was entered, none is added";
    if (c.saved) {
      EXPECT_EQ(stored.regpar, 7);
      // The checks after this expect an untouched row with regpar 3, which no longer holds once 7
      // is saved. A case added after this one would start from regpar 7.
      continue;
    }
    EXPECT_TRUE(box->text().isEmpty()) << c.typed;
    EXPECT_TRUE(box->hasFocus()) << c.typed;
    EXPECT_EQ(stored.regpar, 3) << c.typed;
    EXPECT_EQ(stored.regzap, 0) << c.typed;
  }
}

// One contour passes through the steps in order: no order, a new order, the same order rewritten,
// its date moved, then a failing save. Later steps rely on the order and values left by earlier
// ones, so they cannot be rearranged freely.
TEST_F(ConturSheetTest, TheOrderAndTheContourAreSavedTogetherOrNotAtAll) {
  // The end date and codmer are not typed anywhere in this test. They are checked after a save to
  // show that the sheet carries over fields it was not asked to change.
  TSDRegConturiData given = Contur(0, 12, 3, 0);
  given.regdate = 41000;
  given.enddate = 42000;
  given.codmer = 4;
  const std::int32_t id = AddContur(given);
  // Holds the number 0, 12, 9, 0, so typing 9 into edRegpar of another contour in block 12
  // collides with it further down.
  AddContur(Contur(0, 12, 9, 0));

  // Without an order, none entered: the contour keeps its own date and gets none.
  window->ShowContur(id);
  // The comment belongs to the contour, not to the order, so changing it gives no reason to add a
  // row to DOCS.
  semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "CommentEdit")->setText("без");
  sheet->SaveBtn->click();
  EXPECT_EQ(Stored(id).regdate, 41000);
  EXPECT_EQ(Stored(id).regzap, 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DOCS"), 0);

  // Without an order: a new one is made and linked; the contour takes the order's date.
  window->ShowContur(id);
  semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "NomerEdit")->setText("РД-1");
  // Text without a number is accepted here, unlike in the contour's number boxes: the order's code
  // becomes 0 and the save goes on.
  semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "KodEdit")->setText("не");
  semwin_test::Named<QDateEdit>(*sheet->GetPageControl(), "RegDateDTP")->setDate(QDate(2020, 5, 4));
  semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "CommentEdit")->setText("нов");
  sheet->SaveBtn->click();
  TSDRegConturiData stored = Stored(id);
  ASSERT_NE(stored.regzap, 0);
  // The contour had 41000 as its own date. Once an order is linked, the order's date replaces it.
  EXPECT_EQ(stored.regdate, boxes::DayNumber(QDate(2020, 5, 4))) << "the date of the order";
  EXPECT_EQ(stored.enddate, 42000);
  EXPECT_EQ(stored.codmer, 4);
  EXPECT_EQ(stored.regnn, 0) << "a locked sub-number saves as 0";
  EXPECT_EQ(stored.comment, "нов");
  TSDZapovedData order;
  Regulacia().Zapovedi().GetZapoved(stored.regzap, order);
  EXPECT_EQ(order.docnum, "РД-1");
  EXPECT_EQ(order.doccod, 0) << "a code that is no number is 0";
  EXPECT_EQ(order.izdatel, 0) << "no issuer picked";
  EXPECT_EQ(order.regdate, boxes::DayNumber(QDate(2020, 5, 4)));
  EXPECT_EQ(order.eknm, 68134);

  // With its order: the same order is rewritten.
  const std::int32_t orderId = stored.regzap;
  window->ShowContur(id);
  semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "KodEdit")->setText("11");
  sheets::Select(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfIzdatel"), issuer);
  sheet->SaveBtn->click();
  EXPECT_EQ(Stored(id).regzap, orderId);
  // One row in DOCS together with the unchanged regzap shows an update. A second order linked in
  // place of the first would fail both checks.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DOCS"), 1);
  Regulacia().Zapovedi().GetZapoved(orderId, order);
  EXPECT_EQ(order.doccod, 11);
  EXPECT_EQ(order.izdatel, issuer);
  EXPECT_EQ(Stored(id).regdate, order.regdate) << "the order's date, as it stays";

  // The order's date changed alone: the order and the contour take it.
  window->ShowContur(id);
  semwin_test::Named<QDateEdit>(*sheet->GetPageControl(), "RegDateDTP")->setDate(QDate(2021, 6, 7));
  sheet->SaveBtn->click();
  Regulacia().Zapovedi().GetZapoved(orderId, order);
  EXPECT_EQ(order.regdate, boxes::DayNumber(QDate(2021, 6, 7)));
  EXPECT_EQ(Stored(id).regdate, order.regdate);

  // A number another contour holds: the failure is shown, neither the order nor the contour change.
  messages_.clear();
  // The order's code changes in the same save as the colliding number. Reading back 11 instead of
  // 99 then shows that the order's write was undone along with the contour's.
  semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "KodEdit")->setText("99");
  semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edRegpar")->setText("9");
  sheet->SaveBtn->click();
  EXPECT_TRUE(Said("Вече съществува")) << "the failure is shown";
  EXPECT_EQ(Stored(id).regpar, 3);
  Regulacia().Zapovedi().GetZapoved(orderId, order);
  EXPECT_EQ(order.doccod, 11) << "the order's rewrite went back";

  // A contour without an order whose save fails leaves no order behind.
  const std::int32_t bare = AddContur(Contur(0, 12, 5, 0));
  window->ShowContur(bare);
  semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edRegpar")->setText("9");
  sheet->SaveBtn->click();
  // The one row is the order of the first contour, so a count of 1 means that this save added
  // none.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DOCS"), 1);
  EXPECT_EQ(sheet->OrderId(), 0);
  EXPECT_EQ(Stored(bare).regzap, 0);
}

class ConturDialogTest : public RegulationWindowTest {
protected:
  // Texts and Enabled list the boxes in the order of TConturBoxes, so their results can be
  // compared with the asked boxes by position.
  static QStringList Texts(const TRegConturSDDlg& d) {
    return {d.edRaion->text(), d.edImot->text(), d.edSgrada->text()};
  }
  static std::vector<bool> Enabled(const TRegConturSDDlg& d) {
    return {d.edRaion->isEnabled(), d.edImot->isEnabled(), d.edSgrada->isEnabled()};
  }
  // Rows are added in the order given, and that order matters: the proposal starts from the
  // contour added last, not from the highest number.
  void Reset(const std::vector<TSDRegConturiData>& rows) {
    semantic::execSql(Database(), "DELETE FROM RegConturi");
    for (const TSDRegConturiData& c : rows) AddContur(c);
  }
};

TEST_F(ConturDialogTest, ThePolygonTypeAsksItsBoxesAndTheLastContourProposesThem) {
  EXPECT_EQ(AskedConturBoxes(CSDRegulacia::kBuildingPlot), (TConturBoxes{true, true, true}));
  EXPECT_EQ(AskedConturBoxes(CSDRegulacia::kPlot), (TConturBoxes{true, true, false}));
  EXPECT_EQ(AskedConturBoxes(CSDRegulacia::kBlock), (TConturBoxes{true, false, false}));
  // A type outside the three above asks for the same boxes as a building plot.
  EXPECT_EQ(AskedConturBoxes(0), (TConturBoxes{true, true, true}));
  struct Case {
    const char* what;
    std::vector<TSDRegConturiData> rows;  // in the order added
    int type;
    // An empty optional stands for a box that gets no proposal.
    TConturProposal expected;
  };
  // The last contour added gives the start, and the deepest asked number rises until it is free.
  // With 12.4 and then 12.3 added, a plot tries 4, finds it taken and gets 5. Block 13 counts as
  // taken only by a contour of the same EKATTE without a plot number, so 13.1 does not block it.
  // After 999 the next number no longer fits its box, so none is proposed. Type 0 returns the last
  // number as it is.
  const Case cases[] = {
      {"an empty table", {}, CSDRegulacia::kBlock, {kNone, kNone, kNone}},
      {"a block after block 12", {Contur(0, 12, 0, 0)}, CSDRegulacia::kBlock, {13, kNone, kNone}},
      {"a block when 13 is taken",
       {Contur(0, 13, 0, 0), Contur(0, 12, 0, 0)},
       CSDRegulacia::kBlock,
       {14, kNone, kNone}},
      {"13 taken under another EKATTE",
       {Contur(0, 13, 0, 0, 11111), Contur(0, 12, 0, 0)},
       CSDRegulacia::kBlock,
       {13, kNone, kNone}},
      {"13 with plots only", {Contur(0, 13, 1, 0), Contur(0, 12, 0, 0)}, CSDRegulacia::kBlock, {13, kNone, kNone}},
      {"a plot after 12.3", {Contur(0, 12, 4, 0), Contur(0, 12, 3, 0)}, CSDRegulacia::kPlot, {12, 5, kNone}},
      {"a building plot after 12.3.2", {Contur(0, 12, 3, 2)}, CSDRegulacia::kBuildingPlot, {12, 3, 3}},
      {"another type: no walk", {Contur(0, 12, 3, 2)}, 0, {12, 3, 2}},
      {"the last sub-number a box holds", {Contur(0, 12, 3, 999)}, CSDRegulacia::kBuildingPlot, {12, 3, kNone}},
  };
  for (const Case& c : cases) {
    Reset(c.rows);
    EXPECT_EQ(ProposeConturNumber(Regulacia(), 68134, c.type), c.expected) << c.what;
  }
}

// Follows a polygon from drawing to label: the hook opens the dialog, Return accepts the proposal,
// the contour is stored under the polygon's Info, and the label is read by that Info. The
// redaction stays open until the end.
TEST_F(ConturDialogTest, ABlockDrawnInARedactionIsNumberedAndLabelled) {
  AddContur(Contur(0, 12, 0, 0));
  TLayer* layer = map->GetLayer(kRegulationLid, true);
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(map->BeginRedaction({0, 0, 1000, 1000}));
  const int info = shell_test::PlacePolygon(*layer, {100, 100}, 20, 30, 0, CSDRegulacia::kBlock);
  ASSERT_NE(info, 0);
  QStringList proposed;
  std::vector<bool> enabled;
  // Starts as true, the wrong answer, so the check fails if the dialog never opens and the
  // callback does not run.
  bool fourthShown = true;
  // Registered before the hook is called, because the hook does not return until the modal dialog
  // closes. The callback copies the state out, as the dialog may be gone by the time it is
  // compared.
  whenModal<TRegConturSDDlg>([&](TRegConturSDDlg* dialog) {
    proposed = Texts(*dialog);
    enabled = Enabled(*dialog);
    fourthShown = dialog->edAp->isVisible();
    EXPECT_EQ(dialog->windowTitle(), "Номер на регулационен контур");
    QTest::keyClick(dialog->edRaion, Qt::Key_Return);
  });
  // The map's new-primitive hook, as the new-polygon tool calls it on the polygon it made.
  EXPECT_TRUE(OnNewPrimitiveData(*map, layer->Get_PG()));
  EXPECT_EQ(proposed, (QStringList{"13", "", ""}));
  EXPECT_EQ(enabled, (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(fourthShown);
  std::int32_t id = 0;
  TSDRegConturiData added;
  ASSERT_TRUE(Regulacia().Conturi().GetConturByGrId(info, id, added));
  // The first box, edRaion, supplies regkv here, which is why 13 lands in the second place. Boxes
  // that were not asked are stored as 0.
  EXPECT_EQ((std::vector<int>{added.regnum, added.regkv, added.regpar, added.regnn}), (std::vector<int>{0, 13, 0, 0}));
  EXPECT_EQ(added.eknm, 68134);
  EXPECT_EQ(added.regdate, boxes::DayNumber(QDate::currentDate()));
  EXPECT_EQ(added.enddate, 0) << "a new contour has not ended";
  EXPECT_EQ(Regulacia().GetPrimitiveName(prim_kind::Polygon, info), "13") << "its label's number";
  EXPECT_TRUE(map->ApplyRedaction());
}

TEST_F(ConturDialogTest, ATakenNumberOrABoxWithoutANumberKeepsTheDialogOpen) {
  AddContur(Contur(0, 12, 3, 0));
  struct Case {
    const char* typed;  // into the plot's box
    bool accepted;
    const char* said;
  };
  // The contour 12.3 makes the dialog start from block 12. Typing 3 therefore repeats a taken
  // number, 8 is free, and the other two texts hold no number at all.
  const Case cases[] = {
      {"3", false, "Вече съществува контур с този номер."},
      {"x", false, nullptr},
      {"", false, nullptr},
      {"8", true, nullptr},
  };
  // Each case gets an Info of its own, 501 to 504, so the lookup by Info cannot find a contour
  // left by another case.
  int info = 500;
  for (const Case& c : cases) {
    messages_.clear();
    TRegConturSDDlg dialog(nullptr, Polygon(CSDRegulacia::kPlot, ++info), *map);
    bool keptOpen = false, emptied = false;
    whenModal<TRegConturSDDlg>([&](TRegConturSDDlg* d) {
      d->edImot->setText(c.typed);
      QTest::keyClick(d->edImot, Qt::Key_Return);
      keptOpen = d->isVisible();
      emptied = d->edImot->text().isEmpty();
      // A dialog that stayed open has to be closed here, otherwise exec() below would not return.
      // Its visibility is recorded before this.
      if (d->isVisible()) d->reject();
    });
    const int result = dialog.exec();
    EXPECT_EQ(result == QDialog::Accepted, c.accepted) << c.typed;
    EXPECT_EQ(keptOpen, !c.accepted) << c.typed;
    if (c.said) {
      EXPECT_TRUE(Said(c.said)) << c.typed;
    }
    if (!c.said && !c.accepted) {
      EXPECT_TRUE(emptied) << c.typed;
    }
    std::int32_t id = 0;
    // The lookup also fills id, which the next check compares with ConturId, so the two lines have
    // to keep this order.
    EXPECT_EQ(Regulacia().Conturi().FindConturByGrId(info, id), c.accepted) << c.typed;
    EXPECT_EQ(dialog.ConturId(), c.accepted ? id : 0) << c.typed;
  }
}

// Cancelling has to leave the table empty and give the caller false. No callback is registered for
// the second polygon, so a dialog opened for it would have nobody to close it.
TEST_F(ConturDialogTest, CancelAddsNoContourAndTheHookReportsFailure) {
  whenModal<TRegConturSDDlg>([](TRegConturSDDlg* d) { d->CancelBtn->click(); });
  EXPECT_FALSE(Regulacia().CreateData(Polygon(CSDRegulacia::kPlot, 77)));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RegConturi"), 0);
  // A polygon that needs no contour asks nothing.
  EXPECT_TRUE(Regulacia().CreateData(Polygon(CSDRegulacia::kNoContur, 78)));
}

}  // namespace regulation_contur_test
