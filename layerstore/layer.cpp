// TLayer: opening and closing a layer, its record "LR.db", the class tables from "UO.db", the
// extent and its quads, creation of layer folders and the kind objects.
#include "layerstore/layer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "layerstore/history.h"
#include "layerstore/layer_errors.h"
#include "layerstore/primitive.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_class.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/quad_trunc.h"
#include "layerstore/run_extents.h"
#include "layerstore/stored_table.h"
#include "layerstore/undo_group_index.h"
#include "layerstore/user_objects.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "utils/exception.h"

namespace {

// Positions of the fields of "LR.db".
enum RecordField {
  rfXMin,
  rfYMin,
  rfXMax,
  rfYMax,
  rfScale,
  rfDistanceEps,
  rfColinearEps,
  rfScanXdpi,
  rfScanYdpi,
  rfColorBits,
  rfPalette
};

constexpr TUWindow kEmptyExtent{0, 0, 10000, 10000};

std::string WithSeparator(const char* path) {
  std::string folder = path ? path : "";
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::vector<db::FieldDef> RecordFields() {
  using db::FieldType;
  return {{"XMin", FieldType::Float},        {"YMin", FieldType::Float},
          {"XMax", FieldType::Float},        {"YMax", FieldType::Float},
          {"Scale", FieldType::Integer},     {"DistanceEps", FieldType::Float},
          {"ColinearEps", FieldType::Float}, {"ScanXdpi", FieldType::SmallInt},
          {"ScanYdpi", FieldType::SmallInt}, {"ColorBits", FieldType::SmallInt},
          {"Palette", FieldType::Blob}};
}

std::string PaletteBytes(const std::vector<tagRGBQUAD>& palette) {
  return std::string(reinterpret_cast<const char*>(palette.data()), palette.size() * 4);
}

// Unites two extents on truncated whole numbers.
TUWindow UniteTruncated(const TUWindow& a, const TUWindow& b) {
  return {static_cast<double>(std::min(TruncToQuad(a.XMin), TruncToQuad(b.XMin))),
          static_cast<double>(std::min(TruncToQuad(a.YMin), TruncToQuad(b.YMin))),
          static_cast<double>(std::max(TruncToQuad(a.XMax), TruncToQuad(b.XMax))),
          static_cast<double>(std::max(TruncToQuad(a.YMax), TruncToQuad(b.YMax)))};
}

}  // namespace

// --- life -------------------------------------------------------------------------------------

TLayer::TLayer(const char* path, int history) : path_(WithSeparator(path)) {
  undoGroup_ = std::make_unique<TUndoGroupIndex>();
  infoFile_ = std::make_unique<TLayerInfoFile>(path_.c_str());
  guid_ = infoFile_->Get_Guid();
  ReadLayerFrom(path_.c_str());
  // A session of this workstation that its program left open (stopped, or cut off by a power cut
  // right after its commit) holds its area no more; its rows go back before a dead run's claim
  // frees slots, which it does without looking at rows.
  infoFile_->EndDeadSessions([this](int session) { RollBackDeadSession(session); });
  // Opening the database finished what a killed commit left: the rows now show whether the runs
  // killed before their end committed.
  infoFile_->GiveBackDeadRuns(
      [this](int counter, int after, int upTo) { return HoldsNumbers(counter, after, upTo); });
  // A power cut may have dropped counters that no sync made lasting while the rows that carry
  // their numbers stayed: they go up to the rows before any number is drawn.
  infoFile_->RaiseToRows([this](int counter) { return LargestNumber(counter); });
  history_ = history;
  sessionMaxDx_.fill(-1);
  activeDay_ = day_number::FromDate(day_number::Today());
}

TLayer::~TLayer() {
  infoFile_.reset();
  ClosePrimTables();
  try {
    WriteExtent();
  } catch (...) {
    // Closing goes on: the extent is recomputed at the next open of the map anyway.
  }
}

TLayer* TLayer::New(const char* path, int history) { return new TLayer(path, history); }

void TLayer::Delete(TLayer*& layer) {
  delete layer;
  layer = nullptr;
}

void TLayer::Close() { delete this; }

void TLayer::WriteExtent() {
  if (!record_ || !record_->first()) return;
  record_->edit();
  record_->field(rfXMin).setFloat(window_.XMin);
  record_->field(rfYMin).setFloat(window_.YMin);
  record_->field(rfXMax).setFloat(window_.XMax);
  record_->field(rfYMax).setFloat(window_.YMax);
  record_->post();
}

void TLayer::ReadLayerFrom(const char* path) {
  database_ = db::Database::open(WithSeparator(path));
  record_ = std::make_unique<db::Table>(database_, "LR");
  stored_table::OpenChecked(*record_, RecordFields());
  if (!record_->first()) layer_error::Throw(layer_error::kDatabaseDamaged);
  window_ = {record_->field(rfXMin).asFloat(), record_->field(rfYMin).asFloat(),
             record_->field(rfXMax).asFloat(), record_->field(rfYMax).asFloat()};
  scale_ = static_cast<int>(record_->field(rfScale).asInt());
  distanceEps_ = record_->field(rfDistanceEps).asFloat();
  colinearEps_ = record_->field(rfColinearEps).asFloat();
  dpi_ = {static_cast<std::int32_t>(record_->field(rfScanXdpi).asInt()),
          static_cast<std::int32_t>(record_->field(rfScanYdpi).asInt())};
  pixelX_ = static_cast<double>(scale_) / dpi_.x * 0.0254;
  pixelY_ = static_cast<double>(scale_) / dpi_.y * 0.0254;
  colorBits_ = static_cast<int>(record_->field(rfColorBits).asInt());
  palette_.clear();
  if (colorBits_ < 24) {
    const std::string bytes = record_->field(rfPalette).value().rawText();
    palette_.resize(bytes.size() / sizeof(tagRGBQUAD));
    std::copy_n(bytes.data(), palette_.size() * sizeof(tagRGBQUAD),
                reinterpret_cast<char*>(palette_.data()));
  }
  ReadUserObjects();
}

void TLayer::ReadUserObjects() {
  viewIndex_.assign(kTypes * kUserIndexes, 0);
  defClass_.assign(kTypes * kUserIndexes, 0);
  db::Table uo(database_, "UO");
  stored_table::OpenChecked(uo, TUserObjects::Fields());
  for (bool row = uo.first(); row; row = uo.next()) {
    const auto type = uo.field(uo_field::PrimitiveType).asInt();
    if (type >= kTypes) break;
    const auto userIndex = uo.field(uo_field::UserIndex).asInt();
    // The class tables have no room for other classes; the class table itself refuses them.
    if (type < 0 || userIndex < 0 || userIndex >= kUserIndexes) continue;
    const std::size_t at = ClassEntry(static_cast<int>(type), static_cast<int>(userIndex));
    viewIndex_[at] = static_cast<std::int32_t>(uo.field(uo_field::ViewIndex).asInt());
    defClass_[at] = DefaultClassOfCode(uo.field(uo_field::Code).asString());
  }
}

// --- creation ---------------------------------------------------------------------------------

void TLayer::CreateTable(const char* path, const TUWindow window, int scale, double distanceEps,
                         double colinearEps, const tagPOINT dpi, int colorBits,
                         const tagRGBQUAD* palette) {
  if (colorBits != 1 && colorBits != 4 && colorBits != 8 && colorBits != 24)
    layer_error::Throw(layer_error::kUnsupportedColors);
  const std::string folder = WithSeparator(path);
  std::filesystem::create_directories(folder);
  TLayerInfoFile::CreateLayerInfoFile(folder.c_str());
  const auto database = db::Database::open(folder);
  database->createTable("LR", RecordFields(), {});
  db::Table record(database, "LR");
  record.open();
  record.append();
  record.field(rfXMin).setFloat(window.XMin);
  record.field(rfYMin).setFloat(window.YMin);
  record.field(rfXMax).setFloat(window.XMax);
  record.field(rfYMax).setFloat(window.YMax);
  record.field(rfScale).setInt(scale);
  record.field(rfDistanceEps).setFloat(distanceEps);
  record.field(rfColinearEps).setFloat(colinearEps);
  record.field(rfScanXdpi).setInt(dpi.x);
  record.field(rfScanYdpi).setInt(dpi.y);
  record.field(rfColorBits).setInt(colorBits);
  if (colorBits < 24) {
    std::vector<tagRGBQUAD> entries(std::size_t{1} << colorBits);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (palette) {
        entries[i] = palette[i];
      } else {
        // Without a palette the tiles are shown as a grey ramp.
        const auto grey = static_cast<std::uint8_t>(i * 255 / (entries.size() - 1));
        entries[i] = {grey, grey, grey, 0};
      }
    }
    record.field(rfPalette).setBytes(PaletteBytes(entries));
  }
  record.post();
}

