// What a refused polygon forming tells the user: which marker, where, what stands in the way and
// what to do. The engine's bare "cannot be done" names none of these.
#pragma once

#include <string>
#include <vector>

#include "utils/transform_helpers.h"

class TPrimitivePG;

namespace forming_refusal {

// A marker a run did not form, with the engine's reason in a few words.
struct TRefusal {
  TUPoint marker;
  int polygonType;
  std::string reason;
};

// The reason the positioned unformed polygon has no ring, read from the layer: a formed polygon of
// its type already holds the marker, or no closed ring of bounding lines is round it. The cursor is
// left on the polygon.
std::string WhyNoRing(TPrimitivePG& pg);
// "Контурът с маркер в точка (x, y) не е формиран: <reason>." and what to do about the polygon type.
std::string MarkerText(const TRefusal& refusal);
// The refusals of a window run, the first few of them in full, with their count.
std::string WindowText(const std::vector<TRefusal>& refusals);

}  // namespace forming_refusal
