// Text order and case of the tables: SQLite's own upper() and NOCASE fold only ASCII, and the
// registers search Bulgarian names. Registered on every connection under fixed names that the table
// files refer to, so they must never change once files exist:
//   TRV_TEXT    order that ignores Latin and Cyrillic case, ties broken by the exact bytes (so that
//               equality stays exact: unique person numbers are case-sensitive)
//   TRV_NOCASE  the same order with case-folded equality, for case-insensitive indexes
//   upper(x), lower(x)  replace SQLite's ASCII-only functions
#pragma once

#include <string>
#include <string_view>

struct sqlite3;

namespace db {

inline constexpr const char* kTextCollation = "TRV_TEXT";
inline constexpr const char* kNoCaseCollation = "TRV_NOCASE";

int compareText(std::string_view a, std::string_view b);        // <0, 0, >0, as TRV_TEXT
int compareTextNoCase(std::string_view a, std::string_view b);  // as TRV_NOCASE
std::string upperText(std::string_view utf8);
std::string lowerText(std::string_view utf8);

// Registers the collations and functions above; raises an engine error when SQLite refuses.
void registerTextFunctions(sqlite3* connection);

}  // namespace db
