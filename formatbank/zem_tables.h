// The 28 tables of a ZEM file: their names in table order and the field structures the reader
// expects and the writer declares, in the form of the CAD dialects' tables so that the shared row
// writer serves them. The data describe version 2; the older versions differ in a few fields
// (ZemTableStructure applies them).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formatbank/cad_tables.h"
#include "formatbank/table_element.h"

namespace formatbank {

enum ZemTable {
  zemIMOTI,
  zemPERSONS,
  zemSOBSTVENOST,
  zemZEMIMOTI,
  zemDOCS,
  zemRESTRICTIONS,
  zemDOGOVORI,
  zemACTS,
  zemSERV,
  zemIPOTEKI,
  zemTEJESTI,
  zemOGR,
  zemHISTORY,
  zemMESTNOSTI,
  zemNISKINIVA,
  zemPROTOCOL,
  zemREMARKS,
  zemDOCS1,
  zemIZDATELI,
  zemOPERATORI,
  zemPROTOCOL1,
  zemDOCTYPE,
  zemSGRADI,
  zemULIC,
  zemSKICI,
  zemPROMENI,
  zemGORIMOTI,
  zemPODOTDELI
};

inline constexpr int kZemTableCount = 28;
// The largest row, ZEMIMOTI of version 2.
inline constexpr int kZemMaxFields = 16;

// Version 2's tables, indexed by ZemTable.
std::span<const CadTableDef> ZemTables();
// The table number of a name (compared exactly), -1 for none.
int ZemTableIndex(std::string_view name);
// The structure a file of this version declares.
std::vector<TableElement> ZemTableStructure(int table, bool version2);
// The writer's template: per table a line "NAME=count" and its structure lines.
std::vector<std::string> ZemTemplateLines();

}  // namespace formatbank
