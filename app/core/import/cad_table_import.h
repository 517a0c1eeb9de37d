// CCadTableImport: what the table mappings of the CAD formats share, between the common semantic
// import and each format's class (CCAD4Import, CCAD3Import, ...). Each format names its property
// identifier parser (`ParseIdent`); the rest is the same for every format:
//
// - the property map helpers: the entry of a table row with a polygon (`PolygonEntry`), the number
//   of a property table's identifier checked against the table's kind (`TableIdent`, `TableKind`),
//   the entry's register row made when it has none (`EnsureImot`), the property a right names
//   (`RightsImot`), the property a restriction or easement hangs on (`EncumberedImot`), and a
//   right added with its check (`AddRight`);
// - the floor blocks of the layer SHEMI (`OpenFloorBlock` at ET, `EndFloorBlock` at END_ET): the
//   scratch layer 20 in a redaction of its own, the floor record, the polygons formed at the end of
//   the block and the scheme saved into the record, the layer emptied, and the document's
//   database of layer 20 cleared on every path (the end of a block, the end of the import, and the
//   destructor after an exception);
// - the end of the import: an open floor block dropped unsaved, then the format's `FinishTables`
//   (unless stopped), then the engine's end.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/core/import/cad4_import_rules.h"
#include "app/core/import/common_import.h"
#include "app/core/import/table_records.h"
#include "layerstore/day_number.h"

template <class TReader>
class CCadTableImport : public CSemCommonImport<TReader> {
  using Sem = CSemCommonImport<TReader>;
  using Engine = CCommonImport<TReader>;

public:
  using typename Engine::IdentLookup;

  CCadTableImport(const std::string& fileName, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
                  CMapDocument* document, int cadLayerId, TImportFilters* importFilter, bool intersectLines,
                  bool rotateEntranceArrows, bool newMapMode, bool duplicateLinesToAuxiliary)
      : Sem(fileName, progress, errors, document, cadLayerId, importFilter, intersectLines, rotateEntranceArrows,
            newMapMode, duplicateLinesToAuxiliary) {}

  ~CCadTableImport() override {
    // A run ended by an exception inside a floor block leaves no scheme bound to the document.
    if (OpenScheme) this->Document->SetRegister(kFloorLid, nullptr);
  }

  // The format's parser of a cadastral identifier without the EKATTE code: district, property,
  // building and object parts (0 where the text has none); false when it does not parse.
  virtual bool ParseIdent(const std::string& text, std::int32_t& district, std::int32_t& property,
                          std::int32_t& building, std::int32_t& object) const = 0;

protected:
  static constexpr int kFloorLid = Engine::kFloorLayerId;
  static constexpr TQuadWindow kFloorQuad{-2147483646, -2147483646, 2147483646, 2147483646};
  static constexpr const char* kInvalidIdent = "Невалиден кадастрален номер.";

  bool SemanticRows() const { return this->ImportFilter->SemanticData; }

  // --- the property map ---------------------------------------------------------------------------

  // The entry of a key of a table row with a polygon; null, reported, when the map has none or
  // the entry has no polygon.
  template <class Lookup, class Key>
  TImotLookupData* PolygonEntry(Lookup& lookup, const Key& key, const char* noGraphics, const char* badGraphics) {
    TImotLookupData* entry = lookup.Find(key);
    if (entry == Lookup::EmptyItem()) {
      this->SemError(noGraphics);
      return nullptr;
    }
    if (entry->Info == 0) {
      this->SemError(badGraphics);
      return nullptr;
    }
    return entry;
  }
  // The same for a text identifier, trimmed, in the property map.
  TImotLookupData* PolygonEntry(const std::string& ident, const char* noGraphics, const char* badGraphics) {
    return PolygonEntry(this->ImotByIdent, import_rules::TrimmedIdent(ident), noGraphics, badGraphics);
  }

