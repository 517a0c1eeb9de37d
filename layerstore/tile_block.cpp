// Raster-tile block operations over zlib's compress2 and uncompress.
#include "layerstore/tile_block.h"

#include <zlib.h>

#include "layerstore/layer_errors.h"

namespace tile_block {

// The length passed to compress2 goes in as the capacity and comes back as the compressed size.
// Negative arguments are turned away first because the casts to zlib's unsigned types would make
// them huge. Any zlib failure, not just lack of room, gives -1.
int Compress(const void* source, int size, void* destination, int capacity) {
  if (size < 0 || capacity < 0) return -1;
  uLongf length = static_cast<uLongf>(capacity);
  const int rc =
      compress2(static_cast<Bytef*>(destination), &length, static_cast<const Bytef*>(source),
                static_cast<uLong>(size), Z_BEST_SPEED);
  return rc == Z_OK ? static_cast<int>(length) : -1;
}

void Expand(void* destination, int size, const void* source, int sourceSize) {
  uLongf length = static_cast<uLongf>(size);
  const int rc = uncompress(static_cast<Bytef*>(destination), &length,
                            static_cast<const Bytef*>(source), static_cast<uLong>(sourceSize));
  // Wrong pixels are worse than an error: the block must give exactly the raw size.
  if (rc != Z_OK || length != static_cast<uLongf>(size))
    layer_error::Throw(layer_error::kDatabaseDamaged);
}

int RawSize(int width, int height, int colorBits) {
  long long row = 0;
  switch (colorBits) {
    case 1: row = (width + 7LL) / 8; break;
    case 4: row = (width + 1LL) / 2; break;
    case 8: row = width; break;
    case 24: row = 3LL * width; break;
    default: layer_error::Throw(layer_error::kUnsupportedColors);
  }
  if (width < 0 || height < 0) layer_error::Throw(layer_error::kDatabaseDamaged);
  // Rounds the row up to 4 bytes: 10 pixels at 1 bit take 2 bytes, stored as 4; 3 pixels at 24
  // bits take 9, stored as 12.
  const long long size = (row + 3) / 4 * 4 * height;
  if (size > 0x7FFFFFFF) layer_error::Throw(layer_error::kDatabaseDamaged);
  return static_cast<int>(size);
}

}  // namespace tile_block
