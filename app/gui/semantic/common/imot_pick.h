// Lets the user point at one property of a cadastre on the map, for a sheet of a data window.
#pragma once

#include <functional>

class CDocManager;
class CDocViewBase;
class CSDCadaster;
struct TSDImotBaseData;

// Starts the pick on the active map view (a new one when none is open), which comes forward. Only a
// polygon of `cadaster`'s own layer, whatever layer is current, with a property reaches `picked` with
// the property's number; `window` then comes forward once the view is done with the click. A
// property that cannot be read changes nothing.
void PickImotOnMap(CDocManager& documents, CSDCadaster& cadaster, CDocViewBase& window,
                   std::function<void(const TSDImotBaseData& number)> picked);