  // The register row of a property that a restriction or easement hangs on (`PolygonEntry`'s
  // reports, and "Няма данни в регистъра за имот <номер>." for an entry without a row); 0 for none.
  std::int32_t EncumberedImot(const std::string& ident) {
    const TImotLookupData* entry =
        PolygonEntry(ident, "Няма графични данни за този имот.", "Невалиден графичен идентификатор за имота.");
    if (!entry) return 0;
    if (entry->ID == 0) this->SemError("Няма данни в регистъра за имот " + import_rules::TrimmedIdent(ident) + ".");
    return entry->ID;
  }

  // True when the number is of the table's kind: no building or object part for POZEMLIMOTI, a
  // building part and no object part for SGRADI, an object part for any other table (APARTS);
  // false, reported, otherwise.
  bool TableKind(const TSDImotBaseData& number, const std::string& table) {
    const bool ofKind = table == "POZEMLIMOTI" ? number.identn == 0 && number.identa == 0
                        : table == "SGRADI"    ? number.identn != 0 && number.identa == 0
                                               : number.identa != 0;
    if (!ofKind) this->SemError("Невалиден кадастрален номер за таблица " + table + ".");
    return ofKind;
  }
  // The number of a property table's identifier by the format's parser, of the table's kind;
  // false, reported, when it does not parse or is of another kind.
  bool TableIdent(const std::string& ident, TSDImotBaseData& number, const std::string& table) {
    if (!ParseIdent(ident, number.identm, number.identi, number.identn, number.identa)) {
      this->SemError(kInvalidIdent);
      return false;
    }
    return TableKind(number, table);
  }

  // A SGRADI row's entry with its number checked and the columns every format has filled; null,
  // reported, when the row has no polygon or its number is not a building's.
  TImotLookupData* BuildingEntry(const std::string& ident, TSDImotSgradaData& r, int constr, int func, int et, int et1,
                                 int brpom, int legal) {
    TImotLookupData* entry =
        PolygonEntry(ident, "Няма графични данни за тази сграда.", "Невалиден графичен идентификатор за сградата.");
    if (!entry || !TableIdent(ident, r, "SGRADI")) return nullptr;
    r.eknm = this->Ekatte;
    BuildingColumns(r, constr, func, et, et1, brpom, legal);
    r.mestnost = kNoDictionaryEntry;
    return entry;
  }
  static void BuildingColumns(TSDImotSgradaData& r, int constr, int func, int et, int et1, int brpom, int legal) {
    r.constr = cad4_rules::IntOrZero(constr);
    r.func_n14 = cad4_rules::IntOrZero(func);
    r.et = cad4_rules::IntOrZero(et);
    r.et1 = cad4_rules::IntOrZero(et1);
    r.brpom = cad4_rules::IntOrZero(brpom);
    r.legal = legal;
  }

  // The row of the property as the map holds it, into the record: a row of the file rewrites what
  // the file carries and the rest stays (a row made by this run holds nothing else). A locality or
  // street of none stays none.
  template <class Record>
  void HeldRecord(std::int32_t id, Record& record, void (CSDImoti::*get)(std::int32_t, Record&)) {
    (this->TargetCadaster->Imoti().*get)(id, record);
    record.mestnost = DictionaryEntry(record.mestnost);
    record.ulic = DictionaryEntry(record.ulic);
  }
  // The entry's row (`EnsureImot`) as the map holds it (`HeldRecord`).
  template <class Record>
  std::int32_t HeldImot(TImotLookupData& entry, Record& record, void (CSDImoti::*get)(std::int32_t, Record&)) {
    const std::int32_t id = EnsureImot(entry, record);
    HeldRecord(id, record, get);
    return id;
  }

  // A property row a table row names: a new one, or in an import into an existing map the one the
  // map holds of that number (a self-contained object of the same file again has no contour to meet
  // it by).
  std::int32_t AddOrMeetImot(const TSDImotCommonData& record, int polygon) {
    CSDImoti& imoti = this->TargetCadaster->Imoti();
    try {
      return imoti.AddImot(record, polygon);
    } catch (const ESDImotKeyViolation&) {
      std::int32_t id = 0;
      if (this->NewMapMode || !imoti.FindImotByNumber(record, id) || id < 1) throw;
      return id;
    }
  }

