// A map with a cadastre of a few properties, rights, owners, documents and a geodetic point, a
// classifier table of its own whose reads are counted, and the queries dialog over it; the
// statements the cadastre's connection runs are counted too.
#pragma once

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <QHeaderView>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/gui/reports/print/spravki_dlg.h"
#include "app/gui/reports/word/tests/reports_fixture.h"
#include "formkit/better_group_box.h"
#include "formkit/data_set_model.h"
#include "formkit/date_utils.h"
#include "formkit/db_hint_grid.h"
#include "layerstore/prim_kind.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

namespace spravki_test {

// The classifier codes of the fixture: (type, code) -> text.
inline const std::map<std::pair<int, int>, std::string> kCodes = {
    {{1, 3}, "урбанизирана"}, {{14, 4}, "урбанизирана 14"}, {{2, 5}, "за жилище"},      {{13, 6}, "за жилище 14"},
    {{6, 7}, "жилищна"},      {{15, 8}, "жилищна 14"},      {{7, 2}, "магазин"},        {{8, 1}, "нотариален акт"},
    {{11, 1}, "собственост"}, {{12, 1}, "частна"},          {{10, 1}, "физическо лице"}};

// The texts of a column in every row of the grid.
inline std::vector<std::string> Column(TDBHintGrid& grid, const char* field) {
  std::vector<std::string> texts;
  db::DataSet* rows = grid.DataSet();
  if (!rows) return texts;
  const int column = rows->fieldByName(field).position();
  for (int row = 0; row < grid.Model()->rowCount(); ++row)
    texts.push_back(grid.Model()->index(row, column).data().toString().toStdString());
  return texts;
}
inline std::string Cell(TDBHintGrid& grid, int row, const char* field) {
  const int column = grid.DataSet()->fieldByName(field).position();
  return grid.Model()->index(row, column).data().toString().toStdString();
}
// The titles of the shown columns, left to right.
inline std::vector<std::string> Titles(TDBHintGrid& grid) {
  std::vector<std::string> titles;
  QHeaderView& header = *grid.horizontalHeader();
  for (int visual = 0; visual < header.count(); ++visual) {
    const int logical = header.logicalIndex(visual);
    if (!grid.isColumnHidden(logical)) titles.push_back(grid.Model()->TitleCaption(logical).toStdString());
  }
  return titles;
}

class SpravkiTest : public reports_test::ReportsTest {
protected:
  void SetUp() override {
    ReportsTest::SetUp();
    clf_ = std::make_unique<CSDClf>(dir_ / "clf");
    std::filesystem::create_directories(dir_ / "clf");
    clf_->CreateTable();
    for (const auto& [key, text] : kCodes) clf_->Add(key.first, key.second, text);
  }
  void TearDown() override {
    dialog_.reset();
    if (traced_) sqlite3_trace_v2(traced_, 0, nullptr, nullptr);
    ReportsTest::TearDown();
  }

  CSDCadaster& Cad() { return *doc_->RegisterOf<CSDCadaster>(kCadastreLid); }

  // The dialog over the current layer, the classifier reads counted.
  TSpravkiDlg& Dialog() {
    dialog_ = std::make_unique<TSpravkiDlg>(nullptr, Services());
    dialog_->Texts().Texts.ClfDescr = [this](int type, int code) {
      ++clfReads_[{type, code}];
      return clf_->GetDescr(type, code);
    };
    // The grids fitted their columns to the texts of the program's classifier as the dialog was made:
    // the texts are made again from the fixture's.
    dialog_->Texts().Texts.ClfCache.clear();
    for (TDBHintGrid* grid : dialog_->findChildren<TDBHintGrid*>()) grid->Model()->RefreshTexts();
    dialog_->FillTablesList();
    dialog_->show();
    return *dialog_;
  }

