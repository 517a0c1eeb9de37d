// CMapDocument: the open map. One map folder with its attribute file, its layer database (TMap),
// the current layer, one semantic database per layer, the display and print bundles and the
// map-wide intersections table. It creates new maps and layers, opens (and upgrades) existing
// maps, drives the redactions of the current layer and keeps the semantic databases in step with
// them. It asks the user through its prompts and tells its listener of its changes. The program's
// class supplies the semantic databases, the default layers and the prompts.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "app/core/document/layer_create_prms.h"
#include "app/core/document/map_doc_attributes.h"
#include "layerstore/map.h"

class CadastreMapLink;
class CConfig;
class CMapCadastreLink;
class CSDBase;
class DocumentListener;
class DocumentPrompts;
class IMapReports;
class IMapThemeFilter;
class TBundles;
class TMapCommonDB;
class TLayer;
class TMapUpgrade;

class CMapDocument : public CMapDocAttributes {
public:
  static constexpr const char* kDefaultFilterName = "Филтър";
  // A new map is made in the folder of its name with this ending, beside its own, and moved there
  // whole; while it is made, the file of that name says so.
  static constexpr const char* kBuildFolderSuffix = ".new";
  static constexpr const char* kIncompleteMarker = "Map.incomplete";
  static constexpr const char* kLayerIncompleteMarker = "Layer.incomplete";
  // A map restored from an archive is filled in the folder of its name with this ending and moved
  // there whole, holding the marker until the known maps name it.
  static constexpr const char* kRestoreFolderSuffix = ".restore";
  static constexpr const char* kUnregisteredMarker = "Map.unregistered";

  // The configuration gives the program's folder, the maps root and the bundle files; the listener
  // (the document manager) hears of redactions, of the current layer and of emptied layers (none
  // for a document alone); the prompts ask the user.
  CMapDocument(CConfig& config, DocumentListener* listener, DocumentPrompts& prompts);
  virtual ~CMapDocument();
  CMapDocument(const CMapDocument&) = delete;
  CMapDocument& operator=(const CMapDocument&) = delete;

  // --- what the program's class supplies --------------------------------------------------------
  virtual void CreateServices() = 0;
  // Sets the registers of the layer kinds (SetRegister); a layer without one is a kind this program
  // does not support.
  virtual void CreateSDObjects() = 0;
  virtual void CreateDefaultLayers(const TLayerCreatePrms* prms) = 0;
  // Ends the redaction of the current layer's primitive-linked tables.
  virtual void SyncCurrentSD() = 0;
  virtual TLayer* GetFloorsLayer(int floorId) { return nullptr; }

  // --- life -------------------------------------------------------------------------------------
  void Init();
  void LoadBundles();
  // Makes the whole map folder from the attributes set, or on failure nothing; a program killed
  // meanwhile leaves no map under the new map's name and no known map.
  void Create(const TLayerCreatePrms* prms);
  void Open(const std::string& folder);
  bool CanClose();
  void Close();
  bool Opened() const { return opened_; }
  // Writes the attribute file with the current layer and the layers made so far.
  void SaveAttributes();
  // Never null: EMapDocument when there is no current layer or it has no semantic database.
  CSDBase* GetCurrentSD();

  // --- the registers: one semantic database per layer kind --------------------------------------
  // The register of that layer when it is of class T (any register for CSDBase); null when the
  // layer has none or one of another class.
  template <class T = CSDBase>
  T* RegisterOf(int lid) const {
    if constexpr (std::is_same_v<std::remove_const_t<T>, CSDBase>)
      return SDOf(lid);
    else
      return dynamic_cast<T*>(SDOf(lid));
  }
  // The register of that layer, which must be there and of class T: the semantic data's error
  // ("Невалиден обект за семантични данни.") otherwise.
  template <class T>
  T& RequiredRegister(int lid) const {
    if (T* typed = RegisterOf<T>(lid)) return *typed;
    RefuseRegisterClass();
  }
  // The current layer's register as class T: EMapDocument as GetCurrentSD when there is none, the
  // semantic data's error when it is of another class.
  template <class T>
  T& CurrentRegister() {
    GetCurrentSD();
    return RequiredRegister<T>(CurrentLID());
  }
  // Puts `sd` (null: none) in as the register of that layer and gives back the one it replaces.
  std::unique_ptr<CSDBase> SetRegister(int lid, std::unique_ptr<CSDBase> sd);

  // --- layers -----------------------------------------------------------------------------------
  void CreateKindLayer(int lid, const TLayerCreatePrms* prms);
  TLayer* CreateLayer(const std::string& name, const std::string& folder, int lid, int uoTemplate,
                      std::unique_ptr<CSDBase> sd, const TLayerCreatePrms* prms, bool temporary, bool replace);
  void CopyUOTemplates(int kindRow, const std::string& mapFolder, std::string destination,
                       const std::string& subFolder);
  // The current layer's user-object classes become the templates of new layers of its kind (the
  // kind's template folder when the program has one, else the common one); EMapDocument on failure.
  void SaveUOTemplateOfCurrentLayer();
  // Null when the user refuses to create a layer not used so far.
  TLayer* GetLayer(int lid, bool quiet);
  // LID -1: no current layer. False when the layer could not be had (the old one stays, released).
  bool SetCurrentLayer(int lid, bool quiet);
  void ClearLayer(int lid);
  int CurrentLID() const;
  // The program's folder, where the templates and bundles lie.
  const std::filesystem::path& ProgramFolder() const;
  const CConfig& Configuration() const { return Config; }
  CConfig& Configuration() { return Config; }

