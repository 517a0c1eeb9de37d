// The entry points of grid_export.h.
#include "formkit/grid_export.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>
#include <functional>
#include <memory>

#include "formkit/item_view_grid.h"
#include "formkit/save_rep_form.h"
#include "formkit/string_grid.h"
#include "utils/message_box_qt.h"

TfrmSaveRep* frmSaveRep = nullptr;

namespace {

// What InitReportsUnit sets, for every dialog of the process.
struct ReportsUnit {
  std::string iniFileName, userName;
};

ReportsUnit& unit() {
  static ReportsUnit instance;
  return instance;
}

// One dialog per call, known as frmSaveRep while it is open.
class OpenDialog {
public:
  OpenDialog() : dialog_(unit().iniFileName, unit().userName) { frmSaveRep = &dialog_; }
  ~OpenDialog() { frmSaveRep = nullptr; }
  TfrmSaveRep& operator*() { return dialog_; }
  TfrmSaveRep* operator->() { return &dialog_; }

private:
  TfrmSaveRep dialog_;
};

// Word or Excel may have had the focus and the program's window been minimised meanwhile.
void restoreApplicationWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isMinimized()) w->showNormal();
}

void showCreationError(const std::exception& e) {
  MessageBoxes::Exec(nullptr, QMessageBox::Critical, "Грешка",
                     QString("Грешка при създаване на справка: \n") + QString::fromUtf8(e.what()));
}

}  // namespace

namespace {

// One dialog filled and run; a failure is shown, or only swallowed for the master and detail export.
void runDialog(const std::function<void(TfrmSaveRep&)>& fill, const std::string& callerName, const std::string& footer,
               bool masterDetail) {
  try {
    OpenDialog dialog;
    fill(*dialog);
    dialog->SetFooter(footer);
    dialog->SetCallerName(callerName);
    dialog->exec();
    if (!masterDetail) restoreApplicationWindow();
  } catch (const std::exception& e) {
    if (!masterDetail) showCreationError(e);
  }
}

}  // namespace

void InitReportsUnit(const std::string& ini, const std::string& user) {
  unit().iniFileName = ini;
  unit().userName = user;
}

void PrintGrid(QTableView* grid, const std::string& callerName, const std::string& header, const std::string& totals,
               const std::string& footer) {
  runDialog([&](TfrmSaveRep& d) { d.FillFromGrid(std::make_unique<TItemViewGrid>(grid, false), header, totals); },
            callerName, footer, false);
}

void PrintStrGrid(QTableWidget* grid, const std::string& callerName, const std::string& header,
                  const std::string& totals, const std::string& footer) {
  runDialog([&](TfrmSaveRep& d) { d.FillFromGrid(std::make_unique<TStringGrid>(grid), header, totals); }, callerName,
            footer, false);
}

void PrintGridMD(QTableView* master, QTableView* detail, const std::string& callerName, const std::string& header,
                 const std::string& totals, const std::string& footer) {
  runDialog(
      [&](TfrmSaveRep& d) {
        d.FillFromMasterDetail(std::make_unique<TItemViewGrid>(master, true),
                               std::make_unique<TItemViewGrid>(detail, false), header, totals);
      },
      callerName, footer, true);
}
