// Two slots in turn: each block is read into the one the reader does not hold.
#include "formatbank/block_feed.h"

#include <cstring>

#include "formatbank/block_scan.h"

namespace formatbank {

BlockFeed::BlockFeed(std::FILE* file, std::size_t blockSize) : file_(file), blockSize_(blockSize) {
  for (Slot& slot : slots_) {
    slot.bytes.reset(new char[Room() + blockSize_ + kTail]);
    slot.ends.reset(new std::size_t[blockSize_ + scan::kLineEndSlack]);
  }
}

BlockFeed::Block BlockFeed::Next(std::string_view keep) {
  Slot& slot = slots_[next_];
  next_ ^= 1;
  char* const fresh = slot.bytes.get() + Room();
  const std::size_t size = std::fread(fresh, 1, blockSize_, file_);
  std::memset(fresh + size, 0, kTail);
  const std::size_t endCount = scan::ScanBlock(fresh, size, slot.ends.get());
  char* const data = fresh - keep.size();
  if (!keep.empty()) std::memcpy(data, keep.data(), keep.size());
  return {data, keep.size() + size, slot.ends.get(), endCount, size < blockSize_};
}

}  // namespace formatbank
