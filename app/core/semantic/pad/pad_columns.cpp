// The PAD registers' column tables, in the order of the tables' columns.
#include "app/core/semantic/pad/pad_columns.h"

namespace semantic {

const Columns<TSDPadIzdatelData>& padIzdatelColumns() {
  using D = TSDPadIzdatelData;
  static const Columns<D> columns = {column("CODE", &D::CODE), column("NAME", &D::NAME)};
  return columns;
}

const Columns<TSDPadUlicaData>& padUlicaColumns() {
  using D = TSDPadUlicaData;
  static const Columns<D> columns = {column("CODE", &D::CODE), column("TYPE", &D::TYPE), column("NAME", &D::NAME),
                                     column("EKATTE", &D::EKATTE), column("GRAO", &D::GRAO)};
  return columns;
}

const Columns<TSDPadAddressData>& padAddressColumns() {
  using D = TSDPadAddressData;
  static const Columns<D> columns = {column("CODE", &D::CODE), column("ULIC_ID", &D::ULIC_ID),
                                     column("ADDRNUM", &D::ADDRNUM), column("ADDRWH", &D::ADDRWH),
                                     column("MAHALA", &D::MAHALA)};
  return columns;
}

const Columns<TSDPadImotData>& padImotColumns() {
  using D = TSDPadImotData;
  static const Columns<D> columns = {column("CODE", &D::CODE),
                                     column("VID", &D::VID),
                                     column("NOMER1", &D::NOMER1),
                                     column("KVARTAL", &D::KVARTAL),
                                     column("PARCEL", &D::PARCEL),
                                     column("GODCAD", &D::GODCAD),
                                     column("GODREG", &D::GODREG),
                                     column("DOCAREA", &D::DOCAREA),
                                     column("DOCTYPE", &D::DOCTYPE),
                                     column("DOCNO", &D::DOCNO),
                                     column("DOCDATE", &D::DOCDATE),
                                     column("DOCIZD_ID", &D::DOCIZD_ID),
                                     column("ADDRESS_ID", &D::ADDRESS_ID),
                                     column("ADDRALL", &D::ADDRALL)};
  return columns;
}

const Columns<TSDPadSgradaData>& padSgradaColumns() {
  using D = TSDPadSgradaData;
  static const Columns<D> columns = {column("CODE", &D::CODE), column("IMOT_ID", &D::IMOT_ID),
                                     column("NOMER", &D::NOMER), column("ET", &D::ET), column("ET1", &D::ET1)};
  return columns;
}

const Columns<TSDPadApartData>& padApartColumns() {
  using D = TSDPadApartData;
  static const Columns<D> columns = {
      column("CODE", &D::CODE),     column("SGRADA_ID", &D::SGRADA_ID), column("NOMER", &D::NOMER),
      column("VID", &D::VID),       column("PREDN", &D::PREDN),         column("CONSTR", &D::CONSTR),
      column("GODINA", &D::GODINA), column("VIDS", &D::VIDS),           column("DOCAREA", &D::DOCAREA),
      column("DOPS", &D::DOPS),     column("ADDRET", &D::ADDRET),       column("ADDRAP", &D::ADDRAP)};
  return columns;
}

const Columns<TSDPadPersonData>& padPersonColumns() {
  using D = TSDPadPersonData;
  static const Columns<D> columns = {
      column("CODE", &D::CODE),     column("EGNBSTAT", &D::EGNBSTAT), column("SUBTYPE", &D::SUBTYPE),
      column("NAME", &D::NAME),     column("NSTATE", &D::NSTATE),     column("ADDR_ID", &D::ADDR_ID),
      column("ADDRET", &D::ADDRET), column("ADDRAP", &D::ADDRAP),     column("ADDRALL", &D::ADDRALL)};
  return columns;
}

const Columns<TSDPadImOwnerData>& padImOwnerColumns() {
  using D = TSDPadImOwnerData;
  static const Columns<D> columns = {column("IMOT_ID", &D::IMOT_ID), column("PERSON_ID", &D::PERSON_ID),
                                     column("DOCID1", &D::DOCID1), column("DOCID2", &D::DOCID2),
                                     column("BEG_DATE", &D::BEG_DATE)};
  return columns;
}

const Columns<TSDPadApOwnerData>& padApOwnerColumns() {
  using D = TSDPadApOwnerData;
  static const Columns<D> columns = {column("APART_ID", &D::APART_ID), column("PERSON_ID", &D::PERSON_ID),
                                     column("DOCID1", &D::DOCID1), column("DOCID2", &D::DOCID2)};
  return columns;
}

}  // namespace semantic
