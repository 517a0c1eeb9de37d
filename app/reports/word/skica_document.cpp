// The property sketch's bookmarks over the cadastre tables.
#include "app/reports/word/skica_document.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "app/reports/word/report_services.h"
#include "app/semantic/imot_address.h"
#include "app/semantic/imot_number.h"
#include "app/semantic/sd_cadaster.h"
#include "app/semantic/sd_clf.h"
#include "app/semantic/sd_persons.h"
#include "app/semantic/sd_prava.h"
#include "app/shell/document/map_document.h"
#include "app/shell/helpers/map_document_error.h"
#include "app/views/layer_semantic.h"
#include "formkit/date_utils.h"
#include "formkit/word_bookmark.h"
#include "formkit/word_report.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/prim_kind.h"
#include "layerstore/user_objects.h"
#include "platform/db/query.h"
#include "shapecore/polygon_queries.h"

namespace {

// The map's user attribute of the coordinate system.
constexpr int kCoordinateSystem = 4;
// The type of right asked for when the source wants ownership alone.
constexpr int kOwnership = 1;

// These values are passed to the classifier as they stand, so they are keys of its data and not an
// order that can be renumbered. Land use, kind of land and building function have two types each,
// for the bookmarks ending in _n5 and _n14.
enum ClfType : int {
  kVidT = 1, kNtp = 2, kConstr = 5, kFunc = 6, kDocKind = 8, kSubtype = 10, kPravoType = 11,
  kNtp14 = 13, kVidT14 = 14, kFunc14 = 15,
};

// snprintf writes at most 63 characters and the terminator, so an enormous value is cut short and
// does not overrun the buffer.
std::string Printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}
// Trailing zeros are dropped: 1250.50 prints as "1250.5" and 1200 as "1200".
std::string Shortest(double value) { return Printed("%.15g", value); }
std::string OneDecimal(double value) { return Printed("%.1f", value); }
// A count of zero or less counts as not known and prints nothing.
std::string PositiveOrEmpty(int value) { return value < 1 ? std::string() : std::to_string(value); }
// An empty date reads as day 0.
std::string DateOrEmpty(double date) { return date == 0 ? std::string() : formkit::strdt(date); }

// An invalid right type ends the filling.
std::string RightType(int code) {
  return "(" + std::to_string(code) + ") " + CadastreClf().GetDescr(kPravoType, code);
}

std::string Column(db::Query& query, const char* name) { return query.fieldByName(name).displayText(); }
int IntColumn(db::Query& query, const char* name) { return static_cast<int>(query.fieldByName(name).asInt()); }

// Fills the bookmarks of one document. It keeps references to the report and the source, so both
// must outlive it; FillSkicaBookmarks makes it for the length of a single call.
class SkicaFiller {
public:
  SkicaFiller(TWTReport& report, const TSkicaSource& source)
      : report_(report), source_(source), imoti_(source.Cadastre.Imoti()) {}

