// The primitive table base: common fields, the session row filter, versioned editing and the
// spatial window search over the "XMin" range of the primary index, narrowed by the box index.
#include "layerstore/primitive.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <string>

#include "layerstore/extent_drawer.h"
#include "layerstore/layer_errors.h"
#include "layerstore/table_owner.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/read_scope.h"
#include "platform/db/table.h"

using namespace common_field;

static_assert(std::endian::native == std::endian::little, "blob layouts are little-endian");

namespace {

constexpr std::int32_t kLowestLowerBound = -2147483547;
constexpr double kBoundMagnitude = 2147483547.0;

const std::array<std::string, 4> kBoxFields{"XMin", "YMin", "XMax", "YMax"};
// The versions of an object share one rectangle of the box index: a new version or the removal of
// one mostly leaves it as it was, and then costs no R*Tree write.
const std::string kBoxKey = "Info";

std::vector<db::Value> KeyValues(const TPrimaryKey& k) {
  return {k.XMin, k.YMin, k.XMax, k.YMax, k.Info, k.RID};
}

}  // namespace

TPrimitive::TPrimitive(TTableOwner* layer, bool spatial, const char* tableName, QuadSource quads)
    : Layer(layer->Get_Layer()),
      owner_(*layer),
      spatial_(spatial),
      quads_(quads),
      table_(std::make_unique<db::Table>(layer->Get_Database(), tableName)) {
  if (!spatial_) table_->setIndexName("SecondKey");
  table_->beforeScroll = [this](db::DataSet&) { DoBeforeScroll(); };
  EnsureBoxIndex();
  SetFilter();
  table_->open();
  boxSearch_ = table_->hasBoxIndex();
}

// Kind tables made before the box index get it on first use. It only makes searches faster: where
// it cannot be made (a folder that cannot be written, another workstation holding the write lock)
// the search reads the XMin strip as before. Not inside a transaction, whose rollback would take it
// away under open cursors.
void TPrimitive::EnsureBoxIndex() {
  db::Database& database = *owner_.Get_Database();
  if (database.inTransaction()) return;
  try {
    database.addBoxIndex(table_->tableName(), kBoxFields, kBoxKey);
  } catch (const db::DbError&) {
  }
}

TPrimitive::~TPrimitive() { table_->beforeScroll = nullptr; }

std::vector<db::FieldDef> TPrimitive::CommonFields() {
  using db::FieldType;
  return {{"XMin", FieldType::Integer},       {"YMin", FieldType::Integer},
          {"XMax", FieldType::Integer},       {"YMax", FieldType::Integer},
          {"Info", FieldType::Integer},       {"RID", FieldType::SmallInt},
          {"BirthDate", FieldType::Integer},  {"BirthHSinfo", FieldType::Integer},
          {"DeathDate", FieldType::Integer},  {"DeathHSinfo", FieldType::Integer},
          {"UserIndex", FieldType::SmallInt}, {"Labels", FieldType::Bytes, 32}};
}

void TPrimitive::CreateKindTable(const char* folder, const char* table,
                                 const std::vector<db::FieldDef>& fields) {
  const auto database = db::Database::open(folder);
  database->createTable(table, fields, CommonIndexes());
  database->addBoxIndex(table, kBoxFields, kBoxKey);
}

std::vector<db::IndexDef> TPrimitive::CommonIndexes() {
  return {{"PrimaryKey", {"XMin", "YMin", "XMax", "YMax", "Info", "RID"}, true, true},
          {"SecondKey", {"Info", "RID"}, false, true}};
}

// --- field access
// ---------------------------------------------------------------------------------

int TPrimitive::IntField(int position) { return static_cast<int>(table_->field(position).asInt()); }
void TPrimitive::SetIntField(int position, int value) { table_->field(position).setInt(value); }
double TPrimitive::FloatField(int position) { return table_->field(position).asFloat(); }
void TPrimitive::SetFloatField(int position, double value) {
  table_->field(position).setFloat(value);
}

void TPrimitive::CheckCount(int n) {
  // Counts are 16-bit fields: a larger one could not be stored as it is.
  if (n < 0 || n > 32767) layer_error::Throw(layer_error::kCountRange);
}

