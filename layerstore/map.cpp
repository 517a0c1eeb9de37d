// TMap: the layer list of "MP.db", the view tree built from it, the map extent and the host's
// handlers. The layer list is rewritten in one transaction, so a failed save never loses it.
#include "layerstore/map.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "layerstore/cache.h"
#include "layerstore/layer.h"
#include "layerstore/layer_errors.h"
#include "layerstore/primitive_class.h"
#include "layerstore/stored_table.h"
#include "layerstore/transaction.h"
#include "layerstore/user_objects.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "utils/exception.h"

namespace fs = std::filesystem;

namespace {

constexpr TUWindow kEmptyExtent{0, 0, 10000, 10000};

// Kind items of a layer in drawing order: primitive type, display name, visible by default.
struct KindRow {
  int kind;
  const char* name;
  bool visible;
};
constexpr KindRow kKindRows[] = {
    {prim_kind::Raster, "Растер", false},  {prim_kind::Polygon, "Полигони", true},
    {prim_kind::Chain, "Вериги", true},    {prim_kind::Node, "Възли", false},
    {prim_kind::Symbol, "Символи", true},  {prim_kind::Label, "Етикети", true},
    {prim_kind::Text, "Текстове", true},   {prim_kind::GeoPoint, "Гео мрежа", true},
    {prim_kind::Image, "Картинки", false},
};

std::string WithSeparator(std::string folder) {
  if (folder.empty()) throw Exception("Не е зададена папка");
  if (folder.back() != '/') folder += '/';
  return folder;
}

bool HasLayer(const std::string& path) { return fs::exists(fs::path(path) / "Layer.bin"); }

// Text of a normalised absolute folder, ending in a separator.
std::string NormalFolder(const std::string& folder) {
  std::string s = fs::absolute(fs::path(folder)).lexically_normal().string();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

[[noreturn]] void PathOutside(const std::string& path) {
  throw Exception("Пътят на слоя \"" + path + "\" излиза извън папката на картата");
}

}  // namespace

// --- view tree ----------------------------------------------------------------------------------

TPrimitiveItem::TPrimitiveItem(int kind) : Kind(kind), Cache(std::make_unique<TCache>()) {
  Cache->NoData = kind == prim_kind::Raster || kind == prim_kind::Image;
}

TPrimitiveItem::~TPrimitiveItem() = default;

TLayerItem::TLayerItem(int lid, std::string path, bool exists)
    : LID(lid), Path(std::move(path)), Visible(exists), Selectable(exists) {}

TLayerItem::~TLayerItem() {
  // Kind items hold caches of the layer's rows: they go before the layer closes.
  Kinds.clear();
  LayerObject.reset();
}

TPrimitiveItem* TLayerItem::GetPrimitiveByType(int kind) {
  for (auto& [name, item] : Kinds)
    if (item->Kind == kind) return item.get();
  return nullptr;
}

void TLayerItem::LoadUOMasks() {
  if (!Layer()) return;
  int max[prim_kind::kCount];
  TMap::GetMaxUOIndexes(Layer(), max);
  for (auto& [name, item] : Kinds) {
    if (!item->UOMask) item->UOMask = std::make_unique<TBits>();
    item->UOMask->assign(static_cast<std::size_t>(max[item->Kind]) + 1, false);
  }
}

TLayer* TLayers::GetLayer(int lid) const {
  for (const auto& [name, item] : items_)
    if (item->LID == lid) return item->Layer();
  return nullptr;
}

void TLayers::Append(std::string name, std::unique_ptr<TLayerItem> item) {
  items_.emplace_back(std::move(name), std::move(item));
}

void TLayers::Remove(int i) { items_.erase(items_.begin() + i); }

void TLayers::Move(int from, int to) {
  if (from == to || from < 0 || to < 0 || from >= Count() || to >= Count()) return;
  auto entry = std::move(items_[from]);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(entry));
}

// --- map ----------------------------------------------------------------------------------------

TMap::TMap() : Layers(std::make_unique<TLayers>()) {}

TMap::~TMap() { Close(); }

