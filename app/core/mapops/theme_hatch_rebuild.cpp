// The rebuild of a theme filter's hatches from the registers of the open map: number and owner
// items are answered by lookups first, then the field tests of every other item share one walk of
// the properties table of each cadastral layer. The display filter writes what matches into its
// hatch tables, the first match of a polygon winning; the marking filter selects it in the active
// map view.
#include <algorithm>
#include <iterator>
#include <memory>

#include "app/core/document/doc_manager.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/map_document.h"
#include "app/core/mapops/theme_filter.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "layerstore/map.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "shapecore/selected_prims.h"

namespace {

constexpr const char* kImotiTable = "IMOTI";
constexpr const char* kImotiIndex = "IMOTIUNIQUE";
constexpr const char* kConturiTable = "RegConturi";
constexpr const char* kConturiIndex = "IX_RegContur";
constexpr const char* kGrId = "GR_ID";
constexpr char kRangeSign = '-';
constexpr char kNumberSeparator = ',';

// The property field each classifier criterion tests against its bounds.
struct TFieldCriterion {
  std::int32_t criterion;
  const char* field;
};
constexpr TFieldCriterion kFieldCriteria[] = {
    {CThemeFilter::kCriterionVidt, "VIDT"},        {CThemeFilter::kCriterionNtp, "NTP"},
    {CThemeFilter::kCriterionConstr, "CONSTR"},    {CThemeFilter::kCriterionFunc, "FUNC"},
    {CThemeFilter::kCriterionNtpN14, "NTP_n14"},   {CThemeFilter::kCriterionVidtN14, "VidT_n14"},
    {CThemeFilter::kCriterionFuncN14, "FUNC_n14"}, {CThemeFilter::kCriterionCategory, "KAT"},
};

const char* FieldOf(std::int32_t criterion) {
  for (const TFieldCriterion& c : kFieldCriteria)
    if (c.criterion == criterion) return c.field;
  return nullptr;
}

bool IsRowTest(std::int32_t criterion) {
  return criterion == CThemeFilter::kCriterionAddress || FieldOf(criterion) != nullptr;
}

// The connected database of the layer when it is of the kind, else null.
template <class Database>
Database* DatabaseOf(CMapDocument& document, int lid, int kind) {
  if (lid < 0 || lid >= CThemeFilter::kLayerCount) return nullptr;
  CSDBase* sd = document.RegisterOf(lid);
  return sd && sd->Kind == kind && sd->Database ? static_cast<Database*>(sd) : nullptr;
}

CSDCadaster* OpenCadastreOf(CMapDocument& document, int lid) {
  return DatabaseOf<CSDCadaster>(document, lid, CSDBase::kCadastre);
}

CSDRegulacia* OpenRegulationOf(CMapDocument& document, int lid) {
  return DatabaseOf<CSDRegulacia>(document, lid, CSDBase::kRegulation);
}

// The four parts of a number; false for a text the parser refuses.
bool ParseNumber(const std::string& text, std::int32_t (&parts)[4]) {
  try {
    return ImotNumber::ParseImotNumber(text, parts[0], parts[1], parts[2], parts[3]);
  } catch (const ERangeError&) {
    return false;
  } catch (const EConvertError&) {
    return false;
  }
}

// A search of the registers: one that fails yields no rows, as a register that cannot answer holds
// nothing to hatch.
template <class Search>
std::unique_ptr<db::Query> Quietly(Search&& search) {
  try {
    return search();
  } catch (const ESemanticData&) {
    return nullptr;
  }
}

// Every row of the query: its GR_ID unless `keep` refuses the row; whether there was a row.
template <class Keep>
bool CollectRows(db::DataSet& rows, std::vector<std::int32_t>& found, Keep&& keep) {
  bool any = false;
  db::Field& grId = rows.fieldByName(kGrId);
  for (rows.first(); !rows.eof(); rows.next()) {
    any = true;
    if (keep(rows)) found.push_back(static_cast<std::int32_t>(grId.asInt()));
  }
  return any;
}

// The rows of a unique number index from one whole key to another, both included.
bool CollectRange(const std::shared_ptr<db::Database>& database, const char* table, const char* index,
                  std::int32_t ekatte, const std::int32_t (&first)[4], const std::int32_t (&last)[4],
                  std::vector<std::int32_t>& found) {
  db::Table rows(database, table);
  rows.setReadOnly(true);
  rows.setIndexName(index);
  rows.open();
  rows.setRange({ekatte, first[0], first[1], first[2], first[3]}, {ekatte, last[0], last[1], last[2], last[3]});
  return CollectRows(rows, found, [](db::DataSet&) { return true; });
}

// Turns the view's redraw off for the marks and paints once when they are in.
class TMarkingScope {
public:
  explicit TMarkingScope(CSelectedPrims& selection) : selection_(selection) { selection_.bAutoRedraw = false; }
  ~TMarkingScope() {
    selection_.bAutoRedraw = true;
    try {
      selection_.Redraw();
    } catch (...) {
      // A destructor must not raise; the view paints at its next event.
    }
  }
  TMarkingScope(const TMarkingScope&) = delete;
  TMarkingScope& operator=(const TMarkingScope&) = delete;

private:
  CSelectedPrims& selection_;
};

}  // namespace

