// CCommonImport and CSemCommonImport: the import engine, written once over a reader's callback
// class. An import object is a reader: its Execute parses the file and the engine's overrides of
// the callbacks write the map. Each layer block of the file goes to a map layer in a redaction
// over the whole plane, written directly; points, lines, signs, texts and contour markers become
// primitives and register rows; at the end the contours are formed, nested and labelled. The
// whole import is one unit: a stop or a failure leaves every layer and register as before it.
// The work itself does not depend on the reader and lives in its parts, import_state.h to
// import_finish.h; here the reader's callbacks reach it. The format mappings derive from
// CSemCommonImport and add the tables.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/core/base/containers/hash_storage.h"
#include "app/core/base/containers/obj_array.h"
#include "app/core/base/helpers/map_document_error.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/import/held_rows.h"
#include "app/core/import/import_filters.h"
#include "app/core/import/import_finish.h"
#include "app/core/import/import_routes.h"
#include "app/core/import/import_rules.h"
#include "app/core/import/import_run.h"
#include "app/core/import/polygon_area_hook.h"
#include "app/core/import/sem_common_import.h"
#include "app/core/import/table_records.h"
#include "app/core/import/unlisted_codes.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/floors/sd_floors_object.h"
#include "app/core/semantic/forestry/sd_leso.h"
#include "app/core/semantic/forestry/sd_podotdeli.h"
#include "app/core/semantic/regulation/regulation_number.h"
#include "app/core/semantic/regulation/regulation_records.h"
#include "app/core/semantic/regulation/sd_reg_conturi.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "formatbank/cad2_reader.h"
#include "formatbank/error_mngr_base.h"
#include "formatbank/zem_reader.h"
#include "formkit/progress_mngr_base.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "layerstore/user_objects.h"
#include "planemath/polygon.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "shapecore/chain_generate.h"
#include "shapecore/engine_errors.h"
#include "shapecore/geodetic_points.h"
#include "shapecore/labels.h"
#include "shapecore/polygon_edit.h"
#include "shapecore/polygon_former.h"
#include "shapecore/polygon_queries.h"
#include "shapecore/symbols.h"
#include "shapecore/texts.h"
#include "utils/mik.h"
#include "utils/missing_values.h"
#include "utils/nx_errors.h"

template <class TReader>
class CCommonImport : public EngineOperations<TReader>, public CImportFinish {
  static_assert(RoutesMatchReader<TReader>(), "the reader's callbacks are not those its routes name");

public:
  CCommonImport(const std::string& fileName, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
                CMapDocument* document, int cadLayerId, TImportFilters* importFilter, bool intersectLines,
                bool rotateEntranceArrows, bool newMapMode, bool duplicateLinesToAuxiliary)
      : EngineOperations<TReader>(fileName, progress, errors),
        CImportFinish(progress, errors, document, cadLayerId, importFilter, intersectLines, rotateEntranceArrows,
                      newMapMode, duplicateLinesToAuxiliary) {
    BeginRun();
  }

  ~CCommonImport() override {
    // An import that did not reach its end (an exception, or a mapping that never called the
    // engine's PostProcess) is taken back whole.
    if (!Run.Finished()) CancelImport();
  }

  // --- header callbacks ---------------------------------------------------------------------------
  void PutEKATTE(int code) override { TakeSettlement(code); }
  void PutEKNM(int code) override { TakeSettlement(code); }
  void PutCOORDTYPE(int code, const std::string&) override { TakeCoordinateSystem(code); }
  void PutCOORDTYPE(int code, const std::string& name, const std::string& rest) override {
    TakeCoordinateSystem(code);
    TakeZoneOf(rest);
  }

  // --- contour callbacks --------------------------------------------------------------------------
  void PutCONTUR(int type, std::int64_t number, double x, double y, const int* lines, int lineCount,
                 const std::string& layerName) override {
    PlaceContour(type, number, x, y, lines, lineCount, layerName);
  }
  void PutCONTUR(int type, const std::string& ident, double x, double y, const int* lines, int lineCount,
                 const std::string& layerName) override {
    PlaceContour(type, ident, x, y, lines, lineCount, layerName);
  }

  // --- the further text forms ---------------------------------------------------------------------
  void PutTEXT(int code, int number, double first, double second, double angle, const std::string& text,
               const std::string& text2, const std::string& text3, const std::string& text4, std::int64_t value,
               const std::string& layerName) override {
    PutTEXT(code, number, first, second, angle, text, text2, text3, text4, 0, layerName);
  }
  void PutTEXT(int code, int number, double first, double second, double angle, const std::string& text,
               const std::string& text2, const std::string& text3, const std::string& text4, const std::string& text5,
               const std::string& layerName) override {
    PutTEXT(code, number, first, second, angle, text, text2, text3, text4, 0, layerName);
  }

protected:
  // The reader's other forms of the record callbacks stay visible beside these.
  using TReader::PutCONTUR;
  using TReader::PutCOORDTYPE;
  using TReader::PutLINE;
  using TReader::PutPOINT;
  using TReader::PutSIGN;
  using TReader::PutTEXT;

  int ReaderLine() const override { return this->CurrentLine(); }
  int ReaderColumn() const override { return this->CurrentColumn(); }
  std::string ReaderTable() const override { return this->CurrentTable(); }

  // --- frame callbacks ----------------------------------------------------------------------------
  void PreProcessLayer(const std::string& layerName) override { BeginLayerBlock(layerName); }
  void PostProcessLayer(const std::string& layerName) override {
    EndLayerBlock(layerName,
                  this->numPoints_ + this->numLines_ + this->numSymbols_ + this->numTexts_ + this->numConturs_);
  }
  void PutREFERENCE(double x, double y) override {
    ReferenceX = x;
    ReferenceY = y;
  }

