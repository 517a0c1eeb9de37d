// Cutting received bytes into packets; the bytes of the handled packets leave the buffer and the
// rest moves to its start.
#include "viewkit/packet_cutter.h"

#include <algorithm>
#include <cstring>

// Collects serial input until whole packets can be cut from it. Init chooses the mode and empties
// the buffer; Add appends and runs one of the two cutters, which call the handlers at once and
// then move the unfinished tail to the front. The views handed out point into that buffer, so a
// handler must copy what it wants to keep.
void TPacketCutter::Init(TPacketTerminateBy by, int terminatorOrSize) {
  by_ = by;
  terminatorOrSize_ = terminatorOrSize;
  fill_ = 0;
}

void TPacketCutter::Add(const char* data, int count, const TPacketHandler& packet, const TDropHandler& drop) {
  const int taken = std::clamp(count, 0, Room());
  if (taken > 0) std::memcpy(buffer_ + fill_, data, static_cast<std::size_t>(taken));
  fill_ += taken;
  if (by_ == BY_PACKETSIZE)
    CutBySize(packet);
  else
    CutByEndCharacter(packet, drop);
}

void TPacketCutter::CutByEndCharacter(const TPacketHandler& packet, const TDropHandler& drop) {
  const char end = static_cast<char>(terminatorOrSize_);
  int start = 0;
  while (start < fill_) {
    const void* found = std::memchr(buffer_ + start, end, static_cast<std::size_t>(fill_ - start));
    if (!found) break;
    // One past the end character, which therefore stays in the packet: "ab\ncd" hands on three
    // bytes and leaves "cd".
    const int next = static_cast<int>(static_cast<const char*>(found) - buffer_) + 1;
    const std::string_view bytes(buffer_ + start, static_cast<std::size_t>(next - start));
    start = next;
    if (bytes.size() > kMaxPacket)
      drop(TDrop::TooLong, bytes);
    else
      packet(bytes);
  }
  const int rest = fill_ - start;
  if (rest > kMaxPacket) {
    drop(TDrop::Overflow, std::string_view(buffer_ + start, static_cast<std::size_t>(rest)));
    fill_ = 0;
    return;
  }
  std::memmove(buffer_, buffer_ + start, static_cast<std::size_t>(rest));
  fill_ = rest;
}

void TPacketCutter::CutBySize(const TPacketHandler& packet) {
  const int size = terminatorOrSize_;
  int start = 0;
  // With size 4 and 10 bytes held, two packets go out and 2 bytes stay. The size must be positive,
  // or start would not advance.
  while (fill_ - start >= size) {
    packet(std::string_view(buffer_ + start, static_cast<std::size_t>(size)));
    start += size;
  }
  std::memmove(buffer_, buffer_ + start, static_cast<std::size_t>(fill_ - start));
  fill_ -= start;
}
