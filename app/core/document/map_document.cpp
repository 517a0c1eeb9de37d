// The map document's life: initialisation, bundles, creating a map folder whole or not at all,
// opening a map (with the version check and the upgrade), closing it, and the map's callbacks.
#include "app/core/document/map_document.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/core/base/config/config.h"
#include "app/core/base/helpers/file_names.h"
#include "app/core/base/helpers/folders.h"
#include "app/core/base/helpers/map_document_error.h"
#include "app/core/base/helpers/program_paths.h"
#include "app/core/base/helpers/program_version.h"
#include "app/core/document/document_prompts.h"
#include "app/core/document/map_cadastre_link.h"
#include "app/core/document/map_common_db.h"
#include "app/core/document/map_reports.h"
#include "app/core/document/map_theme_filter.h"
#include "app/core/document/map_upgrade.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/common/semantic_error.h"
#include "layerstore/layer.h"
#include "layerstore/primitive.h"
#include "utils/atomic_save.h"
#include "utils/system_reason.h"
#include "viewkit/bundles.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFolderNameRetries = 5;

void LoadBundleFile(TBundles& bundles, const std::string& file, const char* missing, const char* broken,
                    UserPrompts& prompts) {
  if (!fs::is_regular_file(file)) throw EMapDocument::Format(missing, file.c_str());
  try {
    bundles.LoadBundlesRepr(file, prompts);
  } catch (const std::exception& e) {
    throw EMapDocument::Format(broken, file.c_str(), e.what());
  }
}

}  // namespace

CMapDocument::CMapDocument(CConfig& config, DocumentListener* listener, DocumentPrompts& prompts)
    : DisplayBundles(std::make_unique<TBundles>()),
      PrintBundles(std::make_unique<TBundles>()),
      Config(config),
      Listener(listener),
      Prompts(prompts),
      registers_(kLayerKindCount) {
  BindMapCallbacks();
  if (const ThemeFilterMaker& make = GetThemeFilterMaker()) {
    DisplayThemeFilter = make(*this, false);
    MarkingThemeFilter = make(*this, true);
    DisplayFilter = DisplayThemeFilter.get();
  }
}

CMapDocument::~CMapDocument() {
  try {
    Close();
  } catch (...) {
    // A destructor must not raise; the layers closed with the map whatever failed.
  }
  // The databases hold the document's links: they go first.
  registers_.clear();
}

CadastreMapLink* CMapDocument::CadastreLink(int lid) {
  auto& link = cadastreLinks_[lid];
  if (!link) link = std::make_unique<CMapCadastreLink>(Map, *this, lid, [this](int layer) { return SDOf(layer); });
  return link.get();
}

void CMapDocument::BindMapCallbacks() {
  Map.OnGenLBString = [this](TPrimitive* owner, unsigned char labelType, TUPoint& position, unsigned& viewIndex,
                             unsigned char& alignment, double& rotation, unsigned char& decoration, std::string& text) {
    if (CSDBase* sd = owner && owner->Layer ? SDOf(owner->Layer->LID) : nullptr)
      sd->GetLabelText(owner, labelType, position, viewIndex, alignment, rotation, decoration, text);
    else
      text.clear();
  };
  Map.OnGenPrimitive = [this](TPrimitive* primitive) {
    if (CSDBase* sd = primitive && primitive->Layer ? SDOf(primitive->Layer->LID) : nullptr)
      sd->OnPrimitiveCreated(primitive);
  };
  // A freed polygon has no area, not one of 0: its register keeps the area it knew until the
  // polygon is formed again.
  Map.OnPGAreaChanged = [this](int lid, int info, double area) {
    if (CSDBase* sd = SDOf(lid); sd && area > 0) sd->UpdateArea(info, area);
  };
  Map.OnReleaseFailed = [this](TLayer& layer, const std::string& failure, bool saved) {
    TellRelease(layer, failure, saved);
  };
}

CSDBase* CMapDocument::SDOf(int lid) const {
  return lid >= 0 && static_cast<std::size_t>(lid) < registers_.size() ? registers_[lid].get() : nullptr;
}

void CMapDocument::RefuseRegisterClass() { throw ESemanticData("Невалиден обект за семантични данни."); }

std::unique_ptr<CSDBase> CMapDocument::SetRegister(int lid, std::unique_ptr<CSDBase> sd) {
  if (lid < 0) throw EMapDocument("Невалиден код на слой!");
  if (registers_.size() <= static_cast<std::size_t>(lid)) registers_.resize(static_cast<std::size_t>(lid) + 1);
  registers_[lid].swap(sd);
  return sd;
}

