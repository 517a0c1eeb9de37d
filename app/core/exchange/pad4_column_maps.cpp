// The PAD4 file's tables against the PAD registers, one map per table in the file's table order.
// The file names its rows by 64-bit identifiers, of which a row keeps the low 32 bits as its CODE,
// and a row names another by its identifier; every text is in the file's code page.
#include "app/core/exchange/column_map_rows.h"
#include "app/core/exchange/column_maps.h"
#include "app/core/semantic/pad/pad_columns.h"
#include "formatbank/pad4_tables.h"

namespace column_maps {

namespace {

using namespace map_rows;

template <class Record>
Named PadOf(const char* table, const semantic::Columns<Record>& columns, std::string_view name) {
  return {RegisterColumn(columns, name), table};
}

Named padIzdatel(std::string_view n) { return PadOf("IZDATELI", semantic::padIzdatelColumns(), n); }
Named padUlica(std::string_view n) { return PadOf("ULIC", semantic::padUlicaColumns(), n); }
Named padAddress(std::string_view n) { return PadOf("ADDRESS", semantic::padAddressColumns(), n); }
Named padImot(std::string_view n) { return PadOf("IMOTI", semantic::padImotColumns(), n); }
Named padSgrada(std::string_view n) { return PadOf("SGRADI", semantic::padSgradaColumns(), n); }
Named padApart(std::string_view n) { return PadOf("APARTS", semantic::padApartColumns(), n); }
Named padPerson(std::string_view n) { return PadOf("PERSONS", semantic::padPersonColumns(), n); }
Named padImOwner(std::string_view n) { return PadOf("IM_OWN", semantic::padImOwnerColumns(), n); }
Named padApOwner(std::string_view n) { return PadOf("AP_OWN", semantic::padApOwnerColumns(), n); }

std::vector<Spec> Pad4IssuerRows() {
  return {{"ID", padIzdatel("CODE"), Rule::Own}, {"IME", padIzdatel("NAME"), Rule::MikText}};
}

std::vector<Spec> Pad4StreetRows() {
  return {
      {"ID", padUlica("CODE"), Rule::Own},       {"TYPE", padUlica("TYPE"), Rule::MikText},
      {"NAME", padUlica("NAME"), Rule::MikText}, {"EKATTE", padUlica("EKATTE"), Rule::MikText},
      {"GRAO", padUlica("GRAO"), Rule::MikText},
  };
}

std::vector<Spec> Pad4AddressRows() {
  return {
      {"ID", padAddress("CODE"), Rule::Own},
      {"NULIC", padAddress("ULIC_ID"), Rule::Link},
      {"ADDRNUM", padAddress("ADDRNUM"), Rule::MikText},
      {"ADDRWH", padAddress("ADDRWH"), Rule::MikText},
      {"MAHALA", padAddress("MAHALA"), Rule::MikText},
  };
}

std::vector<Spec> Pad4PropertyRows() {
  return {
      {"ID", padImot("CODE"), Rule::Own},
      {"VID", padImot("VID"), Rule::Same},
      {"NOMER1", padImot("NOMER1"), Rule::MikText},
      {"KVARTAL", padImot("KVARTAL"), Rule::MikText},
      {"PARCEL", padImot("PARCEL"), Rule::MikText},
      {"GODCAD", padImot("GODCAD"), Rule::Same},
      {"GODREG", padImot("GODREG"), Rule::Same},
      {"DOCAREA", padImot("DOCAREA"), Rule::Same},
      {"DOCTYPE", padImot("DOCTYPE"), Rule::MikText},
      {"DOCNO", padImot("DOCNO"), Rule::MikText},
      {"DOCDATE", padImot("DOCDATE"), Rule::Same},
      {"DOCIZD", padImot("DOCIZD_ID"), Rule::Link},
      {"ADDRCODE", padImot("ADDRESS_ID"), Rule::Link},
      {"ADDRALL", padImot("ADDRALL"), Rule::MikText},
  };
}

std::vector<Spec> Pad4BuildingRows() {
  return {
      {"ID", padSgrada("CODE"), Rule::Own},      {"IMOT", padSgrada("IMOT_ID"), Rule::Link},
      {"NOMER", padSgrada("NOMER"), Rule::Same}, {"ET", padSgrada("ET"), Rule::Same},
      {"ET1", padSgrada("ET1"), Rule::Same},
  };
}

std::vector<Spec> Pad4ApartmentRows() {
  return {
      {"ID", padApart("CODE"), Rule::Own},           {"SGRADA", padApart("SGRADA_ID"), Rule::Link},
      {"NOMER", padApart("NOMER"), Rule::Same},      {"VID", padApart("VID"), Rule::MikText},
      {"PREDN", padApart("PREDN"), Rule::MikText},   {"CONSTR", padApart("CONSTR"), Rule::Same},
      {"GODINA", padApart("GODINA"), Rule::Same},    {"VIDS", padApart("VIDS"), Rule::Same},
      {"DOCAREA", padApart("DOCAREA"), Rule::Same},  {"DOPS", padApart("DOPS"), Rule::MikText},
      {"ADDRET", padApart("ADDRET"), Rule::MikText}, {"ADDRAP", padApart("ADDRAP"), Rule::MikText},
  };
}

std::vector<Spec> Pad4PersonRows() {
  return {
      {"ID", padPerson("CODE"), Rule::Own},
      {"EGNBSTAT", padPerson("EGNBSTAT"), Rule::MikText},
      {"SUBTYPE", padPerson("SUBTYPE"), Rule::Same},
      {"NAME", padPerson("NAME"), Rule::MikText},
      {"NSTATE", padPerson("NSTATE"), Rule::MikText},
      {"ADDRCODE", padPerson("ADDR_ID"), Rule::Link},
      {"ADDRET", padPerson("ADDRET"), Rule::MikText},
      {"ADDRAP", padPerson("ADDRAP"), Rule::MikText},
      {"ADDRALL", padPerson("ADDRALL"), Rule::MikText},
  };
}

std::vector<Spec> Pad4PropertyOwnerRows() {
  return {
      {"IMOT", padImOwner("IMOT_ID"), Rule::Link},      {"PERSON", padImOwner("PERSON_ID"), Rule::Link},
      {"DOCID1", padImOwner("DOCID1"), Rule::Same},     {"DOCID2", padImOwner("DOCID2"), Rule::Same},
      {"BEG_DATE", padImOwner("BEG_DATE"), Rule::Same},
  };
}

std::vector<Spec> Pad4ApartmentOwnerRows() {
  return {
      {"APART", padApOwner("APART_ID"), Rule::Link},
      {"PERSON", padApOwner("PERSON_ID"), Rule::Link},
      {"DOCID1", padApOwner("DOCID1"), Rule::Same},
      {"DOCID2", padApOwner("DOCID2"), Rule::Same},
  };
}

}  // namespace

const FormatMap& Pad4Map() {
  using namespace formatbank;
  static const FormatMap map = [] {
    const std::span<const CadTableDef> t = Pad4Tables();
    FormatMap m{"PAD4", {}, {}};
    m.tables = {
        Table(t[padIZDATELI], Pad4IssuerRows()),       Table(t[padULIC], Pad4StreetRows()),
        Table(t[padADDRESS], Pad4AddressRows()),       Table(t[padIMOTI], Pad4PropertyRows()),
        Table(t[padSGRADI], Pad4BuildingRows()),       Table(t[padAPARTS], Pad4ApartmentRows()),
        Table(t[padPERSONS], Pad4PersonRows()),        Table(t[padIM_OWN], Pad4PropertyOwnerRows()),
        Table(t[padAP_OWN], Pad4ApartmentOwnerRows()),
    };
    m.exchanged = {
        {"IZDATELI", semantic::padIzdatelColumns()}, {"ULIC", semantic::padUlicaColumns()},
        {"ADDRESS", semantic::padAddressColumns()},  {"IMOTI", semantic::padImotColumns()},
        {"SGRADI", semantic::padSgradaColumns()},    {"APARTS", semantic::padApartColumns()},
        {"PERSONS", semantic::padPersonColumns()},   {"IM_OWN", semantic::padImOwnerColumns()},
        {"AP_OWN", semantic::padApOwnerColumns()},
    };
    return m;
  }();
  return map;
}

}  // namespace column_maps
