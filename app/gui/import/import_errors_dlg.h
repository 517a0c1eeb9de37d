// TImportErrorsDlg: the problems of one exchange file on three pages (syntax, graphic, semantic),
// filtered by severity, sorted by a click on a column title and saved as a log. It owns the error
// lists and the error sink that the run reports into. A page is a view over its display list, the
// positions of the records that pass the filter.
#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "ui_import_errors_dlg.h"

class QLabel;
class QTableView;
class ErrorPageModel;

// The form is laid out in import_errors_dlg.ui; its sizes follow the font, so the code sets them.
class TImportErrorsDlg : public QDialog, public Ui::TImportErrorsDlg {
public:
  static constexpr int kSyn = 0, kGraph = 1, kSem = 2, kPages = 3;

  TImportErrorsDlg(QWidget* owner, const std::string& fileName);
  ~TImportErrorsDlg() override;

  void SetImportTime(const std::string& text);
  // The caption before the time, "Време за импорт:" unless the run is another's.
  void SetTimeCaption(const std::string& caption);
  // The run was stopped by the user at that place of the file: the graphic page lists it there and
  // the window says it above its pages, whichever page is open.
  void MarkStopped(int line, int column);
  // Writes the log; a failure is shown and gives false.
  bool SaveErrorLog(const std::string& path);

  // Refills the page's display list with the current filter.
  void FillPage(int page);
  // A click on the title of the column: a new key sorts ascending, the current key reverses.
  void TitleClicked(int page, int column);
  // The sort key a title sets, -1 for a title that sorts nothing.
  static int TitleKey(int page, int column);

  const std::vector<int>& Shown(int page) const { return shown_[page]; }
  // The text of a cell of a data row; empty on the blank row of an empty page.
  std::string CellText(int page, int row, int column) const;

  TImportErrorLists Lists;
  CErrorMngrImpl ErrorMngr{Lists};

  // The file the log is saved to; empty when the user cancels.
  std::function<std::string(const QString& title)> AskLogName;

  // lbStopped is hidden unless the run was stopped.
  QLabel* lbTimeCaption = nullptr;
  std::array<QTableView*, kPages> Grids{};
  std::array<QLabel*, kPages> Counts{};

protected:
  void showEvent(QShowEvent* event) override;

private:
  int SeverityOf(int page, int index) const;
  int RecordCount(int page) const;
  void bnCreateLogClick();

  std::vector<int> shown_[kPages];
  ErrorPageModel* models_[kPages] = {};
};
