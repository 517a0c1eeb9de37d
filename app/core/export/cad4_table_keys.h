// The bookkeeping of the CAD4 table pass: the key lists through which a limited export writes only
// the rows that written rows refer to, and the sets that keep a code, a person or an order number
// from being written twice.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

// A row of a layer's register: the layer id and the row's id in that layer's database.
struct CAD4ExportTableValue {
  std::int32_t LID = 0;
  std::int32_t ID = 0;
  friend auto operator<=>(const CAD4ExportTableValue&, const CAD4ExportTableValue&) = default;
};

// Entries are kept in the order they are met, duplicates too; Sort before Contains.
template <class T>
class CAD4KeyList {
public:
  void Add(const T& key) { keys_.push_back(key); }
  void Sort() { std::sort(keys_.begin(), keys_.end()); }
  void Clear() { keys_.clear(); }
  bool Contains(const T& key) const { return std::binary_search(keys_.begin(), keys_.end(), key); }
  const std::vector<T>& Keys() const { return keys_; }

private:
  std::vector<T> keys_;
};
using CAD4TableKeys = CAD4KeyList<CAD4ExportTableValue>;
using CAD4IntKeys = CAD4KeyList<std::int32_t>;

// Texts as read from the database, compared byte for byte. Their hash takes every byte into
// account: a sum of the bytes would put all personal numbers of one digit sum into one bucket.
using CAD4WrittenTexts = std::unordered_set<std::string>;
using CAD4WrittenCodes = std::unordered_set<std::int32_t>;
