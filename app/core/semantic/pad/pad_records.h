// The records through which the PAD4 importer writes the rows of the PAD side database: one per
// table, every column but the ID, fields named after their columns. An optional field that is
// empty writes null; a text that is empty writes an empty value. Dates are day numbers.
#pragma once

#include <cstdint>
#include <string>

#include "utils/state_val.h"

namespace pad {
using OptionalInt = PartVals::StateVal<std::int32_t>;
using OptionalDouble = PartVals::StateVal<double>;
using OptionalDate = PartVals::StateVal<double>;
}  // namespace pad

struct TSDPadIzdatelData {
  std::int32_t CODE = 0;
  std::string NAME;
};

struct TSDPadUlicaData {
  std::int32_t CODE = 0;
  std::string TYPE, NAME, EKATTE, GRAO;
};

struct TSDPadAddressData {
  std::int32_t CODE = 0;
  pad::OptionalInt ULIC_ID;  // null: no street
  std::string ADDRNUM, ADDRWH, MAHALA;
};

struct TSDPadImotData {
  std::int32_t CODE = 0;
  pad::OptionalInt VID;
  std::string NOMER1, KVARTAL, PARCEL;
  pad::OptionalInt GODCAD, GODREG;
  pad::OptionalDouble DOCAREA;
  std::string DOCTYPE, DOCNO;
  pad::OptionalDate DOCDATE;
  pad::OptionalInt DOCIZD_ID;
  pad::OptionalInt ADDRESS_ID;  // null: no address
  std::string ADDRALL;
};

struct TSDPadSgradaData {
  std::int32_t CODE = 0;
  pad::OptionalInt IMOT_ID;  // null: no property
  pad::OptionalInt NOMER, ET, ET1;
};

struct TSDPadApartData {
  std::int32_t CODE = 0;
  pad::OptionalInt SGRADA_ID;  // null: no building
  pad::OptionalInt NOMER;
  std::string VID, PREDN;
  pad::OptionalInt CONSTR, GODINA, VIDS;
  pad::OptionalDouble DOCAREA;
  std::string DOPS, ADDRET, ADDRAP;
};

struct TSDPadPersonData {
  std::int32_t CODE = 0;
  std::string EGNBSTAT;
  pad::OptionalInt SUBTYPE;
  std::string NAME, NSTATE;
  pad::OptionalInt ADDR_ID;
  std::string ADDRET, ADDRAP, ADDRALL;
};

struct TSDPadImOwnerData {
  std::int32_t IMOT_ID = 0, PERSON_ID = 0;
  pad::OptionalInt DOCID1;
  pad::OptionalDouble DOCID2;
  pad::OptionalDate BEG_DATE;
};

struct TSDPadApOwnerData {
  std::int32_t APART_ID = 0, PERSON_ID = 0;
  pad::OptionalInt DOCID1;
  pad::OptionalDouble DOCID2;
};
