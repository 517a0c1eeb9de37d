// The transformation dialog of the control points.
#include "edkit/transform/rt_params_dlg.h"

#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

#include "edkit/edit_frame.h"
#include "edkit/edkit_strings.h"
#include "edkit/named_widget.h"
#include "edkit/transform/fix_coord_dlg.h"
#include "edkit/transform/transform_files.h"
#include "utils/message_box.h"

namespace {

using namespace control_points;

// Drives the grid of control-point pairs and keeps the fit in step with it. Switching a pair,
// editing a target or changing the kind leads to Recalc, which fits the pairs switched on, sets
// the controls and refills the grid. Without enough pairs the dialog works on two matrices read
// from a file, one active and one for the other kind. CloseState tells the creator why the dialog
// closed, and a window request expects it to be shown again.
constexpr int kColumns = 10;
constexpr int kRowHeight = 16;
constexpr int kColumnWidth = 50;
constexpr int kNumberColumnWidth = 30;
// Titles of columns 0 to 8; column 9 holds the check marks and has none. They are written in grid
// row 0, so the pair of index i stands in row i + 1.
const char* const kTitles[kColumns - 1] = {
    "№",         "Растер X", "Растер Y", "Геодезични X", "Геодезични Y", "Трансформирани X", "Трансформирани Y",
    "Грешка dX", "Грешка dY"};
const char kFewPoints[] = "Изберете поне три точки";

// Copies the list; a null list gives an empty vector, so callers need no test of their own.
std::vector<TUPoint> Points(const TLocalArray<TUPoint, 0>* list) {
  return list ? std::vector<TUPoint>(list->begin(), list->end()) : std::vector<TUPoint>{};
}

}  // namespace

// If either list is missing both are dropped, so testing sources_ is enough to know that targets_
// is there too.
TRTParamsDlg::TRTParamsDlg(QWidget* owner, TLocalArray<TUPoint, 0>* targets, TLocalArray<TUPoint, 0>* sources)
    : QDialog(owner),
      targets_(targets && sources ? targets : nullptr),
      sources_(targets && sources ? sources : nullptr) {
  setupUi(this);
  gridPoints->setRowCount(1);
  gridPoints->setColumnCount(kColumns);
  gridPoints->verticalHeader()->setDefaultSectionSize(kRowHeight);
  gridPoints->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
  gridPoints->setColumnWidth(0, kNumberColumnWidth);
  // The title items must exist from here on, because FormShow changes two of their texts in vector
  // mode.
  for (int c = 0; c < kColumns - 1; ++c) gridPoints->setItem(0, c, new QTableWidgetItem(kTitles[c]));
  gridPoints->installEventFilter(this);
  popupMenu = Named(new QMenu(this), "popupMenu");
  miChangeCoords = popupMenu->addAction("Промяна геод. координати");
  popupMenu->setDefaultAction(miChangeCoords);

  const bool hasLists = sources_ != nullptr;
  rbPointsExtent->setVisible(hasLists);
  // All pairs start switched on. The size is fixed here, while FillGrid indexes used_ by the
  // list's current count, so the lists must keep their length while the dialog lives.
  if (hasLists) used_.assign(static_cast<std::size_t>(sources_->Count()), true);

  connect(bnOK, &QPushButton::clicked, this, [this] {
    CloseState = kClosedOK;
    accept();
  });
  connect(bnCancel, &QPushButton::clicked, this, [this] {
    CloseState = kCancelled;
    reject();
  });
  // Ends the dialog as accepted, with CloseState telling this from OK. The clicked signal comes
  // from the user alone and not from setChecked, so FormShow can check this button without closing
  // the dialog again.
  connect(rbWindow, &QRadioButton::clicked, this, [this] {
    CloseState = kWindowRequested;
    gridPoints->setFocus();
    accept();
  });
  // Choosing another area gives up the drawn window, so the next showing does not select it again.
  for (QRadioButton* rb : {rbWhole, rbPointsExtent})
    connect(rb, &QRadioButton::clicked, this, [this] { WindowFlag = false; });
  connect(rbTransAph, &QRadioButton::clicked, this, &TRTParamsDlg::KindClick);
  connect(rbTransHel, &QRadioButton::clicked, this, &TRTParamsDlg::KindClick);
  connect(gridPoints, &QTableWidget::cellClicked, this, [this](int row, int column) {
    if (column == kCheckColumn) TogglePair(row);
  });
  // The check column is left out because clicks there already switch the pair.
  connect(gridPoints, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
    if (column != kCheckColumn) EditTarget(row);
  });
  connect(gridPoints, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex cell = gridPoints->indexAt(at);
    // Refuses the title row, and also a place outside the cells, where the index is invalid and
    // its row is -1.
    if (cell.row() < 1 || cell.column() == kCheckColumn) return;
    // The menu action edits the current row, so the clicked cell has to become current before the
    // menu opens.
    gridPoints->setCurrentCell(cell.row(), cell.column());
    popupMenu->popup(gridPoints->viewport()->mapToGlobal(at));
  });
  connect(miChangeCoords, &QAction::triggered, this, [this] { EditTarget(gridPoints->currentRow()); });
  connect(bnSaveToFile, &QPushButton::clicked, this, [this] {
    if (!HasPoints()) return;
    const std::string file = ChooseSaveFile();
    if (!file.empty()) SaveReport(file);
  });
  connect(bnSaveMatrix, &QPushButton::clicked, this, [this] {
    // Having enough pairs in the list is not sufficient: with too many switched off there is no
    // fit to save.
    if (!fit_.Fitted() || !HasPoints()) {
      MessageBoxes::Show(kFewPoints, edkit_string::Text(edkit_string::kAttention).toStdString(),
                         MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
      return;
    }
    const std::string file = ChooseSaveFile();
    if (!file.empty()) SaveMatrix(file);
  });
  connect(bnLoadMatrix, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, {}, {}, "Текстов файл (*.txt);;Всички файлове (*.*)");
    if (!file.isEmpty()) LoadMatrix(file.toStdString());
  });
}

