// Parsing a tablet packet: fixed fields of decimal integers, or a raw character for the button.
#include "viewkit/digitizer_packet.h"

#include <charconv>

namespace {

// The field's characters; a field that reaches past the end is cut there, as a substring is.
bool Field(std::string_view packet, std::int32_t pos, std::int32_t len, std::string_view& out) {
  if (pos < 1 || len < 0 || static_cast<std::size_t>(pos) > packet.size()) return false;
  out = packet.substr(static_cast<std::size_t>(pos) - 1, static_cast<std::size_t>(len));
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool ToInt(std::string_view text, std::int32_t& value) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool ParseDigitizerPacket(std::string_view packet, const TDeviceInfo& info, TDigitizerPoint& out) {
  std::string_view x, y;
  if (!Field(packet, info.XPos, info.XLen, x) || !Field(packet, info.YPos, info.YLen, y)) return false;
  TDigitizerPoint p{};
  if (!ToInt(x, p.X) || !ToInt(y, p.Y)) return false;
  if (info.BtnLen == 0) {
    if (info.BtnPos < 1 || static_cast<std::size_t>(info.BtnPos) > packet.size()) return false;
    p.Button = static_cast<unsigned char>(packet[static_cast<std::size_t>(info.BtnPos) - 1]);
  } else {
    std::string_view button;
    if (!Field(packet, info.BtnPos, info.BtnLen, button) || !ToInt(button, p.Button)) return false;
  }
  out = p;
  return true;
}
