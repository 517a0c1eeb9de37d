// The queries dialog on the screen: the register and the tables bounded by typed numbers, the
// filters that switch the range off, the PAD page with and without a PAD database, a regulation
// layer's tables, a page exported to a text file and read back, and "Справки..." of the main window.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/core/semantic/pad/sd_pad.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/reports/print/tests/spravki_fixture.h"
#include "app/gui/reports/word/word_reports.h"
#include "app/tests/shell/main_wnd_fixture.h"
#include "formkit/grid_export.h"
#include "formkit/save_rep_form.h"
#include "formkit/tests/message_box_answer.h"
#include "platform/docx/tests/independent_reader.h"

namespace spravki_dlg_test {

using spravki_test::Cell;
using spravki_test::Column;
using spravki_test::SpravkiTest;
using spravki_test::Titles;
using Numbers = std::vector<std::string>;

// The range box switched by a click on its check box and the bounds typed key by key, each key
// running the page again.
void Bounds(TSpravkiDlg& dialog, bool checked, const char* min, const char* max) {
  // The click toggles the box, so it is sent only when the state differs; a second call with the
  // same flag leaves the box alone and works on the bounds.
  if (dialog.kadRegOgr->Checked() != checked)
    QTest::mouseClick(dialog.kadRegOgr, Qt::LeftButton, {}, dialog.kadRegOgr->CalcEnableBtnRect().center());
  // A fatal assertion leaves Bounds but not the test that called it: the caller goes on to its own
  // checks with the bounds untouched.
  ASSERT_EQ(dialog.kadRegOgr->Checked(), checked);
  // The lower bound is finished before the upper one is touched, so in between the page runs with
  // the new minimum against the maximum of the previous case.
  for (const auto& [edit, text] : {std::pair{dialog.ebMin, min}, std::pair{dialog.ebMax, max}}) {
    // An equal text is not typed again, so a bound shared by two neighbouring cases causes no
    // further runs.
    if (edit->text() == QString::fromUtf8(text)) continue;
    edit->clear();
    // A disabled edit ignores key events, so its text is set directly. This lets a case with the
    // range off still carry bounds, such as the first register case, where 502 and 502 must not
    // narrow the list.
    if (!edit->isEnabled()) {
      edit->setText(QString::fromUtf8(text));
      continue;
    }
    // Keys for the digits and points; the Cyrillic letters come as an input method gives them.
    for (const QChar c : QString::fromUtf8(text))
      if (c.unicode() < 128)
        QTest::keyClick(edit, c.toLatin1());
      else
        edit->insert(c);
  }
}

// Qt emits activated for a choice by the user and not for setCurrentIndex, so it is emitted by
// hand. The index is set first, for a handler that reads it from the combo; emitting again with
// the same index repeats the choice.
void ChooseTable(TSpravkiDlg& dialog, int table) {
  dialog.cbTables->setCurrentIndex(table);
  emit dialog.cbTables->activated(table);
}

// The index counts the radio buttons in the order Qt lists the children of the group. Button 0 is
// the one that makes the range available again; the higher ones narrow the rows.
void ChooseFilter(TSpravkiDlg& dialog, int index) {
  const auto buttons = dialog.rgFilter->findChildren<QRadioButton*>();
  ASSERT_LT(index, buttons.size());
  buttons[index]->click();
}

// One step of a range test: the state of the box, the two bounds as typed, and the column expected
// afterwards in row order. The steps of a list share one dialog, so each starts from the bounds
// the previous one left.
struct RangeCase {
  bool checked;
  const char* min;
  const char* max;
  Numbers numbers;
};

TEST_F(SpravkiTest, TheRegisterKeepsTheNumbersOfTheTypedRange) {
  Register();
  TSpravkiDlg& dialog = Dialog();
  // 502.17 stands twice because the rows are rights: two of its three are current, and the ended
  // one stays hidden until cbNoHist is clicked.
  const Numbers all{"502.17", "502.17", "502.17.1", "502.17.1.4", "502.18", "503.1", "5021.3"};
  // Text without digits sets no bound, while the digits after a sign still count: "№ 503" works as
  // 503 and keeps 5021.3, because 5021 is greater than 503 as a number.
  const RangeCase cases[] = {
      {false, "502", "502", all},
      {true, "", "502", {"502.17", "502.17", "502.17.1", "502.17.1.4", "502.18"}},
      {true, "502.18", "", {"502.18", "503.1", "5021.3"}},
      {true, "502.17", "502.17", {"502.17", "502.17", "502.17.1", "502.17.1.4"}},
      {true, "502.17.1", "502.17.1", {"502.17.1", "502.17.1.4"}},
      {true, "502.17.1.4", "503", {"502.17.1.4", "502.18", "503.1"}},
      {true, "няма", "без цифри", all},
      {true, "№ 503", "", {"503.1", "5021.3"}},
      {true, "502.", "502..1", all},  // still being typed: no bound
  };
  for (const RangeCase& c : cases) {
    Bounds(dialog, c.checked, c.min, c.max);
    EXPECT_EQ(Column(*dialog.dgKadReg, "Identm"), c.numbers) << c.checked << " '" << c.min << "' '" << c.max << "'";
  }
  // The ended right shows when not only the valid ones are asked for.
  Bounds(dialog, true, "502.17", "502.17");
  // With the range still at 502.17 the click gives five rows: three rights of the land, now with
  // the ended one of Стоян, one right of the building, and the object with no owner.
  dialog.cbNoHist->click();
  EXPECT_EQ(Column(*dialog.dgKadReg, "OwnerName"), (Numbers{"Мария", "Стоян", "Стоян", "Мария", ""}));
}

TEST_F(SpravkiTest, ThePropertiesAndOwnersTablesKeepTheirRanges) {
  Register();
  TSpravkiDlg& dialog = Dialog();
  dialog.pcReports->setCurrentIndex(TSpravkiDlg::kTablePage);
  ChooseTable(dialog, TSpravkiTexts::kImoti);
  EXPECT_EQ(dialog.kadRegOgr->title().toStdString(), "Ограничение по Номер на имот");
  // isHidden asks about the widget's own state, whatever its parents show.
  EXPECT_FALSE(dialog.kadRegOgr->isHidden());
  // This table has one row for each property, so 502.17 comes once here, unlike in the register.
  const Numbers all{"502.17", "502.17.1", "502.17.1.4", "502.18", "503.1", "5021.3"};
  // The bounds may differ in length. From 502.17.1 to 502.17 the lower one compares three parts
  // and drops the land itself, while the upper one compares two and keeps the building and the
  // object.
  const RangeCase properties[] = {
      {false, "503", "", all},
      {true, "", "502", {"502.17", "502.17.1", "502.17.1.4", "502.18"}},
      {true, "502.17.1", "502.17", {"502.17.1", "502.17.1.4"}},
      {true, "503", "", {"503.1", "5021.3"}},
      {true, "x", "y", all},
  };
  for (const RangeCase& c : properties) {
    Bounds(dialog, c.checked, c.min, c.max);
    EXPECT_EQ(Column(*dialog.dgTables, "IDENTM"), c.numbers) << c.checked << " '" << c.min << "' '" << c.max << "'";
  }
  ChooseTable(dialog, TSpravkiTexts::kPersons);
  EXPECT_EQ(dialog.kadRegOgr->title().toStdString(), "Ограничение по ЕГН/БУЛСТАТ");
  EXPECT_TRUE(dialog.ebMin->text().isEmpty()) << "a new table starts without bounds";
  // These numbers are compared as text, not by parts or by value: an upper bound of "7" keeps
  // 5001011111, which sorts before it, and drops 7001012222, which is longer than the bound it
  // starts with.
  const RangeCase owners[] = {
      {true, "", "", {"5001011111", "7001012222", "9001014444"}},
      {true, "6", "", {"7001012222", "9001014444"}},
      {true, "5001011111", "7001012222", {"5001011111", "7001012222"}},
      {true, "", "7", {"5001011111"}},
  };
  for (const RangeCase& c : owners) {
    Bounds(dialog, c.checked, c.min, c.max);
    EXPECT_EQ(Column(*dialog.dgTables, "PERSON"), c.numbers) << "'" << c.min << "' '" << c.max << "'";
  }
  // Tables without a range hide the box and the filter.
  ChooseTable(dialog, TSpravkiTexts::kOgr);
  EXPECT_TRUE(dialog.kadRegOgr->isHidden());
  EXPECT_TRUE(dialog.rgFilter->isHidden());
}

TEST_F(SpravkiTest, EachFilterListsItsRowsAndSwitchesTheRangeOff) {
  Register();
  TSDImotCommonData withStreet;
  // The record is read before the edit so that its number and areas are written back unchanged.
  // Giving 502.17 a street and a locality makes it the one property that filters 2 and 3 must
  // leave out.
  Cad().Imoti().GetImotCommon(land_, withStreet);
  withStreet.ulic = Cad().Ulici().AddRechnik({doc_->EKNM, 1, "ул. ", "Витоша"});
  withStreet.mestnost = Cad().Mestnosti().AddRechnik({doc_->EKNM, 1, "м. ", "Лозята"});
  Cad().Imoti().EditImotCommon(land_, withStreet, false);
  TSpravkiDlg& dialog = Dialog();
  dialog.pcReports->setCurrentIndex(TSpravkiDlg::kTablePage);
  ChooseTable(dialog, TSpravkiTexts::kImoti);
  ASSERT_TRUE(dialog.rgFilter->isVisible());
  Bounds(dialog, true, "503", "");
  // Filter 1 lists what no right refers to: properties without rights, the person without a
  // property and the unused document.
  struct Case {
    int table, filter;
    const char* field;
    Numbers rows;
  } cases[] = {
      {TSpravkiTexts::kImoti, 1, "IDENTM", {"502.17.1.4", "502.18"}},
      {TSpravkiTexts::kImoti, 2, "IDENTM", {"502.17.1", "502.17.1.4", "502.18", "5021.3", "503.1"}},
      {TSpravkiTexts::kImoti, 3, "IDENTM", {"502.17.1", "502.17.1.4", "502.18", "5021.3", "503.1"}},
      {TSpravkiTexts::kPersons, 1, "NAME", {"Без имот"}},
      {TSpravkiTexts::kDocs, 1, "DOCNUM", {"неизползван"}},
  };
  for (const Case& c : cases) {
    // The table is chosen again only when it changes, so filters 2 and 3 are reached straight from
    // another filter.
    if (dialog.cbTables->currentIndex() != c.table) ChooseTable(dialog, c.table);
    ChooseFilter(dialog, c.filter);
    auto rows = Column(*dialog.dgTables, c.field);
    // The order becomes that of text, so 5021.3 stands before 503.1 in the expected rows.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, c.rows) << c.table << " " << c.filter;
    EXPECT_FALSE(dialog.kadRegOgr->Checked());
    EXPECT_FALSE(dialog.kadRegOgr->isEnabled());
    EXPECT_FALSE(dialog.ebMin->isEnabled());
  }
  // The first button enables the range box but leaves it unchecked, so the old bound of 503 does
  // not come back by itself. The table is still the documents, and Register made seven of them.
  ChooseFilter(dialog, 0);
  EXPECT_TRUE(dialog.kadRegOgr->isEnabled());
  EXPECT_FALSE(dialog.kadRegOgr->Checked());
  EXPECT_EQ(Column(*dialog.dgTables, "DOCNUM").size(), 7u);
  // The streets show their prefix before the name.
  ChooseTable(dialog, TSpravkiTexts::kUlici);
  // The prefix was stored with its trailing space, "ул. ", and Titles skips hidden columns, so two
  // titles remain.
  EXPECT_EQ(Column(*dialog.dgTables, "NAME"), (Numbers{"ул. Витоша"}));
  EXPECT_EQ(Titles(*dialog.dgTables), (Numbers{"ЕКНМ", "Име"}));
  dialog.pcReports->setCurrentIndex(TSpravkiDlg::kRegisterPage);
  EXPECT_TRUE(dialog.rgFilter->isHidden());
  // One range box serves both pages and is moved between them, so its parent tells which page it
  // belongs to now.
  EXPECT_EQ(dialog.kadRegOgr->parentWidget(), dialog.TabSheet1);
}

TEST_F(SpravkiTest, ThePadPageComesWithAPadDatabaseAndFailsClean) {
  CSDPad* pad = Cad().GetPad();
  ASSERT_NE(pad, nullptr);
  // The rows go in by SQL before the dialog is made, and in the order of their references: street,
  // address, property, person, then the ownership row that joins the last two.
  semantic::execSql(*pad->Database,
                    "INSERT INTO ULIC (ID, CODE, TYPE, NAME, EKATTE) VALUES (1, 10, 'ул.', 'Вапцаров', '68134')");
  semantic::execSql(*pad->Database,
                    "INSERT INTO ADDRESS (ID, CODE, ULIC_ID, ADDRNUM, MAHALA) VALUES (1, 1, 1, '5', 'Център')");
  semantic::execSql(*pad->Database,
                    "INSERT INTO IMOTI (ID, CODE, NOMER1, DOCAREA, ADDRESS_ID) VALUES (1, 1, 'стар 1', 250.56, 1)");
  semantic::execSql(
      *pad->Database,
      "INSERT INTO PERSONS (ID, CODE, EGNBSTAT, SUBTYPE, NAME, ADDR_ID) VALUES (1, 1, '8001', 1, 'Пад Петров', 1)");
  semantic::execSql(*pad->Database, "INSERT INTO IM_OWN (IMOT_ID, PERSON_ID, DOCID1, DOCID2) VALUES (1, 1, 1, 2)");
  {
    // The block ends the life of this reference before dialog_ is reset below, so it cannot be
    // used after the dialog is gone.
    TSpravkiDlg& dialog = Dialog();
    EXPECT_TRUE(dialog.pcReports->isTabVisible(TSpravkiDlg::kPadPage));
    dialog.pcReports->setCurrentIndex(TSpravkiDlg::kPadPage);
    TDBHintGrid& grid = *dialog.dgPad;
    EXPECT_EQ(Column(grid, "OwnerName"), (Numbers{"Пад Петров"}));
    // Here the type is stored as "ул." without a space, so the space in the result is added when
    // the two fields are joined.
    EXPECT_EQ(Column(grid, "UlicaName"), (Numbers{"ул. Вапцаров"}));
    // Areas are shown with one decimal: 250.56 becomes 250.6.
    EXPECT_EQ(Column(grid, "DocArea"), (Numbers{"250.6"}));
    EXPECT_EQ(Titles(grid).front(), "Махала");
    EXPECT_EQ(Titles(grid).size(), 19u);
    dialog.cbPadSpravka->setCurrentIndex(TSpravkiTexts::kPadAparts);
    emit dialog.cbPadSpravka->activated(TSpravkiTexts::kPadAparts);
    EXPECT_EQ(Titles(grid).size(), 31u);
    // A report that cannot be read leaves no columns over a closed query and says why.
    semantic::execSql(*pad->Database, "DROP TABLE AP_OWN");
    // The same index is emitted again to run the report a second time, now without its table. The
    // 31 columns of the first run must go, or they would stand over a query that gives no rows.
    emit dialog.cbPadSpravka->activated(TSpravkiTexts::kPadAparts);
    EXPECT_EQ(grid.DataSet(), nullptr);
    EXPECT_TRUE(Titles(grid).empty());
    EXPECT_EQ(messages_, (std::vector<std::string>{"Справката по данни от PAD не може да бъде изпълнена."}));
  }
  // Without the PAD database the page is not offered.
  const std::string folder = doc_->Path;
  // Both paths are copied while the document still exists, because the next lines destroy what
  // they are read from.
  const std::filesystem::path padFolder = Cad().Folder + CSDCadaster::kPadFolderName;
  // The order matters: the dialog goes before the document it works over, and the document before
  // its folder, so that no database file is open when it is deleted. Until OpenMap returns, doc_
  // must not be used.
  dialog_.reset();
  manager_->Document.reset();
  std::filesystem::remove_all(padFolder);
  doc_ = &OpenMap(folder);
  ASSERT_TRUE(doc_->SetCurrentLayer(kCadastreLid, true));
  ASSERT_EQ(Cad().GetPad(), nullptr);
  TSpravkiDlg& without = Dialog();
  // The page is hidden and not removed, so the page constants stay valid as indexes.
  EXPECT_FALSE(without.pcReports->isTabVisible(TSpravkiDlg::kPadPage));
  EXPECT_EQ(without.cbTables->count(), 9);
}

TEST_F(SpravkiTest, ARegulationLayerOffersItsFourTablesAndRangesItsContours) {
  Register();
  ASSERT_TRUE(doc_->GetLayer(kRegulationLid, true));
  ASSERT_TRUE(doc_->SetCurrentLayer(kRegulationLid, true));
  auto& regulation = doc_->CurrentRegister<CSDRegulacia>();
  TSDZapovedData order;
  order.eknm = doc_->EKNM;
  order.docnum = "РД-7";
  order.izdatel = regulation.Izdateli().AddRechnik({doc_->EKNM, 1, "", "Кмет"});
  const std::int32_t orderId = regulation.Zapovedi().AddZapoved(order);
  std::int32_t contours[4];
  // Each row begins with the three parts a bound is compared with. {1, 12, 3} is shown as 12.III
  // and {2, 1, 1} as 1.I, so the first part takes part in the range without being shown.
  const int parts[4][4] = {{1, 12, 3, 0}, {1, 12, 4, 0}, {1, 13, 1, 0}, {2, 1, 1, 0}};
  for (int k = 0; k < 4; ++k) {
    TSDRegConturiData contur;
    contur.eknm = doc_->EKNM;
    contur.regnum = parts[k][0], contur.regkv = parts[k][1], contur.regpar = parts[k][2];
    // The first contour alone has an order and the known code 1; the others have code 9, which the
    // handler below reports as missing.
    contur.regzap = k == 0 ? orderId : 0;
    contur.otr = k == 0 ? 1 : 9;
    contur.grarea = 100.04;
    contours[k] = regulation.Conturi().AddContur(contur, 1000 + k);
  }
  TSDOtrejdaneData assignment;
  assignment.eknm = doc_->EKNM;
  // The assignment joins the second contour, 12.IV, to the land 502.17; the last table must show
  // these two numbers in place of the stored ids.
  assignment.reg_id = contours[1];
  assignment.cad_id = land_;
  regulation.Otrejdania().AddOtrejdane(assignment);
  TSpravkiDlg& dialog = Dialog();
  std::map<std::pair<int, int>, int> regReads;
  dialog.Texts().RegClfDescr = [&regReads](int type, int code) -> std::string {
    ++regReads[{type, code}];
    if (type == 1 && code == 1) return "жилищна";
    if (type == 3) throw std::runtime_error("the store is gone");  // not a missing code: it passes the cache
    throw ESemanticData("Няма такъв код");
  };
  EXPECT_TRUE(dialog.dgKadReg->DataSet() == nullptr) << "no register on a regulation layer";
  EXPECT_FALSE(dialog.pcReports->isTabVisible(TSpravkiDlg::kPadPage));
  ASSERT_EQ(dialog.cbTables->count(), 4);
  EXPECT_EQ(dialog.cbTables->itemText(3).toStdString(), "Придаваеми места");
  dialog.pcReports->setCurrentIndex(TSpravkiDlg::kTablePage);
  ChooseTable(dialog, TSpravkiTexts::kRegConturi);
  EXPECT_EQ(dialog.kadRegOgr->title().toStdString(), "Ограничение по Номер на парцел");
  // An upper bound of 1 keeps the three contours whose first part is 1 and drops 1.I, whose first
  // part is 2. From 1.12.4 to 1.12 leaves 12.IV, since 12.III falls below the minimum.
  const RangeCase cases[] = {
      {false, "", "", {"12.III", "12.IV", "13.I", "1.I"}},
      {true, "", "", {"12.III", "12.IV", "13.I", "1.I"}},
      {true, "", "1", {"12.III", "12.IV", "13.I"}},
      {true, "1.12.4", "1.12", {"12.IV"}},
      {true, "1.13", "", {"13.I", "1.I"}},
      {true, "букви", "букви", {"12.III", "12.IV", "13.I", "1.I"}},
  };
  for (const RangeCase& c : cases) {
    Bounds(dialog, c.checked, c.min, c.max);
    EXPECT_EQ(Column(*dialog.dgTables, "ID"), c.numbers) << c.checked << " '" << c.min << "' '" << c.max << "'";
  }
  // The range is switched off so that the column checks below see all four contours.
  Bounds(dialog, false, "", "");
  TDBHintGrid& grid = *dialog.dgTables;
  EXPECT_EQ(Column(grid, "REGZAP"), (Numbers{"РД-7", "", "", ""}));
  EXPECT_EQ(Column(grid, "GRAREA"), (Numbers{"100.0", "100.0", "100.0", "100.0"}));
  // The modes show the code, its text, or both as "(1)жилищна". The missing code 9 gives an empty
  // cell in each of them, even where the bare code is asked for.
  struct ModeCase {
    int mode;
    Numbers texts;
  } modes[] = {{0, {"1", "", "", ""}}, {1, {"жилищна", "", "", ""}}, {2, {"(1)жилищна", "", "", ""}}};
  for (const ModeCase& m : modes) {
    dialog.rgNomenType->findChildren<QRadioButton*>()[m.mode]->click();
    EXPECT_EQ(Column(grid, "OTR"), m.texts) << m.mode;
  }
  // A failing store gives empty cells, never an error into the paint.
  EXPECT_EQ(Column(grid, "HZASTR"), (Numbers{"", "", "", ""}));
  // The count of a failing pair depends on how often its cells are asked for, so it is taken out
  // before the exact comparison. The code is 0 because the contours never set that field.
  regReads.erase({3, 0});
  // Each pair of the territory and building manner columns read once: codes 1 and 9, and 0.
  EXPECT_EQ(regReads, (std::map<std::pair<int, int>, int>{{{1, 1}, 1}, {{1, 9}, 1}, {{2, 0}, 1}}));
  ChooseTable(dialog, TSpravkiTexts::kZapovedi);
  EXPECT_EQ(Column(grid, "IZDATEL"), (Numbers{"Кмет"}));
  ChooseTable(dialog, TSpravkiTexts::kOtrejdania);
  EXPECT_EQ(Column(grid, "REG_ID"), (Numbers{"12.IV"}));
  EXPECT_EQ(Column(grid, "CAD_ID"), (Numbers{"502.17"}));
  EXPECT_TRUE(dialog.kadRegOgr->isHidden());
  dialog.pcReports->setCurrentIndex(TSpravkiDlg::kTablePage);
  // With no table selected there is nothing to name, so the title is empty; index 0 then gives the
  // title of the first table of this layer.
  dialog.cbTables->setCurrentIndex(-1);
  EXPECT_EQ(dialog.PrintTitle(), "");
  dialog.cbTables->setCurrentIndex(0);
  EXPECT_EQ(dialog.PrintTitle(), "Таблица регулационни контури");
}

TEST_F(SpravkiTest, APrintedPageIsExportedWithTheTextsOfTheScreen) {
  Register();
  TSpravkiDlg& dialog = Dialog();
  // The click puts the settlement code before the numbers, hence " 68134.502.17" in the exported
  // file.
  dialog.cbEkatte->click();
  const std::string file = (dir_ / "register.txt").string();
  // The hooks outlive this test, so the previous ones are kept and put back after the export. The
  // chooser answers with a fixed path instead of opening a file dialog, and the opener reports
  // success without starting a program.
  const auto previous = GridExportHooks::SetSaveFileChooser(
      [file](QWidget*, const QString&, const QString&) { return QString::fromStdString(file); });
  const auto previousOpener = GridExportHooks::SetDocumentOpener([](const QString&) { return true; });
  QString title, told;
  // The answers are arranged before the print button is clicked, because that click returns only
  // after the modal windows have been closed.
  whenModal<TfrmSaveRep>([&](TfrmSaveRep* saver) {
    title = saver->Memo1->toPlainText();
    QTest::mouseClick(saver->rbTextFile, Qt::LeftButton, {}, QPoint(5, 10));
    // Saving waits for a zero timer because it brings up a message box of its own: this handler
    // must first return and have the answer to that box arranged.
    QTimer::singleShot(0, saver->Save_SB, [saver] { saver->Save_SB->click(); });
    whenModal<QMessageBox>([&told](QMessageBox* box) {
      told = box->text();
      box->accept();
      // Quitting is put off until the message box has left its own event loop. The form may be
      // gone by then, so the global pointer is tested first.
      QTimer::singleShot(0, [] {
        if (frmSaveRep) frmSaveRep->Quit_SB->click();
      });
    });
  });
  QTest::mouseClick(dialog.btnPrint, Qt::LeftButton);
  GridExportHooks::SetSaveFileChooser(previous);
  GridExportHooks::SetDocumentOpener(previousOpener);
  EXPECT_EQ(title.toStdString(), "Кадастрален регистър на недвижимите имоти");
  EXPECT_EQ(told.toStdString(), "Файлът е записан успешно.\n" + file) << "the register says where it was saved";
  const std::vector<std::string> rows = linesOf(runReader(TEXT_DUMP_SCRIPT, file), "ROW:");
  // One row of titles and seven register rows are needed, because the checks below index up to row
  // 7.
  ASSERT_GE(rows.size(), 8u);
  // Splits a row at the tabs after its first colon and keeps empty cells: "a", tab, tab, "b" gives
  // three. The last piece is added even when empty, which columns 17 and 18 rely on.
  auto cells = [&rows](int row) {
    std::vector<std::string> out;
    std::string line = rows[row].substr(rows[row].find(':') + 1);
    for (std::size_t from = 0;;) {
      const std::size_t tab = line.find('\t', from);
      out.push_back(line.substr(from, tab - from));
      if (tab == std::string::npos) return out;
      from = tab + 1;
    }
  };
  EXPECT_EQ(cells(0), Titles(*dialog.dgKadReg));
  // The first right of 502.17 as the screen shows it, every cell by its handler.
  const std::vector<std::string> first = cells(1);
  ASSERT_EQ(first.size(), 19u);
  // The values follow from the fixture: the area is 10 * 17 + 0.5 = 170.5, and the whole share 1/1
  // leaves column 17 empty.
  for (const auto& [column, text] :
       std::vector<std::pair<int, std::string>>{{0, " 68134.502.17"},
                                                {2, "Поземлен имот"},
                                                {3, "170.5"},
                                                {6, "урбанизирана 14"},
                                                {9, "Мария"},
                                                {12, "нотариален акт"},
                                                {13, "Служба по вписванията, 12, 05.03.2024"},
                                                {14, "собственост"},
                                                {16, "частна"},
                                                {17, ""},
                                                {18, ""}})
    EXPECT_EQ(first[column], text) << column;
  // Rows 1 and 2 are the current rights of the land, so row 3 is the building. Its right was
  // stored with -1 and 25, which is shown as a percentage.
  EXPECT_EQ(cells(3)[17], "25.0%");
  EXPECT_EQ(cells(4)[2], "Самостоятелен обект в сграда");
  EXPECT_EQ(cells(7)[0], " 68134.5021.3");
}

class SpravkiMainWindowTest : public shell_test::MainWindowTest {
protected:
  // The base goes first, since the registrations use the windows and the manager it prepares.
  void SetUp() override {
    MainWindowTest::SetUp();
    RegisterWordReports(windows_, *manager_);
    RegisterSpravki(windows_);
  }
  // The window goes before the document it shows. The reports maker is set through a free function
  // and not held by the fixture, so it is emptied by hand.
  void TearDown() override {
    window_.reset();
    manager_->Document.reset();
    SetMapReportsMaker({});
    MainWindowTest::TearDown();
  }
};

TEST_F(SpravkiMainWindowTest, QueriesOfTheDocumentsMenuOpenTheDialogOverTheCurrentLayer) {
  CMapDocument& map = NewMap("Село", 1234);
  ASSERT_TRUE(map.GetLayer(kCadastreLid, true));
  ASSERT_TRUE(map.SetCurrentLayer(kCadastreLid, true));
  TSDImotCommonData number;
  number.eknm = 1234;
  number.identm = 502;
  number.identi = 17;
  map.RegisterOf<CSDCadaster>(kCadastreLid)->Imoti().AddImot(number, 0);
  bool shown = false;
  std::vector<std::string> numbers, tabs;
  // The handler runs while the menu action is still inside the modal dialog. It copies what it
  // sees into locals, because the dialog no longer exists when the checks run.
  whenModal<TSpravkiDlg>([&](TSpravkiDlg* dialog) {
    shown = true;
    dialog->cbEkatte->click();
    numbers = spravki_test::Column(*dialog->dgKadReg, "Identm");
    for (int i = 0; i < dialog->pcReports->count(); ++i)
      if (dialog->pcReports->isTabVisible(i)) tabs.push_back(dialog->pcReports->tabText(i).toStdString());
    // The tables page is opened before leaving, so that the check after closing also covers a
    // dialog that has shown this page.
    dialog->pcReports->setCurrentIndex(TSpravkiDlg::kTablePage);
    QTest::mouseClick(dialog->btnExit, Qt::LeftButton);
  });
  Act("acSpravki")->trigger();
  // Without this check a dialog that never came up would show merely as empty lists.
  ASSERT_TRUE(shown);
  // The settlement code is padded to five digits: 1234 becomes 01234.
  EXPECT_EQ(numbers, (std::vector<std::string>{" 01234.502.17"}));
  EXPECT_EQ(tabs, (std::vector<std::string>{"Кадастрален регистър", "По таблица", "По данни от PAD"}));
  EXPECT_FALSE(map.RegisterOf<CSDCadaster>(kCadastreLid)->Imoti().Table().isOpen())
      << "closing closes the cadastre's tables";
  // The next use opens the closed databases again.
  whenModal<TSpravkiDlg>([&](TSpravkiDlg* dialog) {
    numbers = spravki_test::Column(*dialog->dgKadReg, "Identm");
    dialog->reject();
  });
  Act("acSpravki")->trigger();
  // The number comes without its code this time: the check box clicked in the first dialog does
  // not carry over to the next one.
  EXPECT_EQ(numbers, (std::vector<std::string>{"502.17"}));
  EXPECT_TRUE(window_->findChildren<TSpravkiDlg*>().isEmpty()) << "a closed dialog is released";
}

}  // namespace spravki_dlg_test

