// The objects that a report writes into the map, listed so that they can be taken out again
// without touching what the user drew around them.
#pragma once

#include <vector>

class TLayer;

// An object that a report wrote into the map: its primitive kind and Info.
struct MadeObject {
  int kind = 0;
  int info = 0;
  friend bool operator==(const MadeObject&, const MadeObject&) = default;
};

// Deletes the listed objects of the layer that are still there, the last listed first, in one
// redaction of their extent unless the layer is in one; the rest of the layer stays. Raises on a
// failure of the layer, the redaction it began cancelled.
void RemoveMadeObjects(TLayer& layer, const std::vector<MadeObject>& objects, const char* abstract);
