// CCAD4Export: the export of a map into one CAD4 file. Execute writes the header, the graphic
// blocks CADASTER, REGPLAN and LESO (of a window, of the whole map or of a map view's selection),
// the floor schemes as the layer SHEMI, the frame of the register tables and the forest
// sub-compartments. A run that fails or is stopped leaves no file, and a file that was there
// before stays as it was; a run that ends well is saved when the object is destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/core/export/common_export.h"
#include "formatbank/cad4_writer.h"
#include "layerstore/day_number.h"

class PrimitiveStream;
struct TSDImotCommonData;
struct TSDPersonData;
struct TSDPravoData;
struct Cad4TablePass;
namespace table_fields {
class NotCarriedColumns;
}
namespace mapped_row {
class MappedRow;
}

extern template class CCommonExport<formatbank::TCAD4Writer>;

class CCAD4Export : public CCommonExport<formatbank::TCAD4Writer> {
public:
  static constexpr const char* kCaption = "Извеждане на CAD4 файл...";
  static constexpr const char* kProgramName = "Тарвик 2004";
  // The blocks are searched this far beyond the window.
  static constexpr double kWindowMargin = 20;

  CCAD4Export(const std::string& file, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
              CADExportFlags* flags, CMapDocument* document, int targetLid, bool rotateArrows, bool visFilter,
              const CSelectedPrims* selection, ExportClock clock = day_number::Now);

  // The whole file, of the window or (none) of the whole map; raises on a failure or a stop.
  void Execute(const TUWindow* window);

  // The output settings of a cadastre layer in the table pass; null for a layer not written.
  const LayerExportFlags* GetLayerFlags(int lid) const;
  void ExportFloorSchemes(int lid);
  // The schemes whose building row is gone have no number to be written under: each drawn one is
  // said rather than lost in silence. Only the whole map's export says them: they have no place,
  // and a window's would name schemes outside the window.
  void SayOrphanSchemes(CSDCadaster& cadastre, int lid);
  void ExportTables(int lid);
  void ExportPodotdeli(int lid);