TPrimaryKey TPrimitive::CurrentKey() {
  return {IntField(XMin), IntField(YMin), IntField(XMax),
          IntField(YMax), IntField(Info), IntField(RID)};
}

TQuadWindow TPrimitive::Get_PrimKey() {
  return {IntField(XMin), IntField(YMin), IntField(XMax), IntField(YMax)};
}

TQuadWindow TPrimitive::Get_QuadWindow() { return Get_PrimKey(); }

TQuadWindow TPrimitive::Joined(const TQuadWindow& a, const TQuadWindow& b) {
  return {std::min(a.XMin, b.XMin), std::min(a.YMin, b.YMin), std::max(a.XMax, b.XMax),
          std::max(a.YMax, b.YMax)};
}

TUWindow TPrimitive::QuadToWindow(const TQuadWindow& q) { return TTableOwner::QuadToWind(q); }

int TPrimitive::Get_Info() { return IntField(Info); }
int TPrimitive::Get_RID() { return IntField(RID); }
int TPrimitive::Get_UserIndex() { return IntField(UserIndex); }

void TPrimitive::Set_UserIndex(int userIndex) {
  // The class tables of the layer have room for user indexes 0 to 1023 only.
  if (userIndex < 0 || userIndex >= TTableOwner::kUserIndexes)
    layer_error::Throw(layer_error::kUserIndexRange);
  SetIntField(UserIndex, userIndex);
}

TDateTime TPrimitive::Get_BirthDate() { return day_number::ToDate(IntField(BirthDate)); }
TDateTime TPrimitive::Get_DeathDate() { return day_number::ToDate(IntField(DeathDate)); }
void TPrimitive::Set_BirthDate(TDateTime date) {
  SetIntField(BirthDate, day_number::FromDate(date));
}
void TPrimitive::Set_DeathDate(TDateTime date) {
  SetIntField(DeathDate, day_number::FromDate(date));
}
int TPrimitive::Get_BirthHSinfo() { return IntField(BirthHSinfo); }
int TPrimitive::Get_DeathHSinfo() { return IntField(DeathHSinfo); }

void TPrimitive::LoadLabels() {
  if (labelsLoaded_) return;
  const std::string bytes = table_->field(Labels).asBytes();
  labels_.fill(0);
  std::memcpy(labels_.data(), bytes.data(), std::min(bytes.size(), sizeof(labels_)));
  labelsLoaded_ = true;
}

int TPrimitive::Get_Labels(int i) {
  LoadLabels();
  return labels_.at(i);
}

void TPrimitive::Set_Labels(int i, int value) {
  if (!labelsLoaded_) labelsChanged_ = true;
  LoadLabels();
  if (labels_.at(i) != value) labelsChanged_ = true;
  labels_[i] = value;
}

void TPrimitive::DoBeforeScroll() { labelsLoaded_ = false; }

// --- row filter -------------------------------------------------------------------------------

void TPrimitive::SetFilter() {
  const std::string day = std::to_string(owner_.Get_ActiveDay());
  const std::string dates = "BirthDate<=" + day + " AND DeathDate>" + day;
  std::string text;
  if (owner_.Get_InRedaction()) {
    const std::string n = std::to_string(owner_.Get_Session());
    text = "Info>0 AND(RID=-" + n + " OR(RID>=0 AND RID<>" + n + "))AND " + dates;
  } else {
    text = "Info>0 AND RID>=0 AND " + dates;
  }
  table_->setFilter(text);
  table_->setFiltered(true);
}

bool TPrimitive::IsAllowed(unsigned userIndex) const {
  const TBits* hidden = search_.Hidden;
  return hidden == nullptr || userIndex >= hidden->size() || !(*hidden)[userIndex];
}

// --- versioned editing
// ----------------------------------------------------------------------------

void TPrimitive::RequireSession() const {
  // Outside a session a row would be written committed without history or undo.
  if (!owner_.DirectWrite && !owner_.Get_InRedaction()) layer_error::Throw(layer_error::kNoSession);
}

