// THistory: reading the history rows of a layer and their born and dead lists, loaded on demand.
#include "layerstore/history.h"

#include <cstring>

#include "layerstore/stored_table.h"
#include "layerstore/table_owner.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

std::vector<db::FieldDef> THistory::Fields() {
  using db::FieldType;
  // The counts are widened to 32 bits: a session may list more than 32767 objects, and a 16-bit
  // field could not hold that count.
  return {{"Info", FieldType::Integer},
          {"DateTime", FieldType::DateTime},
          {"BornObjectsCount", FieldType::Integer},
          {"BornObjects", FieldType::Blob},
          {"DeadObjectsCount", FieldType::Integer},
          {"DeadObjects", FieldType::Blob},
          {"User", FieldType::String, 80},
          {"Abstract", FieldType::String, 80}};
}

void THistory::CreateTable(const char* path) {
  db::Database::open(path)->createTable("HS", Fields(), {{"PrimaryKey", {"Info"}, true, true}});
}

THistory::THistory(TTableOwner* layer)
    : layer_(layer->Get_Layer()), table_(std::make_unique<db::Table>(layer->Get_Database(), "HS")) {
  table_->setReadOnly(true);
  table_->beforeScroll = [this](db::DataSet&) { DoBeforeScroll(); };
  stored_table::OpenChecked(*table_, Fields());
}

THistory::~THistory() { table_->beforeScroll = nullptr; }

void THistory::DoBeforeScroll() {
  born_.reset();
  dead_.reset();
}

bool THistory::FindRecord(int info) {
  const bool found = table_->findKey({info});
  if (found) DoBeforeScroll();
  return found;
}

bool THistory::First() {
  DoBeforeScroll();
  return table_->first();
}

bool THistory::Next() {
  DoBeforeScroll();
  return table_->next();
}

int THistory::Get_Info() { return static_cast<int>(table_->field(hs_field::Info).asInt()); }
TDateTime THistory::Get_DateTime() { return table_->field(hs_field::DateTime).asDate(); }
std::string THistory::Get_User() { return table_->field(hs_field::User).asString(); }
std::string THistory::Get_RedactionAbstract() {
  return table_->field(hs_field::Abstract).asString();
}

std::vector<THistoryObjectRecord> THistory::LoadList(int position) {
  const std::string bytes = table_->field(position).value().rawText();
  std::vector<THistoryObjectRecord> list(bytes.size() / sizeof(THistoryObjectRecord));
  if (!list.empty())
    std::memcpy(list.data(), bytes.data(), list.size() * sizeof(THistoryObjectRecord));
  return list;
}

void THistory::BornObjects_Load() {
  born_ = std::make_unique<std::vector<THistoryObjectRecord>>(LoadList(hs_field::BornObjects));
}

void THistory::DeadObjects_Load() {
  dead_ = std::make_unique<std::vector<THistoryObjectRecord>>(LoadList(hs_field::DeadObjects));
}

int THistory::Get_BornObjectsCount() {
  if (!born_) BornObjects_Load();
  return static_cast<int>(born_->size());
}

int THistory::Get_DeadObjectsCount() {
  if (!dead_) DeadObjects_Load();
  return static_cast<int>(dead_->size());
}

THistoryObject THistory::Get_BornObjects(int i) {
  if (!born_) BornObjects_Load();
  const THistoryObjectRecord& r = born_->at(static_cast<std::size_t>(i));
  return {layer_, r.Kind, r.Info};
}

THistoryObject THistory::Get_DeadObjects(int i) {
  if (!dead_) DeadObjects_Load();
  const THistoryObjectRecord& r = dead_->at(static_cast<std::size_t>(i));
  return {layer_, r.Kind, r.Info};
}
