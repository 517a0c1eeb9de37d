// _CAppMapDocument: the map document of this program: which layer kinds have which semantic
// database, the default layers of a new map and the clean-up of a layer's registers after a
// redaction.
#pragma once

#include "app/core/document/map_document.h"
#include "app/core/document/map_regulation_link.h"

class CadastreWindows;
class CSDReportServicesImp;
class FloorsDialogs;
class LesoWindows;
class RegulationWindows;

class _CAppMapDocument : public CMapDocument {
public:
  // The program's prompts ask the user.
  _CAppMapDocument(CConfig& config, DocumentListener* listener);

  void CreateServices() override;
  void CreateSDObjects() override;
  void CreateDefaultLayers(const TLayerCreatePrms* prms) override;
  void SyncCurrentSD() override;
  // The temporary layer that shows the floor scheme (one layer however often it is asked for), made
  // current; null when it could not be made.
  TLayer* GetFloorsLayer(int floorId) override;

  // The cadastre's windows, given by the main window, for every cadastre database; null takes them
  // away.
  void SetCadastreWindows(CadastreWindows* windows);
  // The regulation plan's windows for its database; null takes them away.
  void SetRegulationWindows(RegulationWindows* windows);
  // The forestry layer's windows for its database; null takes them away.
  void SetLesoWindows(LesoWindows* windows);
  // The floor schemes' dialogs, for the prompts that serve every document; null takes them away.
  void SetFloorsDialogs(FloorsDialogs* dialogs);

private:
  // Null without a reports maker.
  CSDReportServicesImp* ReportServices() const;

  // The regulation plan's overlays of its layer with the cadastre's.
  CMapRegulationLink regulationLink_{*this, Config};
};
