// The settings forms of the DXF import and export. Both keep their values in "TarvixDXF.ini" in
// the program's folder (the file is shared, the keys are not); a missing file or key gives the
// defaults. "&Отказ" keeps a change for the dialog's runs without saving it.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drawlink/colours.h"

class TLayer;
class TMap;

namespace drawlink {

class TReferencesTable;

inline constexpr const char* kDxfSettingsFile = "TarvixDXF.ini";

// "TarvixDXF.ini" beside the program.
std::filesystem::path DxfSettingsPath();

// The classes of a kind in the layer's user-object table, in its order: "name user index" and the
// user index. None for a missing layer.
std::vector<std::pair<std::string, int>> UserObjectClasses(TLayer* layer, int kind);

// Asks for a colour starting from the one given; none when cancelled.
using ColourChooser = std::function<std::optional<Colour>(Colour current)>;
ColourChooser DefaultColourChooser(QWidget* owner);

// A swatch that opens the colour choice when clicked.
class ColourPanel : public QPushButton {
public:
  ColourPanel(const QString& name, QWidget* parent);
  Colour colour() const { return colour_; }
  void setColour(Colour colour);

private:
  Colour colour_ = 0;
};

class TDXFImpSettings : public QDialog {
public:
  static constexpr const char* kDefaultSegment = "0.5";

  TDXFImpSettings(QWidget* owner, TMap* map, std::filesystem::path iniFile = DxfSettingsPath());

  QComboBox *CBLayers, *CBchains, *CBtexts, *CBgeoset;
  QLineEdit* SEprecision;
  QCheckBox *ChainsCheckBox, *TextsCheckBox, *GeoPointsCheckBox, *cbVisualDXF, *cbIntersect;
  QPushButton *BitBtn1, *BitBtn2;

  TMap* Map;
  int LayerIndex = 0;
  int ChainsUserIndex = 0, TextsUserIndex = 0, GeosetUserIndex = 0;

  void LoadIni();
  // Exception when the file cannot be written.
  void SaveIni();
  void RefreshUOList(QComboBox* box, int kind);
  void CBLayersChange();
  // The stored layer must be one of the map's: else the warning, and the first layer.
  void CheckLayer();
  // The segment length in metres; Exception unless it is a number above 0.
  double SegmentLength() const;
  // The LID of the default layer, -1 when the map has none.
  int DefaultLID() const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void SEprecisionChange();
  void Remember();

  std::filesystem::path iniFile_;
};

class TDXFExpSettings : public QDialog {
public:
  static constexpr int kMaxLayerName = 26;

  TDXFExpSettings(QWidget* owner, TReferencesTable* refTable, std::filesystem::path iniFile = DxfSettingsPath());

  QCheckBox *cbAutoExport, *cbByType, *cbAutoColors;
  QGroupBox *GroupBox1, *GroupBox2;
  QLineEdit* edDXFLayer;
  ColourPanel *panPolyline, *panText, *panSymbol, *panPoint, *panCol1, *panCol2;
  QCheckBox *ChainsCheckBox, *TextsCheckBox, *SymbolsCheckBox, *GeoPointsCheckBox;
  QPushButton *BitBtn1, *BitBtn2;

  TReferencesTable* RefTable;
  std::string DXFLayerName;
  Colour ChainsColor = 0, TextsColor = 0, SymbolsColor = 0, GeosetColor = 0;
  ColourChooser ChooseColour;

  void LoadIni();
  // Exception when the file cannot be written.
  void SaveIni();
  void PanelClick(ColourPanel* panel);
  void cbAutoExportClick();
  void cbAutoColorsClick();
  // The automatic colours and the gradient into the reference table.
  void ApplyColours();

private:
  void Remember();

  std::filesystem::path iniFile_;
};

}  // namespace drawlink