void TMap::Close() {
  Layers_Flush();
  folder_.clear();
  openFailures_.clear();
  filterName_.clear();
}

bool TMap::IsMapExist(const std::string& folder) {
  if (folder.empty()) return true;
  return db::Database::open(WithSeparator(folder))->tableExists(kLayerTable);
}

std::vector<db::FieldDef> TMap::LayerTableFields() {
  using db::FieldType;
  return {{"LID", FieldType::SmallInt},
          {"Name", FieldType::String, 256},
          {"Path", FieldType::String, 256}};
}

std::vector<db::FieldDef> TMap::FilterTableFields() {
  return {{"Name", db::FieldType::String, 256}, {"Data", db::FieldType::Blob}};
}

void TMap::CreateTables(const std::string& folder) {
  auto database = db::Database::open(folder);
  database->createTable(kLayerTable, LayerTableFields(), {});
  database->createTable(kFilterTable, FilterTableFields(), {});
}

std::string TMap::ResolvePath(const std::string& folder, const std::string& stored) const {
  if (stored.empty()) throw Exception("Празен път на слой в картата");
  const std::string base = NormalFolder(folder);
  const fs::path joined = stored[0] == '.' ? fs::path(folder + stored) : fs::path(stored);
  std::string path = NormalFolder(joined.string());
  // Only layers inside the map folder are opened from its table.
  if (path.compare(0, base.size(), base) != 0) PathOutside(stored);
  return path;
}

void TMap::ReadLayerList(
    const std::string& folder,
    const std::function<void(int, const std::string&, const std::string&)>& row) {
  db::Table table(db::Database::open(folder), kLayerTable);
  table.setReadOnly(true);
  stored_table::OpenChecked(table, LayerTableFields());
  for (bool more = table.first(); more; more = table.next()) {
    const int lid = static_cast<int>(table.field(0).asInt());
    const std::string name = table.field(1).asString();
    const std::string path = ResolvePath(folder, table.field(2).asString());
    row(lid, name, path);
  }
}

void TMap::OpenLayer(TLayerItem& item, const std::string& path, bool loadMasks) {
  try {
    auto layer = std::make_unique<TLayer>(path.c_str(), history_);
    layer->LID = item.LID;
    layer->Map = this;
    layer->Drawing = this;
    layer->OnPGAreaChanged = [this](int lid, int info, double area) {
      if (OnPGAreaChanged) OnPGAreaChanged(lid, info, area);
    };
    layer->OnKindChanged = [this, layer = layer.get()](int k) { KindChanged(layer, k); };
    layer->OnRowChanged = [this, layer = layer.get()](int k, int info, bool deleted,
                                                      const TQuadWindow& reach) {
      RowChanged(layer, k, info, deleted, reach);
    };
    // Every kind is drawn: a kind table that is missing or damaged fails the layer now, not its
    // first paint.
    for (const KindRow& row : kKindRows) {
      const TPrimitiveClass& kind = c_PrimitiveClass[row.kind];
      db::Table table(layer->Get_Database(), kind.Get_PrimitiveTableName());
      stored_table::Check(table, kind.Fields());
    }
    item.LayerObject = std::move(layer);
    Primitives_Create(&item);
    if (loadMasks) item.LoadUOMasks();
  } catch (...) {
    item.Kinds.clear();
    item.LayerObject.reset();
    throw;
  }
}

std::unique_ptr<TLayerItem> TMap::MakeItem(int lid, const std::string& path, bool loadMasks) {
  const bool exists = HasLayer(path);
  auto item = std::make_unique<TLayerItem>(lid, path, exists);
  if (exists) {
    try {
      OpenLayer(*item, path, loadMasks);
      if (pulse_) item->Layer()->SetPulseHandle(pulse_);
    } catch (const std::exception& e) {
      // A layer that fails to open does not fail the map: its item stays without it.
      item->OpenFailure = e.what();
    }
  }
  return item;
}

