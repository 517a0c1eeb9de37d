// The shared blocks of the property sketches over the cadastre tables.
#include "app/gui/reports/word/sketch_blocks.h"

#include <cstdio>
#include <vector>

#include "app/core/base/helpers/map_document_error.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/imot_address.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/core/semantic/cadastre/sd_persons.h"
#include "app/core/semantic/cadastre/sd_prava.h"
#include "app/gui/reports/word/report_services.h"
#include "formkit/date_utils.h"
#include "formkit/word_bookmark.h"
#include "formkit/word_report.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/user_objects.h"
#include "platform/db/query.h"
#include "shapecore/polygon_queries.h"

namespace {

constexpr int kOwnership = 1;

std::string Printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// An invalid right type ends the filling.
std::string RightType(int code) {
  return "(" + std::to_string(code) + ") " + CadastreClf().GetDescr(kClfPravoType, code);
}

std::string Column(db::Query& query, const char* name) { return query.fieldByName(name).displayText(); }
int IntColumn(db::Query& query, const char* name) { return static_cast<int>(query.fieldByName(name).asInt()); }

std::string IdealPart(db::Query& rights) {
  try {
    return std::to_string(rights.fieldByName("ChPart").asInt()) + "/" +
           Shortest(rights.fieldByName("ZnPart").asFloat());
  } catch (const std::exception&) {
    return {};
  }
}

std::string ChainClassName(TLayer& layer, int chain) {
  TPrimitiveCH& chains = *layer.Get_CH();
  if (!chains.FindRecord(chain)) return {};
  TUserObjects& classes = *layer.Get_UO();
  return classes.FindRecord(prim_kind::Chain, chains.Get_UserIndex()) ? classes.Get_Name() : std::string();
}

}  // namespace

std::string Shortest(double value) { return Printed("%.15g", value); }
std::string OneDecimal(double value) { return Printed("%.1f", value); }
std::string DateOrEmpty(double date) { return date == 0 ? std::string() : formkit::strdt(date); }
std::string PositiveOrEmpty(int value) { return value < 1 ? std::string() : std::to_string(value); }
std::string ThreeDecimals(double value) { return Printed("%.3f", value); }

std::string ClfTextOrCode(int type, int code) {
  try {
    return CadastreClf().GetDescr(type, code);
  } catch (const ESemanticData&) {
    return std::to_string(code);
  }
}

CSDCadaster& CurrentCadastre(CMapDocument& document) {
  CSDCadaster* cadastre = document.RegisterOf<CSDCadaster>(document.CurrentLID());
  if (!cadastre) throw EMapDocument("Текущият слой няма кадастрална база данни.");
  return *cadastre;
}

std::string EkatteText(int eknm) {
  char text[16];
  std::snprintf(text, sizeof text, " %.5d", eknm);
  return text;
}

std::int32_t TSketchBlocks::PropertyOf(int info) {
  std::int32_t id = 0;
  if (!cadastre_.Imoti().FindImotByGrId(info, id))
    throw Exception("Контур " + std::to_string(info) + " няма имот в кадастралната база данни.");
  return id;
}

void TSketchBlocks::Number(const TSDImotCommonData& common, const std::string& prefix) {
  report_.SetBmkText(prefix + "ImotNomer", ImotNumber::ImotNumberToStr(common));
  report_.SetBmkText(prefix + "ImotRaion", std::to_string(common.identm));
  report_.SetBmkText(prefix + "ImotParcel", std::to_string(common.identi));
  report_.SetBmkText(prefix + "ImotSgarada", std::to_string(common.identn));
  report_.SetBmkText(prefix + "ImotApartament", std::to_string(common.identa));
  report_.SetBmkText(prefix + "ImotAdres", Address(common));
}

void TSketchBlocks::LandData(std::int32_t id) {
  TSDImotPozemlenData land;
  bool isLand = true;
  try {
    cadastre_.Imoti().GetImotPozemlen(id, land);
  } catch (const ESDImotInvalidNumber&) {
    isLand = false;  // a building or an object: no land data, and no template filler either
  }
  report_.SetBmkText("VidT_n5", isLand ? ClfTextOrCode(kClfVidT, land.vidt) : "");
  report_.SetBmkText("VidT_n14", isLand ? ClfTextOrCode(kClfVidT14, land.vidt_n14) : "");
  report_.SetBmkText("NTP_n5", isLand ? ClfTextOrCode(kClfNtp, land.ntp) : "");
  report_.SetBmkText("NTP_n14", isLand ? ClfTextOrCode(kClfNtp14, land.ntp_n14) : "");
  report_.SetBmkText("Kategoria", isLand ? std::to_string(land.kat) : "");
}

