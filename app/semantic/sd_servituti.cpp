// The easements table of a cadastre database.
#include "app/semantic/sd_servituti.h"

#include "app/semantic/optional_field.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

using semantic::readOptional;
using semantic::setOptional;

// Keeps the easements in table SERVITUTI, each row naming two properties, IMOT_ID and IMOT_ID1.
// The row operations come from CSDEncumbrance; this class adds the messages and the column
// mapping, which writeColumns and GetServitut must keep in step. Listing goes by the first
// property only, while deletion is offered for either one.
CSDServituti::CSDServituti(CSDBase* owner)
    : CSDEncumbrance(
          owner, "SERVITUTI",
          {"Не е намерен сервитут с ID = %d", "Не е намерен сервитут с ID = %d",
           "Грешка при добавяне на сервитута за имот: %s", "Грешка при модифициране на сервитут с ID = %d: %s",
           "Грешка при изтриване на сервитут с ID = %d: %s"}) {}

void CSDServituti::writeColumns(db::Table& t, const TSDServData& d) {
  // Both property ids are written as plain numbers, so a missing one is stored as 0, not as null.
  t.fieldByName("IMOT_ID").setInt(d.imot_id);
  t.fieldByName("IMOT_ID1").setInt(d.imot_id1);
  setOptional(t.fieldByName("SERVTYPE"), d.servtype);
  setOptional(t.fieldByName("REGDATE"), d.regdate);
  t.fieldByName("REGDOC").setInt(d.regdoc);
  setOptional(t.fieldByName("ENDDATE"), d.enddate);
  t.fieldByName("ENDDOC").setInt(d.enddoc);
  setOptional(t.fieldByName("WIDTH"), d.width);
  setOptional(t.fieldByName("AREA"), d.area);
}

std::int32_t CSDServituti::AddServitut(const TSDServData& d) {
  return addRow([&](db::Table& t) { writeColumns(t, d); });
}

void CSDServituti::EditServitut(std::int32_t id, const TSDServData& d) {
  editRow(id, [&](db::Table& t) { writeColumns(t, d); });
}

void CSDServituti::GetServitut(std::int32_t id, TSDServData& d) {
  // The reference is to a table standing on the row, so the fields are read before anything else
  // can move it.
  db::Table& t = rowToRead(id);
  d.imot_id = static_cast<std::int32_t>(t.fieldByName("IMOT_ID").asInt());
  d.imot_id1 = static_cast<std::int32_t>(t.fieldByName("IMOT_ID1").asInt());
  readOptional(t.fieldByName("SERVTYPE"), d.servtype);
  readOptional(t.fieldByName("REGDATE"), d.regdate);
  d.regdoc = static_cast<std::int32_t>(t.fieldByName("REGDOC").asInt());
  readOptional(t.fieldByName("ENDDATE"), d.enddate);
  d.enddoc = static_cast<std::int32_t>(t.fieldByName("ENDDOC").asInt());
  readOptional(t.fieldByName("WIDTH"), d.width);
  readOptional(t.fieldByName("AREA"), d.area);
}

void CSDServituti::DeleteServitut(std::int32_t id) { deleteRow(id); }

std::unique_ptr<db::Query> CSDServituti::QueryServitutiOfImot(std::int32_t imotId) {
  // A row with IMOT_ID 5 and IMOT_ID1 8 is listed for property 5 but not for 8.
  return listOf(
      "t.ID AS id, t.IMOT_ID AS imot_id, t.IMOT_ID1 AS imot_id1, t.SERVTYPE AS servtype, t.REGDATE AS regdate,"
      " t.REGDOC AS regdoc, t.ENDDATE AS enddate, t.ENDDOC AS enddoc, t.WIDTH AS width, t.AREA AS area",
      imotId);
}

void CSDServituti::DeleteServitutiOfImot(std::int32_t imotId) { deleteRowsOf("IMOT_ID", imotId); }

// Matches the second property: the row with 5 and 8 goes for 8 here, and for 5 in
// DeleteServitutiOfImot. Clearing a property from both columns takes both calls.
void CSDServituti::DeleteServitutiOfImot1(std::int32_t imotId) { deleteRowsOf("IMOT_ID1", imotId); }