const fs::path& CMapDocument::ProgramFolder() const { return Config.ProgramFolder(); }

int CMapDocument::CurrentLID() const { return CurrentLayer ? CurrentLayer->LID : -1; }

void CMapDocument::Init() {
  LoadBundles();
  CreateServices();
  CreateSDObjects();
  if (Reports) Reports->LoadTemplates(Config.WordTemplatesPath);
  CommonTables = std::make_unique<TMapCommonDB>();
}

void CMapDocument::LoadBundles() {
  LoadBundleFile(
      *DisplayBundles,
      Config.DisplayBundles.empty() ? Config.Folders().ToRead("DisplayBundles.ini").string() : Config.DisplayBundles,
      "Файлът с визуализационни характеристики %s не е намерен.",
      "Грешка при зареждане на визуализационните харатеристики. Проверете файла %s. Описание на "
      "грешката: %s",
      Prompts);
  LoadBundleFile(
      *PrintBundles,
      Config.PrintBundles.empty() ? Config.Folders().ToRead("PrintBundles.ini").string() : Config.PrintBundles,
      "Файлът с характеристики за отпечатване %s не е намерен.",
      "Грешка при зареждане на харатеристики за отпечатване. Проверете файла %s. Описание на грешката: %s", Prompts);
}

// --- creating a map ---------------------------------------------------------------------------

std::string CMapDocument::NewMapFolder() {
  std::string root = Config.MapsRootPath;
  AddTrailingSeparator(root);
  for (int attempt = 0;; ++attempt) {
    const std::string folder = root + std::to_string(EKNM) + "_" + DateTimeFileName(Creation);
    if (!fs::exists(folder) && !fs::exists(folder + kBuildFolderSuffix)) return folder;
    if (attempt == kFolderNameRetries)
      throw EMapDocument("Грешка при генериране на име на поддиректория за новата карта.");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Creation = CurrentDateTime();
  }
}

void CMapDocument::BuildMap(const std::string& folder, const TLayerCreatePrms* prms) {
  const std::string marker = folder + kIncompleteMarker;
  errno = 0;
  // A full disk may show only when the empty file is closed.
  std::ofstream markerFile(marker);
  if (markerFile) markerFile.close();
  if (!markerFile)
    throw WriteFailed(
        EMapDocument::Format("Грешка при създаването на файла '%s' за новата карта.", marker.c_str()).Message(), errno,
        marker);
  Path = folder;
  CreateDefaultLayers(prms);
  CreationStepReached(CreationStep::LayerMade);
  CommonTables->CreateTables(folder);
  Map.Save(folder);
  Map.UpdateFilter(kDefaultFilterName);
  SaveAttributes();
  CloseLayersAndDatabases();
}

void CMapDocument::Create(const TLayerCreatePrms* prms) {
  if (Name.empty() || EKNM == 0)
    throw EMapDocument("Не са е зададен някой от основните атрибути на карата - име на обекта или ЕКАТТЕ.");
  Map.New();
  Creation = CurrentDateTime();
  std::string folder = NewMapFolder();
  // The map is made beside its folder and moved there whole: a program that dies meanwhile leaves
  // only the folder being built, which opening refuses by its marker.
  const std::string building = folder + kBuildFolderSuffix + "/";
  AddTrailingSeparator(folder);
  std::error_code ec;
  if (!fs::create_directories(building, ec))
    throw WriteFailed(
        EMapDocument::Format("Грешка при създаването на директория '%s' за новата карта.", building.c_str()).Message(),
        ec.value(), building);

  // From here a failure leaves nothing: no folder, no known map.
  CBaseMapAttr* known = nullptr;
  bool placed = false;
  const std::string name = Name;
  const int eknm = EKNM;
  const TDateTime creation = Creation;
  const int zone = Zona;
  auto undo = [&] {
    if (known) {
      Config.RemoveMap(known);
      Config.Save();
    }
    Close();
    DeleteFolder(building);
    if (placed) DeleteFolder(folder);
  };
  UndoingOnFailure(
      "Грешка при създаването на картата: %s",
      [&] {
        BuildMap(building, prms);
        CreationStepReached(CreationStep::Built);
        std::error_code error;
        fs::remove(building + kIncompleteMarker, error);
        if (!error) fs::rename(fs::path(building).parent_path(), fs::path(folder).parent_path(), error);
        if (error)
          throw EMapDocument::Format("Грешка при преместване на новата карта в директория '%s': %s", folder.c_str(),
                                     system_reason::Text(error).c_str());
        placed = true;
        CreationStepReached(CreationStep::Placed);
        Path = folder;
        OpenLayersAndDatabases(0);
        if (!SetCurrentLayer(0, true)) throw EMapDocument("Грешка при създаване на слой с LID = 0");
        RebuildDisplayFilter();
        opened_ = true;
        known = &Config.AddMap(name, eknm, creation, 0, zone, folder);
        if (!Config.Save()) throw EMapDocument("Грешка при запис на конфигурацията.\n" + Config.ErrorText());
      },
      undo);
}