  void Fill() {
    const CMapDocument& document = source_.Document;
    // The settlement comes from the document, not from the property, so it is written before the
    // lookup that may throw.
    report_.SetBmkText("ЕКАТТЕ", EkatteText(document.EKNM));
    std::int32_t id = 0;
    if (!imoti_.FindImotByGrId(source_.Info, id))
      throw Exception("Контур " + std::to_string(source_.Info) + " няма имот в кадастралната база данни.");
    ImotData(id);
    // LandData and BuildingData are both tried for each property; the one that does not fit its
    // kind returns without writing.
    LandData(id);
    BuildingData(id);
    // The first helper serves the owners and then the buildings, one block after the other. The
    // second is for the persons of a neighbour: their block is filled while that of the neighbours
    // is still in use, so the two cannot share one.
    TWTBookmark& a = *report_.AllocBookmark();
    TWTBookmark& b = *report_.AllocBookmark();
    // The blocks are optional in a template. Asking first spares the queries for a block that is
    // not there.
    if (report_.Exists("Persons")) Owners(a, id);
    if (report_.Exists("Susedi")) Neighbours(*report_.AllocBookmark(), b);
    if (report_.Exists("ImotSgradi")) Buildings(a, id);
    a.Resign();
    b.Resign();
  }

private:
  void ImotData(std::int32_t id) {
    TSDImotCommonData common;
    imoti_.GetImotCommon(id, common);
    std::vector<TUPoint> points;
    std::vector<int> numbers;
    double area = 0;
    // The outline gives the points, their numbers and the area together; the area stays 0 when the
    // call does not set it.
    source_.Services.GetPolygonOutline(source_.Info, &points, area, &numbers);
    report_.SetBmkText("ImotNomer", ImotNumber::ImotNumberToStr(common));
    report_.SetBmkText("ImotRaion", std::to_string(common.identm));
    report_.SetBmkText("ImotParcel", std::to_string(common.identi));
    report_.SetBmkText("ImotSgarada", std::to_string(common.identn));
    report_.SetBmkText("ImotApartament", std::to_string(common.identa));
    report_.SetBmkText("ImotAdres", Address(common));
    report_.SetBmkText("StarIdent", common.oldident);
    report_.SetBmkText("DocArea", Shortest(common.docarea));
    // This is the area from the map's outline, while DocArea above is the one recorded with the
    // property, so the two may differ.
    report_.SetBmkText("KKPlosht", OneDecimal(area));
    report_.SetBmkText("ImotKartenList", source_.Services.GetMapSheetNumber(source_.Info));
    report_.SetBmkText("KoordSistema", source_.Document.UserAttributes[kCoordinateSystem]);
    if (!report_.Exists("Points")) return;
    TWTBookmark& block = *report_.AllocBookmark();
    block.Employ("Points", "");
    for (std::size_t k = 0; k < points.size(); ++k) {
      // The template already holds one row, so four points need three copies.
      if (k > 0) block.Duplicate();
      block.SetBmkText("PointNomer", std::to_string(k + 1));
      // The list of point numbers may be shorter than the list of points; points beyond its end
      // get an empty text.
      block.SetBmkText("PointIdent", k < numbers.size() ? std::to_string(numbers[k]) : std::string());
      // The axes change places: the report's X is the outline's y. A point with x 500 and y 1200
      // prints X 1200.000 and Y 500.000.
      block.SetBmkText("PointX", ThreeDecimals(points[k].y));
      block.SetBmkText("PointY", ThreeDecimals(points[k].x));
    }
    block.Resign();
  }

  void LandData(std::int32_t id) {
    TSDImotPozemlenData land;
    try {
      imoti_.GetImotPozemlen(id, land);
    } catch (const ESDImotInvalidNumber&) {
      // The property is not a land property; its land bookmarks are left as they are in the
      // template.
      return;
    }
    report_.SetBmkText("VidT_n5", ClfOrEmpty(kVidT, land.vidt));
    report_.SetBmkText("VidT_n14", ClfOrEmpty(kVidT14, land.vidt_n14));
    report_.SetBmkText("NTP_n5", ClfOrEmpty(kNtp, land.ntp));
    report_.SetBmkText("NTP_n14", ClfOrEmpty(kNtp14, land.ntp_n14));
    report_.SetBmkText("Kategoria", std::to_string(land.kat));
  }

  void BuildingData(std::int32_t id) {
    TSDImotSgradaData building;
    try {
      imoti_.GetImotSgrada(id, building);
    } catch (const ESDImotInvalidNumber&) {
      return;
    }
    report_.SetBmkText("SgradaConstr", ClfOrEmpty(kConstr, building.constr));
    report_.SetBmkText("SgradaFunc_n5", ClfOrEmpty(kFunc, building.func));
    report_.SetBmkText("SgradaFunc_n14", ClfOrEmpty(kFunc14, building.func_n14));
    report_.SetBmkText("SgradaPostrDate", DateOrEmpty(building.god));
    // The first two parts name the land the building stands on: building 12.34.5 prints "12.34".
    report_.SetBmkText("SgradaImotNomer", std::to_string(building.identm) + "." + std::to_string(building.identi));
    report_.SetBmkText("SgradaNadzEt", PositiveOrEmpty(building.et));
    report_.SetBmkText("SgradaSamObekti", std::to_string(imoti_.QueryApartsOfSgrada(building)->recordCount()));
    report_.SetBmkText("SgradaBrPom", std::to_string(building.brpom));
  }

