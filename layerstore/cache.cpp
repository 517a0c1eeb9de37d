// TCache: block layout (little-endian): the block's length (4 bytes), its 32-byte header, then the
// kind data of its primitive type. Blocks start on 4-byte boundaries (zero bytes between them, not
// counted in the length), so that a header can be read in place.
#include "layerstore/cache.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <tuple>

#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "layerstore/table_owner.h"
#include "platform/db/read_scope.h"
#include "platform/db/table.h"

namespace {

// Keeps the rows of a primitive table as blocks in one growing memory stream, so that window
// queries can run on the blocks. Rows come in from left to right: FindFirst sets Reach and Strip
// when the window goes up to or past Frontier, and CacheObject appends new rows it is given and
// moves Frontier on. FindFirst and FindNext walk the blocks through sorted_ and late_, leaving the
// stream and current_ at each hit. Forget marks blocks as dropped, and Refresh later reads the
// noted rows again and removes the dead entries.
template <class T>
void Put(TMemoryStream& s, const T& v) {
  s.Write(&v, sizeof v);
}

void PutPoint(TMemoryStream& s, const TUPoint& p) {
  Put(s, p.x);
  Put(s, p.y);
}

void PutPoints(TMemoryStream& s, const TUPoint* points, std::int32_t n) {
  Put(s, n);
  if (n > 0) s.Write(points, static_cast<std::int64_t>(n) * sizeof(TUPoint));
}

}  // namespace

TCache::TCache() { Init(); }
TCache::~TCache() = default;

void* TCache::Realloc(std::int64_t& newCapacity) {
  // Growth is by at least half, so many small appends do not each reallocate the stream: at a
  // capacity of 1000 a request for 1001 becomes 1500. Smaller requests pass unchanged.
  if (newCapacity > Capacity()) newCapacity = std::max(newCapacity, Capacity() + Capacity() / 2);
  return TMemoryStream::Realloc(newCapacity);
}

void TCache::Init() {
  Clear();
  Frontier = kEmptyFrontier;
  MaxInfo = 0;
  Strip = {};
  Query = {};
  Reach = true;
  Complete = false;
  blockStart_ = -1;
  current_ = nullptr;
  sorted_.clear();
  late_.clear();
  maxWidth_ = 0;
  walk_ = 0;
  byInfo_.clear();
  dropped_ = 0;
  stale_.clear();
}

TCacheObjInfo* TCache::HeaderAt(std::int64_t offset) const {
  // The 4 skipped bytes are the length. The pointer goes into the stream's memory, so it is good
  // only until an append moves the buffer.
  return reinterpret_cast<TCacheObjInfo*>(static_cast<std::uint8_t*>(Memory()) + offset + 4);
}

std::int32_t TCache::LengthAt(std::int64_t offset) const {
  std::int32_t n;
  std::memcpy(&n, static_cast<std::uint8_t*>(Memory()) + offset, 4);
  return n;
}

bool TCache::FindFirst(const TUWindow w) {
  Query = TTableOwner::WindToQuad(w);
  // A window that reaches Frontier or beyond may need rows not read yet. Strip then runs from
  // Frontier to the window's right edge, and its height does not depend on the window, because
  // Frontier has to hold for every Y.
  Reach = Query.XMax >= Frontier;
  if (Reach) {
    Strip = TTableOwner::QuadToWind({Frontier, kEmptyFrontier, Query.XMax, 2147483547});
    Complete = false;
  }
  // No block is wider than maxWidth_, so one starting left of this cannot reach the window: with
  // XMin 1000 and maxWidth_ 300 the walk starts at 700. 64 bits keep the subtraction from
  // overflowing.
  const std::int64_t from = std::int64_t{Query.XMin} - maxWidth_;
  walk_ = static_cast<std::size_t>(
      std::lower_bound(sorted_.begin(), sorted_.end(), from,
                       [](const Entry& e, std::int64_t x) { return e.XMin < x; }) -
      sorted_.begin());
  return FindFirstValid();
}

