// The single values of a record's first line, read in place as the lists of values are.
#include "formatbank/base_cad_reader_values.h"

namespace formatbank {

bool TBaseCADReader::LineInt(int& value) { return LineValues(value); }
bool TBaseCADReader::LineNumber(double& value) { return LineValues(value); }
bool TBaseCADReader::LineDate(TDateTime& value) { return LineValues(value); }

}  // namespace formatbank
