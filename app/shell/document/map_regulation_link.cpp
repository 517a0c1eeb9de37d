// The map document's answers to the automatic assignment.
#include "app/shell/document/map_regulation_link.h"

#include "app/shell/config/config.h"
#include "app/shell/document/map_document.h"

// Passes questions about layers, semantic objects and the least intersection area on to the
// document and the configuration; a layer number outside the list of semantic objects gives null.
TLayer* CMapRegulationLink::Layer(int lid) { return document_.Map.GetLayer(lid); }

CSDBase* CMapRegulationLink::SemanticData(int lid) {
  return lid >= 0 && static_cast<std::size_t>(lid) < document_.SDObjects.size() ? document_.SDObjects[lid].get()
                                                                                : nullptr;
}

double CMapRegulationLink::MinIntersectionArea() { return config_.MinIntersectionArea; }
