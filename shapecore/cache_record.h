// TCacheRecord: reads the kind data that follows the header of a view-cache block, field by
// field. Blocks are byte-packed, so every value is copied out rather than addressed in place.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "layerstore/cache.h"
#include "utils/transform_helpers.h"

class TCacheRecord {
public:
  // The block's length word sits right before its header.
  explicit TCacheRecord(const TCacheObjInfo& head)
      : at_(reinterpret_cast<const std::uint8_t*>(&head) + sizeof head),
        end_(reinterpret_cast<const std::uint8_t*>(&head) - 4 + Length(head)) {}

  template <class T>
  T Get() {
    T value;
    std::memcpy(&value, at_, sizeof value);
    at_ += sizeof value;
    return value;
  }
  TUPoint Point() { return Get<TUPoint>(); }
  void Points(int count, std::vector<TUPoint>& out) { Array(count, out); }
  template <class T>
  void Array(int count, std::vector<T>& out) {
    out.resize(static_cast<std::size_t>(count));
    if (count > 0) std::memcpy(out.data(), at_, sizeof(T) * static_cast<std::size_t>(count));
    at_ += sizeof(T) * static_cast<std::size_t>(count);
  }
  std::string_view Text() {
    const std::string_view text(reinterpret_cast<const char*>(at_));
    at_ += text.size() + 1;
    return text;
  }
  std::int64_t Left() const { return end_ - at_; }

private:
  static std::int32_t Length(const TCacheObjInfo& head) {
    std::int32_t length;
    std::memcpy(&length, reinterpret_cast<const std::uint8_t*>(&head) - 4, 4);
    return length;
  }

  const std::uint8_t* at_;
  const std::uint8_t* end_;
};

// The rings of a formed polygon's block, read after its formed flag: all its points and the point
// count of each ring. Ring counts follow whenever the block has room for them before the marker
// and the area; without them the polygon is one ring.
inline void ReadPolygonRings(TCacheRecord& data, std::vector<TUPoint>& points,
                             std::vector<std::int32_t>& counts) {
  data.Points(data.Get<std::int32_t>(), points);
  const std::int32_t rings = data.Get<std::int32_t>();
  constexpr std::int64_t kMarkerAndArea = 24;
  if (data.Left() == 4 * static_cast<std::int64_t>(rings) + kMarkerAndArea)
    data.Array(rings, counts);
  else
    counts.assign(1, static_cast<std::int32_t>(points.size()));
}
