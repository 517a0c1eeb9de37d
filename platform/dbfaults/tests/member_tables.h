// The small databases the fault tests of the table layer commit into: a table T of an integer and
// a text in each folder, its rows a few pages' worth.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/table.h"

namespace member_tables {

// Appends row `a`: A = a, B = 150 letters of its own.
inline void Add(db::Table& t, int a) {
  t.append();
  t.field(0).set(a);
  t.field(1).set(std::string(150, static_cast<char>('a' + a % 26)));
  t.post();
}

// Each folder made with the table T holding row 0; no handle stays open.
inline void Make(const std::vector<std::filesystem::path>& folders) {
  for (const std::filesystem::path& f : folders) {
    std::filesystem::create_directories(f);
    auto database = db::Database::open(f.string());
    database->createTable("T", {{"A", db::FieldType::Integer}, {"B", db::FieldType::String, 200}}, {});
    db::Table t(database, "T");
    t.open();
    Add(t, 0);
  }
}

}  // namespace member_tables
