// The window's dictionary sets from the database.
#include "app/gui/shell/clf_set_fill.h"

#include <QString>

#include "app/core/semantic/cadastre/sd_rechnik.h"
#include "platform/db/data_set.h"
#include "platform/db/field.h"

namespace {

// Both fillers rebuild a TClfDataSet from scratch: they clear it, add an entry for each element in
// the order the source yields it, and call UpdateControls once after the last one. Texts pass from
// std::string to QString as UTF-8, and a null column becomes an empty QString.
QString Utf8(const std::string& text) { return QString::fromStdString(text); }

QString TextOf(db::DataSet& rows, const char* column) {
  const db::Field& field = rows.fieldByName(column);
  return field.isNull() ? QString() : Utf8(field.asString());
}

}  // namespace

void FillFromRechnik(CSDRechnik& dictionary, TClfDataSet& set, bool withPrefix) {
  set.Clear();
  dictionary.OpenList();
  std::int32_t id = 0;
  TSDRechnikData element;
  while (dictionary.NextInList(id, element))
    set.Add({id, element.code, {}, withPrefix ? Utf8(element.prefix) : QString(), Utf8(element.name)});
  set.UpdateControls();
}

void FillFromRows(db::DataSet& rows, const ClfColumns& columns, TClfDataSet& set) {
  set.Clear();
  for (rows.first(); !rows.eof(); rows.next()) {
    TClfData entry;
    entry.ID = static_cast<int>(rows.fieldByName(columns.id).asInt());
    entry.TextNumber = TextOf(rows, columns.textNumber);
    // With no prefix column named there is nothing to look up, so entry.Prefix keeps its default.
    if (columns.prefix) entry.Prefix = TextOf(rows, columns.prefix);
    entry.Name = TextOf(rows, columns.name);
    set.Add(entry);
  }
  set.UpdateControls();
}
