// TMap: an open map folder. It lists its layers in "MP.db", keeps named view filters in "FT.db",
// opens every listed layer and builds the view tree (a TLayerItem per layer, a TPrimitiveItem per
// kind with its view flags, hidden-class mask and drawing cache) that drawing, searches and the
// filter dialogs use. It also carries the host's handlers and the active view's drawing context.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "layerstore/extent_drawer.h"
#include "layerstore/primitive.h"
#include "layerstore/temp_obj_view_filter.h"
#include "utils/transform_helpers.h"

class TCache;
class TLayer;
class TMemoryStream;
class TPulseReceiver;

// A kind of a layer in the view tree; the list holds the layer's classes of that kind, on demand.
class TPrimitiveItem {
public:
  explicit TPrimitiveItem(int kind);
  ~TPrimitiveItem();
  TPrimitiveItem(const TPrimitiveItem&) = delete;
  TPrimitiveItem& operator=(const TPrimitiveItem&) = delete;

  int Kind;
  std::uint8_t Visible = 1;
  std::uint8_t Selectable = 1;
  std::unique_ptr<TBits> UOMask;  // bit i set hides the class with user index i
  std::unique_ptr<TCache> Cache;
  // "class name (user index)" and the user index, in "UO.db" order.
  std::vector<std::pair<std::string, int>> Classes;
};

// A layer in the view tree: its nine kind items in drawing order, under their display names.
class TLayerItem {
public:
  TLayerItem(int lid, std::string path, bool exists);
  ~TLayerItem();
  TLayerItem(const TLayerItem&) = delete;
  TLayerItem& operator=(const TLayerItem&) = delete;

  TPrimitiveItem* GetPrimitiveByType(int kind);
  void LoadUOMasks();

  int Count() const { return static_cast<int>(Kinds.size()); }
  const std::string& Name(int i) const { return Kinds[i].first; }
  TPrimitiveItem* Item(int i) const { return Kinds[i].second.get(); }

  std::unique_ptr<TLayer> LayerObject;  // null when the folder has no layer or it failed to open
  std::string OpenFailure;              // why the layer of the folder failed to open
  TLayer* Layer() const { return LayerObject.get(); }
  int LID;
  std::string Path;
  std::uint8_t Visible;
  std::uint8_t Selectable;
  std::vector<std::pair<std::string, std::unique_ptr<TPrimitiveItem>>> Kinds;
};

// The layer list under the layer names; list order is the drawing order.
class TLayers {
public:
  TLayer* GetLayer(int lid) const;
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& Name(int i) const { return items_[i].first; }
  void Rename(int i, std::string name) { items_[i].first = std::move(name); }
  TLayerItem* Item(int i) const { return items_[i].second.get(); }
  void Append(std::string name, std::unique_ptr<TLayerItem> item);
  void Remove(int i);
  void Move(int from, int to);
  void Clear() { items_.clear(); }

private:
  std::vector<std::pair<std::string, std::unique_ptr<TLayerItem>>> items_;
};

class TMap : public TExtentDrawing {
public:
  static constexpr const char* kLayerTable = "MP.db";
  static constexpr const char* kFilterTable = "FT.db";
  // The fields of the two, in their stored order.
  static std::vector<db::FieldDef> LayerTableFields();
  static std::vector<db::FieldDef> FilterTableFields();

  TMap();
  ~TMap();
  TMap(const TMap&) = delete;
  TMap& operator=(const TMap&) = delete;

  // --- map folder -----------------------------------------------------------------------------
  void Open(const std::string& folder, int history);
  // The layers of the list that the last Open found but could not open (a kind table missing or
  // damaged, ...), each "Слоят '<name>' (<folder>) не може да бъде отворен: <why>"; the map opens
  // without them, and its caller tells the user.
  const std::vector<std::string>& OpenFailures() const { return openFailures_; }
  void Close();
  void New() { Close(); }
  void Save(const std::string& folder);
  static void CreateTables(const std::string& folder);
  static bool IsMapExist(const std::string& folder);
  void Import(const std::string& folder);
  const std::string& Get_Folder() const { return folder_; }
  TUWindow Get_Extent() const { return extent_; }

