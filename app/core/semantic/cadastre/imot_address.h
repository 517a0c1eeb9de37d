// The one-line address of a property record, from the localities and streets of its database.
#pragma once

#include <string>

#include "app/core/semantic/cadastre/imot_records.h"

class CSDRechnik;

namespace ImotNumber {

// "кв.Лозенец ул.Тих №5 бл. 12 вх. А ет. 3 ап. 9": block for buildings and self-contained objects,
// entrance, floor and flat for self-contained objects only; empty for kinds 3 and 4 and when a
// referred dictionary row cannot be read.
std::string GetAddressText(const TSDImotCommonData& data, CSDRechnik& localities, CSDRechnik& streets);

}  // namespace ImotNumber