  // The entry's row, added when it has none; the record takes the area the row holds (the table
  // rows carry no area, and a rewrite stores the record's).
  std::int32_t EnsureImot(TImotLookupData& entry, TSDImotCommonData& record) {
    CSDImoti& imoti = this->TargetCadaster->Imoti();
    if (entry.ID == 0) entry.ID = AddOrMeetImot(record, entry.Info);
    TSDImotBaseData stored;
    imoti.GetImotBase(entry.ID, stored);
    record.grarea = stored.grarea;
    return entry.ID;
  }

  // The row of an APARTS row's object, its entry added without polygon when the map has none (a
  // self-contained object has no polygon); the record takes the row's area as `EnsureImot`.
  std::int32_t EnsureObjectImot(const std::string& ident, TSDImotCommonData& record) {
    const std::string key = import_rules::TrimmedIdent(ident);
    TImotLookupData* entry = this->ImotByIdent.Find(key);
    if (entry == IdentLookup::EmptyItem()) {
      this->ImotByIdent.Add(key, {AddOrMeetImot(record, 0), 0, 0});
      entry = this->ImotByIdent.Find(key);
    }
    return EnsureImot(*entry, record);
  }

  // The property a right names, made when it has no row yet: a self-contained object without an
  // entry gets a row without polygon and an entry; a land property or building without an entry
  // is reported ("Няма графични данни за имота.") and gives 0.
  template <class Lookup, class Key>
  std::int32_t RightsImot(Lookup& lookup, const Key& key, const TSDImotCommonData& number) {
    TImotLookupData* entry = lookup.Find(key);
    if (entry == Lookup::EmptyItem()) {
      if (number.identa == 0) {
        this->SemError("Няма графични данни за имота.");
        return 0;
      }
      const std::int32_t id = AddOrMeetImot(number, 0);
      lookup.Add(key, {id, 0, 0});
      return id;
    }
    if (entry->ID == 0) entry->ID = AddOrMeetImot(number, entry->Info);
    return entry->ID;
  }
  std::int32_t RightsImot(const std::string& ident, const TSDImotCommonData& number) {
    return RightsImot(this->ImotByIdent, import_rules::TrimmedIdent(ident), number);
  }

  // A PRAVA row's property number (the EKATTE of the import and the format's parser); false,
  // reported, when the owner's number is empty or the identifier does not parse.
  bool RightHead(const std::string& person, const std::string& ident, TSDImotCommonData& number) {
    if (person.empty()) {
      this->SemError("Празно ЕГН/БУЛСТАТ на собственик!");
      return false;
    }
    number.eknm = this->Ekatte;
    if (!ParseIdent(ident, number.identm, number.identi, number.identn, number.identa)) {
      this->SemError(kInvalidIdent);
      return false;
    }
    return true;
  }

  // A right through `CSDPrava::AddPravo`, accepting co-ownership and conflict and refusing ideal
  // parts above one (the add raises). A right in conflict is kept, as the file's register has it,
  // with a warning naming the owner and the property (`ident` as shown, trimmed).
  void AddRight(const TSDPravoData& right, const std::string& person, const std::string& ident) {
    std::string warning;
    cad4_rules::AddImportedRight(
        this->TargetCadaster->Prava(), right, person, import_rules::TrimmedIdent(ident), RightsWritten, warning,
        [this](TSDPravoData& record, const TSDPravoData& held) { KeepUnsaidOfRight(record, held); });
    if (!warning.empty()) this->SemError(warning, Engine::kWarningSeverity);
  }
  cad4_rules::RightsOfRun RightsWritten;
  // What a right the map holds keeps of its own when a row of the file rewrites it: the columns the
  // format does not carry.
  virtual void KeepUnsaidOfRight(TSDPravoData& record, const TSDPravoData& held) const {}

  // The document a row names: one row of DOCS per document, whichever rows of the file name it,
  // the register's own when it holds it already. Raises what the register raises.
  std::int32_t DocumentOf(const TSDDocData& record) { return Documents.Of(*this->TargetCadaster, record); }

