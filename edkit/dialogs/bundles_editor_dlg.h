// TBundlesEditorDlg: the editor of the line bundles of a layer's chain classes. One row per chain
// class shows the width and colour of the bundle its view index selects and a drawn sample; a
// change goes into the bundle set at once, and the whole set can be written to a bundle INI file.
#pragma once

#include <QDialog>
#include <QRect>
#include <QString>
#include <array>
#include <optional>
#include <string>

#include "utils/coordinates.h"
#include "viewkit/primitives.h"

class QColorDialog;
class QPushButton;
class QTableWidget;
class QTabWidget;
class TBundles;
class TUserObjects;

namespace bundles_editor {

inline constexpr int kNameColumn = 0, kWidthColumn = 1, kColorColumn = 2, kSampleColumn = 3;
// The width as the grid shows it, and the width a typed text stands for (none: not a number).
QString WidthText(double width);
std::optional<double> TypedWidth(const QString& text);
// The colour swatch inside a cell.
QRect SwatchRect(const QRect& cell);
// The three points of the sample line in the world window of a cell: a shallow peak, so that line
// shapes show on a bend.
std::array<TUPoint, 3> SamplePoints(const TUWindow& world);

}  // namespace bundles_editor

class TBundlesEditorDlg : public QDialog {
public:
  static constexpr int kClientWidth = 500, kClientHeight = 400;
  // What "Изход" and Esc end the dialog with.
  static constexpr int kCancel = 2;

  TBundlesEditorDlg(QWidget* owner, TBundles* bundles, TUserObjects* userObjects);

  TBundles* Bundles;
  TUserObjects* UserObjects;
  TPrimitives Sampler;

  QTabWidget* pcBundles;
  QWidget* tbChains;
  QTableWidget* sgChains;
  QPushButton *btnSave, *Button1;
  QColorDialog* ColorDlg;

  // The colour stored with a data row (1 the first class).
  std::uint32_t RowColor(int row) const;
  void sgChainsDblClick(int row, int column);
  void sgChainsSetEditText(int row, int column);
  void btnSaveClick();
  // Writes the whole bundle set to the file; a failure is shown.
  void SaveBundles(const std::string& file);
  // Draws the swatch or the sample of a data cell.
  void sgChainsDrawCell(QPainter& painter, const QRect& rect, int row, int column);

  void reject() override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void FormShow();
  int ViewIndexOfRow(int row) const;
  // The row's line bundle as stored; false when the set has none to give.
  TLineBundle RowBundle(int row) const;
  void StoreBundle(int row, const TLineBundle& bundle);
};
