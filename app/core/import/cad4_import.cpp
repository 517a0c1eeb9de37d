#include "app/core/import/cad4_import.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "app/core/base/helpers/text_alignment.h"
#include "app/core/import/cad4_import_rules.h"
#include "layerstore/day_number.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace {

// The coordinates of the layer's plane stay within this, as its quads' whole numbers do.
constexpr double kPlaneEdge = 2147483647;

}  // namespace

template class CCommonImport<formatbank::TCAD4Reader>;
template class CSemCommonImport<formatbank::TCAD4Reader>;
template class CCadTableImport<formatbank::TCAD4Reader>;

// A line or contour that died in the past is made while its layer shows that day, so that it
// meets what lived then; the layer shows its own day again however the record ends.
class CCAD4Import::PastView {
public:
  PastView(CCAD4Import& import, TDateTime death)
      : import_(import), active_(death != formatbank::kNullDate && death.value < day_number::Now()) {
    if (!active_) return;
    TLayer& layer = *import_.CurrentLayer;
    previous_ = layer.Get_ActiveDate();
    layer.ClosePrimTables();
    layer.Set_ActiveDate(death.value);
    import_.TakeKindObjects();
  }
  ~PastView() {
    if (!active_) return;
    TLayer& layer = *import_.CurrentLayer;
    layer.ClosePrimTables();
    layer.Set_ActiveDate(previous_);
    import_.TakeKindObjects();
  }
  PastView(const PastView&) = delete;
  PastView& operator=(const PastView&) = delete;

private:
  CCAD4Import& import_;
  const bool active_;
  ::TDateTime previous_ = 0;
};

// A record's dates on the rows it makes: written with their insert where the run keeps its lookups
// and the rows stay in the view the layer shows (born by its day, alive after it), so that no row
// is changed after its insert; otherwise given to each row after it is made.
class CCAD4Import::RowDates {
public:
  RowDates(CCAD4Import& import, TPrimitive* kind, TDateTime birth, TDateTime death)
      : import_(import), kind_(kind), birth_(birth), death_(death) {
    if (!kind || (birth == formatbank::kNullDate && death == formatbank::kNullDate)) return;
    const TLayer& layer = *import.CurrentLayer;
    if (!layer.Get_RunCache()) return;
    TPrimitive::TNewRowDays days;
    if (birth != formatbank::kNullDate) days.Birth = day_number::FromDate(birth.value);
    if (death != formatbank::kNullDate) days.Death = day_number::FromDate(death.value);
    const int active = layer.Get_ActiveDay();
    if (days.Birth.value_or(active) > active || days.Death.value_or(day_number::kAlive) <= active) return;
    written_.emplace(*kind, days);
  }
  RowDates(const RowDates&) = delete;
  RowDates& operator=(const RowDates&) = delete;

  // The dates of a row made under the scope.
  void Give(int info) {
    if (!written_) import_.GiveDates(kind_, info, birth_, death_);
  }

private:
  CCAD4Import& import_;
  TPrimitive* const kind_;
  const TDateTime birth_, death_;
  std::optional<TNewRowDaysScope> written_;
};

CCAD4Import::CCAD4Import(const std::string& fileName, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
                         CMapDocument* document, int cadLayerId, TImportFilters* importFilter, bool intersectLines,
                         bool rotateEntranceArrows, bool newMapMode, bool duplicateLinesToAuxiliary)
    : Base(fileName, progress, errors, document, cadLayerId, importFilter, intersectLines, rotateEntranceArrows,
           newMapMode, duplicateLinesToAuxiliary) {
  if (!newMapMode) LoadExistingImoti();
}

CCAD4Import::~CCAD4Import() = default;

bool CCAD4Import::ParseImotIdent(const std::string& text, std::int32_t& district, std::int32_t& property,
                                 std::int32_t& building, std::int32_t& object) {
  return cad4_rules::ParseImotIdent(text, district, property, building, object);
}

