// Shows a property's polygon in the active map view, or in a new one when none is open, brought
// into view and highlighted.
#pragma once

class CDocManager;
class CMapDocument;

// `info` is the polygon's Info in the document's current layer.
void ShowImotOnMap(CDocManager& documents, CMapDocument& document, int info);
// The same for a polygon of the layer `lid`.
void ShowPolygonOnMap(CDocManager& documents, int lid, int info);
