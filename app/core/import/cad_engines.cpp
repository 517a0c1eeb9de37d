// The engine instances over the CAD3 and CAD1 readers.
#include "app/core/import/cad_engines.h"

template class CCommonImport<formatbank::TCAD3Reader>;
template class CSemCommonImport<formatbank::TCAD3Reader>;
template class CCommonImport<formatbank::TCAD1Reader>;
template class CSemCommonImport<formatbank::TCAD1Reader>;