void CThemeFilter::RecordMatch(int lid, std::int32_t grId, const TThemeHatch& item, CSelectedPrims* marks) {
  if (marks) {
    marks->Add(THilightPrimInfo(lid, prim_kind::Polygon, grId), kMarkColor, true);
    return;
  }
  if (lid < 0 || lid >= kLayerCount) return;
  hatchTables_[lid].emplace(grId, item.Color);  // the first match of a polygon wins
}

void CThemeFilter::Rebuild() {
  if (!(Flags & HatchesOn) || Hatches.empty()) return;
  CSelectedPrims* marks = nullptr;
  std::unique_ptr<TMarkingScope> marking;
  if (IsMarking) {
    CDocViewBase* view = manager_ ? manager_->GetActiveMapView() : nullptr;
    auto* holder = dynamic_cast<IMapViewSelection*>(view);
    if (!holder) return;
    marks = &holder->Selection();
    marking = std::make_unique<TMarkingScope>(*marks);
  } else {
    // Tables of layers that are not open go too: their hatches would be stale.
    for (HatchTable& table : hatchTables_) table.clear();
  }
  ShowStatus("Инициализация на тематични щриховки");
  struct ClearStatus {
    const CThemeFilter& filter;
    ~ClearStatus() {
      try {
        filter.ShowStatus("");
      } catch (...) {
        // A destructor must not raise; the next status text replaces it.
      }
    }
  } clearStatus{*this};

  bool scan = false;
  for (TThemeHatch& item : Hatches) {
    if (item.Criteria == kCriterionNumbers) {
      item.Found.clear();
      if (FindByNumbers(item.Filter, item.Found, item.LID))
        for (const std::int32_t grId : item.Found) RecordMatch(item.LID, grId, item, marks);
    } else if (item.Criteria == kCriterionOwner) {
      CSDCadaster* cadastre = OpenCadastreOf(document_, item.LID);
      if (!cadastre) continue;
      std::vector<std::int32_t> found;
      if (const auto rows = Quietly([&] { return cadastre->Imoti().QueryImotiOfPerson(item.PredicateMin); }))
        CollectRows(*rows, found, [](db::DataSet&) { return true; });
      for (const std::int32_t grId : found) RecordMatch(item.LID, grId, item, marks);
    } else {
      scan = scan || IsRowTest(item.Criteria);
    }
  }
  if (scan) ScanRegisters(marks);
}