  // An easement between the rows of two properties (none when either is 0), under the document
  // that `document` gives; a failure reported. The map's easement between the two of that type and
  // document (the same file again) is the row's: it takes the row's width and area and keeps the rest.
  template <class Document>
  void AddEasement(std::int32_t first, std::int32_t second, const table_records::EasementColumns& row,
                   Document&& document) {
    WriteEasement(first, second, table_records::EasementRecord(first, second, row, 0),
                  std::forward<Document>(document));
  }
  // The same for the easement's columns as the file's row gives them; its properties and its
  // document are set here.
  template <class Document>
  void WriteEasement(std::int32_t first, std::int32_t second, TSDServData record, Document&& document) {
    if (first == 0 || second == 0) return;
    try {
      record.imot_id = first;
      record.imot_id1 = second;
      record.regdoc = document();
      CSDServituti& servituti = this->TargetCadaster->Servituti();
      const std::int32_t held =
          HeldEncumbrance([&] { return servituti.QueryServitutiOfImot(first); }, EasementsMet,
                          [&](std::int32_t id) {
                            TSDServData stored;
                            servituti.GetServitut(id, stored);
                            if (stored.imot_id1 != record.imot_id1 || stored.servtype != record.servtype ||
                                stored.regdoc != record.regdoc)
                              return false;
                            stored.width = record.width;
                            stored.area = record.area;
                            if (!record.enddate.IsEmpty()) stored.enddate = record.enddate;
                            servituti.EditServitut(id, stored);
                            return true;
                          });
      if (held == 0) EasementsMet.insert(servituti.AddServitut(record));
    } catch (const std::exception& e) {
      this->SemError(e.what());
    }
  }

  // A restriction of a file that carries only its property and type: the map's restriction of that
  // property and type (the same file again) is the row's and stays as it is.
  void AddRestriction(const TSDOgrData& record) {
    MeetOrAddRestriction(record,
                         [&](std::int32_t, const TSDOgrData& stored) { return stored.ogrtype == record.ogrtype; });
  }
  // A restriction of a file that carries it whole: the map's restriction of that property, type
  // and day of registration (the same file again) is the row's and takes the file's values.
  void WriteRestriction(const TSDOgrData& record) {
    MeetOrAddRestriction(record, [&](std::int32_t id, const TSDOgrData& stored) {
      if (stored.ogrtype != record.ogrtype || stored.regdate != record.regdate) return false;
      this->TargetCadaster->Ogr().EditOgr(id, record);
      return true;
    });
  }
  // The map's restriction of the record's property that `meets` takes (and rewrites as it needs),
  // else a new one.
  template <class Meets>
  void MeetOrAddRestriction(const TSDOgrData& record, Meets&& meets) {
    CSDOgr& ogr = this->TargetCadaster->Ogr();
    const std::int32_t held = HeldEncumbrance([&] { return ogr.QueryOgrOfImot(record.imot_id); }, RestrictionsMet,
                                              [&](std::int32_t id) {
                                                TSDOgrData stored;
                                                ogr.GetOgr(id, stored);
                                                return meets(id, stored);
                                              });
    if (held == 0) RestrictionsMet.insert(ogr.AddOgr(record));
  }

  // The first row of the query, not yet met or made by this run, that `meets` takes for the file's
  // row (and rewrites as it needs); 0 for none, and always in a new map. A file stating one twice
  // gets two.
  template <class Query, class Meets>
  std::int32_t HeldEncumbrance(Query&& query, std::set<std::int32_t>& met, Meets&& meets) {
    if (this->NewMapMode) return 0;
    std::unique_ptr<db::Query> rows = query();
    std::vector<std::int32_t> ids;
    if (rows)
      for (bool row = rows->first(); row; row = rows->next())
        ids.push_back(static_cast<std::int32_t>(rows->fieldByName("id").asInt()));
    rows.reset();
    for (const std::int32_t id : ids)
      if (!met.count(id) && meets(id)) {
        met.insert(id);
        return id;
      }
    return 0;
  }
  std::set<std::int32_t> RestrictionsMet, EasementsMet;

  // --- floor blocks -------------------------------------------------------------------------------

