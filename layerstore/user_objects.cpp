// TUserObjects: the class table of a layer, found by (type, user index) or by (type, code) without
// regard to case, and its code and group parts.
#include "layerstore/user_objects.h"

#include <algorithm>
#include <charconv>

#include "layerstore/layer_errors.h"
#include "layerstore/stored_table.h"
#include "layerstore/table_owner.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

namespace {

// Serves both as the width of the Code field and as the limit in FittingCode, so the two cannot
// drift apart.
constexpr std::size_t kCodeSize = 6;

// The table would cut a longer code, group part included, into another code.
const std::string& FittingCode(const std::string& code) {
  // Counts characters, not bytes: six Cyrillic letters take 12 bytes in UTF-8 but count as 6 and
  // fit, while "12345;3" counts as 7 and is refused.
  const auto characters = std::count_if(code.begin(), code.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // not a UTF-8 continuation byte
  });
  if (static_cast<std::size_t>(characters) > kCodeSize)
    layer_error::Throw(layer_error::kCodeTooLong);
  // Hands back the caller's own string by reference. A temporary passed in lives to the end of the
  // full expression, so use the result within that statement, as the setString calls do.
  return code;
}

// The whole text must be a number: from_chars stops at the first foreign character, so "12x" fails
// on ptr != end. It takes a minus sign but no plus sign or leading blank. The value may have been
// changed even when the result is false.
bool ParseInt(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

std::string CodeProper(const std::string& code) { return code.substr(0, code.find(';')); }

int CodeGroupNum(const std::string& code) {
  const auto semicolon = code.find(';');
  int group = 0;
  // The failure path returns a literal 0 and not group, because "12;3x" leaves 3 in group although
  // the parse is refused.
  if (semicolon == std::string::npos || !ParseInt(code.substr(semicolon + 1), group)) return 0;
  return group;
}

int DefaultClassOfCode(const std::string& code) {
  int value = 0;
  return ParseInt(CodeProper(code), value) ? value : 2;
}

std::vector<db::FieldDef> TUserObjects::Fields() {
  using db::FieldType;
  // The order must match the positions in uo_field, since every field access here goes by position
  // and not by name.
  return {{"PrimitiveType", FieldType::SmallInt},
          {"UserIndex", FieldType::SmallInt},
          {"ViewIndex", FieldType::SmallInt},
          {"Code", FieldType::String, static_cast<int>(kCodeSize)},
          {"Group", FieldType::SmallInt},
          {"LabelsMask", FieldType::SmallInt},
          {"Name", FieldType::String, 80}};
}

void TUserObjects::CreateTable(const char* path, int count, const TUserObjectPrms* classes) {
  // Tested before the table is made, so a missing class list leaves no new table behind.
  if (count > 0 && classes == nullptr) layer_error::Throw(layer_error::kUndocumented);
  const auto database = db::Database::open(path);
  database->createTable("UO", Fields(),
                        {{"PrimaryKey", {"PrimitiveType", "UserIndex"}, true, true},
                         {"CodeIndex", {"PrimitiveType", "Code"}, false, true, true}});
  if (count <= 0) return;
  db::Table table(database, "UO");
  table.open();
  for (int i = 0; i < count; ++i) {
    const TUserObjectPrms& c = classes[i];
    // A group row is no class: it numbers its group from 1, as Post admits it.
    const bool group = IsGroupKind(c.PrimitiveType) && c.UserIndex > 0;
    // Type 201 with user index 3 passes as a group row whatever the class limits. Type 201 with
    // user index 0 is no group row, so it must pass the class ranges, and its type is beyond them.
    if (!group && (c.PrimitiveType < 0 || c.PrimitiveType >= TTableOwner::kTypes ||
                   c.UserIndex < 0 || c.UserIndex >= TTableOwner::kUserIndexes))
      layer_error::Throw(layer_error::kUserIndexRange);
    table.append();
    table.field(uo_field::PrimitiveType).setInt(c.PrimitiveType);
    table.field(uo_field::UserIndex).setInt(c.UserIndex);
    table.field(uo_field::ViewIndex).setInt(c.ViewIndex);
    table.field(uo_field::Code).setString(FittingCode(c.Code ? c.Code : ""));
    table.field(uo_field::Group).setInt(c.Group);
    table.field(uo_field::LabelsMask).setInt(c.LabelsMask);
    table.field(uo_field::Name).setString(c.Name ? c.Name : "");
    table.post();
  }
}

TUserObjects::TUserObjects(TTableOwner* layer)
    : layer_(layer->Get_Layer()), table_(std::make_unique<db::Table>(layer->Get_Database(), "UO")) {
  stored_table::OpenChecked(*table_, Fields());
}

// Defined here because the header only forward-declares db::Table, and unique_ptr needs the
// complete type to destroy it.
TUserObjects::~TUserObjects() = default;

// Takes the pointer by reference so that the caller's variable is null afterwards; a second call
// on it then does nothing.
void TUserObjects::Delete(TUserObjects*& p) {
  delete p;
  p = nullptr;
}

void TUserObjects::UseIndex(const char* name) {
  if (table_->indexName() != name) table_->setIndexName(name);
}

void TUserObjects::Keep(std::shared_ptr<TKeptClasses> kept) {
  // Reads nothing (the run's end must not fail): a row found before is found again to be read.
  current_ = nullptr;
  kept_ = std::move(kept);
}

// A find among the kept rows does not move the table's cursor, so anything that works from the
// cursor must come through here first. The row is sought again by its primary key, which also
// means that a following Next runs in (type, user index) order.
void TUserObjects::LeaveKept() {
  if (!current_) return;
  // The reference stays good after current_ is cleared, since the map still owns the row.
  const TKeptClass& row = *current_;
  current_ = nullptr;
  UseIndex("");
  table_->findKey({row.PrimitiveType, row.UserIndex});
}

// Clearing the map would leave a set current_ dangling, so callers must have cleared it before;
// Insert, Edit and Delete do so.
void TUserObjects::DropKept() {
  if (!kept_) return;
  kept_->Read = false;
  kept_->Rows.clear();
}

bool TUserObjects::FindRecord(int type, int userIndex) {
  // Also matters for the scan below: the getters that fill each row answer from current_ when it
  // is set, and would then copy one kept row over and over.
  current_ = nullptr;
  if (kept_) {
    if (!kept_->Read) {
      UseIndex("");
      for (bool row = table_->first(); row; row = table_->next()) {
        TKeptClass r{Get_PrimitiveType(), Get_UserIndex(),
                     Get_ViewIndex(),     Get_Group(),
                     Get_LabelsMask(),    table_->field(uo_field::Code).asString(),
                     Get_Name()};
        kept_->Rows.emplace(std::make_pair(r.PrimitiveType, r.UserIndex), std::move(r));
      }
      // Set only after the whole scan, so a read that throws midway makes the next find scan again
      // instead of trusting part of the table.
      kept_->Read = true;
    }
    const auto it = kept_->Rows.find({type, userIndex});
    if (it == kept_->Rows.end()) return false;
    // Rows of a std::map do not move when others are added, so the pointer holds until the map is
    // cleared or destroyed. From here the getters read this row and not the table.
    current_ = &it->second;
    return true;
  }
  UseIndex("");
  return table_->findKey({type, userIndex});
}

// Goes to the table even when rows are kept, as those are keyed by user index only. It leaves
// CodeIndex in force, so Next then walks in code order.
bool TUserObjects::FindRecord(int type, const std::string& code) {
  current_ = nullptr;
  UseIndex("CodeIndex");
  return table_->findKey({type, code});
}

bool TUserObjects::FindFirst(int type) {
  current_ = nullptr;
  // Both indexes begin with PrimitiveType, so either may be in force. The nearest row can belong
  // to a later type when this one has no rows, hence the second test.
  return table_->findNearest({type}) && Get_PrimitiveType() == type;
}

bool TUserObjects::First() {
  current_ = nullptr;
  return table_->first();
}
bool TUserObjects::Next() {
  LeaveKept();
  return table_->next();
}
// Group rows lie in the same table as the classes and are counted with them.
int TUserObjects::Get_UserObjectPrmsCount() { return table_->recordCount(); }

int TUserObjects::IntField(int position) {
  return static_cast<int>(table_->field(position).asInt());
}

int TUserObjects::Get_PrimitiveType() {
  return current_ ? current_->PrimitiveType : IntField(uo_field::PrimitiveType);
}
int TUserObjects::Get_UserIndex() {
  return current_ ? current_->UserIndex : IntField(uo_field::UserIndex);
}
int TUserObjects::Get_ViewIndex() {
  return current_ ? current_->ViewIndex : IntField(uo_field::ViewIndex);
}
int TUserObjects::Get_Group() { return current_ ? current_->Group : IntField(uo_field::Group); }
int TUserObjects::Get_LabelsMask() {
  return current_ ? current_->LabelsMask : IntField(uo_field::LabelsMask);
}
std::string TUserObjects::Get_Name() {
  return current_ ? current_->Name : table_->field(uo_field::Name).asString();
}
std::string TUserObjects::Get_Code() {
  return CodeProper(current_ ? current_->Code : table_->field(uo_field::Code).asString());
}
int TUserObjects::Get_GroupNum() {
  return CodeGroupNum(current_ ? current_->Code : table_->field(uo_field::Code).asString());
}

void TUserObjects::Insert() {
  current_ = nullptr;
  table_->append();
}
void TUserObjects::Edit() {
  LeaveKept();
  table_->edit();
}
// The cursor is placed first because it needs the kept row's key; the kept rows are dropped only
// once the table's row is gone.
void TUserObjects::Delete() {
  LeaveKept();
  table_->deleteRow();
  DropKept();
}

void TUserObjects::Post(bool cancel) {
  // A cancelled change writes nothing, so the kept rows still match the table and stay.
  if (cancel) {
    table_->cancel();
    return;
  }
  DropKept();
  // The layer's class tables hold types 0 to 16 and user indexes 0 to 1023 only; a group row is
  // no class and numbers its group from 1.
  const int type = Get_PrimitiveType(), userIndex = Get_UserIndex();
  const bool group = IsGroupKind(type) && userIndex > 0;
  const bool inClassTables = type >= 0 && type < TTableOwner::kTypes && userIndex >= 0 &&
                             userIndex < TTableOwner::kUserIndexes;
  if (!group && !inClassTables) layer_error::Throw(layer_error::kUserIndexRange);
  table_->post();
}

void TUserObjects::Set_PrimitiveType(int type) {
  table_->field(uo_field::PrimitiveType).setInt(type);
}
void TUserObjects::Set_UserIndex(int userIndex) {
  table_->field(uo_field::UserIndex).setInt(userIndex);
}
void TUserObjects::Set_ViewIndex(int viewIndex) {
  table_->field(uo_field::ViewIndex).setInt(viewIndex);
}
void TUserObjects::Set_Group(int group) { table_->field(uo_field::Group).setInt(group); }
void TUserObjects::Set_LabelsMask(int mask) { table_->field(uo_field::LabelsMask).setInt(mask); }
void TUserObjects::Set_Name(const std::string& name) {
  table_->field(uo_field::Name).setString(name);
}

// Replaces the code proper and keeps the group part: "12;3" given "45" becomes "45;3". The limit
// applies to the joined text, so "12345" is refused on a row that has ";3".
void TUserObjects::Set_Code(const std::string& code) {
  const std::string current = table_->field(uo_field::Code).asString();
  const auto semicolon = current.find(';');
  table_->field(uo_field::Code)
      .setString(
          FittingCode(semicolon == std::string::npos ? code : code + current.substr(semicolon)));
}

// The counterpart of Set_Code: "12;3" given 7 becomes "12;7". Each setter preserves the other's
// part, so they may be called in either order; a 0 is written out as ";0".
void TUserObjects::Set_GroupNum(int n) {
  const std::string current = table_->field(uo_field::Code).asString();
  table_->field(uo_field::Code)
      .setString(FittingCode(CodeProper(current) + ";" + std::to_string(n)));
}
