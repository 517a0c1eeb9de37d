// The text form in which the recording readers of the tests note their callbacks: a name and its
// arguments, missing values as "?", texts quoted, dates as day.month.year.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "formatbank/date_time.h"
#include "formatbank/fbank_typedefs.h"
#include "utils/state_val.h"

namespace formatbank::test {

// The line a table row came from.
struct At {
  int line;
};

inline std::string Text(int v) { return v == kMissingInt ? "?" : std::to_string(v); }
inline std::string Text(std::int64_t v) { return v == kMissingInt ? "?" : std::to_string(v); }
inline std::string Text(double v) {
  if (v == kMissingReal) return "?";
  char s[64];
  std::snprintf(s, sizeof s, "%.10g", v);
  return s;
}
inline std::string Text(bool v) { return v ? "T" : "F"; }
inline std::string Text(const PartVals::StateVal<bool>& v) { return v.IsEmpty() ? "?" : Text(v.Value()); }
inline std::string Text(const std::string& v) { return '"' + v + '"'; }
inline std::string Text(TDateTime v) { return v == kNullDate ? "null" : FormatDate(v); }
inline std::string Text(At at) { return '@' + std::to_string(at.line); }

// "[a b c]": a list of numbers in their text form, or of identifiers as they stand.
template <class T>
std::string List(const T* items, int count) {
  std::string s = "[";
  for (int i = 0; i < count; ++i) {
    if (i) s += ' ';
    if constexpr (std::is_same_v<T, std::string>)
      s += items[i];
    else
      s += Text(items[i]);
  }
  return s + ']';
}

template <class... A>
std::string Event(const char* name, const A&... a) {
  std::string s = name;
  ((s += ' ', s += Text(a)), ...);
  return s;
}

// A reader that notes its callbacks as events.
template <class Reader>
class Recording : public Reader {
public:
  using Reader::Reader;
  std::vector<std::string> events;

protected:
  template <class... A>
  void Record(const char* name, const A&... a) {
    events.push_back(Event(name, a...));
  }
};

}  // namespace formatbank::test
