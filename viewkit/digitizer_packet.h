// The layout of a tablet's packets and their parsing: where the X, Y and button fields stand in a
// packet (1-based positions and lengths in characters) and what the button values mean.
#pragma once

#include <cstdint>
#include <string_view>

struct TDeviceInfo {
  std::int32_t TabletWidth, TabletHeight;  // tablet units
  std::int32_t Reserved1, Reserved2;       // kept, never read
  std::int32_t XPos, XLen;
  std::int32_t YPos, YLen;
  std::int32_t BtnPos, BtnLen;  // length 0: one raw character whose code is the button value
  std::int32_t LeftBtn, MiddleBtn, RightBtn;
};
static_assert(sizeof(TDeviceInfo) == 13 * 4);

struct TDigitizerPoint {
  std::int32_t X, Y, Button;
};

// False when a field lies outside the packet or does not hold a 32-bit integer (blanks around it
// and a sign allowed).
bool ParseDigitizerPacket(std::string_view packet, const TDeviceInfo& info, TDigitizerPoint& out);
