// The group runs of the restriction sheet over the properties selected on a map view: the edit of
// every restriction of each property and the creation of one restriction for each. A run reads
// everything it needs first and then writes in one transaction of the cadastre database: a
// failure anywhere leaves the registers as they were and reaches the caller.
#pragma once

#include <cstdint>
#include <vector>

#include "app/core/semantic/cadastre/shared_update.h"
#include "app/gui/semantic/cadastre/encumbrance_fields.h"

class CSDCadaster;
class CSelectedPrims;

namespace encumbrance {

// The properties of the selected polygons of the cadastre's own layer that have a property row,
// each once, in the order of their IDs; every other primitive is passed over.
std::vector<std::int32_t> SelectedImoti(CSDCadaster& cadaster, const CSelectedPrims& selection);

// One restriction for each property, each with its own registration document (and cancellation
// document while that group is on). Gives the number of restrictions made.
int GroupCreateOgr(CSDCadaster& cadaster, const std::vector<std::int32_t>& imoti, const OgrGroupValues& values);

// The values set applied to every restriction of the properties and to their documents. When a
// document to be changed is also used by rows outside the run, `ask` is asked once before
// anything is written: Yes changes such documents everywhere, No gives the run's rows a copy of
// each. Gives the number of restrictions written.
int GroupEditOgr(CSDCadaster& cadaster, const std::vector<std::int32_t>& imoti, const OgrGroupValues& values,
                 const semantic::AskYesNo& ask);

}  // namespace encumbrance