int TRTParamsDlg::TransformType() const { return rbTransHel->isChecked() ? kHelmert : kAphine; }

// The whole image is the answer whenever neither of the other two buttons is checked.
int TRTParamsDlg::TransformArea() const {
  if (rbPointsExtent->isChecked()) return kPointsExtent;
  if (rbWindow->isChecked()) return kDrawnWindow;
  return kWholeImage;
}

bool TRTParamsDlg::OnlySelected() const { return cbOnlySelected->isChecked(); }

// Counts the pairs in the list, whether switched on or off; fit_.Fitted() tells if those switched
// on gave a fit.
bool TRTParamsDlg::HasPoints() const { return sources_ && sources_->Count() >= kMinPairs; }

std::vector<TUPoint> TRTParamsDlg::Sources() const { return Points(sources_); }
std::vector<TUPoint> TRTParamsDlg::Targets() const { return Points(targets_); }

// The controls are set before the base class handles the event, and again at each later showing,
// such as the one after a window was drawn.
void TRTParamsDlg::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TRTParamsDlg::FormShow() {
  gbTransformRange->setVisible(!VectorMode);
  if (VectorMode) {
    gridPoints->item(0, 1)->setText("Стар Гео. X");
    gridPoints->item(0, 2)->setText("Стар Гео. Y");
    cbOnlySelected->setVisible(HasSelection);
  }
  // At a first showing without enough pairs there is nothing to fit, and the area buttons stay as
  // they are. Coming back from a window request goes on instead, so that the button matches
  // WindowFlag: the window if one was drawn, otherwise the whole image.
  if (CloseState != kWindowRequested && !HasPoints()) {
    Enable(Enabling(false, false, matrixLoaded_));
    return;
  }
  if (HasPoints())
    Recalc();
  else
    Enable(Enabling(false, false, matrixLoaded_));
  (WindowFlag ? rbWindow : rbWhole)->setChecked(true);
}