  // Every row, the first too, only while its right holds at the moment.
  bool Current(db::Query& rights) const {
    const double end = rights.fieldByName("DocEndDate").asDate();
    const double registered = rights.fieldByName("DocRegDate").asDate();
    // A date of 0 is not set: such a right has no end, or counts as registered. The time of day
    // matters: with Now at 45000.5 a right that ended at 45000 is over, and one registered at
    // 45000 holds.
    return (end == 0 || end >= source_.Now) && (registered == 0 || registered <= source_.Now);
  }

  void Owners(TWTBookmark& block, std::int32_t id) {
    CSDPrava& prava = source_.Cadastre.Prava();
    const auto rights = source_.OnlyOwnership ? prava.QueryPravaOfImotByType(id, kOwnership)
                                              : prava.QueryPravaOfImot(id);
    block.Employ("Persons", "");
    // Rows that do not hold at the moment are skipped, so the row's position cannot tell whether
    // the template's own row is already used; this flag does.
    bool written = false;
    for (bool more = rights->first(); more; more = rights->next()) {
      if (!Current(*rights)) continue;
      if (written) block.Duplicate();
      written = true;
      TSDPersonData person;
      source_.Cadastre.Persons().GetPerson(IntColumn(*rights, "person_id"), person);
      block.SetBmkText("PersonName", person.name);
      block.SetBmkText("PersonEGN", person.person);
      block.SetBmkText("PersonAdres", PersonAddress(person));
      // An unknown code throws here, while the other classifier texts of the row come out empty.
      block.SetBmkText("PravoType", RightType(IntColumn(*rights, "PravoType")));
      block.SetBmkText("Subtype", ClfOrEmpty(kSubtype, person.subtype));
      block.SetBmkText("Dead", person.dead ? "Починал" : "");
      block.SetBmkText("DocDate", DateOrEmpty(rights->fieldByName("DocDate").asDate()));
      block.SetBmkText("DocNum", Column(*rights, "DocNomer"));
      block.SetBmkText("DocTom", Column(*rights, "DocTom"));
      block.SetBmkText("DocDelo", Column(*rights, "DocDelo"));
      block.SetBmkText("DocReg", Column(*rights, "DocReg"));
      block.SetBmkText("DocBook", Column(*rights, "DocBook"));
      block.SetBmkText("DocType", ClfOrEmpty(kDocKind, IntColumn(*rights, "DocType")));
      block.SetBmkText("DocIzdatel", Issuer(IntColumn(*rights, "izdatel_id")));
      block.SetBmkText("IdealChast", IdealPart(*rights));
    }
    // With no right in force the block was never written to, so its bookmark is emptied to keep
    // the template's sample row out of the document.
    if (!written) report_.SetBmkText("Persons", "");
  }

  void Neighbours(TWTBookmark& block, TWTBookmark& persons) {
    TLayer& layer = *source_.Document.CurrentLayer;
    TPrimitivePG& polygons = *layer.Get_PG();
    std::vector<TNeighbour> list;
    // When the polygon is not in the current layer the list stays empty and no row is written.
    if (polygons.FindRecord(source_.Info)) PG_GetNeighbours(&polygons, &list);
    block.Employ("Susedi", "SusediEnd");
    int last = 0;
    // Unlike the other blocks, each row here starts with a Duplicate, the first one too.
    for (const TNeighbour& entry : list) {
      // Polygon 0 means that nothing lies across this chain, so the row names the class of the
      // boundary line instead.
      if (entry.Polygon == 0) {
        block.Duplicate();
        // last is left alone here. The entries 7, 7, 0, 7, 9 give the rows 7, boundary, 9, whereas
        // 7, 9, 7 gives polygon 7 two rows, as only the last neighbour is remembered.
        block.SetBmkText("SusedGranica", "Граница: " + ChainClassName(layer, entry.Chain));
      } else if (entry.Polygon != last) {
        block.Duplicate();
        Neighbour(entry.Polygon, persons);
        last = entry.Polygon;
      }
    }
    block.Resign();
  }

