// The few insertions the building sketch and its title frame make into the drawings layer: a line
// as given (split at no crossing), a text and a symbol of a class. A refusal of the engine only
// drops that primitive; a failure of the layer's storage raises (see BulkGeneration::CheckInsertion).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "utils/coordinates.h"

class TLayer;

namespace sketch {

void DrawLine(TLayer& layer, int userIndex, int chainType, const std::vector<TUPoint>& points,
              const std::int32_t* infos, double eps);
void DrawText(TLayer& layer, int userIndex, TUPoint at, const std::string& text, double rotation, int alignment);
void DrawSymbol(TLayer& layer, int userIndex, TUPoint at, double rotation, int alignment);

}  // namespace sketch
