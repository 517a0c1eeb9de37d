// TLesoForms: the program's windows of the forestry database (LesoWindows): the number dialog of a
// new sub-compartment, the geodetic points' dialog and editor, and the forestry window showing a
// sub-compartment. RegisterLesoWindows puts them into the shell's registry.
#pragma once

#include "app/core/semantic/forestry/leso_windows.h"

class CDocManager;
class ShellWindows;

class TLesoForms : public LesoWindows {
public:
  explicit TLesoForms(CDocManager& documents) : documents_(documents) {}

  bool EnterPodotdel(CSDLeso& database, const CadastrePrimitive& polygon) override;
  bool EnterGeoset(CSDLeso& database, const CadastrePrimitive& point, int layerId) override;
  QWidget* GeosetEditor(CSDLeso& database, const CadastrePrimitive& point, int layerId, QWidget* current) override;
  // Opens the window first, as the main window's data command does, when none is open.
  void ShowPodotdel(CSDLeso& database, std::int32_t podotdelId) override;

private:
  CDocManager& documents_;
};

void RegisterLesoWindows(ShellWindows& windows, TLesoForms& forms);
