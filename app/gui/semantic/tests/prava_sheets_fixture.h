// The rights sheets over a real map: two owners, a land property and a building on it, the window
// open and shown, and every message box recorded with its caption and whether a transaction of
// the cadastre was open while it was up.
#pragma once

#include <QDate>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/gui/semantic/cadastre/prava_imot_sd_sheet_dlg.h"
#include "app/gui/semantic/cadastre/pravo_record.h"
#include "app/gui/semantic/cadastre/pravo_sd_sheet_dlg.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/tests/cadastre_window_fixture.h"
#include "formkit/clf_selector.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "utils/message_box.h"

namespace semwin_test {

struct SeenBox {
  std::string text, caption;
  int flags;
  bool inTransaction;
};

class PravaSheetsTest : public CadastreWindowTest {
protected:
  void SetUp() override {
    CadastreWindowTest::SetUp();
    NewMap();
    ivan = AddOwner("7001", "Иван");
    maria = AddOwner("7002", "Мария");
    land = AddImot(12, 345, 0);
    building = AddImot(12, 345, 1);
    window = Open();
    window->show();
    list = static_cast<TPravaImotSDSheetDlg*>(window->SheetForm(TSemanticDataViewWnd::kPravaImotSheet));
    sheet = static_cast<TPravoSDSheetDlg*>(window->SheetForm(TSemanticDataViewWnd::kPravoSheet));
    fixturePresenter_ =
        MessageBoxes::SetPresenter([this](const std::string& text, const std::string& caption, int flags) {
          boxes.push_back({text, caption, flags, Cadaster().Database->inTransaction()});
          messages_.push_back(text);
          return ScriptedAnswer(answers_, text, caption, flags);
        });
  }
  void TearDown() override {
    MessageBoxes::SetPresenter(fixturePresenter_);
    CadastreWindowTest::TearDown();
  }

  std::int32_t AddImot(int district, int property, int building) {
    semantic::execSql(*Cadaster().Database,
                      "INSERT INTO IMOTI (EKNM, IDENTM, IDENTI, IDENTN, IDENTA) VALUES (68134, :m, :i, :n, 0)",
                      {{"m", district}, {"i", property}, {"n", building}});
    return static_cast<std::int32_t>(semantic::selectInts(*Cadaster().Database, "SELECT MAX(ID) FROM IMOTI")[0]);
  }
  std::int32_t AddDoc(const std::string& number) {
    TSDDocData doc;
    doc.docnum = number;
    doc.doctype = 1;
    doc.docdate = doc.regdate = sheets::DayOf(QDate(2020, 1, 1));
    return Cadaster().Docs().AddDoc(doc);
  }
  // A right stored as another sheet or an import would: kind 1, entered on 1.1.2020.
  std::int32_t AddRight(std::int32_t imot, std::int32_t person, OptionalInt chpart, OptionalDouble znpart,
                        std::int32_t doc = 0, int type = 1) {
    TSDPravoData right = pravo::NewPravo(static_cast<std::uint32_t>(imot), person);
    right.pravotype = type;
    right.chpart = chpart;
    right.znpart = znpart;
    right.regdate = sheets::DayOf(QDate(2020, 1, 1));
    right.regdoc = doc != 0 ? doc : AddDoc("д" + std::to_string(person));
    return Cadaster().Prava().AddPravo(right, CSDPrava::kAcceptAll);
  }
  // The property's rights as "owner name: numerator/denominator", in the order of their IDs.
  std::vector<std::string> Rights(std::int32_t imot) {
    db::Query q(Cadaster().Database,
                "SELECT p.NAME AS N, pr.CHPART AS C, pr.ZNPART AS Z FROM PRAVA pr JOIN Persons p ON p.ID = pr.PERSON_ID"
                " WHERE pr.IMOT_ID = :i ORDER BY pr.ID");
    q.param("i") = imot;
    q.open();
    std::vector<std::string> rights;
    for (q.first(); !q.eof(); q.next())
      rights.push_back(q.fieldByName("N").asString() + ": " + q.fieldByName("C").asString() + "/" +
                       q.fieldByName("Z").asString());
    return rights;
  }
  // The user types a code into a selector's number box and presses Enter.
  static void Choose(TClfSelector* selector, const QString& code) {
    selector->NumberBox()->setText(code);
    QTest::keyClick(selector->NumberBox(), Qt::Key_Return);
  }
  // Typed key by key where the test keyboard has the keys, else as a pasted text.
  static void Type(QLineEdit* edit, const QString& text) {
    edit->clear();
    bool ascii = true;
    for (const QChar c : text) ascii = ascii && c.unicode() < 0x80;
    if (ascii)
      QTest::keyClicks(edit, text);
    else
      edit->insert(text);
  }
  long long Count(const char* table) {
    return semantic::selectInts(*Cadaster().Database, std::string("SELECT COUNT(*) FROM ") + table)[0];
  }

  std::int32_t ivan = 0, maria = 0, land = 0, building = 0;
  TSemanticDataViewWnd* window = nullptr;
  TPravaImotSDSheetDlg* list = nullptr;
  TPravoSDSheetDlg* sheet = nullptr;
  std::vector<SeenBox> boxes;

private:
  MessageBoxes::Presenter fixturePresenter_;
};

}  // namespace semwin_test
