// TPacketCutter: cuts the bytes received from a serial port into packets, either at an end
// character or by a fixed size, in a receive buffer of 4096 bytes.
#pragma once

#include <functional>
#include <string_view>

#include "viewkit/com_options.h"

class TPacketCutter {
public:
  static constexpr int kBufferSize = 4096;
  static constexpr int kMaxPacket = 255;

  enum class TDrop {
    TooLong,   // an end character came after more than 255 characters: that packet is dropped
    Overflow,  // 256 characters or more without an end character: the buffer is emptied
  };

  using TPacketHandler = std::function<void(std::string_view packet)>;
  using TDropHandler = std::function<void(TDrop drop, std::string_view bytes)>;

  // The end character, or the packet size (1 to 255; checked by the caller).
  void Init(TPacketTerminateBy by, int terminatorOrSize);
  void Clear() { fill_ = 0; }
  // Free room in the buffer: what the next read may take.
  int Room() const { return kBufferSize - fill_; }
  // Appends at most Room() bytes and hands on every complete packet.
  void Add(const char* data, int count, const TPacketHandler& packet, const TDropHandler& drop);

private:
  void CutByEndCharacter(const TPacketHandler& packet, const TDropHandler& drop);
  void CutBySize(const TPacketHandler& packet);

  TPacketTerminateBy by_ = BY_EVENTCHAR;
  int terminatorOrSize_ = '\n';
  char buffer_[kBufferSize];
  int fill_ = 0;
};
