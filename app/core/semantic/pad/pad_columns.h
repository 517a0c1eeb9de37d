// The columns of the PAD side database's registers as data: which member of each record each column
// of its table holds (pad_tables.cpp has the tables). The registers write their rows through these
// tables only; the ID is not here.
#pragma once

#include "app/core/semantic/common/register_columns.h"
#include "app/core/semantic/pad/pad_records.h"

namespace semantic {

const Columns<TSDPadIzdatelData>& padIzdatelColumns();
const Columns<TSDPadUlicaData>& padUlicaColumns();
const Columns<TSDPadAddressData>& padAddressColumns();
const Columns<TSDPadImotData>& padImotColumns();
const Columns<TSDPadSgradaData>& padSgradaColumns();
const Columns<TSDPadApartData>& padApartColumns();
const Columns<TSDPadPersonData>& padPersonColumns();
const Columns<TSDPadImOwnerData>& padImOwnerColumns();
const Columns<TSDPadApOwnerData>& padApOwnerColumns();

}  // namespace semantic
