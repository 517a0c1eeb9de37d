// CCacheManager: items live in buffers of 100 (no allocation per object but its data), indexed by
// their full 64-bit key and by (quad, key). The cache file is read whole and checked before the
// store's contents are replaced, so a short or damaged file never leaves a half-loaded store; it is
// saved whole over the old one.
#include "layerstore/cache_manager.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "utils/atomic_save.h"
#include "utils/exception.h"

namespace {

constexpr unsigned long kDefaultBuffer = 100;
// 32 + 4 + 4 = 40 bytes, the least a record takes in the file. SaveToFile writes these parts one
// by one and LoadFromFile reads them in the same order, so all three places must change together.
constexpr std::size_t kRecordHeader = sizeof(TCacheUnitInfo) + 8;  // unit, flags, size

// Compares instead of subtracting, since the difference of two far apart 32-bit or 64-bit values
// would overflow.
template <class T>
int Order(T a, T b) {
  return a < b ? -1 : (a == b ? 0 : 1);
}

// Keys are compared as signed, so an unsigned key from 2^63 up sorts before 0. Lookups are not
// affected, because Find makes the same cast.
int CompareKeys(void* a, void* b) {
  return Order(*static_cast<std::int64_t*>(a), *static_cast<std::int64_t*>(b));
}

// XMin must stay the first criterion: the window walk starts at an XMin and stops at the first one
// past the window. The key comes last so that objects with equal quads remain separate entries.
int CompareWindows(void* a, void* b) {
  const auto* x = static_cast<const TGeoKey*>(a);
  const auto* y = static_cast<const TGeoKey*>(b);
  if (int c = Order(x->Quad.XMin, y->Quad.XMin)) return c;
  if (int c = Order(x->Quad.YMin, y->Quad.YMin)) return c;
  if (int c = Order(x->Quad.XMax, y->Quad.XMax)) return c;
  if (int c = Order(x->Quad.YMax, y->Quad.YMax)) return c;
  return Order(x->Key, y->Key);
}

TGeoKey GeoKeyOf(const TCacheUnitInfo& u) {
  return {{u.XMin, u.YMin, u.XMax, u.YMax}, static_cast<std::int64_t>(u.Key)};
}

// Empty data is held as a null pointer with size 0, which SaveToFile and Get rely on instead of a
// zero-length block.
std::unique_ptr<std::uint8_t[]> CopyOf(const void* data, unsigned long size) {
  if (size == 0 || !data) return nullptr;
  auto copy = std::make_unique<std::uint8_t[]>(size);
  std::memcpy(copy.get(), data, size);
  return copy;
}

}  // namespace

CCacheManager::CCacheManager(Accept accept)
    : byKey_(std::make_unique<CSkipList>()),
      byWindow_(std::make_unique<CSkipList>()),
      accept_(accept) {
  byKey_->Create(&CompareKeys);
  byWindow_->Create(&CompareWindows);
}

CCacheManager::~CCacheManager() { Clear(); }

// The indexes hold pointers into the buffers, so they are emptied first. This is also the only
// place where the largest width goes back to 0.
void CCacheManager::Clear() {
  byKey_->Clear();
  byWindow_->Clear();
  buffers_.clear();
  count_ = 0;
  maxWidth_ = 0;
}

// The items sit in an array of their own, so growth of the buffer list never moves them and the
// pointers in both indexes stay good. Add fills only the newest buffer, so slots still free in an
// older one stay unused.
int CCacheManager::AddBuffer(unsigned long count) {
  Buffer b;
  b.Items = std::make_unique<TCacheItem[]>(count);
  b.Capacity = count;
  buffers_.push_back(std::move(b));
  return cache_result::Ok;
}

TCacheItem* CCacheManager::Find(std::uint64_t key) {
  auto k = static_cast<std::int64_t>(key);
  void* value = nullptr;
  return byKey_->Find(&k, &value) ? static_cast<TCacheItem*>(value) : nullptr;
}

// A key counts as taken while its object is only logically deleted, so adding it again gives
// Exists until PhysDelete removes it.
int CCacheManager::Add(TCacheUnitInfo* info, void* data, unsigned long size, bool original) {
  if (!info || (size > 0 && !data)) return cache_result::NullPointer;
  if (Find(info->Key)) return cache_result::Exists;
  // Width counts both edges: XMin 10 and XMax 14 give 5. It is computed in 64 bits because a quad
  // may span more than a 32-bit integer holds.
  maxWidth_ = std::max(maxWidth_, std::int64_t{info->XMax} - info->XMin + 1);
  if (buffers_.empty() || buffers_.back().Used == buffers_.back().Capacity)
    AddBuffer(kDefaultBuffer);
  // Taken only after AddBuffer, whose push_back may move the Buffer records.
  Buffer& b = buffers_.back();
  TCacheItem& item = b.Items[b.Used++];
  item.Info = *info;
  item.WindowKey = GeoKeyOf(*info);
  item.Flags = original ? cache_flag::Original : cache_flag::Changed;
  item.Size = static_cast<std::uint32_t>(size);
  item.Data = CopyOf(data, size);
  byKey_->Add(&item.WindowKey.Key, &item);
  byWindow_->Add(&item.WindowKey, &item);
  ++count_;
  return cache_result::Ok;
}

