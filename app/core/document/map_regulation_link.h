// CMapRegulationLink: what the map document answers to the automatic assignment of its regulation
// plan: the layers of the map, the semantic databases of the document and the configured smallest
// place to be added.
#pragma once

#include "app/core/semantic/regulation/regulation_map_link.h"

class CConfig;
class CMapDocument;

class CMapRegulationLink : public RegulationMapLink {
public:
  // The document and its configuration outlive the link; the configuration is read at each call.
  CMapRegulationLink(CMapDocument& document, const CConfig& config) : document_(document), config_(config) {}

  TLayer* Layer(int lid) override;
  CSDBase* SemanticData(int lid) override;
  double MinIntersectionArea() override;

private:
  CMapDocument& document_;
  const CConfig& config_;
};
