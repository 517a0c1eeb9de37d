// TThemeFilterDlg: "Тематични филтри", the editor of the open map's thematic filters. In display
// mode (0) it edits the display filter: the master switch, the colours of whole layers, the
// thematic hatches (by classifier, cadastral number, address and owner) and the colours of chosen
// lines; in marking mode (1) the hatch criteria of the marking filter. Nothing changes in a filter
// until OK; "Отказ" leaves both as they were.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/core/mapops/theme_filter.h"
#include "ui_theme_filter_dlg.h"

class CDocManager;
class CMapDocument;
class TClfDataSet;
class QColorDialog;
class QPainter;
class QPushButton;
class QTableWidget;
class QWidget;
namespace choose_layer {
struct TChoice;
}

namespace theme_dlg {
// The codes text of a classifier row: "min" or "min-max"; 0..0 when either is no integer.
std::pair<std::int32_t, std::int32_t> ParseCodeRange(const std::string& text);
// The fill style after the packed colour's, 6 wrapping to 0; the colour stays.
std::int32_t NextFillStyle(std::int32_t packed);
// A swatch in the cell: inset 5 pixels left and right and 3 top and bottom, black outline, the
// fill style of the packed colour's index (solid above 6), or solid when `hatched` is false.
void PaintSwatch(QPainter& painter, const QRect& cell, std::uint32_t colour, bool hatched);
}  // namespace theme_dlg

// The form is laid out in theme_filter_dlg.ui; its grids draw their colour cells as swatches.
class TThemeFilterDlg : public QDialog, public Ui::TThemeFilterDlg {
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
  // The buttons by what they do; the form names them after the actions they run.
  QPushButton *bnAddThemeHatch, *bnRemoveThemeHatch, *bnAddCadNum, *bnRemoveCadNum, *bnAddAddress, *bnRemoveAddress,
      *bnAddPerson, *bnRemovePerson, *bnAddLineColor, *bnRemoveLineColor;
  QColorDialog* ColorDlg;
  // The file the export writes, asked when it runs; empty gives up.
  std::function<QString()> OnAskExportFile;

  // --- handlers -------------------------------------------------------------------------------
  void bnOKClick();
  void acAddThemeHatchExecute();
  void acRemoveThemeHatchExecute();
  void acAddCadNumExecute();
  void acRemoveCadNumExecute();
  void acAddAddressExecute();
  void acRemoveAddressExecute();
  void acAddPersonExecute();
  void acRemovePersonExecute();
  // The current address row takes the locality and street chosen, the owner row the owner.
  void clfMestnostClfChanged();
  void clfPersonClfChanged();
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
  void ConnectForm();
  void FormCreate();
  // The filter's hatches, each in the grid of its criterion; the ones of no grid are kept as they are.
  void ShowHatches(const CThemeFilter& filter, const std::vector<choose_layer::TChoice>& layers);
  // The display filter's line colours.
  void ShowLineColours();
  // The localities, streets and owners of the cadastre of layer 0 when it is the current layer;
  // false (the address and owner pages hidden) otherwise.
  bool FillAddressAndPersonLists();
  // The row's cell shows the selector's entry of the id; an id the list lacks stays, with no text.
  void ShowEntry(QTableWidget* grid, int row, int column, TClfSelector* selector, std::int32_t id);
  // The selectors show the entries of the current row.
  void FollowAddressRow();
  void FollowPersonRow();
  void AddHatchRow(QTableWidget* grid, std::int32_t colour);
  // A new row of a random colour, filled, with its editable columns, made current.
  void AddRow(QTableWidget* grid, std::initializer_list<int> editableColumns, const std::function<void(int row)>& fill);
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
  std::unique_ptr<TClfDataSet> cdsMestnosti_, cdsUlici_, cdsPersons_;
  // Hatch items that no grid of this window shows (a classifier criterion of one layer): OK keeps
  // them as they were, after the shown ones.
  std::vector<CThemeFilter::TThemeHatch> kept_;
};
