// The assignment and places-to-be-added sheets over a real map: a contour's rows listed with the
// property's number as it stands now, a property added by its number (the overlap computed, or
// refused), the add button's enabling, and deletions answered No and Yes. Messages are read through the message
// boxes' presenter.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/gui/semantic/regulation/otr_sd_sheet_dlg.h"
#include "app/gui/semantic/regulation/pm_edit_sheet_dlg.h"
#include "app/gui/semantic/regulation/pm_sd_sheet_dlg.h"
#include "app/gui/semantic/tests/named_controls.h"
#include "app/gui/semantic/tests/regulation_window_fixture.h"
#include "formkit/data_set_model.h"
#include "formkit/db_hint_grid.h"
#include "platform/db/query.h"
#include "utils/message_box.h"

namespace regulation_otr_sheet_test {

using semwin_test::RegulationWindowTest;
using Wnd = TRegulaciaSDV;

// Works the assignment and places sheets as a user would, by typing a property's number, clicking
// the buttons and comparing the grid with the tables. SetUp makes the plan before the window
// opens, and the tests show its first contour before touching a sheet. Rows reads the grid through
// its model, so it reports what the sheet last loaded and not the table itself. Message boxes take
// their reply from answers_, which has to be filled before the action that asks, and what they
// said is collected in messages_.
class OtrSheetTest : public RegulationWindowTest {
protected:
  void SetUp() override {
    RegulationWindowTest::SetUp();
    MakePlan();
    window = OpenRegulation();
    sheet = static_cast<TOtrSDSheetDlg*>(window->SheetForm(Wnd::kOtrSheet));
  }
  // The grid's rows: the property's number and the area as shown.
  QStringList Rows() const {
    QStringList rows;
    db::Query* q = sheet->Query();
    // Without an open query there is nothing to list, and an empty list is returned in place of a
    // failure.
    if (!q) return rows;
    const TDataSetModel* model = sheet->gridResults->Model();
    // Columns are found by field name, so the order of the fields in the query is free to change.
    const int imot = q->fieldByName("cad_id").position(), area = q->fieldByName("area").position();
    for (int r = 0; r < model->rowCount(); ++r)
      rows << model->data(model->index(r, imot)).toString() + " " + model->data(model->index(r, area)).toString();
    return rows;
  }
  void TypeNumber(const QString& eknm, const QString& raion, const QString& imot) {
    sheet->edEKNM->setText(eknm);
    sheet->edRaion->setText(raion);
    sheet->edImot->setText(imot);
  }
  Wnd* window = nullptr;
  TOtrSDSheetDlg* sheet = nullptr;
};

TEST_F(OtrSheetTest, APropertyAddedByNumberIsListedWithItsOverlap) {
  window->ShowOtrejdania(contours[0]);
  EXPECT_EQ(ActiveTab(*window), "Отреждане");
  EXPECT_EQ((QStringList{sheet->RCEKNMEdit->text(), sheet->RCNumEdit->text(), sheet->RCKvartalEdit->text(),
                         sheet->RCParcelEdit->text(), sheet->RCNNEdit->text()}),
            (QStringList{"68134", "0", "12", "1", "0"}));
  EXPECT_EQ(sheet->edEKNM->text(), "68134");
  EXPECT_TRUE(Rows().isEmpty());

  struct Case {
    const char* what;
    QString raion, imot;
    const char* said;  // null: no message
    QStringList rows;
  };
  // The cases build on each other: the row added by the first stays in the expected list of those
  // that follow. Adding the same property again must leave one row, and the two refused cases must
  // leave it as it was.
  const Case cases[] = {
      {"a property inside the contour", "1", "1", nullptr, {"1.1 100.000"}},
      {"the same again: nothing changes", "1", "1", nullptr, {"1.1 100.000"}},
      {"a property outside the contour",
       "1",
       "2",
       "Регулационният контур и зададеният имот нямат общо сечение.",
       {"1.1 100.000"}},
      {"no such property", "1", "9", "Зададеният имот не е намерен на слой \"Кадастър\"", {"1.1 100.000"}},
  };
  for (const Case& c : cases) {
    messages_.clear();
    TypeNumber("68134", c.raion, c.imot);
    ASSERT_TRUE(sheet->AddButton->isEnabled()) << c.what;
    sheet->AddButton->click();
    EXPECT_EQ(Rows(), c.rows) << c.what;
    if (c.said) {
      EXPECT_TRUE(Said(c.said)) << c.what;
    } else {
      EXPECT_TRUE(messages_.empty()) << c.what;
    }
    // A successful add empties the district box. For a refused one the box may hold anything, so
    // the check passes then.
    EXPECT_TRUE(sheet->edRaion->text().isEmpty() || c.said) << c.what;
  }

  // A renumbered property shows its new number at the next reading.
  semantic::execSql(*Cadaster().Database, "UPDATE IMOTI SET IDENTI = 77 WHERE ID = :id", {{"id", properties[0]}});
  // The number was changed directly in the cadastre's table, so the grid shows the old one until
  // it is read again. The row follows the property by its ID, and 1.1 becomes 1.77.
  sheet->RefreshAction->trigger();
  EXPECT_EQ(Rows(), (QStringList{"1.77 100.000"}));
}

TEST_F(OtrSheetTest, TheAddButtonNeedsEkatteDistrictAndProperty) {
  window->ShowOtrejdania(contours[0]);
  struct Case {
    const char *eknm, *raion, *imot;
    bool enabled;
  };
  // Three cases leave out one box each and the last fills them, so every one of the three boxes is
  // shown to be needed.
  const Case cases[] = {
      {"68134", "1", "", false}, {"68134", "", "1", false}, {"", "1", "1", false}, {"68134", "1", "1", true}};
  for (const Case& c : cases) {
    TypeNumber(c.eknm, c.raion, c.imot);
    EXPECT_EQ(sheet->AddButton->isEnabled(), c.enabled) << c.eknm << "|" << c.raion << "|" << c.imot;
  }
}

TEST_F(OtrSheetTest, ADeletionIsAskedFirst) {
  window->ShowOtrejdania(contours[0]);
  TypeNumber("68134", "1", "1");
  sheet->AddButton->click();
  ASSERT_EQ(Rows().size(), 1);
  sheet->ActionsUpdate();
  EXPECT_TRUE(sheet->DeleteAction->isEnabled());
  struct Case {
    int answer;
    int rows;
  };
  // No comes first, because Yes removes the only row and would leave nothing to ask about.
  for (const Case& c : {Case{MessageBoxes::IDNO, 1}, Case{MessageBoxes::IDYES, 0}}) {
    messages_.clear();
    // Queued before the action, since the question is asked and answered while trigger() runs.
    answers_.push_back(c.answer);
    sheet->DeleteAction->trigger();
    EXPECT_EQ(messages_.size(), 1u) << c.answer;
    EXPECT_EQ(Rows().size(), c.rows) << c.answer;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RegOtrejdania"), c.rows) << c.answer;
  }
  // The enabled state is brought up to date by this call. With the last row gone there is nothing
  // left to delete.
  sheet->ActionsUpdate();
  EXPECT_FALSE(sheet->DeleteAction->isEnabled());
  sheet->ToConturButton->click();
  EXPECT_EQ(ActiveTab(*window), "Регулационен контур");
}

// A single place runs through the whole test: it is computed, computed anew, given an order,
// refused a bad number and deleted. Each step needs the state left by the one before.
TEST_F(OtrSheetTest, ThePlacesOfAPropertyAreComputedAnewAndDeletedAfterAYes) {
  window->ShowPriMesta(contours[0]);
  EXPECT_EQ(ActiveTab(*window), "Придаваеми места");
  auto* places = static_cast<TPMSDSheetDlg*>(window->SheetForm(Wnd::kPMSheet));
  EXPECT_EQ(places->ConturId(), contours[0]);
  auto rows = [&] {
    QStringList texts;
    db::Query* q = places->Query();
    if (!q) return texts;
    const TDataSetModel* model = places->gridResults->Model();
    for (int r = 0; r < model->rowCount(); ++r) {
      QStringList cells;
      for (const char* column : {"cad_id", "pri_num", "area"})
        cells << model->data(model->index(r, q->fieldByName(column).position())).toString();
      texts << cells.join(" ");
    }
    return texts;
  };
  struct Case {
    const char* what;
    QString imot;
    const char* said;
    QStringList rows;
  };
  // Adding the property again replaces its place instead of adding a second: there is still one
  // row, but pri_num goes from 1 to 2. A property outside the contour is passed over without a
  // message here, while the assignment sheet reports it.
  const Case cases[] = {
      {"a property inside the contour", "1", nullptr, {"1.1 1 100.000"}},
      {"the same again: computed anew", "1", nullptr, {"1.1 2 100.000"}},
      {"a property outside the contour: nothing", "2", nullptr, {"1.1 2 100.000"}},
      {"no such property", "9", "Зададеният имот не е намерен на слой кадастър", {"1.1 2 100.000"}},
  };
  for (const Case& c : cases) {
    messages_.clear();
    places->edEKNM->setText("68134");
    places->edRaion->setText("1");
    places->edImot->setText(c.imot);
    places->AddButton->click();
    EXPECT_EQ(rows(), c.rows) << c.what;
    if (c.said) {
      EXPECT_TRUE(Said(c.said)) << c.what;
    } else {
      EXPECT_TRUE(messages_.empty()) << c.what;
    }
  }
  places->ActionsUpdate();
  EXPECT_TRUE(places->EditPMAction->isEnabled());

  // The place gets an order in the editor; a second save rewrites the same order.
  places->EditPMAction->trigger();
  EXPECT_EQ(ActiveTab(*window), "Придаваемо място");
  auto* editor = static_cast<TPMEditSheetDlg*>(window->SheetForm(Wnd::kPMEditSheet));
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*editor->GetPageControl(), "PMNumberEdit")->text(), "2");
  EXPECT_EQ((QStringList{editor->edRaion->text(), editor->edImot->text()}), (QStringList{"1", "1"}));
  EXPECT_TRUE(semwin_test::Named<QLineEdit>(*editor->GroupBox1.group, "NomerEdit")->text().isEmpty());
  semwin_test::Named<QLineEdit>(*editor->GroupBox1.group, "NomerEdit")->setText("З-5");
  editor->SaveButton->click();
  EXPECT_EQ(ActiveTab(*window), "Придаваеми места") << "the list comes back";
  // Kept for the comparison after the second save, where an equal doc_id shows that the place
  // still points to the same order.
  const std::vector<std::int64_t> docs = semantic::selectInts(Database(), "SELECT doc_id FROM RegPriMesta");
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_NE(docs[0], 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DOCS WHERE docnum = 'З-5'"), 1);
  places->EditPMAction->trigger();
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*editor->GroupBox1.group, "NomerEdit")->text(), "З-5");
  // Only the code changes, so a save that added an order would raise the count in DOCS to 2.
  semwin_test::Named<QLineEdit>(*editor->GroupBox1.group, "KodEdit")->setText("3");
  editor->SaveButton->click();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DOCS"), 1) << "the same order";
  EXPECT_EQ(semantic::selectInts(Database(), "SELECT doc_id FROM RegPriMesta"), docs);

  // A number box without an integer saves nothing.
  places->EditPMAction->trigger();
  semwin_test::Named<QLineEdit>(*editor->GetPageControl(), "PMNumberEdit")->setText("x");
  // The code 4 serves as a marker. No order carries it yet, so finding it in DOCS would mean that
  // the order was written although the place's number was refused.
  semwin_test::Named<QLineEdit>(*editor->GroupBox1.group, "KodEdit")->setText("4");
  editor->SaveButton->click();
  EXPECT_EQ(ActiveTab(*window), "Придаваемо място");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DOCS WHERE doccod = 4"), 0);

  // The editor tab is still in front after the refused save, and the action is triggered on the
  // list sheet behind it. No keeps the one row and Yes removes it.
  for (const int answer : {MessageBoxes::IDNO, MessageBoxes::IDYES}) {
    answers_.push_back(answer);
    places->DeleteAction->trigger();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RegPriMesta"), answer == MessageBoxes::IDYES ? 0 : 1) << answer;
  }
  EXPECT_TRUE(rows().isEmpty());
  places->ActionsUpdate();
  EXPECT_FALSE(places->EditPMAction->isEnabled());
}

}  // namespace regulation_otr_sheet_test
