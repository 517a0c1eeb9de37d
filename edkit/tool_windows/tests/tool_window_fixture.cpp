// The tool windows' classes, groups and window.
#include "tool_window_fixture.h"

#include "formkit/hint_list_box.h"
#include "layerstore/find.h"
#include "layerstore/user_objects.h"

#include <QComboBox>
#include <algorithm>

namespace tool_window_test {
namespace tool_window_fixture {

// Classes: kind, user index, view index, code with the place in the group, group, mask, name.
const TUserObjectPrms kClasses[] = {
    {1, 1, 0, "2;1", 0, kChainGroupA, 0, "Имотна граница"},
    {1, 2, 0, "7;0", 0, kChainGroupA, 0, "Ограда"},
    {1, 3, 0, "3;0", 0, kChainGroupB, 0, "Път"},
    {1, 4, 0, "1", 0, 0, 0, "Без група"},
    {3, 1, 0, "2;1", 0, kPolygonGroup, 0, "Имот"},
    {3, 2, 0, "3;0", 0, kPolygonGroup, 0, "Квартал"},
    {4, 1, 0, "1;0", 0, kOneGroup, 0, "Кладенец"},
    {4, 2, 0, "1;1", 0, kOneGroup, 0, "Дърво"},
    {4, 3, 0, "1;2", 0, kOneGroup, 0, "Стълб"},
    {4, 4, 0, "1;3", 0, kOneGroup, 0, "Камък"},
    {4, 5, 0, "1;4", 0, kOneGroup, 0, "Паметник"},
    {4, 6, 0, "1;5", 0, kOneGroup, 0, "Чешма"},
    {4, 7, 0, "1;6", 0, kOneGroup, 0, "Храст"},
    {5, 1, 0, "1;0", 0, kOneGroup, 0, "Име на улица"},
    {5, 2, 0, "1;1", 0, kOneGroup, 0, "Номер"},
    {6, 1, 0, "1;0", 0, kOneGroup, 0, "Триангулачна точка"},
    {6, 2, 0, "1;1", 0, kOneGroup, 0, "Полигонова точка"},
};

struct TGroupRow {
  int code, number;
  const char* name;
};
// Stored out of order: the lists follow the group numbers.
const TGroupRow kGroups[] = {
    {201, kChainGroupLast, "Последна"},    {201, kChainGroupB, "Пътища"},
    {201, kChainGroupA, "Граници"},        {201, kChainGroupEmpty, "Празна"},
    {202, kPolygonGroupLast, "Празна 2"},  {202, kPolygonGroup, "Имоти"},
    {202, kPolygonGroupEmpty, "Празна 1"}, {203, kOneGroup, "Знаци"},
    {204, kOneGroup, "Надписи"},           {205, kOneGroup, "Точки"},
};

void Add(TUserObjects& uo, int kind, int userIndex, const std::string& code, int group, const char* name) {
  uo.Insert();
  uo.Set_PrimitiveType(kind);
  uo.Set_UserIndex(userIndex);
  uo.Set_ViewIndex(0);
  uo.Set_Code(CodeProper(code));
  if (code.find(';') != std::string::npos) uo.Set_GroupNum(CodeGroupNum(code));
  uo.Set_Group(group);
  uo.Set_LabelsMask(0);
  uo.Set_Name(name);
  uo.Post(false);
}

}  // namespace tool_window_fixture
using namespace tool_window_fixture;

void ToolWindowFixture::AddClassesAndGroups() {
  TUserObjects uo(layer);
  for (const TUserObjectPrms& c : kClasses) {
    if (uo.FindRecord(c.PrimitiveType, c.UserIndex)) uo.Delete();
    Add(uo, c.PrimitiveType, c.UserIndex, c.Code, c.Group, c.Name);
  }
  for (const TGroupRow& g : kGroups) Add(uo, g.code, g.number, std::to_string(g.number), 0, g.name);
  layer->ReadUserObjects();
}

void ToolWindowFixture::SetUp() {
  EditFixture::SetUp();
  AddClassesAndGroups();
  dlg = std::make_unique<TPrimitivePropsDlg>(nullptr, &canvas, 1, &last);
  dlg->Layer = layer;
  dlg->BundlesFile = root_ / "none.ini";
}

void ToolWindowFixture::TearDown() {
  dlg.reset();
  EditFixture::TearDown();
}

TPrimitive* ToolWindowFixture::Row(int kind, int info) {
  TPrimitive* table = layer->Get_Prim(kind);
  EXPECT_TRUE(table->FindRecord(info)) << kind << " " << info;
  return table;
}

void ToolWindowFixture::NewMode(short kind) {
  dlg->show();
  dlg->SetPrimType(kind);
}

void ToolWindowFixture::EditMode(int kind, int info) {
  dlg->show();
  dlg->SetEditPrim(Row(kind, info));
}

std::vector<int> ToolWindowFixture::Infos(int kind) {
  std::vector<int> infos;
  TPrimitive* table = layer->Get_Prim(kind);
  TFind find;
  for (bool hit = find.FindFirst(table, {-1000, -1000, 2000, 2000}, 0, nullptr); hit; hit = find.FindNext())
    infos.push_back(table->Get_Info());
  std::sort(infos.begin(), infos.end());
  return infos;
}

QStringList ToolWindowFixture::ClassList() const {
  QStringList names;
  for (int i = 0; i < dlg->lbUO->count(); ++i) names << dlg->lbUO->RowText(i);
  return names;
}

QStringList ToolWindowFixture::GroupList() const {
  QStringList names;
  for (int i = 0; i < dlg->cbGroup->count(); ++i) names << dlg->cbGroup->itemText(i);
  return names;
}

}  // namespace tool_window_test
