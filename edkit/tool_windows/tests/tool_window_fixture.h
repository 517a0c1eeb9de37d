// The edit commands' layer and canvas, its user-object table given groups and classes of every
// kind (group rows stored out of order, classes at their places in the groups, empty groups
// between and after filled ones), and the primitive properties window on both.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "edkit/tests/edit_fixture.h"
#include "edkit/tool_windows/last_selected_primitive.h"
#include "edkit/tool_windows/primitive_props_dlg.h"

namespace tool_window_test {

// Chain groups 2 and 5 hold classes, 4 and 9 none; polygon group 1 holds classes, 3 and 4 none;
// symbols, texts and geodetic points one group each.
inline constexpr int kChainGroupA = 2, kChainGroupEmpty = 4, kChainGroupB = 5, kChainGroupLast = 9;
inline constexpr int kPolygonGroup = 1, kPolygonGroupEmpty = 3, kPolygonGroupLast = 4;
inline constexpr int kOneGroup = 1;
inline constexpr int kSymbolClasses = 7;

// The remembered choices, as the configuration keeps them.
class TLastSelected : public ILastSelectedPrimitive {
public:
  struct TCall {
    short kind, group;
    int userIndex;
    bool operator==(const TCall&) const = default;
  };
  int GetLastGroup(short kind) override { return kind == kind_ ? group_ : 0; }
  int GetLastUserIndex(short kind) override { return kind == kind_ ? userIndex_ : 0; }
  void SetLast(short kind, short group, int userIndex) override { calls.push_back({kind, group, userIndex}); }
  void Remember(short kind, short group, int userIndex) {
    kind_ = kind;
    group_ = group;
    userIndex_ = userIndex;
  }
  std::vector<TCall> calls;

private:
  short kind_ = 0, group_ = 0;
  int userIndex_ = 0;
};

class ToolWindowFixture : public edit_test::EditFixture {
public:
  void SetUp() override;
  void TearDown() override;

  // The kind table of the layer positioned on the Info.
  TPrimitive* Row(int kind, int info);
  // The window in new mode for the kind, shown.
  void NewMode(short kind);
  // The window in edit mode on the primitive.
  void EditMode(int kind, int info);
  // The Infos of the live primitives of a kind, ascending.
  std::vector<int> Infos(int kind);
  QStringList ClassList() const;
  QStringList GroupList() const;

  TLastSelected last;
  std::unique_ptr<TPrimitivePropsDlg> dlg;

private:
  void AddClassesAndGroups();
};

}  // namespace tool_window_test
