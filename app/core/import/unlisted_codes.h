// The codes of the property rows an import wrote that the program's classifier does not list. The
// codes stay as the file gave them (the register sheets show such a code as it is); the user is
// told once per code and column, with the rows that carry it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/core/semantic/cadastre/imot_records.h"

class CClfReader;
class CSDCadaster;

class CUnlistedCodes {
public:
  // `clf` is the classifier the codes are checked against, read once per type.
  explicit CUnlistedCodes(CClfReader& clf);

  // The property rows of the register with an ID above `heldUpTo` (the run's own) and those of
  // `met` (rows the run wrote again).
  void Check(CSDCadaster& cadastre, std::int32_t heldUpTo, const std::set<std::int32_t>& met);

  // One warning per code and column, in the order the columns and codes were met.
  // The register table whose columns the codes are of.
  static constexpr const char* kTable = "IMOTI";
  std::vector<std::string> Warnings() const;

  // How many rows a warning names before it counts the rest.
  static constexpr std::size_t kNamedRows = 20;

private:
  struct Key {
    std::string column;
    int type;
    std::int32_t code;
    auto operator<=>(const Key&) const = default;
  };
  // The row's record of its kind, filled by `read`, checked.
  template <class Read>
  void CheckRow(const TSDImotBaseData& number, Read&& read);
  void Note(std::string_view column, int type, std::int32_t code, const std::string& row);
  bool Listed(int type, std::int32_t code);

  CClfReader& clf_;
  // The codes of each type; a type whose table cannot be read is left unjudged.
  std::map<int, std::optional<std::set<std::int32_t>>> codes_;
  std::vector<Key> order_;
  std::map<Key, std::vector<std::string>> rows_;
};
