// A ring of slots: the thread fills those ahead while the reader parses the one it holds.
#include "formatbank/block_feed.h"

#include <cstring>

#include "formatbank/block_scan.h"

namespace formatbank {

BlockFeed::BlockFeed(std::FILE* file, std::size_t blockSize, bool readAhead) : file_(file), blockSize_(blockSize) {
  // Allocated here, where running out of memory reaches the reader's caller.
  for (Slot& slot : slots_) {
    slot.bytes.reset(new char[Room() + blockSize_ + kTail]);
    slot.ends.reset(new std::size_t[blockSize_ + scan::kLineEndSlack]);
  }
  if (!readAhead) return;
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No thread to be had: Next reads each block itself.
  }
}

BlockFeed::~BlockFeed() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BlockFeed::Fill(Slot& slot) {
  char* const fresh = slot.bytes.get() + Room();
  slot.size = std::fread(fresh, 1, blockSize_, file_);
  slot.last = slot.size < blockSize_;
  std::memset(fresh + slot.size, 0, kTail);
  slot.endCount = scan::ScanBlock(fresh, slot.size, slot.ends.get());
}

void BlockFeed::Run() {
  for (int i = 0;; i = (i + 1) % kSlots) {
    Slot& slot = slots_[i];
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || !slot.full; });
      if (stop_) return;
    }
    // The slot is the thread's alone until it is marked full.
    Fill(slot);
    {
      std::lock_guard lock(mutex_);
      slot.full = true;
    }
    changed_.notify_all();
    if (slot.last) return;
  }
}

BlockFeed::Block BlockFeed::Next(std::string_view keep) {
  std::unique_lock lock(mutex_);
  Slot& slot = slots_[next_];
  if (thread_.joinable())
    changed_.wait(lock, [&] { return slot.full; });
  else
    Fill(slot);
  char* const data = slot.bytes.get() + Room() - keep.size();
  if (!keep.empty()) std::memcpy(data, keep.data(), keep.size());
  if (held_ >= 0) slots_[held_].full = false;
  held_ = next_;
  next_ = (next_ + 1) % kSlots;
  lock.unlock();
  changed_.notify_all();
  return {data, keep.size() + slot.size, slot.ends.get(), slot.endCount, slot.last};
}

}  // namespace formatbank
