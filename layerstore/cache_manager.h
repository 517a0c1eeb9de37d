// CCacheManager: an in-memory store of small objects, each an integer quad, a 64-bit key and a data
// block, found by key and walked by window; polygon forming keeps chains, nodes and rings of a
// region in such stores. CCacheFind is an independent window cursor over one store.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "layerstore/skip_list.h"
#include "utils/transform_helpers.h"

#pragma pack(push, 1)
struct TCacheUnitInfo {
  std::int32_t XMin, YMin, XMax, YMax;
  std::uint64_t Key;
  std::uint8_t User[8];  // kept for the caller unchanged
};
#pragma pack(pop)
static_assert(sizeof(TCacheUnitInfo) == 32);

struct TGeoKey {
  TQuadWindow Quad;
  std::int64_t Key;
};

struct TCacheItem {
  TCacheUnitInfo Info;
  TGeoKey WindowKey;  // the window index's key, kept equal to Info's quad and key
  std::uint16_t Flags;
  std::uint32_t Size;
  std::unique_ptr<std::uint8_t[]> Data;
};

namespace cache_flag {
inline constexpr std::uint16_t Original = 1, Changed = 2, Deleted = 4, Removed = 8;
}

// Result codes; CCacheManager::Throw raises their texts.
namespace cache_result {
inline constexpr int Ok = 0, KeyNotFound = 1, Original = 2, NoMore = 3, Empty = 4, NullPointer = 5,
                     AlreadyDeleted = 6, NotDeleted = 7, Exists = 8, FileNotFound = 9,
                     ReadError = 10, WriteError = 11, NotAccepted = 12, OutOfMemory = 13;
}

class CCacheManager {
public:
  using Accept = bool (*)(TCacheUnitInfo* info, void* data);

  explicit CCacheManager(Accept accept = nullptr);
  ~CCacheManager();
  CCacheManager(const CCacheManager&) = delete;
  CCacheManager& operator=(const CCacheManager&) = delete;

  int AddBuffer(unsigned long count);
  int Add(TCacheUnitInfo* info, void* data, unsigned long size, bool original);
  int Update(TCacheUnitInfo* info, void* data, unsigned long size);
  int PhysDelete(std::uint64_t key);
  int LogDelete(std::uint64_t key);
  int UnDelete(std::uint64_t key);
  int Get(std::uint64_t key, TCacheUnitInfo** info, void** data, unsigned long* size);
  bool Is(std::uint64_t key, unsigned char flags);
  int GetCount() const { return count_; }
  int GetExtent(TQuadWindow* w);

  int GetFirstObject(TQuadWindow* w, bool intersect, TCacheUnitInfo** info, void** data,
                     unsigned long* size);
  int GetNextObject(TCacheUnitInfo** info, void** data, unsigned long* size);
  // A walk whose state the caller holds.
  int GetFirstObject(TQuadWindow* w, bool intersect, TGeoKey& filter, bool& intersectFlag,
                     TSkipList** cursor, Accept accept, TCacheUnitInfo** info, void** data,
                     unsigned long* size);
  int GetNextObject(const TGeoKey& filter, bool intersectFlag, TSkipList** cursor, Accept accept,
                    TCacheUnitInfo** info, void** data, unsigned long* size);
  bool InWindow(TCacheItem* item) { return InWindow(item, filter_, intersect_); }
  static bool InWindow(TCacheItem* item, const TGeoKey& window, bool intersect);

  // Replaces the file whole; WriteError, the old file as it was, when any step of the save fails.
  int SaveToFile(const char* path, bool all);
  // A short or damaged file is refused whole: the store keeps what it held.
  int LoadFromFile(const char* path);
  void Clear();
  // Raises the text of a failure code 1 to 13; any other code raises nothing.
  static void Throw(int code);

private:
  struct Buffer {
    std::unique_ptr<TCacheItem[]> Items;
    unsigned long Capacity = 0;
    unsigned long Used = 0;
  };
  TCacheItem* Find(std::uint64_t key);
  void Swap(CCacheManager& other);

  std::vector<Buffer> buffers_;  // oldest first; only the last one receives items
  int count_ = 0;
  std::unique_ptr<CSkipList> byKey_;
  std::unique_ptr<CSkipList> byWindow_;
  TGeoKey filter_{};
  bool intersect_ = false;
  std::int64_t maxWidth_ = 0;
  Accept accept_;
};

class CCacheFind {
public:
  CCacheFind(CCacheManager* store, CCacheManager::Accept accept = nullptr);
  int GetFirstObject(TQuadWindow* w, bool intersect, TCacheUnitInfo** info, void** data,
                     unsigned long* size);
  int GetNextObject(TCacheUnitInfo** info, void** data, unsigned long* size);

private:
  CCacheManager* store_;
  TGeoKey filter_{};
  bool intersect_ = false;
  TSkipList* cursor_ = nullptr;
  CCacheManager::Accept accept_;
};
