// TRegulationForms: the program's windows of the regulation database (RegulationWindows): the
// number dialog of a new contour, the geodetic points' dialog and the regulation window showing a
// contour. RegisterRegulationWindows puts them into the
// shell's registry; OpenRegulationView makes the window for the view creator.
#pragma once

#include "app/core/semantic/regulation/regulation_windows.h"

class CDocManager;
class CMapDocument;
class ShellWindows;

class TRegulationForms : public RegulationWindows {
public:
  explicit TRegulationForms(CDocManager& documents) : documents_(documents) {}

  bool EnterContur(CSDRegulacia& database, const CadastrePrimitive& polygon) override;
  bool EnterGeoset(CSDRegulacia& database, const CadastrePrimitive& point, int layerId) override;
  QWidget* GeosetEditor(CSDRegulacia& database, const CadastrePrimitive& point, int layerId, QWidget* current) override;
  // Opens the window first, as the main window's data command does, when none is open.
  void ShowContur(CSDRegulacia& database, std::int32_t conturId) override;

private:
  CDocManager& documents_;
};

void RegisterRegulationWindows(ShellWindows& windows, TRegulationForms& forms);
// The open regulation window, or a new one; null, after the message, when it cannot be made.
QWidget* OpenRegulationView(CMapDocument& document, CDocManager& documents);
