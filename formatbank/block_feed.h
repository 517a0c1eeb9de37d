// The bytes of a file a block at a time, read ahead on a thread of its own: the copy from the
// system and the block scan (block_scan.h) of the next block overlap the parsing of this one.
// Internal to the library.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

namespace formatbank {

class BlockFeed {
public:
  // Room after the bytes of a block: the mark a reader puts after them and the words its number
  // scanners read there.
  static constexpr std::size_t kTail = 16;

  // Starts reading file, which the caller keeps open while the feed lives, from where it stands,
  // in blocks of blockSize bytes (a small file needs no large ones). Without readAhead, or when
  // the system gives no thread, Next reads each block itself.
  BlockFeed(std::FILE* file, std::size_t blockSize, bool readAhead = true);
  ~BlockFeed();
  BlockFeed(const BlockFeed&) = delete;
  BlockFeed& operator=(const BlockFeed&) = delete;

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
  // Waits for the next block, copies keep (at most Room() bytes, which may lie in the block before)
  // in front of it and gives the block before back. The block stays the caller's until the next
  // call. Not to be called after the last block.
  Block Next(std::string_view keep);

private:
  struct Slot {
    // Not zero-filled: that would cost as much as reading into them.
    std::unique_ptr<char[]> bytes;  // room for what is kept, the block, the tail
    std::unique_ptr<std::size_t[]> ends;
    std::size_t size = 0;
    std::size_t endCount = 0;
    bool last = false;
    bool full = false;  // read and not yet given back by the reader
  };
  // Reads and scans the next block into slot; throws nothing.
  void Fill(Slot& slot);
  void Run();

  std::FILE* const file_;
  const std::size_t blockSize_;
  // The thread may run a few blocks ahead, so that a pause of either thread on a busy machine does
  // not stall the other at once.
  static constexpr int kSlots = 4;
  Slot slots_[kSlots];
  int held_ = -1;  // the slot the reader holds
  int next_ = 0;   // the slot it takes next
  bool stop_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;  // none when the system gave none
};

}  // namespace formatbank
