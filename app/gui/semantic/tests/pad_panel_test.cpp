// The PAD search and fill panel over a real map with a PAD side database: the button only with
// the database, the host's size as the panel opens and closes, the searches with quotes and blanks,
// the columns and their texts, the fills of the property, right and person sheets, and the fill
// rules of each sheet and kind on their own.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <map>
#include <vector>

#include "app/core/semantic/pad/sd_pad.h"
#include "app/gui/semantic/cadastre/imot_sd_sheet_dlg.h"
#include "app/gui/semantic/cadastre/person_sd_sheet_dlg.h"
#include "app/gui/semantic/pad/pad_fill.h"
#include "app/gui/semantic/pad/pad_search_panel.h"
#include "app/gui/semantic/tests/named_controls.h"
#include "app/gui/semantic/tests/prava_sheets_fixture.h"
#include "formkit/clf_selector.h"
#include "formkit/data_set_model.h"
#include "formkit/date_utils.h"
#include "formkit/db_hint_grid.h"

namespace pad_panel_test {

using semwin_test::CadastreWindowTest;
using semwin_test::PravaSheetsTest;
using Wnd = TSemanticDataViewWnd;

class PadPanelTest : public PravaSheetsTest {
protected:
  void SetUp() override {
    PravaSheetsTest::SetUp();
    CSDPad* pad = Cadaster().GetPad();
    ASSERT_NE(pad, nullptr) << "a new map has its PAD database";
    const double june = sheets::DayOf(QDate(2019, 6, 1));
    for (const char* sql :
         {"INSERT INTO ULIC (ID, CODE, TYPE, NAME, EKATTE) VALUES (1, 10, 'ул.', 'Вапцаров', '68134')",
          "INSERT INTO ADDRESS (ID, CODE, ULIC_ID, ADDRNUM, ADDRWH, MAHALA) VALUES (1, 1, 1, '5''', 'А', 'Център')",
          "INSERT INTO ADDRESS (ID, CODE, ULIC_ID, ADDRNUM, ADDRWH, MAHALA) VALUES (2, 2, 1, '7', '', 'Център')",
          "INSERT INTO IZDATELI (ID, CODE, NAME) VALUES (1, 1, 'Община')",
          "INSERT INTO IMOTI (ID, CODE, NOMER1, DOCAREA, DOCTYPE, DOCNO, DOCDATE, DOCIZD_ID, ADDRESS_ID, ADDRALL)"
          " VALUES (1, 1, 'стар 1', 250.5, 'НА', '15/99', :june, 1, 1, 'ул. Вапцаров 5''')",
          "INSERT INTO IMOTI (ID, CODE, NOMER1, DOCNO, ADDRESS_ID) VALUES (2, 2, 'стар 2', '16', 2)",
          "INSERT INTO SGRADI (ID, CODE, IMOT_ID, NOMER, ET, ET1) VALUES (1, 1, 2, 3, 8, 6)",
          "INSERT INTO APARTS (ID, CODE, SGRADA_ID, NOMER, VID, CONSTR, GODINA, VIDS, DOCAREA, ADDRET, ADDRAP)"
          " VALUES (1, 1, 1, 4, 'жилище', 2, 1975, 1, 80.25, '3', '12')",
          "INSERT INTO PERSONS (ID, CODE, EGNBSTAT, SUBTYPE, NAME, NSTATE, ADDR_ID, ADDRET, ADDRAP)"
          " VALUES (1, 1, '8001', 1, 'Пад Петров', 'BG', 1, '2', '5')",
          "INSERT INTO PERSONS (ID, CODE, EGNBSTAT, SUBTYPE, NAME, ADDR_ID) VALUES (2, 2, '8002', 2, 'Пад Иванова', 2)",
          "INSERT INTO IM_OWN (IMOT_ID, PERSON_ID, DOCID1, DOCID2, BEG_DATE) VALUES (1, 1, -1, 33.33, :june)",
          "INSERT INTO IM_OWN (IMOT_ID, PERSON_ID, DOCID1, DOCID2) VALUES (2, 2, 1, 2)",
          "INSERT INTO AP_OWN (APART_ID, PERSON_ID, DOCID1, DOCID2) VALUES (1, 1, 1, 2)"}) {
      semantic::SqlParams params;
      if (std::string(sql).find(":june") != std::string::npos) params = {{"june", june}};
      semantic::execSql(*pad->Database, sql, params);
    }
    manager_->NotifyDataChanged(CDocViewBase::kPadDataChanged);
    window_->resize(1600, 1100);
    window_->show();
    frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
  }
  TPadSearchPanel* Panel() const { return sheet->gbPadSearch; }
  TImotSDSheetDlg* ImotSheet() const { return static_cast<TImotSDSheetDlg*>(window->SheetForm(Wnd::kImotSheet)); }
  // The property's columns as the database holds them, as texts.
  QStringList Stored(std::int32_t imot, const std::vector<const char*>& columns) {
    std::string sql = "SELECT ";
    for (const char* column : columns) sql += std::string(column) + (column == columns.back() ? "" : ", ");
    db::Query q(Cadaster().Database, sql + " FROM IMOTI WHERE ID = :i");
    q.param("i") = imot;
    q.open();
    QStringList values;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) values << QString::fromStdString(q.field(i).asString());
    return values;
  }
  // The titles of the grid's columns as they stand.
  static QStringList Titles(const TPadSearchPanel& panel) {
    QStringList titles;
    const QHeaderView* header = panel.dgFound->horizontalHeader();
    for (int place = 0; place < header->count(); ++place) {
      const int column = header->logicalIndex(place);
      if (!panel.dgFound->isColumnHidden(column)) titles << panel.dgFound->Model()->TitleCaption(column);
    }
    return titles;
  }
  static QString Cell(const TPadSearchPanel& panel, int row, const char* field) {
    TDataSetModel* model = panel.dgFound->Model();
    return model->data(model->index(row, panel.padQuery()->fieldByName(field).position())).toString();
  }
  static int Rows(const TPadSearchPanel& panel) { return panel.padQuery() ? panel.padQuery()->recordCount() : -1; }
  // The user double-clicks the first row.
  static void DoubleClickFirstRow(const TPadSearchPanel& panel) {
    TDBHintGrid* grid = panel.dgFound;
    int place = 0;
    while (grid->isColumnHidden(grid->horizontalHeader()->logicalIndex(place))) ++place;
    const QModelIndex first = grid->model()->index(0, grid->horizontalHeader()->logicalIndex(place));
    const QPoint at = grid->visualRect(first).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
  }
  static void Search(TPadSearchPanel& panel, const QString& number) {
    panel.ebPadNum->setText(number);
    QTest::mouseClick(panel.btnSearch, Qt::LeftButton);
  }