  // A neighbour without a land-property row gets its row with what it has.
  void Neighbour(int info, TWTBookmark& persons) {
    std::int32_t id = 0;
    TSDImotPozemlenData land;
    bool found = imoti_.FindImotByGrId(info, id);
    bool isLand = false;
    if (found) {
      try {
        // The land data is tried first. For a property of another kind the common part alone is
        // read into the same structure, and isLand stays false so that the land fields come out
        // empty.
        imoti_.GetImotPozemlen(id, land);
        isLand = true;
      } catch (const ESDImotInvalidNumber&) {
        imoti_.GetImotCommon(id, land);
      }
    }
    // The texts of the row are written even when nothing is known, so that what the copied row
    // held does not remain.
    report_.SetBmkText("SusedImotNomer", found ? ImotNumber::ImotNumberToStr(land) : std::string());
    report_.SetBmkText("SusedVidT_n5", isLand ? ClfOrEmpty(kVidT, land.vidt) : "");
    report_.SetBmkText("SusedVidT_n14", isLand ? ClfOrEmpty(kVidT14, land.vidt_n14) : "");
    report_.SetBmkText("SusedNTP_n5", isLand ? ClfOrEmpty(kNtp, land.ntp) : "");
    report_.SetBmkText("SusedNTP_n14", isLand ? ClfOrEmpty(kNtp14, land.ntp_n14) : "");
    report_.SetBmkText("SusedDocArea", found ? Shortest(land.docarea) : "");
    if (!found || !report_.Exists("SusedPersons")) return;
    const auto rights = source_.Cadastre.Prava().QueryPravaOfImot(id);
    // Without rights the persons block is not employed at all, as it would have no first row to
    // fill.
    if (!rights->first()) return;
    persons.Employ("SusedPersons", "");
    // A neighbour's rights are listed as the query returns them; neither the ownership option nor
    // the dates tested in Current apply here.
    for (bool more = true, first = true; more; more = rights->next(), first = false) {
      if (!first) persons.Duplicate();
      TSDPersonData person;
      source_.Cadastre.Persons().GetPerson(IntColumn(*rights, "person_id"), person);
      persons.SetBmkText("SusedPersonName", person.name);
      persons.SetBmkText("SusedPersonEGN", person.person);
      persons.SetBmkText("SusedPersonAdres", PersonAddress(person));
      persons.SetBmkText("SusedPravoType", RightType(IntColumn(*rights, "PravoType")));
      persons.SetBmkText("SusedSubtype", ClfOrEmpty(kSubtype, person.subtype));
      persons.SetBmkText("SusedDead", person.dead ? "Починал" : "");
      persons.SetBmkText("SusedDocNum", Column(*rights, "DocNomer"));
      persons.SetBmkText("SusedDocTom", Column(*rights, "DocTom"));
      persons.SetBmkText("SusedDocDelo", Column(*rights, "DocDelo"));
      persons.SetBmkText("SusedDocReg", Column(*rights, "DocReg"));
      persons.SetBmkText("SusedDocBook", Column(*rights, "DocBook"));
      persons.SetBmkText("SusedDocType", ClfOrEmpty(kDocKind, IntColumn(*rights, "DocType")));
    }
  }

