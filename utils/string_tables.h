// The string tables of the loaded libraries. Each library that owns error codes registers its table
// when it is loaded (string 0 is the module's name, string n the text of code n); a code is looked
// up in every registered table, so any library finds the texts of any other.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace stringtables {

using Table = std::map<int, std::string>;

namespace detail {
// One registry for the whole process: an inline function's static is unique across shared objects.
// It is never destroyed, so that libraries unregistering at exit still find it.
inline std::vector<const Table*>& registry() {
  static auto* tables = new std::vector<const Table*>;
  return *tables;
}
}  // namespace detail

// Registers a table for the life of the process (or until Unregister); the table must outlive it.
inline void Register(const Table& table) {
  auto& tables = detail::registry();
  if (std::find(tables.begin(), tables.end(), &table) == tables.end()) tables.push_back(&table);
}

inline void Unregister(const Table& table) {
  auto& tables = detail::registry();
  tables.erase(std::remove(tables.begin(), tables.end(), &table), tables.end());
}

struct Found {
  std::string text;
  std::string moduleName;  // string 0 of the table that holds the text
};

// The first registered table that has the code wins; code ranges of the libraries are disjoint.
inline std::optional<Found> Find(int code) {
  for (const Table* table : detail::registry()) {
    const auto it = table->find(code);
    if (it == table->end()) continue;
    const auto name = table->find(0);
    return Found{it->second, name == table->end() ? std::string() : name->second};
  }
  return std::nullopt;
}

// Registers a library's table at load time: `static stringtables::Registration reg(kTable);`
class Registration {
public:
  explicit Registration(const Table& table) : table_(table) { Register(table_); }
  ~Registration() { Unregister(table_); }
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;

private:
  const Table& table_;
};

}  // namespace stringtables
