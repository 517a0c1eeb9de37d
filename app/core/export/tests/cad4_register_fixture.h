// Registers for the CAD4 export tests, in both cadastre layers of the fixture map, and the check
// that every code a row of a written file refers to is defined once in its table.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

class CMapDocument;

namespace cad4_export_test {

// The real cadastre (layer 0) and the project layer (2) get dictionaries, orders, documents,
// buildings, objects, persons, rights, restrictions and easements: shared addresses and street
// codes, duplicate order numbers, a representative with a representative, a right on a missing
// person, a document of type 0.
void AddRegisters(CMapDocument& document);

// A regulation plan: two contours without polygons, orders (one with the number of a cadastre
// order), issuers (one with a cadastre code), a place and assignments of the cadastre's parcels,
// one naming a contour that is gone.
void AddRegulation(CMapDocument& document);

// The square polygon of building 12.<number> at x..x+20, 2010..2030, bounded by line `line`: the
// records of a CADASTER block.
std::string BuildingSquare(int number, double x, int line);
// A CADASTER block of building squares for the fixture's import; by default a building of its own
// polygon inside parcel 12.3, which after AddRegisters NumberBuilding numbers 12.3.3 with a
// self-contained object 12.3.3.1 in it.
std::string BuildingBlock(const std::string& squares = BuildingSquare(5, 1010, 16));
void NumberBuilding(CMapDocument& document);

// A column whose values name rows of another table by the values of its defining column; with
// `zeroNamesNone` a 0 names no row.
struct CodeReference {
  std::string Table, Column, DefiningTable, DefiningColumn;
  bool ZeroNamesNone = false;
};
struct CodeScheme {
  std::vector<CodeReference> References;
  // (table, column) pairs that name each row once.
  std::vector<std::pair<std::string, std::string>> Defining;
};
const CodeScheme& Cad4Codes();
const CodeScheme& ZemCodes();
const CodeScheme& Cad2Codes();
const CodeScheme& Cad3Codes();

// The lines from the line `from` to the line `to` (not included) compared with the golden file of
// the name (TRV_UPDATE_GOLDEN=1 writes it instead).
void ExpectGolden(const std::vector<std::string>& lines, const std::string& from, const std::string& to,
                  const std::string& name);

// The values of a D line, unquoted and without leading blanks.
std::vector<std::string> DLineValues(const std::string& line);
// table -> column -> the values of its rows, from the TABLE blocks of a written file.
using TableValues = std::map<std::string, std::map<std::string, std::vector<std::string>>>;
TableValues ValuesByColumn(const std::vector<std::string>& lines);

// One line for each code a row refers to that its table does not define exactly once, and for
// each value a defining column has twice.
std::vector<std::string> UndefinedCodes(const std::vector<std::string>& lines, const CodeScheme& scheme = Cad4Codes());

}  // namespace cad4_export_test
