// The dialogs' classes and groups.
#include "dialogs_fixture.h"

#include "layerstore/layer.h"
#include "layerstore/user_objects.h"

namespace dialogs_test {

namespace dialogs_fixture {

// Class rows and group rows both pass through here and differ only in the code text. The labels
// mask is stored as 0, since TClassRow has no field to carry it.
void Append(TUserObjects& uo, const TClassRow& row, const std::string& code) {
  uo.Insert();
  uo.Set_PrimitiveType(row.kind);
  uo.Set_UserIndex(row.userIndex);
  uo.Set_ViewIndex(row.viewIndex);
  uo.Set_Code(code);
  uo.Set_GroupNum(row.groupNum);
  uo.Set_Group(row.group);
  uo.Set_LabelsMask(0);
  uo.Set_Name(row.name);
  uo.Post(false);
}

}  // namespace dialogs_fixture
using namespace dialogs_fixture;

void AddClass(TUserObjects& uo, const TClassRow& row) { Append(uo, row, std::to_string(row.userIndex)); }

void AddGroup(TUserObjects& uo, const TGroupRow& row) {
  // The group's code goes into the primitive type and its number into the user index, which lets
  // GroupRows find groups with ClassRows.
  Append(uo, {row.code, row.number, 0, 0, 0, row.name}, std::to_string(row.number));
}

void DialogsFixture::SetClasses(const std::vector<TClassRow>& classes, const std::vector<TGroupRow>& groups) {
  TUserObjects uo(layer);
  while (uo.First()) uo.Delete();
  for (const TClassRow& c : classes) AddClass(uo, c);
  for (const TGroupRow& g : groups) AddGroup(uo, g);
  // Comes after the last row is posted, so the layer reads the finished table.
  layer->ReadUserObjects();
}

std::vector<TClassRow> DialogsFixture::ClassRows(int kind) {
  std::vector<TClassRow> rows;
  TUserObjects uo(layer);
  // Next runs on into the following kind, so the type check ends the walk at the first row of
  // another one.
  for (bool row = uo.FindFirst(kind); row && uo.Get_PrimitiveType() == kind; row = uo.Next())
    rows.push_back({kind, uo.Get_UserIndex(), uo.Get_ViewIndex(), uo.Get_Group(), uo.Get_GroupNum(), uo.Get_Name()});
  return rows;
}

std::vector<TGroupRow> DialogsFixture::GroupRows(int code) {
  std::vector<TGroupRow> rows;
  for (const TClassRow& r : ClassRows(code)) rows.push_back({code, r.userIndex, r.name});
  return rows;
}

}  // namespace dialogs_test
