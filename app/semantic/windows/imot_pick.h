// Lets the user point at one property of a cadastre on the map, for a sheet of a data window.
#pragma once

#include <functional>

class CDocManager;
class CDocViewBase;
class CMapDocument;
class CSDCadaster;

// Starts the pick on the active map view (a new one when none is open), which comes forward. Only a
// polygon of `cadaster`'s own layer, current in `document`, reaches `picked` with its Info; when
// `picked` says true, `window` comes forward once the view is done with the click.
void PickImotOnMap(CDocManager& documents, CMapDocument& document, CSDCadaster& cadaster, CDocViewBase& window,
                   std::function<bool(int info)> picked);