  // --- records ------------------------------------------------------------------------------------
  void PutPOINT(int code, int number, double first, double second, double height, int symbolClass, int heightClass,
                const std::string& layerName) override {
    PlacePoint(code, number, first, second, height, symbolClass, heightClass, layerName);
  }
  void PutLINE(int code, int number, int lineClass, double length, const formatbank::LinePoint* points, int pointCount,
               const std::string& layerName) override {
    PlaceLine(code, number, lineClass, points, pointCount, layerName);
  }
  void PutSIGN(int code, int number, double first, double second, double angle, int value,
               const std::string& layerName) override {
    PlaceSign(code, first, second, angle, layerName);
  }
  void PutTEXT(int code, int number, double first, double second, double angle, const std::string& text,
               const std::string& text2, const std::string& text3, const std::string& text4, int value,
               const std::string& layerName) override {
    PlaceText(code, first, second, angle, text, layerName);
  }
  void PutCONTUR(int type, int number, double x, double y, const int* lines, int lineCount,
                 const std::string& layerName) override {
    PutCONTUR(type, static_cast<std::int64_t>(number), x, y, lines, lineCount, layerName);
  }

  // --- the end of the import ----------------------------------------------------------------------
  void PostProcess() override { FinishRun(); }
};

// The semantic import between the engine and the mappings of the formats with cadastral registers:
// the code maps of the common tables over the cadastral databases the import writes.
template <class TReader>
class CSemCommonImport : public CCommonImport<TReader> {
  using Engine = CCommonImport<TReader>;

public:
  CSemCommonImport(const std::string& fileName, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
                   CMapDocument* document, int cadLayerId, TImportFilters* importFilter, bool intersectLines,
                   bool rotateEntranceArrows, bool newMapMode, bool duplicateLinesToAuxiliary)
      : Engine(fileName, progress, errors, document, cadLayerId, importFilter, intersectLines, rotateEntranceArrows,
               newMapMode, duplicateLinesToAuxiliary),
        Nomenclature(this->TargetCadaster,
                     [this](const std::string& text, int severity) { this->SemError(text, severity); }) {}

  TLayer* OpenHistoryLayer() override {
    TLayer* layer = Engine::OpenHistoryLayer();
    if (layer) Nomenclature.Attach(CSemNomenclature::kHistory, this->HistoryCadaster);
    return layer;
  }
  // Hides the engine's plain opener, which its own lines use.
  virtual TLayer* OpenProjectLayer() {
    TLayer* layer = Engine::OpenProjectLayer();
    if (layer) Nomenclature.Attach(CSemNomenclature::kProject, this->ProjectCadaster);
    return layer;
  }

  void ImportUlica(int code, const std::string& type, const std::string& name, int ekatte, const std::string& grao) {
    Nomenclature.ImportUlica(code, type, name, ekatte, grao, this->Ekatte);
  }
  // An ekatte of 0 is the file's.
  std::int32_t GetUlicaId(int code, int ekatte) {
    return Nomenclature.GetUlicaId(code, ekatte != 0 ? ekatte : this->Ekatte);
  }
  std::int32_t GetMestnostId(int code) { return Nomenclature.GetMestnostId(code, this->Ekatte); }
  std::int32_t GetIzdatelId(int code) { return Nomenclature.GetIzdatelId(code, this->Ekatte); }
  std::int32_t GetPersonId(const std::string& egn) { return Nomenclature.GetPersonId(egn); }

protected:
  static constexpr const char* kNoOwnerNumberOrName = "Празно име или номер на собственик.";

  // True for a row with the owner's number and name; false, reported with `emptyText`, otherwise.
  bool OwnerNamed(const table_records::OwnerColumns& row, const char* emptyText = kNoOwnerNumberOrName) {
    if (!row.person.empty() && !row.name.empty()) return true;
    this->SemError(emptyText);
    return false;
  }

  // Rewrites the target's owner of the row (a placeholder first when the number is new) with the
  // record, which takes the street of the row's address and the row's representative. The owner's
  // ID, also when the rewrite failed; 0 when it was not found. A failure is reported.
  std::int32_t WriteOwner(const table_records::OwnerColumns& row, TSDPersonData record) {
    std::int32_t id = 0;
    try {
      // The owner is registered before his representative: owners come back in the order of
      // their rows.
      id = GetPersonId(table_records::OwnerKey(row));
      if (row.address) record.ulic = GetUlicaId(row.address->street, row.address->Settlement());
      if (const std::string representative = table_records::Representative(row); !representative.empty())
        record.sperson = GetPersonId(representative);
      KeepUnsaidOfOwner(id, record);
      this->TargetCadaster->Persons().EditPerson(id, record);
    } catch (const ESemanticData& e) {
      this->SemError(e.Message());
    }
    return id;
  }

  // What the owner of that ID keeps of its own when a row of the file rewrites it: the columns the
  // format does not carry. Nothing by default.
  virtual void KeepUnsaidOfOwner(std::int32_t id, TSDPersonData& record) {}
  // The owner's row as the target holds it.
  TSDPersonData HeldOwner(std::int32_t id) {
    TSDPersonData held;
    this->TargetCadaster->Persons().GetPerson(id, held);
    return held;
  }

  CSemNomenclature Nomenclature;
  CHashStorage<int, std::string> PublishersByName{Engine::kSmallLookup};
};

extern template class CCommonImport<formatbank::TZEMReader>;
extern template class CCommonImport<formatbank::TCAD2Reader>;
extern template class CSemCommonImport<formatbank::TZEMReader>;
extern template class CSemCommonImport<formatbank::TCAD2Reader>;
