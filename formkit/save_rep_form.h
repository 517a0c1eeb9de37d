// TfrmSaveRep: the dialog of the grid export. The user picks which columns go out and in which
// order, edits the title and footer, chooses Word, Excel or a text file with its page layout, font
// size or delimiter, and keeps named column views per grid and user.
#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "formkit/export_grid.h"
#include "formkit/export_job.h"
#include "formkit/save_rep_view_settings.h"
#include "ui_save_rep_form.h"

// The form is laid out in save_rep_form.ui.
class TfrmSaveRep : public QDialog, public Ui::TfrmSaveRep {
public:
  // The views come from the INI file and user of InitReportsUnit; without them the views are off.
  TfrmSaveRep(const std::string& iniFileName, const std::string& userName);
  ~TfrmSaveRep() override;

  // One grid; totals is a list of texts each ended by ";", the n-th for the n-th column offered.
  void FillFromGrid(std::unique_ptr<TExportGrid> grid, const std::string& header, const std::string& totals);
  // A master grid and its detail grid, whose rows follow the master's current row.
  void FillFromMasterDetail(std::unique_ptr<TExportGrid> master, std::unique_ptr<TExportGrid> detail,
                            const std::string& header, const std::string& totals);
  void SetFooter(const std::string& footer);
  void SetCallerName(const std::string& name) { callerName_ = name; }

  // The key of the views of the grid shown: empty without a grid.
  std::string ViewKey() const;
  TSaveRepViewSettings* ViewSettings() { return views_.get(); }
  const std::vector<std::string>& Totals() const { return totals_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  class Gauge;

  void connectControls();
  void outputChoiceChanged();
  void applySelectedView();
  void newView();
  void saveView();
  void eraseView();
  void save();
  void refillViewNames();
  void fillMasterList(const TExportGrid& grid);
  std::vector<TExportColumn> checkedColumns(const QListWidget* list, const TExportGrid& grid, bool withTotals) const;
  TSaveRepView::Columns listColumns(const QListWidget* list) const;
  TExportJob job() const;
  bool writeDocument(const std::string& fileName);

  std::unique_ptr<TExportGrid> grid_, detailGrid_;
  std::vector<std::string> totals_;
  std::string callerName_;
  bool masterDetail_ = false;
  std::unique_ptr<TSaveRepViewSettings> views_;
  std::unique_ptr<Gauge> gauge_;
  std::string userName_;
};