// With null data only the quad and user bytes change and the old block stays. Non-null data of
// size 0 empties the block. The key index needs no change, as the item was found by the very key
// it is given again.
int CCacheManager::Update(TCacheUnitInfo* info, void* data, unsigned long size) {
  if (count_ == 0) return cache_result::Empty;
  if (!info) return cache_result::NullPointer;
  TCacheItem* item = Find(info->Key);
  if (!item) return cache_result::KeyNotFound;
  // The item keeps its slot; only its window entry moves. New data replaces the old for every
  // object, original ones too, and marks it changed.
  byWindow_->Delete(&item->WindowKey);
  item->Info = *info;
  item->WindowKey = GeoKeyOf(*info);
  item->Flags |= cache_flag::Changed;
  if (data) {
    item->Data = CopyOf(data, size);
    item->Size = static_cast<std::uint32_t>(size);
  }
  // The width only grows here, even when the widest object shrinks. Too large a value merely
  // starts window walks further left, while too small a one would miss objects.
  maxWidth_ = std::max(maxWidth_, std::int64_t{info->XMax} - info->XMin + 1);
  byWindow_->Add(&item->WindowKey, item);
  return cache_result::Ok;
}

// Only objects added as not original can be removed; original ones can just be marked by
// LogDelete. The slot is not reused: it stays in its buffer flagged Removed, and loops over the
// buffers must skip it.
int CCacheManager::PhysDelete(std::uint64_t key) {
  if (count_ == 0) return cache_result::Empty;
  TCacheItem* item = Find(key);
  if (!item) return cache_result::KeyNotFound;
  if (item->Flags & cache_flag::Original) return cache_result::Original;
  // Both entries are looked up through WindowKey, which still holds the object's quad and key,
  // while Info is blanked below.
  byKey_->Delete(&item->WindowKey.Key);
  byWindow_->Delete(&item->WindowKey);
  item->Data.reset();
  item->Size = 0;
  item->Flags = cache_flag::Removed;
  item->Info = TCacheUnitInfo{};
  item->Info.Key = 2147483647;
  --count_;
  return cache_result::Ok;
}

// The object stays in both indexes and in the count, so Get still returns it and UnDelete can
// restore it; window walks pass over it.
int CCacheManager::LogDelete(std::uint64_t key) {
  if (count_ == 0) return cache_result::Empty;
  TCacheItem* item = Find(key);
  if (!item) return cache_result::KeyNotFound;
  if (item->Flags & cache_flag::Deleted) return cache_result::AlreadyDeleted;
  item->Flags |= cache_flag::Deleted;
  return cache_result::Ok;
}

int CCacheManager::UnDelete(std::uint64_t key) {
  if (count_ == 0) return cache_result::Empty;
  TCacheItem* item = Find(key);
  if (!item) return cache_result::KeyNotFound;
  if (!(item->Flags & cache_flag::Deleted)) return cache_result::NotDeleted;
  item->Flags &= ~cache_flag::Deleted;
  return cache_result::Ok;
}

// The pointers lead into the store itself, not to copies. The data pointer ends with an Update
// that brings new data, and both end with PhysDelete, Clear or a successful load.
int CCacheManager::Get(std::uint64_t key, TCacheUnitInfo** info, void** data, unsigned long* size) {
  if (count_ == 0) return cache_result::Empty;
  if (!info || !data || !size) return cache_result::NullPointer;
  TCacheItem* item = Find(key);
  if (!item) return cache_result::KeyNotFound;
  *info = &item->Info;
  *data = item->Data.get();
  *size = item->Size;
  return cache_result::Ok;
}

// All the given bits must be set: asking for Original and Deleted (5) fails on an object that is
// only Original (1).
bool CCacheManager::Is(std::uint64_t key, unsigned char flags) {
  if (count_ == 0) return false;
  const TCacheItem* item = Find(key);
  return item && (item->Flags & flags) == flags;
}

