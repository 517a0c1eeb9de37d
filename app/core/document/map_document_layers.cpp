// The layer operations of the map document: the database of a standard layer kind made on first
// use, any other layer (the temporary ones), the user-object templates copied into a new layer,
// fetching a layer with the user's consent, the current layer, and emptying a layer.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "app/core/base/config/config.h"
#include "app/core/base/helpers/folders.h"
#include "app/core/base/helpers/map_document_error.h"
#include "app/core/base/helpers/program_paths.h"
#include "app/core/document/document_listener.h"
#include "app/core/document/document_prompts.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/common/sd_base.h"
#include "layerstore/layer.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "utils/atomic_save.h"
#include "utils/system_reason.h"

namespace fs = std::filesystem;

namespace {

// The marks of the layers this process is making, each held under a lock while the layer is made.
std::map<std::string, int>& LayersBeingMade() {
  static std::map<std::string, int> held;
  return held;
}

// A mark whose lock can be taken: the program that made it died before the layer was whole.
bool LayerLeftHalfMade(const fs::path& marker) {
  const int fd = ::open(marker.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  const bool left = atomic_save::TryLockWhole(fd);
  ::close(fd);
  return left;
}

constexpr TUWindow kNewLayerWindow{0, 0, 20000, 20000};
constexpr int kAllKindTables = 0xFFFF;
constexpr const char* kUOTable = "UO";
constexpr const char* kTemplateMask = "*.layerstore";

bool HoldsUOTable(const fs::path& folder) {
  std::error_code ec;
  return fs::is_directory(folder, ec) && db::Database::open(folder.string() + "/")->tableExists(kUOTable);
}

void MakeFolder(const std::string& folder, const std::string& layerName) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec) && !fs::create_directories(folder, ec))
    throw WriteFailed(EMapDocument::Format("Грешка при създаване на директория '%s' за слой '%s' на новата карта.",
                                           folder.c_str(), layerName.c_str())
                          .Message(),
                      ec.value(), folder);
}

// Copies the user-object table from one database folder to another, made when missing; any failure
// is the one message that names both folders.
void CopyUOTable(const std::string& source, const std::string& target) {
  try {
    std::error_code ec;
    fs::create_directories(target, ec);  // a folder that cannot be made fails the opening below
    auto from = db::Database::open(source);
    auto to = db::Database::open(target);
    db::Database::copyTable(*from, kUOTable, *to);
  } catch (const db::DbWriteError&) {
    throw;  // a disk that fails is told as such, with its file
  } catch (const std::exception&) {
    throw EMapDocument::Format("Грешка при копиране на таблицата UO от '%s' в '%s'", source.c_str(), target.c_str());
  }
}

}  // namespace

// A folder that already holds a layer's files is never made anew over them.
bool CMapDocument::HoldsLayerData(const std::string& folder) {
  std::error_code ec;
  return fs::exists(fs::path(folder) / "Layer.bin", ec) || fs::exists(fs::path(folder) / "tables.sqlite", ec);
}

void CMapDocument::MakeNewLayerFolder(const std::string& folder, const std::string& layerName) {
  const fs::path marker = fs::path(folder) / kLayerIncompleteMarker;
  if (LayerLeftHalfMade(marker)) DeleteFolder(folder);
  if (HoldsLayerData(folder))
    throw EMapDocument::Format("В папката '%s' вече има данни на слой '%s'; слоят не се създава наново.",
                               folder.c_str(), layerName.c_str());
  MakeFolder(folder, layerName);
  int fd = -1;
  try {
    atomic_save::WriteWhole(marker, "");
    fd = ::open(marker.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 || !atomic_save::TryLockWhole(fd)) atomic_save::Fail(marker, errno);
  } catch (const Exception& e) {
    if (fd >= 0) ::close(fd);
    DeleteFolder(folder);
    throw EMapDocument::Format("Грешка при създаване на слой '%s': %s", layerName.c_str(), e.what());
  }
  LayersBeingMade()[marker.string()] = fd;
}

void CMapDocument::FinishNewLayerFolder(const std::string& folder, bool made) {
  const fs::path marker = fs::path(folder) / kLayerIncompleteMarker;
  auto& held = LayersBeingMade();
  if (const auto it = held.find(marker.string()); it != held.end()) {
    ::close(it->second);
    held.erase(it);
  }
  if (!made) {
    DeleteFolder(folder);
    return;
  }
  std::error_code ec;
  fs::remove(marker, ec);
  if (!ec) ec.assign(atomic_save::SyncFolderOf(marker), std::generic_category());
  if (ec)
    throw EMapDocument::Format("Грешка при създаване на слой в '%s': %s", folder.c_str(),
                               system_reason::Text(ec).c_str());
}

