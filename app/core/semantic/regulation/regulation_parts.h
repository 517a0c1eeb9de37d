// RegulationParts: what the assignments of properties and the places to be added use of the
// regulation database that holds them. The database implements it; its parts know it only
// through this.
#pragma once

class CSDPriMesta;
class CSDRegConturi;
class RegulationMapLink;

class RegulationParts {
public:
  virtual CSDRegConturi& Conturi() = 0;
  virtual CSDPriMesta& PriMesta() = 0;
  // The regulation's overlays with the cadastre; null without a map.
  virtual RegulationMapLink* MapLink() const = 0;

protected:
  ~RegulationParts() = default;
};
