// The building blocks of the column maps: a row as written in a map's table (the format column by
// name), the register columns by register, and the register tables a format exchanges.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "app/core/exchange/column_maps.h"

namespace column_maps::map_rows {

// A register column with the name of its table as the user is told of it.
struct Named {
  RegisterColumn column;
  const char* table = nullptr;
};

struct Spec {
  const char* field;  // the format column; null for a register column the format has no place for
  Named column;
  Rule rule;
  Classifier classifier = Classifier::None;
  const char* reason = nullptr;
  const char* unmodelled = nullptr;
  const char* label = nullptr;
  Form form = Form::Declared;
  bool filled = false;
};

// The row written in the form `form`.
Spec InForm(Form form, Spec row);

// A format column not carried that the format fills with its kind's empty value all the same.
Spec Filled(Spec row);

// A column of a register's table that its record does not hold, not carried by the format.
Spec Outside(const char* table, const char* column);

// The table's map: each format column named is looked up in the table; a name the table lacks is
// a fault of the map.
TableMap Table(const formatbank::CadTableDef& table, const std::vector<Spec>& rows);

Named number(std::string_view name);
Named area(std::string_view name);
Named common(std::string_view name);
Named land(std::string_view name);
Named building(std::string_view name);
Named object(std::string_view name);
Named doc(std::string_view name);
Named ogr(std::string_view name);
Named servitut(std::string_view name);
Named person(std::string_view name);
Named pravo(std::string_view name);
Named zapoved(std::string_view name);
Named history(std::string_view name);
Named historyDay(std::string_view name);
Named locality(std::string_view name);
Named street(std::string_view name);
Named issuer(std::string_view name);
Named podotdel(std::string_view name);
Named regContur(std::string_view name);
Named regContourLink(std::string_view name);
Named regContourEnd(std::string_view name);
Named otrejdane(std::string_view name);
Named priMesto(std::string_view name);
Named regZapoved(std::string_view name);
Named regOrderDocument(std::string_view name);
Named regIssuer(std::string_view name);

// The rows of format columns that hold no register value.
std::vector<Spec> NoRegisterRows(std::initializer_list<const char*> fields);

// The rows the formats share: a dictionary of streets (NULIC, TYPE, NAME), of localities (MESTNOST
// and `name`) and of issuers (DOCIZD, IME) as the plain formats hold them; what of an object a
// format without a table of objects does not carry; a forest subdivision (with the file's BEG_DATE
// and END_DATE where it has them).
std::vector<Spec> PlainStreetRows();
std::vector<Spec> PlainLocalityRows(const char* name);
std::vector<Spec> PlainIssuerRows();
std::vector<Spec> ObjectNotCarriedRows();
// What the files that number their properties (CAD1, CAD2) share: a property's number,
// classifications of Ordinance 5, street and numbers, and what of it they do not carry; a right's
// property, object, owner, share and document, which hold ownership only; an owner's address and
// what of him they do not carry; a building's number, construction, function of Ordinance 5,
// year and floors.
std::vector<Spec> NumberedPropertyRows();
// An owner's address and whether he is dead, as every plain file holds them.
std::vector<Spec> OwnerAddressRows();
std::vector<Spec> NumberedRightRows();
std::vector<Spec> NumberedPersonRows();
std::vector<Spec> NumberedBuildingRows();
std::vector<Spec> SubdivisionRows(bool fileDates);
// The rows of `first`, then those of `then`.
std::vector<Spec> Joined(std::vector<Spec> first, const std::vector<Spec>& then);

// The register tables of the cadastre, the forestry subdivisions and the regulation plan.
std::vector<RegisterTable> CadastreTables();
// Those of the cadastre but `left`, which the format has no table for.
std::vector<RegisterTable> CadastreTablesBut(std::string_view left);
RegisterTable ForestryTable();
std::vector<RegisterTable> RegulationTables();

}  // namespace column_maps::map_rows
