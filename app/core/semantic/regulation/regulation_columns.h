// The columns of the regulation registers as data: for each register, which member of its record
// each column of its table holds. The columns a register writes by its own rule are apart.
#pragma once

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/core/semantic/common/register_columns.h"
#include "app/core/semantic/regulation/regulation_records.h"

namespace semantic {

// RegConturi: the number and the contour's data, without its area and its polygon.
const Columns<TSDRegConturiData>& regConturColumns();
// grarea and gr_id, which an addition writes by its own rule and a rewrite as they come.
const Columns<TSDRegConturiData>& regConturLinkColumns();
// endzap, which the register leaves as it stands.
const Columns<TSDRegConturiData>& regConturEndColumns();

// RegOtrejdania, RegPriMesta and the orders' columns of DOCS.
const Columns<TSDOtrejdaneData>& otrejdaneColumns();
const Columns<TSDPriMestoData>& priMestoColumns();
const Columns<TSDZapovedData>& regZapovedColumns();
// The columns of DOCS an order has as a document, which the register leaves as they stand; a
// value not given is null.
const Columns<TSDZapovedData>& regOrderDocumentColumns();
// IZDATELI of a regulation database: code 0 is stored as none.
const Columns<TSDRechnikData>& regIssuerColumns();

}  // namespace semantic