  // --- redactions of the current layer: failures are shown, the result says whether it worked ----
  bool BeginRedaction(const TUWindow& window);
  // A redaction of the current layer's whole window, widened so that objects on its edge are inside.
  bool BeginWholeLayerRedaction();
  bool CancelRedaction();
  bool ApplyRedaction();
  bool ApplyAndContinueRedaction();
  // Before the document is left: asks whether to save an open redaction. False when the user
  // cancelled or the redaction could not be saved (it stays open, the reason was shown).
  bool EndRedactionBeforeClose();
  // How the document asks and tells the user; its manager reports its own failures through them too.
  DocumentPrompts& Prompter() const { return Prompts; }

  TMap Map;
  TLayer* CurrentLayer = nullptr;
  std::vector<int> TempLayers;
  std::unique_ptr<TMapCommonDB> CommonTables;
  std::unique_ptr<TBundles> DisplayBundles;
  std::unique_ptr<TBundles> PrintBundles;
  // Made by the installed maker with the document, none without one. The display filter is drawn
  // and kept in the attribute file; the marking one lives in memory only.
  std::unique_ptr<IMapThemeFilter> DisplayThemeFilter;
  std::unique_ptr<IMapThemeFilter> MarkingThemeFilter;
  // The report services and the Word templates, made by CreateServices; none without a maker. The
  // databases hold the services: they are freed first.
  std::unique_ptr<IMapReports> Reports;

protected:
  // The points of making a new map after which a program that dies must leave it whole or not at
  // all, in order, and the point inside the making of every layer (its own database made, its
  // semantic database not yet); a test ends the program there.
  enum class CreationStep { LayerMade, Built, Placed, LayerDatabaseMade };
  virtual void CreationStepReached(CreationStep) {}

  // Whether a primitive of that kind and Info still exists in the layer; rows of a layer the map
  // does not have cannot be judged and count as existing.
  std::function<bool(int kind, int info)> LayerPrimitiveLookup(int lid);
  // The document's answers to the cadastre database of that layer, kept as long as the document.
  CadastreMapLink* CadastreLink(int lid);

  CConfig& Config;
  DocumentListener* const Listener;
  DocumentPrompts& Prompts;

private:
  // A long run tells the document's listener.
  friend class CLongRun;

  void BindMapCallbacks();
  // A redaction of the layer, whoever applied it, whose session's slot could not be released.
  void TellRelease(const TLayer& layer, const std::string& failure, bool saved);
  CSDBase* SDOf(int lid) const;
  [[noreturn]] static void RefuseRegisterClass();
  void OpenSemanticDatabases();
  // Every layer of the list that the map made (by the attribute file, or its folder's files) opened.
  void CheckLayersOpened(int activeLayer);
  // Whether the folder already holds a layer's files.
  static bool HoldsLayerData(const std::string& folder);
  // Makes the folder of a new layer, marked (under a lock) as being made until FinishNewLayerFolder;
  // a folder a killed program left half made goes first. EMapDocument when it already holds a
  // layer's files.
  static void MakeNewLayerFolder(const std::string& folder, const std::string& layerName);
  // The layer is whole (the mark goes), or its making failed (the folder goes).
  static void FinishNewLayerFolder(const std::string& folder, bool made);
  // Removes the layer folders of the map that a killed program left half made; a layer another
  // workstation is making now stays.
  void RemoveHalfMadeLayers();
  // Steps of Open between the version check and the opened state; `upgrade` runs its second phase.
  void OpenMapAndDatabases(int activeLayer, TMapUpgrade* upgrade);
  // The layers, semantic databases and common tables of the folder at Path, each checked.
  void OpenLayersAndDatabases(int activeLayer);
  void CloseLayersAndDatabases();
  // Makes the whole map in `folder`, then closes it.
  void BuildMap(const std::string& folder, const TLayerCreatePrms* prms);
  std::string NewMapFolder();
  TLayerCreatePrms ParamsOrDefaults(const TLayerCreatePrms* prms);
  void CreateLayerDatabase(const std::string& folder, const TLayerCreatePrms& prms);
  void CreateSemanticDatabase(CSDBase& sd, const std::string& layerFolder, int lid, const std::string& name);
  void RunUpgrade(TMapUpgrade& upgrade, int activeLayer);
  // Once the map and its registers are open.
  void RebuildDisplayFilter();

  bool opened_ = false;
  bool olderKept_ = false;  // a map of an older version opened without its upgrade
  // Indexed by layer id; a null entry is a layer kind without a register.
  std::vector<std::unique_ptr<CSDBase>> registers_;
  std::map<int, std::unique_ptr<CMapCadastreLink>> cadastreLinks_;
};
