// TGeosetVisPointsDlg: the list of the geodetic points visible from one geodetic point. The user
// adds points by picking them on the map view, removes them, marks those whose distance is not to
// be kept ("Изм. разст."), and stores the list with "&Запис" in one update group. Distance and
// direction are computed from the stored positions of both points. Storing an empty list empties
// the stored one: the user removed every entry, and keeping the old list would bring them back.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "shapecore/visible_points.h"
#include "utils/coordinates.h"

class QMenu;
class QPushButton;
class QTableWidget;
class TBundles;
class TLayer;
class TLocator;
class TPanelWst;
class TPrimitiveGS;

class TGeosetVisPointsDlg : public QDialog {
public:
  // The grid's columns.
  static constexpr int kNumberColumn = 0, kPointColumn = 1, kMarkColumn = 2;
  // Why the dialog was last closed.
  enum class TCloseReason { Save, Cancel, Add };

  // The text of the first column for the table positioned on a point.
  std::function<QString(TPrimitiveGS& point)> OnGetPointText;

  TGeosetVisPointsDlg(QWidget* owner, TPanelWst* view, QMenu* locatorMenu, TBundles* bundles);

  // Runs the dialog for the point; false when it is not in the layer, when the dialog was not
  // closed with "&Запис", or when storing failed.
  bool Execute(int info, TLayer* layer);
  // Lists the point's visible points that still exist; false when the point is not found.
  bool SetGS(TLayer* layer, int info);
  TPrimitiveGS* GetGS(int info);
  // One visible point picked on the map; false when the user ended the pick without one.
  bool AddPoint();
  void OnPoint(TLocator& locator);
  void PaintPoints();

  int ListedCount() const;
  TCloseReason CloseReason() const { return reason_; }

  QTableWidget* PointsListEditor;
  QPushButton* btnAdd;
  QPushButton* btnRemove;
  QPushButton* SaveButton;
  QPushButton* btnClose;

  void btnAddClick();
  void btnRemoveClick();
  void SaveButtonClick();
  void PointsListEditorMouseUp(int row, int column);
  void FormCreate();
  void FormShow();

  void reject() override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  // A row for the table positioned on a visible point.
  void AppendRow(TPrimitiveGS& point, bool marked);
  // Data rows in the order the user sees them (rows can be moved).
  std::vector<int> RowsInOrder() const;
  int RowInfo(int row) const;
  bool Store();

  TPanelWst* view_;
  QMenu* menu_;
  TBundles* bundles_;
  TLayer* layer_ = nullptr;
  int info_ = 0;
  int picked_ = 0;
  int lastPainted_ = -1;
  bool stored_ = false;
  TCloseReason reason_ = TCloseReason::Cancel;
};