std::int64_t TCache::OffsetAt(std::size_t walk) const {
  return walk < sorted_.size() ? sorted_[walk].Offset : late_[walk - sorted_.size()];
}

bool TCache::FindFirstValid() {
  while (walk_ < sorted_.size() + late_.size()) {
    TCacheObjInfo* h = HeaderAt(OffsetAt(walk_));
    if (h->XMin > Query.XMax) {
      // Ordered blocks further on start right of the window; the late ones may not.
      walk_ = walk_ < sorted_.size() ? sorted_.size() : walk_ + 1;
      continue;
    }
    // Edges that only touch the window count as hits. Dropped blocks keep their place in the lists
    // until Refresh, so they must be passed over here.
    if (h->Info != kDropped && h->XMax >= Query.XMin && h->YMax >= Query.YMin &&
        h->YMin <= Query.YMax) {
      SetPosition(OffsetAt(walk_));
      current_ = h;
      return true;
    }
    ++walk_;
  }
  return false;
}

bool TCache::_FindNext() { return ++walk_ < sorted_.size() + late_.size(); }

bool TCache::FindNext() { return _FindNext() && FindFirstValid(); }

TCacheObjInfo TCache::HeaderOf(TPrimitive* p) {
  const TQuadWindow q = p->TPrimitive::Get_QuadWindow();
  const int type = p->Get_PrimitiveType();
  std::int32_t extra = 0;
  if (type == prim_kind::Chain) extra = static_cast<TPrimitiveCH*>(p)->Get_ChainType();
  if (type == prim_kind::Polygon) extra = static_cast<TPrimitivePG*>(p)->Get_PGType();
  if (type == prim_kind::Label || type == prim_kind::Text)
    extra = static_cast<TPrimitiveTX*>(p)->Get_TextDecoration();
  return {type, q.XMin, q.YMin, q.XMax, q.YMax, p->Get_Info(), p->Get_UserIndex(), extra};
}

TCacheObjInfo* TCache::FillScratch(TPrimitive* p) {
  const TQuadWindow q = p->Get_QuadWindow();
  scratch_ = {p->Get_PrimitiveType(), q.XMin, q.YMin, q.XMax, q.YMax, p->Get_Info(),
              p->Get_UserIndex(),     0};
  return &scratch_;
}

void TCache::CacheObject(TPrimitive* p) {
  const TCacheObjInfo h = HeaderOf(p);
  Appended = false;
  // A strip stopped halfway (a drawing broken off) leaves its frontier on rows it has cached: the
  // next strip meets them again.
  if (byInfo_.contains(h.Info)) return;
  if (h.Info > MaxInfo) {
    MaxInfo = h.Info;
  } else if (h.XMin < Frontier) {
    return;  // read before: the block is in the cache
  }
  if (h.XMin > Frontier) Frontier = h.XMin;
  const std::int64_t at = Append(p, h);
  // FindFirst does a binary search in sorted_, so it must stay ordered by XMin. After 100 and 400
  // a block at 250 goes to late_, which a complete walk goes through to its end.
  if (sorted_.empty() || h.XMin >= sorted_.back().XMin)
    sorted_.push_back({h.XMin, at});
  else
    late_.push_back(at);
  Appended = true;
}

std::int64_t TCache::Append(TPrimitive* p, const TCacheObjInfo& h) {
  // EndBlock leaves the position at the start of a block, so without this seek the next write
  // would overwrite data.
  Seek(0, Origin::End);
  static constexpr char kPad[3] = {};
  // A stream of 30 bytes gets 2 zero bytes, and the block starts at 32.
  if (const auto misaligned = Position() % 4) Write(kPad, 4 - misaligned);
  BeginBlock(&h);
  WriteCacheData(p);
  EndBlock();
  const std::int64_t at = Position();
  byInfo_[h.Info] = at;
  maxWidth_ = std::max(maxWidth_, std::int64_t{h.XMax} - h.XMin);
  return at;
}

