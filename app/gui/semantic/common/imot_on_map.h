// Shows a property's polygon in the active map view, or in a new one when none is open, brought
// into view and marked (no selection: the user's selection stays).
#pragma once

class CDocManager;
class CMapDocument;

// `info` is the polygon's Info in the document's current layer.
void ShowImotOnMap(CDocManager& documents, CMapDocument& document, int info);
// The same for a polygon of the layer `lid`.
void ShowPolygonOnMap(CDocManager& documents, int lid, int info);
// Highlights the polygon in the map view the user works in, as it stands: the view keeps its place,
// its size and its zoom, and the window the user is in stays active. Without a map view, as
// ShowImotOnMap.
void MarkImotOnMap(CDocManager& documents, CMapDocument& document, int info);
