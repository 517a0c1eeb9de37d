// The rights of a property and the right sheet in the cadastre window over a real map: a right
// entered as a new user enters it, the answers to the test of the ideal parts, the document and
// the right written together, a shared document, the list's columns and classifier lookups,
// deletion, the controls of the right sheet. Messages are read through the message boxes' presenter.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "app/gui/semantic/cadastre/imoti_srch_sheet_dlg.h"
#include "app/gui/semantic/tests/named_controls.h"
#include "app/gui/semantic/tests/prava_sheets_fixture.h"
#include "formkit/clf_selector.h"
#include "formkit/data_set_model.h"
#include "formkit/db_hint_grid.h"
#include "formkit/tests/column_sizing.h"
#include "formkit/tests/shown_whole.h"

namespace prava_sheets_test {

using semwin_test::PravaSheetsTest;
using Wnd = TSemanticDataViewWnd;

constexpr const char* kCoOwnershipNew = "Новото право се въвежда като съсобственост?";
constexpr const char* kCoOwnershipEdited = "Правото е съсобственост?";
constexpr const char* kConflict = "Новото право е в конфликт със съществуващи! Да бъде ли въведено?";
constexpr const char* kExceeds = "Идеалните части на правата за този имот надвишават единица!";
constexpr const char* kShared =
    "Този документ се използва на повече от едно място.   Желаете ли да се обнови навсякъде ?";

// The texts the list shows in a column of its rows.
QStringList Column(const TPravaImotSDSheetDlg& list, const char* field) {
  QStringList texts;
  TDataSetModel* model = list.gridPrava->Model();
  const int column = list.Query()->fieldByName(field).position();
  for (int row = 0; row < model->rowCount(); ++row) texts << model->data(model->index(row, column)).toString();
  return texts;
}

TEST_F(PravaSheetsTest, ARightIsEnteredListedOpenedAndDeletedAsANewUserDoesIt) {
  // From the property search, the window's first page: the property by its number, then its rights.
  auto* search = static_cast<TImotiSrchSheetDlg*>(window->SheetForm(Wnd::kImotiSearch));
  search->edRaion->setText("12");
  search->edImot->setText("345");
  QTest::keyClick(search->edImot, Qt::Key_Return);
  ASSERT_EQ(search->Query()->recordCount(), 2);
  search->ActionListUpdate();
  search->acPrava->trigger();
  EXPECT_EQ(ActiveTab(*window), "Права върху имот");
  EXPECT_EQ(list->edImotNomer->text(), "12.345");
  EXPECT_FALSE(list->btnCopyFromImot->isVisibleTo(list->PravaSheet)) << "a land property copies from nothing";
  ASSERT_NE(list->Query(), nullptr);
  EXPECT_EQ(list->Query()->recordCount(), 0);
  for (QAction* action : {list->acGotoPravo, list->acGotoPerson, list->acDeletePravo})
    EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
  EXPECT_FALSE(list->NewPravoBtn->isEnabled()) << "no owner chosen";
  EXPECT_EQ(list->NewPravoBtn->text(), "Вписване...");

  // The owner chosen by his number; "Вписване..." opens a new right of this property for him.
  Choose(list->clfPersons, "7001");
  ASSERT_TRUE(list->NewPravoBtn->isEnabled());
  QTest::mouseClick(list->NewPravoBtn, Qt::LeftButton);
  ASSERT_EQ(ActiveTab(*window), "Право върху имот");
  EXPECT_EQ(sheet->edPersonName->text(), "Иван");
  EXPECT_EQ(sheet->edImotNomer->text(), "12.345");
  EXPECT_EQ(sheet->SaveBtn->text(), "Ново");
  EXPECT_TRUE(sheet->CancelBtn->isVisibleTo(sheet->PravoSheet));
  EXPECT_EQ(semwin_test::Named<QDateEdit>(*sheet->GetPageControl(), "RegDateDTP")->date(), QDate::currentDate());
  EXPECT_FALSE(semwin_test::Named<QCheckBox>(*sheet->GetPageControl(), "cbHasSrok")->isChecked());
  EXPECT_FALSE(semwin_test::Named<QDateEdit>(*sheet->GetPageControl(), "dtpSrok")->isEnabled());

  Choose(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfPravotype"), "1");
  Choose(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfDocType"), "1");
  Type(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocnum"), "12/2024");
  Type(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edChPart"), "1");
  Type(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edZnPart"), "2");
  QTest::mouseClick(sheet->SaveBtn, Qt::LeftButton);
  EXPECT_TRUE(boxes.empty()) << "nothing stands against the first right";
  EXPECT_EQ(Rights(land), std::vector<std::string>{"Иван: 1/2"});
  EXPECT_EQ(sheet->SaveBtn->text(), "Запис");
  EXPECT_FALSE(sheet->CancelBtn->isVisibleTo(sheet->PravoSheet));
  const std::int32_t saved = sheet->PravoId();
  EXPECT_GT(saved, 0);

  // Listed with its texts; Enter on the row opens it again.
  window->ShowImotPrava(land);
  EXPECT_EQ(Column(*list, "PersonName"), QStringList{"Иван"});
  EXPECT_EQ(Column(*list, "PravoType"), QStringList{"(1) Собственост"});
  EXPECT_EQ(Column(*list, "DocType"), QStringList{"(1) Нотариален акт"});
  EXPECT_EQ(Column(*list, "DocNomer"), QStringList{"12/2024"});
  EXPECT_EQ(Column(*list, "RegDate"), QStringList{"от " + QDate::currentDate().toString("dd.MM.yyyy")});
  list->ActionListUpdate();
  EXPECT_TRUE(list->acGotoPravo->isEnabled());
  semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edChPart")->clear();
  list->gridPrava->setFocus();
  list->gridPrava->setCurrentIndex(list->gridPrava->model()->index(0, 0));
  QTest::keyClick(list->gridPrava, Qt::Key_Return);
  EXPECT_EQ(ActiveTab(*window), "Право върху имот");
  EXPECT_EQ(sheet->PravoId(), saved);
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edChPart")->text(), "1");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edZnPart")->text(), "2");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocnum")->text(), "12/2024");

  // Deleted from the list's menu after the question; the document that only it used goes too.
  window->ShowImotPrava(land);
  list->gridPrava->setCurrentIndex(list->gridPrava->model()->index(0, 0));
  // The menu from the keyboard.
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(10, 10), list->gridPrava->mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(list->gridPrava, &menuKey);
  EXPECT_TRUE(list->mnuPrava->isVisible());
  EXPECT_TRUE(list->acDeletePravo->isEnabled());
  list->mnuPrava->hide();
  answers_ = {MessageBoxes::IDYES};
  list->acDeletePravo->trigger();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "Тази команда перманентно премахва правото на 'Иван' върху имота '12.345'. Потвърдете.");
  EXPECT_EQ(boxes.back().caption, "Внимание");
  EXPECT_EQ(boxes.back().flags, MessageBoxes::MB_YESNO | MessageBoxes::MB_ICONWARNING);
  EXPECT_TRUE(Rights(land).empty());
  EXPECT_EQ(Count("DOCS"), 0);
  EXPECT_EQ(list->Query()->recordCount(), 0) << "the list is read again";
}

// The test of the ideal parts against the rights in force, for a new right and for an edited one,
// each answer followed by what is stored.
TEST_F(PravaSheetsTest, EachCheckCodeIsAnsweredBeforeAnythingIsWritten) {
  struct Part {
    const char* ch;
    const char* zn;
  };
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> existing;  // of Мария
    Part tested;
    bool project;
    int answer;  // 0: no question expected
    const char* question;
    const char* caption;
    bool written;
  };
  const Case cases[] = {
      {"no other right", {}, {"1", "2"}, false, 0, nullptr, nullptr, true},
      {"co-ownership, Yes", {{1, 2}}, {"1", "2"}, false, MessageBoxes::IDYES, kCoOwnershipNew, "Потвърждение", true},
      {"co-ownership, No", {{1, 2}}, {"1", "2"}, false, MessageBoxes::IDNO, kCoOwnershipNew, "Потвърждение", false},
      {"within the tolerance",
       {{27, 50}},
       {"1", "2"},
       false,
       MessageBoxes::IDYES,
       kCoOwnershipNew,
       "Потвърждение",
       true},
      {"parts above one", {{2, 3}}, {"1", "2"}, false, 0, kExceeds, "Грешка", false},
      {"no part, Yes", {{1, 2}}, {"", ""}, false, MessageBoxes::IDYES, kConflict, "Внимание", true},
      {"the whole, No", {{1, 2}}, {"1", "1"}, false, MessageBoxes::IDNO, kConflict, "Внимание", false},
      {"a project owner", {{1, 1}}, {"1", "1"}, true, 0, nullptr, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t imot = AddImot(20, static_cast<int>(&c - cases), 0);
    for (const auto& [ch, zn] : c.existing) AddRight(imot, maria, ch, zn);
    const long long docs = Count("DOCS");
    boxes.clear();
    window->NewPravo(imot, ivan);
    Choose(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfPravotype"), "1");
    semwin_test::Named<QDateEdit>(*sheet->GetPageControl(), "RegDateDTP")->setDate(QDate(2021, 5, 5));
    Type(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edChPart"), c.tested.ch);
    Type(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edZnPart"), c.tested.zn);
    semwin_test::Named<QCheckBox>(*sheet->GetPageControl(), "cbProjOwner")->setChecked(c.project);
    Type(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocnum"),
         "акт 3");  // a document entered, written only with its right
    if (c.answer) answers_ = {c.answer};
    sheet->SaveBtn->click();
    if (c.question) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.question);
      EXPECT_EQ(boxes[0].caption, c.caption);
      EXPECT_FALSE(boxes[0].inTransaction);
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(Rights(imot).size(), c.existing.size() + (c.written ? 1 : 0));
    EXPECT_EQ(Count("DOCS"), docs + (c.written ? 1 : 0)) << "a document only with its right";
    EXPECT_EQ(sheet->SaveBtn->text(), c.written ? "Запис" : "Ново");
  }

  // An edited right: Мария 1/2 beside Иван 1/4, Иван's part changed.
  struct Edit {
    const char* zn;
    int answer;
    const char* question;
    const char* stored;
  };
  const std::int32_t imot = AddImot(21, 1, 0);
  AddRight(imot, maria, 1, 2.0);
  const std::int32_t edited = AddRight(imot, ivan, 1, 4.0);
  for (const Edit& e :
       {Edit{"2", MessageBoxes::IDNO, kCoOwnershipEdited, "Иван: 1/4"},
        Edit{"2", MessageBoxes::IDYES, kCoOwnershipEdited, "Иван: 1/2"}, Edit{"1", 0, kExceeds, "Иван: 1/2"}}) {
    SCOPED_TRACE(e.zn);
    window->ShowPravo(edited);
    boxes.clear();
    Type(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edZnPart"), e.zn);
    if (e.answer) answers_ = {e.answer};
    sheet->SaveBtn->click();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text, e.question);
    EXPECT_EQ(Rights(imot).back(), e.stored);
  }
}

// A new right gets a document only when the user entered one.
TEST_F(PravaSheetsTest, ANewRightGetsADocumentOnlyWhenOneWasEntered) {
  const struct {
    std::int32_t owner;
    const char* docnum;  // empty: no document entered
  } cases[] = {{ivan, ""}, {maria, "15/2024"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.docnum);
    const long long docs = Count("DOCS");
    window->NewPravo(land, c.owner);
    Choose(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfPravotype"), "1");
    Type(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edChPart"), "1");
    Type(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edZnPart"), "2");
    if (*c.docnum) Type(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocnum"), c.docnum);
    answers_ = {MessageBoxes::IDYES};  // the second owner's half is co-ownership
    QTest::mouseClick(sheet->SaveBtn, Qt::LeftButton);
    answers_.clear();
    ASSERT_GT(sheet->PravoId(), 0) << (boxes.empty() ? "" : boxes.back().text);
    TSDPravoData stored;
    Cadaster().Prava().GetPravo(sheet->PravoId(), stored);
    EXPECT_EQ(Count("DOCS"), docs + (*c.docnum ? 1 : 0));
    if (!*c.docnum) {
      EXPECT_EQ(stored.regdoc, 0);
      continue;
    }
    // The document as the sheet set it: dated today, registered with the right.
    TSDDocData doc;
    Cadaster().Docs().GetDoc(stored.regdoc, doc);
    EXPECT_EQ(doc.docnum, c.docnum);
    EXPECT_EQ(doc.docdate, sheets::DayOf(QDate::currentDate()));
    EXPECT_EQ(doc.regdate, doc.docdate);
  }
}

TEST_F(PravaSheetsTest, AFailedRightWriteLeavesNoDocumentAndNoChangedOne) {
  semantic::execSql(*Cadaster().Database,
                    "CREATE TRIGGER refuse_rights BEFORE INSERT ON PRAVA BEGIN SELECT RAISE(ABORT, 'отказано'); END");
  window->NewPravo(land, ivan);
  Type(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocnum"), "1");
  sheet->SaveBtn->click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Грешка");
  EXPECT_NE(boxes[0].text.find("отказано"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(Count("DOCS"), 0) << "the new document went with the right";
  EXPECT_EQ(sheet->SaveBtn->text(), "Ново") << "the sheet keeps its mode";
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocnum")->text(), "1");
  semantic::execSql(*Cadaster().Database, "DROP TRIGGER refuse_rights");
  sheet->SaveBtn->click();
  EXPECT_EQ(Rights(land).size(), 1u) << "saved once the table takes it";
  EXPECT_EQ(Count("DOCS"), 1);

  // A changed right that cannot be written leaves its document as it was.
  semantic::execSql(*Cadaster().Database,
                    "CREATE TRIGGER refuse_changes BEFORE UPDATE ON PRAVA BEGIN SELECT RAISE(ABORT, 'отказано'); END");
  Type(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocnum"), "2");
  boxes.clear();
  sheet->SaveBtn->click();
  ASSERT_EQ(boxes.size(), 1u);
  TSDDocData stored;
  Cadaster().Docs().GetDoc(sheet->DocId(), stored);
  EXPECT_EQ(stored.docnum, "1");
}

TEST_F(PravaSheetsTest, ASharedDocumentIsChangedEverywhereOrCopiedAndTheCopyIsSavedAgain) {
  for (const int answer : {MessageBoxes::IDYES, MessageBoxes::IDNO}) {
    SCOPED_TRACE(answer == MessageBoxes::IDYES ? "Yes" : "No");
    const std::int32_t imot = AddImot(30, answer, 0);
    const std::int32_t doc = AddDoc("общ");
    TSDDocData kept;
    Cadaster().Docs().GetDoc(doc, kept);
    kept.eknm = 68134;
    kept.doccod = 77;
    kept.comment = "от вноса";
    Cadaster().Docs().EditDoc(doc, kept);
    const std::int32_t first = AddRight(imot, ivan, 1, 2.0, doc);
    AddRight(imot, maria, 1, 2.0, doc);
    const long long docs = Count("DOCS");

    window->ShowPravo(first);
    boxes.clear();
    Type(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocnum"), "нов");
    answers_ = {MessageBoxes::IDYES, answer};  // the co-ownership, then the shared document
    sheet->SaveBtn->click();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, kShared);
    EXPECT_EQ(boxes[1].caption, "Оновяване на документ");
    EXPECT_FALSE(boxes[1].inTransaction) << "asked before the write begins";
    TSDDocData original, own;
    Cadaster().Docs().GetDoc(doc, original);
    Cadaster().Docs().GetDoc(sheet->DocId(), own);
    EXPECT_EQ(own.docnum, "нов");
    EXPECT_EQ(own.eknm, 68134) << "what the sheet does not show is kept";
    EXPECT_EQ(own.doccod, 77);
    EXPECT_EQ(own.comment, "от вноса");
    if (answer == MessageBoxes::IDYES) {
      EXPECT_EQ(sheet->DocId(), doc);
      EXPECT_EQ(Count("DOCS"), docs);
    } else {
      EXPECT_NE(sheet->DocId(), doc) << "a copy of its own";
      EXPECT_EQ(original.docnum, "общ") << "the other right keeps the document";
      EXPECT_EQ(Count("DOCS"), docs + 1);
      // The second save works on the copy, used once now: no question, changed in place.
      const std::int32_t copy = sheet->DocId();
      boxes.clear();
      Type(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocnum"), "нов 2");
      answers_ = {MessageBoxes::IDYES};
      sheet->SaveBtn->click();
      ASSERT_EQ(boxes.size(), 1u) << "only the co-ownership";
      EXPECT_EQ(sheet->DocId(), copy);
      Cadaster().Docs().GetDoc(copy, own);
      EXPECT_EQ(own.docnum, "нов 2");
      EXPECT_EQ(Count("DOCS"), docs + 1);
    }
  }
}

TEST_F(PravaSheetsTest, TheListShowsItsColumnsAndLooksACodeUpOncePerRun) {
  AddRight(land, ivan, 1, 2.0, 0, 1);
  AddRight(land, maria, 1, 2.0, 0, 1);
  const std::int32_t b = AddRight(land, maria, 1, 1.0, 0, 3);
  AddRight(land, ivan, 1, 1.0, 0, 99);
  semantic::execSql(*Cadaster().Database, "UPDATE DOCS SET DOCTYPE = 2");
  semantic::execSql(*Cadaster().Database, "UPDATE PRAVA SET ENDDATE = :e WHERE ID = :i",
                    {{"e", sheets::DayOf(QDate(2021, 4, 3))}, {"i", b}});
  // The one-entry caches hold some other code first.
  db::Query other(Cadaster().Database, "SELECT 6 AS PravoType, 7 AS DocType");
  other.open();
  TPravaImotSDSheetDlg::PravoTypeGetText(other.fieldByName("PravoType"));
  TPravaImotSDSheetDlg::DocTypeGetText(other.fieldByName("DocType"));
  const int before = TPravaImotSDSheetDlg::ClassifierLookups();

  window->ShowImotPrava(land);
  ASSERT_EQ(list->Query()->recordCount(), 4);
  const QStringList pravoTypes = Column(*list, "PravoType");
  EXPECT_EQ(pravoTypes.mid(0, 3), (QStringList{"(1) Собственост", "(1) Собственост", "(3) Право на ползване"}));
  EXPECT_TRUE(pravoTypes[3].startsWith("(99) ")) << pravoTypes[3].toStdString();
  EXPECT_TRUE(pravoTypes[3].contains("Невалиден код 99")) << "the classifier's own words for a missing code";
  EXPECT_EQ(Column(*list, "DocType"), QStringList(4, "(2) Договор"));
  EXPECT_EQ(TPravaImotSDSheetDlg::ClassifierLookups() - before, 4) << "three kinds of right and one document type";
  EXPECT_EQ(Column(*list, "RegDate")[2], "от 01.01.2020 до 03.04.2021");
  EXPECT_EQ(Column(*list, "RegDate")[0], "от 01.01.2020");

  // The columns, their titles and widths.
  TDataSetModel* model = list->gridPrava->Model();
  QStringList titles;
  const QHeaderView* header = list->gridPrava->horizontalHeader();
  for (int place = 0; place < header->count(); ++place) {
    const int column = header->logicalIndex(place);
    if (!list->gridPrava->isColumnHidden(column)) titles << model->TitleCaption(column);
  }
  EXPECT_EQ(titles, (QStringList{"Име", "Право", "Документ", "Номер", "Давност"}));
  // The design widths are the least ones: "(3) Право на собственост" widens its column, and no
  // title or cell of the rows is cut.
  EXPECT_GE(list->gridPrava->columnWidth(list->Query()->fieldByName("PersonName").position()), 161);
  EXPECT_GT(list->gridPrava->columnWidth(list->Query()->fieldByName("PravoType").position()), 103);
  EXPECT_GE(list->gridPrava->columnWidth(list->Query()->fieldByName("DocType").position()), 110);

  // The two groups stay centred on the page as the window is resized; the last column takes the
  // width the others leave.
  window_->resize(1400, 1000);
  window_->show();
  auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  ASSERT_NE(frame, nullptr);
  const QHeaderView& columns = *list->gridPrava->horizontalHeader();
  for (const int width : {700, 951}) {
    frame->resize(width, 500);
    QCoreApplication::processEvents();
    for (QGroupBox* group : {list->grpImot, list->grpNewPravo})
      EXPECT_EQ(group->x(), (list->PravaSheet->width() - group->width()) / 2) << width;
    EXPECT_EQ(shown_whole::Cuts(*list->gridPrava), std::vector<std::string>{}) << width;
    EXPECT_GE(columns.length(), list->gridPrava->viewport()->width()) << width;
  }
}

TEST_F(PravaSheetsTest, TheListShowsEveryRightTheConflictCheckSeesAndIsReadAgainWhenSeen) {
  // A right whose owner row is gone and one whose document is gone, as an import may leave them:
  // the check of a new right counts them, so the list shows them.
  const std::int32_t orphan = AddRight(land, AddOwner("7003", "Петър"), 1, 2.0, AddDoc("6"));
  semantic::execSql(*Cadaster().Database, "DELETE FROM Persons WHERE ID = (SELECT PERSON_ID FROM PRAVA WHERE ID = :i)",
                    {{"i", orphan}});
  const std::int32_t noDoc = AddDoc("7");
  AddRight(land, ivan, 1, 3.0, noDoc, 2);
  semantic::execSql(*Cadaster().Database, "DELETE FROM DOCS WHERE ID = :d", {{"d", noDoc}});
  window->ShowImotPrava(land);
  ASSERT_NE(list->Query(), nullptr);
  ASSERT_EQ(list->Query()->recordCount(), 2);
  EXPECT_EQ(Column(*list, "PersonName"), (QStringList{"", "Иван"}));
  EXPECT_EQ(Column(*list, "DocNomer"), (QStringList{"6", ""}));

  // A right saved on its own sheet shows when the user comes back to the list by its tab.
  window_->show();
  window->NewPravo(land, maria);
  ASSERT_EQ(ActiveTab(*window), "Право върху имот");
  ASSERT_FALSE(list->PravaSheet->isVisible());
  AddRight(land, maria, 1, 6.0);
  window->Pages->setCurrentIndex(window->Pages->indexOf(list->PravaSheet));
  ASSERT_TRUE(list->PravaSheet->isVisible());
  EXPECT_EQ(list->Query()->recordCount(), 3);
  EXPECT_TRUE(Column(*list, "PersonName").contains("Мария"));
}

// A column of the rights list the user sized with the mouse keeps its width when the list is read
// again for a right saved meanwhile.
TEST_F(PravaSheetsTest, AColumnOfTheListTheUserSizedKeepsItsWidthWhenTheListIsReadAgain) {
  AddRight(land, ivan, 1, 2.0);
  window_->show();
  window->ShowImotPrava(land);
  QApplication::processEvents();
  QTableView& grid = *list->gridPrava;
  const int name = list->Query()->fieldByName("PersonName").position();
  const int sized = grid.columnWidth(name) - 25;
  column_sizing::SizeWithTheMouse(grid, name, -25);
  ASSERT_EQ(grid.columnWidth(name), sized);
  AddRight(land, AddOwner("7004", "Мария Иванова Петрова-Стоянова"), 1, 2.0);
  window->NewPravo(land, maria);
  window->Pages->setCurrentIndex(window->Pages->indexOf(list->PravaSheet));
  QApplication::processEvents();
  ASSERT_EQ(list->Query()->recordCount(), 2) << "read again";
  EXPECT_EQ(grid.columnWidth(name), sized);
}

TEST_F(PravaSheetsTest, DeletionKeepsADocumentOthersUseAndCopyingComesFromTheLevelAbove) {
  const std::int32_t doc = AddDoc("общ");
  const std::int32_t first = AddRight(land, ivan, 1, 2.0, doc);
  AddRight(land, maria, 1, 2.0, doc);
  window->ShowImotPrava(land);
  list->gridPrava->setCurrentIndex(list->gridPrava->model()->index(0, 0));
  answers_ = {MessageBoxes::IDNO};
  list->acDeletePravo->trigger();
  EXPECT_EQ(Rights(land).size(), 2u) << "No deletes nothing";
  answers_ = {MessageBoxes::IDYES};
  list->acDeletePravo->trigger();
  EXPECT_EQ(Rights(land), std::vector<std::string>{"Мария: 1/2"});
  EXPECT_EQ(Count("DOCS"), 1) << "still used by the other right";
  (void)first;

  // The building copies the land's rights; the list shows them at once.
  window->ShowImotPrava(building);
  EXPECT_EQ(list->edImotNomer->text(), "12.345.1");
  ASSERT_TRUE(list->btnCopyFromImot->isVisibleTo(list->PravaSheet));
  QTest::mouseClick(list->btnCopyFromImot, Qt::LeftButton);
  EXPECT_EQ(Rights(building), std::vector<std::string>{"Мария: 1/2"});
  EXPECT_EQ(list->Query()->recordCount(), 1);

  answers_ = {MessageBoxes::IDYES};
  window->ShowImotPrava(land);
  list->acDeletePravo->trigger();
  EXPECT_TRUE(Rights(land).empty());
  EXPECT_EQ(Count("DOCS"), 1) << "the building's copy has its own document";
}

// A stored right without an end date: its box clear and its picker disabled, whatever day it shows;
// saved again, it still has no end date.
TEST_F(PravaSheetsTest, ARightWithoutAnEndDateIsSavedAgainWithoutOne) {
  const std::int32_t right = AddRight(land, ivan, 1, 1.0);
  window->ShowPravo(right);
  EXPECT_FALSE(semwin_test::Named<QCheckBox>(*sheet->GetPageControl(), "cbHasSrok")->isChecked());
  EXPECT_FALSE(semwin_test::Named<QDateEdit>(*sheet->GetPageControl(), "dtpSrok")->isEnabled());
  Type(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocarea"), "120");
  answers_ = {MessageBoxes::IDYES, MessageBoxes::IDYES};
  sheet->SaveBtn->click();
  TSDPravoData stored;
  Cadaster().Prava().GetPravo(right, stored);
  EXPECT_EQ(stored.docarea, OptionalDouble(120.0)) << "saved";
  EXPECT_TRUE(stored.enddate.IsEmpty());
  EXPECT_EQ(stored.regdate, sheets::DayOf(QDate(2020, 1, 1)));
}

TEST_F(PravaSheetsTest, TheRightSheetsControlsReadAndShowTheRight) {
  window->NewPravo(land, ivan);
  // The end date: only with its box, never before the entry date.
  semwin_test::Named<QDateEdit>(*sheet->GetPageControl(), "RegDateDTP")->setDate(QDate(2022, 3, 10));
  EXPECT_EQ(semwin_test::Named<QDateEdit>(*sheet->GetPageControl(), "dtpSrok")->minimumDate(), QDate(2022, 3, 10));
  semwin_test::Named<QDateEdit>(*sheet->GetPageControl(), "dtpSrok")->setDate(QDate(2022, 1, 1));
  EXPECT_EQ(semwin_test::Named<QDateEdit>(*sheet->GetPageControl(), "dtpSrok")->date(), QDate(2022, 3, 10));
  QTest::mouseClick(semwin_test::Named<QCheckBox>(*sheet->GetPageControl(), "cbHasSrok"), Qt::LeftButton, {},
                    QPoint(5, semwin_test::Named<QCheckBox>(*sheet->GetPageControl(), "cbHasSrok")->height() / 2));
  EXPECT_TRUE(semwin_test::Named<QCheckBox>(*sheet->GetPageControl(), "cbHasSrok")->isChecked());
  EXPECT_TRUE(semwin_test::Named<QDateEdit>(*sheet->GetPageControl(), "dtpSrok")->isEnabled());
  semwin_test::Named<QCheckBox>(*sheet->GetPageControl(), "cbHasSrok")->setChecked(false);
  EXPECT_FALSE(semwin_test::Named<QDateEdit>(*sheet->GetPageControl(), "dtpSrok")->isEnabled());
  semwin_test::Named<QPlainTextEdit>(*sheet->GetPageControl(), "Comment")->setPlainText(QString(300, 'x'));
  EXPECT_EQ(semwin_test::Named<QPlainTextEdit>(*sheet->GetPageControl(), "Comment")->toPlainText().size(),
            TPravoSDSheetDlg::kCommentLength);

  // A number that is no number: beep, emptied, focused, nothing written; the first bad one stops.
  struct Bad {
    const char *ch, *zn, *area;
    const char* wrong;  // the object name of the edit
  };
  for (const Bad b : {Bad{"1", "1,5", "2,5", "edZnPart"}, Bad{"1.0", "2", "3", "edChPart"},
                      Bad{"1", "2", "12,5", "edDocarea"}, Bad{"x", "y", "z", "edChPart"}}) {
    SCOPED_TRACE(std::string(b.ch) + " " + b.zn + " " + b.area);
    Type(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edChPart"), b.ch);
    Type(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edZnPart"), b.zn);
    Type(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocarea"), b.area);
    boxes.clear();
    sheet->SaveBtn->click();
    QLineEdit* wrong = semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), b.wrong);
    EXPECT_TRUE(wrong->text().isEmpty());
    EXPECT_EQ(wrong->window()->focusWidget(), wrong) << "the focus, once the window is active";
    for (QLineEdit* other : {semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edChPart"),
                             semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edZnPart"),
                             semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocarea")})
      if (other != wrong) {
        EXPECT_FALSE(other->text().isEmpty()) << "only the bad edit is emptied";
      }
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Rights(land).empty());
    EXPECT_EQ(Count("DOCS"), 0);
  }

  // Nothing required: the first right with everything as the sheet set it.
  for (QLineEdit* edit : {semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edChPart"),
                          semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edZnPart"),
                          semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocarea")})
    edit->clear();
  semwin_test::Named<QPlainTextEdit>(*sheet->GetPageControl(), "Comment")->clear();
  semwin_test::Named<QDateEdit>(*sheet->GetPageControl(), "RegDateDTP")->setDate(QDate::currentDate());
  sheet->SaveBtn->click();
  ASSERT_EQ(Rights(land).size(), 1u);
  TSDPravoData stored;
  Cadaster().Prava().GetPravo(sheet->PravoId(), stored);
  EXPECT_EQ(stored.pravotype, 0);
  EXPECT_EQ(stored.vids, 0);
  EXPECT_TRUE(stored.chpart.IsEmpty());
  EXPECT_TRUE(stored.znpart.IsEmpty());
  EXPECT_TRUE(stored.docarea.IsEmpty());
  EXPECT_TRUE(stored.enddate.IsEmpty());
  EXPECT_TRUE(stored.pridobivane.IsEmpty());
  EXPECT_EQ(stored.enddoc, OptionalInt(0));
  // No document entered: none written.
  EXPECT_EQ(sheet->DocId(), 0);
  EXPECT_EQ(Count("DOCS"), 0);

  // A right with a manner of acquisition, then one without: nothing stays selected.
  const std::int32_t with = AddRight(building, ivan, 1, 3.0);
  TSDPravoData acquired;
  Cadaster().Prava().GetPravo(with, acquired);
  acquired.pridobivane.Set(1);
  acquired.znpart.Set(2.5);
  acquired.docarea.Set(120.25);
  Cadaster().Prava().EditPravo(with, acquired, CSDPrava::kAcceptAll);
  window->ShowPravo(with);
  EXPECT_NE(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfPridobivane")->GetSelectedClfData(),
            nullptr);
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edZnPart")->text(), "2.5");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edDocarea")->text(), "120.25");
  window->ShowPravo(AddRight(building, maria, {}, {}));
  EXPECT_EQ(semwin_test::Named<TClfSelector>(*sheet->GetPageControl(), "clfPridobivane")->GetSelectedClfData(),
            nullptr);
  EXPECT_TRUE(semwin_test::Named<QLineEdit>(*sheet->GetPageControl(), "edChPart")->text().isEmpty());

  // "Отказ" on a new right goes back to the rights of its property.
  window->NewPravo(building, maria);
  sheet->CancelBtn->click();
  EXPECT_EQ(ActiveTab(*window), "Права върху имот");
  EXPECT_FALSE(VisibleTabs(*window).contains("Право върху имот"));
  EXPECT_EQ(list->ImotId(), building);
}

}  // namespace prava_sheets_test
