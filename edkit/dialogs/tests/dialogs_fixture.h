// The edit commands' map with user-object classes and groups written straight into the layer's
// user-object table, for the dialogs that read and rearrange them.
#pragma once

#include <string>
#include <vector>

#include "edkit/tests/edit_fixture.h"

class TUserObjects;

namespace dialogs_test {

struct TClassRow {
  int kind, userIndex, viewIndex, group, groupNum;
  std::string name;
  bool operator==(const TClassRow&) const = default;
};
struct TGroupRow {
  int code, number;
  std::string name;
  bool operator==(const TGroupRow&) const = default;
};

// A class row (its user index as its code) or a group row (view index 0, its number as its code)
// appended to the table.
void AddClass(TUserObjects& uo, const TClassRow& row);
void AddGroup(TUserObjects& uo, const TGroupRow& row);

class DialogsFixture : public edit_test::EditFixture {
public:
  // Replaces every class and group of the layer's table with these.
  void SetClasses(const std::vector<TClassRow>& classes, const std::vector<TGroupRow>& groups);
  // The rows of the table of one kind or group code as they are stored now, in key order.
  std::vector<TClassRow> ClassRows(int kind);
  std::vector<TGroupRow> GroupRows(int code);
};

}  // namespace dialogs_test