  // The sheets that hold the panel, each with the way the user brings it up.
  struct Host {
    const char* what;
    std::function<void()> show;
    TPadSearchPanel* panel;
  };
  std::vector<Host> Hosts() {
    auto* person = static_cast<TPersonSDSheetDlg*>(window->SheetForm(Wnd::kPersonSheet));
    return {Host{"right", [this] { window->NewPravo(land, ivan); }, sheet->gbPadSearch},
            Host{"person", [this] { window->ShowPerson(ivan); }, person->gbPadSearch},
            Host{"property", [this] { window->ShowImot(building); }, ImotSheet()->gbPadSearch}};
  }
  // The host's sheet in a normal window, come to from another page.
  void ShowInNormalWindow(const Host& host) {
    frame->setWindowState(Qt::WindowNoState);
    window->ShowPersonsSearch();
    host.show();
  }

  QMdiSubWindow* frame = nullptr;
};

TEST_F(PadPanelTest, TogglingThePanelWidensANormalWindowAndOnlyRenamesTheButtonOfAMaximisedOne) {
  for (const Host& host : Hosts()) {
    SCOPED_TRACE(host.what);
    ShowInNormalWindow(host);
    QPushButton* button = host.panel->btnPad;
    ASSERT_TRUE(button->isVisible()) << "the map has its PAD database";
    EXPECT_EQ(button->text(), "От PAD>>");
    EXPECT_FALSE(host.panel->isVisible());
    const QSize closed = frame->size();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(host.panel->isVisible());
    EXPECT_EQ(button->text(), "От PAD<<");
    EXPECT_GT(frame->width(), closed.width());
    EXPECT_EQ(frame->height(), closed.height());
    QCoreApplication::processEvents();
    EXPECT_TRUE(host.panel->parentWidget()->rect().contains(host.panel->geometry())) << "the open panel is not cut off";
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->text(), "От PAD>>");
    EXPECT_EQ(frame->size(), closed) << "twice: the former width";

    frame->setWindowState(Qt::WindowMaximized);
    QCoreApplication::processEvents();
    const QSize maximised = frame->size();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->text(), "От PAD<<");
    EXPECT_EQ(frame->size(), maximised);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->text(), "От PAD>>");
    EXPECT_EQ(frame->size(), maximised);
  }
  frame->setWindowState(Qt::WindowNoState);
}

