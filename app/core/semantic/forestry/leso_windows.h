// The windows of the forestry layer that its database opens from the map document's hooks: the
// new-sub-compartment dialog, the point dialog and editor, and the forestry window. The window
// code implements it; tests give fakes. Each call names the database it serves.
#pragma once

#include <cstdint>

#include "app/core/semantic/common/cadastre_primitive.h"

class CSDLeso;
class QWidget;

class LesoWindows {
public:
  virtual ~LesoWindows() = default;

  // The sub-compartment dialog for a new polygon, modal; true when it closed with OK.
  virtual bool EnterPodotdel(CSDLeso& database, const CadastrePrimitive& polygon) = 0;
  // The point dialog in new-record mode for a new point of layer `layerId`; true when it saved.
  virtual bool EnterGeoset(CSDLeso& database, const CadastrePrimitive& point, int layerId) = 0;
  // The non-modal point editor bound to the point: `current` when it is a point editor already,
  // otherwise a new one.
  virtual QWidget* GeosetEditor(CSDLeso& database, const CadastrePrimitive& point, int layerId, QWidget* current) = 0;
  // Loads the sub-compartment into the forestry window (opened when none is) and shows it.
  virtual void ShowPodotdel(CSDLeso& database, std::int32_t podotdelId) = 0;
};