  // --- layers ---------------------------------------------------------------------------------
  bool AddLayer(int lid, const std::string& name, std::string path);
  bool UpdateLayer(int lid, const std::string& name, std::string path);
  bool RemoveLayer(int lid);
  TLayer* GetLayer(int lid);
  TLayerItem* GetLayerItem(int lid);
  TLayerItem* GetLayer(const TLayer* layer);
  TPrimitiveItem* GetPrim(const TLayer* layer, int kind);
  std::string GetLayerName(const TLayer* layer);
  TBits* GetPrimitiveFilter(const TPrimitive* prim);
  TBits* GetPrimitiveFilter(const TLayer* layer, int kind);
  TCache* GetCache(const TPrimitive* prim);
  void ClearCache();
  void ClearCache(const TLayer* layer);
  void ClearCache(const TPrimitive* prim);
  void ClearCache(const TLayer* layer, int kind);
  // A kind table of a layer changed: its view caches are emptied, then OnLayerChanged is told.
  void KindChanged(TLayer* layer, int k);
  // One row of a kind table of a layer was written or deleted: the view caches forget that row
  // alone (a deleted one is not read again), then OnLayerChanged is told where it changed (the
  // quad of its versions before and after).
  void RowChanged(TLayer* layer, int k, int info, bool deleted, const TQuadWindow& reach);
  // Counts the changes of the layers' rows (every row written or deleted, every kind changed
  // whole): an operation that leaves it as it found it changed nothing a view shows.
  std::uint64_t Changes() const { return changes_; }
  void UpdateExtent(bool all);
  static void GetMaxUOIndexes(TLayer* layer, int* max);
  void LoadUserObjectsList(int layerIndex, int kindIndex);
  void ClearUserObjectsLists();
  void ReorderFilters(int from, int to) { Layers->Move(from, to); }
  void SetPulseHandle(TPulseReceiver* receiver);
  void ClosePrimTables(bool all);
  int Layers_Find(int lid, TLayerItem** item = nullptr);
  static int Primitive_Find(TLayerItem* item, int kind, TPrimitiveItem** out = nullptr);
  static void Primitives_Create(TLayerItem* item);
  static void Primitives_Flush(TLayerItem* item) { item->Kinds.clear(); }
  void Layers_Flush() { Layers->Clear(); }

  // --- host handlers --------------------------------------------------------------------------
  void FireGenLBString(TPrimitive* owner, unsigned char labelType, TUPoint& anchor, unsigned& style,
                       unsigned char& alignment, double& rotation, unsigned char& decoration,
                       std::string& text);
  void FireGenPrimitive(TPrimitive* prim);

  // --- view filters ---------------------------------------------------------------------------
  void Set_FilterName(const std::string& name);
  const std::string& Get_FilterName() const { return filterName_; }
  bool LoadFilter(const std::string& name);
  void UpdateFilter(const std::string& name);
  bool AddFilter(const std::string& newName, const std::string& sourceName);
  bool RemoveFilter(const std::string& name);
  bool RenameFilter(const std::string& oldName, const std::string& newName);
  void Get_FiltersList(std::vector<std::string>& list);
  void SaveFilterToFile(const std::string& name, std::ostream& file);
  void AddFilterFromFile(std::istream& file);
  void Filter_Write(TMemoryStream& s);
  void Filter_Read(TMemoryStream& s);
  static void Bits_Pack(const TBits* mask, TMemoryStream& s);
  static void Bits_Unpack(std::unique_ptr<TBits>& mask, TMemoryStream& s);

  std::unique_ptr<TLayers> Layers;
  TTempObjViewFilter TempObjFilter;

  std::function<void(TPrimitive*, unsigned char, TUPoint&, unsigned&, unsigned char&, double&,
                     unsigned char&, std::string&)>
      OnGenLBString;
  std::function<void(TPrimitive*)> OnGenPrimitive;
  std::function<void(int, int, double)> OnPGAreaChanged;
  // (layer, table kind, the world window the change covers, null for the whole kind) after rows
  // of a kind of a layer changed: the map views draw again what changed.
  std::function<void(TLayer*, int, const TUWindow*)> OnLayerChanged;
  // (layer, what failed, whether the rows are lasting) when a layer's redaction was applied but its
  // session's slot could not be released: the rows stay, and the user is to hear of the slot. Not
  // lasting: the commit went into a transaction still open around it (an import's, ...).
  std::function<void(TLayer&, const std::string&, bool)> OnReleaseFailed;

private:
  // A layer path of the map's table: relative ones are joined to the map folder; a path that
  // leaves the map folder is refused.
  std::string ResolvePath(const std::string& folder, const std::string& stored) const;
  std::unique_ptr<TLayerItem> MakeItem(int lid, const std::string& path, bool loadMasks);
  void OpenLayer(TLayerItem& item, const std::string& path, bool loadMasks);
  void ReadLayerList(const std::string& folder,
                     const std::function<void(int, const std::string&, const std::string&)>& row);

  std::string folder_;
  std::vector<std::string> openFailures_;
  TUWindow extent_{0, 0, 10000, 10000};
  std::string filterName_;
  TPulseReceiver* pulse_ = nullptr;
  int history_ = 0;
  std::uint64_t changes_ = 0;
};