void CCAD4Import::LoadExistingImoti() {
  if (!TargetCadaster) return;
  db::Query rows(TargetCadaster->Database, "SELECT ID, GR_ID, EKNM, IDENTM, IDENTI, IDENTN, IDENTA FROM IMOTI");
  rows.open();
  for (bool row = rows.first(); row; row = rows.next()) {
    TSDImotBaseData number;
    number.eknm = static_cast<std::int32_t>(rows.field(2).asInt());
    number.identm = static_cast<std::int32_t>(rows.field(3).asInt());
    number.identi = static_cast<std::int32_t>(rows.field(4).asInt());
    number.identn = static_cast<std::int32_t>(rows.field(5).asInt());
    number.identa = static_cast<std::int32_t>(rows.field(6).asInt());
    ImotByIdent.Add(ImotNumber::ImotNumberToStr(number), {static_cast<std::int32_t>(rows.field(0).asInt()),
                                                          static_cast<std::int32_t>(rows.field(1).asInt()), 0});
  }
}

// --- graphic records ------------------------------------------------------------------------------

bool CCAD4Import::RecordAdmitted(int kindFlag, const std::string& layerName) const {
  if (!CurrentLayer || !Admitted(kindFlag, layerName)) return false;
  return layerName != import_rules::kShemiName || ImportFilter->Cadaster;
}

void CCAD4Import::GiveDates(TPrimitive* kind, int info, TDateTime birth, TDateTime death) {
  if (birth == formatbank::kNullDate && death == formatbank::kNullDate) return;
  TLayer& layer = *CurrentLayer;
  const int directWrite = layer.DirectWrite;
  layer.DirectWrite = 1;
  try {
    layer.BeginUpdate();
    // The kind's table stays on the row it has just written: a search would only find it again.
    const bool onRow = !kind->Table().eof() && kind->Get_Info() == info;
    if (!onRow && !kind->FindRecord(info)) throw Exception("примитивът не е намерен");
    kind->ModifyRecord();
    if (birth != formatbank::kNullDate) kind->Set_BirthDate(birth.value);
    if (death != formatbank::kNullDate) kind->Set_DeathDate(death.value);
    kind->PostRecord(true, false);
    layer.ApplyUpdate();
  } catch (const std::exception& e) {
    try {
      kind->PostRecord(false, true);
      layer.CancelUpdate();
    } catch (const std::exception&) {
      // The row keeps what it had before the dates.
    }
    GraphError(layer.LID, std::string("Датите на примитива не са записани: ") + e.what(), kWarningSeverity);
  }
  layer.DirectWrite = directWrite;
}

void CCAD4Import::PutPOINT(int code, int number, double first, double second, double height, int symbolClass, double mx,
                           double my, int heightClass, double mh, int mst, int msg, int sgn, int cen,
                           const std::string& ono, TDateTime birth, TDateTime death, const std::string& layerName) {
  if (!RecordAdmitted(TImportFilters::kPoints, layerName) || !CurrentPoints || CurrentLayer->LID == kFloorLid) return;
  code = CheckedUserIndex(prim_kind::GeoPoint, code, import_rules::kPointKind);
  const int held = Held.Point(HeldLayer(), code, {first + ReferenceX, second + ReferenceY}, birth, death);
  RowDates dates(*this, CurrentPoints, birth, death);
  const int info = held ? held : GeneratePoint(code, first, second, height, symbolClass, heightClass);
  if (!info) return;
  if (!held) {
    dates.Give(info);
    // Dates that leave the layer's day take the point out of what a later point meets.
    PointCoincidence.Reread(info);
  }
  CSDGeosets* points = PointRegister(layerName);
  if (!points) return;
  TSDGeosetData row;
  row.userindex = code;
  row.nomer = RegisterNumber(number);
  row.mx = cad4_rules::RealOrNull(mx);
  row.my = cad4_rules::RealOrNull(my);
  row.mh = cad4_rules::RealOrNull(mh);
  row.mst = cad4_rules::IntOrNull(mst);
  row.msg = cad4_rules::IntOrNull(msg);
  row.sgn = cad4_rules::IntOrNull(sgn);
  row.cen = cen == 1;
  row.ono = ono;
  MikToWin(row.ono);
  try {
    points->AddGeoset(row, info);
  } catch (const ESemanticData& e) {
    SemError(e.Message());
  }
}

