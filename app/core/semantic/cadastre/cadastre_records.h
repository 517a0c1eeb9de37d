// The plain records through which the rows of the cadastre registers other than the properties
// cross between their tables and the rest of the program (the properties' are in imot_records.h).
// A record never holds the row's ID. Apart from the registers, so that the registers' column tables
// (cadastre_columns.h) see them without seeing the registers.
#pragma once

#include <cstdint>
#include <string>

#include "app/core/semantic/cadastre/imot_records.h"
#include "app/core/semantic/common/geoset_records.h"
#include "utils/missing_values.h"

// One document without its ID; dates are day numbers, an unset one 0.
struct TSDDocData {
  std::int32_t eknm = 0;
  std::int32_t doccod = 0;
  std::int32_t doctype = 0;
  std::string docnum;
  double docdate = 0;
  std::string doctom;
  std::string docdelo;
  std::string docreg;
  std::string docbook;
  double regdate = 0;
  std::int32_t izdatel = 0;
  std::string comment;
  friend bool operator==(const TSDDocData&, const TSDDocData&) = default;
};

// One restriction of a property (table OGR) without its ID.
struct TSDOgrData {
  std::int32_t imot_id = 0;
  OptionalInt ogrtype;
  OptionalDate regdate;
  std::int32_t regdoc = 0;
  OptionalDate enddate;
  std::int32_t enddoc = 0;  // 0: none
  OptionalInt status;
  friend bool operator==(const TSDOgrData&, const TSDOgrData&) = default;
};

// One easement (table SERVITUTI) without its ID: the main property and the subordinate one.
struct TSDServData {
  std::int32_t imot_id = 0;
  std::int32_t imot_id1 = 0;
  OptionalInt servtype;
  OptionalDate regdate;
  std::int32_t regdoc = 0;
  OptionalDate enddate;
  std::int32_t enddoc = 0;  // 0: none
  OptionalDouble width;
  OptionalDouble area;
  friend bool operator==(const TSDServData&, const TSDServData&) = default;
};

// One right without its ID; dates are day numbers.
struct TSDPravoData {
  std::uint32_t imot_id = 0;
  std::int32_t person_id = 0;
  std::int32_t regdoc = 0;
  double regdate = 0;
  OptionalInt enddoc;
  OptionalDate enddate;  // empty: the right has no end
  OptionalInt chpart;
  OptionalDouble znpart;
  OptionalDouble docarea;
  std::int32_t pravotype = 0;
  std::int32_t vids = 0;
  std::string comment;
  double srok = 0;  // 0: none
  std::string vnum;
  std::int32_t datatype = 0;
  OptionalInt pridobivane;
  std::int32_t proizhod = 0;
  bool dop = false;
  bool proj = false;  // a project owner's right: neither tested nor counted
  friend bool operator==(const TSDPravoData&, const TSDPravoData&) = default;
};

// One owner without its ID; every field is written as it stands.
struct TSDPersonData {
  std::string person;
  std::int32_t subtype = 0;
  std::string name;
  std::string country;
  std::string eknm;  // the EKATTE code as decimal text
  std::int32_t zip = 0;
  std::int32_t mestnost = 0;
  std::int32_t ulic = 0;
  std::string addrnum;
  std::string addrblok;
  std::string addrvhod;
  std::int32_t addret = 0;
  std::string addrap;
  std::string fulladdr;
  std::string tel;
  std::string email;
  bool dead = false;
  std::string vnum;
  std::int32_t proizhod = 0;
  std::string comment;
  std::int32_t sperson = 0;
  std::string firmreg;
  friend bool operator==(const TSDPersonData&, const TSDPersonData&) = default;
};

// One order (table Zapovedi) without its ID.
struct TSDCadZapovedData {
  std::int32_t eknm = 0;
  std::int32_t zapcode = 0;
  std::string zapnum;
  double zapdate = 0;
  std::int32_t izdatel = 0;
  OptionalDate enddate;
  friend bool operator==(const TSDCadZapovedData&, const TSDCadZapovedData&) = default;
};

// One dictionary row without its ID.
struct TSDRechnikData {
  std::int32_t eknm = 0;
  std::int32_t code = 0;
  std::string prefix;  // localities and streets only; left alone for issuers
  std::string name;
  std::string grao{};  // streets only: the street's code of the civil register
};

// One step of a property's history (table HISTORY) without its ID.
struct TSDHistoryData {
  std::int32_t imot_id2 = 0;
  std::int32_t imot_id1 = 0;
  // Not stored: the number by which the caller looks up one of the two properties.
  std::int32_t eknm = 0, identm = 0, identi = 0;
  std::int32_t histype = 0;
  double regdate = 0;  // day number; 0: none
};