  void Buildings(TWTBookmark& block, std::int32_t id) {
    std::vector<std::int32_t> buildings;
    try {
      imoti_.GetSgradiOfImot(id, buildings);
    } catch (const ESDImotInvalidNumber&) {
      buildings.clear();  // only a land property has buildings on it
    }
    if (buildings.empty()) {
      // An empty text removes the sample row when there is no building to list.
      report_.SetBmkText("ImotSgradi", "");
      return;
    }
    block.Employ("ImotSgradi", "");
    for (std::size_t i = 0; i < buildings.size(); ++i) {
      if (i > 0) block.Duplicate();
      TSDImotSgradaData building;
      imoti_.GetImotSgrada(buildings[i], building);
      TSDImotBaseData base;
      std::int32_t grId = 0;
      // The building is read a second time because it is this call that hands out the ID of its
      // polygon, needed for the area.
      imoti_.GetImotBase(buildings[i], base, &grId);
      double area = 0;
      // A building without its polygon leaves its area empty.
      const bool drawn = grId != 0 && source_.Services.GetPolygonOutline(grId, nullptr, area, nullptr);
      block.SetBmkText("ImotSgradaNomer", ImotNumber::ImotNumberToStr(building));
      block.SetBmkText("ImotSgradaConstr", ClfOrEmpty(kConstr, building.constr));
      block.SetBmkText("ImotSgradaFunc_n5", ClfOrEmpty(kFunc, building.func));
      block.SetBmkText("ImotSgradaFunc_n14", ClfOrEmpty(kFunc14, building.func_n14));
      block.SetBmkText("ImotSgradaNadzEt", PositiveOrEmpty(building.et));
      block.SetBmkText("ImotSgradaPlosht", drawn ? OneDecimal(area) : "");
    }
  }

  std::string Address(const TSDImotCommonData& common) {
    return ImotNumber::GetAddressText(common, source_.Cadastre.Mestnosti(), source_.Cadastre.Ulici());
  }
  std::string PersonAddress(const TSDPersonData& person) {
    return CSDPersons::GetAddressText(person, source_.Cadastre.Mestnosti(), source_.Cadastre.Ulici(), nullptr);
  }
  // An issuer that cannot be read gives an empty text and the owner's row goes on. The prefix and
  // the name are joined without a space, so any space between them must come from the data.
  std::string Issuer(std::int32_t id) {
    TSDRechnikData issuer;
    try {
      source_.Cadastre.Izdateli().GetRechnik(id, issuer);
    } catch (const ESemanticData&) {
      return {};
    }
    return issuer.prefix + issuer.name;
  }
  // The numerator is printed as a whole number and the denominator in its shortest form, as in
  // "1/6". If either cannot be read the text is empty, never half a fraction.
  static std::string IdealPart(db::Query& rights) {
    try {
      return std::to_string(rights.fieldByName("ChPart").asInt()) + "/" +
             Shortest(rights.fieldByName("ZnPart").asFloat());
    } catch (const std::exception&) {
      return {};
    }
  }
  static std::string ChainClassName(TLayer& layer, int chain) {
    TPrimitiveCH& chains = *layer.Get_CH();
    // FindRecord makes the chain the current record, and Get_UserIndex below reads from that
    // record, so the lookup has to come first. A chain without a class gives an empty name.
    if (!chains.FindRecord(chain)) return {};
    TUserObjects& classes = *layer.Get_UO();
    return classes.FindRecord(prim_kind::Chain, chains.Get_UserIndex()) ? classes.Get_Name() : std::string();
  }

  TWTReport& report_;
  const TSkicaSource& source_;
  CSDImoti& imoti_;
};

}  // namespace

// Rounds, and keeps trailing zeros: 12.3456 prints as "12.346" and 500 as "500.000".
std::string ThreeDecimals(double value) { return Printed("%.3f", value); }

// A code the classifier does not know gives an empty text, so one bad value does not stop the
// document. Exceptions other than ESemanticData pass through.
std::string ClfOrEmpty(int type, int code) {
  try {
    return CadastreClf().GetDescr(type, code);
  } catch (const ESemanticData&) {
    return {};
  }
}

// Turns the possibly missing cadastre of the current layer into a reference or an exception, so
// callers need no null test.
CSDCadaster& CurrentCadastre(CMapDocument& document) {
  CSDCadaster* cadastre = CadastreOf(document, document.CurrentLID());
  if (!cadastre) throw EMapDocument("Текущият слой няма кадастрална база данни.");
  return *cadastre;
}

// The code is padded to five digits after a leading space: 151 gives " 00151". The longest int
// with its sign and the space takes 12 characters, so the buffer is large enough.
std::string EkatteText(int eknm) {
  char text[16];
  std::snprintf(text, sizeof text, " %.5d", eknm);
  return text;
}

void FillSkicaBookmarks(TWTReport& report, const TSkicaSource& source) { SkicaFiller(report, source).Fill(); }
