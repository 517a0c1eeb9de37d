// TBlobArrayBase: a blob field of the current row to and from its item array, byte for byte.
#include "layerstore/blob_array.h"

#include <algorithm>
#include <string>

#include "layerstore/primitive.h"
#include "platform/db/field.h"
#include "platform/db/table.h"

// Loads a blob field into an item array on demand, and writes it back in Save when something
// changed. SetCount and Assign also set the row's count field at once, while the blob waits for
// Save. Reset must come before the cursor moves, or the items of the old row would be taken for
// the new one's.
TBlobArrayBase::TBlobArrayBase(TPrimitive& owner, int blobField, int countField, int itemSize)
    : owner_(owner), blobField_(blobField), countField_(countField), itemSize_(itemSize) {}

TBlobArrayBase::~TBlobArrayBase() = default;

void TBlobArrayBase::Load() {
  items_ = std::make_unique<TDynArray>(itemSize_, 0);
  const std::string& bytes = owner_.Table().fieldValue(blobField_).rawText();
  items_->LoadFromBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  // A trailing partial item does not count.
  items_->Set_Count(static_cast<int>(bytes.size() / static_cast<std::size_t>(itemSize_)));
  if (AfterLoad) AfterLoad(*items_);
}

std::string_view TBlobArrayBase::CountedBytes() {
  const std::string_view bytes =
      items_ ? std::string_view(
                   static_cast<const char*>(items_->Memory()),
                   static_cast<std::size_t>(items_->Count()) * static_cast<std::size_t>(itemSize_))
             : std::string_view(owner_.Table().fieldValue(blobField_).rawText());
  const std::int64_t count =
      std::max<std::int64_t>(0, owner_.Table().fieldValue(countField_).asInt());
  // The smaller of the two wins: with 16-byte items, a count of 5 and a 70-byte blob, 70 / 16
  // gives 4 items and 64 bytes.
  const auto items =
      std::min(static_cast<std::size_t>(count), bytes.size() / static_cast<std::size_t>(itemSize_));
  return bytes.substr(0, items * static_cast<std::size_t>(itemSize_));
}

void TBlobArrayBase::SetCount(int n) {
  TPrimitive::CheckCount(n);
  // Items are fetched before the count field is written, so a load started here runs AfterLoad
  // against the row's old count.
  TDynArray& items = Items();
  owner_.Table().field(countField_).setInt(n);
  items.Set_Count(n);
  changed_ = true;
}

void TBlobArrayBase::Assign(const void* items, int n) {
  TPrimitive::CheckCount(n);
  owner_.Table().field(countField_).setInt(n);
  // A fresh array skips Load, so AfterLoad does not run either.
  items_ = std::make_unique<TDynArray>(itemSize_, 0);
  items_->LoadFromBuffer(items, static_cast<std::int64_t>(n) * itemSize_);
  items_->Set_Count(n);
  changed_ = true;
}

void TBlobArrayBase::Save(bool write) {
  if (write && changed_ && items_) {
    const auto size =
        static_cast<std::size_t>(items_->Count()) * static_cast<std::size_t>(itemSize_);
    owner_.Table()
        .field(blobField_)
        .setBytes(size ? std::string(static_cast<const char*>(items_->Memory()), size)
                       : std::string());
  }
  changed_ = false;
}

void TBlobArrayBase::Reset() {
  items_.reset();
  changed_ = false;
}
