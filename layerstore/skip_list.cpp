// CSkipList: search descends from the top level; each node keeps a level drawn with probability
// one half per step, so lookups cost logarithmic time on average.
#include "layerstore/skip_list.h"

#include <chrono>
#include <new>

// Keeps the nodes in one ring for each level, where a pointer back to the header marks the end, so
// an empty list is a header that points to itself. Add, Delete, Find and FindNearest start with
// Descend, which returns the first node not before the key and, for the two that relink, notes the
// node before it at each level. Create must have set the comparison first, or these calls return
// false. Only nodes are freed here, not what their keys and values point to.
CSkipList::CSkipList()
    : header_(newNodeOfLevel(kMaxLevel)),
      random_(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())) {
  for (int i = 0; i <= kMaxLevel; ++i) header_->Forward[i] = header_;
}

CSkipList::~CSkipList() {
  Clear();
  FreeNode(header_);
}

TSkipList* CSkipList::newNodeOfLevel(int level) {
  auto* node = new TSkipList{nullptr, nullptr, level, nullptr};
  node->Forward = new TSkipList*[level + 1];
  return node;
}

void CSkipList::FreeNode(TSkipList* node) {
  delete[] node->Forward;
  delete node;
}

int CSkipList::RandomLevel() {
  std::uniform_int_distribution<int> draw(0, 32767);
  // Each further step has a chance of 16383 in 32768. The bound keeps the level inside the update
  // arrays of Add and Delete.
  int level = 0;
  while (draw(random_) < 16383 && level < kMaxLevel) ++level;
  return level;
}

TSkipList* CSkipList::Descend(void* key, TSkipList** update) {
  TSkipList* x = header_;
  for (int i = level_; i >= 0; --i) {
    while (x->Forward[i] != header_ && compare_(x->Forward[i]->Key, key) < 0) x = x->Forward[i];
    if (update) update[i] = x;
  }
  // This is the header when no key is at or after the one sought, so callers test for it before
  // they compare its key, which is null.
  return x->Forward[0];
}

bool CSkipList::Add(void* key, void* value, TSkipList** node) {
  if (!compare_) return false;
  TSkipList* update[kMaxLevel + 1];
  TSkipList* next = Descend(key, update);
  if (next != header_ && compare_(next->Key, key) == 0) return false;
  const int level = RandomLevel();
  if (level > level_) {
    // Descend filled update only up to the old level_. If that is 2 and 4 is drawn, entries 3 and
    // 4 become the header.
    for (int i = level_ + 1; i <= level; ++i) update[i] = header_;
    level_ = level;
  }
  TSkipList* x = newNodeOfLevel(level);
  x->Key = key;
  x->Value = value;
  for (int i = 0; i <= level; ++i) {
    x->Forward[i] = update[i]->Forward[i];
    update[i]->Forward[i] = x;
  }
  if (node) *node = x;
  return true;
}

bool CSkipList::Delete(void* key) {
  if (!compare_) return false;
  TSkipList* update[kMaxLevel + 1];
  TSkipList* x = Descend(key, update);
  if (x == header_ || compare_(x->Key, key) != 0) return false;
  for (int i = 0; i <= level_; ++i)
    if (update[i]->Forward[i] == x) update[i]->Forward[i] = x->Forward[i];
  // Moved on before the node is freed. Cursors kept by callers are not adjusted.
  if (cursor_ == x) cursor_ = x->Forward[0] == header_ ? nullptr : x->Forward[0];
  FreeNode(x);
  while (level_ > 0 && header_->Forward[level_] == header_) --level_;
  return true;
}

bool CSkipList::Find(void* key, void** value, TSkipList** node) {
  if (!compare_) return false;
  TSkipList* x = Descend(key, nullptr);
  if (x == header_ || compare_(x->Key, key) != 0) return false;
  if (value) *value = x->Value;
  if (node) *node = x;
  return true;
}

bool CSkipList::FindNearest(void* key, TSkipList** node) {
  if (!compare_) return false;
  TSkipList* x = Descend(key, nullptr);
  if (x == header_) return false;
  if (node) *node = x;
  return true;
}

bool CSkipList::SetFilter(void* key, TSkipList** cursor) {
  if (!compare_) return false;
  if (!key) {
    *cursor = nullptr;
    return true;
  }
  TSkipList* x = nullptr;
  // On failure the caller's cursor stays where it was.
  if (!FindNearest(key, &x)) return false;
  *cursor = x;
  return true;
}

bool CSkipList::Next(void** value, TSkipList** cursor) {
  if (!*cursor || *cursor == header_) return false;
  if (value) *value = (*cursor)->Value;
  *cursor = (*cursor)->Forward[0] == header_ ? nullptr : (*cursor)->Forward[0];
  return true;
}

void CSkipList::Clear() {
  TSkipList* x = header_->Forward[0];
  while (x != header_) {
    TSkipList* next = x->Forward[0];
    FreeNode(x);
    x = next;
  }
  // Until this loop the header still points to freed nodes.
  for (int i = 0; i <= kMaxLevel; ++i) header_->Forward[i] = header_;
  level_ = 0;
  cursor_ = nullptr;
}