// --- opening a map ----------------------------------------------------------------------------

void CMapDocument::Open(const std::string& folder) {
  Close();
  Path = folder;
  AddTrailingSeparator(Path);
  std::error_code ec;
  if (fs::exists(Path + kIncompleteMarker, ec)) {
    const std::string path = Path;
    Close();
    throw EMapDocument::Format("Създаването на картата в '%s' не е завършило. Картата не може да бъде отворена.",
                               path.c_str());
  }
  // A restored map that is opened is among the known ones: no later restore of its name takes it
  // back.
  if (const std::string marker = Path + kUnregisteredMarker; fs::remove(marker, ec)) atomic_save::SyncFolderOf(marker);
  const int activeLayer = LoadAttributes();

  const std::string running = GetProgramVersion();
  const int age = CompareProgramVersions(ProgVersion, running);
  if (age > 0) {
    const std::string stored = ProgVersion;
    Close();
    throw EMapDocument::Format(
        "Картата е записана с по-нова версия на програмата (%s). Тази версия (%s) не може да я отвори, без да "
        "я повреди.",
        stored.c_str(), running.c_str());
  }
  if (age < 0 && Prompts.AskYesNo("Обектът е създаден с по-стара версия на програмата. Желаете ли да го обновите?",
                                  "Потвърждение")) {
    RunUpgrade(*Prompts.NewUpgrade(), activeLayer);
  } else {
    // Kept as it is, an older map lacks the fields its upgrade would add to its registers.
    olderKept_ = age < 0;
    OpenMapAndDatabases(activeLayer, nullptr);
  }
  opened_ = true;
}

void CMapDocument::RunUpgrade(TMapUpgrade& upgrade, int activeLayer) {
  // A map whose first phase failed stays as it was and is not opened: every change of that phase
  // is rolled back, and the question comes again at the next open.
  try {
    upgrade.UpdateMap(Path, Config.ProgramFolder(), [this](int lid) { return SDOf(lid); });
  } catch (const std::exception& e) {
    const std::string reason = e.what();
    upgrade.Log(reason);
    Close();
    upgrade.Finish(false);
    throw EMapDocument("Обновлението не завърши успешно: " + reason);
  }
  OpenMapAndDatabases(activeLayer, &upgrade);
}

void CMapDocument::OpenMapAndDatabases(int activeLayer, TMapUpgrade* upgrade) {
  UndoingOnFailure(
      "Грешка при отваряне на картата: %s",
      [&] {
        OpenLayersAndDatabases(activeLayer);
        SetCurrentLayer(activeLayer, false);
        RebuildDisplayFilter();
        if (!upgrade) return;
        bool succeeded = true;
        try {
          for (std::size_t lid = 0; lid < kLayerKindCount; ++lid)
            if (SDOf(static_cast<int>(lid))) upgrade->RegenerateLabels(Map.GetLayer(static_cast<int>(lid)));
        } catch (const std::exception& e) {
          Prompts.ShowError(e.what());
          upgrade->Log(e.what());
          succeeded = false;
        }
        upgrade->Finish(succeeded);
      },
      [&] { Close(); });
}

void CMapDocument::RebuildDisplayFilter() {
  if (DisplayThemeFilter) DisplayThemeFilter->Rebuild();
}

void CMapDocument::OpenLayersAndDatabases(int activeLayer) {
  RemoveHalfMadeLayers();
  Map.Open(Path, 0);
  Map.Bundles = DisplayBundles.get();
  CheckLayersOpened(activeLayer);
  OpenSemanticDatabases();
  CommonTables->OpenTables(Path);
}

void CMapDocument::CheckLayersOpened(int activeLayer) {
  for (int i = 0; i < Map.Layers->Count(); ++i) {
    TLayerItem* item = Map.Layers->Item(i);
    if (item->Layer()) continue;
    const bool made = item->LID == activeLayer || std::ranges::find(UsedLayers, item->LID) != UsedLayers.end();
    const bool holdsData = HoldsLayerData(item->Path);
    if (!made && !holdsData) continue;  // a layer of the list not used so far
    std::error_code ec;
    std::string reason = fs::is_directory(item->Path, ec) ? "липсва файлът Layer.bin" : "липсва папката на слоя";
    if (holdsData && !item->OpenFailure.empty()) reason = item->OpenFailure;
    throw EMapDocument::Format("Слоят '%s' (%s) не може да бъде отворен: %s", Map.Layers->Name(i).c_str(),
                               item->Path.c_str(), reason.c_str());
  }
}

