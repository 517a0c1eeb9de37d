// The bytes of a file a block at a time, each scanned (block_scan.h) as it is read. Two buffers are
// taken in turn, so that what the reader keeps of one block can go in front of the next. Read in
// turn rather than ahead on a thread: a block just read and scanned is still in the core's cache
// when it is parsed, and a small file starts no thread (measured faster on a loaded machine, for
// large files and small). Internal to the library.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

namespace formatbank {

class BlockFeed {
public:
  // Room after the bytes of a block: the mark a reader puts after them and the words its number
  // scanners read there.
  static constexpr std::size_t kTail = 16;

  // Reads file, which the caller keeps open while the feed lives, from where it stands, in blocks
  // of blockSize bytes (a small file needs no large ones).
  BlockFeed(std::FILE* file, std::size_t blockSize);

  // The most Next keeps of the block before: a block's size.
  std::size_t Room() const { return blockSize_; }

  // A scanned block (tabs and NUL bytes blanked, the offsets of its LF bytes listed, counted
  // from its first new byte), after what was kept of the one before; kTail zero bytes follow it.
  struct Block {
    char* data;
    std::size_t size;  // what was kept and the new bytes
    const std::size_t* ends;
    std::size_t endCount;
    bool last;  // the file ends with it (a read error ends it too)
  };
  // Reads the next block and copies keep (at most Room() bytes, which may lie in the block before)
  // in front of it. The block stays the caller's until the next call. Not to be called after the
  // last block.
  Block Next(std::string_view keep);

private:
  struct Slot {
    // Not zero-filled: that would cost as much as reading into them.
    std::unique_ptr<char[]> bytes;  // room for what is kept, the block, the tail
    std::unique_ptr<std::size_t[]> ends;
  };

  std::FILE* const file_;
  const std::size_t blockSize_;
  Slot slots_[2];
  int next_ = 0;  // the slot the next block goes into; the other holds the block before
};

}  // namespace formatbank
