// The digest of a folder's databases, read with the layer's own statements.
#include "platform/dbfaults/map_digest.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/db/connection.h"
#include "platform/db/statement.h"

namespace db_faults {

namespace {

namespace fs = std::filesystem;

std::vector<std::string> rowsOf(db::Connection& c, const std::string& sql, const std::string& table = {},
                                const std::set<std::string>& ignored = {}) {
  db::Statement s(c, sql);
  std::vector<bool> skipped(static_cast<std::size_t>(s.columnCount()));
  for (int i = 0; i < s.columnCount(); ++i)
    skipped[static_cast<std::size_t>(i)] = ignored.count(table + "." + sqlite3_column_name(s.raw(), i)) > 0;
  std::vector<std::string> rows;
  while (s.step()) {
    std::string row;
    for (int i = 0; i < s.columnCount(); ++i) {
      if (skipped[static_cast<std::size_t>(i)]) {
        row += i ? "|-" : "-";
        continue;
      }
      const db::Value v = s.column(i);
      row += (i ? "|" : "") + (v.isNull() ? std::string("<null>") : v.asString());
    }
    rows.push_back(std::move(row));
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::string quoted(const std::string& name) {
  std::string out = "\"";
  for (char ch : name) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return out + "\"";
}

// A layer's information file (its counters of numbers, its widths and its session slots), as one
// row per 32-bit word: "<offset>|<value>"; its GUID left out when `ignored` names "Layer.bin.guid".
std::vector<std::string> wordsOf(const fs::path& file, const std::set<std::string>& ignored) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const bool noGuid = ignored.count("Layer.bin.guid") > 0;
  std::vector<std::string> rows;
  for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    if (noGuid && at >= 4 && at < 20) continue;
    std::uint32_t word = 0;
    for (int i = 3; i >= 0; --i) word = word << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    char row[32];
    std::snprintf(row, sizeof row, "%04zu|%u", at, word);
    rows.emplace_back(row);
  }
  if (bytes.size() % 4) rows.push_back("tail|" + bytes.substr(bytes.size() - bytes.size() % 4));
  return rows;
}

}  // namespace

Digest digestOf(const fs::path& root, const std::set<std::string>& ignored) {
  Digest digest;
  std::vector<fs::path> folders;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (item.path().filename() == "tables.sqlite") folders.push_back(item.path().parent_path());
    if (item.path().filename() == "Layer.bin")
      digest[item.path().lexically_relative(root).string()] = wordsOf(item.path(), ignored);
  }
  std::sort(folders.begin(), folders.end());
  for (const fs::path& folder : folders) {
    const auto connection = db::Connection::forFolder(folder);
    const std::string prefix = folder.lexically_relative(root).string() + "/";
    const auto master = rowsOf(*connection, "SELECT type, name, tbl_name, sql FROM sqlite_master");
    digest[prefix + "sqlite_master"] = master;
    for (const std::string& table :
         rowsOf(*connection,
                "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                "ESCAPE '\\'"))
      digest[prefix + table] = rowsOf(*connection, "SELECT * FROM " + quoted(table), table, ignored);
  }
  return digest;
}

std::string differences(const Digest& found, const Digest& expected) {
  std::set<std::string> tables;
  for (const Digest* d : {&found, &expected})
    for (const auto& [table, rows] : *d) tables.insert(table);
  const auto size = [](const Digest& d, const std::string& table) {
    const auto it = d.find(table);
    return it == d.end() ? std::string("none") : std::to_string(it->second.size());
  };
  std::string text;
  for (const std::string& table : tables) {
    const auto f = found.find(table), e = expected.find(table);
    const bool same = (f == found.end()) == (e == expected.end()) && (f == found.end() || f->second == e->second);
    if (same) continue;
    text += table + ": " + size(found, table) + " rows, expected " + size(expected, table) + "\n";
    // The first rows that differ, for the reader of a failed test.
    static const std::vector<std::string> kNone;
    const auto& a = f == found.end() ? kNone : f->second;
    const auto& b = e == expected.end() ? kNone : e->second;
    std::vector<std::string> extra, missing;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(extra));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(missing));
    const auto shown = [](const std::string& row) { return row.size() > 120 ? row.substr(0, 120) + "..." : row; };
    for (std::size_t i = 0; i < extra.size() && i < 2; ++i) text += "  + " + shown(extra[i]) + "\n";
    for (std::size_t i = 0; i < missing.size() && i < 2; ++i) text += "  - " + shown(missing[i]) + "\n";
  }
  return text;
}

}  // namespace db_faults
