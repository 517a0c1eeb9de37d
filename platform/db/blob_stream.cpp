// Blob streams over a field's whole content.
#include "platform/db/blob_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/db/data_set.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"

namespace db {

// Keeps the whole content in memory, with one position shared by read, write and seek. Written
// bytes reach the field only in finish(), which the destructor also runs, so field and data set
// must outlive a Replace stream.
BlobStream::BlobStream(Field& field, BlobMode mode) : field_(field), mode_(mode) {
  if (mode_ == BlobMode::Read) {
    content_ = field_.asBytes();
    return;
  }
  // Refused here rather than when the stream is freed, where a failure could not be reported.
  const DataSetState state = field_.dataSet().state();
  if (state != DataSetState::Edit && state != DataSetState::Insert)
    throw DbError(DbErrorKind::WrongState,
                  "Записът не се редактира: полето \"" + field_.name() + "\" не може да се промени");
  if (!field_.dataSet().canModify())
    throw DbError(DbErrorKind::ReadOnly, "Полето \"" + field_.name() + "\" не може да се променя");
}

BlobStream::~BlobStream() {
  try {
    finish();
  } catch (...) {
  }
}

std::size_t BlobStream::read(void* buffer, std::size_t count) {
  // position_ never passes the size, so the subtraction cannot wrap: at 8 of 10 bytes, a request
  // for 5 gives 2.
  const std::size_t n = std::min(count, content_.size() - position_);
  std::memcpy(buffer, content_.data() + position_, n);
  position_ += n;
  return n;
}

void BlobStream::write(const void* data, std::size_t count) {
  // Grows only past the end; earlier bytes are overwritten in place.
  if (position_ + count > content_.size()) content_.resize(position_ + count);
  std::memcpy(content_.data() + position_, data, count);
  position_ += count;
}

void BlobStream::seek(std::size_t position) { position_ = std::min(position, content_.size()); }

void BlobStream::finish() {
  if (mode_ != BlobMode::Replace || finished_) return;
  // Set before the store, so after setBytes throws the destructor does not try again.
  finished_ = true;
  field_.setBytes(content_);
}

}  // namespace db