  std::int32_t Imot(int m, int i, int n = 0, int a = 0) {
    TSDImotCommonData common;
    common.eknm = doc_->EKNM;
    common.identm = m;
    common.identi = i;
    common.identn = n;
    common.identa = a;
    common.docarea = 100 * m + i + 0.25;
    common.grarea = 10 * i + 0.5;
    return Cad().Imoti().AddImot(common, 0);
  }
  std::int32_t Land(int m, int i, int vidt, int vidt14, int ntp, int ntp14) {
    const std::int32_t id = Imot(m, i);
    TSDImotPozemlenData land;
    Cad().Imoti().GetImotPozemlen(id, land);
    land.vidt = vidt, land.vidt_n14 = vidt14, land.ntp = ntp, land.ntp_n14 = ntp14;
    Cad().Imoti().EditImotPozemlen(id, land, false);
    return id;
  }
  std::int32_t Person(const std::string& name, const std::string& number) {
    TSDPersonData person;
    person.name = name;
    person.person = number;
    person.subtype = 1;
    return Cad().Persons().AddPerson(person);
  }
  std::int32_t Doc(int type, const std::string& number, double date, std::int32_t issuer) {
    TSDDocData doc;
    doc.eknm = doc_->EKNM;
    doc.doctype = type;
    doc.docnum = number;
    doc.docdate = date;
    doc.regdate = date;
    doc.izdatel = issuer;
    return Cad().Docs().AddDoc(doc);
  }
  void Right(std::int32_t imot, std::int32_t person, std::int32_t doc, int ch, double zn, bool ended = false) {
    TSDPravoData right;
    right.imot_id = static_cast<std::uint32_t>(imot);
    right.person_id = person;
    right.regdoc = doc;
    right.regdate = formkit::EncodeDate(2020, 1, 1);
    if (ended) right.enddate = formkit::EncodeDate(2021, 1, 1);
    right.chpart = ch;
    right.znpart = zn;
    right.pravotype = 1;
    right.vids = 1;
    Cad().Prava().AddPravo(right, 0xFF);
  }

  // The register of the fixture: 502.17 with a current, an ended and a percentage right, its
  // building 502.17.1 and object 502.17.1.4, 502.18 without rights, 503.1 and 5021.3 with one each.
  void Register() {
    issuer_ = Cad().Izdateli().AddRechnik({doc_->EKNM, 7, "", "Служба по вписванията"});
    const double day = formkit::EncodeDate(2024, 3, 5);
    land_ = Land(502, 17, 3, 4, 5, 6);
    const std::int32_t building = Imot(502, 17, 1);
    TSDImotSgradaData b;
    Cad().Imoti().GetImotSgrada(building, b);
    b.func = 7, b.func_n14 = 8, b.et = 3, b.et1 = 1;
    Cad().Imoti().EditImotSgrada(building, b, false);
    const std::int32_t object = Imot(502, 17, 1, 4);
    TSDImotApData a;
    Cad().Imoti().GetImotAp(object, a);
    a.prednaz = 2, a.bret = 2, a.docarea = 42.25;
    Cad().Imoti().EditImotAp(object, a, false);
    Land(502, 18, 0, 0, 0, 0);
    const std::int32_t other = Land(503, 1, 0, 0, 0, 0);
    const std::int32_t far = Land(5021, 3, 0, 0, 0, 0);
    const std::int32_t maria = Person("Мария", "7001012222");
    const std::int32_t stoyan = Person("Стоян", "5001011111");
    Person("Без имот", "9001014444");
    Right(land_, maria, Doc(1, "12", day, issuer_), 1, 1);
    Right(land_, stoyan, Doc(1, "11", day, issuer_), 1, 2, true);
    Right(land_, stoyan, Doc(9, "13", day, issuer_), 1, 3);
    Right(building, maria, Doc(1, "14", day, issuer_), -1, 25);
    Right(other, maria, Doc(0, "15", day, issuer_), 1, 4);
    Right(far, maria, Doc(1, "16", day, 99), -1, 1);
    Doc(1, "неизползван", day, 99);
  }

  // Counts the statements on the cadastre's connection that read the properties table, and the
  // register's query among them.
  void TraceCadastre() {
    traced_ = Cad().Database->connection().handle();
    sqlite3_trace_v2(traced_, SQLITE_TRACE_STMT, &SpravkiTest::Trace, this);
  }
  static int Trace(unsigned, void* self, void* statement, void*) {
    const std::string sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    auto* me = static_cast<SpravkiTest*>(self);
    if (sql.find("FROM \"IMOTI\"") != std::string::npos || sql.find("FROM IMOTI") != std::string::npos)
      ++me->imotiReads_;
    if (sql.find("LEFT JOIN PRAVA") != std::string::npos) ++me->registerRuns_;
    return 0;
  }

  std::unique_ptr<CSDClf> clf_;
  std::unique_ptr<TSpravkiDlg> dialog_;
  std::map<std::pair<int, int>, int> clfReads_;  // reads of each pair
  int imotiReads_ = 0;                           // statements reading IMOTI
  int registerRuns_ = 0;                         // runs of the register's query
  sqlite3* traced_ = nullptr;
  std::int32_t issuer_ = 0, land_ = 0;
};

}  // namespace spravki_test