void TMap::Open(const std::string& folder, int history) {
  Close();
  pulse_ = nullptr;
  folder_ = folder;
  history_ = history;
  openFailures_.clear();
  try {
    ReadLayerList(folder_, [this](int lid, const std::string& name, const std::string& path) {
      std::unique_ptr<TLayerItem> item = MakeItem(lid, path, true);
      if (!item->OpenFailure.empty())
        openFailures_.push_back("Слоят '" + name + "' (" + path +
                                ") не може да бъде отворен: " + item->OpenFailure);
      Layers->Append(name, std::move(item));
    });
    UpdateExtent(false);
  } catch (Exception& e) {
    e.SetHelpContext(layer_error::kMapOpen);
    throw;
  } catch (const std::exception& e) {
    throw Exception(e.what(), layer_error::kMapOpen);
  }
}

void TMap::Save(const std::string& folder) {
  const std::string f = WithSeparator(folder);
  // Check every path first: the list in the table is replaced only when all rows can be written.
  std::vector<std::string> stored;
  for (int i = 0; i < Layers->Count(); ++i) {
    const std::string& path = Layers->Item(i)->Path;
    if (path.compare(0, f.size(), f) == 0) {
      stored.push_back("." + path.substr(f.size() - 1));
    } else {
      const std::string normal = NormalFolder(path);
      const std::string base = NormalFolder(f);
      if (normal.compare(0, base.size(), base) != 0) PathOutside(path);
      stored.push_back("." + normal.substr(base.size() - 1));
    }
  }
  folder_ = f;
  fs::create_directories(f);
  auto database = db::Database::open(f);
  if (!database->tableExists(kLayerTable)) CreateTables(f);
  {
    TTransaction transaction(*database);
    database->emptyTable(kLayerTable);
    db::Table table(database, kLayerTable);
    table.open();
    for (int i = 0; i < Layers->Count(); ++i) {
      table.append();
      table.field(0).setInt(Layers->Item(i)->LID);
      table.field(1).setString(Layers->Name(i));
      table.field(2).setString(stored[static_cast<std::size_t>(i)]);
      table.post();
    }
    table.close();
    transaction.Commit();
  }
  if (!filterName_.empty()) UpdateFilter(filterName_);
}

void TMap::Import(const std::string& folder) {
  const std::string f = WithSeparator(folder);
  ReadLayerList(f, [this](int lid, const std::string& name, const std::string& path) {
    TLayerItem* item = nullptr;
    const int at = Layers_Find(lid, &item);
    if (at < 0) {
      Layers->Append(name, MakeItem(lid, path, true));
      return;
    }
    Layers->Rename(at, name);
    const bool exists = HasLayer(path);
    if (item->Layer() && item->Path != path) {
      item->Kinds.clear();
      item->LayerObject.reset();
      OpenLayer(*item, path, true);
      if (pulse_) item->Layer()->SetPulseHandle(pulse_);
      item->Path = path;
    }
    item->Visible = item->Selectable = exists;
  });
}

bool TMap::AddLayer(int lid, const std::string& name, std::string path) {
  if (lid == 1000) {
    for (int id = 1001; id <= 2000; ++id)
      if (Layers_Find(id) < 0) {
        lid = id;
        break;
      }
  } else if (Layers_Find(lid) >= 0) {
    return false;
  }
  path = WithSeparator(path);
  auto item = MakeItem(lid, path, false);
  if (item->Layer()) {
    int max[prim_kind::kCount];
    GetMaxUOIndexes(item->Layer(), max);
    for (auto& [kindName, kind] : item->Kinds)
      kind->UOMask = std::make_unique<TBits>(static_cast<std::size_t>(max[kind->Kind]) + 1, false);
  }
  const bool exists = item->Visible != 0;
  Layers->Append(name, std::move(item));
  return exists;
}

bool TMap::UpdateLayer(int lid, const std::string& name, std::string path) {
  TLayerItem* item = nullptr;
  const int at = Layers_Find(lid, &item);
  if (at < 0) return false;
  path = WithSeparator(path);
  if (!HasLayer(path)) return false;
  Layers->Rename(at, name);
  if (item->Layer() && item->Path == path) return true;
  item->Kinds.clear();
  item->LayerObject.reset();
  OpenLayer(*item, path, true);
  if (pulse_) item->Layer()->SetPulseHandle(pulse_);
  item->Path = path;
  return true;
}

