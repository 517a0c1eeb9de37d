// libFuzzer target of one raster loader of the raster view, named by TRV_RASTER_LOADER when built:
// the image file comes from anywhere. The loader either gives an image of rows it fully holds or
// refuses the file with an Exception; any other end (a crash, another exception, an overlong read
// or write of the rows) is a fault.
#include <sys/mman.h>
#include <unistd.h>

#include <tiffio.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/core/mapops/raster_loaders.h"
#include "rasterkit/dibitmap.h"
#include "utils/exception.h"

namespace {

// Reads every byte of the rows, so that a bitmap smaller than its header says is caught.
void TouchRows(DIBitmap_cl& image) {
  if (image.DIBwidth() == 0 || image.DIBheight() == 0) __builtin_trap();
  const std::uint8_t* rows = image.GetDIBdataRef();
  const std::uint64_t bytes = std::uint64_t{image.RowBytes()} * image.DIBheight();
  std::uint8_t sum = 0;
  for (std::uint64_t i = 0; i < bytes; ++i) sum ^= rows[i];
  // Keeps the loop.
  asm volatile("" : : "r"(sum));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The refusals are the loader's to report; libtiff's own notes would only slow the run.
  TIFFSetErrorHandler(nullptr);
  TIFFSetWarningHandler(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ::memfd_create("raster", 0);
  if (fd < 0) return 0;
  if (::write(fd, data, size) == static_cast<ssize_t>(size)) {
    try {
      TouchRows(*TRV_RASTER_LOADER("/proc/self/fd/" + std::to_string(fd)));
    } catch (const Exception& e) {
      if (e.Message().empty()) __builtin_trap();
    }
  }
  ::close(fd);
  return 0;
}
