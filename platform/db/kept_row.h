// KeptRow: the fields of a table row as a cursor read them, packed into one string, so that a
// caller that reads many rows first and changes them later keeps little memory per row and need
// not read them again (Table::keep, Table::editCopyOf). Blobs the cursor has not read are left
// out: they are read from the row when wanted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/value.h"

namespace db {

class KeptRow {
public:
  KeptRow() = default;
  // The values by field position, but those of the blobs in `unread`: per field its bit of a
  // cursor's blobs read on first use (0 for a field read with the row), and the bits of those the
  // cursor has not read.
  KeptRow(std::int64_t rowid, const std::vector<Value>& values, const std::vector<std::uint64_t>& blobBits,
          std::uint64_t unread);

  std::int64_t rowid() const { return rowid_; }
  bool empty() const { return rowid_ < 0; }
  int fieldCount() const { return fields_; }
  // The blob bits of the fields left out.
  std::uint64_t unreadBlobs() const { return unread_; }
  // A kept field; null for a blob left out or a position past the fields.
  Value field(int position) const;
  // Every field into `into` (sized to the field count), blobs left out null.
  void readInto(std::vector<Value>& into) const;

private:
  std::int64_t rowid_ = -1;
  int fields_ = 0;
  std::uint64_t unread_ = 0;
  std::string packed_;  // per field a tag, then its value
};

}  // namespace db
