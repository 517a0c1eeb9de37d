// The string table of the drawing tools, registered when the library is loaded so that the
// numbered-error texts are found from any module.
#include "tools/status_codes.h"
#include "utils/string_tables.h"

namespace tools {
namespace {

const stringtables::Table kTable = {
    {0, "TOOLS (basic routines for drawing VIEWKIT primitives)"},
    {kShapesNotInitialized, "Shapes not initialized"},
    {kBadShapeIndex, "Shape index is invalid"},
    {kNotSupported, "Not supported feature"},
    {kHpdError, "Error in HPD."},
    {kHpdUnknownCommand, "Bad HPD: Unknown command."},
};

const stringtables::Registration kRegistration(kTable);

}  // namespace
}  // namespace tools
