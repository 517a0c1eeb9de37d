// The easements table of a cadastre database.
#include "app/core/semantic/cadastre/sd_servituti.h"

#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

CSDServituti::CSDServituti(CSDBase* owner)
    : CSDEncumbrance(owner, "SERVITUTI",
                     {"Не е намерен сервитут с ID = %d", "Не е намерен сервитут с ID = %d",
                      "Грешка при добавяне на сервитута за имот: ", "Грешка при модифициране на сервитут с ID = %d: ",
                      "Грешка при изтриване на сервитут с ID = %d: "}) {}

std::int32_t CSDServituti::AddServitut(const TSDServData& d) {
  return addRow([&](db::Table& t) { semantic::writeRow(t, semantic::servitutColumns(), d); });
}

void CSDServituti::EditServitut(std::int32_t id, const TSDServData& d) {
  editRow(id, [&](db::Table& t) { semantic::writeRow(t, semantic::servitutColumns(), d); });
}

void CSDServituti::GetServitut(std::int32_t id, TSDServData& d) {
  semantic::readRow(rowToRead(id), semantic::servitutColumns(), d);
}

void CSDServituti::DeleteServitut(std::int32_t id) { deleteRow(id); }

std::unique_ptr<db::Query> CSDServituti::QueryServitutiOfImot(std::int32_t imotId) {
  return listOf(
      "t.ID AS id, t.IMOT_ID AS imot_id, t.IMOT_ID1 AS imot_id1, t.SERVTYPE AS servtype, t.REGDATE AS regdate,"
      " t.REGDOC AS regdoc, t.ENDDATE AS enddate, t.ENDDOC AS enddoc, t.WIDTH AS width, t.AREA AS area",
      imotId);
}

void CSDServituti::DeleteServitutiOfImot(std::int32_t imotId) { deleteRowsOf("IMOT_ID", imotId); }

void CSDServituti::DeleteServitutiOfImot1(std::int32_t imotId) { deleteRowsOf("IMOT_ID1", imotId); }
