// The windows of the regulation plan that its database opens from the map document's hooks: the
// contour dialog and the point dialog for new primitives, the point editor and the regulation
// window showing a contour. The window code implements it; tests give fakes. Each call names the
// database it serves.
#pragma once

#include <cstdint>

#include "app/core/semantic/common/cadastre_primitive.h"

class CSDRegulacia;
class QWidget;

class RegulationWindows {
public:
  virtual ~RegulationWindows() = default;

  // The contour dialog for a new polygon, modal; true when it added the contour.
  virtual bool EnterContur(CSDRegulacia& database, const CadastrePrimitive& polygon) = 0;
  // The point dialog in new-record mode for a new point of layer `layerId`; true when it saved.
  virtual bool EnterGeoset(CSDRegulacia& database, const CadastrePrimitive& point, int layerId) = 0;
  // The non-modal point editor bound to the point: `current` when it is a point editor already,
  // otherwise a new one.
  virtual QWidget* GeosetEditor(CSDRegulacia& database, const CadastrePrimitive& point, int layerId,
                                QWidget* current) = 0;
  // Shows the contour in the regulation window, opened first when none is.
  virtual void ShowContur(CSDRegulacia& database, std::int32_t conturId) = 0;
};
