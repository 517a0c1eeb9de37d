// The restrictions table of a cadastre database.
#include "app/semantic/sd_ogr.h"

#include "app/semantic/optional_field.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

using semantic::readOptional;
using semantic::setOptional;

// Keeps the restrictions on properties in table OGR. CSDEncumbrance carries out the row
// operations, and this class gives it the messages and the mapping between columns and TSDOgrData.
// A new column therefore belongs in writeColumns, in GetOgr and in the select list of
// QueryOgrOfImot.
CSDOgr::CSDOgr(CSDBase* owner)
    : CSDEncumbrance(
          owner, "OGR",
          {"Не е намерено ограничение  с ID = %d", "Не е намерено ограничение с ID = %d",
           "Грешка при добавяне на ограничение за имот: %s", "Грешка при модифициране на ограничение с ID = %d: %s",
           "Грешка при изтриване на ограничение с ID = %d: %s"}) {}

void CSDOgr::writeColumns(db::Table& t, const TSDOgrData& d) {
  // The property and document ids are written as plain numbers, so 0 is stored as 0; the
  // setOptional fields can also be empty.
  t.fieldByName("IMOT_ID").setInt(d.imot_id);
  setOptional(t.fieldByName("OGRTYPE"), d.ogrtype);
  setOptional(t.fieldByName("REGDATE"), d.regdate);
  t.fieldByName("REGDOC").setInt(d.regdoc);
  setOptional(t.fieldByName("ENDDATE"), d.enddate);
  t.fieldByName("ENDDOC").setInt(d.enddoc);
  setOptional(t.fieldByName("STATUS"), d.status);
}

std::int32_t CSDOgr::AddOgr(const TSDOgrData& d) {
  // The callback holds d by reference, so it is valid only while this call runs.
  return addRow([&](db::Table& t) { writeColumns(t, d); });
}

void CSDOgr::EditOgr(std::int32_t id, const TSDOgrData& d) {
  editRow(id, [&](db::Table& t) { writeColumns(t, d); });
}

void CSDOgr::GetOgr(std::int32_t id, TSDOgrData& d) {
  db::Table& t = rowToRead(id);
  d.imot_id = static_cast<std::int32_t>(t.fieldByName("IMOT_ID").asInt());
  readOptional(t.fieldByName("OGRTYPE"), d.ogrtype);
  readOptional(t.fieldByName("REGDATE"), d.regdate);
  d.regdoc = static_cast<std::int32_t>(t.fieldByName("REGDOC").asInt());
  readOptional(t.fieldByName("ENDDATE"), d.enddate);
  d.enddoc = static_cast<std::int32_t>(t.fieldByName("ENDDOC").asInt());
  readOptional(t.fieldByName("STATUS"), d.status);
}

void CSDOgr::DeleteOgr(std::int32_t id) { deleteRow(id); }

std::unique_ptr<db::Query> CSDOgr::QueryOgrOfImot(std::int32_t imotId) {
  // The column list relies on listOf naming the table t.
  return listOf(
      "t.ID AS id, t.IMOT_ID AS imot_id, t.OGRTYPE AS ogrtype, t.REGDATE AS regdate, t.REGDOC AS regdoc,"
      " t.ENDDATE AS enddate, t.ENDDOC AS enddoc, t.STATUS AS status",
      imotId);
}

// Removes the restrictions of one property together, by IMOT_ID instead of by row ID.
void CSDOgr::DeleteOgrOfImot(std::int32_t imotId) { deleteRowsOf("IMOT_ID", imotId); }