void TLayer::CreateLayerDatabase(const char* path, const TUWindow window, int scale,
                                 double distanceEps, double colinearEps, const tagPOINT dpi,
                                 int colorsCount, const tagRGBQUAD* palette, int, TUserObjectPrms*,
                                 int kinds) {
  int bits = 0;
  switch (colorsCount) {
    case 0: bits = 24; break;
    case 2: bits = 1; break;
    case 16: bits = 4; break;
    case 256: bits = 8; break;
    default: layer_error::Throw(layer_error::kUnsupportedColors);
  }
  for (int k = 1; k <= kTableKinds; ++k)
    if ((kinds & (1 << (k - 1))) && !HasPrimitiveClass(k))
      throw Exception("Видът таблица " + Get_PrimitiveName(k) + " не е наличен");
  const std::string folder = WithSeparator(path);
  CreateTable(folder.c_str(), window, scale, distanceEps, colinearEps, dpi, bits, palette);
  THistory::CreateTable(folder.c_str());
  for (int k = 1; k <= kTableKinds; ++k)
    if (kinds & (1 << (k - 1))) c_PrimitiveClass[k].CreateTable(folder.c_str());
}

// --- properties -------------------------------------------------------------------------------

void TLayer::Get_RasterPixelSize(double& x, double& y) const {
  x = pixelX_;
  y = pixelY_;
}

