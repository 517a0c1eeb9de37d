// The fixture of the CAD4 export tests: the shared export map, written by the CAD4 exporter with a
// fixed clock and read back line by line.
#pragma once

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/core/export/cad4_export.h"
#include "app/core/export/tests/export_map_fixture.h"
#include "app/core/import/cad4_import.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "platform/db/query.h"

namespace cad4_export_test {

using namespace export_test;

class Cad4ExportTest : public ExportMapTest {
protected:
  std::unique_ptr<CCAD4Export> Make(const CSelectedPrims* selection = nullptr, bool rotateArrows = true) {
    return std::make_unique<CCAD4Export>(out_, &progress_, &sink_, &flags_, doc_, kCadastreLid, rotateArrows, false,
                                         selection, [] { return kNow; });
  }
  // The file of a run, in UTF-8, one entry per line.
  std::vector<std::string> Export(const TUWindow* window = nullptr, const CSelectedPrims* selection = nullptr) {
    Make(selection)->Execute(window);
    return Lines();
  }
  // The properties of the map given a day of registration, for the tests of what else the error
  // list says: a property of no known day is said to come back born on the day of the export.
  void DateTheProperties() {
    auto& cadastre = *doc_->RegisterOf<CSDCadaster>(kCadastreLid);
    cadastre.Imoti().Open();
    db::Query(cadastre.Database, "UPDATE IMOTI SET REGDATE = 45000 WHERE REGDATE IS NULL").exec();
    cadastre.Close();
  }
  // The bytes of the last file written.
  std::string FileBytes() const {
    std::ifstream in(out_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The last file written, read by the CAD4 import into a new map of the same name, EKATTE, zone
  // and firm, which the next export writes to again.cad. Whatever the import reports fails the test.
  void ImportIntoANewMap() {
    doc_ = &NewMap("  Карта  ", kMapEkatte);
    doc_->Zona = 7;
    doc_->UserAttributes[6] = " Фирма ООД ";
    ASSERT_TRUE(doc_->GetLayer(kCadastreLid, true));
    // The warnings of the exports before stay in the lists: only the import's count.
    const std::int32_t graphic = lists_.GraphErrors.Count(), semantic = lists_.SemErrors.Count();
    CCAD4Import(out_, &progress_, &sink_, doc_, kCadastreLid, &filters_, true, true, true, false).Execute();
    for (std::int32_t i = graphic; i < lists_.GraphErrors.Count(); ++i) ADD_FAILURE() << lists_.GraphErrors[i].text;
    for (std::int32_t i = semantic; i < lists_.SemErrors.Count(); ++i) ADD_FAILURE() << lists_.SemErrors[i].text;
    out_ = (dir_ / "again.cad").string();
  }
};

}  // namespace cad4_export_test
