// The formats the program only imports judged from the first file: a KOR, KPT, Q97 or PAD4 file
// generated from the format's column maps, with a value in every field the map carries, imported
// into a new map as the import dialog runs it. Every register column a map row carries holds the
// file's value turned by the row's rule (a link the row it names, a code the low half of the
// file's identifier, a layer's column the map's settlement); a register column the map does not
// carry stays empty; the primitive keeps the record's own values; and nothing is said but what of
// the file the map leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/core/exchange/column_maps.h"
#include "app/core/exchange/tests/fixture_files.h"
#include "app/core/export/mapped_row.h"
#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/import_filters.h"
#include "app/core/import/pad4_import.h"
#include "app/core/import/point_imports.h"
#include "app/core/import/q97_codes.h"
#include "app/core/import/q97_import.h"
#include "app/core/import/tests/said_lines.h"
#include "app/core/import/tests/scripted_progress.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/geoset_records.h"
#include "app/core/semantic/pad/pad_columns.h"
#include "app/core/semantic/pad/pad_records.h"
#include "app/core/semantic/pad/sd_pad.h"
#include "app/core/semantic/regulation/regulation_records.h"
#include "app/tests/shell/map_document_fixture.h"
#include "layerstore/day_number.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"
#include "platform/db/query.h"

namespace point_first_file_test {

using column_maps::ColumnRow;
using column_maps::RegisterColumn;
using column_maps::Rule;
using fixture_files::TableRows;

constexpr TUWindow kArea{-100000, -100000, 100000, 100000};

struct ImportCase {
  const char* Name;
  const column_maps::FormatMap& (*Map)();
  // The import the dialog makes for the file, into the map's cadastre layer.
  void (*Import)(const std::string& file, TProgressMngrBase* progress, CErrorMngrImpl* errors, CMapDocument* map);
};
void PrintTo(const ImportCase& format, std::ostream* out) { *out << format.Name; }

template <class TImport>
void ImportPoints(const std::string& file, TProgressMngrBase* progress, CErrorMngrImpl* errors, CMapDocument* map) {
  TImport import(file, progress, errors, map, kCadastreLid);
  import.Execute();
}

void ImportQ97(const std::string& file, TProgressMngrBase* progress, CErrorMngrImpl* errors, CMapDocument* map) {
  const TImportFilters filters;
  CQ97Import import(file, progress, errors, map, kCadastreLid, &filters, true);
  import.Execute();
}

void ImportPad4(const std::string& file, TProgressMngrBase* progress, CErrorMngrImpl* errors, CMapDocument* map) {
  CPAD4Import import(file, progress, errors, map);
  import.Execute();
}

// The register's value of a typed column in the row the query stands on, as the column writes it.
template <class Record>
bool ReadAs(const RegisterColumn& column, db::DataSet& row, db::Value& value) {
  if (!column.holds<Record>()) return false;
  Record record{};
  semantic::readRow(row, *static_cast<const semantic::Columns<Record>*>(column.table()), record);
  value = mapped_row::ValueOf(column.of<Record>(), record, row);
  return true;
}

db::Value Stored(const RegisterColumn& column, db::DataSet& row) {
  db::Value v;
  if (ReadAs<TSDGeosetData>(column, row, v) || ReadAs<TSDImotBaseData>(column, row, v) ||
      ReadAs<TSDRegConturiData>(column, row, v) || ReadAs<TSDPadIzdatelData>(column, row, v) ||
      ReadAs<TSDPadUlicaData>(column, row, v) || ReadAs<TSDPadAddressData>(column, row, v) ||
      ReadAs<TSDPadImotData>(column, row, v) || ReadAs<TSDPadSgradaData>(column, row, v) ||
      ReadAs<TSDPadApartData>(column, row, v) || ReadAs<TSDPadPersonData>(column, row, v) ||
      ReadAs<TSDPadImOwnerData>(column, row, v) || ReadAs<TSDPadApOwnerData>(column, row, v))
    return v;
  ADD_FAILURE() << "a register the test does not read, of column " << column.name();
  return v;
}

std::string Shown(const db::Value& v) { return v.isNull() ? "(null)" : v.asString(); }

bool Alike(const db::Value& a, const db::Value& b) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  if (a.isNumber() && b.isNumber()) return std::abs(a.asDouble() - b.asDouble()) < 1e-6;
  return a.asString() == b.asString();
}

// The empty value of a register column: none, an empty text, the type's zero.
bool Empty(const db::Value& v) { return v.isNull() || (v.isNumber() ? v.asDouble() == 0 : v.asString().empty()); }

// The code of a PAD row: the low 32 bits of the file's identifier.
std::int64_t Code(const db::Value& id) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(id.asInt() & 0xFFFFFFFF));
}

