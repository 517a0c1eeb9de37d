// CSkipList: a sorted map of untyped keys to untyped values, ordered by a comparison callback. The
// cache manager keeps two of them over its objects, one by key and one by window.
#pragma once

#include <random>

struct TSkipList {
  void* Key;
  void* Value;
  int Level;
  TSkipList** Forward;  // Level + 1 pointers; the header is the end marker
};

class CSkipList {
public:
  static constexpr int kMaxLevel = 15;
  using Compare = int (*)(void* a, void* b);  // -1 a before b, 0 equal, 1 after

  CSkipList();
  ~CSkipList();
  CSkipList(const CSkipList&) = delete;
  CSkipList& operator=(const CSkipList&) = delete;

  void Create(Compare compare) { compare_ = compare; }
  bool Add(void* key, void* value, TSkipList** node = nullptr);
  bool Delete(void* key);
  bool Find(void* key, void** value, TSkipList** node = nullptr);
  bool FindNearest(void* key, TSkipList** node);
  bool SetFilter(void* key) { return SetFilter(key, &cursor_); }
  bool SetFilter(void* key, TSkipList** cursor);
  bool Next(void** value) { return Next(value, &cursor_); }
  bool Next(void** value, TSkipList** cursor);
  void Clear();
  int Get_Level() const { return level_; }
  // The list's own walk cursor, which Delete moves on when it removes the node under it.
  TSkipList** Get_Cursor() { return &cursor_; }

  TSkipList* newNodeOfLevel(int level);
  int RandomLevel();

private:
  // The last node before key at every level, from the top level down.
  TSkipList* Descend(void* key, TSkipList** update);
  static void FreeNode(TSkipList* node);

  TSkipList* header_;
  int level_ = 0;
  Compare compare_ = nullptr;
  TSkipList* cursor_ = nullptr;
  std::minstd_rand random_;
};
