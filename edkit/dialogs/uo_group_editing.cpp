// The groups editor's changes of the user-object table.
#include "edkit/dialogs/uo_group_editing.h"

#include <algorithm>

#include "edkit/tool_windows/user_object_groups.h"
#include "layerstore/layer.h"
#include "layerstore/transaction.h"
#include "layerstore/user_objects.h"
#include "platform/db/cyrillic_collation.h"

namespace uo_group_edit {
namespace {

// Starts from 0, so a code without groups gives 0 and its first group becomes number 1.
int LargestGroup(TLayer& layer, int groupCode) {
  int largest = 0;
  for (const uo_groups::TGroup& group : uo_groups::ReadGroups(layer, groupCode))
    largest = std::max(largest, group.Number);
  return largest;
}

// The user indexes of the kind's classes in the group, read before any of them changes.
std::vector<int> ClassesIn(TLayer& layer, int kind, int group) {
  std::vector<int> members;
  for (const uo_groups::TGroupClass& c : uo_groups::ReadGroupClasses(layer, kind, group))
    members.push_back(c.UserIndex);
  return members;
}

// Classes are moved first and the group row last. Nothing may still stand on step.to: classes
// already there would mix with the arriving ones, and a later step could no longer tell them
// apart.
void Renumber(TLayer& layer, TUserObjects& uo, int kind, int groupCode, const TRenumber& step) {
  for (int userIndex : ClassesIn(layer, kind, step.from)) {
    uo.FindRecord(kind, userIndex);
    uo.Edit();
    uo.Set_Group(step.to);
    uo.Post(false);
  }
  // Numbers can have gaps. With groups 1, 2 and 5 a plan may also shift 3 and 4, which have no
  // row, and then there is nothing left to do.
  if (!uo.FindRecord(groupCode, step.from)) return;
  uo.Edit();
  uo.Set_UserIndex(step.to);
  // The code repeats the number as text, just as AddGroup writes it, so the two change together.
  uo.Set_Code(std::to_string(step.to));
  uo.Post(false);
}

}  // namespace

// Gaps are not filled: groups 1, 2 and 5 give 6.
int FreeGroupNumber(TLayer& layer, int groupCode) { return LargestGroup(layer, groupCode) + 1; }

bool NameTaken(const std::vector<std::string>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return db::compareTextNoCase(n, name) == 0; });
}

// A group is a row of the same table as the classes, with the group code as its primitive type and
// its number as the user index. The name is not compared here; NameTaken is a separate call.
int AddGroup(TLayer& layer, int groupCode, const std::string& name) {
  const int number = FreeGroupNumber(layer, groupCode);
  TUserObjects uo(&layer);
  uo.Insert();
  uo.Set_PrimitiveType(groupCode);
  uo.Set_UserIndex(number);
  uo.Set_ViewIndex(0);
  uo.Set_Code(std::to_string(number));
  uo.Set_Group(0);
  uo.Set_LabelsMask(0);
  uo.Set_Name(name);
  uo.Post(false);
  return number;
}

void DeleteGroup(TLayer& layer, int kind, int groupCode, int number) {
  {
    // The block closes this table object before SetClassGroup opens its own for each class. The
    // classes are taken out even when the group row was not found.
    TUserObjects uo(&layer);
    if (uo.FindRecord(groupCode, number)) uo.Delete();
  }
  for (int userIndex : ClassesIn(layer, kind, number)) SetClassGroup(layer, kind, userIndex, 0);
}

bool SetClassGroup(TLayer& layer, int kind, int userIndex, int group) {
  TUserObjects uo(&layer);
  if (!uo.FindRecord(kind, userIndex)) return false;
  uo.Edit();
  uo.Set_Group(group);
  uo.Post(false);
  return true;
}

void WriteGroupOrder(TLayer& layer, int kind, int group, const std::vector<int>& userIndexes) {
  TUserObjects uo(&layer);
  for (int userIndex : ClassesIn(layer, kind, group)) {
    // The place is the position in the list, from 0: for {11, 10, 15} class 10 gets 1. A class of
    // the group that isn't listed keeps its old place, and a listed class outside the group isn't
    // touched.
    const auto place = std::find(userIndexes.begin(), userIndexes.end(), userIndex);
    if (place == userIndexes.end() || !uo.FindRecord(kind, userIndex)) continue;
    uo.Edit();
    uo.Set_GroupNum(static_cast<int>(place - userIndexes.begin()));
    uo.Post(false);
  }
}

std::vector<TRenumber> DragPlan(int dragged, int target, int largest, int parking) {
  if (dragged == target) return {};
  std::vector<TRenumber> plan{{dragged, parking}};
  // An upward drag shifts only the numbers from the target to dragged - 1, into the slot just
  // vacated. A downward one shifts everything from the largest down. Going downwards in number
  // keeps i + 1 free at each step.
  const int from = target < dragged ? dragged - 1 : largest;
  for (int i = from; i >= target; --i) plan.push_back({i, i + 1});
  plan.push_back({parking, target});
  return plan;
}

void MoveGroup(TLayer& layer, int kind, int groupCode, int dragged, int target,
               const std::function<void()>& afterEach) {
  const int largest = LargestGroup(layer, groupCode);
  // The table takes no group row numbered below 1, so the dragged group waits above every number
  // the plan gives: the room made at the far end reaches largest + 1.
  const int parking = largest + 2;
  TTransaction transaction(*layer.Get_Database());
  // Declared after the transaction, so it is destroyed first when an exception leaves the function
  // before Commit.
  TUserObjects uo(&layer);
  for (const TRenumber& step : DragPlan(dragged, target, largest, parking)) {
    Renumber(layer, uo, kind, groupCode, step);
    if (afterEach) afterEach();
  }
  transaction.Commit();
}

}  // namespace uo_group_edit