namespace {

bool InsideQuad(const TQuadWindow& r, const TQuadWindow& q) {
  return r.XMin >= q.XMin && r.YMin >= q.YMin && r.XMax <= q.XMax && r.YMax <= q.YMax;
}

}  // namespace

int TPrimitive::ModifyRefusal(const TTableOwner& layer, int rid, int deathHS,
                              const TQuadWindow& quad) {
  if (!layer.DirectWrite && !layer.Get_InRedaction()) return layer_error::kNoSession;
  if (deathHS != 0) return layer_error::kRecordTaken;
  // A row with another session's mark is that session's to change (taken or working).
  if (rid > 0 || (rid < 0 && rid != -layer.Get_Session())) return layer_error::kRecordTaken;
  if ((layer.DirectWrite || rid == 0) && !InsideQuad(quad, layer.Get_RedactionQuad()))
    return layer_error::kOutsideRedactionQuad;
  return 0;
}

int TPrimitive::WindowRefusal(const TTableOwner& layer, const TUWindow& window) {
  return InsideQuad(TTableOwner::WindToQuad(window), layer.Get_RedactionQuad())
             ? 0
             : layer_error::kOutsideRedactionQuad;
}

void TPrimitive::InsertRecord() {
  RequireSession();
  reposition_ = true;
  const int k = Get_PrimitiveTable();
  int info = 0;
  owner_.Get_InfoFile().NextInfo(k, info);
  table_->append();
  SetIntField(Info, info);
  SetIntField(RID, owner_.DirectWrite ? 0 : -owner_.Get_Session());
  SetIntField(BirthDate, newRowDays_.Birth.value_or(owner_.Get_ActiveDay()));
  SetIntField(BirthHSinfo, owner_.Get_HSinfo());
  SetIntField(DeathDate, newRowDays_.Death.value_or(day_number::kAlive));
  SetIntField(DeathHSinfo, 0);
  SetIntField(UserIndex, 0);
  table_->field(Labels).setBytes(std::string(32, '\0'));
  // The insert's undo record is pushed when the row is written: a dropped or failed insert leaves
  // no record of a row that does not exist, which would stop the group's undo.
  inserting_ = true;
  pushedUndo_ = false;
  labelsChanged_ = false;
  editing_ = true;
}

void TPrimitive::ModifyRecord() {
  reposition_ = true;
  const int rid = Get_RID();
  const TQuadWindow drawn = Get_QuadWindow();
  if (const int refused = ModifyRefusal(owner_, rid, Get_DeathHSinfo(), drawn))
    layer_error::Throw(refused);
  editedFrom_ = Joined(Get_PrimKey(), drawn);
  if (owner_.DirectWrite) {
    pushedUndo_ = false;
  } else if (rid != 0 && owner_.Undo_InGroup(Get_PrimitiveTable(), Get_Info())) {
    // The group restores the version from before it already: the working row changes in place.
    pushedUndo_ = false;
  } else {
    TakeForChange(rid);
  }
  labelsChanged_ = false;
  editing_ = true;  // from here the caller's PostRecord(false, true) takes the record back
  table_->edit();
}

bool TPrimitive::ModifyKept(const db::KeptRow& row) {
  if (owner_.DirectWrite || !owner_.Get_InRedaction() || row.field(RID).asInt() != 0) return false;
  // A row refused by its stored quad is left to the caller's read, which refuses it too unless it
  // changed since: the mark is not written only to be written back.
  const auto kept = [&](int position) {
    return static_cast<std::int32_t>(row.field(position).asInt());
  };
  if (ModifyRefusal(owner_, 0, kept(DeathHSinfo),
                    {kept(XMin), kept(YMin), kept(XMax), kept(YMax)}) != 0)
    return false;
  if (!table_->editCopyOf(row, {{RID, owner_.Get_Session()}})) return false;
  reposition_ = true;
  // A kind whose quad is drawn may reach past the stored one.
  const TQuadWindow drawn = Get_QuadWindow();
  editedFrom_ = Joined(Get_PrimKey(), drawn);
  if (const int refused = ModifyRefusal(owner_, 0, Get_DeathHSinfo(), drawn)) {
    table_->cancel();
    layer_error::Throw(refused);
  }
  const int info = Get_Info();
  Taken(info, info);
  labelsChanged_ = false;
  editing_ = true;
  return true;
}

