// TGeosetSDDlg: the dialog "Геодезична точка": the register record of one geodetic point of a
// cadastre, regulation-plan or forestry layer. In the new-point mode it adds the record of a point
// just made on the map ("OK"); in the edit mode it is the point's editor beside the map and
// rewrites the record ("Запис"). Position and type are shown from the point's own layer.
#pragma once

#include <QDialog>

#include <cstdint>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/core/semantic/common/cadastre_primitive.h"
#include "app/gui/semantic/common/geoset_fields.h"
#include "formkit/clf_data_set.h"

class CMapDocument;
class CSDGeosets;
class QLineEdit;
class QPushButton;

class TGeosetSDDlg : public QDialog {
public:
  static constexpr int kStabilClassifier = 17, kSignalClassifier = 18;
  static constexpr const char* kDuplicate = "Вече съществува геодезична точка с този номер.";

  // The database of the point's layer: the cadastre's for layers 0 to 2 and 18, the regulation
  // plan's for 4, the forestry's for 7; ESemanticData "Невалиден обект за семантични данни." when
  // that layer's database is not of its kind. Any other layer has no database.
  TGeosetSDDlg(QWidget* owner, bool editMode, int layerId, CMapDocument& document);

  // Binds the dialog to the point; in edit mode its record is loaded.
  void SetPrimitive(const CadastrePrimitive& point);
  void LoadRecord();
  // "Запис" of the edit mode; the dialog stays open.
  void SaveBtnClick();
  // "OK" of the new-point mode: closes with OK once the record is added (or when the layer has
  // no database, without one).
  void OKBtnClick();

  bool HasDatabase() const { return geosets_ != nullptr; }
  bool Added() const { return added_; }
  std::int32_t RecordId() const { return recordId_; }
  // The record's fields, each control reached by its row.
  const sheets::SheetFields<TSDGeosetData, GeosetField>& Fields() const { return fields_; }

  // The map's: the point's sheet, class and position.
  QLineEdit *edMapSheet = nullptr, *ebType = nullptr;
  QLineEdit *ebX = nullptr, *ebY = nullptr, *ebH = nullptr;
  QPushButton *OKBtn = nullptr, *CancelBtn = nullptr, *SaveBtn = nullptr;
  TClfDataSet cdsNStabil, cdsNSignal;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void LoadClassifiers();
  // Reads the fields into the record, only those the user changed since the record was shown
  // when `changedOnly`; a wrong one beeps, takes the focus and gives false.
  bool ReadFields(TSDGeosetData& record, bool changedOnly);
  // Runs the write; a duplicate number or another failure is shown and gives false.
  template <class Write>
  bool Written(Write write);
  // ESDGeosetKeyViolation when another point of the database has the number: the table does not
  // keep numbers unique itself.
  void RefuseTakenNumber(const std::string& nomer, std::int32_t ownId);
  void LockFields(bool locked);
  void ShowFromMap();

  CMapDocument& document_;
  int layerId_;
  bool editMode_;
  sheets::SheetFields<TSDGeosetData, GeosetField> fields_;
  CSDGeosets* geosets_ = nullptr;
  std::int32_t recordId_ = 0;
  std::string mapSheet_;  // a new point has none
  TSDGeosetData record_;
  int info_ = 0, userIndex_ = 0;
  bool added_ = false;
};

// How the databases' forms reach the dialog, for a point of layer `layerId` of `document` (none
// opens nothing). A new point: the modal dialog; true once its record is added.
bool EnterGeosetRecord(CMapDocument* document, const CadastrePrimitive& point, int layerId);
// The editor beside the map: `current` when it is already one, rebound to the point; else a new
// one, or null after the message when it cannot be made.
QWidget* GeosetRecordEditor(CMapDocument* document, const CadastrePrimitive& point, int layerId, QWidget* current);
