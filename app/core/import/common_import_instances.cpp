// The engine instances over the ZEM and CAD2 readers: the import classes of those formats derive
// from them.
#include "app/core/import/common_import.h"
#include "formatbank/cad2_reader.h"
#include "formatbank/zem_reader.h"

template class CCommonImport<formatbank::TZEMReader>;
template class CCommonImport<formatbank::TCAD2Reader>;
template class CSemCommonImport<formatbank::TZEMReader>;
template class CSemCommonImport<formatbank::TCAD2Reader>;
