// TRegImotListSheet: what the assignment sheet and the places-to-be-added sheet share: the contour
// shown on top with the way back to it, the grid of the contour's rows by property, a property
// given by number below or picked on the map to add, and the row actions (delete after the user's yes, show the
// property on the map, refresh). The property column shows the number as it stands now.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/gui/semantic/common/sd_view_page_base.h"
#include "formkit/grid_columns.h"

class CSDCadaster;
class CSDRegulacia;
class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class TDBHintGrid;
class RegulationSheetHost;
namespace db {
class Query;
}

struct RegImotListDesign {
  const char* form;
  const char* page;
  const char* caption;
  const char* gridLabel;
  std::vector<GridColumn> columns;
  std::vector<int> widths;
  const char* notFound;        // the message for a number without a property
  const char* deleteQuestion;  // the question before a deletion
};

// Reads the contour into the five boxes (EKATTE and its four parts) and its EKATTE into
// `eknm`; a contour that cannot be read leaves them as they were and gives gr_id 0, else its gr_id.
std::int32_t ShowConturBoxes(CSDRegulacia& regulacia, std::int32_t conturId, QLineEdit* const (&boxes)[5],
                             QLineEdit* eknm);

class TRegImotListSheet : public CSDViewPageBase {
public:
  static constexpr int kDesignWidth = 360, kDesignHeight = 460;

  QWidget* GetPageControl() override { return page_; }

  // A contour that cannot be read leaves the boxes as they were; its rows are listed anyway.
  void LoadContur(std::int32_t conturId);
  void AddButtonClick();
  // The user points at a property on the map; its number fills the boxes to add.
  void PointButtonClick();
  void CadEditChange();
  void ActionsUpdate();
  // Asks first; a failure is shown. The list is read again in any case.
  void DeleteActionExecute();
  void RefreshActionExecute();
  db::Query* Query() const { return query_.get(); }
  std::int32_t ConturId() const { return conturId_; }

  QGroupBox* RegConturGroupBox = nullptr;
  QLineEdit *RCEKNMEdit = nullptr, *RCNumEdit = nullptr, *RCKvartalEdit = nullptr, *RCParcelEdit = nullptr,
            *RCNNEdit = nullptr;
  QPushButton* ToConturButton = nullptr;
  TDBHintGrid* gridResults = nullptr;
  QGroupBox* ImotGroupBox = nullptr;
  QLineEdit *edEKNM = nullptr, *edRaion = nullptr, *edImot = nullptr, *edSgrada = nullptr, *edAp = nullptr;
  QPushButton *AddButton = nullptr, *PointButton = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction *DeleteAction = nullptr, *ShowImotAction = nullptr, *RefreshAction = nullptr;

protected:
  // `extraActions` join the row actions, first in the menu; the default is the last before it.
  TRegImotListSheet(QWidget* owner, CDocViewBase* hostView, CMapDocument* document, const RegImotListDesign& design,
                    std::vector<QAction*> extraActions = {});
  ~TRegImotListSheet() override;

  // The contour's rows.
  virtual std::unique_ptr<db::Query> OpenRows() = 0;
  // Adds the property of cadastral polygon `imotInfo`; its failures are the caller's.
  virtual void AddImot(int imotInfo) = 0;
  // Deletes the current row; failures pass on.
  virtual void DeleteRow() = 0;
  void Reload();
  std::int32_t RowValue(const char* column) const;
  CSDCadaster* Cadastre() const;
  const std::vector<QAction*>& ExtraActions() const { return extraActions_; }

  RegulationSheetHost* window_;
  CSDRegulacia& regulacia_;
  std::int32_t conturId_ = -1;
  std::int32_t grId_ = 0;

private:
  const RegImotListDesign& design_;
  std::vector<QAction*> extraActions_;
  QWidget* page_ = nullptr;
  std::unique_ptr<db::Query> query_;
};
