// What the user reads when a database file cannot be used: one Bulgarian sentence naming the file
// and the cause, never SQLite's words ("file is not a database", "attempt to write a readonly
// database").
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "db_fixture.h"
#include "platform/db/db_error.h"
#include "platform/dbfaults/small_tmpfs.h"

namespace engine_messages_test {

namespace fs = std::filesystem;

void Add(db::Table& t, int a) {
  t.append();
  t.field(0).set(a);
  t.post();
}

// A folder with a table of one row; its handles closed.
void MakeTable(const fs::path& folder) {
  auto database = db::Database::open(folder.string());
  database->createTable("T", {{"A", db::FieldType::Integer}}, {});
  db::Table t(database, "T");
  t.open();
  Add(t, 1);
}

// The message of the failure of a row added to the folder's table.
std::string FailureOfAWrite(const fs::path& folder) {
  try {
    auto database = db::Database::open(folder.string());
    db::Table t(database, "T");
    t.open();
    Add(t, 2);
  } catch (const db::DbError& e) {
    return e.what();
  }
  return "(no failure)";
}

TEST_F(DbTest, ADamagedFileIsNamedAsDamaged) {
  db_.reset();
  const fs::path folder = folder_ / "map";
  fs::create_directories(folder);
  MakeTable(folder);
  const fs::path file = folder / "tables.sqlite";
  {
    std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
    bytes.write("not a database, a damaged one", 29);
  }
  EXPECT_EQ("Файлът " + file.string() + " е повреден и не може да се прочете.", FailureOfAWrite(folder));
}

TEST_F(DbTest, AReadOnlyFileSystemIsNamedWithTheFile) {
  db_.reset();
  const db_faults::SmallTmpfs small(folder_ / "small", 1024);
  if (!small.mounted()) GTEST_SKIP() << small.reason();
  const fs::path folder = small.path() / "map";
  fs::create_directories(folder);
  MakeTable(folder);
  ASSERT_EQ(0, ::mount(nullptr, small.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr));
  EXPECT_EQ(
      "Файловата система е само за четене: файлът " + (folder / "tables.sqlite").string() + " не може да се запише.",
      FailureOfAWrite(folder));
}

// Permissions hold for an ordinary user only.
TEST_F(DbTest, AReadOnlyFileOrFolderIsNamedWithTheFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
  db_.reset();
  const fs::path file = folder_ / "tables.sqlite";
  const struct {
    const char* what;
    std::function<void(bool)> lock;
  } cases[] = {
      {"file", [&](bool on) { ::chmod(file.c_str(), on ? 0444 : 0644); }},
      {"folder", [&](bool on) { ::chmod(folder_.c_str(), on ? 0555 : 0755); }},
  };
  MakeTable(folder_);
  for (const auto& c : cases) {
    c.lock(true);
    EXPECT_EQ("Файлът или папката му са само за четене: файлът " + file.string() + " не може да се запише.",
              FailureOfAWrite(folder_))
        << c.what;
    c.lock(false);
  }
}

}  // namespace engine_messages_test
