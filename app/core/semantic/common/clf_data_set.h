// One classifier's entries for the selectors of the cadastre windows: a list of coded entries of
// one classifier type, filled from the classifier store.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

class CClfReader;

// In a namespace of its own: the widget library's selector entries carry the same names in
// another layout, and the program links both.
namespace semantic {

// One entry: the code is its number, the code's text its name.
struct TClfData {
  int id = 0;
  int number = 0;
  std::string code;
  std::string prefix;
  std::string name;
};

struct TClfDataSet {
  explicit TClfDataSet(int classifierType) : type(classifierType) {}

  int type;
  std::vector<TClfData> entries;

  void Clear() { entries.clear(); }
  void Add(const TClfData& entry) { entries.push_back(entry); }
  // The entry of a code, null when the classifier has none.
  const TClfData* FindByNumber(int number) const {
    for (const TClfData& e : entries)
      if (e.number == number) return &e;
    return nullptr;
  }
};

}  // namespace semantic

// Told the message of the first classifier that failed to load.
using ClfErrorSink = std::function<void(const std::string& message)>;

// Binds `store` to its folder again and fills each data set from it, in order. A classifier that
// cannot be loaded is reported to `onError` (the first failure only) and left empty; the others
// are loaded all the same. False when one failed.
bool LoadClfDataSets(CClfReader& store, std::span<semantic::TClfDataSet* const> sets, const ClfErrorSink& onError);