std::uint32_t TLayer::Get_RasterColors(int i) const {
  const tagRGBQUAD& c = palette_.at(static_cast<std::size_t>(i));
  return c.rgbRed + c.rgbGreen * 256u + c.rgbBlue * 65536u;
}

std::size_t TLayer::ClassEntry(int type, int userIndex) {
  if (type < 0 || type >= kTypes || userIndex < 0 || userIndex >= kUserIndexes)
    layer_error::Throw(layer_error::kUserIndexRange);
  return static_cast<std::size_t>(type * kUserIndexes + userIndex);
}

int TLayer::Get_ViewIndex(int type, int userIndex) const {
  return viewIndex_[ClassEntry(type, userIndex)];
}

int TLayer::Get_DefClass(int type, int userIndex) const {
  return defClass_[ClassEntry(type, userIndex)];
}

void TLayer::UpdateRasterColorPalette() {
  const char* rasterTable = "RS";
  if (database_->tableExists(rasterTable)) {
    db::Table tiles(database_, rasterTable);
    tiles.open();
    if (!tiles.isEmpty()) throw Exception("Cant update layer palette!!!");
  }
  record_->first();
  record_->edit();
  record_->field(rfPalette).setBytes(PaletteBytes(palette_));
  record_->post();
}

bool TLayer::HoldsNumbers(int counter, int after, int upTo) {
  const auto any = [&](const std::string& table, const std::vector<const char*>& columns) {
    std::string sql = "SELECT 1 FROM \"" + db::tableNameOf(table) + "\" WHERE";
    for (std::size_t i = 0; i < columns.size(); ++i)
      sql +=
          std::string(i ? " OR " : " ") + "(" + columns[i] + " > :a AND " + columns[i] + " <= :b)";
    db::Query rows(database_, sql + " LIMIT 1");
    rows.param("a") = after;
    rows.param("b") = upTo;
    rows.open();
    return rows.first();
  };
  const bool history = counter == kTableKinds;
  if (history && database_->tableExists("HS") && any("HS", {"Info"})) return true;
  for (int k = 1; k <= kTableKinds; ++k) {
    if ((!history && k != counter + 1) || !HasPrimitiveClass(k)) continue;
    const char* table = c_PrimitiveClass[k].Get_PrimitiveTableName();
    if (!database_->tableExists(table)) continue;
    if (history ? any(table, {"BirthHSinfo", "DeathHSinfo"}) : any(table, {"Info"})) return true;
  }
  return false;
}

