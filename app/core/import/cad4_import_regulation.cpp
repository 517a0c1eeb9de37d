// The regulation contours, places to be added and assignments of a CAD4 file, and its forest
// sub-compartments: rows bound to the polygons of the REGPLAN and LESO layers.
#include <memory>
#include <optional>

#include "app/core/import/cad4_import.h"
#include "app/core/import/cad4_import_rules.h"
#include "app/core/import/mapped_record.h"
#include "app/core/semantic/regulation/regulation_columns.h"
#include "app/core/semantic/regulation/regulation_number.h"
#include "app/core/semantic/regulation/sd_otrejdania.h"
#include "platform/db/query.h"

using cad4_rules::FromMik;

namespace {

constexpr const char* kCad4NoRegulationLayer = "Няма графични данни за слой регулация.";

// The number of a regulation contour's text, without the fourth part; false, with the message,
// for a text without one.
bool RegulationNumber(const std::string& pident, TSDRegConturiData& number, std::string& message) {
  std::int32_t fourth = 0;
  if (ParseRegConturNumber(pident, number.regnum, number.regkv, number.regpar, fourth)) return true;
  message = "Невалиден номер на регулационния контур.";
  return false;
}

}  // namespace

void CCAD4Import::PutREGCONTURI(const std::string& PIDENT, int OTR, int NZASTR, int HZASTR, int CODZAP,
                                TDateTime BEG_DATE, TDateTime END_DATE, int) {
  if (!SemanticRows()) return;
  if (!Regulacia) return SemError(kCad4NoRegulationLayer);
  TImotLookupData* entry = RegConturByIdent.Find(PIDENT);
  if (entry == IdentLookup::EmptyItem()) return SemError("Няма графични данни за този регулационен контур.");
  if (entry->Info == 0) return SemError("Невалиден графичен идентификатор за регулационния контур.");
  TSDRegConturiData r;
  std::string message;
  if (!RegulationNumber(PIDENT, r, message)) return SemError(message);
  try {
    // The row's own area, fourth number, measure and comment are not in the file: they stay.
    if (entry->ID != 0) {
      TSDRegConturiData stored;
      Regulacia->Conturi().GetContur(entry->ID, stored);
      r.grarea = stored.grarea;
      r.regnn = stored.regnn;
      r.codmer = stored.codmer;
      r.comment = stored.comment;
    }
    r.eknm = Ekatte;
    mapped_record::FileRow(column_maps::Cad4Map().Table("REGCONTURI"), PIDENT, OTR, NZASTR, HZASTR, CODZAP, BEG_DATE,
                           END_DATE)
        .Fill(semantic::regConturColumns(), r);
    r.regzap = OrderIds(CODZAP).regulation;
    r.gr_id = entry->Info;
    if (entry->ID != 0)
      Regulacia->Conturi().EditContur(entry->ID, r, false, true);
    else
      entry->ID = Regulacia->Conturi().AddContur(r, entry->Info);
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
}

bool CCAD4Import::RegulationPair(const std::string& pident, const std::string& ident, std::int32_t& contour,
                                 std::int32_t& imot) {
  TSDRegConturiData number;
  std::string message;
  if (!RegulationNumber(pident, number, message)) {
    SemError(message);
    return false;
  }
  number.eknm = Ekatte;
  contour = 0;
  if (const std::unique_ptr<db::Query> rows = Regulacia->Conturi().QueryConturiByNumber(number); rows && rows->first())
    contour = static_cast<std::int32_t>(rows->fieldByName("ID").asInt());
  const TImotLookupData* entry = ImotByIdent.Find(ident);
  if (entry == IdentLookup::EmptyItem()) {
    SemError("Няма графични данни за този имот.");
    return false;
  }
  imot = entry->ID;
  // The row is left out, but not unseen.
  if (contour == 0)
    SemError("Няма регулационен контур с номер " + import_rules::TrimmedIdent(pident) + ".", kWarningSeverity);
  else if (imot == 0)
    SemError("Няма данни в регистъра за имот " + import_rules::TrimmedIdent(ident) + ".", kWarningSeverity);
  return contour != 0 && imot != 0;
}

std::optional<std::int32_t> CCAD4Import::HeldPlaceOrder(const TSDPriMestoData& place) {
  if (NewMapMode) return std::nullopt;
  const std::unique_ptr<db::Query> rows = Regulacia->PriMesta().QueryPriMestaOfContur(place.reg_id);
  if (rows)
    for (bool row = rows->first(); row; row = rows->next())
      if (rows->fieldByName("cad_id").asInt() == place.cad_id && rows->fieldByName("pri_num").asInt() == place.pri_num)
        return static_cast<std::int32_t>(rows->fieldByName("doc_id").asInt());
  return std::nullopt;
}

void CCAD4Import::PutPRIMESTA(std::int64_t PRIDENT, const std::string& PIDENT, const std::string& IIDENT, int STATUS,
                              int DOCCOD, TDateTime BEG_DATE, TDateTime END_DATE, int) {
  if (!SemanticRows()) return;
  if (!Regulacia) return SemError(kCad4NoRegulationLayer);
  TSDPriMestoData r;
  if (!RegulationPair(PIDENT, IIDENT, r.reg_id, r.cad_id)) return;
  NotKept(END_DATE != formatbank::kNullDate, "PRIMESTA", "END_DATE");
  if (PRIDENT < 0 || PRIDENT >= kMissingInt) return SemError("Невалиден номер на придаваемо място.");
  try {
    r.eknm = Ekatte;
    mapped_record::FileRow(column_maps::Cad4Map().Table("PRIMESTA"), PRIDENT, PIDENT, IIDENT, STATUS, DOCCOD, BEG_DATE,
                           END_DATE)
        .Fill(semantic::priMestoColumns(), r);
    // The file's own export leaves it empty; another program's file may name the order.
    r.doc_id = GetDocId(DOCCOD);
    // The plan's place of that number in the pair (the same file again) is the row's: it keeps its
    // order where the row names none.
    if (const std::optional<std::int32_t> heldOrder = HeldPlaceOrder(r)) {
      if (r.doc_id == 0) r.doc_id = *heldOrder;
      Regulacia->PriMesta().UpdatePriMesto(r);
    } else {
      Regulacia->PriMesta().AddPriMesto(r);
    }
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
}

void CCAD4Import::PutOTREGDANE(const std::string& PIDENT, const std::string& IDENT, TDateTime, TDateTime END_DATE,
                               int) {
  if (!SemanticRows()) return;
  if (!Regulacia) return SemError(kCad4NoRegulationLayer);
  TSDOtrejdaneData r;
  if (!RegulationPair(PIDENT, IDENT, r.reg_id, r.cad_id)) return;
  NotKept(END_DATE != formatbank::kNullDate, "OTREGDANE", "END_DATE");
  try {
    r.eknm = Ekatte;
    // The plan's assignment of the pair (the same file again) is the row's; one the file gives
    // twice is said.
    const bool firstOfRun = AssignmentsOfRun.insert({r.reg_id, r.cad_id}).second;
    try {
      Regulacia->Otrejdania().AddOtrejdane(r);
    } catch (const ESDOtrejdaneKeyViolation&) {
      if (NewMapMode || !firstOfRun) throw;
    }
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
}

void CCAD4Import::PutPODOTDELI(const std::string& IDENT, const std::string& DL, int OTDEL, const std::string& PODOTDEL,
                               int VT, int VIDGORA, int VIDPOD, int PROIZHOD, int PREDNA, int DVID, int WASR, int WISO,
                               int DIAM, int ZAPAS, double DOCAREA, TDateTime BEG_DATE, TDateTime END_DATE, int) {
  if (!SemanticRows()) return;
  TImotLookupData* entry = PodotdelByIdent.Find(IDENT);
  if (entry == IdentLookup::EmptyItem() || !Leso) return SemError("Нама графични данни за този подотдел.");
  if (entry->Info == 0) return SemError("Невалиден графичен идентификатор за подотдела.");
  NotKept(BEG_DATE != formatbank::kNullDate, "PODOTDELI", "BEG_DATE");
  NotKept(END_DATE != formatbank::kNullDate, "PODOTDELI", "END_DATE");
  TSDPodotdelData r;
  cad4_rules::SubCompartment(DL, OTDEL, PODOTDEL, {VT, VIDGORA, VIDPOD, PROIZHOD, PREDNA, DVID},
                             {WASR, WISO, DIAM, ZAPAS}, r);
  // An empty area stays empty: a zero would be written back as an area the file never had.
  r.DOCAREA = cad4_rules::RealOrNull(DOCAREA);
  try {
    cad4_rules::RewriteSubCompartment(Leso->Podotdeli(), entry->ID, entry->Info, r);
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
}
