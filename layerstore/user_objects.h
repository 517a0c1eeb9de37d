// TUserObjects: the cursor over "UO.db", the user-object classes of a layer. Each class of a
// primitive type has a user index, a view index (its drawing style), a code with an optional group
// part ("12;3"), a group, a labels mask and a name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/field_def.h"

namespace db {
class Table;
}

class TLayer;
class TTableOwner;

// One class given to CreateTable.
struct TUserObjectPrms {
  int PrimitiveType;
  int UserIndex;
  int ViewIndex;
  const char* Code;
  int Unused;
  int Group;
  int LabelsMask;
  const char* Name;
};

// Positions of the fields of "UO.db".
namespace uo_field {
inline constexpr int PrimitiveType = 0, UserIndex = 1, ViewIndex = 2, Code = 3, Group = 4,
                     LabelsMask = 5, Name = 6;
}

// Rows of these kinds are the groups of classes (one kind per primitive kind that has groups),
// their user index the group number; the layer's class tables do not hold them.
inline constexpr int kFirstGroupKind = 201, kLastGroupKind = 206;
inline bool IsGroupKind(int type) { return type >= kFirstGroupKind && type <= kLastGroupKind; }

// The code proper: the text up to the first ";" (all of it when there is none).
std::string CodeProper(const std::string& code);
// The group number after the first ";", 0 when there is none or it is not a number.
int CodeGroupNum(const std::string& code);
// The layer's default class of a code: the code proper as an integer, 2 when it is not one.
int DefaultClassOfCode(const std::string& code);

// The rows of a class table held in memory, by (type, user index), while nothing but the layer's
// TUserObjects writes the table (an import run): a find by user index reads no row. Read at the
// first find; a write through the object drops them, to be read again.
struct TKeptClass {
  int PrimitiveType, UserIndex, ViewIndex, Group, LabelsMask;
  std::string Code, Name;
};
struct TKeptClasses {
  bool Read = false;
  std::map<std::pair<int, int>, TKeptClass> Rows;
};

class TUserObjects {
public:
  static void CreateTable(const char* path, int count, const TUserObjectPrms* classes);

  explicit TUserObjects(TTableOwner* layer);
  ~TUserObjects();
  TUserObjects(const TUserObjects&) = delete;
  TUserObjects& operator=(const TUserObjects&) = delete;

  static TUserObjects* New(TTableOwner* layer) { return new TUserObjects(layer); }
  static void Delete(TUserObjects*& p);

  TLayer* Get_Layer() const { return layer_; }
  // Finds by user index from the rows kept (null: from the table).
  void Keep(std::shared_ptr<TKeptClasses> kept);
  bool FindRecord(int type, int userIndex);
  bool FindRecord(int type, const std::string& code);
  bool FindFirst(int type);
  bool First();
  bool Next();
  int Get_UserObjectPrmsCount();

  int Get_PrimitiveType();
  int Get_UserIndex();
  int Get_ViewIndex();
  int Get_Group();
  int Get_LabelsMask();
  std::string Get_Name();
  std::string Get_Code();
  int Get_GroupNum();

  void Insert();
  void Edit();
  void Delete();
  void Post(bool cancel);

  void Set_PrimitiveType(int type);
  void Set_UserIndex(int userIndex);
  void Set_ViewIndex(int viewIndex);
  void Set_Group(int group);
  void Set_LabelsMask(int mask);
  void Set_Name(const std::string& name);
  void Set_Code(const std::string& code);
  void Set_GroupNum(int n);

  // The fields of the table, in their stored order.
  static std::vector<db::FieldDef> Fields();

private:
  int IntField(int position);
  void UseIndex(const char* name);
  // The table's cursor from here on: a row found among the kept ones is found in the table.
  void LeaveKept();
  void DropKept();

  TLayer* layer_;
  std::unique_ptr<db::Table> table_;
  std::shared_ptr<TKeptClasses> kept_;
  const TKeptClass* current_ = nullptr;  // the row found among the kept ones
};
