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
#include "ui_map_props_dlg.h"

class CConfig;
class CMapDocument;
class QComboBox;
class QLineEdit;

// The form is laid out in map_props_dlg.ui; the lists' values and the caption come from the code.
class TMapPropsDlg : public QDialog, public Ui::TMapPropsDlg {
public:
  // layerParams: the importer's record, or null; document: the open map, or a new one.
  TMapPropsDlg(QWidget* owner, TLayerCreatePrms* layerParams, CMapDocument* document, CConfig& config);

  CMapDocument* Document;
  TLayerCreatePrms* LayerParams;

private:
  enum class Mode { OpenMap, NewMap, ImportMap };

  void ConnectFields();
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
};
