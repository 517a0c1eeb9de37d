// The floor schemes of the cadastre's buildings: TFloorsListSheetDlg, the page "Етажни схеми" of
// the semantic-data window with the schemes of one building, renamed, renumbered, added, opened
// and deleted there; and TFloorsSearchSheetDlg, the dialog "Етажни схеми" with the tree of every
// building that has schemes, its search and the building's and scheme's commands.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/semantic/floors/sd_floors.h"
#include "app/gui/semantic/common/sd_view_page_base.h"

class CDocManager;
class CSDCadaster;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The record "Запис" writes for a list row: the stored scheme with the row's floor number and
// name; none when the floor number is no integer.
std::optional<TSDFloorData> EditedFloor(const TSDFloorData& stored, const QString& etaj, const QString& name);

// Asks the floor number of a new scheme until the answer is an integer or the user cancels; the
// number and the text as typed.
struct FloorNumberAnswer {
  std::int32_t number;
  std::string typed;
};
std::optional<FloorNumberAnswer> AskFloorNumber(QWidget* parent);
// A new scheme of the building, the number asked first and the outline question of the table
// object after; false when nothing was added (cancelled, or the failure shown as a warning).
bool NewFloorScheme(QWidget* parent, CSDCadaster& cadastre, std::int32_t imotId);

// The index in `texts` (tree order) of the first text after `start` that contains `needle`, round
// the end back to `start`; none for an empty needle or no such text.
std::optional<int> FindWrapped(const QStringList& texts, int start, const QString& needle);

class TFloorsListSheetDlg : public CSDViewPageBase {
public:
  static constexpr int kDesignWidth = 460, kDesignHeight = 360;
  enum Column { kEtajColumn, kNameColumn, kDateColumn };

  // ESemanticData "Невалиден обект за семантични данни." unless the document's current database is
  // a cadastre database itself.
  TFloorsListSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document, CDocManager& documents);
  ~TFloorsListSheetDlg() override;

  QWidget* GetPageControl() override { return FloorsListSheet; }

  void ShowFloors(std::int32_t imotId);
  void btnSaveEditClick();
  void btnOpenFloorClick();
  void btnNewFloorClick();
  void btnDelFloorClick();

  std::int32_t ImotId() const { return imotId_; }
  std::int32_t RowFloorId(int row) const;

  QWidget* FloorsListSheet = nullptr;
  QTableWidget* gridFloors = nullptr;
  QPushButton *btnSaveEdit = nullptr, *btnOpenFloor = nullptr, *btnNewFloor = nullptr, *btnDelFloor = nullptr;

private:
  CDocManager& documents_;
  CSDCadaster& cadastre_;
  std::int32_t imotId_ = -1;
};

// A building node of the tree.
struct TBuildingData {
  std::int32_t ImotID = 0;
  std::int32_t Et = 0;   // floors above ground
  std::int32_t Et1 = 0;  // underground floors
  QString Text;          // the building's number
};

class TFloorsSearchSheetDlg : public QDialog {
public:
  static constexpr int kResultClose = 1;

  TFloorsSearchSheetDlg(QWidget* owner, CSDCadaster& cadastre, CDocManager& documents);
  ~TFloorsSearchSheetDlg() override;

  void btnSearchClick();
  void Search();
  void tvShemiChange();
  void tvShemiDblClick();
  void acOpenExecute();
  void acDeleteExecute();
  void acNewFloorExecute();
  void acDelAllExecute();
  void acCopyToExecute();
  void acSkicaExecute();

  // The building of a node (its own for a building node, its parent's for a scheme), null for none.
  const TBuildingData* BuildingOf(const QTreeWidgetItem* node) const;
  static bool IsScheme(const QTreeWidgetItem* node);

  QLineEdit* edSearch = nullptr;
  QPushButton *btnSearch = nullptr, *btnFullExpand = nullptr, *btnFullCollapse = nullptr, *btnClose = nullptr;
  QTreeWidget* tvShemi = nullptr;
  QGroupBox *gbFloors = nullptr, *gbBuildings = nullptr;
  QLabel* lbSelection = nullptr;
  QAction *acOpen = nullptr, *acDelete = nullptr, *acCopyTo = nullptr, *acNewFloor = nullptr, *acDelAll = nullptr,
          *acSkica = nullptr, *acNewBld = nullptr;

private:
  void ClearTree();
  void Edited(QTreeWidgetItem* node);

  CSDCadaster& cadastre_;
  CDocManager& documents_;
  std::map<const QTreeWidgetItem*, TBuildingData> buildings_;
  bool filling_ = false;
};