void CThemeFilter::ScanRegisters(CSelectedPrims* marks) {
  // One item's test: the field it reads (by position in the table) and the item.
  struct TRowTest {
    const TThemeHatch* item;
    int field;   // the classifier field, or the locality of an address
    int street;  // an address's street, else -1
  };
  TLayers& layers = *document_.Map.Layers;
  for (int i = 0; i < layers.Count(); ++i) {
    const TLayerItem* layer = layers.Item(i);
    const int lid = layer->LID;
    CSDCadaster* cadastre = layer->Layer() ? OpenCadastreOf(document_, lid) : nullptr;
    if (!cadastre) continue;
    db::Table rows(cadastre->Database, kImotiTable);
    rows.setReadOnly(true);
    rows.open();
    std::vector<TRowTest> tests;
    for (const TThemeHatch& item : Hatches) {
      if (item.LID != lid && item.LID != kAnyLayer) continue;
      if (item.Criteria == kCriterionAddress)
        tests.push_back({&item, rows.fieldByName("MESTNOST").position(), rows.fieldByName("ULIC").position()});
      else if (const char* field = FieldOf(item.Criteria))
        tests.push_back({&item, rows.fieldByName(field).position(), -1});
    }
    if (tests.empty()) continue;
    db::Field& identI = rows.fieldByName("IDENTI");
    db::Field& identA = rows.fieldByName("IDENTA");
    db::Field& grId = rows.fieldByName(kGrId);
    for (rows.first(); !rows.eof(); rows.next()) {
      // Land properties and buildings only: not a self-contained object, not a district alone.
      if (identI.asInt() == 0 || identA.asInt() != 0) continue;
      for (const TRowTest& test : tests) {
        const TThemeHatch& item = *test.item;
        const std::int64_t value = rows.field(test.field).asInt();
        const bool passes = test.street < 0 ? item.PredicateMin <= value && value <= item.PredicateMax
                                            : (item.PredicateMin == kAnyPlace || value == item.PredicateMin) &&
                                                  (item.PredicateMax == kAnyPlace ||
                                                   rows.field(test.street).asInt() == item.PredicateMax);
        if (passes) RecordMatch(lid, static_cast<std::int32_t>(grId.asInt()), item, marks);
      }
    }
  }
}

// --- number lookups -------------------------------------------------------------------------------

bool CThemeFilter::FindByNumbers(const std::string& filter, std::vector<std::int32_t>& found, int lid) {
  bool result = false;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = filter.find(kNumberSeparator, start);
    const std::string piece = filter.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const bool hit = piece.find(kRangeSign) != std::string::npos ? FindByNumberRange(piece, found, lid)
                                                                 : FindByNumber(piece, found, lid);
    result = result || hit;
    if (end == std::string::npos) return result;
    start = end + 1;
  }
}

bool CThemeFilter::FindByNumber(const std::string& number, std::vector<std::int32_t>& found, int lid) {
  CSDCadaster* cadastre = OpenCadastreOf(document_, lid);
  CSDRegulacia* regulation = cadastre ? nullptr : OpenRegulationOf(document_, lid);
  if (!cadastre && !regulation) return false;
  std::int32_t parts[4] = {};
  if (!ParseNumber(number, parts)) return false;
  const std::int32_t ekatte = document_.EKNM;
  if (cadastre) {
    const TSDImotBaseData key{
        .eknm = ekatte, .identm = parts[0], .identi = parts[1], .identn = parts[2], .identa = parts[3]};
    const std::unique_ptr<db::Query> rows = Quietly([&] { return cadastre->Imoti().QueryImotiByNumber(key); });
    // Self-contained objects have no polygon of their own, yet they count as found.
    return rows && CollectRows(*rows, found, [](db::DataSet& row) { return row.fieldByName("IDENTA").asInt() == 0; });
  }
  const TSDRegConturiData key{
      .eknm = ekatte, .regnum = parts[0], .regkv = parts[1], .regpar = parts[2], .regnn = parts[3], .comment = {}};
  const std::unique_ptr<db::Query> rows = Quietly([&] { return regulation->Conturi().QueryConturiByNumber(key); });
  return rows && CollectRows(*rows, found, [](db::DataSet&) { return true; });
}

bool CThemeFilter::FindByNumberRange(const std::string& range, std::vector<std::int32_t>& found, int lid) {
  const std::size_t sign = range.find(kRangeSign);
  const std::string first = range.substr(0, sign), last = range.substr(sign + 1);
  if (first.empty() || last.empty()) return false;
  CSDCadaster* cadastre = OpenCadastreOf(document_, lid);
  CSDRegulacia* regulation = cadastre ? nullptr : OpenRegulationOf(document_, lid);
  if (!cadastre && !regulation) return false;
  std::int32_t low[4] = {}, high[4] = {};
  if (!ParseNumber(first, low) || !ParseNumber(last, high)) return false;
  if (cadastre) return CollectRange(cadastre->Database, kImotiTable, kImotiIndex, document_.EKNM, low, high, found);
  return CollectRange(regulation->Database, kConturiTable, kConturiIndex, document_.EKNM, low, high, found);
}
