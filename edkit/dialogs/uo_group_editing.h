// The changes the groups editor makes to a layer's user-object table: group rows added, deleted and
// renumbered, classes put into a group or taken out of it, and a group's order written. Every change
// is posted at once; a renumbering is one transaction.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TLayer;

namespace uo_group_edit {

// The largest group number of the code plus 1; 1 when the code has no group.
int FreeGroupNumber(TLayer& layer, int groupCode);
// Whether the name is among the names, without letter case by the table layer's text rules.
bool NameTaken(const std::vector<std::string>& names, const std::string& name);

// Appends a group row and answers its number.
int AddGroup(TLayer& layer, int groupCode, const std::string& name);
// Deletes the group row and takes every class of the kind out of the group.
void DeleteGroup(TLayer& layer, int kind, int groupCode, int number);
// The class's group (0 none); false when the class has no row.
bool SetClassGroup(TLayer& layer, int kind, int userIndex, int group);
// Each class of the kind in the group whose user index is listed takes its place in the list.
void WriteGroupOrder(TLayer& layer, int kind, int group, const std::vector<int>& userIndexes);

// One renumbering of a group: its row and the classes of the kind in it.
struct TRenumber {
  int from, to;
  bool operator==(const TRenumber&) const = default;
};
// The renumberings that put group `dragged` just before group `target`, keeping the order of the
// others: the dragged group is parked on `parking` (a number no group has), the groups between make
// room one at a time from the far end, then the dragged group takes the target's number.
std::vector<TRenumber> DragPlan(int dragged, int target, int largest, int parking);
// Runs the plan of a drag of group `dragged` onto group `target` in one transaction; afterEach runs
// after every renumbering (a failure raised there, or anywhere, leaves every number as it was).
void MoveGroup(TLayer& layer, int kind, int groupCode, int dragged, int target,
               const std::function<void()>& afterEach = {});

}  // namespace uo_group_edit
