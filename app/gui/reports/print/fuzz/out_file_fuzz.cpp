// libFuzzer target of the ".out" files' reader: the file comes from anywhere. It either fills the
// eighteen lines (every size a font takes, every style a switch) or refuses the file with an
// Exception that says why; any other end is a fault.
#include <sys/mman.h>
#include <unistd.h>

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/gui/reports/print/out_file.h"
#include "utils/exception.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Fonts need the application; no window is shown.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QGuiApplication(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ::memfd_create("out", 0);
  if (fd < 0) return 0;
  if (::write(fd, data, size) == static_cast<ssize_t>(size)) {
    try {
      TOutsideBlocks blocks;
      ReadOutFile("/proc/self/fd/" + std::to_string(fd), blocks);
      for (const TextElement& block : blocks) {
        if (block.Texts.size() != 3 || block.Fonts.size() != 3) __builtin_trap();
        for (const QFont& font : block.Fonts)
          if (font.pointSize() <= 0 || font.pointSize() > 1638) __builtin_trap();
      }
    } catch (const Exception& e) {
      if (e.Message().empty()) __builtin_trap();
    }
  }
  ::close(fd);
  return 0;
}