  LayerExportFlags DefaultLayerFlags{1, kNormalOutput};
  const CSelectedPrims* Selection;
  // The shift of each table layer's order ids, by the ordinal of the layer.
  std::vector<std::int32_t> OrderOffsets;

private:
  void Run(const TUWindow* window);
  void WriteHeader(bool part);
  void Block(const std::string& name, const TUWindow& window, bool announced);
  // Calls take(ordinal, flags, cadastre) for each cadastre layer whose rows the tables write, with
  // CurrentLID set to its id.
  void ForEachTableLayer(const std::function<void(int, const LayerExportFlags&, CSDCadaster&)>& take);
  // The register tables in the order of the format, each in a unit of its own.
  void ExportPropertyTables(Cad4TablePass& pass);  // POZEMLIMOTI, SGRADI, APARTS
  void ExportLandProperties(Cad4TablePass& pass);
  void ExportBuildings(Cad4TablePass& pass);
  void ExportObjects(Cad4TablePass& pass);
  // What every property's row of the file takes from its common columns (cad4_tables_property.cpp).
  void FillProperty(Cad4TablePass& pass, mapped_row::MappedRow& file, db::DataSet& row, const TSDImotCommonData& common,
                    bool land, CSDCadaster& cadastre, const LayerExportFlags& flags);
  // Whether a property's row is bound to a polygon that was written; all are outside window mode.
  bool PropertyExported(db::DataSet& row);
  void ExportRightTables(Cad4TablePass& pass);  // PERSONS, PRAVA
  // A right's days under the layer's output settings: none for a project owner's.
  void RightDays(Cad4TablePass& pass, mapped_row::MappedRow& file, const TSDPravoData& r, const LayerExportFlags& flags,
                 const std::string& right);
  void ExportOwnerTable(Cad4TablePass& pass);  // PERSONS, before the rights that name them
  // The owner's row of PERSONS, with the number of the representative and the day of its birth.
  void WriteOwner(Cad4TablePass& pass, CSDCadaster& cadastre, db::DataSet& row, const TSDPersonData& owner,
                  const std::string& representative, formatbank::TDateTime birth);
  void ExportEncumbranceTables(Cad4TablePass& pass);  // OGRPIMO, SERVITUTI
  void ExportRestrictions(Cad4TablePass& pass);
  void ExportEasements(Cad4TablePass& pass);
  // The days of a restriction or an easement under the layer's output settings: one of no known
  // beginning is born on the day of the export.
  void EncumbranceDays(mapped_row::MappedRow& file, const OptionalDate& registered, const OptionalDate& ended,
                       const LayerExportFlags& flags);
  // The code of a document of the layer: none for no document, and for one the register lacks
  // (said under `row`).
  db::Value DocumentCodeOf(Cad4TablePass& pass, db::Table& docs, std::int32_t id, const std::string& row);
  void ExportHistoryTable(Cad4TablePass& pass);  // HISTORY
  // The identifier of a property of `parts` number parts, empty (and said under `row`) when the
  // register lacks it.
  std::string PropertyIdent(db::Table& imoti, std::int32_t id, int parts, const std::string& row);
  // DOCS, ZAPOVEDI; the regulation orders join the cadastre's.
  void ExportDocumentTables(Cad4TablePass& pass, CSDRegulacia* regulation);
  void ExportOrderTable(Cad4TablePass& pass, CSDRegulacia* regulation);
  // ULIC, MESTNOSTI, IZDATELI; the regulation issuers join the cadastre's.
  void ExportNomenclatureTables(Cad4TablePass& pass, CSDRegulacia* regulation);
  void ExportAddressTable(Cad4TablePass& pass);
  // The code each order is written with, before any table refers to one.
  void NumberOrders(Cad4TablePass& pass);
  // The regulation plan's database, none without one (cad4_tables_regulation.cpp).
  CSDRegulacia* RegulationTables();
  void NumberRegulationOrders(Cad4TablePass& pass, CSDRegulacia& regulation);
  // In window mode the contours and orders the written rows reach.
  void ReachRegulation(Cad4TablePass& pass, CSDRegulacia& regulation);
  void ExportRegulationOrders(Cad4TablePass& pass, CSDRegulacia& regulation,
                              const std::unordered_set<std::int32_t>& referenced);
  void ExportRegulationIssuers(Cad4TablePass& pass, CSDRegulacia& regulation);
  void ExportRegulationTables(Cad4TablePass& pass, CSDRegulacia& regulation);    // REGCONTURI, PRIMESTA, OTREGDANE
  void ExportRegulationContours(Cad4TablePass& pass, CSDRegulacia& regulation);  // REGCONTURI
  // The keyed tables the places and assignments find their contour and property in.
  struct RegulationPair {
    db::Table& contours;
    db::Table& imoti;
  };
  void ExportPlaces(Cad4TablePass& pass, CSDRegulacia& regulation, RegulationPair pair);       // PRIMESTA
  void ExportAssignments(Cad4TablePass& pass, CSDRegulacia& regulation, RegulationPair pair);  // OTREGDANE
  // The identifiers of a place's or an assignment's contour and property, empty (and said under
  // `name`) for a row its register lacks.
  void RegulationIdents(mapped_row::MappedRow& file, const char* propertyField, RegulationPair pair, std::int32_t regId,
                        std::int32_t cadId, const std::string& name);
  // Whether a place or an assignment is written: all are outside window mode.
  bool RegulationRowWritten(Cad4TablePass& pass, std::int32_t regId, std::int32_t cadId) const;
  void TableStep(const std::string& table);
  // A row of one of the file's tables, filled through the table's column map.
  void PutMapped(int table, const mapped_row::MappedRow& row);
  // What the layer's rows of the step hold that the file has no column for, each column once.
  void SayNotCarried(Cad4TablePass& pass);
  void SayNotCarried(table_fields::NotCarriedColumns& columns);
  void SayNotCarried(table_fields::NotCarriedColumns& columns, int lid);
  // The records of one floor scheme, chains, symbols and texts first, then its apartments.
  // The records of the floor schemes written, for the control block of the layer.
  struct FloorCounts {
    int lines = 0, symbols = 0, contours = 0, texts = 0;
  };
  // `floor` names the scheme in what is said of it under the layer `lid`.
  void WriteFloor(CSDCadaster& cadastre, PrimitiveStream& stream, TDateTime now, FloorCounts& counts, int lid,
                  const std::string& floor);
};
