// The settings of a serial port as the digitizer driver takes them, the tables of the values a
// settings dialog offers, and the defaults of a tablet (COM2, 9600 baud, 7 data bits, no parity,
// two stop bits, the init string "O", packets ending with a line feed).
#pragma once

#include <cstdint>
#include <string>

enum TPacketTerminateBy : std::uint32_t {
  BY_EVENTCHAR = 0,   // packets end with a given character
  BY_PACKETSIZE = 1,  // packets have a fixed size
};

// Parity and stop bits keep the window system's codes: parity 0 none, 1 odd, 2 even, 3 mark,
// 4 space; stop bits 0 one, 1 one and a half, 2 two.
#pragma pack(push, 1)
struct TCOMoptions {
  std::uint32_t Port;  // n of "COM%d"
  std::uint32_t BaudRate;
  std::uint32_t ByteSize;  // data bits, low byte
  std::uint32_t Parity;
  std::uint32_t StopBits;
  char InitString[256];  // zero-terminated; sent right after opening when not empty
  TPacketTerminateBy TerminateBy;
  std::int32_t TerminatorOrSize;  // the end character, or the packet size (at most 255)
};
#pragma pack(pop)

inline constexpr int kBaudRateCount = 13;
extern const std::uint32_t c_BaudRate[kBaudRateCount];
extern const std::uint32_t c_Parity[5];    // none, even, odd, mark, space
extern const std::uint32_t c_StopBits[3];  // one, one and a half, two
extern const TCOMoptions c_DefaultCOMoptions;

// The port's name "COM%d".
std::string COM(int n);
// The device file of COM n on this system: the n-th serial device, /dev/ttyS(n - 1).
std::string COMDevice(int n);
// The defaults with port n, whose baud rate, data bits, parity and stop bits are read from the
// port's current settings; SystemError when the port cannot be opened.
TCOMoptions DefaultCOMoptions(int n);
