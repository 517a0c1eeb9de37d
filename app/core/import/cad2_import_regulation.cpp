// The regulation tables of a CAD2 file: regulation contours, orders, places to be added and
// assignments, rows of the regulation database bound to the polygons of the REGPLAN layer.
#include <cstdio>
#include <memory>

#include "app/core/import/cad2_import.h"
#include "app/core/import/cad4_import_rules.h"
#include "app/core/import/import_rules.h"
#include "app/core/import/mapped_record.h"
#include "app/core/import/table_records.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/regulation/regulation_columns.h"
#include "formatbank/cad2_tables.h"
#include "layerstore/day_number.h"
#include "platform/db/query.h"

using cad4_rules::FromMik;

namespace {

constexpr const char* kNoRegulationLayer = "Няма графични данни за слой регулация.";
constexpr const char* kNoContourGraphics = "Няма графични данни за този регулационен контур.";
constexpr const char* kPlaceholderNumber = "<nnn>";

}  // namespace

std::int32_t CCAD2Import::GetZapovedId(int code) {
  if (code == kMissingInt || !Regulacia) return 0;
  if (!OrdersMatched) {
    // The orders of an earlier import of the file are met, not made again.
    OrdersMatched = true;
    for (const auto& [order, id] : RowsByCode(Regulacia->Database, "DOCS", "DOCCOD", Ekatte)) ZapovedIds.Add(order, id);
  }
  if (const std::int32_t* known = ZapovedIds.Find(code); known != ZapovedIds.EmptyItem()) return *known;
  if (!NewMapMode) {
    // The export writes an order without a code of its own by its ID: the map's order of that ID.
    db::Query held(Regulacia->Database, "SELECT ID FROM DOCS WHERE ID = :code AND EKNM = :ekatte AND DOCCOD IS NULL");
    held.param("code") = db::Value(static_cast<long long>(code));
    held.param("ekatte") = db::Value(static_cast<long long>(Ekatte));
    held.open();
    if (held.first()) {
      ZapovedIds.Add(code, code);
      return code;
    }
  }
  TSDZapovedData record;
  record.eknm = Ekatte;
  record.doccod = code;
  record.docnum = kPlaceholderNumber;
  record.regdate = day_number::Now();
  try {
    const std::int32_t id = Regulacia->Zapovedi().AddZapoved(record);
    ZapovedIds.Add(code, id);
    return id;
  } catch (const ESemanticData& e) {
    char text[512];
    std::snprintf(text, sizeof text, "Грешка при въвеждане на заповед %u - %s", static_cast<unsigned>(code),
                  e.Message().c_str());
    SemError(text, kWarningSeverity);
    return 0;
  }
}

std::int32_t CCAD2Import::RegulationIssuer(const std::string& written) {
  const std::string name = IssuerName(written);
  if (name.empty() || !Regulacia) return 0;
  if (const std::int32_t* known = RegIssuersByName.Find(name); known != RegIssuersByName.EmptyItem()) return *known;
  try {
    TSDRechnikData record;
    record.name = name;
    const std::int32_t id = Regulacia->Izdateli().AddRechnik(record);
    RegIssuersByName.Add(name, id);
    return id;
  } catch (const std::exception&) {
    return 0;
  }
}