// A window the user sized and placed otherwise than its sheets ask for keeps its size beside the
// open panel and comes back as it stood, though the open panel moved it left to stay within the area.
TEST_F(PadPanelTest, ClosingThePanelReturnsTheWindowToThePlaceAndSizeItHadBeforeOpening) {
  for (const Host& host : Hosts()) {
    SCOPED_TRACE(host.what);
    ShowInNormalWindow(host);
    const QWidget* area = frame->parentWidget();
    const QSize chosen = frame->size() + QSize(137, 41);
    frame->resize(chosen);
    frame->move(area->width() - chosen.width() - 3, 20);
    const QRect before = frame->geometry();
    ASSERT_EQ(before.size(), chosen);
    ASSERT_TRUE(area->rect().contains(before)) << "the area holds the window";
    QPushButton* button = host.panel->btnPad;
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(host.panel->isVisible());
    EXPECT_EQ(frame->size(), chosen + QSize(TPadSearchPanel::kDesignWidth, 0)) << "the panel beside what was";
    EXPECT_EQ(frame->x(), area->width() - frame->width()) << "moved left to stay within the area";
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_FALSE(host.panel->isVisible());
    EXPECT_EQ(frame->geometry(), before);
  }
}

TEST_F(PadPanelTest, SearchesFindTheTypedTextsAndShowTheirColumns) {
  window->NewPravo(land, ivan);
  QTest::mouseClick(Panel()->btnPad, Qt::LeftButton);
  // The street by its code; the number with the user's quote finds itself, blanks around it count
  // for nothing on the property search, a wildcard is a character.
  sheets::Select(Panel()->clfPadUlici, 1);
  ASSERT_NE(Panel()->clfPadUlici->GetSelectedClfData(), nullptr);
  for (const auto& [number, rows] : {std::pair{"5'", 1}, std::pair{" 5' ", 1}, std::pair{"%", 0}, std::pair{"", 2}}) {
    Search(*Panel(), number);
    EXPECT_EQ(Rows(*Panel()), rows) << number;
  }
  Search(*Panel(), "5'");
  EXPECT_EQ(Titles(*Panel()), (QStringList{"Махала", "Улица", "Номер", "Вход", "Собственици", "ЕГН/БУЛСТАТ", "Етаж",
                                           "Ап.", "Адрес на собств.", "Тип на субекта", "Идеална част",
                                           "Дата на регистрация", "Стар кад. номер", "Площ", "Тип на документа",
                                           "№ на документа", "Дата на документа", "Издател", "Пълен адрес на имота"}));
  EXPECT_EQ(Cell(*Panel(), 0, "UlicaName"), "ул. Вапцаров");
  EXPECT_EQ(Cell(*Panel(), 0, "IdealCh"), "33.3%");
  EXPECT_EQ(Cell(*Panel(), 0, "OwnerType"), "(1)Физическо лице");
  EXPECT_EQ(Cell(*Panel(), 0, "BegDate"), "01.06.2019");
  EXPECT_EQ(Cell(*Panel(), 0, "DocArea"), "250.5");
  // The owner alone.
  Panel()->clfPadUlici->UnselectClf();
  Choose(Panel()->clfPadPersons, "8002");
  Search(*Panel(), "");
  ASSERT_EQ(Rows(*Panel()), 1);
  EXPECT_EQ(Cell(*Panel(), 0, "IdealCh"), "1/2");

  // A building lists apartments with their owners.
  window->NewPravo(building, ivan);
  Panel()->clfPadPersons->UnselectClf();
  Search(*Panel(), "");
  ASSERT_EQ(Rows(*Panel()), 1);
  EXPECT_EQ(Titles(*Panel()).size(), 31);
  EXPECT_EQ(Cell(*Panel(), 0, "ApConstr"), "(2)Монолитна");
  EXPECT_EQ(Cell(*Panel(), 0, "ApVids"), "(1)Частна");
  EXPECT_EQ(Cell(*Panel(), 0, "ApIdealCh"), "1/2");

  // The persons search takes number and entrance as they stand.
  auto* person = static_cast<TPersonSDSheetDlg*>(window->SheetForm(Wnd::kPersonSheet));
  window->ShowPerson(ivan);
  TPadSearchPanel& persons = *person->gbPadSearch;
  for (const auto& [number, rows] : {std::pair{"5'", 1}, std::pair{" 5'", 0}, std::pair{"", 2}}) {
    Search(persons, number);
    EXPECT_EQ(Rows(persons), rows) << number;
  }
  EXPECT_EQ(Titles(persons), (QStringList{"Махала", "Улица", "Номер", "Вход", "Етаж", "Ап.", "Държава", "Нас. място",
                                          "ЕГН/БУЛСТАТ", "Име", "Тип на субекта", "Пълен адрес"}));
}

