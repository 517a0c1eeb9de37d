// Blob streams over a field's whole content.
#include "platform/db/blob_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/db/field.h"

namespace db {

BlobStream::BlobStream(Field& field, BlobMode mode) : field_(field), mode_(mode) {
  if (mode_ == BlobMode::Read) content_ = field_.asBytes();
}

BlobStream::~BlobStream() {
  try {
    finish();
  } catch (...) {
  }
}

std::size_t BlobStream::read(void* buffer, std::size_t count) {
  const std::size_t n = std::min(count, content_.size() - position_);
  std::memcpy(buffer, content_.data() + position_, n);
  position_ += n;
  return n;
}

void BlobStream::write(const void* data, std::size_t count) {
  if (position_ + count > content_.size()) content_.resize(position_ + count);
  std::memcpy(content_.data() + position_, data, count);
  position_ += count;
}

void BlobStream::seek(std::size_t position) { position_ = std::min(position, content_.size()); }

void BlobStream::finish() {
  if (mode_ != BlobMode::Replace || finished_) return;
  finished_ = true;
  field_.setBytes(content_);
}

}  // namespace db