db::KeptRow TPrimitive::Keep() { return table_->keep(); }

// Keeps the version before the change restorable: a committed row is marked taken (+n), a working
// row becomes an undo image (negative Info), and the edit goes to a working copy of it. Nothing is
// written before the post, which writes the mark and the copy holding its new values together.
void TPrimitive::TakeForChange(int rid) {
  const int n = owner_.Get_Session();
  const int info = Get_Info();
  const int mark = rid == 0 ? info : owner_.NextNegativeInfo();
  if (rid == 0)
    table_->editCopy({{RID, n}});
  else
    table_->editCopy({{Info, mark}});
  Taken(info, mark);
}

// The edit is the session's working copy of the row; undo restores the version under `mark`.
void TPrimitive::Taken(int info, int mark) {
  const int k = Get_PrimitiveTable();
  SetIntField(RID, -owner_.Get_Session());
  owner_.Undo_Push(k, info, mark);
  pushed_ = {k, info, mark};
  pushedUndo_ = true;
}

void TPrimitive::CancelPending() {
  if (table_->state() == db::DataSetState::Edit || table_->state() == db::DataSetState::Insert)
    table_->cancel();
}

// A post that failed wrote nothing: the edit and the record of the version it set aside go.
void TPrimitive::EndFailedEdit() {
  CancelPending();
  if (editing_ && pushedUndo_) owner_.Undo_Forget(pushed_);
  editing_ = false;
}

void TPrimitive::DeleteRecord() {
  reposition_ = true;
  if (owner_.OnDeletePrimitive)
    owner_.OnDeletePrimitive(owner_.LID, Get_PrimitiveType(), Get_Info());
  try {
    const int info = Get_Info();
    ModifyRecord();
    SetIntField(DeathDate, owner_.Get_ActiveDay());
    SetIntField(DeathHSinfo, owner_.Get_HSinfo());
    owner_.Touch(Get_PrimitiveTable(), info, true, editedFrom_);
    table_->post();
  } catch (...) {
    EndFailedEdit();
    throw;
  }
  editing_ = false;
}

void TPrimitive::PostRecord(bool post, bool /*popUndo*/) {
  if (!editing_) return;
  struct ClearFlags {
    bool& editing;
    bool& inserting;
    ~ClearFlags() { editing = inserting = false; }
  } clear{editing_, inserting_};
  if (post) {
    if (labelsChanged_) {
      std::string bytes(32, '\0');
      std::memcpy(bytes.data(), labels_.data(), bytes.size());
      table_->field(Labels).setBytes(std::move(bytes));
    }
    const int k = Get_PrimitiveTable();
    const int info = IntField(Info);
    // The stored quad of the new version: a text written while a view is the map's drawer stores
    // what the view draws, and measuring every row an import writes would cost the import.
    const TQuadWindow now = Get_PrimKey();
    owner_.Touch(k, info, false, inserting_ ? now : Joined(editedFrom_, now));
    try {
      table_->post();
    } catch (...) {
      EndFailedEdit();
      throw;
    }
    labelsChanged_ = false;
    if (inserting_) owner_.Undo_Push(k, info, 0);
  } else {
    table_->cancel();
    // What the kind loaded and changed for this edit is not the row's any more.
    DoBeforeScroll();
    // A dropped edit wrote nothing, so the record of the version it would have set aside goes
    // whatever popUndo asks: kept, its undo would restore rows that were never set aside.
    if (pushedUndo_) owner_.Undo_Forget(pushed_);
  }
}

void TPrimitive::Set_Window(const TUWindow& window) {
  if (const int refused = WindowRefusal(owner_, window)) layer_error::Throw(refused);
  const TQuadWindow q = TTableOwner::WindToQuad(window);
  owner_.UpdateWindow(window);
  SetIntField(XMin, q.XMin);
  SetIntField(YMin, q.YMin);
  SetIntField(XMax, q.XMax);
  SetIntField(YMax, q.YMax);
  owner_.RaiseSessionMaxDx(Get_PrimitiveTable(), q.XMax - q.XMin);
}