// Logically deleted objects still count towards the extent. A count above 0 means at least one
// live item, so the window is always filled on Ok.
int CCacheManager::GetExtent(TQuadWindow* w) {
  if (count_ == 0) return cache_result::Empty;
  if (!w) return cache_result::NullPointer;
  *w = TQuadWindow{};
  bool first = true;
  for (const Buffer& b : buffers_)
    for (unsigned long i = 0; i < b.Used; ++i) {
      const TCacheUnitInfo& u = b.Items[i].Info;
      if (b.Items[i].Flags == cache_flag::Removed) continue;
      if (first) {
        *w = {u.XMin, u.YMin, u.XMax, u.YMax};
        first = false;
      } else {
        *w = {std::min(w->XMin, u.XMin), std::min(w->YMin, u.YMin), std::max(w->XMax, u.XMax),
              std::max(w->YMax, u.YMax)};
      }
    }
  return cache_result::Ok;
}

// Edges are inclusive. For a window with X from 0 to 10, an object from 10 to 20 intersects if its
// Y range does too, but is not contained.
bool CCacheManager::InWindow(TCacheItem* item, const TGeoKey& window, bool intersect) {
  const TCacheUnitInfo& u = item->Info;
  const TQuadWindow& w = window.Quad;
  if (intersect)
    return u.XMin <= w.XMax && u.XMax >= w.XMin && u.YMin <= w.YMax && u.YMax >= w.YMin;
  return u.XMin >= w.XMin && u.YMin >= w.YMin && u.XMax <= w.XMax && u.YMax <= w.YMax;
}

// Uses the store's own filter and cursor, so only one such walk can run at a time; a nested walk
// needs a CCacheFind.
int CCacheManager::GetFirstObject(TQuadWindow* w, bool intersect, TCacheUnitInfo** info,
                                  void** data, unsigned long* size) {
  return GetFirstObject(w, intersect, filter_, intersect_, byWindow_->Get_Cursor(), accept_, info,
                        data, size);
}

int CCacheManager::GetNextObject(TCacheUnitInfo** info, void** data, unsigned long* size) {
  return GetNextObject(filter_, intersect_, byWindow_->Get_Cursor(), accept_, info, data, size);
}

int CCacheManager::GetFirstObject(TQuadWindow* w, bool intersect, TGeoKey& filter,
                                  bool& intersectFlag, TSkipList** cursor, Accept accept,
                                  TCacheUnitInfo** info, void** data, unsigned long* size) {
  if (count_ == 0) return cache_result::Empty;
  if (!w || !info || !data || !size) return cache_result::NullPointer;
  filter = {*w, 0};
  intersectFlag = intersect;
  // Objects reaching into the window start up to the largest width left of it. The start key is
  // the smallest of that XMin, so that every object of that column is visited.
  const std::int64_t from = intersect ? std::int64_t{w->XMin} - maxWidth_ : w->XMin;
  TGeoKey start{{static_cast<std::int32_t>(std::max<std::int64_t>(from, INT32_MIN)), INT32_MIN,
                 INT32_MIN, INT32_MIN},
                INT64_MIN};
  if (!byWindow_->SetFilter(&start, cursor)) return cache_result::NoMore;
  return GetNextObject(filter, intersectFlag, cursor, accept, info, data, size);
}

int CCacheManager::GetNextObject(const TGeoKey& filter, bool intersectFlag, TSkipList** cursor,
                                 Accept accept, TCacheUnitInfo** info, void** data,
                                 unsigned long* size) {
  if (count_ == 0) return cache_result::Empty;
  if (!info || !data || !size) return cache_result::NullPointer;
  void* value = nullptr;
  while (byWindow_->Next(&value, cursor)) {
    auto* item = static_cast<TCacheItem*>(value);
    // The index is in XMin order: nothing further can reach the window.
    if (item->Info.XMin > filter.Quad.XMax) {
      *cursor = nullptr;
      break;
    }
    // The start lies left of the window and Y plays no part in it, so each candidate still needs
    // the full test.
    if ((item->Flags & cache_flag::Deleted) || !InWindow(item, filter, intersectFlag)) continue;
    // A refusal ends this call with the outputs untouched, not the walk: the caller may ask for
    // the next object.
    if (accept && !accept(&item->Info, item->Data.get())) return cache_result::NotAccepted;
    *info = &item->Info;
    *data = item->Data.get();
    *size = item->Size;
    return cache_result::Ok;
  }
  return cache_result::NoMore;
}