void CCAD4Import::PutLINE(int code, int number, int lineClass, TDateTime birth, TDateTime death, double,
                          const formatbank::CAD4LinePoint* points, int pointCount, const std::string& layerName) {
  if (!RecordAdmitted(TImportFilters::kLines, layerName) || !CurrentChains) return;
  if (LineClassRefused(number, lineClass) || !ImportFilter->ClassPasses(lineClass)) return;
  code = CheckedUserIndex(prim_kind::Chain, code, import_rules::kLineKind);
  if (layerName == import_rules::kShemiName && code == kSchemeFrameLine && lineClass == 0) return;
  const int chainType = lineClass == 0 ? LineClassFromUserObject(code) : lineClass;
  std::vector<PlanePnt_st> vertices(static_cast<std::size_t>(std::max(pointCount, 0)));
  // A vertex keeps its point number: the sketches and the export name the corners by it.
  std::vector<std::int32_t> numbers(vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    vertices[i] = {points[i].X + ReferenceX, points[i].Y + ReferenceY};
    numbers[i] = points[i].Number;
  }
  // Past the layer's plane no contour could be formed on the line: it is named here, not written.
  const auto inPlane = [](const PlanePnt_st& p) { return std::fabs(p.x) < kPlaneEdge && std::fabs(p.y) < kPlaneEdge; };
  if (!std::all_of(vertices.begin(), vertices.end(), inPlane)) {
    GraphError(CurrentLayer->LID, "Линия с номер " + std::to_string(number) + " е извън координатите на картата",
               kErrorSeverity);
    return;
  }
  const auto write = [&](TPrimitiveCH* chains, double tolerance, std::uint32_t** made, std::int32_t* count) {
    return CH_Generate(chains, static_cast<std::int16_t>(code), static_cast<std::uint8_t>(chainType), vertices.data(),
                       numbers.data(), pointCount, IntersectLines, true, tolerance, made, count);
  };
  // A line the layer holds is the duplicate the engine would refuse, without splitting the one held.
  const bool held = Held.Chain(HeldLayer(), code, chainType, vertices, birth, death) != 0;
  const PastView view(*this, death);
  std::uint32_t* made = nullptr;
  std::int32_t count = 0;
  int result = engine_error::kDuplicateLine;
  {
    RowDates dates(*this, CurrentChains, birth, death);
    if (!held) result = write(CurrentChains, CurrentLayer->Get_DistanceEps(), &made, &count);
    const std::unique_ptr<std::uint32_t[]> owned(made);
    if (Generated(result, CurrentLayer->LID)) {
      for (std::int32_t i = 0; i < count; ++i) dates.Give(static_cast<int>(made[i]));
      return;
    }
  }
  if (result != engine_error::kDuplicateLine || !DuplicateLinesToAuxiliary) return;
  if (TLayer* auxiliary = OpenAuxiliaryLayer())
    write(auxiliary->Get_CH(), auxiliary->Get_DistanceEps(), nullptr, nullptr);
}

void CCAD4Import::PutSIGN(int code, int, double first, double second, double angle, float, TDateTime birth,
                          TDateTime death, const std::string& layerName) {
  if (!RecordAdmitted(TImportFilters::kSigns, layerName) || !CurrentSymbols) return;
  code = CheckedUserIndex(prim_kind::Symbol, code, import_rules::kSignKind);
  const TUPoint at{first + ReferenceX, second + ReferenceY};
  double rotation = import_rules::RotationFromGrads(angle);
  if (code == kEntranceArrow && RotateEntranceArrows) rotation -= kQuarterTurn;
  if (Held.Sign(HeldLayer(), code, at, rotation, birth, death)) return;
  int info = 0;
  RowDates dates(*this, CurrentSymbols, birth, death);
  if (Generated(SB_Generate(CurrentSymbols, &info, code, &at, rotation, kSignAlignment), CurrentLayer->LID))
    dates.Give(info);
}