bool TMap::RemoveLayer(int lid) {
  const int at = Layers_Find(lid);
  if (at < 0) return false;
  Layers->Remove(at);
  return true;
}

int TMap::Layers_Find(int lid, TLayerItem** item) {
  for (int i = 0; i < Layers->Count(); ++i)
    if (Layers->Item(i)->LID == lid) {
      if (item) *item = Layers->Item(i);
      return i;
    }
  return -1;
}

int TMap::Primitive_Find(TLayerItem* item, int kind, TPrimitiveItem** out) {
  for (int i = 0; i < item->Count(); ++i)
    if (item->Item(i)->Kind == kind) {
      if (out) *out = item->Item(i);
      return i;
    }
  return -1;
}

void TMap::Primitives_Create(TLayerItem* item) {
  for (const KindRow& row : kKindRows) {
    auto kind = std::make_unique<TPrimitiveItem>(row.kind);
    kind->Visible = row.visible;
    item->Kinds.emplace_back(row.name, std::move(kind));
  }
}

TLayer* TMap::GetLayer(int lid) { return Layers->GetLayer(lid); }

TLayerItem* TMap::GetLayerItem(int lid) {
  TLayerItem* item = nullptr;
  return Layers_Find(lid, &item) >= 0 ? item : nullptr;
}

TLayerItem* TMap::GetLayer(const TLayer* layer) {
  if (!layer) return nullptr;
  for (int i = 0; i < Layers->Count(); ++i)
    if (Layers->Item(i)->Layer() == layer) return Layers->Item(i);
  return nullptr;
}

TPrimitiveItem* TMap::GetPrim(const TLayer* layer, int kind) {
  TLayerItem* item = GetLayer(layer);
  return item ? item->GetPrimitiveByType(kind) : nullptr;
}

std::string TMap::GetLayerName(const TLayer* layer) {
  for (int i = 0; i < Layers->Count(); ++i)
    if (layer && Layers->Item(i)->Layer() == layer) return Layers->Name(i);
  return {};
}

TBits* TMap::GetPrimitiveFilter(const TPrimitive* prim) {
  return prim ? GetPrimitiveFilter(prim->Layer, prim->Get_PrimitiveType()) : nullptr;
}

TBits* TMap::GetPrimitiveFilter(const TLayer* layer, int kind) {
  TPrimitiveItem* item = GetPrim(layer, kind);
  return item ? item->UOMask.get() : nullptr;
}

TCache* TMap::GetCache(const TPrimitive* prim) {
  TPrimitiveItem* item = prim ? GetPrim(prim->Layer, prim->Get_PrimitiveType()) : nullptr;
  return item ? item->Cache.get() : nullptr;
}

void TMap::ClearCache() {
  for (int i = 0; i < Layers->Count(); ++i) ClearCache(Layers->Item(i)->Layer());
}

void TMap::ClearCache(const TLayer* layer) {
  if (TLayerItem* item = GetLayer(layer))
    for (auto& [name, kind] : item->Kinds) kind->Cache->Init();
}

void TMap::ClearCache(const TPrimitive* prim) {
  if (prim) ClearCache(prim->Layer, prim->Get_PrimitiveType());
}

void TMap::ClearCache(const TLayer* layer, int kind) {
  if (TPrimitiveItem* item = GetPrim(layer, kind)) item->Cache->Init();
}

void TMap::KindChanged(TLayer* layer, int k) {
  ++changes_;
  ClearCache(layer, k);
  // Labels are rows of the text table.
  if (k == prim_kind::Text) ClearCache(layer, prim_kind::Label);
  if (OnLayerChanged) OnLayerChanged(layer, k, nullptr);
}