void CMapDocument::RemoveHalfMadeLayers() {
  // A layer of a kind stands in the map's folder; a temporary one may stand inside a kind's folder.
  const auto removeIfHalfMade = [](const fs::path& folder) {
    std::error_code missing;
    if (!fs::is_directory(folder, missing) || !LayerLeftHalfMade(folder / kLayerIncompleteMarker)) return false;
    DeleteFolder(folder.string() + "/");
    return true;
  };
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(Path, ec)) {
    if (removeIfHalfMade(entry.path())) continue;
    std::error_code inside;
    for (const auto& nested : fs::directory_iterator(entry.path(), inside)) removeIfHalfMade(nested.path());
  }
}

TLayerCreatePrms CMapDocument::ParamsOrDefaults(const TLayerCreatePrms* prms) {
  if (prms) return *prms;
  TLayerCreatePrms result;
  for (int i = 0; i < Map.Layers->Count(); ++i) {
    TLayer* first = Map.Layers->Item(i)->Layer();
    if (!first) continue;
    result.Scale = first->Get_Scale();
    result.DistanceEps = first->Get_DistanceEps();
    result.ColinearEps = first->Get_ColinearEps();
    result.ScanDPI = first->Get_RasterScanDPI().x;
    result.ColorsCount = first->Get_RasterColorsCount();
    break;
  }
  return result;
}

void CMapDocument::CreateLayerDatabase(const std::string& folder, const TLayerCreatePrms& p) {
  TLayer::CreateLayerDatabase(folder.c_str(), kNewLayerWindow, p.Scale, p.DistanceEps, p.ColinearEps,
                              {p.ScanDPI, p.ScanDPI}, p.ColorsCount, nullptr, 0, nullptr, kAllKindTables);
}

void CMapDocument::CreateSemanticDatabase(CSDBase& sd, const std::string& layerFolder, int lid,
                                          const std::string& name) {
  const std::string folder = layerFolder + kSemanticFolder;
  MakeFolder(folder, name);
  sd.Open(folder, lid);
  sd.CreateNew();
}

void CMapDocument::CopyUOTemplates(int kindRow, const std::string& mapFolder, std::string destination,
                                   const std::string& subFolder) {
  const fs::path templates = Config.Folders().ToRead("UO");
  if (destination.empty()) destination = mapFolder + LayerKindTable[kindRow].folder;
  AddTrailingSeparator(destination);
  if (CopyFolder(templates, destination, kTemplateMask) < 0)
    throw EMapDocument::Format("Грешка при копиране на шаблоните от '%s' в '%s'", templates.c_str(),
                               destination.c_str());
  fs::path source = templates;
  std::string kindFolder = LayerKindTable[kindRow].folder;
  kindFolder.pop_back();
  if (!subFolder.empty() && HoldsUOTable(templates / subFolder))
    source = templates / subFolder;
  else if (HoldsUOTable(templates / kindFolder))
    source = templates / kindFolder;
  CopyUOTable(source.string() + "/", destination);
}

void CMapDocument::SaveUOTemplateOfCurrentLayer() {
  if (!CurrentLayer) throw EMapDocument("Няма зададен текущ слой!");
  const fs::path source = CurrentLayer->Get_Path();
  fs::path target = Config.Folders().FolderToChange("UO");
  const int row = GetLayerKindIndex(CurrentLayer->LID);
  std::error_code ec;
  if (row >= 0 && fs::is_directory(target / LayerKindTable[row].folder, ec)) target /= LayerKindTable[row].folder;
  CopyUOTable(source.string(), (target / "").string());
}

void CMapDocument::CreateKindLayer(int lid, const TLayerCreatePrms* prms) {
  const int row = GetLayerKindIndex(lid);
  if (row < 0) throw EMapDocument::Format("Грешка при създаване на слой с LID = %d", lid);
  const TLayerKind& kind = LayerKindTable[row];
  const TLayerCreatePrms params = ParamsOrDefaults(prms);
  const std::string folder = Path + kind.folder;
  MakeNewLayerFolder(folder, kind.name);
  UndoingOnFailure(
      "Грешка при създаване на слой: %s",
      [&] {
        CopyUOTemplates(row, Path, "", "");
        CreateLayerDatabase(folder, params);
        CreationStepReached(CreationStep::LayerDatabaseMade);
        if (CSDBase* sd = SDOf(lid)) CreateSemanticDatabase(*sd, folder, lid, kind.name);
        Map.UpdateLayer(lid, kind.name, folder);
        FinishNewLayerFolder(folder, true);
      },
      [&] { FinishNewLayerFolder(folder, false); });
  // The attribute file names the layer from now on: its folder is never again taken for unused.
  if (opened_) SaveAttributes();
}

