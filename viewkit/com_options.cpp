// The serial-port tables and the defaults of a tablet; the current settings of a port are read
// through its terminal attributes.
#include "viewkit/com_options.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "utils/errors.h"

const std::uint32_t c_BaudRate[kBaudRateCount] = {110,   300,   600,   1200,  2400,   4800,  9600,
                                                  14400, 19200, 38400, 56000, 128000, 256000};
const std::uint32_t c_Parity[5] = {0, 2, 1, 3, 4};
const std::uint32_t c_StopBits[3] = {0, 1, 2};
const TCOMoptions c_DefaultCOMoptions = {2, 9600, 7, 0, 2, "O", BY_EVENTCHAR, 10};

std::string COM(int n) { return "COM" + std::to_string(n); }

std::string COMDevice(int n) { return "/dev/ttyS" + std::to_string(n - 1); }

namespace {

struct TSpeed {
  speed_t code;
  std::uint32_t baud;
};

constexpr TSpeed kSpeeds[] = {{B110, 110},     {B300, 300},     {B600, 600},       {B1200, 1200},
                              {B2400, 2400},   {B4800, 4800},   {B9600, 9600},     {B19200, 19200},
                              {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400}};

std::uint32_t BaudOf(speed_t code) {
  for (const TSpeed& s : kSpeeds)
    if (s.code == code) return s.baud;
  return c_DefaultCOMoptions.BaudRate;
}

std::uint32_t DataBitsOf(tcflag_t flags) {
  switch (flags & CSIZE) {
    case CS5: return 5;
    case CS6: return 6;
    case CS7: return 7;
    default: return 8;
  }
}

std::uint32_t ParityOf(tcflag_t flags) {
  if (!(flags & PARENB)) return 0;
  const bool odd = flags & PARODD;
  if (flags & CMSPAR) return odd ? 3 : 4;
  return odd ? 1 : 2;
}

}  // namespace

TCOMoptions DefaultCOMoptions(int n) {
  TCOMoptions options = c_DefaultCOMoptions;
  options.Port = static_cast<std::uint32_t>(n);
  const int fd = ::open(COMDevice(n).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw SystemError(errno).LoadMessage();
  termios state{};
  const bool read = ::tcgetattr(fd, &state) == 0;
  const int error = errno;
  ::close(fd);
  if (!read) throw SystemError(error).LoadMessage();
  options.BaudRate = BaudOf(cfgetispeed(&state));
  options.ByteSize = DataBitsOf(state.c_cflag);
  options.Parity = ParityOf(state.c_cflag);
  options.StopBits = state.c_cflag & CSTOPB ? 2 : 0;
  return options;
}