void CMapDocument::OpenSemanticDatabases() {
  for (std::size_t lid = 0; lid < kLayerKindCount; ++lid) {
    CSDBase* sd = SDOf(static_cast<int>(lid));
    if (!sd) continue;
    const int id = static_cast<int>(lid);
    const std::string folder = Path + LayerKindTable[lid].folder + kSemanticFolder;
    // The database of a layer the map has is checked now, not at its first use.
    if (TLayer* layer = Map.GetLayer(id)) {
      try {
        sd->CheckDatabase(folder, !olderKept_);
      } catch (const std::exception& e) {
        throw EMapDocument::Format("Семантичната БД на слоя '%s' (%s) не може да бъде отворена: %s",
                                   Map.GetLayerName(layer).c_str(), folder.c_str(), e.what());
      }
      if (const auto* cadastre = RegisterOf<const CSDCadaster>(id); cadastre && id == CSDCadaster::kActualCadastre) {
        try {
          cadastre->CheckPadDatabase(folder, !olderKept_);
        } catch (const std::exception& e) {
          throw EMapDocument::Format("PAD базата данни на слоя '%s' (%s) не може да бъде отворена: %s",
                                     Map.GetLayerName(layer).c_str(), (folder + CSDCadaster::kPadFolderName).c_str(),
                                     e.what());
        }
      }
    }
    sd->SetPrimitiveLookup(LayerPrimitiveLookup(id));
    sd->Open(folder, id);
  }
}

std::function<bool(int, int)> CMapDocument::LayerPrimitiveLookup(int lid) {
  return [this, lid](int kind, int info) {
    TLayer* layer = Map.GetLayer(lid);
    TPrimitive* table = layer ? layer->Get_Prim(kind) : nullptr;
    return table == nullptr || table->FindRecord(info);
  };
}

// --- closing ----------------------------------------------------------------------------------

bool CMapDocument::CanClose() {
  if (TempLayers.empty()) return true;
  for (const int temporary : std::vector<int>(TempLayers)) {
    if (CurrentLID() != temporary) continue;
    for (int lid = 0; lid < kLayerKindCount && CurrentLID() == temporary; ++lid)
      if (Map.GetLayer(lid) && !CurrentLayer->Get_InRedaction()) SetCurrentLayer(lid, true);
    if (CurrentLID() == temporary) {
      Prompts.ShowMessage("За да излезете трябва текущият слой да не е временен");
      return false;
    }
  }
  return true;
}

void CMapDocument::Close() {
  if (CurrentLayer) CurrentLayer->SetActive(false);
  CurrentLayer = nullptr;
  for (const int lid : std::vector<int>(TempLayers)) {
    try {
      ClearLayer(lid);
    } catch (const std::exception& e) {
      Prompts.ShowError(e.what());
    }
  }
  TempLayers.clear();
  CloseLayersAndDatabases();
  Path.clear();
  Name.clear();
  EKNM = 0;
  Creation = 0;
  Zona = 0;
  for (std::string& attribute : UserAttributes) attribute.clear();
  UsedLayers.clear();
  opened_ = false;
  olderKept_ = false;
}

void CMapDocument::CloseLayersAndDatabases() {
  for (auto& sd : registers_)
    if (sd) sd->Close();
  if (CommonTables) CommonTables->Close();
  Map.Close();
}

void CMapDocument::SaveAttributes() {
  UsedLayers.clear();
  for (int i = 0; i < Map.Layers->Count(); ++i) {
    const TLayerItem* item = Map.Layers->Item(i);
    // Temporary layers go with the document; layers without a kind are not in the map's list.
    if (item->Layer() && GetLayerKindIndex(item->LID) >= 0 &&
        std::ranges::find(TempLayers, item->LID) == TempLayers.end())
      UsedLayers.push_back(item->LID);
  }
  CMapDocAttributes::SaveAttributes(CurrentLayer ? std::optional<int>(CurrentLayer->LID) : std::nullopt);
}

CSDBase* CMapDocument::GetCurrentSD() {
  if (!CurrentLayer) throw EMapDocument("Няма зададен текущ слой!");
  const int lid = CurrentLayer->LID;
  if (lid < 0 || static_cast<std::size_t>(lid) >= registers_.size())
    throw EMapDocument("Невалиден код на текущия слой!");
  if (!registers_[lid]) throw EMapDocument("Липсва семантичен обект за текущия слой!");
  return registers_[lid].get();
}
