// AppFloorsSketchSite: the map document as the building sketch needs it: its map, its drawings
// layer (made quietly when never used), the firm of its attributes and the redraw of the drawings.
#pragma once

#include "app/core/semantic/floors/floors_sketch.h"

class CMapDocument;

class AppFloorsSketchSite : public FloorsSketchSite {
public:
  explicit AppFloorsSketchSite(CMapDocument& document) : document_(document) {}
  TMap& Map() override;
  TLayer* DrawingsLayer() override;
  std::string Firm() override;
  std::string FirmRegistration() override;
  // Clears the drawings' caches; the active view is brought to them by the floor-scheme windows.
  void ShowDrawings(TLayer& drawings) override;

private:
  CMapDocument& document_;
};