TLayer* CMapDocument::CreateLayer(const std::string& name, const std::string& folder, int lid, int uoTemplate,
                                  std::unique_ptr<CSDBase> sd, const TLayerCreatePrms* prms, bool temporary,
                                  bool replace) {
  if (lid == -1) {
    lid = static_cast<int>(registers_.size());
    registers_.push_back(nullptr);
  }
  Map.AddLayer(lid, name, Path + folder);
  if (TLayerItem* item = Map.GetLayerItem(lid)) item->Selectable = 1;
  const TLayerCreatePrms params = ParamsOrDefaults(prms);
  std::string full = Path + folder;
  AddTrailingSeparator(full);
  std::error_code ec;
  if (fs::exists(full, ec) && replace) DeleteFolder(full);
  MakeNewLayerFolder(full, name);
  UndoingOnFailure(
      "Грешка при създаване на слой: %s",
      [&] {
        CreateLayerDatabase(full, params);
        CopyUOTemplates(0, Path, full, uoTemplate == -1 ? std::string() : "0" + std::to_string(uoTemplate));
        if (registers_.size() < static_cast<std::size_t>(lid) + 1) registers_.resize(static_cast<std::size_t>(lid) + 1);
        if (sd) {
          registers_[lid] = std::move(sd);
          CreateSemanticDatabase(*registers_[lid], full, lid, name);
        }
        Map.UpdateLayer(lid, name, full);
        // A temporary layer keeps its mark while it lives: one a killed program left goes at the next open.
        if (!temporary) FinishNewLayerFolder(full, true);
      },
      [&] { FinishNewLayerFolder(full, false); });
  if (TLayerItem* item = Map.GetLayerItem(lid)) item->Visible = item->Selectable = 1;
  if (temporary)
    TempLayers.push_back(lid);
  else if (opened_)
    SaveAttributes();
  return Map.GetLayer(lid);
}

TLayer* CMapDocument::GetLayer(int lid, bool quiet) {
  CSDBase* sd = SDOf(lid);
  if (!sd) throw EMapDocument("Този тип слой не се поддържа от тази версия на програмата.");
  TLayer* layer = Map.GetLayer(lid);
  if (!layer) {
    if (sd->InternalOnly && !quiet) {
      Prompts.ShowMessage("Този слой е само за вътрешно ползване от програмата");
      return nullptr;
    }
    if (!quiet && !Prompts.AskYesNo("Досега не сте използвали този слой. Потвърдете създаването му.", "Внимание"))
      return nullptr;
    CreateKindLayer(lid, nullptr);
    layer = Map.GetLayer(lid);
    if (!layer) throw EMapDocument::Format("Грешка при създаване на слой с LID = %d", lid);
  }
  if (TLayerItem* item = Map.GetLayerItem(lid)) item->Visible = item->Selectable = 1;
  return layer;
}

bool CMapDocument::SetCurrentLayer(int lid, bool quiet) {
  if (CurrentLayer && CurrentLayer->LID == lid) return true;
  if (CurrentLayer) CurrentLayer->SetActive(false);
  TLayer* layer = nullptr;
  if (lid != -1) {
    try {
      layer = GetLayer(lid, quiet);
    } catch (const EMapDocument& e) {
      Prompts.ShowError(e.what());
    }
    if (!layer) return false;
  }
  CurrentLayer = layer;
  if (CurrentLayer) CurrentLayer->SetActive(true);
  if (Listener) Listener->NotifyCurrentLayerChanged();
  return true;
}

void CMapDocument::ClearLayer(int lid) {
  if (CurrentLayer && CurrentLayer->LID == lid) throw EMapDocument("Не може да изчистите текущият слой.");
  TLayerItem* item = Map.GetLayerItem(lid);
  if (!item) return;
  const std::string folder = item->Path;
  if (CSDBase* sd = SDOf(lid)) sd->Close();
  DeleteFolder(fs::path(folder) / kSemanticFolder);
  if (item->Layer()) item->Layer()->ClosePrimTables();
  item->Kinds.clear();
  item->LayerObject.reset();
  item->Visible = item->Selectable = 0;
  FinishNewLayerFolder(folder, false);  // a temporary layer's mark goes with it
  // A cleared layer is one not used so far again.
  if (opened_ && std::ranges::find(TempLayers, lid) == TempLayers.end()) SaveAttributes();
  if (Listener) Listener->NotifyLayerCleared();
}