void TCache::Drop(std::int64_t at) {
  // Only Info is overwritten: the bytes and the box stay, so the offsets of other blocks hold and
  // a walk can still compare XMin.
  HeaderAt(at)->Info = kDropped;
  dropped_ += LengthAt(at);
}

bool TCache::KeyLess(std::int64_t a, std::int64_t b) const {
  const TCacheObjInfo* x = HeaderAt(a);
  const TCacheObjInfo* y = HeaderAt(b);
  return std::tie(x->XMin, x->YMin, x->XMax, x->YMax, x->Info) <
         std::tie(y->XMin, y->YMin, y->XMax, y->YMax, y->Info);
}

void TCache::Forget(int info, bool readAgain) {
  if (NoData || (Size() == 0 && Frontier == kEmptyFrontier)) return;
  if (const auto entry = byInfo_.find(info); entry != byInfo_.end()) {
    Drop(entry->second);
    byInfo_.erase(entry);
  }
  if (readAgain) stale_.push_back(info);
  // Past half of the kind the rows one by one cost more than reading the kind again.
  const auto many = [this] { return stale_.size() > byInfo_.size() / 2 + 64; };
  // One row may be noted many times, so duplicates are removed before the limit is tested again.
  // With 1000 blocks left the limit is 1000 / 2 + 64 = 564 rows.
  if (many()) {
    std::sort(stale_.begin(), stale_.end());
    stale_.erase(std::unique(stale_.begin(), stale_.end()), stale_.end());
  }
  // Dropped bytes are not reused, so once they pass half of the stream, say 5001 of 10000, all is
  // cleared and later queries ask for their strips anew.
  if (dropped_ * 2 > Size() || many()) Init();
}

void TCache::Refresh(TPrimitive& table, const std::vector<bool>* hidden) {
  std::vector<std::int32_t> rows;
  rows.swap(stale_);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // A row noted by Forget may have been cached again by a strip since; reading it here too would
  // give it two blocks.
  std::erase_if(rows, [this](std::int32_t info) { return byInfo_.contains(info); });
  std::vector<Entry> added;
  const auto take = [&] {
    if (!table.Admits(hidden)) return;
    const TCacheObjInfo h = HeaderOf(&table);
    if (h.XMin >= Frontier) return;  // a strip reads it
    MaxInfo = std::max(MaxInfo, h.Info);
    added.push_back({h.XMin, Append(&table, h)});
  };
  // An edit changes rows of neighbouring Infos: the rows of a run with short gaps are read by one
  // search and a walk in the order of Info, instead of a search each.
  constexpr std::int32_t kWalkedGap = 16;
  const db::ReadScope read(table.Table().database());
  // Infos 5, 9 and 30 make two runs: 9 - 5 = 4 is within the gap, 30 - 9 = 21 is not.
  for (std::size_t first = 0; first < rows.size();) {
    std::size_t last = first;
    while (last + 1 < rows.size() && rows[last + 1] - rows[last] <= kWalkedGap) ++last;
    std::size_t next = first;  // the first row of the run not met yet
    while (next <= last) {
      if (!table.FindRecord(rows[next])) {
        ++next;  // gone: the walk goes on from the next one
        continue;
      }
      take();
      ++next;
      // Both sides rise by Info. With rows 5 and 9 wanted and 5, 6, 8, 10 in the table, 6 and 8
      // are walked over, and 10 shows that 9 is missing.
      while (next <= last && table.Table().next()) {
        const std::int32_t info = table.Get_Info();
        while (next <= last && rows[next] < info) ++next;  // not in the table's view
        if (next > last) break;
        if (rows[next] == info) {
          take();
          ++next;
        }
      }
      // The walk ended short of the run's end (the table's end): the rest are not there.
      if (table.Table().eof()) next = last + 1;
    }
    first = last + 1;
  }
  const auto less = [this](const Entry& a, const Entry& b) { return KeyLess(a.Offset, b.Offset); };
  // Dead entries go before the merge, because Drop has overwritten the Info that KeyLess compares
  // last.
  std::erase_if(sorted_, [this](const Entry& e) { return Dropped(e.Offset); });
  std::erase_if(late_, [this](std::int64_t at) { return Dropped(at); });
  if (added.empty()) return;
  std::sort(added.begin(), added.end(), less);
  std::vector<Entry> merged;
  merged.reserve(sorted_.size() + added.size());
  std::merge(sorted_.begin(), sorted_.end(), added.begin(), added.end(), std::back_inserter(merged),
             less);
  sorted_ = std::move(merged);
}

