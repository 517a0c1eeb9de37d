// The administrative numbers of the land properties written on the map as texts beside their
// polygons' position points, in the layer's current redaction or in one of the command's own.
#pragma once

class CSDCadaster;
class TLayer;

namespace sdcmd {

inline constexpr int kAdminNumberClass = 71;
inline constexpr int kAdminNumberAlignment = 12;
inline constexpr const char* kAdminNumbersRedaction = "Генериране на административни номера";

// The number of texts made. A polygon that already carries a text of the class with that number
// at that place gets no second one. A failure passes on; a redaction the command began is
// cancelled then, and applied otherwise.
int GenerateAdminNumbers(TLayer& layer, CSDCadaster& cadaster);

}  // namespace sdcmd
