// The forestry tables as data, and their creation and upgrade.
#include "app/core/semantic/forestry/leso_structure.h"

#include <filesystem>

#include "app/core/semantic/common/cadastre_structure.h"
#include "app/core/semantic/common/sd_geosets.h"

namespace semantic {

// Holds the forestry tables as one list of definitions that both creation and upgrade read, so a
// column or index added here reaches new and existing folders alike. The list is built on the
// first call and shared by reference afterwards.
const std::vector<TableDef>& forestryTables() {
  using namespace def;
  // PODOTDELUNIQUE spans the three parts of the number together, so PODOTDEL "a" may stand under
  // both OTDEL 3 and OTDEL 4 of one DL.
  static const std::vector<TableDef> tables = {
      captioned(
          madeByUpgrade(table("PODOTDELI",
                              {id(), alpha("DL", 5), integer("OTDEL"), alpha("PODOTDEL", 6), integer("VT"),
                               integer("VIDGORA"), integer("VIDPOD"), integer("PROIZHOD"), integer("PREDNA"),
                               integer("DVID"), number("WASR"), number("WISO"), number("DIAM"), number("ZAPAS"),
                               number("DOCAREA"), number("grarea"), integer("GR_ID"), date("REGDATE"), date("ENDDATE")},
                              {primary(), index("PODOTDELUNIQUE", "DL;OTDEL;PODOTDEL", true),
                               index("GR_PODOTDEL", "GR_ID", false, true)})),
          "Подотдели"),
      captioned(madeByUpgrade(geosetsTable()), "Geosets")};
  return tables;
}

void createForestryTables(const std::string& folder) { createTables(folder, forestryTables()); }

void checkForestryStructure(const std::string& folder) {
  // Comes before the check, which works inside the folder; a folder that already exists is no
  // error here.
  std::filesystem::create_directories(folder);
  checkStructure(folder, forestryTables());
}

}  // namespace semantic
