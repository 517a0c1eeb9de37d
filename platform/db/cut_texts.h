// The texts that tables cut to their field's size on the way in: while a CutTexts lives on a
// thread, each row posted there with a text longer than its field is recorded with the table, the
// field, the row and the whole text, so that whoever writes for the user can name each.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace db {

class CutTexts {
public:
  struct Cut {
    std::string table;
    std::string field;
    int size;           // the field's characters
    std::int64_t row;   // the row id of the row posted
    std::string value;  // as given, before the cut
  };

  CutTexts() { living().push_back(this); }
  ~CutTexts() { std::erase(living(), this); }
  CutTexts(const CutTexts&) = delete;
  CutTexts& operator=(const CutTexts&) = delete;

  // The record being filled on this thread (the newest living), null when none.
  static CutTexts* Current() { return living().empty() ? nullptr : living().back(); }
  void Add(Cut cut) { cuts_.push_back(std::move(cut)); }
  // The cuts recorded so far, in the order posted; then none is left.
  std::vector<Cut> Take() { return std::exchange(cuts_, {}); }

private:
  // The records living on this thread, oldest first; one may end before a newer one.
  static std::vector<CutTexts*>& living() {
    thread_local std::vector<CutTexts*> records;
    return records;
  }
  std::vector<Cut> cuts_;
};

}  // namespace db