namespace spravki_dlg_test {

TEST_F(SpravkiTest, ALayerOfAnotherKindLeavesEveryPageEmpty) {
  // The cadastre is filled first, so the empty pages come from the kind of the current layer and
  // not from a lack of data.
  Register();
  ASSERT_TRUE(doc_->GetLayer(kForestryLid, true));
  ASSERT_TRUE(doc_->SetCurrentLayer(kForestryLid, true));
  // The precondition of the test: the current layer gives no cadastre register, and the dialog has
  // to open without one.
  ASSERT_EQ(doc_->RegisterOf<CSDCadaster>(doc_->CurrentLID()), nullptr);
  TSpravkiDlg& dialog = Dialog();
  EXPECT_EQ(dialog.dgKadReg->DataSet(), nullptr);
  EXPECT_EQ(dialog.cbTables->count(), 0);
  EXPECT_FALSE(dialog.pcReports->isTabVisible(TSpravkiDlg::kPadPage));
  dialog.pcReports->setCurrentIndex(TSpravkiDlg::kTablePage);
  EXPECT_EQ(dialog.dgTables->DataSet(), nullptr);
  EXPECT_EQ(dialog.PrintTitle(), "");
  // Such a layer is an ordinary state and not a failure, so the user is told nothing.
  EXPECT_TRUE(messages_.empty());
}

}  // namespace spravki_dlg_test
