// A stream over a blob field of the current row. A read stream holds the content of the field when
// it was opened and can be rewound; a replacing write stream starts empty and stores what was written
// into the pending row when it is finished or freed, after which the caller posts or cancels.
#pragma once

#include <cstddef>
#include <string>

namespace db {

class Field;

enum class BlobMode { Read, Replace };

class BlobStream {
public:
  BlobStream(Field& field, BlobMode mode);
  ~BlobStream();  // finishes a write stream; a failure there is lost, call finish() to see it
  BlobStream(const BlobStream&) = delete;
  BlobStream& operator=(const BlobStream&) = delete;

  std::size_t read(void* buffer, std::size_t count);  // returns the bytes read, 0 at the end
  void write(const void* data, std::size_t count);
  std::size_t size() const { return content_.size(); }
  std::size_t position() const { return position_; }
  void seek(std::size_t position);  // clamped to the size
  void finish();                    // stores a write stream's content into the field

private:
  Field& field_;
  BlobMode mode_;
  std::string content_;
  std::size_t position_ = 0;
  bool finished_ = false;
};

}  // namespace db
