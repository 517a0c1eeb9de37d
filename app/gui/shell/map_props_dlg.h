// TMapPropsDlg: the attributes of a map ("Атрибути на карта"). It edits the attributes of an open
// map and writes them; for a new map it also takes the parameters of its layers and creates it;
// for a map that an import makes it fills the importer's layer parameters, which then creates it.
// OK closes the dialog only when its checks passed and the map was written or created.
#pragma once

#include <QDialog>

#include <array>

#include "app/core/document/layer_create_prms.h"
#include "app/core/document/map_doc_attributes.h"
#include "app/gui/shell/map_props_checks.h"

class CConfig;
class CMapDocument;
class QComboBox;
class QLineEdit;

class TMapPropsDlg : public QDialog {
public:
  // layerParams: the importer's record, or null; document: the open map, or a new one.
  TMapPropsDlg(QWidget* owner, TLayerCreatePrms* layerParams, CMapDocument* document, CConfig& config);

  CMapDocument* Document;
  TLayerCreatePrms* LayerParams;

private:
  enum class Mode { OpenMap, NewMap, ImportMap };

  void MakeFields();
  void LayOut();
  void FillLists();
  // The edits of the document's user attributes, in their order.
  std::array<QLineEdit*, CMapDocAttributes::kUserAttributeNames.size()> UserAttributeEdits() const;
  void ShowAttributes();
  void ShowLayerValues(const TLayerCreatePrms& prms);
  // Those of the open map's current layer, which cannot be changed; none without a current layer.
  void ShowLayerParameters();
  void OnOK();
  void Refuse(const TMapPropsRefusal& refusal);
  QLineEdit* EditOf(TMapPropsEdit edit) const;
  // Whether the map was written or created, or the record filled; a failure was shown.
  bool Finish(const std::optional<TMapPropsTolerances>& tolerances);
  void WriteOpenMap();
  TLayerCreatePrms ChosenLayerParams(const TMapPropsTolerances& tolerances) const;

  CConfig& Config;
  Mode mode_;

  QLineEdit* edMapName;
  QLineEdit* edMapCode;
  QLineEdit* edMunName;
  QLineEdit* edMunCode;
  QLineEdit* edRegionName;
  QLineEdit* edRegionCode;
  QLineEdit* edCoordSys;
  QLineEdit* edMapDescr;
  QLineEdit* edPKod;
  QLineEdit* edFirmName;
  QLineEdit* edFirmRegNum;
  QLineEdit* edZona;
  QLineEdit* edDistEps;
  QLineEdit* edColEps;
  QComboBox* cbScale;
  QComboBox* cbClrBits;
  QComboBox* cbScanDpi;
};