void CCAD4Import::PutCONTUR(int type, const std::string& ident, double first, double second, TDateTime birth,
                            TDateTime death, const int* lines, int lineCount, const std::string& layerName) {
  if (!RecordAdmitted(TImportFilters::kContures, layerName)) return;
  int userIndex = 0;
  if (!ContourAdmitted(type, lines, lineCount, layerName, ident, userIndex)) return;
  const PastView view(*this, death);
  const TUPoint at{first + ReferenceX, second + ReferenceY};
  // The polygon the layer holds meets the row again, as the one made would.
  const int held = Held.Polygon(HeldLayer(), userIndex, type, at, birth, death);
  int info = held;
  const bool listed = !held && CurrentLayer->LID != kFloorLid;
  RowDates dates(*this, CurrentPolygons, birth, death);
  if (!held) {
    if (!Generated(PG_Generate(CurrentPolygons, &info, userIndex, &at, static_cast<char>(type)), CurrentLayer->LID))
      return;
    if (listed) PolygonLabelLists[CurrentLayer->LID].push_back(info);
    dates.Give(info);
  }
  try {
    if (import_rules::BlockOf(layerName) == import_rules::LayerBlock::Leso)
      RefuseHeldSubCompartment(ident, at, held ? 0 : info);
    LinkContour(type, ident, layerName, info);
  } catch (const std::exception& e) {
    // The polygon made goes with its row, as if it never was: the tables find no polygon without a
    // record, and the layer's history knows none.
    if (!held) ErasePolygon(CurrentPolygons, info);
    if (listed) PolygonLabelLists[CurrentLayer->LID].pop_back();
    SemError(e.what());
  }
}

void CCAD4Import::LinkContour(int type, const std::string& ident, const std::string& layerName, int info) {
  const import_rules::LayerBlock block = import_rules::BlockOf(layerName);
  if (block == import_rules::LayerBlock::Cadaster || block == import_rules::LayerBlock::Shemi) {
    std::int32_t district = 0, property = 0, building = 0, object = 0;
    if (!ParseImotIdent(ident, district, property, building, object))
      throw ESemanticData("Невалиден кадастрален номер.");
  }
  IdentSemantic(type, ident, layerName, info);
}

void CCAD4Import::PutTEXT(int code, int, double first, double second, float, TDateTime birth, TDateTime death,
                          double angle, const std::string& alignment, const std::string& text, const std::string&,
                          const std::string&, const std::string&, const std::string&, const std::string& layerName) {
  if (!RecordAdmitted(TImportFilters::kTexts, layerName) || !CurrentTexts || text.empty()) return;
  const double rotation = angle == kMissingInt ? 0.0 : import_rules::RotationFromGrads(angle);
  std::string written = text;
  MikToWin(written);
  if (Held.Text(HeldLayer(), written, {first + ReferenceX, second + ReferenceY}, rotation, birth, death)) return;
  RowDates dates(*this, CurrentTexts, birth, death);
  if (const int info = GenerateText(code, first, second, rotation, text, StrToAlign(alignment))) dates.Give(info);
}

// --- floor blocks ---------------------------------------------------------------------------------

void CCAD4Import::PutET(int floor, const std::string& building) { OpenFloorBlock(floor, building); }

void CCAD4Import::PutENDET() { EndFloorBlock(); }

// --- the end of the import ------------------------------------------------------------------------

void CCAD4Import::FinishTables() {
  ApplyAddresses();
  ApplyLegalisingDocuments();
  for (const auto& [table, line] : Unkept.Said()) TableError(table, line, kWarningSeverity);
}
