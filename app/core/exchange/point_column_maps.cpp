// The point files' records against the registers: a KOR or KPT point, and the Q97 records that
// carry register rows (a contour's marker, a single point, a geodetic point, a terrain point). The files have no
// tables; a record's fields are the values its reader hands over, in their order. Their geometry
// is the primitive's own; the point's number and accuracies go to the register of points, a
// contour's number to the property or the plan contour it names.
#include <initializer_list>
#include <iterator>

#include "app/core/exchange/column_map_rows.h"
#include "app/core/exchange/column_maps.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/common/geoset_records.h"
#include "app/core/semantic/regulation/regulation_columns.h"

namespace column_maps {

namespace {

using formatbank::ValueKind;
using namespace map_rows;

constexpr formatbank::TableFieldDef Whole(const char* name) {
  return {name, 'N', 9, 0, 0, nullptr, ValueKind::Integer, false};
}
constexpr formatbank::TableFieldDef Real(const char* name) {
  return {name, 'N', 12, 3, 0, nullptr, ValueKind::Real, false};
}
constexpr formatbank::TableFieldDef Day(const char* name) {
  return {name, 'D', 10, 0, 0, nullptr, ValueKind::Date, false};
}

const formatbank::TableFieldDef kKorPoint[] = {Whole("NUMBER"), Whole("TYPE"),        Whole("SIGNCLASS"), Real("X"),
                                               Real("Y"),       Whole("HEIGHTCLASS"), Real("H"),          Real("MX"),
                                               Real("MY"),      Real("NINTH"),        Real("MH")};
const formatbank::TableFieldDef kKptPoint[] = {Whole("NUMBER"), Whole("TYPE"), Real("X"), Real("Y"), Real("H")};
const formatbank::TableFieldDef kQ97Marker[] = {
    Whole("PREFIX"), Whole("DISTRICT"), Whole("PROPERTY"), Whole("BUILDING"), Whole("KIND"),
    Real("X"),       Real("Y"),         Day("BIRTH"),      Day("DEATH"),      Whole("LAYER")};
const formatbank::TableFieldDef kQ97Single[] = {Whole("NUMBER"), Whole("CODE"), Real("X"),     Real("Y"),
                                                Day("BIRTH"),    Day("DEATH"),  Whole("LAYER")};
const formatbank::TableFieldDef kQ97Geodetic[] = {
    Whole("NUMBER"), Whole("CODE"), Whole("POINTCLASS"), Whole("HEIGHTCLASS"), Real("X"),    Real("Y"),     Real("H"),
    Real("MX"),      Real("MY"),    Real("MH"),          Day("BIRTH"),         Day("DEATH"), Whole("LAYER")};

const formatbank::TableFieldDef kQ97Terrain[] = {Whole("NUMBER"), Real("X"),    Real("Y"),     Real("H"),
                                                 Day("BIRTH"),    Day("DEATH"), Whole("LAYER")};

const formatbank::CadTableDef kKorRecords[] = {{"POINT", kKorPoint, std::size(kKorPoint)}};
const formatbank::CadTableDef kKptRecords[] = {{"POINT", kKptPoint, std::size(kKptPoint)}};
const formatbank::CadTableDef kQ97Records[] = {{"MARKER", kQ97Marker, std::size(kQ97Marker)},
                                               {"V", kQ97Single, std::size(kQ97Single)},
                                               {"GEO", kQ97Geodetic, std::size(kQ97Geodetic)},
                                               {"T", kQ97Terrain, std::size(kQ97Terrain)}};

Named geoset(std::string_view name) { return {RegisterColumn(semantic::geosetColumns(), name), "GEOSETS"}; }

// The primitive's own values: its place, classes and dates, and the layer it goes to.
std::vector<Spec> OwnRows(std::initializer_list<const char*> fields) {
  std::vector<Spec> rows;
  for (const char* f : fields) rows.push_back({f, {}, Rule::Own});
  return rows;
}

// What of a point the files do not carry; with `measures` its accuracies too.
std::vector<Spec> PointNotCarriedRows(bool measures) {
  std::vector<Spec> rows = {
      {nullptr, geoset("DESCR"), Rule::NotCarried},     {nullptr, geoset("POSTR"), Rule::NotCarried},
      {nullptr, geoset("IZRAVNENA"), Rule::NotCarried}, {nullptr, geoset("MST"), Rule::NotCarried},
      {nullptr, geoset("MSG"), Rule::NotCarried},       {nullptr, geoset("SGN"), Rule::NotCarried},
      {nullptr, geoset("CEN"), Rule::NotCarried},       {nullptr, geoset("ONO"), Rule::NotCarried},
  };
  if (measures)
    for (const char* m : {"MX", "MY", "MH"}) rows.push_back({nullptr, geoset(m), Rule::NotCarried});
  return rows;
}

// The point's number as the register's text, and (in the files that have them) its accuracies;
// a value the file lacks stays empty, never 0.
std::vector<Spec> PointRows(bool measures) {
  std::vector<Spec> rows = {{"NUMBER", geoset("NOMER"), Rule::Same}};
  if (measures)
    for (const char* m : {"MX", "MY", "MH"}) rows.push_back({m, geoset(m), Rule::Same});
  return Joined(rows, PointNotCarriedRows(!measures));
}

// A contour's marker: a property's number in the cadastre, a plan contour's in the regulation.
std::vector<Spec> MarkerRows() {
  return Joined(OwnRows({"KIND", "X", "Y", "BIRTH", "DEATH", "LAYER"}),
                {
                    {"DISTRICT", number("IDENTM"), Rule::Same},
                    {"PROPERTY", number("IDENTI"), Rule::Same},
                    {"BUILDING", number("IDENTN"), Rule::Same},
                    {nullptr, number("EKNM"), Rule::Layer},
                    {nullptr, number("IDENTA"), Rule::NotCarried},
                    {"PREFIX", regContur("regnum"), Rule::Same},
                    {"DISTRICT", regContur("regkv"), Rule::Same},
                    {"PROPERTY", regContur("regpar"), Rule::Same},
                    {"BUILDING", regContur("regnn"), Rule::Same},
                    {nullptr, regContur("eknm"), Rule::Layer},
                    {nullptr, regContur("regdate"), Rule::NotCarried},
                    {nullptr, regContur("regzap"), Rule::NotCarried},
                    {nullptr, regContur("enddate"), Rule::NotCarried},
                    {nullptr, regContur("otr"), Rule::NotCarried},
                    {nullptr, regContur("nzastr"), Rule::NotCarried},
                    {nullptr, regContur("hzastr"), Rule::NotCarried},
                    {nullptr, regContur("codmer"), Rule::NotCarried},
                    {nullptr, regContur("comment"), Rule::NotCarried},
                });
}

std::vector<RegisterTable> PointTables() { return {{"GEOSETS", semantic::geosetColumns()}}; }

}  // namespace

std::span<const formatbank::CadTableDef> KorRecords() { return kKorRecords; }
std::span<const formatbank::CadTableDef> KptRecords() { return kKptRecords; }
std::span<const formatbank::CadTableDef> Q97Records() { return kQ97Records; }

const FormatMap& KorMap() {
  static const FormatMap map = [] {
    FormatMap m{"KOR", {}, PointTables()};
    m.tables = {Table(kKorRecords[0],
                      Joined(OwnRows({"TYPE", "SIGNCLASS", "X", "Y", "HEIGHTCLASS", "H", "NINTH"}), PointRows(true)))};
    return m;
  }();
  return map;
}

const FormatMap& KptMap() {
  static const FormatMap map = [] {
    // A point read again keeps the accuracies it has.
    FormatMap m{"KPT", {}, PointTables()};
    m.tables = {Table(kKptRecords[0], Joined(OwnRows({"TYPE", "X", "Y", "H"}), PointRows(false)))};
    return m;
  }();
  return map;
}

const FormatMap& Q97Map() {
  static const FormatMap map = [] {
    FormatMap m{"Q97", {}, PointTables()};
    m.exchanged.push_back({"IMOTI", semantic::imotNumberColumns()});
    m.exchanged.push_back({"RegConturi", semantic::regConturColumns()});
    m.tables = {
        Table(kQ97Records[0], MarkerRows()),
        // A single point has its number alone.
        Table(kQ97Records[1], Joined(OwnRows({"CODE", "X", "Y", "BIRTH", "DEATH", "LAYER"}), PointRows(false))),
        Table(kQ97Records[2],
              Joined(OwnRows({"CODE", "POINTCLASS", "HEIGHTCLASS", "X", "Y", "H", "BIRTH", "DEATH", "LAYER"}),
                     PointRows(true))),
        // A terrain point has its number and height alone.
        Table(kQ97Records[3], Joined(OwnRows({"X", "Y", "H", "BIRTH", "DEATH", "LAYER"}), PointRows(false))),
    };
    return m;
  }();
  return map;
}

}  // namespace column_maps
