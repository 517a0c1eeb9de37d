// The cadastre registers' column tables. Column names keep the letter case of cadastre_tables.cpp.
#include "app/core/semantic/cadastre/cadastre_columns.h"

namespace semantic {

using Base = TSDImotBaseData;
using Common = TSDImotCommonData;
using Land = TSDImotPozemlenData;
using Building = TSDImotSgradaData;
using Object = TSDImotApData;

const Columns<Base>& imotNumberColumns() {
  static const Columns<Base> columns = {column("EKNM", &Base::eknm), column("IDENTM", &Base::identm),
                                        column("IDENTI", &Base::identi), column("IDENTN", &Base::identn),
                                        column("IDENTA", &Base::identa)};
  return columns;
}

const Columns<Base>& imotAreaColumns() {
  // A record without an area keeps the row's.
  static const Columns<Base> columns = {keptWhenZero("GRAREA", &Base::grarea)};
  return columns;
}

const Columns<Common>& imotCommonColumns() {
  static const Columns<Common> columns = {nullFor("MESTNOST", &Common::mestnost, kNoDictionaryEntry),
                                          nullFor("ULIC", &Common::ulic, kNoDictionaryEntry),
                                          column("ADDRNUM", &Common::addrnum),
                                          column("ADDRBLOK", &Common::addrblok),
                                          column("ADDRVHOD", &Common::addrvhod),
                                          column("ADDRET", &Common::addret),
                                          column("ADDRAP", &Common::addrap),
                                          column("VIDS", &Common::vids),
                                          column("REGDATE", &Common::regdate),
                                          column("ENDDATE", &Common::enddate),
                                          column("DOCAREA", &Common::docarea),
                                          column("COMMENT", &Common::comment),
                                          column("OLDIDENT", &Common::oldident)};
  return columns;
}

const Columns<Land>& imotLandColumns() {
  static const Columns<Land> columns = {
      column("VIDT", &Land::vidt),       column("VidT_n14", &Land::vidt_n14), column("NTP", &Land::ntp),
      column("NTP_n14", &Land::ntp_n14), column("KAT", &Land::kat),           column("WTYPE", &Land::wtype),
      column("ZAKON", &Land::zakon),     column("VAVOD", &Land::vavod),       column("REGDOC", &Land::regdoc),
      column("KVARTAL", &Land::kvartal), column("PARCEL", &Land::parcel)};
  return columns;
}

const Columns<Building>& imotBuildingColumns() {
  static const Columns<Building> columns = {
      column("CONSTR", &Building::constr), column("FUNC", &Building::func),   column("FUNC_n14", &Building::func_n14),
      column("GOD", &Building::god),       column("ET", &Building::et),       column("ET1", &Building::et1),
      column("BRPOM", &Building::brpom),   column("LEGAL", &Building::legal), column("LEGALZAP", &Building::legalzap)};
  return columns;
}

const Columns<Object>& imotObjectColumns() {
  static const Columns<Object> columns = {column("PREDNAZ", &Object::prednaz), column("BRET", &Object::bret)};
  return columns;
}

const Columns<TSDDocData>& docColumns() {
  using D = TSDDocData;
  static const Columns<D> columns = {
      column("EKNM", &D::eknm),       column("DOCCOD", &D::doccod),   column("DOCTYPE", &D::doctype),
      column("DOCNUM", &D::docnum),   column("DOCDATE", &D::docdate), column("DOCTOM", &D::doctom),
      column("DOCDELO", &D::docdelo), column("DOCREG", &D::docreg),   column("DOCBOOK", &D::docbook),
      column("REGDATE", &D::regdate), column("IZDATEL", &D::izdatel), column("COMMENT", &D::comment)};
  return columns;
}

const Columns<TSDOgrData>& ogrColumns() {
  using D = TSDOgrData;
  static const Columns<D> columns = {column("IMOT_ID", &D::imot_id), column("OGRTYPE", &D::ogrtype),
                                     column("REGDATE", &D::regdate), column("REGDOC", &D::regdoc),
                                     column("ENDDATE", &D::enddate), column("ENDDOC", &D::enddoc),
                                     column("STATUS", &D::status)};
  return columns;
}

const Columns<TSDServData>& servitutColumns() {
  using D = TSDServData;
  static const Columns<D> columns = {
      column("IMOT_ID", &D::imot_id), column("IMOT_ID1", &D::imot_id1), column("SERVTYPE", &D::servtype),
      column("REGDATE", &D::regdate), column("REGDOC", &D::regdoc),     column("ENDDATE", &D::enddate),
      column("ENDDOC", &D::enddoc),   column("WIDTH", &D::width),       column("AREA", &D::area)};
  return columns;
}

const Columns<TSDPersonData>& personColumns() {
  using D = TSDPersonData;
  static const Columns<D> columns = {
      column("Person", &D::person), column("SubType", &D::subtype), column("Name", &D::name),
      column("Country", &D::country),
      // A number column: no code is an empty one.
      nullFor("Eknm", &D::eknm, std::string()), column("Zip", &D::zip),
      // A locality and a street are rows of their dictionaries: none is null, as a deletion leaves it;
      // a 0 older files hold reads as none too.
      nullFor("Mestnost", &D::mestnost, 0), nullFor("Ulic", &D::ulic, 0), column("AddrNum", &D::addrnum),
      column("AddrBlok", &D::addrblok), column("AddrVhod", &D::addrvhod), column("AddrEt", &D::addret),
      column("AddrAp", &D::addrap), column("FullAddr", &D::fulladdr), column("Tel", &D::tel),
      column("Email", &D::email), column("Dead", &D::dead), column("Comment", &D::comment),
      column("Sperson", &D::sperson), column("Firmreg", &D::firmreg), column("Vnum", &D::vnum),
      column("Proizhod", &D::proizhod)};
  return columns;
}

const Columns<TSDPravoData>& pravoColumns() {
  using D = TSDPravoData;
  static const Columns<D> columns = {column("IMOT_ID", &D::imot_id),
                                     column("PERSON_ID", &D::person_id),
                                     column("REGDOC", &D::regdoc),
                                     column("REGDATE", &D::regdate),
                                     column("ENDDOC", &D::enddoc),
                                     column("ENDDATE", &D::enddate),
                                     column("PRAVOTYPE", &D::pravotype),
                                     column("CHPART", &D::chpart),
                                     column("ZNPART", &D::znpart),
                                     column("DOCAREA", &D::docarea),
                                     column("VIDS", &D::vids),
                                     column("COMMENT", &D::comment),
                                     column("SROK", &D::srok),
                                     column("VNUM", &D::vnum),
                                     column("DATATYPE", &D::datatype),
                                     column("PRIDOBIVANE", &D::pridobivane),
                                     column("PROIZHOD", &D::proizhod),
                                     column("DOP", &D::dop),
                                     column("PROJ", &D::proj)};
  return columns;
}

const Columns<TSDCadZapovedData>& zapovedColumns() {
  using D = TSDCadZapovedData;
  static const Columns<D> columns = {column("EKNM", &D::eknm),       column("ZAPCODE", &D::zapcode),
                                     column("ZAPNUM", &D::zapnum),   column("ZAPDATE", &D::zapdate),
                                     column("IZDATEL", &D::izdatel), column("ENDDATE", &D::enddate)};
  return columns;
}

const Columns<TSDHistoryData>& historyColumns() {
  using D = TSDHistoryData;
  static const Columns<D> columns = {column("IMOT_ID1", &D::imot_id1), column("IMOT_ID2", &D::imot_id2),
                                     column("HISTYPE", &D::histype)};
  return columns;
}

const Columns<TSDHistoryData>& historyDayColumns() {
  static const Columns<TSDHistoryData> columns = {nullFor("REGDATE", &TSDHistoryData::regdate, 0.0)};
  return columns;
}

const Columns<TSDRechnikData>& localityColumns() {
  using D = TSDRechnikData;
  static const Columns<D> columns = {column("Eknm", &D::eknm), column("Prefix", &D::prefix),
                                     column("CodMest", &D::code), column("Name", &D::name)};
  return columns;
}

const Columns<TSDRechnikData>& streetColumns() {
  using D = TSDRechnikData;
  // A street without a civil register code keeps its column null, as every import stores it.
  static const Columns<D> columns = {column("Eknm", &D::eknm), column("Prefix", &D::prefix),
                                     column("CodUlic", &D::code), column("Name", &D::name),
                                     nullFor("Grao", &D::grao, "")};
  return columns;
}

const Columns<TSDRechnikData>& issuerColumns() {
  using D = TSDRechnikData;
  // Issuers have no prefix: the record's is left alone.
  static const Columns<D> columns = {column("Eknm", &D::eknm), column("CodIzd", &D::code), column("Name", &D::name)};
  return columns;
}

}  // namespace semantic
