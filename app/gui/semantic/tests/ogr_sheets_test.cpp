// The restriction sheets in the program over a real map and its application view: the list of a
// property's restrictions as the property sheet's button opens it, a restriction made and saved
// with its documents, the shared-document question, cancellation on and off, and the two group
// runs from the window's commands over the view's selection, with a failure midway. Messages
// and answers go through the message boxes' presenter.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTabWidget>

#include "app/gui/semantic/cadastre/ogr_imot_sd_sheet_dlg.h"
#include "app/gui/semantic/cadastre/ogr_sd_sheet_dlg.h"
#include "app/gui/semantic/tests/encumbrance_window_fixture.h"
#include "app/gui/semantic/tests/named_controls.h"
#include "formkit/better_group_box.h"
#include "formkit/data_set_model.h"
#include "formkit/db_hint_grid.h"
#include "platform/db/field.h"
#include "utils/message_box.h"

namespace ogr_sheets_test {

using semwin_test::EncumbranceWindowTest;
using Wnd = TSemanticDataViewWnd;

class OgrSheetsTest : public EncumbranceWindowTest {
protected:
  TOgrImotSDSheetDlg& List(Wnd& window) {
    return *static_cast<TOgrImotSDSheetDlg*>(window.SheetForm(Wnd::kOgrImotSheet));
  }
  TOgrSDSheetDlg& Sheet(Wnd& window) { return *static_cast<TOgrSDSheetDlg*>(window.SheetForm(Wnd::kOgrSheet)); }
  // The cell texts of the list's row in the order of the columns given.
  static std::vector<std::string> Cells(TEncumbranceListSheet& list, int row,
                                        std::initializer_list<const char*> fields) {
    std::vector<std::string> cells;
    for (const char* name : fields) {
      const db::Field* field = list.Rows()->findField(name);
      EXPECT_NE(field, nullptr) << name;
      if (!field) continue;
      const QModelIndex at = list.Grid->Model()->index(row, field->position());
      cells.push_back(list.Grid->Model()->data(at).toString().toStdString());
    }
    return cells;
  }
  long long Ogr(const std::string& where) { return Count("SELECT COUNT(*) FROM OGR WHERE " + where); }
};

TEST_F(OgrSheetsTest, TheListOfAPropertyShowsItsRestrictionsAndItsActionsFollowTheRows) {
  const std::int32_t doc = AddDoc("1");
  const std::int32_t end = AddDoc("2");
  AddOgr(imoti_[0], 2, 40000, doc, end);  // 06.07.2009 to 14.10.2009
  const std::int32_t untyped = AddOgr(imoti_[0], 3, 40001, doc);
  // Rows written elsewhere: one without type and state, one whose document is gone.
  db::Query clear(Cadaster().Database, "UPDATE OGR SET OGRTYPE = NULL, STATUS = NULL WHERE ID = :id");
  clear.param("id") = untyped;
  clear.exec();
  AddOgr(imoti_[0], 4, 40002, 999);
  Wnd* window = Open();
  ASSERT_NE(window, nullptr);

  struct Case {
    const char* name;
    std::int32_t imot;
    int rows;
  } cases[] = {{"none", imoti_[1], 0}, {"two listed, the one without its document not", imoti_[0], 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->ShowImotOgr(c.imot);
    TOgrImotSDSheetDlg& list = List(*window);
    EXPECT_EQ(ActiveTab(*window), "Ограничения върху имот");
    ASSERT_NE(list.Rows(), nullptr);
    EXPECT_EQ(list.Rows()->recordCount(), c.rows);
    EXPECT_EQ(list.acGoto->isEnabled(), c.rows > 0);
    EXPECT_EQ(list.acDelete->isEnabled(), c.rows > 0);
    EXPECT_FALSE(list.acNew->isEnabled()) << "no type chosen";
    EXPECT_EQ(list.Header.edImotNomer->text(), QString("%1.%2").arg(kDistrict).arg(c.imot == imoti_[0] ? 10 : 11));
  }
  TOgrImotSDSheetDlg& list = List(*window);
  EXPECT_EQ(Cells(list, 0, {"Ogrtype", "regdoctype", "Regdate"}),
            (std::vector<std::string>{"(2) Възбрана", "(1) Нотариален акт", "от 06.07.2009 до 14.10.2009"}));
  EXPECT_EQ(Cells(list, 1, {"Ogrtype", "Regdate"}), (std::vector<std::string>{"", "от 07.07.2009"}))
      << "an empty type shows an empty cell";
  Choose(list.TypeSelector, 1);
  EXPECT_TRUE(list.acNew->isEnabled());

  // The untyped row opens with nothing chosen.
  list.Rows()->moveTo(1);
  list.acGoto->trigger();
  TOgrSDSheetDlg& sheet = Sheet(*window);
  EXPECT_EQ(ActiveTab(*window), "Ограничение върху имот");
  EXPECT_EQ(sheet.OgrId(), untyped);
  EXPECT_EQ(semwin_test::Named<TClfSelector>(*sheet.Sheet, "clfOgrtype")->GetSelectedClfData(), nullptr);
  EXPECT_EQ(semwin_test::Named<QComboBox>(*sheet.Sheet, "cbStatus")->currentIndex(), -1);
  EXPECT_EQ(sheet.SaveBtn->text(), "Запис");
  EXPECT_FALSE(sheet.CancelBtn->isVisible());
}

TEST_F(OgrSheetsTest, DeletingFromTheListAsksFirstAndTakesTheUnsharedDocumentAlong) {
  const std::int32_t shared = AddDoc("общ");
  AddOgr(imoti_[0], 1, 40000, shared);
  AddOgr(imoti_[0], 2, 40001, AddDoc("свой"));
  AddOgr(imoti_[1], 1, 40000, shared);
  Wnd* window = Open();
  window->ShowImotOgr(imoti_[0]);
  TOgrImotSDSheetDlg& list = List(*window);
  struct Case {
    const char* name;
    int answer;
    int rows;
    long long docs;
  } cases[] = {
      {"No keeps it", MessageBoxes::IDNO, 2, 2},
      {"Yes: the row goes, the shared document stays", MessageBoxes::IDYES, 1, 2},
      {"Yes: the last row goes with its own document", MessageBoxes::IDYES, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    answers_ = {c.answer};
    list.acDelete->trigger();
    EXPECT_TRUE(Said(QString("Тази команда перманентно премахва ограничението върху имота '%1.10'. Потвърдете.")
                         .arg(kDistrict)
                         .toStdString()));
    EXPECT_EQ(list.Rows()->recordCount(), c.rows) << "the list is refreshed";
    EXPECT_EQ(Rows("DOCS"), c.docs);
    EXPECT_EQ(list.acDelete->isEnabled(), c.rows > 0);
  }
  EXPECT_EQ(Rows("OGR"), 1) << "the other property's restriction stays";
}

TEST_F(OgrSheetsTest, ARestrictionIsEnteredWithItsDocumentByKeyboardAndSavedAgain) {
  Wnd* window = Open();
  window->ShowImotOgr(imoti_[1]);
  TOgrImotSDSheetDlg& list = List(*window);
  Choose(list.TypeSelector, 3);
  QTest::mouseClick(list.NewPravoBtn, Qt::LeftButton);
  TOgrSDSheetDlg& sheet = Sheet(*window);
  ASSERT_EQ(ActiveTab(*window), "Ограничение върху имот");
  EXPECT_EQ(sheet.SaveBtn->text(), "Ново");
  EXPECT_TRUE(sheet.CancelBtn->isVisible());
  EXPECT_EQ(encumbrance::SelectedNumber(semwin_test::Named<TClfSelector>(*sheet.Sheet, "clfOgrtype")), 3);
  EXPECT_EQ(semwin_test::Named<QComboBox>(*sheet.Sheet, "cbStatus")->currentIndex(), 0) << "В сила";
  EXPECT_EQ(encumbrance::Day(semwin_test::Named<QDateEdit>(*sheet.Sheet, "dtpRegdate")), encumbrance::Today());
  EXPECT_EQ(encumbrance::Day(semwin_test::Named<QDateEdit>(*sheet.Sheet, "dtpEnddate")), encumbrance::Today());
  EXPECT_FALSE(sheet.grpbEnddoc->Checked()) << "a new restriction starts without cancellation";
  EXPECT_EQ(sheet.Header.edImotNomer->text(), QString("%1.11").arg(kDistrict));

  Choose(semwin_test::Named<TClfSelector>(*sheet.Sheet, "clfDocType"), 2);
  Type(semwin_test::Named<QLineEdit>(*sheet.Sheet, "edDocnum"), "123/2020");
  Type(semwin_test::Named<QLineEdit>(*sheet.Sheet, "DocTomEdit"), "IV");
  QTest::keyClick(semwin_test::Named<QLineEdit>(*sheet.Sheet, "DocTomEdit"), Qt::Key_Return);  // Enter saves
  ASSERT_NE(sheet.OgrId(), 0) << (messages_.empty() ? "" : messages_.back());
  EXPECT_EQ(sheet.SaveBtn->text(), "Запис");
  EXPECT_FALSE(sheet.CancelBtn->isVisible());
  TSDOgrData saved;
  Cadaster().Ogr().GetOgr(sheet.OgrId(), saved);
  EXPECT_EQ(saved.imot_id, imoti_[1]);
  EXPECT_EQ(saved.ogrtype.Value(), 3);
  EXPECT_EQ(saved.status.Value(), 0);
  EXPECT_EQ(saved.regdate.Value(), encumbrance::Today());
  EXPECT_EQ(saved.enddoc, 0);
  EXPECT_TRUE(saved.enddate.IsEmpty());
  TSDDocData doc;
  Cadaster().Docs().GetDoc(saved.regdoc, doc);
  EXPECT_EQ(doc.doctype, 2);
  EXPECT_EQ(doc.docnum, "123/2020");
  EXPECT_EQ(doc.doctom, "IV");
  EXPECT_EQ(doc.docdate, encumbrance::Today());

  // The second save changes the same row and document.
  semwin_test::Named<QComboBox>(*sheet.Sheet, "cbStatus")->setCurrentIndex(1);
  QTest::mouseClick(sheet.SaveBtn, Qt::LeftButton);
  EXPECT_EQ(Rows("OGR"), 1);
  EXPECT_EQ(Rows("DOCS"), 1);
  Cadaster().Ogr().GetOgr(sheet.OgrId(), saved);
  EXPECT_EQ(saved.status.Value(), 1);

  // "Отказ" of a new one goes back to the list.
  window->NewOgr(imoti_[1], 2);
  QTest::mouseClick(sheet.CancelBtn, Qt::LeftButton);
  EXPECT_EQ(ActiveTab(*window), "Ограничения върху имот");
  EXPECT_FALSE(window->Pages->isTabVisible(window->Pages->indexOf(sheet.Sheet)));
  EXPECT_EQ(List(*window).Rows()->recordCount(), 1);
}

// A new restriction, alone or made for a selection, gets a document only when the user entered
// one: a sheet left with its document's fields empty stores none.
TEST_F(OgrSheetsTest, ANewRestrictionGetsADocumentOnlyWhenOneWasEntered) {
  Wnd* window = Open();
  TOgrSDSheetDlg& sheet = Sheet(*window);
  QAction* groupCreate = window->findChild<QAction*>("acGroupCreateOgr");
  ASSERT_NE(groupCreate, nullptr);
  const struct {
    const char* name;
    bool group;
    const char* docnum;  // empty: no document entered
    int type;            // each case its own, so that none repeats another's restriction
  } cases[] = {
      {"alone, no document", false, "", 2},
      {"alone, with a document", false, "7/2021", 3},
      {"for a selection, no document", true, "", 4},
      {"for a selection, with a document", true, "заповед 2", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const long long docs = Rows("DOCS"), rows = Rows("OGR");
    const bool entered = *c.docnum != 0;
    if (c.group) {
      Select({PolygonEntry(0), PolygonEntry(1)});
      groupCreate->trigger();
      ASSERT_TRUE(sheet.GroupCreate());
      Choose(semwin_test::Named<TClfSelector>(*sheet.Sheet, "clfOgrtype"), c.type);
      encumbrance::SetDay(semwin_test::Named<QDateEdit>(*sheet.Sheet, "dtpRegdate"), 41000);
    } else {
      window->NewOgr(imoti_[1], c.type);
    }
    if (entered) Type(semwin_test::Named<QLineEdit>(*sheet.Sheet, "edDocnum"), c.docnum);
    messages_.clear();
    QTest::mouseClick(sheet.SaveBtn, Qt::LeftButton);
    const long long made = c.group ? 2 : 1;
    ASSERT_EQ(Rows("OGR"), rows + made) << (messages_.empty() ? "" : messages_.back());
    EXPECT_EQ(Rows("DOCS"), docs + (entered ? made : 0));
    EXPECT_EQ(Ogr("OGRTYPE = " + std::to_string(c.type) + " AND COALESCE(REGDOC, 0) = 0"), entered ? 0 : made);
  }
}

TEST_F(OgrSheetsTest, SavingAsksAboutASharedDocumentBeforeWritingAndKeepsWhatTheSheetDoesNotShow) {
  struct Case {
    const char* name;
    bool shared;
    int answer;
    bool asked;
    bool copy;
  } cases[] = {
      {"used once: changed in place", false, MessageBoxes::IDNO, false, false},
      {"shared, Yes: changed everywhere", true, MessageBoxes::IDYES, true, false},
      {"shared, No: a copy for this row", true, MessageBoxes::IDNO, true, true},
  };
  Wnd* window = Open();
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t doc = AddDoc("старо");
    const std::int32_t mine = AddOgr(imoti_[0], 1, 40000 + round, doc);
    const std::int32_t other = c.shared ? AddOgr(imoti_[1], 1, 40000 + round, doc) : 0;
    ++round;
    window->ShowOgr(mine);
    TOgrSDSheetDlg& sheet = Sheet(*window);
    Type(semwin_test::Named<QLineEdit>(*sheet.Sheet, "edDocnum"), "ново");
    messages_.clear();
    answers_ = {c.answer};
    QTest::mouseClick(sheet.SaveBtn, Qt::LeftButton);
    EXPECT_EQ(Said("Този документ се използва на повече от едно място."), c.asked);
    TSDOgrData row;
    Cadaster().Ogr().GetOgr(mine, row);
    EXPECT_EQ(row.regdoc != doc, c.copy);
    TSDDocData written;
    Cadaster().Docs().GetDoc(row.regdoc, written);
    EXPECT_EQ(written.docnum, "ново");
    EXPECT_EQ(written.comment, "пазен") << "what the sheet does not show is kept";
    EXPECT_EQ(written.eknm, Map().EKNM);
    TSDDocData old;
    Cadaster().Docs().GetDoc(doc, old);
    EXPECT_EQ(old.docnum, c.copy ? "старо" : "ново") << "what the other row sees";
    if (c.copy) {
      // The next save works on the copy and asks nothing.
      messages_.clear();
      Type(semwin_test::Named<QLineEdit>(*sheet.Sheet, "edDocnum"), "трето");
      QTest::mouseClick(sheet.SaveBtn, Qt::LeftButton);
      EXPECT_TRUE(messages_.empty());
      Cadaster().Docs().GetDoc(row.regdoc, written);
      EXPECT_EQ(written.docnum, "трето");
      Cadaster().Docs().GetDoc(doc, old);
      EXPECT_EQ(old.docnum, "старо");
    }
    (void)other;
  }
}

TEST_F(OgrSheetsTest, AFailedRowWriteLeavesNoNewDocument) {
  AddOgr(imoti_[0], 2, encumbrance::Today(), AddDoc("1"));
  const long long docs = Rows("DOCS");
  Wnd* window = Open();
  window->NewOgr(imoti_[0], 2);  // the same type on the same day: the row is refused
  TOgrSDSheetDlg& sheet = Sheet(*window);
  Type(semwin_test::Named<QLineEdit>(*sheet.Sheet, "edDocnum"), "9");
  sheet.grpbEnddoc->SetEnable(true);
  messages_.clear();
  QTest::mouseClick(sheet.SaveBtn, Qt::LeftButton);
  EXPECT_TRUE(Said("Вече съществува такова ограничение."));
  EXPECT_EQ(sheet.OgrId(), 0) << "still a new restriction";
  EXPECT_EQ(sheet.SaveBtn->text(), "Ново");
  EXPECT_EQ(Rows("DOCS"), docs) << "neither document stays";
  EXPECT_EQ(Rows("OGR"), 1);
}

TEST_F(OgrSheetsTest, TheCancellationGroupDecidesWhetherTheEndIsWritten) {
  const std::int32_t end = AddDoc("край");
  const std::int32_t ended = AddOgr(imoti_[0], 1, 40000, AddDoc("1"), end);
  const std::int32_t open = AddOgr(imoti_[0], 2, 40000, AddDoc("2"));
  Wnd* window = Open();
  TOgrSDSheetDlg& sheet = Sheet(*window);
  struct Case {
    const char* name;
    std::int32_t ogr;
    bool shownOn;
    bool switchTo;
    bool endWritten;
  } cases[] = {
      {"switched off: the stored end stays", ended, true, false, false},
      {"on: the stored end document is changed", ended, true, true, true},
      {"switched on for one without: a new end document", open, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->ShowOgr(c.ogr);
    EXPECT_EQ(sheet.grpbEnddoc->Checked(), c.shownOn);
    TSDOgrData before;
    Cadaster().Ogr().GetOgr(c.ogr, before);
    sheet.grpbEnddoc->SetEnable(c.switchTo);
    Type(semwin_test::Named<QLineEdit>(*sheet.Sheet, "edEndDocnum"), "отмяна");
    encumbrance::SetDay(semwin_test::Named<QDateEdit>(*sheet.Sheet, "dtpEnddate"), 45000);
    QTest::mouseClick(sheet.SaveBtn, Qt::LeftButton);
    TSDOgrData after;
    Cadaster().Ogr().GetOgr(c.ogr, after);
    if (!c.endWritten) {
      EXPECT_EQ(after.enddoc, before.enddoc);
      EXPECT_EQ(after.enddate, before.enddate);
      TSDDocData stored;
      Cadaster().Docs().GetDoc(end, stored);
      EXPECT_EQ(stored.docnum, "край");
      continue;
    }
    ASSERT_NE(after.enddoc, 0);
    EXPECT_EQ(after.enddate.Value(), 45000);
    TSDDocData stored;
    Cadaster().Docs().GetDoc(after.enddoc, stored);
    EXPECT_EQ(stored.docnum, "отмяна");
    if (before.enddoc != 0) {
      EXPECT_EQ(after.enddoc, before.enddoc);
    }
  }
}

TEST_F(OgrSheetsTest, GroupCreationFromTheWindowsCommandMakesOneRestrictionPerSelectedProperty) {
  Wnd* window = Open();
  QAction* command = window->findChild<QAction*>("acGroupCreateOgr");
  ASSERT_NE(command, nullptr);
  // Nothing of the cadastre selected: nothing opens.
  Select({THilightPrimInfo(kCadastreLid, prim_kind::Chain, VerticalAt(500))});
  messages_.clear();
  command->trigger();
  EXPECT_TRUE(Said(TOgrSDSheetDlg::kNoSelection));

  // Three properties, a polygon without one, a chain and a polygon of another layer.
  Select({PolygonEntry(0), PolygonEntry(1), PolygonEntry(2), PolygonEntry(3),
          THilightPrimInfo(kCadastreLid, prim_kind::Chain, VerticalAt(500)),
          THilightPrimInfo(kProjectCadastreLid, prim_kind::Polygon, polygons_[0])});
  command->trigger();
  TOgrSDSheetDlg& sheet = Sheet(*window);
  ASSERT_TRUE(sheet.GroupCreate());
  EXPECT_EQ(ActiveTab(*window), "Ограничение върху имот");
  EXPECT_EQ(sheet.SaveBtn->text(), "Запис");
  EXPECT_FALSE(sheet.CancelBtn->isVisible());
  EXPECT_EQ(semwin_test::Named<QComboBox>(*sheet.Sheet, "cbStatus")->currentIndex(), -1);
  EXPECT_EQ(encumbrance::Day(semwin_test::Named<QDateEdit>(*sheet.Sheet, "dtpRegdate")), encumbrance::kZeroDate);
  Choose(semwin_test::Named<TClfSelector>(*sheet.Sheet, "clfOgrtype"), 5);
  Type(semwin_test::Named<QLineEdit>(*sheet.Sheet, "edDocnum"), "заповед 1");
  encumbrance::SetDay(semwin_test::Named<QDateEdit>(*sheet.Sheet, "dtpRegdate"), 41000);

  // A failure at the second property: the run leaves nothing.
  AddOgr(imoti_[1], 5, 41000, AddDoc("пречи"));
  const long long docs = Rows("DOCS");
  messages_.clear();
  QTest::mouseClick(sheet.SaveBtn, Qt::LeftButton);
  EXPECT_TRUE(Said("Вече съществува такова ограничение."));
  EXPECT_FALSE(Said("Успешно")) << "no summary after a failure";
  EXPECT_EQ(Rows("OGR"), 1);
  EXPECT_EQ(Rows("DOCS"), docs);

  Cadaster().Ogr().DeleteOgr(Count("SELECT MIN(ID) FROM OGR"));
  messages_.clear();
  QTest::mouseClick(sheet.SaveBtn, Qt::LeftButton);
  EXPECT_TRUE(Said("Успешно редактирани 3 ограничения"));
  EXPECT_EQ(Ogr("OGRTYPE = 5 AND REGDATE = 41000 AND STATUS IS NULL"), 3) << "no state chosen writes none";
  for (std::int32_t imot : imoti_) EXPECT_EQ(Ogr("IMOT_ID = " + std::to_string(imot)), 1);
  EXPECT_EQ(Count("SELECT COUNT(DISTINCT REGDOC) FROM OGR"), 3) << "each its own document";
  EXPECT_EQ(Count("SELECT COUNT(*) FROM OGR o JOIN DOCS d ON d.ID = o.REGDOC WHERE d.DOCNUM = 'заповед 1'"), 3);
  EXPECT_TRUE(sheet.GroupCreate()) << "the sheet stays in its group mode";

  // Opening one restriction leaves the group mode.
  window->ShowOgr(Count("SELECT MIN(ID) FROM OGR"));
  EXPECT_FALSE(sheet.GroupCreate());
  semwin_test::Named<QComboBox>(*sheet.Sheet, "cbStatus")->setCurrentIndex(2);
  QTest::mouseClick(sheet.SaveBtn, Qt::LeftButton);
  EXPECT_EQ(Ogr("STATUS = 2"), 1);
}

TEST_F(OgrSheetsTest, GroupEditChangesWhatWasSetOnEveryRestrictionOfTheSelection) {
  const std::int32_t shared = AddDoc("общ");
  AddOgr(imoti_[0], 1, 40000, shared);
  AddOgr(imoti_[0], 2, 40001, AddDoc("2"));
  AddOgr(imoti_[1], 1, 40002, AddDoc("3"));
  const std::int32_t outside = AddOgr(imoti_[2], 1, 40003, shared);  // not selected
  Wnd* window = Open();
  Select({PolygonEntry(0), PolygonEntry(1)});
  window->findChild<QAction*>("acGroupEditOgr")->trigger();
  TOgrSDSheetDlg& sheet = Sheet(*window);
  ASSERT_TRUE(sheet.GroupEdit());

  // Only "Проектно": every selected restriction's state, nothing else, no document touched.
  semwin_test::Named<QComboBox>(*sheet.Sheet, "cbStatus")->setCurrentIndex(1);
  messages_.clear();
  QTest::mouseClick(sheet.SaveBtn, Qt::LeftButton);
  EXPECT_EQ(messages_, std::vector<std::string>{"Успешно редактирани 3 ограничения"})
      << "no document changes: no question";
  EXPECT_EQ(Ogr("STATUS = 1"), 3);
  EXPECT_EQ(Ogr("STATUS = 1 AND ID = " + std::to_string(outside)), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM OGR WHERE REGDATE IN (40000, 40001, 40002, 40003)"), 4);
  const long long docs = Rows("DOCS");

  // A document number: the shared document is asked about once; No gives the run a copy.
  sheet.ClearForGroup();
  Type(semwin_test::Named<QLineEdit>(*sheet.Sheet, "edDocnum"), "нов");
  messages_.clear();
  answers_ = {MessageBoxes::IDNO};
  QTest::mouseClick(sheet.SaveBtn, Qt::LeftButton);
  int questions = 0;
  for (const std::string& m : messages_) questions += m.find("Този документ") != std::string::npos;
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(Rows("DOCS"), docs + 1);
  TSDDocData kept;
  Cadaster().Docs().GetDoc(shared, kept);
  EXPECT_EQ(kept.docnum, "общ") << "the row outside keeps its document";
  EXPECT_EQ(Count("SELECT COUNT(*) FROM OGR o JOIN DOCS d ON d.ID = o.REGDOC WHERE d.DOCNUM = 'нов'"), 3);

  // A failure midway (two restrictions of one property on one date): nothing written.
  sheet.ClearForGroup();
  encumbrance::SetDay(semwin_test::Named<QDateEdit>(*sheet.Sheet, "dtpRegdate"), 42000);
  Choose(semwin_test::Named<TClfSelector>(*sheet.Sheet, "clfOgrtype"), 1);
  semwin_test::Named<QComboBox>(*sheet.Sheet, "cbStatus")->setCurrentIndex(0);
  messages_.clear();
  QTest::mouseClick(sheet.SaveBtn, Qt::LeftButton);
  EXPECT_TRUE(Said("Вече съществува такова ограничение."));
  EXPECT_EQ(Ogr("REGDATE = 42000"), 0);
  EXPECT_EQ(Ogr("STATUS = 1"), 3) << "the rows before the failure are back as they were";
}

}  // namespace ogr_sheets_test
