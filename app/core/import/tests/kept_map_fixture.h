// A map document test whose map folder is kept and put back between the steps of a sweep of
// faults, and whose state is compared by the digest of every row, the schema and Layer.bin.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/tests/shell/map_document_fixture.h"
#include "platform/dbfaults/map_digest.h"

class KeptMapTest : public shell_test::MapDocumentTest {
protected:
  // The times of day two runs cannot share.
  inline static const std::set<std::string> kTimes = {"HS.DateTime"};
  db_faults::Digest Digest() { return db_faults::digestOf(folder_, kTimes); }

  // Closes the map and opens it again: true when it opened without a message.
  bool Reopened() {
    if (manager_->Document) {
      EXPECT_TRUE(manager_->CloseDocument(true));
    }
    messages_.clear();
    doc_ = &OpenMap(folder_.string());
    for (const std::string& m : messages_) ADD_FAILURE() << "said on opening: " << m;
    return doc_->Opened() && messages_.empty();
  }
  // A copy of the map folder to start each step from, and its return.
  void Keep() {
    ASSERT_TRUE(manager_->CloseDocument(true));
    std::filesystem::remove_all(kept());
    std::filesystem::copy(folder_, kept(), std::filesystem::copy_options::recursive);
  }
  void Restore() {
    if (manager_->Document) {
      EXPECT_TRUE(manager_->CloseDocument(true));
    }
    std::filesystem::remove_all(folder_);
    std::filesystem::copy(kept(), folder_, std::filesystem::copy_options::recursive);
    EXPECT_TRUE(Reopened());
  }
  std::filesystem::path kept() const { return dir_ / "kept"; }

  CMapDocument* doc_ = nullptr;
  std::filesystem::path folder_;
};