// Every row, the first too, only while its right holds at the moment.
bool TSketchBlocks::Current(double end, double registered) const {
  return (end == 0 || end >= now_) && (registered == 0 || registered <= now_);
}

void TSketchBlocks::Owners(TWTBookmark& block, std::int32_t id, const TOwnerBlock& kind) {
  CSDPrava& prava = cadastre_.Prava();
  const auto rights = kind.OnlyOwnership ? prava.QueryPravaOfImotByType(id, kOwnership) : prava.QueryPravaOfImot(id);
  block.Employ(kind.Block, "");
  const std::string p = kind.Prefix;
  bool written = false;
  for (bool more = rights->first(); more; more = rights->next()) {
    if (!Current(rights->fieldByName("DocEndDate").asDate(), rights->fieldByName("DocRegDate").asDate())) continue;
    if (written) block.Duplicate();
    written = true;
    TSDPersonData person;
    cadastre_.Persons().GetPerson(IntColumn(*rights, "person_id"), person);
    block.SetBmkText(p + "PersonName", person.name);
    block.SetBmkText(p + "PersonEGN", person.person);
    block.SetBmkText(p + "PersonAdres", PersonAddress(person));
    block.SetBmkText(p + "PravoType", RightType(IntColumn(*rights, "PravoType")));
    block.SetBmkText(p + "Subtype", ClfTextOrCode(kClfSubtype, person.subtype));
    block.SetBmkText(p + "Dead", person.dead ? "Починал" : "");
    if (!kind.Documents) continue;
    block.SetBmkText("DocDate", DateOrEmpty(rights->fieldByName("DocDate").asDate()));
    block.SetBmkText("DocNum", Column(*rights, "DocNomer"));
    block.SetBmkText("DocTom", Column(*rights, "DocTom"));
    block.SetBmkText("DocDelo", Column(*rights, "DocDelo"));
    block.SetBmkText("DocReg", Column(*rights, "DocReg"));
    block.SetBmkText("DocBook", Column(*rights, "DocBook"));
    const int docType = IntColumn(*rights, "DocType");
    block.SetBmkText("DocType", kind.StrictDocType ? CadastreClf().GetDescr(kClfDocKind, docType)
                                                   : ClfTextOrCode(kClfDocKind, docType));
    block.SetBmkText("DocIzdatel", Issuer(IntColumn(*rights, "izdatel_id"), kind.IssuerPrefix));
    block.SetBmkText("IdealChast", IdealPart(*rights));
  }
  if (!written) report_.SetBmkText(kind.Block, "");
}

void TSketchBlocks::Neighbours(TWTBookmark& block, const std::string& name, int info,
                               const std::function<void(int)>& row, const std::string& neighbourOnly) {
  TLayer& layer = *document_.CurrentLayer;
  TPrimitivePG& polygons = *layer.Get_PG();
  std::vector<TNeighbour> list;
  if (polygons.FindRecord(info)) PG_GetNeighbours(&polygons, &list);
  block.Employ(name, name + "End");
  int last = 0;
  for (const TNeighbour& entry : list) {
    if (entry.Polygon == 0) {
      block.Duplicate();
      block.SetBmkText("SusedGranica", "Граница: " + ChainClassName(layer, entry.Chain));
      // A boundary has no owners nor data of a neighbour: their lines print as nothing, not as
      // the template's commas.
      if (report_.Exists(neighbourOnly)) report_.SetBmkText(neighbourOnly, "");
    } else if (entry.Polygon != last) {
      block.Duplicate();
      row(entry.Polygon);
      last = entry.Polygon;
    }
  }
  block.Resign();
}

