// A fresh folder per test, removed afterwards, and a cadastre database made in it.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/core/semantic/cadastre/cadastre_tables.h"
#include "app/core/semantic/common/cadastre_structure.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

// Every row of every table, to show that a refused change left nothing behind.
inline std::string dumpRows(const std::shared_ptr<db::Database>& database) {
  std::string text;
  for (const auto& table : database->tableNames()) {
    db::Query q(database, "SELECT * FROM " + table + " ORDER BY ID");
    q.open();
    text += table + ":";
    for (q.first(); !q.eof(); q.next())
      for (int i = 0; i < q.fieldCount(); ++i) text += q.field(i).asString() + ",";
    text += "\n";
  }
  return text;
}

// The message of what the step threw, "(nothing thrown)" when it threw nothing.
inline std::string thrownText(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

// Runs a statement on the table file of `folder` with the engine itself, beside the table layer
// (which makes no triggers): what another program, or a fault of the disk, might do.
inline void runOwnConnection(const std::string& folder, const std::string& sql) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open((folder + "tables.sqlite").c_str(), &raw), SQLITE_OK);
  sqlite3_busy_timeout(raw, 5000);
  char* message = nullptr;
  const int rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &message);
  const std::string error = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(raw);
  ASSERT_EQ(rc, SQLITE_OK) << error;
}

class SemanticTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/trvsem-XXXXXX";
    root_ = mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // The folder of a database below the test's folder, with the trailing '/'.
  std::string folder(const std::string& name = "SemanticData") const { return (root_ / name).string() + "/"; }
  std::string newCadastre(const std::string& name = "SemanticData") const {
    semantic::createCadastreTables(folder(name));
    return folder(name);
  }

  std::filesystem::path root_;
};