class PointFirstFileTest : public shell_test::MapDocumentTest, public ::testing::WithParamInterface<ImportCase> {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    doc_ = &NewMap("Карта", fixture_files::kEkatte);
    ASSERT_TRUE(doc_->GetLayer(kCadastreLid, true));
  }

  // The layer a record lands in: the one its layer type names, else the cadastre.
  static int LidOf(const TableRows& table, const std::vector<db::Value>& row) {
    const std::vector<const ColumnRow*> layer = table.map->Rows("LAYER");
    if (layer.empty()) return kCadastreLid;
    const auto type = static_cast<int>(row[table.map->FieldIndex("LAYER")].asInt());
    return q97_codes::LayerOf(type) == q97_codes::LayerOfType::Regulation ? kRegulationLid : kCadastreLid;
  }
  // Whether a map row's register is the one of the record's layer: a marker is a property in the
  // cadastre and a plan contour in the regulation.
  static bool Applies(const ColumnRow& row, int lid) {
    const std::string_view table = row.registerTable ? row.registerTable : "";
    if (table == "RegConturi") return lid == kRegulationLid;
    if (table == "IMOTI") return lid == kCadastreLid;
    return true;
  }
  std::shared_ptr<db::Database> Database(bool pad, int lid) {
    if (pad) return doc_->RegisterOf<CSDCadaster>(kCadastreLid)->GetPad()->Database;
    return doc_->RegisterOf(lid)->Database;
  }

  // The primitive of a graphic record at its place: a point, or a contour's marker.
  TPrimitive* Primitive(const TableRows& table, const std::vector<db::Value>& row, int lid) {
    TLayer* layer = doc_->Map.GetLayer(lid);
    if (!layer) return nullptr;
    const double x = row[table.map->FieldIndex("X")].asDouble(), y = row[table.map->FieldIndex("Y")].asDouble();
    const bool marker = std::string_view(table.map->table->name) == "MARKER";
    if (marker) {
      auto* pg = layer->Get_PG();
      for (bool at = pg->FindFirst(kArea, 1, nullptr); at; at = pg->FindNext())
        if (std::abs(pg->Get_Pos().x - x) < 1e-3 && std::abs(pg->Get_Pos().y - y) < 1e-3) return pg;
      return nullptr;
    }
    auto* gs = static_cast<TPrimitiveGS*>(layer->Get_Prim(prim_kind::GeoPoint));
    for (bool at = gs->FindFirst(kArea, 1, nullptr); at; at = gs->FindNext())
      if (std::abs(gs->Get_Pos().x - x) < 1e-3 && std::abs(gs->Get_Pos().y - y) < 1e-3) return gs;
    return nullptr;
  }

  // The record's own values on its primitive: its dates, height and classes.
  void ExpectOwn(const TableRows& table, const std::vector<db::Value>& row, TPrimitive& primitive,
                 const std::string& where) {
    struct Own {
      const char* field;
      double (*of)(TPrimitive&);
    };
    static const Own kOwn[] = {
        {"BIRTH", [](TPrimitive& p) { return static_cast<double>(p.Get_BirthDate()); }},
        {"DEATH", [](TPrimitive& p) { return static_cast<double>(p.Get_DeathDate()); }},
        {"H", [](TPrimitive& p) { return static_cast<TPrimitiveGS&>(p).Get_Height(); }},
        {"SIGNCLASS", [](TPrimitive& p) { return static_cast<double>(static_cast<TPrimitiveGS&>(p).Get_SBClass()); }},
        {"POINTCLASS", [](TPrimitive& p) { return static_cast<double>(static_cast<TPrimitiveGS&>(p).Get_SBClass()); }},
        {"HEIGHTCLASS",
         [](TPrimitive& p) { return static_cast<double>(static_cast<TPrimitiveGS&>(p).Get_HeightClass()); }},
    };
    for (const Own& own : kOwn) {
      if (table.map->Rows(own.field).empty()) continue;
      const db::Value& given = row[table.map->FieldIndex(own.field)];
      // No death date is a primitive alive for ever.
      const double none = std::string_view(own.field) == "DEATH" ? day_number::ToDate(day_number::kAlive) : 0.0;
      EXPECT_DOUBLE_EQ(given.isNull() ? none : given.asDouble(), own.of(primitive)) << where << " " << own.field;
    }
  }

  // The register row of a PAD record: by the code of its identifier, or by the rows it links.
  std::string PadWhere(const fixture_files::Fixture& fixture, const TableRows& table,
                       const std::vector<db::Value>& row) {
    std::string where;
    for (const ColumnRow& r : table.map->rows) {
      if (r.field == nullptr || r.column.empty()) continue;
      const db::Value& v = row[table.map->FieldIndex(r.field->name)];
      std::string condition;
      if (r.rule == Rule::Own) condition = std::string(r.column.name()) + " = " + std::to_string(Code(v));
      if (r.rule == Rule::Link)
        condition = std::string(r.column.name()) + " = (SELECT ID FROM " + LinkedTable(fixture, v) +
                    " WHERE CODE = " + std::to_string(Code(v)) + ")";
      if (!condition.empty()) where += (where.empty() ? " WHERE " : " AND ") + condition;
    }
    return where;
  }
  // The register table of the row a PAD link names: the table whose identifier it is.
  static std::string LinkedTable(const fixture_files::Fixture& fixture, const db::Value& id) {
    for (const TableRows& t : fixture.tables)
      for (const ColumnRow& r : t.map->rows)
        if (r.rule == Rule::Own && r.field != nullptr && r.field->key == 1)
          for (const std::vector<db::Value>& other : t.rows)
            if (other[t.map->FieldIndex(r.field->name)].asInt() == id.asInt()) return r.registerTable;
    ADD_FAILURE() << "a link to no row: " << Shown(id);
    return "NONE";
  }

  std::vector<std::string> Said() const { return said_lines::Lines(lists_); }

  CMapDocument* doc_ = nullptr;
  ScriptedProgress progress_;
  TImportErrorLists lists_{"first"};
  CErrorMngrImpl sink_{lists_};
};