TEST_F(PadPanelTest, AFoundRowFillsOnlyEmptyFieldsOfARightAndOverwritesAnOwnersFields) {
  // A land property: the percentage as a fraction, the typed number kept, the date replaced.
  window->NewPravo(land, ivan);
  Type(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocnum"), "мой");
  Search(*Panel(), "5'");
  ASSERT_EQ(Rows(*Panel()), 1);
  QTest::mouseClick(Panel()->btnPad, Qt::LeftButton);
  DoubleClickFirstRow(*Panel());
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocnum")->text(), "мой");
  EXPECT_EQ(semwin_test::Named<QDateEdit>(*sheet->GetPageControl(), "DocDateDTP")->date(), QDate(2019, 6, 1));
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edChPart")->text(), "3333");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edZnPart")->text(), "10000");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocarea")->text(), "250.5");
  EXPECT_EQ(Count("PRAVA"), 0) << "nothing written until the save";
  sheet->SaveBtn->click();
  EXPECT_EQ(Rights(land), std::vector<std::string>{"Иван: 3333/10000"});

  // A building: the apartment's kind of ownership, share and area.
  window->NewPravo(building, maria);
  Search(*Panel(), "");
  DoubleClickFirstRow(*Panel());
  ASSERT_NE(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfVids")->GetSelectedClfData(), nullptr);
  EXPECT_EQ(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfVids")->GetSelectedClfData()->Number, 1);
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edChPart")->text(), "1");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edZnPart")->text(), "2");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocarea")->text(), "80.25");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocnum")->text(), "16");

  // The owner's sheet takes every value the row has, over what the user typed.
  auto* person = static_cast<TPersonSDSheetDlg*>(window->SheetForm(Wnd::kPersonSheet));
  window->ShowPerson(ivan);
  semwin_test::Named<QLineEdit>(*person->GetPageControl(), "edName")->setText("Друг");
  semwin_test::Named<QLineEdit>(*person->GetPageControl(), "edNumber")->setText("1");
  Search(*person->gbPadSearch, "5'");
  DoubleClickFirstRow(*person->gbPadSearch);
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*person->GetPageControl(), "edName")->text(), "Пад Петров");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*person->GetPageControl(), "edNumber")->text(), "8001");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*person->GetPageControl(), "AddrNumEdit")->text(), "5'");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*person->GetPageControl(), "AddrVhodEdit")->text(), "А");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*person->GetPageControl(), "AddrEtEdit")->text(), "2");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*person->GetPageControl(), "edCountry")->text(), "BG");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*person->GetPageControl(), "edEknm")->text(), "68134");
  ASSERT_NE(semwin_test::Named<TClfSelector>(*person->GetPageControl(), "clfSubtype")->GetSelectedClfData(), nullptr);
  EXPECT_EQ(semwin_test::Named<TClfSelector>(*person->GetPageControl(), "clfSubtype")->GetSelectedClfData()->Number, 1);
  TSDPersonData stored;
  Cadaster().Persons().GetPerson(ivan, stored);
  EXPECT_EQ(stored.name, "Иван") << "nothing written until the save";
}

