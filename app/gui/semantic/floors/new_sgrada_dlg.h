// TNewSgradaDlg: the wizard "Нова сграда" that sets up the floor schemes of a building without any:
// the building found by number or pointed at on the map, its floor counts checked, then one
// proposed scheme per floor to create, with or without the building's outline, one of them opened
// for editing afterwards.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

#include "app/gui/semantic/floors/new_sgrada_fields.h"
#include "ui_new_sgrada_dlg.h"

class CDocManager;
class CSDCadaster;

// One proposed scheme of the grid.
struct NewSgradaRow {
  std::int32_t etaj = 0;
  std::string name;
  bool create = true, contour = true, open = false;
  friend bool operator==(const NewSgradaRow&, const NewSgradaRow&) = default;
};

// The grid's columns; the last three are the flags.
enum NewSgradaColumn { kSgNumber, kSgName, kSgCreate, kSgContour, kSgOpen, kSgColumnCount };

// The underground floors first (-et1 … -1), then the floors above ground (1 … et), each "Етаж " and
// its number, all created with the outline, floor 1 opened.
std::vector<NewSgradaRow> NewSgradaRows(std::int32_t et, std::int32_t et1);
// A click on a flag: it turns over; at most one row is opened, so opening one closes the others.
void ToggleNewSgradaFlag(std::vector<NewSgradaRow>& rows, int row, int column);
// The small buttons: set (1), clear (0) or turn over (-1) the column in every row.
void SetNewSgradaColumn(std::vector<NewSgradaRow>& rows, int column, int mode);

// The form is laid out in new_sgrada_dlg.ui.
class TNewSgradaDlg : public QDialog, public Ui::TNewSgradaDlg {
public:
  static constexpr const char* kPickPrompt = "[Нова сграда]Посочете сграда";

  TNewSgradaDlg(QWidget* owner, CSDCadaster& cadastre, CDocManager& documents);
  ~TNewSgradaDlg() override;

  // Modal; a close for a pick on the map runs the pick and shows the wizard again.
  int Execute();

  void FindButtonClick();
  void ChooseBtnClick();
  void PickOnMap();
  void acForwardExecute();
  void acBackExecute();
  void ActionListUpdate();
  void sgFloorsClick(int row, int column);

  std::int32_t ImotId() const { return imotId_; }
  const std::vector<NewSgradaRow>& Rows() const { return rows_; }

private:
  void ClearPage();
  void FillPage(std::int32_t imotId);
  bool HasSchemes(std::int32_t imotId);
  void ShowRows();
  void Create();

  CSDCadaster& cadastre_;
  CDocManager& documents_;
  std::int32_t imotId_ = 0;
  std::int32_t et_ = 0, et1_ = 0;  // as the building's record holds them
  std::int32_t newEt_ = 0, newEt1_ = 0;
  bool pickRequested_ = false;
  std::vector<NewSgradaRow> rows_;
  sheets::SheetFields<TSDImotSgradaData, ImotField> fields_;
};