std::int32_t TLayer::LargestNumber(int counter) {
  const auto largest = [&](const std::string& table,
                           const std::vector<db::FieldDef>& fields) -> std::int32_t {
    if (!database_->tableExists(table)) return 0;
    // A damaged table is refused naming the table and its field, not by the query below.
    db::Table checked(database_, table);
    stored_table::Check(checked, fields);
    db::Query rows(database_, "SELECT MAX(Info) FROM \"" + db::tableNameOf(table) + "\"");
    rows.open();
    return rows.first() && !rows.field(0).isNull()
               ? static_cast<std::int32_t>(rows.field(0).asInt())
               : 0;
  };
  // A history number is lasting with its session's row; the object numbers of every row, a dead
  // session's working rows too, through the index of Info.
  if (counter == kTableKinds) return largest("HS", THistory::Fields());
  const int k = counter + 1;
  if (!HasPrimitiveClass(k)) return 0;
  const TPrimitiveClass& kind = c_PrimitiveClass[k];
  return largest(kind.Get_PrimitiveTableName(), kind.Fields());
}

// --- extent and quads -------------------------------------------------------------------------

bool TLayer::IsEmptyExtent(const TUWindow& w) {
  return w.XMin == kEmptyExtent.XMin && w.YMin == kEmptyExtent.YMin &&
         w.XMax == kEmptyExtent.XMax && w.YMax == kEmptyExtent.YMax;
}

void TLayer::SetEmptyExtent(TUWindow& w) { w = kEmptyExtent; }

void TLayer::UpdateWindow(const TUWindow& w) {
  if (window_.XMax == window_.XMin)
    window_ = w;
  else
    window_ = UniteTruncated(window_, w);
}

void TLayer::RecalcWindow() {
  bool found = false;
  TUWindow extent{};
  for (int k = 1; k <= kTableKinds; ++k) {
    if (!HasPrimitiveClass(k)) continue;
    try {
      TUWindow e{};
      if (!Get_Kind(k)->GetExtent(e)) continue;
      extent = found ? UniteTruncated(extent, e) : e;
      found = true;
    } catch (const std::exception&) {
      // A kind whose table is missing or unreadable has no extent.
    }
  }
  window_ = found ? extent : kEmptyExtent;
}

bool TLayer::ClearLayer() {
  try {
    for (int k = 1; k <= kTableKinds; ++k) {
      if (!HasPrimitiveClass(k)) continue;
      ClosePrimTable(k);
      const char* name = c_PrimitiveClass[k].Get_PrimitiveTableName();
      if (database_->tableExists(name)) database_->emptyTable(name);
    }
    ClosePrimTables();
    RecalcWindow();
    return true;
  } catch (const std::exception&) {
    ClosePrimTables();
    return false;
  }
}

// --- kind objects -----------------------------------------------------------------------------

TPrimitive* TLayer::Get_Kind(int k) {
  if (k < 1 || k > kTableKinds || !HasPrimitiveClass(k)) return nullptr;
  if (!kinds_[k]) kinds_[k] = c_PrimitiveClass[k].New(this, true);
  return kinds_[k];
}

TPrimitiveCH* TLayer::Get_CH() { return static_cast<TPrimitiveCH*>(Get_Kind(prim_kind::Chain)); }
TPrimitiveND* TLayer::Get_ND() { return static_cast<TPrimitiveND*>(Get_Kind(prim_kind::Node)); }
TPrimitivePG* TLayer::Get_PG() { return static_cast<TPrimitivePG*>(Get_Kind(prim_kind::Polygon)); }

