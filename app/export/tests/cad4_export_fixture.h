// The fixture of the CAD4 export tests: the shared export map, written by the CAD4 exporter with a
// fixed clock and read back line by line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/export/cad4_export.h"
#include "app/export/tests/export_map_fixture.h"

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
};

}  // namespace cad4_export_test