void TMap::RowChanged(TLayer* layer, int k, int info, bool deleted, const TQuadWindow& reach) {
  ++changes_;
  if (TPrimitiveItem* item = GetPrim(layer, k)) item->Cache->Forget(info, !deleted);
  if (k == prim_kind::Text)
    if (TPrimitiveItem* labels = GetPrim(layer, prim_kind::Label))
      labels->Cache->Forget(info, !deleted);
  if (OnLayerChanged) {
    const TUWindow area = TLayer::QuadToWind(reach);
    OnLayerChanged(layer, k, &area);
  }
}

void TMap::UpdateExtent(bool all) {
  bool joined = false;
  TUWindow e{};
  for (int i = 0; i < Layers->Count(); ++i) {
    TLayerItem* item = Layers->Item(i);
    TLayer* layer = item->Layer();
    if (!layer) continue;
    layer->RecalcWindow();
    layer->ClosePrimTables();
    const TUWindow w = layer->Get_Window();
    if (!(all || item->Visible) || TLayer::IsEmptyExtent(w)) continue;
    if (!joined) {
      e = w;
      joined = true;
    } else {
      e = {std::min(std::trunc(e.XMin), std::trunc(w.XMin)),
           std::min(std::trunc(e.YMin), std::trunc(w.YMin)),
           std::max(std::trunc(e.XMax), std::trunc(w.XMax)),
           std::max(std::trunc(e.YMax), std::trunc(w.YMax))};
    }
  }
  if (!joined) {
    extent_ = kEmptyExtent;
    return;
  }
  const double dx = (e.XMax - e.XMin) * 0.04 * 0.5;
  const double dy = (e.YMax - e.YMin) * 0.04 * 0.5;
  extent_ = {e.XMin - dx, e.YMin - dy, e.XMax + dx, e.YMax + dy};
}

void TMap::GetMaxUOIndexes(TLayer* layer, int* max) {
  std::fill(max, max + prim_kind::kCount, 0);
  TUserObjects* uo = layer->Get_UO();
  for (bool more = uo->First(); more; more = uo->Next()) {
    const int type = uo->Get_PrimitiveType();
    if (type >= 0 && type < prim_kind::kCount) max[type] = std::max(max[type], uo->Get_UserIndex());
  }
}

void TMap::LoadUserObjectsList(int layerIndex, int kindIndex) {
  TLayerItem* item = Layers->Item(layerIndex);
  if (!item->Layer()) return;
  TPrimitiveItem* kind = item->Item(kindIndex);
  if (!kind->Classes.empty()) return;
  TUserObjects* uo = item->Layer()->Get_UO();
  for (bool more = uo->First(); more; more = uo->Next())
    if (uo->Get_PrimitiveType() == kind->Kind)
      kind->Classes.emplace_back(uo->Get_Name() + " (" + std::to_string(uo->Get_UserIndex()) + ")",
                                 uo->Get_UserIndex());
}

void TMap::ClearUserObjectsLists() {
  for (int i = 0; i < Layers->Count(); ++i)
    for (auto& [name, kind] : Layers->Item(i)->Kinds) kind->Classes.clear();
}

void TMap::SetPulseHandle(TPulseReceiver* receiver) {
  pulse_ = receiver;
  for (int i = 0; i < Layers->Count(); ++i)
    if (TLayer* layer = Layers->Item(i)->Layer()) layer->SetPulseHandle(receiver);
}

void TMap::ClosePrimTables(bool all) {
  for (int i = 0; i < Layers->Count(); ++i)
    if (TLayer* layer = Layers->Item(i)->Layer())
      if (all || !layer->Get_Active()) layer->ClosePrimTables();
}

void TMap::FireGenLBString(TPrimitive* owner, unsigned char labelType, TUPoint& anchor,
                           unsigned& style, unsigned char& alignment, double& rotation,
                           unsigned char& decoration, std::string& text) {
  if (!OnGenLBString) {
    text.clear();
    return;
  }
  try {
    OnGenLBString(owner, labelType, anchor, style, alignment, rotation, decoration, text);
  } catch (...) {
    text.clear();
  }
}

void TMap::FireGenPrimitive(TPrimitive* prim) {
  if (!OnGenPrimitive) return;
  try {
    OnGenPrimitive(prim);
  } catch (...) {
    // The host's failure is its own: the primitive stays generated.
  }
}
