// The cadastre database of a cadastre layer as far as the map document needs it today: it creates
// the cadastre tables of a new layer and upgrades those of an older map. The cadastre database
// object with its table objects and hooks (labels, areas, new polygons) takes its place in
// _CAppMapDocument::CreateSDObjects when it arrives.
#pragma once

#include "app/semantic/cadastre_structure.h"
#include "app/semantic/sd_base.h"

class CadastreTablesDatabase : public CSDBase {
public:
  explicit CadastreTablesDatabase(CSDReportServicesImp* services) : CSDBase(kCadastre, services) {}
  void CreateNew() override { semantic::createCadastreTables(Folder); }
  void CheckStructure(const std::string& folder) override { semantic::checkCadastreStructure(folder); }
};
