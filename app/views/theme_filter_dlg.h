// TThemeFilterDlg: "Тематични филтри", the editor of the open map's thematic filters. In display
// mode (0) it edits the display filter: the master switch, the colours of whole layers, the
// thematic hatches and the colours of chosen lines; in marking mode (1) the hatch criteria of the
// marking filter. Nothing changes in a filter until OK; "Отказ" leaves both as they were.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/views/theme_filter.h"

class CDocManager;
class CMapDocument;
class QCheckBox;
class QColorDialog;
class QComboBox;
class QPainter;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace theme_dlg {
// The codes text of a classifier row: "min" or "min-max"; 0..0 when either is no integer.
std::pair<std::int32_t, std::int32_t> ParseCodeRange(const std::string& text);
// The fill style after the packed colour's, 6 wrapping to 0; the colour stays.
std::int32_t NextFillStyle(std::int32_t packed);
// The colour of a packed value or a window-system colour (red in the lowest byte).
QColor ColorOf(std::uint32_t colour);
std::uint32_t ColorRef(const QColor& colour);
// A swatch in the cell: inset 5 pixels left and right and 3 top and bottom, black outline, the
// fill style of the packed colour's index (solid above 6), or solid when `hatched` is false.
void PaintSwatch(QPainter& painter, const QRect& cell, std::uint32_t colour, bool hatched);
}  // namespace theme_dlg

class TThemeFilterDlg : public QDialog {
public:
  static constexpr int kDisplayMode = 0;
  static constexpr int kMarkingMode = 1;
  static constexpr const char* kNoLines = "Трябва да сте избрали линии";
  static constexpr const char* kExported = "Успешен експорт";

  // `manager` gives the active map view whose selected chains get line colours.
  TThemeFilterDlg(QWidget* owner, int mode, CMapDocument& document, CDocManager& manager);
  ~TThemeFilterDlg() override;

  // The filter the mode edits.
  CThemeFilter& Filter() const;
  CThemeFilter& DisplayFilter() const;

  // --- components -----------------------------------------------------------------------------
  QTabWidget* Pages;
  QWidget *LayersColorsSheet, *ThemeHatchSheet, *LineColorSheet;
  QTabWidget* ThemeFilterPages;
  QTableWidget *gridLayerColor, *gridHatch, *gridCadNum, *grdLineColor;
  QCheckBox *cbColorFilter, *cbFiltersOn;
  QComboBox *cbClf, *cbCadNumLayers;
  QPushButton *bnAddThemeHatch, *bnRemoveThemeHatch, *bnAddCadNum, *bnRemoveCadNum, *bnAddLineColor,
      *bnRemoveLineColor, *btnExport, *bnOK, *bnCancel;
  QColorDialog* ColorDlg;
  // The file the export writes, asked when it runs; empty gives up.
  std::function<QString()> OnAskExportFile;

  // --- handlers -------------------------------------------------------------------------------
  void bnOKClick();
  void acAddThemeHatchExecute();
  void acRemoveThemeHatchExecute();
  void acAddCadNumExecute();
  void acRemoveCadNumExecute();
  void acAddLineColorExecute();
  void acRemoveLineColorExecute();
  void acExportExecute();
  void cbCadNumLayersChange();
  // A double click on a colour cell opens the colour dialog; the right button steps the style.
  void ColorCellDblClick(QTableWidget* grid, int row, int column);
  void ColorCellRightClick(QTableWidget* grid, int row, int column);
  void UpdateActions();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildForm();
  void FormCreate();
  void AddHatchRow(QTableWidget* grid, std::int32_t colour);
  // A new row of a random colour, filled, with its one editable column, made current.
  void AddRow(QTableWidget* grid, int editableColumn, const std::function<void(int row)>& fill);
  static void RemoveCurrentRow(QTableWidget* grid);
  std::int32_t RandomColor();
  // The Infos of the active view's selected chains, sorted, and their layer; none without any.
  bool CollectSelectedLines(CThemeFilter::TLineColor& line) const;
  int ColorColumn(const QTableWidget* grid) const;
  bool IsHatchGrid(const QTableWidget* grid) const;

  const int mode_;
  CMapDocument& document_;
  CDocManager& manager_;
  std::mt19937 random_;
  // The display filter's line colours as edited; OK writes them, "Отказ" drops them.
  std::vector<CThemeFilter::TLineColor> lines_;
  bool linesAdded_ = false;
  // Hatch items that no grid of this window shows (addresses, owners, a classifier criterion of one
  // layer): OK keeps them as they were, after the shown ones.
  std::vector<CThemeFilter::TThemeHatch> kept_;
};
