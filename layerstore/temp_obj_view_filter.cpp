// TTempObjViewFilter: defaults of a new map and the serialised byte order of view filter blobs.
#include "layerstore/temp_obj_view_filter.h"

#include <cstring>

#include "utils/memory_stream.h"

namespace {

// Positions in the order they are stored: 0 to 10, 13 to 40, then 11 and 12.
constexpr std::array<int, TTempObjViewFilter::kSize> StoredOrder() {
  std::array<int, TTempObjViewFilter::kSize> order{};
  int n = 0;
  for (int i = 0; i <= 10; ++i) order[n++] = i;
  for (int i = 13; i <= 40; ++i) order[n++] = i;
  order[n++] = 11;
  order[n++] = 12;
  return order;
}
constexpr auto kStoredOrder = StoredOrder();

}  // namespace

TTempObjViewFilter::TTempObjViewFilter() {
  Flags.fill(0);
  for (int on : {6, 7, 10, 12, 13, 14, 20}) Flags[on] = 1;
  for (int i = 21; i <= 40; ++i) Flags[i] = 1;
}

void TTempObjViewFilter::Read(TMemoryStream& s) {
  for (int position : kStoredOrder)
    if (s.Read(&Flags[position], 1) != 1) return;
}

void TTempObjViewFilter::Write(TMemoryStream& s) const {
  for (int position : kStoredOrder) s.Write(&Flags[position], 1);
}

std::uint32_t TTempObjViewFilter::Get_Color() const {
  std::uint32_t c;
  std::memcpy(&c, &Flags[16], 4);
  return c;
}

void TTempObjViewFilter::Set_Color(std::uint32_t color) { std::memcpy(&Flags[16], &color, 4); }
