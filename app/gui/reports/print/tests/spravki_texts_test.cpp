// The cells of the queries: the register's columns and texts in every display mode and under both
// ordinances, the shares, documents, EKATTE and issuers, the tables' columns, with the classifier
// and property reads counted.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/reports/print/tests/spravki_fixture.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_gs.h"

namespace spravki_texts_test {

using spravki_test::Cell;
using spravki_test::Column;
using spravki_test::SpravkiTest;
using spravki_test::Titles;

// Clicks the button at the index in the order findChildren returns the group's radio buttons, so
// the indexes follow the group's children, not a button's text. click() sends the signals a user's
// click would. A failed ASSERT leaves only this helper and the calling test runs on.
void Choose(QGroupBox* group, int index) {
  const auto buttons = group->findChildren<QRadioButton*>();
  ASSERT_LT(index, buttons.size());
  buttons[index]->click();
}

// The titles are compared as one ordered vector, so a moved, added or dropped column fails as well
// as a changed letter.
TEST_F(SpravkiTest, TheRegisterShowsItsColumnsInOrderWithTheirTitles) {
  Register();
  TSpravkiDlg& dialog = Dialog();
  EXPECT_EQ(Titles(*dialog.dgKadReg),
            (std::vector<std::string>{
                "Нов идентификатор", "Стар пл. №, парцел, квартал", "Вид на имота", "Площ", "Брой етажи",
                "Номер на етажа", "Трайно предназначение", "Начин на трайно ползване", "Адрес (на имота)",
                "Име, презиме, фамилия, наименовение", "ЕГН, БУЛСТАТ, ЕКАТТЕ", "Адрес (на собственика)",
                "Вид (на акта)", "Издател, № и дата, Съд. вид на регистъра, № на том и партида", "Вид на правото",
                "Срок", "Вид собственост", "Идеална част", "№ на партидата в имотния регистър"}));
  // Every title in Cyrillic letters: a sort or a search by the title finds the function's column.
  EXPECT_EQ(QString::fromStdString(Titles(*dialog.dgKadReg)[6]).front(), QChar(u'Т'));
}

TEST_F(SpravkiTest, RegisterCellsFollowTheDisplayModeAndTheOrdinance) {
  Register();
  TSpravkiDlg& dialog = Dialog();
  TDBHintGrid& grid = *dialog.dgKadReg;
  // Rows: 502.17 (Мария 1/1, Стоян kind 9), 502.17.1, 502.17.1.4, 502.18, 503.1, 5021.3.
  ASSERT_EQ(Column(grid, "Identm"),
            (std::vector<std::string>{"502.17", "502.17", "502.17.1", "502.17.1.4", "502.18", "503.1", "5021.3"}));
  // Mode 0 shows the code, mode 1 the text and mode 2 both, as in "(4)урбанизирана 14". The
  // ordinance picks which code is read: Func of row 0 has code 3 under index 0 and code 4 under
  // index 1. Row 1 is the kind 9 document, whose type stays empty even when codes are shown.
  struct Case {
    int mode, ordinance;  // the radio buttons' indexes
    int row;
    const char* field;
    const char* text;
  } cases[] = {
      {1, 1, 0, "Func", "урбанизирана 14"},
      {1, 0, 0, "Func", "урбанизирана"},
      {0, 1, 0, "Func", "4"},
      {0, 0, 0, "Func", "3"},
      {2, 1, 0, "Func", "(4)урбанизирана 14"},
      {2, 0, 0, "Func", "(3)урбанизирана"},
      {1, 1, 2, "Func", "жилищна 14"},
      {1, 0, 2, "Func", "жилищна"},
      {1, 1, 3, "Func", "магазин"},
      {1, 0, 3, "Func", "магазин"},
      {1, 1, 0, "NTP", "за жилище 14"},
      {2, 0, 0, "NTP", "(5)за жилище"},
      {0, 0, 4, "NTP", ""},
      {2, 1, 4, "Func", ""},  // code 0: unknown to the classifier
      {1, 1, 0, "DocType", "нотариален акт"},
      {0, 1, 0, "DocType", "1"},
      {0, 1, 1, "DocType", ""},
      {2, 0, 0, "PravoType", "(1)собственост"},
      {2, 1, 0, "Vids", "(1)частна"},
      {0, 0, 0, "Vids", "1"},
  };
  // Both groups are set for each case, because the dialog keeps the choice of the case before.
  for (const Case& c : cases) {
    Choose(dialog.rgNomenType, c.mode);
    Choose(dialog.rgNomenNaredba, c.ordinance);
    EXPECT_EQ(Cell(grid, c.row, c.field), c.text) << c.mode << " " << c.ordinance << " " << c.row << " " << c.field;
  }
  // Every pair the cells asked for was read once, whatever the repaints.
  for (const auto& [pair, reads] : clfReads_) EXPECT_EQ(reads, 1) << pair.first << " " << pair.second;
  // count() on the map tells only whether a pair was asked for; the number of reads was checked
  // just above. {1, 3} and {14, 4} are the two codes of Func in row 0. {14, 0} is the unknown
  // code, which is also looked up once.
  for (const std::pair<int, int>& pair : {std::pair{1, 3}, {14, 4}, {6, 7}, {15, 8}, {7, 2}, {8, 9}, {14, 0}})
    EXPECT_EQ(clfReads_.count(pair), 1u) << pair.first << " " << pair.second;
  // A copy, since the map goes on counting during the passes below.
  const auto reads = clfReads_;
  for (int pass = 0; pass < 3; ++pass)
    for (const Case& c : cases) {
      Choose(dialog.rgNomenType, c.mode);
      Choose(dialog.rgNomenNaredba, c.ordinance);
      Cell(grid, c.row, c.field);
    }
  // Comparing whole maps catches a pair read a second time and a new pair alike. It also shows
  // that the empty answer for code 0 is remembered and not asked for again.
  EXPECT_EQ(clfReads_, reads);
}

// Each expected vector has one text per grid row, with 502.17 in the first two rows because it has
// two owners.
TEST_F(SpravkiTest, RegisterTextsOfNumbersSharesDocumentsAndFloors) {
  Register();
  TSpravkiDlg& dialog = Dialog();
  TDBHintGrid& grid = *dialog.dgKadReg;
  EXPECT_EQ(Column(grid, "Identi"),
            (std::vector<std::string>{"Поземлен имот", "Поземлен имот", "Сграда", "Самостоятелен обект в сграда",
                                      "Поземлен имот", "Поземлен имот", "Поземлен имот"}));
  // The object's area is its document area, the others' the polygon's.
  EXPECT_EQ(Column(grid, "DocArea"),
            (std::vector<std::string>{"170.5", "170.5", "170.5", "42.2", "180.5", "10.5", "30.5"}));
  // The building in row 2 and the object in row 3 fill this column; land leaves it empty.
  EXPECT_EQ(Column(grid, "Et"), (std::vector<std::string>{"", "", "4", "2", "", "", ""}));
  // Whole shares hidden, kind 9 and kind 0 documents without share, a percentage of 1 hidden.
  EXPECT_EQ(Column(grid, "IdealCh"), (std::vector<std::string>{"", "", "25.0%", "", "", "", ""}));
  // The box starts checked, so this click unchecks it. Row 0 then shows its 1/1 and row 6 its
  // 1.0%, while the rows without a share stay empty and 25.0% is shown either way.
  dialog.cbHideIdeal->click();
  EXPECT_EQ(Column(grid, "IdealCh"), (std::vector<std::string>{"1/1", "", "25.0%", "", "", "", "1.0%"}));
  // Issuer, number and date are joined by commas and a missing part takes its comma with it: the
  // last row has no issuer and starts with its number, 16.
  EXPECT_EQ(Column(grid, "IzdName"),
            (std::vector<std::string>{"Служба по вписванията, 12, 05.03.2024", "",
                                      "Служба по вписванията, 14, 05.03.2024", "", "", "", "16, 05.03.2024"}));
  EXPECT_EQ(Column(grid, "Identa"), std::vector<std::string>(7, ""));
  EXPECT_EQ(Cell(grid, 0, "OwnerName"), "Мария");
  EXPECT_EQ(Cell(grid, 1, "OwnerName"), "Стоян");
  // The EKATTE before the numbers, in five digits.
  dialog.cbEkatte->click();
  EXPECT_EQ(Cell(grid, 0, "Identm"), " 68134.502.17");
  // The code is changed directly in the document, so the grid is told to build its texts again.
  // 1234 is padded to 01234.
  doc_->EKNM = 1234;
  grid.Model()->RefreshTexts();
  EXPECT_EQ(Cell(grid, 6, "Identm"), " 01234.5021.3");
  dialog.cbEkatte->click();
  EXPECT_EQ(Cell(grid, 6, "Identm"), "5021.3");
}

// Seven rows over six properties: the two rows of 502.17 must share one read.
TEST_F(SpravkiTest, APropertyIsReadOnceForItsRowsAndRepaintsQueryNothing) {
  Register();
  TSpravkiDlg& dialog = Dialog();
  TDBHintGrid& grid = *dialog.dgKadReg;
  // Counting starts once the dialog has its rows, so a run of the register query counted later
  // comes from an option.
  TraceCadastre();
  // Three columns of seven rows are 21 cells, far more than the six reads allowed.
  for (const char* field : {"Identm", "DocArea", "AddrNum"}) Column(grid, field);
  // Six properties, each read once for its rows and three columns.
  EXPECT_EQ(imotiReads_, 6);
  EXPECT_EQ(registerRuns_, 0);
  const int reads = imotiReads_;
  dialog.cbEkatte->click();
  Choose(dialog.rgNomenType, 0);
  for (const char* field : {"Identm", "Func", "IdealCh"}) Column(grid, field);
  EXPECT_EQ(imotiReads_, reads + 6) << "another walk reads each property again, once";
  EXPECT_EQ(registerRuns_, 0) << "the options repaint without a new query";
  // This option, unlike the display ones, does need new rows, and the query must run exactly once
  // for it.
  dialog.cbNoHist->click();
  EXPECT_EQ(registerRuns_, 1);
}

TEST_F(SpravkiTest, TableTextsOfDocumentsIssuersRestrictionsAndPoints) {
  Register();
  // One record serves for both calls; only the status changes between them. Status 1 has a text,
  // while 7 has none and must give an empty cell.
  TSDOgrData ogr;
  ogr.imot_id = land_;
  ogr.status = 1;
  Cad().Ogr().AddOgr(ogr);
  ogr.status = 7;
  Cad().Ogr().AddOgr(ogr);
  // A restriction of a property that is gone: its number cannot be read and shows empty.
  semantic::execSql(*Cad().Database, "INSERT INTO OGR (IMOT_ID, STATUS) VALUES (9999, 2)");
  TSpravkiDlg& dialog = Dialog();
  dialog.pcReports->setCurrentIndex(TSpravkiDlg::kTablePage);
  TDBHintGrid& grid = *dialog.dgTables;
  dialog.cbTables->setCurrentIndex(TSpravkiTexts::kDocs);
  // Qt sends activated only for a user's choice, not for setCurrentIndex, so the test sends it
  // itself after each change of the table.
  emit dialog.cbTables->activated(TSpravkiTexts::kDocs);
  EXPECT_EQ(Titles(grid), (std::vector<std::string>{"ЕКНМ", "Тип на документа", "Номер", "Дата", "Том", "Дело",
                                                    "Регистър", "Книга", "Издател"}));
  // A missing issuer is an empty cell, not the next one's; kinds 0 and 9 show no date.
  EXPECT_EQ(Column(grid, "IZDATEL"),
            (std::vector<std::string>{"Служба по вписванията", "Служба по вписванията", "Служба по вписванията",
                                      "Служба по вписванията", "Служба по вписванията", "", ""}));
  // The empty dates fall in other rows than the empty issuers above, so the two columns are
  // checked independently.
  EXPECT_EQ(Column(grid, "DOCDATE"),
            (std::vector<std::string>{"05.03.2024", "05.03.2024", "", "05.03.2024", "", "05.03.2024", "05.03.2024"}));
  dialog.cbTables->setCurrentIndex(TSpravkiTexts::kOgr);
  emit dialog.cbTables->activated(TSpravkiTexts::kOgr);
  EXPECT_EQ(Column(grid, "IMOT_ID"), (std::vector<std::string>{"502.17", "502.17", ""}));
  // The row of the missing property still shows its own status, 2, as text: only the cell that
  // needs the property is empty.
  EXPECT_EQ(Column(grid, "STATUS"), (std::vector<std::string>{"Проектно", "", "Отменено"}));
  // The properties table: its own rows give the numbers, the grid's rows stay where they are.
  dialog.cbTables->setCurrentIndex(TSpravkiTexts::kImoti);
  emit dialog.cbTables->activated(TSpravkiTexts::kImoti);
  // One row per property here, so 502.17 appears once, against twice in the register's grid.
  EXPECT_EQ(Column(grid, "IDENTM"),
            (std::vector<std::string>{"502.17", "502.17.1", "502.17.1.4", "502.18", "503.1", "5021.3"}));
  EXPECT_EQ(Column(grid, "ET"), (std::vector<std::string>{"", "4", "2", "", "", ""}));
}

TEST_F(SpravkiTest, APointGoneFromTheLayerShowsEmptyCells) {
  TLayer& layer = *layer_;
  layer.BeginRedaction(TLayer::WindToQuad({-1e7, -1e7, 1e7, 1e7}), "");
  int userIndex = 0;
  // The loop does not stop at the first match: the last point object of the layer gives the index,
  // and 0 stays if there is none.
  for (bool more = layer.Get_UO()->First(); more; more = layer.Get_UO()->Next())
    if (layer.Get_UO()->Get_PrimitiveType() == prim_kind::GeoPoint) userIndex = layer.Get_UO()->Get_UserIndex();
  // The returned id ties the point in the layer to its row in the register, which is added below
  // under the same id.
  const int kept = shell_test::PlacePoint(layer, {4000.5, 6000.25}, userIndex, 512.345);
  const int gone = shell_test::PlacePoint(layer, {10, 20}, userIndex, 1);
  layer.ApplyRedaction();
  TSDGeosetData point;
  point.nomer = "1";
  Cad().Geosets().AddGeoset(point, kept);
  point.nomer = "2";
  Cad().Geosets().AddGeoset(point, gone);
  // The points were applied by the first redaction, so the deletion needs one of its own.
  layer.BeginRedaction(TLayer::WindToQuad({-1e7, -1e7, 1e7, 1e7}), "");
  // FindRecord makes the point the current record, and DeleteRecord acts on that one. Without the
  // ASSERT a failed search could delete another point.
  ASSERT_TRUE(layer.Get_Prim(prim_kind::GeoPoint)->FindRecord(gone));
  layer.Get_Prim(prim_kind::GeoPoint)->DeleteRecord();
  layer.ApplyRedaction();
  // The dialog is made after the deletion, so it meets a register row whose point no longer
  // exists.
  TSpravkiDlg& dialog = Dialog();
  dialog.pcReports->setCurrentIndex(TSpravkiDlg::kTablePage);
  dialog.cbTables->setCurrentIndex(TSpravkiTexts::kGeosets);
  emit dialog.cbTables->activated(TSpravkiTexts::kGeosets);
  TDBHintGrid& grid = *dialog.dgTables;
  ASSERT_EQ(Column(grid, "NOMER"), (std::vector<std::string>{"1", "2"}));
  // GR_ID shows the second coordinate, 6000.25, and ID the first, 4000.5, both with three
  // decimals. The height 512.345 below is rounded to two.
  EXPECT_EQ(Column(grid, "GR_ID"), (std::vector<std::string>{"6000.250", ""}));
  EXPECT_EQ(Column(grid, "ID"), (std::vector<std::string>{"4000.500", ""}));
  EXPECT_EQ(Column(grid, "MST"), (std::vector<std::string>{"512.35", ""}));
  const std::vector<std::string> kinds = Column(grid, "SGN");
  EXPECT_FALSE(kinds[0].empty());
  EXPECT_EQ(kinds[1], "");
  // This text does not depend on the point in the layer: the deleted one shows it too.
  EXPECT_EQ(Column(grid, "CEN"), (std::vector<std::string>{"Няма", "Няма"}));
}

}  // namespace spravki_texts_test
