// Registers for the CAD4 export tests, in both cadastre layers of the fixture map, and the check
// that every code a row of a written file refers to is defined once in its table.
#pragma once

#include <string>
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

// One line for each code a row refers to that its table does not define exactly once.
std::vector<std::string> UndefinedCodes(const std::vector<std::string>& lines);

}  // namespace cad4_export_test
