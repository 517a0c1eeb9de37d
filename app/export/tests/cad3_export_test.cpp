/*
 * Prints the lines and warnings of a CAD3 export without a window, then the lines of one given
 * kParcel3; the test itself holds no expectation.
 */
#include <gtest/gtest.h>

#include <iostream>

#include "app/export/cad3_export.h"
#include "app/export/tests/plain_tables_fixture.h"

namespace {

using namespace export_test;

class Cad3ExportTest : public PlainTablesTest {};

TEST_F(Cad3ExportTest, Dump) {
  for (const std::string& l : Export<CCAD3Export>()) std::cout << l << "\n";
  for (const std::string& l : Warnings()) std::cout << "W " << l << "\n";
  std::cout << "=====\n";
  for (const std::string& l : Export<CCAD3Export>(&kParcel3)) std::cout << l << "\n";
}

}  // namespace
