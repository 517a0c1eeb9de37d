// The working data of one CAD4 table pass and what its table steps share: the table layer loop,
// the key lists and sets, the address list, the codes the orders are written with, and readers of
// register fields by the value conventions of the file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/core/export/cad4_address_data.h"
#include "app/core/export/cad4_table_keys.h"
#include "app/core/export/table_fields.h"
#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/core/semantic/common/register_columns.h"
#include "formatbank/date_time.h"
#include "platform/db/data_set.h"
#include "platform/db/table.h"

class CSDRechnik;

// The ids of a layer's buildings and objects in the order of their numbers.
struct PropertiesInOrder {
  std::vector<std::int32_t> Buildings, Objects;
};

struct Cad4TablePass {
  std::int32_t PostCode = 0;        // of the map; 2147483647 when it is not a number
  std::int32_t CadastreOrders = 0;  // the sum of every table layer's largest order id
  CAD4TableKeys StreetRefs, PropertyRefs, LocalityRefs, OrderRefs, PersonRefs, DocumentRefs, PublisherRefs;
  CAD4TableKeys BuildingRefs;  // in writing order, never sorted
  CAD4TableKeys NamedPersons;  // the owners of the written rights, in every mode
  CAD4IntKeys RepresentativeRefs, RegContourRefs, RegOrderRefs, RegPublisherRefs;
  CAD4WrittenCodes WrittenStreets{100}, WrittenLocalities{100}, WrittenPublishers{100};
  CAD4WrittenTexts WrittenPersons{100}, WrittenOrderNumbers{100};
  CExportAddressList Addresses;
  // The code each order of a table layer and of the regulation plan is written with: that of the
  // first order of its number.
  std::unordered_map<std::string, std::int32_t> OrderNumbers;
  std::map<CAD4ExportTableValue, std::int32_t> OrderCodes;
  std::map<std::int32_t, std::int32_t> RegOrderCodes;
  // The code each document of a table layer is written with: its place in the order the file first
  // names it (rights, restrictions, easements, then the other DOCS rows by id), which is the order
  // its import registers documents in. By register id, a document registered after another but
  // named before it would change its code at every exchange.
  std::map<CAD4ExportTableValue, std::int32_t> DocumentCodes;
  std::int32_t DocumentCode(std::int32_t lid, std::int32_t id) {
    return DocumentCodes.try_emplace({lid, id}, static_cast<std::int32_t>(DocumentCodes.size()) + 1).first->second;
  }
  // Dictionary codes by (layer, row id); none for a row the dictionary lacks.
  std::map<CAD4ExportTableValue, std::optional<std::int32_t>> StreetCodes, LocalityCodes, PublisherCodes;
  // The register values of the layer's rows that the file has no column for.
  table_fields::NotCarriedColumns NotCarried;
  // Met by the step of the land properties, by layer, for the steps of the buildings and objects.
  std::map<int, PropertiesInOrder> OtherProperties;
  // What the property tables do not carry, by layer: said with the layer's APARTS, under it.
  std::map<int, table_fields::NotCarriedColumns> PropertiesNotCarried;
};

namespace cad4_tables {

using namespace table_fields;

// The dictionary code of a row id, remembered per layer; none when the dictionary lacks the row.
std::optional<std::int32_t> DictionaryCode(std::map<CAD4ExportTableValue, std::optional<std::int32_t>>& known,
                                           CSDRechnik& dictionary, std::int32_t lid, std::int32_t id);
// Calls take(entry) with `rows` on its row for each entry of a dictionary's keyed table, in the
// order of EKATTE and code (of ID where those are the same).
void ForEachInCodeOrder(db::Table& rows, const semantic::Columns<TSDRechnikData>& columns,
                        const std::function<void(const TSDRechnikData&)>& take);

}  // namespace cad4_tables