TEST_F(PadPanelTest, AFoundRowFillsOnlyTheEmptyControlsOfAPropertyAndItsSaveStoresThem) {
  TImotSDSheetDlg* imot = ImotSheet();
  struct Fill {
    const char* what;
    std::int32_t id;
    const char* number;  // searched for
    std::vector<std::pair<QLineEdit*, QString>> typed, shown;
    std::vector<const char*> columns;
    QStringList stored;
  };
  const QString year1975 = QString::number(formkit::EncodeDate(1975, 1, 1));
  // The land takes a property row, the building the apartment row of the PAD building with 8 floors
  // of which 6 are above ground; a typed value stays.
  const Fill fills[] = {
      {"land",
       land,
       "5'",
       {{semwin_test::Named<QLineEdit>(*imot->GetPageControl(), "AddrNumEdit"), "9"}},
       {{semwin_test::Named<QLineEdit>(*imot->GetPageControl(), "AddrNumEdit"), "9"},
        {semwin_test::Named<QLineEdit>(*imot->GetPageControl(), "edOldIdent"), "стар 1"}},
       {"ADDRNUM", "OLDIDENT"},
       {"9", "стар 1"}},
      {"building",
       building,
       "",
       {{semwin_test::Named<QLineEdit>(*imot->GetPageControl(), "EtEdit"), "9"},
        {semwin_test::Named<QLineEdit>(*imot->GetPageControl(), "Et1Edit"), ""}},
       {{semwin_test::Named<QLineEdit>(*imot->GetPageControl(), "AddrNumEdit"), "7"},
        {semwin_test::Named<QLineEdit>(*imot->GetPageControl(), "AddrBlokEdit"), "3"},
        {semwin_test::Named<QLineEdit>(*imot->GetPageControl(), "EtEdit"), "9"},
        {semwin_test::Named<QLineEdit>(*imot->GetPageControl(), "Et1Edit"), "2"},
        {semwin_test::Named<QLineEdit>(*imot->GetPageControl(), "GodEdit"), "1975"}},
       {"ADDRNUM", "ADDRBLOK", "ET", "ET1", "CAST(GOD AS INTEGER)", "CONSTR"},
       {"7", "3", "9", "2", year1975, "2"}},
  };
  for (const Fill& fill : fills) {
    SCOPED_TRACE(fill.what);
    window->ShowImot(fill.id);
    ASSERT_EQ(ActiveTab(*window), "Имот");
    const QStringList before = Stored(fill.id, fill.columns);
    TPadSearchPanel& panel = *imot->gbPadSearch;
    if (panel.isHidden()) QTest::mouseClick(panel.btnPad, Qt::LeftButton);
    for (const auto& [edit, text] : fill.typed) Type(edit, text);
    // Enter in the panel's number searches; it does not save the sheet.
    Type(panel.ebPadNum, fill.number);
    QTest::keyClick(panel.ebPadNum, Qt::Key_Return);
    ASSERT_EQ(Rows(panel), 1);
    DoubleClickFirstRow(panel);
    for (const auto& [edit, text] : fill.shown) EXPECT_EQ(edit->text(), text) << edit->objectName().toStdString();
    EXPECT_EQ(Stored(fill.id, fill.columns), before) << "nothing written until the save";
    QTest::mouseClick(imot->SaveBtn, Qt::LeftButton);
    EXPECT_EQ(Stored(fill.id, fill.columns), fill.stored);
  }
  ASSERT_NE(semwin_test::Named<TClfSelector>(*imot->GetPageControl(), "clfConstr")->GetSelectedClfData(), nullptr);
  EXPECT_EQ(semwin_test::Named<TClfSelector>(*imot->GetPageControl(), "clfConstr")->GetSelectedClfData()->Number, 2)
      << "the building's construction from the row";
}

