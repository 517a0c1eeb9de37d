// TLayer's update groups and undo store. Undoing a group restores its rows in one transaction: it
// happens whole, or the rows and the store stay as they were and the error passes on.
#include <algorithm>

#include "layerstore/layer.h"
#include "layerstore/layer_errors.h"
#include "layerstore/primitive.h"
#include "layerstore/primitive_class.h"
#include "layerstore/transaction.h"
#include "layerstore/undo_group_index.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "utils/assertion.h"

void TLayer::BeginUpdate() {
  Undo_Push(0, 0, 0);
  inUpdate_ = true;
}

void TLayer::CancelUpdate() {
  struct Close {
    bool& flag;
    ~Close() { flag = false; }
  } close{inUpdate_};
  if (!DirectWrite) UndoUpdate();
}

void TLayer::Undo_Push(int k, int a, int b) {
  if (DirectWrite) return;
  undo_.push_back({k, a, b});
  undoGroup_->Pushed(undo_);
}

void TLayer::Undo_Pop(int& k, int& a, int& b) {
  NX_ASSERT(!undo_.empty());
  const TUndoRecord r = undo_.back();
  undo_.pop_back();
  undoGroup_->Popped(r, undo_);
  k = r.Kind;
  a = r.A;
  b = r.B;
}

void TLayer::Undo_Forget(const TUndoRecord& record) {
  const auto at = std::find_if(undo_.rbegin(), undo_.rend(), [&](const TUndoRecord& r) {
    return r.Kind == record.Kind && r.A == record.A && r.B == record.B;
  });
  if (at == undo_.rend()) return;
  undo_.erase(std::next(at).base());
  undoGroup_->Rebuild(undo_);
}

std::unique_ptr<db::Table> TLayer::PrimitiveTable_Open(int k) {
  auto table = std::make_unique<db::Table>(database_, c_PrimitiveClass[k].Get_PrimitiveTableName());
  table->setIndexFields("Info;RID");
  table->open();
  return table;
}

bool TLayer::Undo_InGroup(int k, int info) const {
  return inUpdate_ && undoGroup_->Holds(k, info, undo_);
}

void TLayer::ClearUndo() {
  undo_.clear();
  undoGroup_->Rebuild(undo_);
}

void TLayer::Undo_JoinGroupsAbove(std::size_t depth) {
  const auto isMark = [](const TUndoRecord& r) { return r.Kind == 0 && r.A == 0 && r.B == 0; };
  if (undo_.size() <= depth) return;
  const auto first =
      std::find_if(undo_.begin() + static_cast<std::ptrdiff_t>(depth), undo_.end(), isMark);
  if (first == undo_.end()) return;
  undo_.erase(std::remove_if(first + 1, undo_.end(), isMark), undo_.end());
  undoGroup_->Rebuild(undo_);
}

void TLayer::UndoUpdate() { UndoGroup(nullptr); }

void TLayer::UndoUpdate(int& kind) { UndoGroup(&kind); }

// A record whose row is missing means the store and the tables disagree: nothing of the group is
// restored then, rather than a wrong row deleted.
void TLayer::UndoRecord(db::Table& table, const TUndoRecord& r) {
  if (r.A != 0) {
    if (!table.findKey({r.A})) layer_error::Throw(layer_error::kDatabaseDamaged);
    const auto rid = table.field(common_field::RID).asInt();
    if (r.A != r.B || rid < 0) table.deleteRow();
  }
  if (r.B != 0) {
    if (!table.findKey({r.B})) layer_error::Throw(layer_error::kDatabaseDamaged);
    table.edit();
    if (r.B <= 0)
      table.field(common_field::Info).setInt(r.A);
    else
      table.field(common_field::RID).setInt(0);
    table.post();
  }
}

void TLayer::UndoGroup(int* kind) { UndoDownTo(0, true, kind); }

void TLayer::Undo_RollBackTo(std::size_t depth) { UndoDownTo(depth, false, nullptr); }

// Undoes the records above `floor`, stopping at the first group mark when asked to; marks met
// otherwise belong to the records undone and go with them.
void TLayer::UndoDownTo(std::size_t floor, bool toMark, int* kind) {
  if (undo_.size() <= floor) return;
  std::array<std::unique_ptr<db::Table>, 9> tables;
  std::size_t top = undo_.size();
  int lastKind = -1;
  std::array<bool, 9> undone{};
  TTransaction transaction(*database_);
  while (top > floor) {
    const TUndoRecord r = undo_[--top];
    if (r.Kind == 0 && r.A == 0 && r.B == 0) {
      if (toMark) break;
      continue;
    }
    if (r.Kind < 1 || r.Kind > kTableKinds || !HasPrimitiveClass(r.Kind))
      layer_error::Throw(layer_error::kDatabaseDamaged);
    auto& table = tables[static_cast<std::size_t>(r.Kind)];
    if (!table) table = PrimitiveTable_Open(r.Kind);
    UndoRecord(*table, r);
    lastKind = r.Kind;
    undone[static_cast<std::size_t>(r.Kind)] = true;
  }
  transaction.Commit();
  undo_.resize(top);
  undoGroup_->Rebuild(undo_);
  for (int k = 1; k <= kTableKinds; ++k)
    if (undone[static_cast<std::size_t>(k)]) KindChanged(k);
  if (kind && lastKind >= 0) *kind = lastKind;
}
