// What the steps of the CAD4 table pass share: field readers and the order codes.
#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "app/core/export/cad4_export.h"
#include "app/core/export/cad4_table_pass.h"
#include "app/core/export/mapped_row.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "platform/db/query.h"
#include "utils/mik.h"

namespace cad4_tables {

std::optional<std::int32_t> DictionaryCode(std::map<CAD4ExportTableValue, std::optional<std::int32_t>>& known,
                                           CSDRechnik& dictionary, std::int32_t lid, std::int32_t id) {
  const auto [at, added] = known.try_emplace({lid, id});
  if (added) {
    try {
      TSDRechnikData entry;
      dictionary.GetRechnik(id, entry);
      at->second = entry.code;
    } catch (const ESDRechnikMissing&) {
      // An entry the dictionary lacks has no code to write: its field stays empty, as in the map.
    }
  }
  return at->second;
}

void ForEachInCodeOrder(db::Table& rows, const semantic::Columns<TSDRechnikData>& columns,
                        const std::function<void(const TSDRechnikData&)>& take) {
  struct Key {
    std::int32_t eknm, code, id;
  };
  std::vector<Key> keys;
  for (bool row = rows.first(); row; row = rows.next()) {
    TSDRechnikData entry;
    semantic::readRow(rows, columns, entry);
    keys.push_back({entry.eknm, entry.code, RowId(rows)});
  }
  std::sort(keys.begin(), keys.end(),
            [](const Key& a, const Key& b) { return std::tie(a.eknm, a.code, a.id) < std::tie(b.eknm, b.code, b.id); });
  for (const Key& key : keys) {
    if (!rows.findKey({key.id})) continue;
    TSDRechnikData entry;
    semantic::readRow(rows, columns, entry);
    take(entry);
  }
}

}  // namespace cad4_tables

void CCAD4Export::PutMapped(int table, const mapped_row::MappedRow& row) {
  const formatbank::CadTableDef& def = tables_[static_cast<std::size_t>(table)];
  OpenTable(def.name);
  mapped_row::WriteCells(lines_, losses_, def, row.Cells());
}

void CCAD4Export::NumberOrders(Cad4TablePass& pass) {
  // An order whose number an order met before has is written as that one.
  std::unordered_map<std::string, std::int32_t>& byNumber = pass.OrderNumbers;
  ForEachTableLayer([&](int k, const LayerExportFlags&, CSDCadaster& cadastre) {
    if (!cadastre.Database) return;
    db::Table& rows = cad4_tables::KeyedTable(cadastre.Zapovedi());
    for (bool row = rows.first(); row; row = rows.next()) {
      const std::int32_t id = cad4_tables::RowId(rows);
      TSDCadZapovedData order;
      semantic::readRow(rows, semantic::zapovedColumns(), order);
      const auto [first, added] = byNumber.try_emplace(order.zapnum, id + OrderOffsets[static_cast<std::size_t>(k)]);
      pass.OrderCodes[{CurrentLID, id}] = first->second;
    }
    cadastre.Zapovedi().Close();
  });
}
