// The restrictions table of a cadastre database.
#include "app/core/semantic/cadastre/sd_ogr.h"

#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

// Stores property restrictions by giving the shared encumbrance base what is particular to table
// OGR: its name, its error texts and its column mapping. Writes hand the base a callback that
// fills the row, reads take the row the base finds for the ID, and deletes go straight to the
// base. The texts with %d name the row ID.
CSDOgr::CSDOgr(CSDBase* owner)
    : CSDEncumbrance(
          owner, "OGR",
          {"Не е намерено ограничение  с ID = %d", "Не е намерено ограничение с ID = %d",
           "Грешка при добавяне на ограничение за имот: ", "Грешка при модифициране на ограничение с ID = %d: ",
           "Грешка при изтриване на ограничение с ID = %d: "}) {}

std::int32_t CSDOgr::AddOgr(const TSDOgrData& d) {
  return addRow([&](db::Table& t) { semantic::writeRow(t, semantic::ogrColumns(), d); });
}

void CSDOgr::EditOgr(std::int32_t id, const TSDOgrData& d) {
  editRow(id, [&](db::Table& t) { semantic::writeRow(t, semantic::ogrColumns(), d); });
}

void CSDOgr::GetOgr(std::int32_t id, TSDOgrData& d) { semantic::readRow(rowToRead(id), semantic::ogrColumns(), d); }

void CSDOgr::DeleteOgr(std::int32_t id) { deleteRow(id); }

std::unique_ptr<db::Query> CSDOgr::QueryOgrOfImot(std::int32_t imotId) {
  // The columns are named through the alias t, so the query that listOf builds has to give the
  // table that name.
  return listOf(
      "t.ID AS id, t.IMOT_ID AS imot_id, t.OGRTYPE AS ogrtype, t.REGDATE AS regdate, t.REGDOC AS regdoc,"
      " t.ENDDATE AS enddate, t.ENDDOC AS enddoc, t.STATUS AS status",
      imotId);
}

void CSDOgr::DeleteOgrOfImot(std::int32_t imotId) { deleteRowsOf("IMOT_ID", imotId); }
