// The windows of the cadastre that its database opens from the map document's hooks: the property
// and point dialogs for new primitives, the point editor, the semantic-data window, the cadastre
// toolbar, the floor-scheme sheet and the new-building wizard, besides the common questions and
// messages. The window code implements it; tests give fakes. Each call names the database it
// serves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/core/semantic/common/cadastre_primitive.h"
#include "utils/user_prompts.h"

class CSDCadaster;
class QToolBar;
class QWidget;

class CadastreWindows : public UserPrompts {
public:
  static constexpr int kFloorsNewBuilding = 1000;  // the floors sheet closed with "Нова сграда"

  // The property dialog for a new polygon, modal; true when it added the property row.
  virtual bool EnterImot(CSDCadaster& database, const CadastrePrimitive& polygon) = 0;
  // The point dialog in new-record mode for a new point of layer `layerId`; true when it saved.
  virtual bool EnterGeoset(CSDCadaster& database, const CadastrePrimitive& point, int layerId) = 0;
  // The non-modal point editor bound to the point: `current` when it is a point editor already,
  // otherwise a new one.
  virtual QWidget* GeosetEditor(CSDCadaster& database, const CadastrePrimitive& point, int layerId,
                                QWidget* current) = 0;
  // Loads the property into the cadastre semantic-data window (opened when none is) and shows it.
  virtual void ShowImot(CSDCadaster& database, std::int32_t imotId) = 0;
  // The toolbar "Кадастър" of the cadastre form; null when there is none.
  virtual QToolBar* CadastreToolbar(CSDCadaster& database) = 0;
  // The floor-scheme search sheet, modal; its result, empty when there is no sheet.
  virtual std::optional<int> ShowFloorsSheet(CSDCadaster& database) = 0;
  virtual void RunNewSgradaWizard(CSDCadaster& database) = 0;
  // The database is going away: what was made for it goes too.
  virtual void DatabaseClosing(CSDCadaster& database) {}
};
