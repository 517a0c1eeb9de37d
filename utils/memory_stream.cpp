// The memory stream: a block that grows in 8192-byte steps, sized and positioned like a file.
#include "utils/memory_stream.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "utils/exception.h"

TMemoryStream::~TMemoryStream() { std::free(memory_); }

// The result is not clamped: a position may lie past the end or below zero, and Read and Write
// then return 0 for a negative one. With size 100, End and -10 give 90.
std::int64_t TMemoryStream::Seek(std::int64_t offset, Origin origin) {
  switch (origin) {
    case Origin::Begin: position_ = offset; break;
    case Origin::Current: position_ += offset; break;
    case Origin::End: position_ = size_ + offset; break;
  }
  return position_;
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t n) {
  if (position_ < 0 || n <= 0) return 0;
  // Zero or negative at or past the end. With size 100 and position 90, a request for 20 bytes
  // copies 10.
  const std::int64_t available = size_ - position_;
  if (available <= 0) return 0;
  if (n > available) n = available;
  std::memcpy(buffer, static_cast<const char*>(memory_) + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t n) {
  if (position_ < 0 || n <= 0) return 0;
  const std::int64_t end = position_ + n;
  if (end > size_) {
    // Grows before size_ changes, so a failed allocation leaves size and position as they were.
    if (end > capacity_) SetCapacity(end);
    size_ = end;
  }
  std::memcpy(static_cast<char*>(memory_) + position_, buffer, static_cast<std::size_t>(n));
  position_ = end;
  return n;
}

void TMemoryStream::SetSize(std::int64_t size) {
  const std::int64_t oldPosition = position_;
  SetCapacity(size);
  size_ = size;
  if (oldPosition > size) position_ = size;
}

void TMemoryStream::LoadFromBuffer(const void* data, std::int64_t n) {
  SetSize(n);
  // For n = 0 SetSize has freed the block, so there is nothing to copy into.
  if (n > 0) std::memcpy(memory_, data, static_cast<std::size_t>(n));
  position_ = 0;
}

void TMemoryStream::Clear() {
  SetCapacity(0);
  size_ = 0;
  position_ = 0;
}

void TMemoryStream::SetCapacity(std::int64_t capacity) {
  // Realloc compares against the old capacity_ and rounds its argument in place, so capacity_ is
  // stored only afterwards.
  memory_ = Realloc(capacity);
  capacity_ = capacity;
}

void* TMemoryStream::Realloc(std::int64_t& newCapacity) {
  // Rounds up to whole steps: 1 gives 8192, 8193 gives 16384.
  if (newCapacity > 0) newCapacity = (newCapacity + kMemoryDelta - 1) / kMemoryDelta * kMemoryDelta;
  if (newCapacity == capacity_) return memory_;
  if (newCapacity <= 0) {
    std::free(memory_);
    newCapacity = 0;
    return nullptr;
  }
  void* block = std::realloc(memory_, static_cast<std::size_t>(newCapacity));
  // The class library raises its stream error here; the block stays as it was.
  if (!block) throw Exception("Няма достатъчно памет за " + std::to_string(newCapacity) + " байта в паметта на потока");
  return block;
}