void TCache::BeginBlock(const TCacheObjInfo* info) {
  blockStart_ = Position();
  const std::int32_t placeholder = 0;
  Put(*this, placeholder);
  Write(info, sizeof *info);
}

void TCache::EndBlock() {
  // The length counts its own 4 bytes and the header, so a tile, which has no kind data, gives 4 +
  // 32 = 36.
  const std::int32_t length = static_cast<std::int32_t>(Position() - blockStart_);
  std::memcpy(static_cast<std::uint8_t*>(Memory()) + blockStart_, &length, 4);
  current_ = HeaderAt(blockStart_);
  SetPosition(blockStart_);
  blockStart_ = -1;
}

void TCache::WriteCacheData(TPrimitive* p) {
  switch (p->Get_PrimitiveType()) {
    case prim_kind::Chain: {
      auto* ch = static_cast<TPrimitiveCH*>(p);
      const std::int32_t n = ch->Get_PointsCount();
      PutPoints(*this, ch->Get_PointsPtr(), n);
      const std::int32_t m = ch->Table().field(ch_field::CHpointsInfos).isNull() ? 0 : n;
      Put(*this, m);
      for (int i = 0; i < m; ++i) Put(*this, static_cast<std::int32_t>(ch->Get_PointsInfos(i)));
      break;
    }
    case prim_kind::Node: PutPoint(*this, static_cast<TPrimitiveND*>(p)->Get_Pos()); break;
    case prim_kind::Polygon: {
      auto* pg = static_cast<TPrimitivePG*>(p);
      const std::uint8_t formed = pg->Get_IsFormed() ? 1 : 0;
      Put(*this, formed);
      if (formed) {
        PutPoints(*this, pg->Get_PolyPolygonPointsPtr(), pg->Get_PolyPolygonPointsCount());
        const bool rings = !pg->Get_IsSimple();
        // A simple polygon is one ring: r is 1 and no ring sizes follow.
        const std::int32_t r = rings ? pg->Get_PolyPolygonPointsVppCount() : 1;
        Put(*this, r);
        if (rings) Write(pg->Get_PolyPolygonPointsVppPtr(), static_cast<std::int64_t>(r) * 4);
      }
      PutPoint(*this, pg->Get_Pos());
      if (formed) Put(*this, pg->Get_Area());
      break;
    }
    case prim_kind::Symbol: {
      auto* sb = static_cast<TPrimitiveSB*>(p);
      Put(*this, static_cast<std::int32_t>(sb->Get_Align()));
      Put(*this, sb->Get_Rot());
      PutPoint(*this, sb->Get_Pos());
      break;
    }
    case prim_kind::Label:
    case prim_kind::Text: {
      auto* tx = static_cast<TPrimitiveTX*>(p);
      Put(*this, static_cast<std::int32_t>(tx->Get_Align()));
      Put(*this, tx->Get_Rot());
      PutPoint(*this, tx->Get_Pos());
      Put(*this, static_cast<std::int32_t>(tx->Get_LabelType()));
      const std::string text = tx->Get_Text();
      Write(text.c_str(), static_cast<std::int64_t>(text.size()) + 1);
      if (p->Get_PrimitiveType() == prim_kind::Label) {
        const std::int32_t ownerType = tx->Get_ConObjType();
        Put(*this, ownerType);
        Put(*this, static_cast<std::int32_t>(ownerType ? tx->Get_ConObjUsrIndex() : 0));
      }
      break;
    }
    case prim_kind::GeoPoint: {
      auto* gs = static_cast<TPrimitiveGS*>(p);
      PutPoint(*this, gs->Get_Pos());
      // Only values above 0 are kept, and the count must precede them, so they are gathered first:
      // 1.5, 0 and 2.5 give a count of 2.
      std::vector<double> values;
      for (int i = 0; i < gs->Get_VisiblePointsCount(); ++i) {
        const double value = gs->Get_VisiblePoints(i).Value;  // copied out of the packed record
        if (value > 0) values.push_back(value);
      }
      Put(*this, static_cast<std::int32_t>(values.size()));
      if (!values.empty()) Write(values.data(), static_cast<std::int64_t>(values.size()) * 8);
      break;
    }
    default: break;  // tiles and images: nothing
  }
}

