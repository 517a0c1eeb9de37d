// TCache: the drawing cache of one kind of one layer of a map, an in-memory stream of blocks (one
// per primitive: quad, Info, class, type and geometry) appended in "XMin" order as the cached
// search reads the table, so that drawing the same region again reads no table. A row written or
// deleted is forgotten alone and read again by the next search, so that an edit does not cost the
// whole kind's reading.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "planemath/plane_types.h"
#include "utils/memory_stream.h"
#include "utils/transform_helpers.h"

class TPrimitive;

struct TCacheObjInfo {
  std::int32_t Type;
  std::int32_t XMin, YMin, XMax, YMax;
  std::int32_t Info;
  std::int32_t UserIndex;
  std::int32_t Extra;  // chain type, polygon type, or text decoration
};
static_assert(sizeof(TCacheObjInfo) == 32);

class TCache : public TMemoryStream {
public:
  static constexpr std::int32_t kEmptyFrontier = -2147483547;
  static constexpr int kHeader = 4 + static_cast<int>(sizeof(TCacheObjInfo));

  TCache();
  ~TCache() override;

  void Init();
  bool FindFirst(const TUWindow w);
  bool FindNext();
  bool _FindNext();
  bool FindFirstValid();
  virtual void CacheObject(TPrimitive* p);
  virtual void UpdateObject(TPrimitive* p);
  virtual void WriteCacheData(TPrimitive* p);
  void BeginBlock(const TCacheObjInfo* info);
  void EndBlock();
  bool GetPGPnts(int info, TLocalArray<PlanePnt_st, 0>& points);

  // The row with this Info was written, inserted or deleted: its block, if any, is dropped, and
  // the row is read again by the next Refresh unless it is gone.
  void Forget(int info, bool readAgain = true);
  bool Stale() const { return !stale_.empty(); }
  // Reads the forgotten rows from the kind's table and caches those that are still there, are not
  // hidden and lie left of the frontier (the strips read the others), each in its place of the
  // walk's order, so that a drawing from the cache is the same as one from the table.
  void Refresh(TPrimitive& table, const std::vector<bool>* hidden);

  // The header of the block at the stream position (the current block after a find).
  const TCacheObjInfo* Current() const { return current_; }
  // Fills the scratch header from the row, for caches that keep no blocks.
  TCacheObjInfo* FillScratch(TPrimitive* p);

  std::int32_t Frontier = kEmptyFrontier;
  std::int32_t MaxInfo = 0;
  TUWindow Strip{};
  TQuadWindow Query{};
  bool Reach = true;
  bool Complete = false;
  bool NoData = false;
  bool Appended = false;  // the last CacheObject appended a block

protected:
  // A fill appends block after block up to megabytes: the block grows by half of what it holds,
  // so that the fill copies the stream a few dozen times, not once for every 8 KB.
  void* Realloc(std::int64_t& newCapacity) override;

private:
  // The Info of a dropped block: rows of the tables have positive ones.
  static constexpr std::int32_t kDropped = 0;
  // Header of the block that starts at offset; the stream's block must hold it.
  TCacheObjInfo* HeaderAt(std::int64_t offset) const;
  std::int32_t LengthAt(std::int64_t offset) const;
  // Moves to the block of an Info; false when it is not cached.
  bool SeekInfo(int info);
  static TCacheObjInfo HeaderOf(TPrimitive* p);
  // Writes the block of the row at the stream's end, its Info indexed; the offset of the block.
  std::int64_t Append(TPrimitive* p, const TCacheObjInfo& h);
  // A block of a row written or deleted since: skipped by the walk, its bytes counted.
  void Drop(std::int64_t at);
  bool Dropped(std::int64_t at) const { return HeaderAt(at)->Info == kDropped; }
  // Orders a block before another as the table's key does: quad, then Info.
  bool KeyLess(std::int64_t a, std::int64_t b) const;

  // The walk's index over the stream: blocks in XMin order, then those appended out of order (new
  // primitives), so that a query starts at its first candidate instead of the stream's start.
  struct Entry {
    std::int32_t XMin;
    std::int64_t Offset;
  };
  std::int64_t OffsetAt(std::size_t walk) const;
  std::vector<Entry> sorted_;
  std::vector<std::int64_t> late_;
  std::int64_t maxWidth_ = 0;
  std::size_t walk_ = 0;
  // The offset of the live block of every cached Info; a dropped block's Info reads 0.
  std::unordered_map<std::int32_t, std::int64_t> byInfo_;
  std::int64_t dropped_ = 0;  // bytes of dropped blocks
  std::vector<std::int32_t> stale_;

  std::int64_t blockStart_ = -1;
  TCacheObjInfo* current_ = nullptr;
  TCacheObjInfo scratch_{};
};
