// The document's binding table.
#include "app/gui/semantic/cadastre/doc_sheet_fields.h"

#include <string_view>

#include "app/core/semantic/cadastre/cadastre_columns.h"

using DocRecord = TSDDocData;

namespace {

sheets::FieldTable<DocRecord, DocField> DocTable(const DocControlNames& n) {
  using F = DocField;
  using V = sheets::Values<DocRecord>;
  constexpr double kClfRatio = 0.2;
  const auto column = [](std::string_view name) { return sheets::ColumnOf(semantic::docColumns(), name); };
  return {
      {F::kIzdatel, "doc", n.izdatel, "Издател : ", V::ById(&TSDDocData::izdatel, 0), column("IZDATEL"), kClfRatio},
      {F::kDocType, "doc", n.doctype, "Тип на документа:", V::ByNumber(&TSDDocData::doctype, sheets::NoChoice::kZero),
       column("DOCTYPE"), kClfRatio},
      {F::kDocnum, "doc", n.docnum, "Номер:", V::Text(&TSDDocData::docnum), column("DOCNUM")},
      {F::kDocDate, "doc", n.docdate, "Дата:", V::Day(&TSDDocData::docdate), column("DOCDATE")},
      {F::kDocTom, "doc", n.doctom, "Том:", V::Text(&TSDDocData::doctom), column("DOCTOM")},
      {F::kDocDelo, "doc", n.docdelo, "Дело:", V::Text(&TSDDocData::docdelo), column("DOCDELO")},
      {F::kDocReg, "doc", n.docreg, "Регистър:", V::Text(&TSDDocData::docreg), column("DOCREG")},
      {F::kDocBook, "doc", n.docbook, "Книга:", V::Text(&TSDDocData::docbook), column("DOCBOOK")},
  };
}

}  // namespace

const sheets::FieldTable<DocRecord, DocField>& RegDocFields() {
  static const sheets::FieldTable<DocRecord, DocField> table = DocTable(kRegDocNames);
  return table;
}

const sheets::FieldTable<DocRecord, DocField>& EndDocFields() {
  static const sheets::FieldTable<DocRecord, DocField> table = DocTable(kEndDocNames);
  return table;
}

void ApplyGroupDoc(const TSDDocData& values, const std::vector<DocField>& set, TSDDocData& doc) {
  sheets::ApplyFields(RegDocFields(), values, set, doc);
}
