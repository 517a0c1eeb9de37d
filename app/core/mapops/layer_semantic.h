// The hand-over of a layer's redaction logs to its database, which only the current layer's
// database can take. The databases themselves are reached through the document's RegisterOf.
#pragma once

class CMapDocument;
class CSelectedPrims;

// Has the database of layer `lid` process its logs: the layer is made current (quietly) for the
// time of it, and the previous current layer and the selection are put back whatever happens.
void SyncLayerSD(CMapDocument& document, int lid, CSelectedPrims& selection);
