// A fresh folder per test, removed afterwards, and a cadastre database made in it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/semantic/cadastre_structure.h"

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