  // ET: opens a block of the building of that identifier (the property map's entry, else in an
  // import into an existing map the register's row of the number the format's parser gives);
  // without the building the block stays closed, reported, and its records are skipped.
  void OpenFloorBlock(int floor, const std::string& building) {
    if (!this->CurrentLayer) return;
    this->DropKindObjects();
    constexpr const char* kNoBuilding = "Няма данни за сградата на тази етажна схема.";
    const std::string ident = import_rules::TrimmedIdent(building);
    std::int32_t buildingId = this->ImotByIdent.Find(ident)->ID;
    if (buildingId < 1) {
      TSDImotBaseData number;
      number.eknm = this->Document->EKNM;
      // A building whose number does not parse is as unknown as one that is not found.
      const bool parsed = ParseIdent(ident, number.identm, number.identi, number.identn, number.identa);
      if (this->NewMapMode || !parsed || !this->TargetCadaster ||
          !this->TargetCadaster->Imoti().FindImotByNumber(number, buildingId) || buildingId < 1) {
        this->SemError(kNoBuilding);
        return;
      }
    }
    TLayer& layer = *this->CurrentLayer;
    layer.DirectWrite = 1;
    layer.BeginRedaction(kFloorQuad, Engine::kImportRedaction);
    this->TakeKindObjects();
    TSDFloorData record;
    record.ImotID = buildingId;
    record.Etaj = floor;
    record.Name = "Етаж " + std::to_string(floor);
    record.BegDate = OptionalDate(day_number::Now());
    std::int32_t floorId = 0;
    try {
      floorId = this->TargetCadaster->Floors().AddFloor(record, true, false);
    } catch (const ESemanticData& e) {
      this->SemError(e.Message());
    }
    if (floorId < 1) return;
    auto scheme = std::make_unique<CSDFloorsObject>(kFloorLid, buildingId, floorId, *this->Map, *this->TargetCadaster,
                                                    nullptr, nullptr);
    OpenScheme = scheme.get();
    this->FloorsObject = OpenScheme;
    this->Document->SetRegister(kFloorLid, std::move(scheme));
    this->Document->SetCurrentLayer(kFloorLid, true);
  }

  // END_ET: the block ends kept.
  void EndFloorBlock() {
    if (this->CurrentLayer) CloseFloorBlock(*this->CurrentLayer, true);
  }

  // Ends the open floor block: formed and saved into its floor record when kept, the scratch layer
  // emptied and let go, the scheme unbound from the document.
  void CloseFloorBlock(TLayer& layer, bool keep) {
    if (keep && layer.Get_InRedaction()) {
      CPolygonFormer former(this->progress_, this->Errors);
      former.SetPolygonFormed([this](TPrimitivePG* polygon) {
        try {
          this->OnPolygonFormed(polygon);
        } catch (const polygon_area_hook::EWrongDatabase&) {
          // A scheme's apartments take their areas from the scheme, not from a register.
        }
      });
      former.FormPolygons(layer.Get_PG(), TLayer::QuadToWind(kFloorQuad));
    }
    if (layer.Get_InUpdate()) layer.ApplyUpdate();
    if (layer.Get_InRedaction()) {
      if (keep)
        layer.ApplyRedaction();
      else
        layer.CancelRedaction();
    }
    if (keep && OpenScheme && !OpenScheme->SaveScheme()) this->SemError("Етажната схема не е записана.");
    layer.ClearLayer();
    layer.ClosePrimTables();
    layer.DirectWrite = 0;
    this->DropKindObjects();
    if (OpenScheme) this->Document->SetRegister(kFloorLid, nullptr);
    OpenScheme = nullptr;
    this->FloorsObject = nullptr;
  }

  // --- the end of the import ----------------------------------------------------------------------

  // What the format does with its tables after the last row and before the engine's end (the
  // CAD4 address pass); not called after a stop.
  virtual void FinishTables() {}

  void PostProcess() override {
    // A stop inside a floor block, or a block without its end: the scheme is dropped unsaved.
    if (OpenScheme)
      if (TLayer* floors = this->Map->GetLayer(kFloorLid)) CloseFloorBlock(*floors, false);
    if (!this->StopRequested()) FinishTables();
    Sem::PostProcess();
  }

  CSDFloorsObject* OpenScheme = nullptr;
  table_records::DocumentRegister Documents;
};
