// The two small forms of the DXF export with which the user builds the correspondence list: a DXF
// layer paired with a map layer, and a kind of map object with a colour paired with one or all of
// its user objects in the layer of the selected layer pair. Both hide themselves when done.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "drawlink/dxf_settings.h"

class TMap;

namespace drawlink {

class TReferencesTable;

class TDXFNewLayerDLG : public QDialog {
public:
  TDXFNewLayerDLG(QWidget* owner, TReferencesTable* list);

  QLabel *Label1, *Label2;
  QLineEdit* edDXFLayer;
  QComboBox* cbTarvixLayer;  // filled by the export dialog in the order of the map's list, each item with its LID
  QPushButton *BitBtn1, *BitBtn2;
  int ChosenLayer = 0;

  void cbTarvixLayerChange();
  void BitBtn1Click();

private:
  TReferencesTable* list_;
};

class TDXFNewPrimDLG : public QDialog {
public:
  // The kinds of cbPrimType: the map kind (none for "Всички") and the DXF kind of each item.
  static constexpr int kNoKind = -1;

  TDXFNewPrimDLG(QWidget* owner, TMap* map, TReferencesTable* list);

  QLabel *Label1, *Label2, *Label3;
  QComboBox *cbPrimType, *cbTarvixPrimType;
  ColourPanel* Panel1;
  QPushButton *BitBtn1, *BitBtn2;
  ColourChooser ChooseColour;

  int MapKind = 6, DxfKind = 5;

  void cbPrimTypeChange();
  // The user objects of the map kind that objects of the layer of the selected layer pair use,
  // classes hidden by the view filter left out.
  void RefreshUOList();
  void BitBtn1Click();

protected:
  void showEvent(QShowEvent* event) override;

private:
  bool AddAllOfKind();
  int SelectedLid() const;
  Colour ClassColour(int userIndex) const;

  TMap* map_;
  TReferencesTable* list_;
  int filledLid_ = -1, filledKind_ = kNoKind;
};

}  // namespace drawlink