// The controls of a sheet by name, as the fill sees them.
struct FakeSheet : padfill::PadFillTarget {
  std::map<std::string, std::string> texts;
  std::map<std::string, std::optional<std::int32_t>> selections;
  std::map<std::string, double> dates;
  std::string Text(const char* control) const override {
    const auto found = texts.find(control);
    return found == texts.end() ? std::string() : found->second;
  }
  void SetText(const char* control, const std::string& text) override { texts[control] = text; }
  bool HasSelection(const char* control) const override {
    const auto found = selections.find(control);
    return found != selections.end() && found->second.has_value();
  }
  void SelectNumber(const char* control, std::optional<std::int32_t> number) override { selections[control] = number; }
  void SetDate(const char* control, double date) override { dates[control] = date; }
};

TEST_F(CadastreWindowTest, ThePadFillRulesOfEachSheetAndKind) {
  NewMap();
  db::Query row(
      Cadaster().Database,
      "SELECT '5' AS AddrNum, 'Б' AS AddrVhod, 3 AS SgradaNum, 6 AS SgradaEt1s, 8 AS SgradaEts, 1975 AS ApGodina,"
      " 2 AS ApConstr, '4' AS ApEt, '12' AS ApApart, 'стар' AS OldNum, NULL AS DocNum, 1 AS ApVids,"
      " -1 AS ApIdealCh, 12.5 AS ApIdealZn, NULL AS ApDocArea, 43000 AS DocDate");
  row.open();
  struct Case {
    padfill::PadSheet sheet;
    int kind;
    std::map<std::string, std::string> typed;
    std::map<std::string, std::string> texts;
  };
  using padfill::PadSheet;
  const Case cases[] = {
      {PadSheet::kImot, 0, {}, {{"AddrNumEdit", "5"}, {"edOldIdent", "стар"}}},
      {PadSheet::kImot,
       1,
       {},
       {{"AddrNumEdit", "5"}, {"AddrBlokEdit", "3"}, {"EtEdit", "6"}, {"Et1Edit", "2"}, {"GodEdit", "1975"}}},
      {PadSheet::kImot,
       1,
       {{"Et1Edit", "1"}, {"EtEdit", "9"}},
       {{"AddrNumEdit", "5"}, {"AddrBlokEdit", "3"}, {"EtEdit", "9"}, {"Et1Edit", "1"}, {"GodEdit", "1975"}}},
      {PadSheet::kImot,
       2,
       {},
       {{"AddrNumEdit", "5"}, {"AddrBlokEdit", "3"}, {"AddrVhodEdit", "Б"}, {"AddrEtEdit", "4"}, {"AddrApEdit", "12"}}},
      {PadSheet::kImot, 3, {}, {{"AddrNumEdit", "5"}}},
      {PadSheet::kPravo,
       2,
       {{"edDocnum", "мой"}},
       {{"edDocnum", "мой"}, {"edChPart", "1250"}, {"edZnPart", "10000"}, {"edDocarea", ""}}},
      {PadSheet::kPravo, 4, {}, {{"edDocnum", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases));
    FakeSheet target;
    target.texts = c.typed;
    padfill::FillFromRow(c.sheet, c.kind, row, target);
    EXPECT_EQ(target.texts, c.texts);
  }
  FakeSheet building;
  padfill::FillFromRow(PadSheet::kImot, 1, row, building);
  EXPECT_EQ(building.selections["clfConstr"], 2);
  FakeSheet right;
  right.selections["clfVids"] = 5;
  padfill::FillFromRow(PadSheet::kPravo, 1, row, right);
  EXPECT_EQ(right.selections["clfVids"], 5) << "a chosen kind of ownership stays";
  EXPECT_EQ(right.dates["DocDateDTP"], 43000);

  // Shares: a percentage as hundredths over 10 000, else both as integers.
  using Share = std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>>;
  EXPECT_EQ(padfill::IdealPart(-1, 33.33), Share(3333, 10000));
  EXPECT_EQ(padfill::IdealPart(-1, std::nullopt), Share(std::nullopt, std::nullopt));
  EXPECT_EQ(padfill::IdealPart(1, 2.0), Share(1, 2));
  EXPECT_EQ(padfill::IdealPart(std::nullopt, 3.0), Share(std::nullopt, 3));
}

TEST_F(CadastreWindowTest, WithoutAPadDatabaseTheSheetsOfferNoPadButton) {
  const std::string folder = NewMap().Path;
  const std::filesystem::path pad = Cadaster().Folder + CSDCadaster::kPadFolderName;
  ASSERT_TRUE(std::filesystem::is_directory(pad));
  ASSERT_TRUE(manager_->CloseDocument(true));
  std::filesystem::remove_all(pad);
  ASSERT_TRUE(window_->OpenMap(folder));
  ASSERT_EQ(Cadaster().GetPad(), nullptr);
  window_->show();
  Wnd* window = Open();
  const std::int32_t ivan = AddOwner("1", "Иван");
  semantic::execSql(*Cadaster().Database,
                    "INSERT INTO IMOTI (EKNM, IDENTM, IDENTI, IDENTN, IDENTA) VALUES (68134, 12, 345, 0, 0)");
  const auto land =
      static_cast<std::int32_t>(semantic::selectInts(*Cadaster().Database, "SELECT MAX(ID) FROM IMOTI")[0]);
  struct Sheet {
    const char* what;
    std::function<void()> show;
    Wnd::Sheet form;
  };
  const auto panelOf = [&](Wnd::Sheet form) -> TPadSearchPanel* {
    CSDViewPageBase* sheet = window->SheetForm(form);
    return sheet->GetPageControl()->findChild<TPadSearchPanel*>("gbPadSearch");
  };
  for (const Sheet& s : {Sheet{"person", [&] { window->ShowPerson(ivan); }, Wnd::kPersonSheet},
                         Sheet{"right", [&] { window->NewPravo(land, ivan); }, Wnd::kPravoSheet},
                         Sheet{"property", [&] { window->ShowImot(land); }, Wnd::kImotSheet}}) {
    SCOPED_TRACE(s.what);
    s.show();
    TPadSearchPanel* panel = panelOf(s.form);
    ASSERT_NE(panel, nullptr);
    QWidget* page = window->SheetForm(s.form)->GetPageControl();
    ASSERT_TRUE(page->isVisible());
    EXPECT_FALSE(panel->btnPad->isVisibleTo(page));
    panel->btnSearchClick();
    EXPECT_EQ(panel->padQuery(), nullptr) << "a search does nothing";
  }
}

}  // namespace pad_panel_test