// Buffers are written newest first, but items inside one in the order added: 250 objects added in
// buffers of 100 come out as 201 to 250, 101 to 200, 1 to 100. An empty store returns before the
// file is touched.
int CCacheManager::SaveToFile(const char* path, bool all) {
  if (count_ == 0) return cache_result::Empty;
  std::vector<const TCacheItem*> items;
  for (auto b = buffers_.rbegin(); b != buffers_.rend(); ++b)
    for (unsigned long i = 0; i < b->Used; ++i) {
      const TCacheItem& item = b->Items[i];
      if (item.Flags == cache_flag::Removed) continue;
      const std::uint16_t dropped = cache_flag::Deleted | cache_flag::Changed;
      // Both bits are needed to leave an item out: a new object later deleted has 2 + 4 = 6 and is
      // skipped, an original one deleted has 1 + 4 = 5 and is written.
      if (!all && (item.Flags & dropped) == dropped) continue;
      items.push_back(&item);
    }
  std::string bytes;
  auto put = [&bytes](const void* p, std::size_t n) {
    bytes.append(static_cast<const char*>(p), n);
  };
  const auto n = static_cast<std::int32_t>(items.size());
  put(&n, 4);
  for (const TCacheItem* item : items) {
    const std::uint32_t flags = item->Flags & 0x0F;
    put(&item->Info, sizeof(TCacheUnitInfo));
    put(&flags, 4);
    put(&item->Size, 4);
    if (item->Size) put(item->Data.get(), item->Size);
  }
  try {
    atomic_save::WriteWhole(path, bytes);
  } catch (const Exception&) {
    return cache_result::WriteError;
  }
  return cache_result::Ok;
}

// Everything is built in a separate store and swapped in at the end, so each early return leaves
// this one as it was.
int CCacheManager::LoadFromFile(const char* path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return cache_result::FileNotFound;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return cache_result::ReadError;

  std::size_t at = 0;
  auto take = [&](void* p, std::size_t n) {
    // Compares with what remains, as at never passes the end; adding n to at first could overflow.
    if (bytes.size() - at < n) return false;
    std::memcpy(p, bytes.data() + at, n);
    at += n;
    return true;
  };
  std::int32_t n = 0;
  // The count is checked against the bytes that are there before any buffer is made for it.
  if (!take(&n, 4) || n < 0 || static_cast<std::size_t>(n) > (bytes.size() - at) / kRecordHeader)
    return cache_result::ReadError;
  CCacheManager loaded(accept_);
  loaded.AddBuffer(static_cast<unsigned long>(std::max(n, 1)));
  for (std::int32_t i = 0; i < n; ++i) {
    TCacheUnitInfo info;
    std::uint32_t flags = 0, size = 0;
    if (!take(&info, sizeof info) || !take(&flags, 4) || !take(&size, 4) || flags > 0x0F ||
        bytes.size() - at < size)
      return cache_result::ReadError;
    // A key that occurs twice in the file makes Add return Exists, which refuses the whole load.
    const int code =
        loaded.Add(&info, size ? bytes.data() + at : nullptr, size, flags & cache_flag::Original);
    if (code != cache_result::Ok) return code;
    at += size;
  }
  if (at != bytes.size()) return cache_result::ReadError;
  Swap(loaded);
  return cache_result::Ok;
}

// Buffers, indexes and count must change hands together, since the indexes point into the buffers'
// arrays; those arrays stay where they are. A CCacheFind walk begun before a load must start again
// with GetFirstObject.
void CCacheManager::Swap(CCacheManager& other) {
  std::swap(buffers_, other.buffers_);
  std::swap(count_, other.count_);
  std::swap(byKey_, other.byKey_);
  std::swap(byWindow_, other.byWindow_);
  std::swap(maxWidth_, other.maxWidth_);
  filter_ = {};
  other.filter_ = {};
}

void CCacheManager::Throw(int code) {
  // The position of each text is its cache_result value, so 8 gives "The item already exists."; a
  // new code needs its text at the same place.
  static const char* const kTexts[] = {
      "",
      "Key not found.",
      "The record is original.",
      "No more records found.",
      "The cache is empty.",
      "NULL pointer passed.",
      "The item was already deleted.",
      "The item is not deleted.",
      "The item already exists.",
      "File not found.",
      "Read error while loading the cache.",
      "Write error while saving the cache.",
      "Cache object was not accepted.",
      "Out of memory.",
  };
  if (code > 0 && code < static_cast<int>(std::size(kTexts))) throw Exception(kTexts[code]);
}

// The store is not owned and must outlive the cursor. The filter function given here replaces the
// store's own for this walk, and null accepts every object.
CCacheFind::CCacheFind(CCacheManager* store, CCacheManager::Accept accept)
    : store_(store), accept_(accept) {
  if (!store) throw Exception("CCacheFindErr_BadCacheManager");
}

int CCacheFind::GetFirstObject(TQuadWindow* w, bool intersect, TCacheUnitInfo** info, void** data,
                               unsigned long* size) {
  return store_->GetFirstObject(w, intersect, filter_, intersect_, &cursor_, accept_, info, data,
                                size);
}

// Continues with the window and mode that GetFirstObject left in this object, so that call has to
// come first.
int CCacheFind::GetNextObject(TCacheUnitInfo** info, void** data, unsigned long* size) {
  return store_->GetNextObject(filter_, intersect_, &cursor_, accept_, info, data, size);
}
