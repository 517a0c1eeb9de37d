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

// The sum of a text's bytes, each taken as a signed byte.
struct PersonSet_HashHelper {
  std::size_t operator()(const std::string& text) const {
    std::int32_t sum = 0;
    for (const char c : text) sum += static_cast<signed char>(c);
    return static_cast<std::uint32_t>(sum);
  }
};
// Texts as read from the database, compared byte for byte.
using CAD4WrittenTexts = std::unordered_set<std::string, PersonSet_HashHelper>;
using CAD4WrittenCodes = std::unordered_set<std::int32_t>;
