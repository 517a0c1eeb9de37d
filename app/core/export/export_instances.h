// The instances of the export engine over the writers of the formats without dates: ZEM, CAD1,
// CAD2 and CAD3 (the CAD4 one comes with CCAD4Export).
#pragma once

#include "app/core/export/common_export.h"
#include "formatbank/cad1_writer.h"
#include "formatbank/cad2_writer.h"
#include "formatbank/cad3_writer.h"
#include "formatbank/zem_writer.h"

extern template class CCommonExport<formatbank::TZemWriter>;
extern template class CCommonExport<formatbank::TCAD1Writer>;
extern template class CCommonExport<formatbank::TCAD2Writer>;
extern template class CCommonExport<formatbank::TCAD3Writer>;
