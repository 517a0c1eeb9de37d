// libFuzzer target of the BMP reader: the input is a file, loaded whole, as a window past its edges
// and as a description; every refusal must be an NXRS_Err_cl, never a crash or an overlong read.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "rasterkit/dibitmap.h"
#include "rasterkit/nxrs_err.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ::memfd_create("bmp", 0);
  if (fd < 0) return 0;
  if (::write(fd, data, size) == static_cast<ssize_t>(size)) {
    const NxString name(("/proc/self/fd/" + std::to_string(fd)).c_str());
    struct Load {
      DIB_create_en mode;
      std::uint32_t x, y, width, height;
    };
    for (const Load& l : {Load{DIB_LOADED, 0, 0, 0, 0}, Load{DIB_LOADED, 1, 2, 9, 7}, Load{DIB_INFO_ONLY, 0, 0, 0, 0},
                          Load{DIB_ON_FILE, 0, 0, 0, 0}}) {
      try {
        DIBitmap_cl bitmap(name, l.mode, nullptr, l.x, l.y, l.width, l.height);
        if (bitmap.HasStorage()) {
          Pixel_un value;
          bitmap.IsHomogenPart(0, 0, 2, value);
        }
      } catch (const NXRS_Err_cl&) {
      }
    }
  }
  ::close(fd);
  return 0;
}