TEST_P(PointFirstFileTest, EveryCarriedValueReachesItsRegisterColumnAndNothingIsSaid) {
  const column_maps::FormatMap& map = GetParam().Map();
  const fixture_files::Fixture fixture = fixture_files::Fill(map, "");
  const std::string file = (dir_ / "first").string();
  fixture_files::Write(fixture, file);
  if (const char* keep = std::getenv("TRV_KEEP_FIRST_FILE"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
  GetParam().Import(file, &progress_, &sink_, doc_);
  // Of a file of valid values the import says only what of it the map leaves behind, each column so
  // left once.
  std::vector<std::string> leftBehind;
  for (const column_maps::TableMap& table : map.tables)
    for (const ColumnRow& row : table.rows)
      if (row.field != nullptr && row.rule == Rule::NotCarried)
        leftBehind.push_back(std::string("Таблица ") + table.table->name + ", колона " + row.field->name + ":");
  std::vector<std::string> said = Said();
  for (const std::string& column : leftBehind) {
    const auto line =
        std::find_if(said.begin(), said.end(), [&](const std::string& l) { return l.starts_with(column); });
    EXPECT_NE(said.end(), line) << column << " the map does not carry, and nothing says so";
    if (line != said.end()) said.erase(line);
  }
  EXPECT_EQ(std::vector<std::string>{}, said) << "said of a file of valid values";
  const bool pad = std::string_view(map.name) == "PAD4";

  for (const TableRows& table : fixture.tables) {
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
      const std::vector<db::Value>& row = table.rows[r];
      const std::string where = std::string(table.map->table->name) + " row " + std::to_string(r + 1);
      const int lid = pad ? kCadastreLid : LidOf(table, row);
      std::string condition;
      if (pad) {
        condition = PadWhere(fixture, table, row);
      } else {
        TPrimitive* primitive = Primitive(table, row, lid);
        ASSERT_NE(nullptr, primitive) << where << ": no primitive at its place";
        ExpectOwn(table, row, *primitive, where);
        condition = " WHERE GR_ID = " + std::to_string(primitive->Get_Info());
      }
      for (const ColumnRow& mapRow : table.map->rows) {
        if (mapRow.column.empty() || !Applies(mapRow, lid)) continue;
        const std::string column = where + " " + (mapRow.field ? mapRow.field->name : "-") + " -> " +
                                   mapRow.registerTable + "." + std::string(mapRow.column.name());
        db::Query stored(Database(pad, lid), std::string("SELECT * FROM ") + mapRow.registerTable + condition);
        stored.open();
        ASSERT_TRUE(stored.first()) << column << ": no register row";
        const db::Value got = Stored(mapRow.column, stored);
        EXPECT_FALSE(stored.next()) << column << ": more than one register row";
        const db::Value given = mapRow.field ? row[table.map->FieldIndex(mapRow.field->name)] : db::Value();
        switch (mapRow.rule) {
          case Rule::NotCarried:
            if (mapRow.field == nullptr) {
              EXPECT_TRUE(Empty(got)) << column << ": not carried, yet " << Shown(got);
            }
            break;
          case Rule::Layer: EXPECT_EQ(fixture_files::kEkatte, got.asInt()) << column; break;
          case Rule::Own: EXPECT_EQ(Code(given), got.asInt()) << column; break;
          case Rule::Link: {
            db::Query linked(Database(pad, lid), "SELECT CODE FROM " + LinkedTable(fixture, given) +
                                                     " WHERE ID = " + std::to_string(got.asInt()));
            linked.open();
            ASSERT_TRUE(linked.first()) << column << ": names no row";
            EXPECT_EQ(Code(given), linked.field(0).asInt()) << column;
            break;
          }
          default: {
            const db::Value want = column_maps::FromFile(mapRow, given);
            EXPECT_TRUE(Alike(want, got)) << column << ": the file had " << Shown(given) << ", the register "
                                          << Shown(got) << " for " << Shown(want);
          }
        }
      }
    }
  }
}

const ImportCase kImports[] = {
    {"KOR", &column_maps::KorMap, &ImportPoints<CKORImport>},
    {"KPT", &column_maps::KptMap, &ImportPoints<CKPTImport>},
    {"Q97", &column_maps::Q97Map, &ImportQ97},
    {"PAD4", &column_maps::Pad4Map, &ImportPad4},
};

INSTANTIATE_TEST_SUITE_P(Formats, PointFirstFileTest, ::testing::ValuesIn(kImports),
                         [](const ::testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.Name); });

}  // namespace point_first_file_test
