// The semantic database of the cadastre layers: the actual cadastre (layer 0), the history (1),
// the project (2) and the auxiliary cadastre (18), one object each. It owns the register tables,
// creates and upgrades them, keeps the PAD side database of the actual cadastre, and answers the
// map document's hooks: labels of property polygons and geodetic points, area changes, new
// primitives, data entry, point search, names, showing and editing data, the cadastre toolbar.
//
// Every hook has a form on what it reads of the primitive (CadastrePrimitive), which the
// primitive form reads from the layer's cursor; the windows it opens come through CadastreWindows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/core/semantic/cadastre/sd_docs.h"
#include "app/core/semantic/cadastre/sd_history.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/core/semantic/cadastre/sd_ogr.h"
#include "app/core/semantic/cadastre/sd_persons.h"
#include "app/core/semantic/cadastre/sd_prava.h"
#include "app/core/semantic/cadastre/sd_rechnik.h"
#include "app/core/semantic/cadastre/sd_servituti.h"
#include "app/core/semantic/cadastre/sd_zapovedi.h"
#include "app/core/semantic/common/cadastre_primitive.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/common/sd_geosets.h"
#include "app/core/semantic/floors/sd_floors.h"

class CadastreMapLink;
class CadastreWindows;
class CSDPad;

class CSDCadaster : public CSDBase {
public:
  static constexpr int kActualCadastre = 0;
  // Label types the cadastre understands.
  static constexpr unsigned char kNumberLabel = 2, kOwnerLabel = 7;
  static constexpr const char* kPadFolderName = "PAD/";

  // `map` may be null (no polygons known: no areas, no labels refreshed, no point positions).
  explicit CSDCadaster(CSDReportServicesImp* reportServices, CadastreMapLink* map = nullptr);
  ~CSDCadaster() override;

  // For layer 0 also makes a fresh PAD database object on the sub-folder "PAD/".
  void Open(const std::string& folder, int number) override;
  // Closes the tables and disconnects; the PAD database stays open.
  void Close() override;
  // Every cadastre table (none replaced), then, for layer 0, the PAD database.
  void CreateNew() override;
  // The cadastre tables of `folder`, then the PAD tables of its "PAD/" when that folder exists.
  void CheckStructure(const std::string& folder) override;
  // The cadastre tables but those an upgrade adds to a database of an older version.
  std::vector<semantic::TableDef> RequiredTableDefs() const override;
  // The PAD database in the "PAD/" of the actual cadastre's folder, when its table file exists (a
  // map makes it on first use), checked as CheckDatabase checks a layer's: reads only.
  void CheckPadDatabase(const std::string& folder, bool fields = true) const;

  void GetLabelText(TPrimitive* primitive, unsigned char labelType, TUPoint& position, unsigned& viewIndex,
                    unsigned char& alignment, double& rotation, unsigned char& decoration, std::string& text) override;
  void UpdateArea(int info, double area) override;
  void OnPrimitiveCreated(TPrimitive* primitive) override;
  bool CreateDataForPrimitive(TPrimitive* primitive) override;
  bool FindPointByNumber(int userIndex, const std::string& number, TUPoint* position) override;
  std::string GetPrimitiveName(int primitiveKind, int info) override;
  bool ShowData(TPrimitive* primitive) override;
  QWidget* GetEditorForm(TPrimitive* primitive, QWidget* current) override;
  QToolBar* GetToolbar() override;

  // The hooks on what they read of a primitive.
  void LabelText(const CadastrePrimitive& p, unsigned char labelType, unsigned& viewIndex, unsigned char& decoration,
                 std::string& text);
  void PrimitiveCreated(const CadastrePrimitive& p);
  bool CreateData(const CadastrePrimitive& p);
  bool Show(const CadastrePrimitive& p);
  QWidget* EditorForm(const CadastrePrimitive& p, QWidget* current);

  // The end of a redaction of the layer, geodetic points first, then properties, then documents:
  // rows added for primitives that did not survive, rows whose deletion was asked for, and added
  // documents that nothing uses, go.
  void EndTransaction(const PrimitiveExists& exists);

  // The PAD database while it is available; null for the other layers and before it exists.
  CSDPad* GetPad();
  // Nothing for layers other than 0; ESemanticData "Грешка при създаване на нова PAD семантична
  // БД" without a PAD database object.
  void CreatePadDatabase();
  // The actions "Отвори сграда" and "Нова сграда" of the cadastre form.
  void OpenSgrada();
  void NewSgrada();

  void SetWindows(CadastreWindows* windows) { windows_ = windows; }
  // The map document's answers to this database (the data modules of its windows need them).
  CadastreMapLink* MapLink() const { return map_; }
  // The property in the cadastre's semantic-data window; false without windows.
  bool ShowImot(std::int32_t imotId);
  // The number text of a property (without the EKATTE code); raises when it cannot be read.
  std::string numberText(std::int32_t imotId);
  // The name of the first owner of the property's rights, empty when none.
  std::string ownerName(std::int32_t imotId);

  CSDImoti& Imoti() { return imoti_; }
  CSDGeosets& Geosets() { return geosets_; }
  CSDPrava& Prava() { return prava_; }
  CSDPersons& Persons() { return persons_; }
  CSDDocs& Docs() { return docs_; }
  CSDOgr& Ogr() { return ogr_; }
  CSDServituti& Servituti() { return servituti_; }
  CSDRechnik& Mestnosti() { return mestnosti_; }
  CSDRechnik& Ulici() { return ulici_; }
  CSDRechnik& Izdateli() { return izdateli_; }
  CSDHistory& History() { return history_; }
  CSDZapovedi& Zapovedi() { return zapovedi_; }
  CSDFloors& Floors() { return floors_; }

private:
  void closeTables();
  // The property of a polygon, remembered from its number label for its owner label.
  std::optional<std::int32_t> imotOfPolygon(int info, bool reuseLast);
  std::uint64_t writeStamp();

  CadastreMapLink* map_;
  CadastreWindows* windows_ = nullptr;
  CSDImoti imoti_;
  CSDGeosets geosets_;
  CSDPrava prava_;
  CSDPersons persons_;
  CSDDocs docs_;
  CSDRechnik mestnosti_;
  CSDRechnik ulici_;
  CSDRechnik izdateli_;
  CSDOgr ogr_;
  CSDServituti servituti_;
  CSDHistory history_;
  CSDZapovedi zapovedi_;
  CSDFloors floors_;
  std::unique_ptr<CSDPad> pad_;

  // The last polygon whose number label found its property: the owner label of the same polygon
  // takes it from here. Dropped by any write to this database and by every open.
  struct LastLabelled {
    int layer = -1;
    int info = 0;
    std::int32_t imotId = 0;
    std::uint64_t stamp = 0;
  };
  std::optional<LastLabelled> lastLabelled_;
};