int TPrimitive::GetMaxDx() { return owner_.Get_MaxDx(Get_PrimitiveTable()); }

// How far left of the window a row's stored XMin may lie: the widest stored quad. A computed quad
// is drawn at the view's scale, and a new object stores its unscaled extent: drawn larger, it
// reaches as far as the widest one grown by the scale factor.
double TPrimitive::SearchSlack() {
  const double widest = GetMaxDx();
  if (quads_ == QuadSource::Stored) return widest;
  return widest * std::max(1.0, drawer_extent::ScaleFactor(owner_.Drawing));
}

bool TPrimitive::InRedactionQuad(const TUWindow& w) const {
  const TQuadWindow q = owner_.Get_RedactionQuad();
  return q.XMin < w.XMin && q.XMax > w.XMax && q.YMin < w.YMin && q.YMax > w.YMax;
}

bool TPrimitive::InRedactionQuad(const TUPoint* points, unsigned count) const {
  return count != 0 &&
         InRedactionQuad(Transformhelpers::UWindow_OfPoints(points, static_cast<int>(count)));
}

// --- positions
// ------------------------------------------------------------------------------------

db::Bookmark TPrimitive::GetBookmark() const { return table_->bookmark(); }

bool TPrimitive::GotoBookmark(db::Bookmark& bookmark, bool free) {
  // A bookmark is a plain value here: freeing it is clearing it, which happens in both cases.
  const bool found = table_->gotoBookmark(bookmark);
  bookmark = db::Bookmark{};
  return found;
}

void TPrimitive::SetIndex(bool spatial) {
  if (spatial_ == spatial) return;
  DoBeforeScroll();
  table_->setIndexName(spatial ? "" : "SecondKey");
  spatial_ = spatial;
  rangeSet_ = false;  // the switch dropped it
}

void TPrimitive::Set_PrimaryKey(bool spatial) { SetIndex(spatial); }

bool TPrimitive::FindRecord(int info) {
  // The index switch and the search read in one transaction.
  const db::ReadScope read(table_->database());
  reposition_ = true;
  SetIndex(false);
  return table_->findKey({info});
}

bool TPrimitive::FindRecord(const TPrimaryKey& key) {
  reposition_ = true;
  if (spatial_)
    DoBeforeScroll();
  else
    SetIndex(true);
  return table_->findKey(KeyValues(key));
}

bool TPrimitive::FindNearestRecord(const TPrimaryKey& key) {
  reposition_ = true;
  if (spatial_)
    DoBeforeScroll();
  else
    SetIndex(true);
  return table_->findNearest(KeyValues(key));
}

// --- window search
// --------------------------------------------------------------------------------

// A row with a stored quad passes the window test only when that quad meets the search quad. A
// computed quad may reach past the stored one: the box gives it on every side the slack the strip
// gives it to the left.
db::Box TPrimitive::SearchBox() const {
  const TQuadWindow& q = search_.Quad;
  const std::int64_t slack =
      quads_ == QuadSource::Stored ? 0 : std::int64_t{q.XMin} - std::int64_t{search_.Lower};
  const auto bound = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return {bound(q.XMin - slack), bound(q.YMin - slack), bound(q.XMax + slack),
          bound(q.YMax + slack)};
}

// The box index narrows the strip to the rows whose stored quads meet the search box; the rows
// that pass and their order stay those of the strip.
void TPrimitive::SetKeyRange() {
  rangeSet_ = false;
  if (boxSearch_) {
    table_->setRange({search_.Lower}, {search_.Upper}, SearchBox());
  } else {
    table_->setRange({search_.Lower}, {search_.Upper});
  }
  rangeSet_ = true;
}

