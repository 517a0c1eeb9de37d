// The columns of the cadastre registers as data: for each register, which member of its record each
// column of its table holds. The registers read and write their rows through these tables only;
// the columns a record does not carry (the ID, the links a register sets itself) are not here.
#pragma once

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/core/semantic/cadastre/imot_records.h"
#include "app/core/semantic/common/register_columns.h"

namespace semantic {

// IMOTI: the number, the polygon's area, the columns of every property, and those of each kind.
const Columns<TSDImotBaseData>& imotNumberColumns();
const Columns<TSDImotBaseData>& imotAreaColumns();
const Columns<TSDImotCommonData>& imotCommonColumns();
const Columns<TSDImotPozemlenData>& imotLandColumns();
const Columns<TSDImotSgradaData>& imotBuildingColumns();
const Columns<TSDImotApData>& imotObjectColumns();

const Columns<TSDDocData>& docColumns();
const Columns<TSDOgrData>& ogrColumns();
const Columns<TSDServData>& servitutColumns();
const Columns<TSDPersonData>& personColumns();
const Columns<TSDPravoData>& pravoColumns();
const Columns<TSDCadZapovedData>& zapovedColumns();
const Columns<TSDHistoryData>& historyColumns();
// REGDATE of HISTORY, apart: the formats that exchange the history but no day have no place for it.
const Columns<TSDHistoryData>& historyDayColumns();

// The dictionaries Mestnosti, Ulici and Izdateli.
const Columns<TSDRechnikData>& localityColumns();
const Columns<TSDRechnikData>& streetColumns();
const Columns<TSDRechnikData>& issuerColumns();

}  // namespace semantic
