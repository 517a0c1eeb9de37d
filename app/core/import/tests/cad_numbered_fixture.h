// The fixture of the CAD2 and CAD1 import tests: a real map, files of numbered contour markers
// and tables read by the real reader, and an import that lets a test change the map between the
// layers and the tables.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/tests/shell/map_document_fixture.h"
#include "utils/mik.h"

namespace cad_numbered_test {

using namespace shell_test;

constexpr int kMapEkatte = 68134;
// Land properties 1.2, 1.3, 1.4, 1.5, 1.6 and 1.7, the building 1.2.3, a number without contour.
constexpr int kLand12 = 1000200, kLand13 = 1000300, kLand14 = 1000400, kLand15 = 1000500, kLand16 = 1000600,
              kLand17 = 1000700, kBuilding = 1000203, kNoContour = 9000900;

// A layer of contour markers without lines, one per number.
inline std::string Markers(const std::string& layer, int type, const std::vector<long long>& numbers) {
  std::string text = "LAYER " + layer + "\n";
  int x = 10;
  for (const long long number : numbers)
    text += "C " + std::to_string(type) + " " + std::to_string(number) + " " + std::to_string(x += 10) + " 10\n\n";
  return text + "END_LAYER\n";
}
inline const std::string kCadaster =
    Markers("CADASTER", 1, {kLand12, kLand13, kLand14, kLand15, kLand16, kLand17, kBuilding});

template <class TImport>
class SeamImport : public TImport {
public:
  using TImport::TImport;
  std::function<void(SeamImport&, const std::string&)> afterLayer;
  // The contour's entry without its register row, as a layer of another kind leaves it.
  void DropRow(std::int64_t number) { this->ImotByNumber.Find(number)->ID = 0; }

protected:
  void PostProcessLayer(const std::string& layerName) override {
    TImport::PostProcessLayer(layerName);
    if (afterLayer) afterLayer(*this, layerName);
  }
};

template <class TImport, class TFilters>
class CadNumberedTest : public MapDocumentTest {
protected:
  using Seam = SeamImport<TImport>;

  void SetUp() override {
    MapDocumentTest::SetUp();
    doc_ = &NewMap("CAD", kMapEkatte);
    ASSERT_TRUE(doc_->GetLayer(kCadastreLid, true));
  }

  // The file of the header, layers and tables (texts in the DOS code page), imported without forming.
  void Import(const std::string& name, const std::string& body,
              const std::function<void(Seam&, const std::string&)>& afterLayer = {}) {
    ImportWritten(name, WinToMik(header_ + body), afterLayer);
  }
  // The same of a file as written: `written` is the UTF-8 of its Windows-1251 bytes.
  void ImportWritten(const std::string& name, const std::string& written,
                     const std::function<void(Seam&, const std::string&)>& afterLayer = {}) {
    const std::string path = import_test::WriteFile(dir_, name, written);
    Seam import(path, &progress_, &sink_, doc_, kCadastreLid, &filters_, true, false, false, false);
    import.SetFormContours(false);
    import.afterLayer = afterLayer;
    import.Execute();
    ids_.clear();
    for (const int number : {kLand12, kLand13, kLand14, kLand15, kLand16, kLand17, kBuilding}) {
      const TImotLookupData* entry = import.PropertyOfNumber(number);
      ids_[number] = entry ? entry->ID : 0;
    }
  }

  CSDCadaster& Cadastre() { return *doc_->RegisterOf<CSDCadaster>(kCadastreLid); }
  std::string Cad(const std::string& sql) { return import_test::One(Cadastre().Database, sql); }
  std::string Id(int number) { return std::to_string(ids_.at(number)); }
  std::vector<std::string> SemTexts() const {
    std::vector<std::string> texts;
    for (const TSemError& e : lists_.SemErrors) texts.push_back(std::to_string(e.severity) + " " + e.text);
    return texts;
  }
  bool Reported(const std::string& text) const {
    const auto all = SemTexts();
    return std::find(all.begin(), all.end(), text) != all.end();
  }

  std::string header_;
  CMapDocument* doc_ = nullptr;
  ScriptedProgress progress_;
  TFilters filters_;
  TImportErrorLists lists_{"in.cad"};
  CErrorMngrImpl sink_{lists_};
  std::map<int, std::int32_t> ids_;
};

}  // namespace cad_numbered_test