bool TPrimitive::FindFirst(const TUWindow& window, int flags, const TBits* hidden) {
  if (spatial_)
    DoBeforeScroll();
  else
    SetIndex(true);
  reposition_ = false;
  const TQuadWindow q = TTableOwner::WindToQuad(window);
  const double lower =
      std::clamp((flags & kSearchInside) ? q.XMin : static_cast<double>(q.XMin) - SearchSlack(),
                 -kBoundMagnitude, kBoundMagnitude);
  search_ = TSearchPrms{};
  search_.Hidden = hidden;
  search_.Quad = q;
  search_.Lower = std::max(static_cast<std::int32_t>(lower), kLowestLowerBound);
  search_.Upper = q.XMax;
  search_.Flags = flags;
  try {
    SetKeyRange();
    if (table_->eof()) {
      DropRange();
      return false;
    }
    return FindFirstValid();
  } catch (...) {
    DropRange();
    throw;
  }
}

bool TPrimitive::Passes(const TQuadWindow& r) const {
  const TQuadWindow& q = search_.Quad;
  if (search_.Flags & kSearchInside)
    return r.YMin >= q.YMin && r.XMax <= q.XMax && r.YMax <= q.YMax;
  return r.YMin <= q.YMax && r.XMax >= q.XMin && r.YMax >= q.YMin;
}

bool TPrimitive::Admits(const TBits* hidden) {
  if (!hidden) return true;
  const TBits* searched = search_.Hidden;
  search_.Hidden = hidden;
  const bool allowed = IsAllowed(static_cast<unsigned>(Get_UserIndex()));
  search_.Hidden = searched;
  return allowed;
}

bool TPrimitive::FindFirstValid() {
  for (; !table_->eof(); table_->next()) {
    if (!Passes(Get_QuadWindow())) continue;
    if (search_.Hidden && !IsAllowed(static_cast<unsigned>(Get_UserIndex()))) continue;
    search_.Last = CurrentKey();
    return true;
  }
  DropRange();
  return false;
}

bool TPrimitive::FindNext() {
  try {
    if (!spatial_) {
      // Switching the index dropped the key range: set it again and find the place.
      SetIndex(true);
      reposition_ = true;
    }
    if (reposition_) {
      reposition_ = false;
      // The search's own range may still stand (a write or a look-up on the spatial index keeps
      // it); setting it again would only read its first rows once more.
      if (!rangeSet_ || !table_->hasRange()) SetKeyRange();
      const std::vector<db::Value> last = KeyValues(search_.Last);
      if (table_->findKey(last))
        table_->next();
      else
        table_->findNearest(last);
    } else {
      table_->next();
    }
    return FindFirstValid();
  } catch (...) {
    DropRange();
    return false;
  }
}

void TPrimitive::FindClose() { DropRange(); }

void TPrimitive::DropRange() {
  rangeSet_ = false;
  table_->releaseRange();
}

void TPrimitive::SetSearchPrms(const TSearchPrms& prms) {
  if (prms == search_) return;
  SetIndex(true);
  search_ = prms;
  DropRange();
  SetKeyRange();
  reposition_ = true;
}

// --- whole table
// ----------------------------------------------------------------------------------

bool TPrimitive::Get_HasPrimitives() { return !table_->isEmpty(); }

int TPrimitive::GetPrimitivesCount() { return table_->recordCount(); }

bool TPrimitive::GetExtent(TUWindow& extent) {
  using A = db::Table::Aggregate;
  // A cursor of its own: the range of a search in progress must not narrow the extent.
  db::Table view(owner_.Get_Database(), table_->tableName());
  view.setFilter(table_->filter());
  view.setFiltered(true);
  view.open();
  const std::vector<db::Value> v =
      view.aggregate({{A::Min, "XMin"}, {A::Min, "YMin"}, {A::Max, "XMax"}, {A::Max, "YMax"}});
  if (v.size() != 4 || v[0].isNull()) return false;
  extent = TTableOwner::QuadToWind(
      {static_cast<std::int32_t>(v[0].asInt()), static_cast<std::int32_t>(v[1].asInt()),
       static_cast<std::int32_t>(v[2].asInt()), static_cast<std::int32_t>(v[3].asInt())});
  return true;
}
