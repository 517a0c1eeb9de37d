// THistory: the reader of "HS.db", one row per committed session of a layer opened with history
// recording: when, by whom, the session's description and the objects it created and deleted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layerstore/day_number.h"
#include "platform/db/field_def.h"

namespace db {
class Table;
}

class TLayer;
class TTableOwner;

// One record of the born and dead lists as stored: table kind (16-bit), two zero bytes, Info.
struct THistoryObjectRecord {
  std::int16_t Kind;
  std::uint16_t Zero;
  std::int32_t Info;
};
static_assert(sizeof(THistoryObjectRecord) == 8);

struct THistoryObject {
  TLayer* Layer;
  std::int32_t Kind;
  std::int32_t Info;
};

// Positions of the fields of "HS.db".
namespace hs_field {
inline constexpr int Info = 0, DateTime = 1, BornObjectsCount = 2, BornObjects = 3,
                     DeadObjectsCount = 4, DeadObjects = 5, User = 6, Abstract = 7;
}

class THistory {
public:
  static void CreateTable(const char* path);
  static std::vector<db::FieldDef> Fields();

  explicit THistory(TTableOwner* layer);
  ~THistory();
  THistory(const THistory&) = delete;
  THistory& operator=(const THistory&) = delete;

  TLayer* Get_Layer() const { return layer_; }
  bool FindRecord(int info);
  bool First();
  bool Next();

  int Get_Info();
  TDateTime Get_DateTime();
  std::string Get_User();
  std::string Get_RedactionAbstract();

  void BornObjects_Load();
  void DeadObjects_Load();
  int Get_BornObjectsCount();
  int Get_DeadObjectsCount();
  THistoryObject Get_BornObjects(int i);
  THistoryObject Get_DeadObjects(int i);

  void DoBeforeScroll();

private:
  std::vector<THistoryObjectRecord> LoadList(int position);

  TLayer* layer_;
  std::unique_ptr<db::Table> table_;
  std::unique_ptr<std::vector<THistoryObjectRecord>> born_;
  std::unique_ptr<std::vector<THistoryObjectRecord>> dead_;
};
