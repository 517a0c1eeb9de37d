// PrimitiveStream: the few operations of a byte stream that the primitive streamer needs, served
// alike by a blob of the current row (db::BlobStream) and by a block in memory (TMemoryStream), so
// that a floor scheme moves between its FL_Graph blob, a copy in memory and a layer by one code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/db/blob_stream.h"
#include "utils/memory_stream.h"

class PrimitiveStream {
public:
  virtual ~PrimitiveStream() = default;
  // The bytes read, fewer than asked at the end.
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  virtual void Write(const void* data, std::size_t count) = 0;
  virtual std::size_t Position() const = 0;
  virtual std::size_t Size() const = 0;
  virtual void Seek(std::size_t position) = 0;

  bool AtEnd() const { return Position() >= Size(); }
  std::size_t Left() const { return AtEnd() ? 0 : Size() - Position(); }
};

class BlobPrimitiveStream : public PrimitiveStream {
public:
  explicit BlobPrimitiveStream(db::BlobStream& blob) : blob_(blob) {}
  std::size_t Read(void* buffer, std::size_t count) override { return blob_.read(buffer, count); }
  void Write(const void* data, std::size_t count) override { blob_.write(data, count); }
  std::size_t Position() const override { return blob_.position(); }
  std::size_t Size() const override { return blob_.size(); }
  void Seek(std::size_t position) override { blob_.seek(position); }

private:
  db::BlobStream& blob_;
};

class MemoryPrimitiveStream : public PrimitiveStream {
public:
  explicit MemoryPrimitiveStream(TMemoryStream& memory) : memory_(memory) {}
  std::size_t Read(void* buffer, std::size_t count) override {
    return static_cast<std::size_t>(memory_.Read(buffer, static_cast<std::int64_t>(count)));
  }
  void Write(const void* data, std::size_t count) override { memory_.Write(data, static_cast<std::int64_t>(count)); }
  std::size_t Position() const override { return static_cast<std::size_t>(memory_.Position()); }
  std::size_t Size() const override { return static_cast<std::size_t>(memory_.Size()); }
  void Seek(std::size_t position) override { memory_.SetPosition(static_cast<std::int64_t>(position)); }

private:
  TMemoryStream& memory_;
};
