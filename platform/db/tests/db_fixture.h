// A fresh database folder per test, removed afterwards, and small helpers to build tables.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/table.h"

class DbTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/trvdb-XXXXXX";
    folder_ = mkdtemp(pattern);
    db_ = db::Database::open(folder_.string());
  }
  void TearDown() override {
    db_.reset();
    std::filesystem::remove_all(folder_);
  }

  // Appends one row; values in field order, null skipped.
  static void addRow(db::Table& t, const std::vector<db::Value>& values) {
    t.append();
    for (std::size_t i = 0; i < values.size(); ++i)
      if (!values[i].isNull()) t.field(static_cast<int>(i)).set(values[i]);
    t.post();
  }

  // The values of one field over the whole view, from the first row.
  static std::vector<std::string> column(db::DataSet& t, const std::string& name) {
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(t.fieldByName(name).asString());
    return out;
  }

  std::filesystem::path folder_;
  std::shared_ptr<db::Database> db_;
};