// A neighbour without a land-property row gets its row with what it has.
void TSketchBlocks::PropertyNeighbour(int info, TWTBookmark& persons) {
  CSDImoti& imoti = cadastre_.Imoti();
  std::int32_t id = 0;
  TSDImotPozemlenData land;
  const bool found = imoti.FindImotByGrId(info, id);
  bool isLand = false;
  if (found) {
    try {
      imoti.GetImotPozemlen(id, land);
      isLand = true;
    } catch (const ESDImotInvalidNumber&) {
      imoti.GetImotCommon(id, land);
    }
  }
  report_.SetBmkText("SusedImotNomer", found ? ImotNumber::ImotNumberToStr(land) : std::string());
  report_.SetBmkText("SusedVidT_n5", isLand ? ClfTextOrCode(kClfVidT, land.vidt) : "");
  report_.SetBmkText("SusedVidT_n14", isLand ? ClfTextOrCode(kClfVidT14, land.vidt_n14) : "");
  report_.SetBmkText("SusedNTP_n5", isLand ? ClfTextOrCode(kClfNtp, land.ntp) : "");
  report_.SetBmkText("SusedNTP_n14", isLand ? ClfTextOrCode(kClfNtp14, land.ntp_n14) : "");
  report_.SetBmkText("SusedDocArea", found ? Shortest(land.docarea) : "");
  if (!report_.Exists("SusedPersons")) return;
  const auto rights = found ? cadastre_.Prava().QueryPravaOfImot(id) : nullptr;
  // Without owners their line prints as nothing, not as the template's commas.
  if (!rights || !rights->first()) return report_.SetBmkText("SusedPersons", "");
  persons.Employ("SusedPersons", "");
  for (bool more = true, first = true; more; more = rights->next(), first = false) {
    if (!first) persons.Duplicate();
    TSDPersonData person;
    cadastre_.Persons().GetPerson(IntColumn(*rights, "person_id"), person);
    persons.SetBmkText("SusedPersonName", person.name);
    persons.SetBmkText("SusedPersonEGN", person.person);
    persons.SetBmkText("SusedPersonAdres", PersonAddress(person));
    persons.SetBmkText("SusedPravoType", RightType(IntColumn(*rights, "PravoType")));
    persons.SetBmkText("SusedSubtype", ClfTextOrCode(kClfSubtype, person.subtype));
    persons.SetBmkText("SusedDead", person.dead ? "Починал" : "");
    persons.SetBmkText("SusedDocNum", Column(*rights, "DocNomer"));
    persons.SetBmkText("SusedDocTom", Column(*rights, "DocTom"));
    persons.SetBmkText("SusedDocDelo", Column(*rights, "DocDelo"));
    persons.SetBmkText("SusedDocReg", Column(*rights, "DocReg"));
    persons.SetBmkText("SusedDocBook", Column(*rights, "DocBook"));
    persons.SetBmkText("SusedDocType", ClfTextOrCode(kClfDocKind, IntColumn(*rights, "DocType")));
  }
}

void TSketchBlocks::Buildings(TWTBookmark& block, std::int32_t id) {
  CSDImoti& imoti = cadastre_.Imoti();
  std::vector<std::int32_t> buildings;
  try {
    imoti.GetSgradiOfImot(id, buildings);
  } catch (const ESDImotInvalidNumber&) {
    buildings.clear();  // only a land property has buildings on it
  }
  if (buildings.empty()) {
    report_.SetBmkText("ImotSgradi", "");
    return;
  }
  block.Employ("ImotSgradi", "");
  for (std::size_t i = 0; i < buildings.size(); ++i) {
    if (i > 0) block.Duplicate();
    TSDImotSgradaData building;
    imoti.GetImotSgrada(buildings[i], building);
    TSDImotBaseData base;
    std::int32_t grId = 0;
    imoti.GetImotBase(buildings[i], base, &grId);
    double area = 0;
    // A building without its polygon leaves its area empty.
    const bool drawn = grId != 0 && services_.GetPolygonOutline(grId, nullptr, area, nullptr);
    block.SetBmkText("ImotSgradaNomer", ImotNumber::ImotNumberToStr(building));
    block.SetBmkText("ImotSgradaConstr", ClfTextOrCode(kClfConstr, building.constr));
    block.SetBmkText("ImotSgradaFunc_n5", ClfTextOrCode(kClfFunc, building.func));
    block.SetBmkText("ImotSgradaFunc_n14", ClfTextOrCode(kClfFunc14, building.func_n14));
    block.SetBmkText("ImotSgradaNadzEt", PositiveOrEmpty(building.et));
    block.SetBmkText("ImotSgradaPlosht", drawn ? OneDecimal(area) : "");
  }
}

std::string TSketchBlocks::Address(const TSDImotCommonData& common) {
  return ImotNumber::GetAddressText(common, cadastre_.Mestnosti(), cadastre_.Ulici());
}

std::string TSketchBlocks::PersonAddress(const TSDPersonData& person) {
  return CSDPersons::GetAddressText(person, cadastre_.Mestnosti(), cadastre_.Ulici(), nullptr);
}

std::string TSketchBlocks::Issuer(std::int32_t id, bool prefix) {
  TSDRechnikData issuer;
  try {
    cadastre_.Izdateli().GetRechnik(id, issuer);
  } catch (const ESemanticData&) {
    return {};
  }
  return prefix ? issuer.prefix + issuer.name : issuer.name;
}