void TRTParamsDlg::Enable(const TEnabling& e) {
  bnOK->setEnabled(e.ok);
  bnSaveToFile->setEnabled(e.saveReport);
  bnLoadMatrix->setEnabled(e.loadMatrix);
  bnSaveMatrix->setEnabled(e.saveMatrix);
  gbTransformType->setEnabled(e.kindGroup);
  gbTransformRange->setEnabled(e.areaGroup);
}

// Brings the fit, the controls and the grid in line with the lists, used_ and the chosen kind; it
// has to follow every change to one of these.
void TRTParamsDlg::Recalc() {
  const std::vector<TUPoint> sources = Sources(), targets = Targets();
  try {
    fit_ = Fit(sources, targets, used_, static_cast<TFitKind>(TransformType()), ActiveMatrix);
  } catch (const std::exception& e) {
    // Points on one line fit nothing: shown as a choice without a fit.
    edit_frame::ShowException(e);
    // The failed call left fit_ with the result of an earlier choice, so it is replaced by a fit
    // with no pair switched on. used_ keeps the user's marks, which lets one more click restore a
    // usable choice. FillGrid reads a computed point and a residual for each pair, fitted or not.
    fit_ = Fit(sources, targets, std::vector<bool>(sources.size(), false), kAphine, ActiveMatrix);
  }
  Enable(Enabling(true, fit_.Fitted(), matrixLoaded_));
  FillGrid();
}

void TRTParamsDlg::FillGrid() {
  const std::vector<TUPoint> sources = Sources(), targets = Targets();
  // One row more than there are pairs; row 0 with the titles is kept, and the rows below get new
  // items.
  gridPoints->setRowCount(static_cast<int>(sources.size()) + 1);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const transform_files::TGridRow texts =
        transform_files::GridRow(row, sources[i], targets[i], fit_.computed[i], fit_.residuals[i], VectorMode);
    for (int c = 0; c < kColumns - 1; ++c)
      gridPoints->setItem(row, c, new QTableWidgetItem(QString::fromStdString(texts[c])));
    auto* check = new QTableWidgetItem;
    // Without the user-checkable flag Qt does not flip the mark itself. It changes only through
    // TogglePair, so it cannot differ from used_.
    check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    check->setCheckState(used_[i] ? Qt::Checked : Qt::Unchecked);
    gridPoints->setItem(row, kCheckColumn, check);
  }
  // Without a fit the three error fields are emptied, so that no figures of an earlier fit remain.
  const bool show = fit_.Fitted();
  edTotalDiff->setText(show ? QString::fromStdString(transform_files::ErrorText(fit_.errorTotal)) : QString());
  // The axes cross as in the coordinate dialog: the field for X shows the error along the point's
  // y, and the one for Y that along x.
  edXDiff->setText(show ? QString::fromStdString(transform_files::ErrorText(fit_.errorY)) : QString());
  edYDiff->setText(show ? QString::fromStdString(transform_files::ErrorText(fit_.errorX)) : QString());
}

void TRTParamsDlg::TogglePair(int row) {
  // Drops the title row and rows past the last pair. With 4 pairs, row 4 switches used_[3], while
  // rows 0 and 5 do nothing.
  if (row < 1 || row > static_cast<int>(used_.size())) return;
  used_[row - 1] = !used_[row - 1];
  Recalc();
}

void TRTParamsDlg::EditTarget(int row) {
  // Without lists there is no target to edit; the title row and a missing current row (-1) are
  // refused too.
  if (!sources_ || row < 1 || row > sources_->Count()) return;
  TFixCoordDlg dialog(this, (*sources_)[row - 1]);
  // The present target is the preset, so the user corrects it instead of typing it anew.
  dialog.EnteredPoint = (*targets_)[row - 1];
  dialog.VectorMode = VectorMode;
  // The pointing button also closes the dialog as accepted, but without reading the edits, so the
  // result code must say kAccepted before the target is overwritten.
  if (dialog.exec() != QDialog::Accepted || dialog.ResultCode != TFixCoordDlg::kAccepted) return;
  (*targets_)[row - 1] = dialog.EnteredPoint;
  Recalc();
}

