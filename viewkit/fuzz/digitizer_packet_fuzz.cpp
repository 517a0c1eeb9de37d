// Feeds arbitrary bytes from a serial port to the digitizer's packet cutter and parser, under a
// layout taken from the first bytes: whatever arrives, packets never exceed 255 bytes, end where
// the layout says, every byte is handed on, dropped or kept, and parsing never reads past a packet.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "viewkit/digitizer_packet.h"
#include "viewkit/packet_cutter.h"

namespace {

constexpr std::size_t kLayoutBytes = 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kLayoutBytes) return 0;
  const bool bySize = data[0] & 1;
  const int terminatorOrSize = bySize ? 1 + data[1] % TPacketCutter::kMaxPacket : data[1];
  TDeviceInfo info{20000,       15000, 0, 0, data[2] % 20, data[3] % 12, data[4] % 20, data[5] % 12, data[6] % 20,
                   data[7] % 3, 1,     2, 3};
  const std::size_t chunk = 1 + data[8] % 64;
  const std::uint8_t* stream = data + kLayoutBytes;
  const std::size_t length = size - kLayoutBytes;

  TPacketCutter cutter;
  cutter.Init(bySize ? BY_PACKETSIZE : BY_EVENTCHAR, terminatorOrSize);
  std::size_t handed = 0;
  const auto onPacket = [&](std::string_view packet) {
    if (packet.empty() || packet.size() > TPacketCutter::kMaxPacket) __builtin_trap();
    if (bySize && packet.size() != static_cast<std::size_t>(terminatorOrSize)) __builtin_trap();
    if (!bySize && packet.back() != static_cast<char>(terminatorOrSize)) __builtin_trap();
    handed += packet.size();
    // A copy of exactly the packet's bytes, so that the sanitizer sees any read past it.
    std::vector<char> own(packet.begin(), packet.end());
    TDigitizerPoint p{};
    ParseDigitizerPacket(std::string_view(own.data(), own.size()), info, p);
  };
  const auto onDrop = [&](TPacketCutter::TDrop, std::string_view bytes) { handed += bytes.size(); };
  std::size_t offered = 0;
  for (std::size_t at = 0; at < length;) {
    const int n = static_cast<int>(std::min({chunk, length - at, static_cast<std::size_t>(cutter.Room())}));
    if (n <= 0) __builtin_trap();  // the buffer must always have room for the next read
    cutter.Add(reinterpret_cast<const char*>(stream + at), n, onPacket, onDrop);
    at += static_cast<std::size_t>(n);
    offered += static_cast<std::size_t>(n);
  }
  const std::size_t kept = static_cast<std::size_t>(TPacketCutter::kBufferSize - cutter.Room());
  if (handed + kept != offered) __builtin_trap();
  return 0;
}
