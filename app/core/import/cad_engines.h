// The import engine over the CAD3 and CAD1 readers. The engine's operations are those of every
// reader; which callback of these readers reaches which of them is their routes table
// (import_routes.h): CAD3 contours by text identifier and texts of six parts, CAD1 contours by
// number and the settlement code from EKNM. The CAD3 mapping over its instance is CCAD3Import
// (cad3_import.h).
#pragma once

#include "app/core/import/common_import.h"
#include "formatbank/cad1_reader.h"
#include "formatbank/cad3_reader.h"

extern template class CCommonImport<formatbank::TCAD3Reader>;
extern template class CSemCommonImport<formatbank::TCAD3Reader>;
extern template class CCommonImport<formatbank::TCAD1Reader>;
extern template class CSemCommonImport<formatbank::TCAD1Reader>;
