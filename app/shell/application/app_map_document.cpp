// The program's semantic databases per layer kind and its default layers.
#include "app/shell/application/app_map_document.h"

#include "app/semantic/sd_base_cap.h"
#include "app/shell/application/cadastre_tables_database.h"

namespace {

constexpr int kCadastreLids[] = {0, 1, 2, 18};
// Layers without registers of their own. The regulation plan (4) and the forestry plan (7) are
// here until their databases arrive, so that their layers can be made and listed already.
constexpr int kPlainLids[] = {19, 5, 16, 4, 7};

}  // namespace

void _CAppMapDocument::CreateServices() {
  // The report services come with the Word reports; until then the databases are given none.
}

void _CAppMapDocument::CreateSDObjects() {
  for (const int lid : kCadastreLids) SDObjects[lid] = std::make_unique<CadastreTablesDatabase>(nullptr);
  for (const int lid : kPlainLids) SDObjects[lid] = std::make_unique<CSDBase_Cap>();
  SDObjects[kDrawingsLid]->InternalOnly = true;
}

void _CAppMapDocument::CreateDefaultLayers(const TLayerCreatePrms* prms) {
  CreateKindLayer(0, prms);
  for (const TLayerKind& kind : LayerKindTable)
    if (SDObjects[kind.lid]) Map.AddLayer(kind.lid, kind.name, Path + kind.folder);
}

void _CAppMapDocument::SyncCurrentSD() {
  // Raises for a current layer without a database, as the callers expect; the tables whose logged
  // rows end with the redaction come with the cadastre, regulation and forestry databases.
  GetCurrentSD();
}