void CCAD2Import::PutREGCONTURI(std::int64_t PIDENT, int OTR, int NZASTR, int HZASTR, int IDCODMER, int CODZAP, int) {
  if (!SemanticRows()) return;
  if (!Regulacia) return SemError(kNoRegulationLayer);
  TImotLookupData* entry = ImotByNumber.Find(PIDENT);
  if (entry == NumberLookup::EmptyItem()) return SemError(kNoContourGraphics);
  if (entry->Info == 0) return SemError("Невалиден графичен идентификатор за регулационния контур.");
  TSDRegConturiData record;
  import_rules::SplitRegConturCode(PIDENT, record);
  record.eknm = Ekatte;
  mapped_record::FileRow(MapOf(formatbank::cad2REGCONTURI), PIDENT, OTR, NZASTR, HZASTR, IDCODMER, CODZAP)
      .Fill(semantic::regConturColumns(), record);
  record.regzap = GetZapovedId(CODZAP);
  record.gr_id = entry->Info;
  try {
    if (entry->ID == 0) {
      entry->ID = Regulacia->Conturi().AddContur(record, entry->Info);
      return;
    }
    // The file has no area, days or comment: the row keeps its own, and a column it leaves
    // empty stays as null as it was.
    TSDRegConturiData stored;
    Regulacia->Conturi().GetContur(entry->ID, stored);
    table_records::KeepHeld(record, stored, &TSDRegConturiData::grarea, &TSDRegConturiData::comment,
                            &TSDRegConturiData::regdate, &TSDRegConturiData::enddate);
    Regulacia->Conturi().EditContur(entry->ID, record, false, true);
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
}

void CCAD2Import::PutZAPOVEDI(int CODZAP, const std::string& NOMZAP, TDateTime DATAZAP, const std::string& IZDATEL,
                              int) {
  if (!SemanticRows() || !Regulacia) return;
  TSDZapovedData record;
  record.eknm = Ekatte;
  record.doccod = CODZAP;
  // Converted as every text of the file: an order number kept in the DOS code page reads garbled.
  mapped_record::FileRow(MapOf(formatbank::cad2ZAPOVEDI), CODZAP, NOMZAP, DATAZAP, IZDATEL)
      .Fill(semantic::regZapovedColumns(), record);
  record.izdatel = RegulationIssuer(FromMik(IZDATEL));
  try {
    // The file gives a contour no date of its own: its date is its order's.
    Regulacia->RewriteOrder(GetZapovedId(CODZAP), record);
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
}

std::int32_t CCAD2Import::HeldPlace(const TSDPriMestoData& record) {
  if (NewMapMode) return 0;
  const std::unique_ptr<db::Query> rows = Regulacia->PriMesta().QueryPriMestaOfContur(record.reg_id);
  for (bool row = rows && rows->first(); row; row = rows->next()) {
    const auto id = static_cast<std::int32_t>(rows->fieldByName("ID").asInt());
    TSDPriMestoData held;
    semantic::readRow(*rows, semantic::priMestoColumns(), held);
    if (held.cad_id != record.cad_id || held.pri_num != record.pri_num || PlacesMade.count(id)) continue;
    HeldPlaceArea = held.area;
    PlacesMade.insert(id);
    return id;
  }
  return 0;
}

bool CCAD2Import::RegulationPair(std::int64_t pident, int ident, std::int32_t& contour, std::int32_t& imot) {
  TSDRegConturiData number;
  import_rules::SplitRegConturCode(pident, number);
  number.eknm = Ekatte;
  contour = 0;
  if (const std::unique_ptr<db::Query> rows = Regulacia->Conturi().QueryConturiByNumber(number); rows && rows->first())
    contour = static_cast<std::int32_t>(rows->fieldByName("ID").asInt());
  const TImotLookupData* entry = ImotByNumber.Find(ident);
  if (entry == NumberLookup::EmptyItem()) {
    SemError(kNoContourGraphics);
    return false;
  }
  imot = entry->ID;
  return contour > 0 && imot > 0;
}

void CCAD2Import::PutPRIMESTA(std::int64_t PRIDENT, std::int64_t PIDENT, int IIDENT, int STATUS,
                              const std::string& NOMDOC, TDateTime DATEDOC, const std::string& IZDATEL, int) {
  if (!SemanticRows()) return;
  if (!Regulacia) return SemError(kNoRegulationLayer);
  TSDPriMestoData record;
  try {
    if (!RegulationPair(PIDENT, IIDENT, record.reg_id, record.cad_id)) return;
  } catch (const ESemanticData& e) {
    return SemError(e.Message());
  }
  // The row's document is one of the cadastre's, as every place's document of the map; none when
  // the row names none.
  if (TargetCadaster && (!import_rules::TrimmedIdent(NOMDOC).empty() || !(DATEDOC == formatbank::kNullDate) ||
                         !IssuerName(IZDATEL).empty())) {
    try {
      record.doc_id = DocumentOf(RowDocument(mapped_record::FileRow(MapOf(formatbank::cad2PRIMESTA), PRIDENT, PIDENT,
                                                                    IIDENT, STATUS, NOMDOC, DATEDOC, IZDATEL),
                                             IZDATEL));
    } catch (const std::exception&) {
      // The place stands without the document the register refused.
      record.doc_id = 0;
    }
  }
  record.eknm = Ekatte;
  record.pri_num = static_cast<std::int32_t>(static_cast<std::uint32_t>(PRIDENT & 0xFFFFFFFF));
  record.status = cad4_rules::IntOrZero(STATUS);
  try {
    CSDPriMesta& places = Regulacia->PriMesta();
    if (const std::int32_t held = HeldPlace(record)) {
      // The map's place of that number, contour and property (the same file again): it takes the
      // row's state and document and keeps its area, which the file does not carry.
      TSDPriMestoData stored = record;
      stored.area = HeldPlaceArea;
      places.UpdatePriMestoById(held, stored);
    } else {
      PlacesMade.insert(places.AddPriMesto(record));
    }
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
}

void CCAD2Import::PutOTREGDANE(std::int64_t PIDENT, int IDENT, int) {
  if (!SemanticRows()) return;
  if (!Regulacia) return SemError(kNoRegulationLayer);
  TSDOtrejdaneData record;
  try {
    if (!RegulationPair(PIDENT, IDENT, record.reg_id, record.cad_id)) return;
    record.eknm = Ekatte;
    Regulacia->Otrejdania().AddOtrejdane(record);
    AssignmentsMade.insert({record.reg_id, record.cad_id});
  } catch (const ESDOtrejdaneKeyViolation& e) {
    // The map's assignment of the property to the contour (the same file again) is the row's; one the
    // file states twice is said.
    if (NewMapMode || AssignmentsMade.count({record.reg_id, record.cad_id})) SemError(e.Message());
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
}

void CCAD2Import::PutCADRAJON(int NOMRAJON, int SCALE, const std::string& IMERAJON, int CODZAP, int) {
  if (SemanticRows())
    Unkept.Count(mapped_record::FileRow(MapOf(formatbank::cad2CADRAJON), NOMRAJON, SCALE, IMERAJON, CODZAP));
}

void CCAD2Import::PutCODMER(int IDCODMER, const std::string& IMEMER, int) {
  if (SemanticRows()) Unkept.Count(mapped_record::FileRow(MapOf(formatbank::cad2CODMER), IDCODMER, IMEMER));
}

void CCAD2Import::PutREGRAJON(int NOMRAJON, int SCALE, const std::string& IMERAJON, int CODZAP, int) {
  if (SemanticRows())
    Unkept.Count(mapped_record::FileRow(MapOf(formatbank::cad2REGRAJON), NOMRAJON, SCALE, IMERAJON, CODZAP));
}

void CCAD2Import::PutSECHENIA(std::int64_t PIDENT, int IDENT, double PLOSHT, int) {
  if (SemanticRows()) Unkept.Count(mapped_record::FileRow(MapOf(formatbank::cad2SECHENIA), PIDENT, IDENT, PLOSHT));
}

void CCAD2Import::PutKATEGORIA(int POCHID, int KATEG, int) {
  if (SemanticRows()) Unkept.Count(mapped_record::FileRow(MapOf(formatbank::cad2KATEGORIA), POCHID, KATEG));
}

void CCAD2Import::PutIMOTKATEG(int IDENT, int POCHID, int KATEG, double PLOSHT, int) {
  if (SemanticRows())
    Unkept.Count(mapped_record::FileRow(MapOf(formatbank::cad2IMOTKATEG), IDENT, POCHID, KATEG, PLOSHT));
}