TUserObjects* TLayer::Get_UO() {
  if (!userObjects_) {
    userObjects_ = TUserObjects::New(this);
    userObjects_->Keep(keptClasses_);
  }
  return userObjects_;
}

void TLayer::SetRunCache(bool on) {
  if (on == Get_RunCache()) return;
  keptClasses_ = on ? std::make_shared<TKeptClasses>() : nullptr;
  if (userObjects_) userObjects_->Keep(keptClasses_);
  for (auto& extents : runExtents_) extents.reset();
  // The run draws its numbers under locks it keeps for a while; off, the last ones are written.
  if (infoFile_) infoFile_->Hold(on);
  if (!on) return;
  for (const int k : {prim_kind::Chain, prim_kind::Node}) {
    // Any row, dead or of another session, may be met by some search: only an empty table is known.
    std::string table = c_PrimitiveClass[k].Get_PrimitiveTableName();
    if (const auto dot = table.find('.'); dot != std::string::npos) table.resize(dot);  // "CH.db"
    db::Query any(database_, "SELECT 1 FROM \"" + table + "\" LIMIT 1");
    any.open();
    if (!any.first()) runExtents_[static_cast<std::size_t>(k)] = std::make_unique<TRunExtents>();
  }
}

bool TLayer::RunMayFind(int k, const TUWindow& window) const {
  if (k < 0 || k >= static_cast<int>(runExtents_.size())) return true;
  const auto& extents = runExtents_[static_cast<std::size_t>(k)];
  return !extents || extents->MayMeet(window);
}

void TLayer::PointsWritten(int k, const TUWindow& extent) {
  if (k < 0 || k >= static_cast<int>(runExtents_.size())) return;
  if (const auto& extents = runExtents_[static_cast<std::size_t>(k)]) extents->Add(extent);
}

TPrimitive* TLayer::Get_Prim(int type) {
  if (type < 0 || type >= prim_kind::kCount || !c_PrimitiveClass[type].CreatePrimitive)
    return nullptr;
  return c_PrimitiveClass[type].CreatePrimitive(this, true);
}

void TLayer::ClosePrimTable(int type) {
  if (type < 0 || type > kTableKinds) return;
  const int k =
      type == prim_kind::Label ? prim_kind::Text : type;  // labels are rows of the text table
  try {
    delete kinds_[k];
  } catch (...) {
  }
  kinds_[k] = nullptr;
}

void TLayer::ClosePrimTables() {
  for (int k = 1; k <= kTableKinds; ++k) ClosePrimTable(k);
  TUserObjects::Delete(userObjects_);
}

void TLayer::SetActive(int active) {
  if (!active) ClosePrimTables();
  active_ = active;
}

void TLayer::RaiseSessionMaxDx(int k, int dx) {
  int& session = sessionMaxDx_.at(k);
  if (dx <= session) return;
  // A row written directly is committed with its own transaction, which may end long before the
  // session does: its width is stored before the row, as a session's commit stores it.
  if (DirectWrite) StoreMaxDx(k, dx);
  session = dx;
}

void TLayer::StoreMaxDx(int k, int dx) {
  infoFile_->Set_MaxDx(k, dx);
  storedMaxDx_.at(k) = -1;  // read again
}

// The stored width only grows, and a workstation raises it before it commits the rows that reach
// so far. Inside a transaction no row committed after its start shows, so the width read once in
// it serves the transaction's every search; outside one each asks the file again.
int TLayer::Get_MaxDx(int k) {
  const std::uint64_t transaction = database_->connection().transactionNumber();
  if (transaction == 0 || transaction != storedMaxDxIn_) {
    storedMaxDx_.fill(-1);
    storedMaxDxIn_ = transaction;
  }
  int& stored = storedMaxDx_.at(k);
  if (stored < 0) stored = infoFile_->Get_MaxDx(k);
  return std::max(sessionMaxDx_.at(k), stored);
}