bool TCache::SeekInfo(int info) {
  const auto entry = byInfo_.find(info);
  if (entry == byInfo_.end()) return false;
  SetPosition(entry->second);
  return true;
}

void TCache::UpdateObject(TPrimitive* p) {
  // SeekInfo moves the stream, so position and blockStart_ are put back at the end, and a caller
  // reading at the current block is not disturbed.
  const std::int64_t position = Position();
  const std::int64_t block = blockStart_;
  if (SeekInfo(p->Get_Info())) {
    const std::int64_t at = Position();
    const std::int32_t length = LengthAt(at);
    TCacheObjInfo h = *HeaderAt(at);
    h.UserIndex = p->Get_UserIndex();
    const int type = p->Get_PrimitiveType();
    if (type == 1)
      h.Extra = (h.Extra & ~0xFF) | (static_cast<TPrimitiveCH*>(p)->Get_ChainType() & 0xFF);
    if (type == 3) h.Extra = static_cast<TPrimitivePG*>(p)->Get_PGType();
    // The block keeps its place, so new kind data must have the old length: anything else would
    // overwrite the next block.
    TCache scratch;
    scratch.WriteCacheData(p);
    // scratch holds the kind data alone, so kHeader is added to compare it with a length that
    // counts the whole block.
    if (kHeader + scratch.Size() == length) {
      std::memcpy(HeaderAt(at), &h, sizeof h);
      std::memcpy(static_cast<std::uint8_t*>(Memory()) + at + kHeader, scratch.Memory(),
                  static_cast<std::size_t>(scratch.Size()));
    }
  }
  SetPosition(position);
  blockStart_ = block;
}

bool TCache::GetPGPnts(int info, TLocalArray<PlanePnt_st, 0>& points) {
  const std::int64_t position = Position();
  const std::int64_t block = blockStart_;
  points.SetCount(0);
  // A found polygon that is not formed gives true with no points; false means that no block has
  // this Info.
  const bool found = SeekInfo(info);
  if (found) {
    const std::uint8_t* d = static_cast<const std::uint8_t*>(Memory()) + Position() + kHeader;
    if (*d++ == 1) {
      std::int32_t n, r;
      // The flag byte before them leaves these numbers unaligned, so they are copied out instead
      // of read in place.
      std::memcpy(&n, d, 4);
      const std::uint8_t* pts = d + 4;
      std::memcpy(&r, pts + static_cast<std::size_t>(n) * 16, 4);
      // Copies the first ring only: with n = 10 and ring sizes 4 and 6, r is 2 and first becomes
      // 4; with r = 1 the whole list is the ring.
      std::int32_t first = n;
      if (r > 1) std::memcpy(&first, pts + static_cast<std::size_t>(n) * 16 + 4, 4);
      for (int i = 0; i < first; ++i) {
        PlanePnt_st p;
        std::memcpy(&p, pts + static_cast<std::size_t>(i) * 16, 16);
        points.Add(p);
      }
    }
  }
  SetPosition(position);
  blockStart_ = block;
  return found;
}
