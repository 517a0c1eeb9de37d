// A growable block of bytes with a position: the memory stream through which arrays are loaded from
// and copied into database blobs. Capacity grows in steps of 8192 bytes through one overridable
// reallocation hook, so that a derived array can follow every change of the block.
#pragma once

#include <cstdint>

class TMemoryStream {
public:
  enum class Origin { Begin, Current, End };

  TMemoryStream() = default;
  virtual ~TMemoryStream();
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;

  void* Memory() const { return memory_; }
  std::int64_t Size() const { return size_; }
  std::int64_t Capacity() const { return capacity_; }
  std::int64_t Position() const { return position_; }
  void SetPosition(std::int64_t position) { position_ = position; }
  std::int64_t Seek(std::int64_t offset, Origin origin);

  // Reads up to n bytes at the position; returns the count read.
  std::int64_t Read(void* buffer, std::int64_t n);
  // Writes n bytes at the position, growing the stream; returns n.
  std::int64_t Write(const void* buffer, std::int64_t n);
  // Sets the size; a position past the new end moves to the end.
  void SetSize(std::int64_t size);
  // Replaces the content with n bytes (a blob, a file image); the position goes to 0.
  void LoadFromBuffer(const void* data, std::int64_t n);
  // Empties the stream and frees its block.
  void Clear();

protected:
  static constexpr std::int64_t kMemoryDelta = 8192;
  // Returns a block for at least newCapacity bytes (rounded up to kMemoryDelta, stored back).
  virtual void* Realloc(std::int64_t& newCapacity);

private:
  void SetCapacity(std::int64_t capacity);

  void* memory_ = nullptr;
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;
  std::int64_t capacity_ = 0;
};
