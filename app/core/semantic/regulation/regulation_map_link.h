// What the automatic assignment asks of the map document: the layers it overlays (the cadastre's
// and the regulation plan's, taken without asking the user), the semantic database of a layer and
// the smallest piece of a property that counts as a place to be added. The map document implements
// it; a regulation database without one has no polygons to overlay.
#pragma once

class CSDBase;
class TLayer;

class RegulationMapLink {
public:
  virtual ~RegulationMapLink() = default;
  // The layer of that id; null when the map has none (a layer never used has nothing to overlay).
  virtual TLayer* Layer(int lid) = 0;
  // The semantic database of that layer; null when it has none.
  virtual CSDBase* SemanticData(int lid) = 0;
  // Square metres; a piece of this area or less is no place to be added.
  virtual double MinIntersectionArea() = 0;
};