// With enough pairs the new kind is fitted from them. Without them there is nothing to fit, and
// the call exchanges the active matrix with the alternate one that LoadMatrix set aside.
void TRTParamsDlg::KindClick() {
  if (HasPoints())
    Recalc();
  else
    std::swap(ActiveMatrix, AlternateMatrix);
}

// Space switches the current pair from the keyboard. Returning true keeps the key from the table's
// own handling; other keys, and Space on the title row, pass on.
bool TRTParamsDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == gridPoints && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && gridPoints->currentRow() >= 1) {
    TogglePair(gridPoints->currentRow());
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Returns an empty name when the user cancels, which callers take as nothing to save. A name typed
// without an extension gets one: "sheet" becomes "sheet.txt".
std::string TRTParamsDlg::ChooseSaveFile() {
  QFileDialog dialog(this, "Запис на параметрите на трансформацията - посочете име на файл");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("txt");
  dialog.setNameFilters({"Текстов файл (*.txt)", "Всички файлове (*.*)"});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front().toStdString();
}

void TRTParamsDlg::SaveReport(const std::string& fileName) {
  if (!HasPoints()) return;
  transform_files::TReport report;
  report.kind = static_cast<TFitKind>(TransformType());
  report.vectorMode = VectorMode;
  // Rows are taken as the grid shows them, so the report carries the same rounded texts the user
  // saw. Pairs switched off are left out; with the second of four off, rows 1, 3 and 4 are
  // written.
  for (int row = 1; row < gridPoints->rowCount(); ++row) {
    if (!used_[row - 1]) continue;
    transform_files::TGridRow texts;
    for (int c = 0; c < kColumns - 1; ++c) texts[c] = gridPoints->item(row, c)->text().toStdString();
    report.usedRows.push_back(texts);
  }
  report.total = edTotalDiff->text().toStdString();
  report.errorX = edXDiff->text().toStdString();
  report.errorY = edYDiff->text().toStdString();
  report.matrix = ActiveMatrix;
  // The file work runs inside Guarded, so a failed write is shown to the user and does not leave
  // this method as an exception.
  edit_frame::Guarded(
      [&] {
        transform_files::WriteFileBytes(fileName, transform_files::ReportBytes(report));
        return 0;
      },
      edit_frame::kFailedResult);
}

bool TRTParamsDlg::SaveMatrix(const std::string& fileName) {
  // Tested here as well as in the button's handler, because the method is public and can be called
  // without it.
  if (!HasPoints() || !fit_.Fitted()) return false;
  return edit_frame::Guarded(
             [&] {
               const std::vector<TUPoint> sources = Sources(), targets = Targets();
               // Both kinds are fitted again from the pairs switched on, whichever is chosen,
               // since LoadMatrix expects the two in one file.
               transform_files::WriteFileBytes(
                   fileName, transform_files::MatrixFileBytes(FitMatrix(sources, targets, used_, kAphine),
                                                              FitMatrix(sources, targets, used_, kHelmert)));
               return 0;
             },
             edit_frame::kFailedResult) == 0;
}

bool TRTParamsDlg::LoadMatrix(const std::string& fileName) {
  return edit_frame::Guarded(
             [&] {
               // Read into locals first: if reading throws, the matrices in use and matrixLoaded_
               // keep their values.
               TMatrix9 aphine{}, helmert{};
               transform_files::ReadMatrixFile(transform_files::ReadFileBytes(fileName), aphine, helmert);
               const bool isHelmert = TransformType() == kHelmert;
               // The matrix of the kind now checked becomes active and the other waits in
               // AlternateMatrix, where KindClick finds it.
               ActiveMatrix = isHelmert ? helmert : aphine;
               AlternateMatrix = isHelmert ? aphine : helmert;
               matrixLoaded_ = true;
               // A loaded matrix can change what is allowed even without pairs, so the controls
               // are set again at once; the fit and the grid are not touched.
               Enable(Enabling(HasPoints(), fit_.Fitted(), matrixLoaded_));
               return 0;
             },
             edit_frame::kFailedResult) == 0;
}
