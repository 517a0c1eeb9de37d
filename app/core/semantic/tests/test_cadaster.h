// A cadastre semantic database with only what the tests of its tables need: open, create and
// upgrade through the base, no hooks.
#pragma once

#include "app/core/semantic/cadastre/cadastre_tables.h"
#include "app/core/semantic/common/cadastre_structure.h"
#include "app/core/semantic/common/sd_base.h"

class TestCadaster : public CSDBase {
public:
  TestCadaster() : CSDBase(kCadastre, nullptr) {}
  void CreateNew() override { semantic::createCadastreTables(Folder); }
  void CheckStructure(const std::string& folder) override { semantic::checkCadastreStructure(folder); }
};
