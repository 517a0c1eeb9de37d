// The nine tables of a PAD4 file: their names in table order and the field structures the reader
// expects.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "formatbank/cad_tables.h"
#include "formatbank/table_element.h"

namespace formatbank {

enum Pad4Table { padIZDATELI, padULIC, padADDRESS, padIMOTI, padSGRADI, padAPARTS, padPERSONS, padIM_OWN, padAP_OWN };

inline constexpr int kPad4TableCount = 9;

// The table number of a name (compared exactly), -1 for none.
int Pad4TableIndex(std::string_view name);
std::vector<TableElement> Pad4TableStructure(int table);
// The tables' field structures, in table order.
std::span<const CadTableDef> Pad4Tables();

}  // namespace formatbank
