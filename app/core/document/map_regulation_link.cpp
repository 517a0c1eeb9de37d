// The map document's answers to the automatic assignment.
#include "app/core/document/map_regulation_link.h"

#include "app/core/base/config/config.h"
#include "app/core/document/map_document.h"

TLayer* CMapRegulationLink::Layer(int lid) { return document_.Map.GetLayer(lid); }

CSDBase* CMapRegulationLink::SemanticData(int lid) { return document_.RegisterOf(lid); }

// Taken from the configuration the link refers to and kept nowhere here, so a changed setting
// counts from the next call on.
double CMapRegulationLink::MinIntersectionArea() { return config_.MinIntersectionArea; }
