// The two block operations behind raster-tile storage (zlib in place of the original packer) and
// the raw size of a tile's pixel bits. A stored block shorter than the raw size is compressed.
#pragma once

#include <cstddef>

namespace tile_block {

// Compresses size bytes into at most capacity bytes: the compressed size, or -1 when it does not
// fit.
int Compress(const void* source, int size, void* destination, int capacity);

// Expands a compressed block into exactly size bytes; a block that is damaged or does not expand
// to exactly that size raises the numbered error of a damaged database.
void Expand(void* destination, int size, const void* source, int sourceSize);

// Bytes of a bottom-up device-independent bitmap without headers: rows padded to 4 bytes. Depths
// other than 1, 4, 8 and 24 raise the numbered error of an unsupported colour scheme.
int RawSize(int width, int height, int colorBits);

}  // namespace tile_block
