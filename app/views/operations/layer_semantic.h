// The semantic databases of a map document's layers as the editing operations of a map view reach
// them, and the hand-over of a layer's redaction logs to its database, which only the current
// layer's database can take.
#pragma once

class CMapDocument;
class CSDBase;
class CSDCadaster;
class CSDRegulacia;
class CSelectedPrims;

// The layer's database; null for a layer without one.
CSDBase* SemanticOf(CMapDocument& document, int lid);
// The layer's cadastre database; null when it has another one or none.
CSDCadaster* CadastreOf(CMapDocument& document, int lid);
// The layer's regulation database; null when it has another one or none.
CSDRegulacia* RegulationOf(CMapDocument& document, int lid);

// Has the database of layer `lid` process its logs: the layer is made current (quietly) for the
// time of it, and the previous current layer and the selection are put back whatever happens.
void SyncLayerSD(CMapDocument& document, int lid, CSelectedPrims& selection);
