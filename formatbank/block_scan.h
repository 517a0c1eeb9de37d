// The one pass over each block the reader reads: tabs and NUL bytes become blanks (tabs count as
// blanks everywhere, and a NUL byte must not end a line early), and the line ends are noted, so
// that handing out a line needs no search. Internal to the library.
#pragma once

#include <cstddef>

namespace formatbank::scan {

// Room the list of line ends needs after the ends of a block: whole runs of bytes are noted at a
// time, and a few entries past the last are written over.
inline constexpr std::size_t kLineEndSlack = 64;

// Blanks the tabs and NUL bytes of the count bytes at block and writes, from ends on, the position
// in the block of each LF byte; returns how many it wrote. ends needs room for one per byte and
// kLineEndSlack more.
std::size_t ScanBlock(char* block, std::size_t count, std::size_t* ends);

// The forms of the scan: byte by byte, and by vectors where the processor has them. ScanBlock
// takes the widest there is; the others are there to be checked against it.
enum class ScanForm { Bytes, Sse2, Avx2 };
bool HasScanForm(ScanForm form);
std::size_t ScanBlockAs(ScanForm form, char* block, std::size_t count, std::size_t* ends);

}  // namespace formatbank::scan
