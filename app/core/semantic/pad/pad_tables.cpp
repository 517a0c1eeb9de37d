// The PAD tables as data. References between them are plain integer columns: no secondary index
// and no referential integrity.
#include "app/core/semantic/pad/pad_tables.h"

namespace semantic {
namespace {

using db::FieldType;

constexpr FieldType kAuto = FieldType::AutoInc;
constexpr FieldType kInt = FieldType::Integer;
constexpr FieldType kText = FieldType::String;
constexpr FieldType kNumber = FieldType::Float;
constexpr FieldType kDate = FieldType::Date;
constexpr bool kRequired = true;

TableDef table(std::string name, std::vector<db::FieldDef> fields, std::string_view key = "ID") {
  return {std::move(name), std::move(fields), {{"", db::splitFieldList(key), true, true, false}}, {}, false, false, {}};
}

std::vector<TableDef> makeTables() {
  std::vector<TableDef> t;
  t.push_back(table("IZDATELI", {{"ID", kAuto}, {"CODE", kInt}, {"NAME", kText, 15, kRequired}}));
  t.push_back(table("ULIC", {{"ID", kAuto},
                             {"CODE", kInt},
                             {"TYPE", kText, 4},
                             {"NAME", kText, 45, kRequired},
                             {"EKATTE", kText, 5},
                             {"GRAO", kText, 10}}));
  t.push_back(table("ADDRESS", {{"ID", kAuto},
                                {"CODE", kInt},
                                {"ULIC_ID", kInt},
                                {"ADDRNUM", kText, 4},
                                {"ADDRWH", kText, 4},
                                {"MAHALA", kText, 15}}));
  t.push_back(table("IMOTI", {{"ID", kAuto},
                              {"CODE", kInt, 0, kRequired},
                              {"VID", kInt},
                              {"NOMER1", kText, 10},
                              {"KVARTAL", kText, 10},
                              {"PARCEL", kText, 11},
                              {"GODCAD", kInt},
                              {"GODREG", kInt},
                              {"DOCAREA", kNumber},
                              {"DOCTYPE", kText, 20},
                              {"DOCNO", kText, 20},
                              {"DOCDATE", kDate},
                              {"DOCIZD_ID", kInt},
                              {"ADDRESS_ID", kInt},
                              {"ADDRALL", kText, 255}}));
  t.push_back(table("SGRADI", {{"ID", kAuto},
                               {"CODE", kInt, 0, kRequired},
                               {"IMOT_ID", kInt},
                               {"NOMER", kInt, 0, kRequired},
                               {"ET", kInt},
                               {"ET1", kInt}}));
  t.push_back(table("APARTS", {{"ID", kAuto},
                               {"CODE", kInt},
                               {"SGRADA_ID", kInt},
                               {"NOMER", kInt},
                               {"VID", kText, 35},
                               {"PREDN", kText, 15},
                               {"CONSTR", kInt},
                               {"GODINA", kInt},
                               {"VIDS", kInt},
                               {"DOCAREA", kNumber},
                               {"DOPS", kText, 80},
                               {"ADDRET", kText, 4},
                               {"ADDRAP", kText, 4}}));
  t.push_back(table("PERSONS", {{"ID", kAuto},
                                {"CODE", kInt},
                                {"EGNBSTAT", kText, 15},
                                {"SUBTYPE", kInt},
                                {"NAME", kText, 45},
                                {"NSTATE", kText, 2},
                                {"ADDR_ID", kInt},
                                {"ADDRET", kText, 4},
                                {"ADDRAP", kText, 4},
                                {"ADDRALL", kText, 255}}));
  t.push_back(table("IM_OWN",
                    {{"IMOT_ID", kInt, 0, kRequired},
                     {"PERSON_ID", kInt, 0, kRequired},
                     {"DOCID1", kInt},
                     {"DOCID2", kNumber},
                     {"BEG_DATE", kDate}},
                    "IMOT_ID;PERSON_ID"));
  t.push_back(table(
      "AP_OWN",
      {{"APART_ID", kInt, 0, kRequired}, {"PERSON_ID", kInt, 0, kRequired}, {"DOCID1", kInt}, {"DOCID2", kNumber}},
      "APART_ID;PERSON_ID"));
  return t;
}

}  // namespace

const std::vector<TableDef>& padTables() {
  static const std::vector<TableDef> tables = makeTables();
  return tables;
}

}  // namespace semantic
