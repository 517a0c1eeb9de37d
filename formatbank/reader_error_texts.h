// The string table of the library: the messages of the reader error codes 100-143, kept as
// strings 1100-1143 of the process-wide string tables.
#pragma once

#include "utils/string_tables.h"

namespace formatbank {

const stringtables::Table& ReaderErrorTable();

}  // namespace formatbank
