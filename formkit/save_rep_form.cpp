// The export dialog of save_rep_form.h.
#include "formkit/save_rep_form.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <exception>

#include "formkit/column_check_list.h"
#include "formkit/desktop_open.h"
#include "formkit/grid_excel_export.h"
#include "formkit/grid_export_hooks.h"
#include "formkit/grid_text_export.h"
#include "formkit/grid_word_export.h"
#include "formkit/progress_mngr_base.h"
#include "utils/message_box_qt.h"

namespace {

// The grid column is kept on the item because rows and columns part ways: hidden columns get no
// row, and rows can be dragged.
constexpr int kSourceRole = Qt::UserRole;  // the grid column an item stands for
// QComboBox::addItem stores its second argument under Qt::UserRole, so this role has to stay the
// same for the number to be found again.
constexpr int kNumberRole = Qt::UserRole;  // the number of a saved view in the combo box
constexpr const char* kNoView = "Няма";
constexpr const char* kDefaultFont = "По подразбиране";
constexpr const char* kLandscape = "Пейзаж";
const QColor kFillGaugeColour(0, 0, 128);  // navy

// An empty text gives no lines, where split alone would give one empty line. Blank lines inside
// the text are kept.
std::vector<std::string> lines(const QString& text) {
  std::vector<std::string> out;
  if (text.isEmpty()) return out;
  for (const QString& line : text.split('\n')) out.push_back(line.toStdString());
  return out;
}

// Each entry ends with ";"; what follows the last one is no entry.
std::vector<std::string> splitTotals(const std::string& totals) {
  // Empty entries keep their place, because an entry belongs to a row by its position: "5;;7;"
  // gives "5", "" and "7", while "5;7" gives just "5".
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t at = totals.find(';'); at != std::string::npos; at = totals.find(';', from)) {
    out.push_back(totals.substr(from, at - from));
    from = at + 1;
  }
  return out;
}

// The list owns the item from its construction. Without the drop flag a dragged row lands between
// the others and not on top of one.
QListWidgetItem* addColumnItem(QListWidget* list, const std::string& caption, int source, bool checked) {
  auto* item = new QListWidgetItem(QString::fromStdString(caption), list);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
  item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  item->setData(kSourceRole, source);
  return item;
}

void setAllChecks(QListWidget* list, bool checked) {
  for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// The saved checks on the items of the same captions: each saved entry marks the first item of its
// caption that no entry before it took.
void applyColumns(QListWidget* list, const TSaveRepView::Columns& columns) {
  // With two items of one caption and the entries checked, unchecked, the first item becomes
  // checked and the second unchecked. An entry without a free item of its caption is passed over,
  // and the order of the rows stays as it is.
  std::vector<bool> taken(list->count(), false);
  for (const auto& [caption, checked] : columns)
    for (int i = 0; i < list->count(); ++i)
      if (!taken[i] && list->item(i)->text().toStdString() == caption) {
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        taken[i] = true;
        break;
      }
}

}  // namespace

// The dialog's gauge as a progress interface for the writers.
class TfrmSaveRep::Gauge final : public TProgressMngrBase {
public:
  explicit Gauge(QProgressBar* bar) : bar_(bar) {}
  void Show() override {}
  void Hide() override {}
  // A maximum below the minimum is raised to it: 5 and 3 give the range 5 to 5.
  void SetInterval(int minimum, int maximum) override { bar_->setRange(minimum, std::max(minimum, maximum)); }
  void SetMessage(const std::string&) override {}
  int SetProgress(int position) override {
    const int before = bar_->value();
    bar_->setValue(position);
    Pulse();
    return before;
  }
  // Goes through SetProgress, so a step also lets events run and returns the position before it.
  int IncProgress(int step) override { return SetProgress(bar_->value() + step); }
  void SetCaption(const std::string&) override {}
  // The dialog offers no way to stop, so a writer that asks is told to go on.
  bool IsStopped() override { return false; }
  // Lets the gauge and the dialog repaint while a writer holds the thread.
  void Pulse() override { QCoreApplication::processEvents(); }

private:
  // Not owned: the bar belongs to the dialog.
  QProgressBar* bar_;
};

// setupUi comes first, as it makes the controls that connectControls and the gauge use.
TfrmSaveRep::TfrmSaveRep(const std::string& iniFileName, const std::string& userName) : userName_(userName) {
  setupUi(this);
  connectControls();
  gauge_ = std::make_unique<Gauge>(FillProgress);
  views_ = std::make_unique<TSaveRepViewSettings>();
  // The combo box disabled here is also what showEvent tests before it asks for the names of
  // views.
  if (iniFileName.empty() || userName.empty()) {
    // Without a views file and a user the dialog works without views.
    for (QWidget* w : std::initializer_list<QWidget*>{NewView_SB, SaveView_SB, EraseView_SB, cbSavedViews})
      w->setEnabled(false);
  } else {
    views_->Open(iniFileName, userName);
  }
}

// Defined here because gauge_ can be destroyed only where Gauge is a complete type, and that is in
// this file.
TfrmSaveRep::~TfrmSaveRep() = default;

// Wires the controls first and sets the starting choices after that, so that the handlers are
// already in place for them.
void TfrmSaveRep::connectControls() {
  for (QRadioButton* r : {MSWord_RB, MSExcel_RB, rbTextFile})
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      // A change of choice toggles two buttons, the one left and the one taken; acting on the one
      // switched on updates the controls once.
      if (on) outputChoiceChanged();
    });
  Font_CB->addItem(kDefaultFont);
  // The sizes follow the default entry, so index 0 means no size of its own, which job() passes on
  // as 0.
  for (int size = 8; size <= 20; ++size) Font_CB->addItem(QString::number(size));
  QPalette palette = FillProgress->palette();
  palette.setColor(QPalette::Highlight, kFillGaugeColour);
  FillProgress->setPalette(palette);

  connect(SelectAll_SB, &QToolButton::clicked, this, [this] { setAllChecks(CLB, true); });
  connect(DeselectAll_SB, &QToolButton::clicked, this, [this] { setAllChecks(CLB, false); });
  connect(InvertSel_SB, &QToolButton::clicked, this, [this] {
    for (int i = 0; i < CLB->count(); ++i)
      CLB->item(i)->setCheckState(CLB->item(i)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });
  connect(Quit_SB, &QToolButton::clicked, this, &QDialog::reject);
  // activated comes from the user's choice alone: when refillViewNames or newView sets the index,
  // the checks in the lists are not touched.
  connect(cbSavedViews, &QComboBox::activated, this, [this] { applySelectedView(); });
  connect(NewView_SB, &QToolButton::clicked, this, [this] { newView(); });
  connect(SaveView_SB, &QToolButton::clicked, this, [this] { saveView(); });
  connect(EraseView_SB, &QToolButton::clicked, this, [this] { eraseView(); });
  connect(Save_SB, &QPushButton::clicked, this, [this] { save(); });
  // Totals stay with their column when it is dragged.
  CLB->onMoved = [this](int from, int to) {
    // The target index counts with the moved entry already taken out: A, B, C with a move from 0
    // to 2 becomes B, C and then B, C, A. A row past the end of the totals has no entry to move,
    // and a target past the end is cut to the end.
    if (totals_.empty() || from >= static_cast<int>(totals_.size())) return;
    std::string moved = totals_[from];
    totals_.erase(totals_.begin() + from);
    totals_.insert(totals_.begin() + std::min<std::size_t>(to, totals_.size()), std::move(moved));
  };

  Layout_CB->setCurrentText(kLandscape);
  Font_CB->setCurrentIndex(0);
  MSWord_RB->setChecked(true);
  // setChecked emits nothing when the button is checked already, so the controls are brought in
  // line by a direct call.
  outputChoiceChanged();
  pcColList->setCurrentWidget(tsMasterColList);
  // Index 0 stands for no view throughout the dialog. This entry lasts until showEvent refills the
  // box, or for good when views are disabled.
  cbSavedViews->addItem(kNoView, -1);
}

void TfrmSaveRep::outputChoiceChanged() {
  const bool text = rbTextFile->isChecked();
  lbDelim->setVisible(text);
  Delim_ed->setVisible(text);
  for (QWidget* w : std::initializer_list<QWidget*>{lbLayout, Layout_CB, lbFont, Font_CB}) w->setVisible(!text);
}

// Lists the visible columns with their index in the grid: with column 1 of three hidden, rows 0
// and 1 carry the sources 0 and 2. The totals go by row, so they count visible columns only.
void TfrmSaveRep::fillMasterList(const TExportGrid& grid) {
  CLB->clear();
  for (int c = 0; c < grid.ColumnCount(); ++c) {
    const TExportGrid::Column column = grid.ColumnAt(c);
    if (column.visible) addColumnItem(CLB, column.caption, c, column.checkedAtStart);
  }
}

// Takes over the grid and drops a detail grid left from an earlier fill, then hides the detail
// tab. The totals are matched to the rows in the order that fillMasterList gives them.
void TfrmSaveRep::FillFromGrid(std::unique_ptr<TExportGrid> grid, const std::string& header,
                               const std::string& totals) {
  masterDetail_ = false;
  Memo1->setPlainText(QString::fromStdString(header));
  grid_ = std::move(grid);
  detailGrid_.reset();
  totals_ = splitTotals(totals);
  fillMasterList(*grid_);
  pcColList->setTabVisible(1, false);
  rbTextFile->setVisible(true);
}

// Takes over both grids. The totals belong to the master's rows; the detail columns are exported
// without any.
void TfrmSaveRep::FillFromMasterDetail(std::unique_ptr<TExportGrid> master, std::unique_ptr<TExportGrid> detail,
                                       const std::string& header, const std::string& totals) {
  masterDetail_ = true;
  Memo1->setPlainText(QString::fromStdString(header));
  grid_ = std::move(master);
  detailGrid_ = std::move(detail);
  totals_ = splitTotals(totals);
  pcColList->setTabVisible(1, true);
  fillMasterList(*grid_);
  CLBD_LB->clear();
  for (int c = 0; c < detailGrid_->ColumnCount(); ++c) {
    const TExportGrid::Column column = detailGrid_->ColumnAt(c);
    if (column.visible) addColumnItem(CLBD_LB, column.caption, c, column.checkedAtStart);
  }
  // Master and detail go only to Word or Excel.
  rbTextFile->setVisible(false);
}

void TfrmSaveRep::SetFooter(const std::string& footer) { Footer_M->setPlainText(QString::fromStdString(footer)); }

// The key depends on the grids and on the number of rows in both lists, so it is meaningful once
// the lists are filled. Without the grids it is empty. "NONAME" takes the place of the detail
// grid's name, and newView stores the same word.
std::string TfrmSaveRep::ViewKey() const {
  if (!grid_ || (masterDetail_ && !detailGrid_)) return {};
  const std::string detail = masterDetail_ ? detailGrid_->GridName() : "NONAME";
  return TSaveRepViewSettings::MakeKey(grid_->OwnerName(), grid_->ParentName(), grid_->GridName(), detail, userName_,
                                       CLB->count(), CLBD_LB->count());
}

// Each item carries the view's number, by which the view is found later, so two views may share a
// name.
void TfrmSaveRep::refillViewNames() {
  cbSavedViews->clear();
  for (const auto& [name, number] : views_->FillViewNames(ViewKey(), userName_))
    cbSavedViews->addItem(QString::fromStdString(name), number);
  cbSavedViews->setCurrentIndex(0);
}

// The names are read at each show because the key needs the grids, which are filled in after the
// constructor.
void TfrmSaveRep::showEvent(QShowEvent* event) {
  if (cbSavedViews->isEnabled()) refillViewNames();
  QDialog::showEvent(event);
}

// Without a view chosen every column is checked again. Otherwise the saved checks are applied,
// provided the view has as many master columns as the list; if not, the checks stay as they are.
void TfrmSaveRep::applySelectedView() {
  if (cbSavedViews->currentIndex() <= 0) {
    setAllChecks(CLB, true);
    if (masterDetail_) setAllChecks(CLBD_LB, true);
    return;
  }
  const TSaveRepView* view = views_->FindView(cbSavedViews->currentData(kNumberRole).toInt());
  if (!view || static_cast<int>(view->MasterColumns.size()) != CLB->count()) return;
  applyColumns(CLB, view->MasterColumns);
  // The detail list is judged by its own count, so a mismatch there leaves the detail checks alone
  // while the master's are already applied.
  if (view->HasDetail && masterDetail_ && static_cast<int>(view->DetailColumns.size()) == CLBD_LB->count())
    applyColumns(CLBD_LB, view->DetailColumns);
}

// Unchecked rows are included, so the size equals the number of rows, which applySelectedView
// compares before it applies a view.
TSaveRepView::Columns TfrmSaveRep::listColumns(const QListWidget* list) const {
  TSaveRepView::Columns columns;
  for (int i = 0; i < list->count(); ++i)
    columns.emplace_back(list->item(i)->text().toStdString(), list->item(i)->checkState() == Qt::Checked);
  return columns;
}

void TfrmSaveRep::newView() {
  if (!grid_ || (masterDetail_ && !detailGrid_)) return;
  QString name;
  for (;;) {
    bool ok = false;
    name = QInputDialog::getText(this, "Създаване на нов изглед", "Име на изглед", QLineEdit::Normal, QString(), &ok);
    if (!ok) return;
    // A blank name brings the question back; Cancel is the way out. The name is stored as typed,
    // without trimming.
    if (!name.trimmed().isEmpty()) break;
  }
  TSaveRepView view;
  view.ViewName = name.toStdString();
  view.GridName = grid_->GridName();
  view.ParentName = grid_->ParentName();
  view.OwnerName = grid_->OwnerName();
  view.User = userName_;
  view.DetailName = masterDetail_ ? detailGrid_->GridName() : "NONAME";
  view.MasterColumns = listColumns(CLB);
  view.DetailColumns = listColumns(CLBD_LB);
  const int number = views_->AddView(std::move(view));
  // The new view becomes the current one without being applied, since the lists already show the
  // checks just saved.
  cbSavedViews->addItem(name, number);
  cbSavedViews->setCurrentIndex(cbSavedViews->count() - 1);
}

// With no view chosen there is nothing to overwrite, so saving makes a new one. A chosen view
// keeps its name and number and gets the present checks of both lists.
void TfrmSaveRep::saveView() {
  if (cbSavedViews->currentIndex() <= 0) {
    newView();
    return;
  }
  if (TSaveRepView* view = views_->FindView(cbSavedViews->currentData(kNumberRole).toInt()))
    views_->UpdateView(*view, listColumns(CLB), listColumns(CLBD_LB));
}

void TfrmSaveRep::eraseView() {
  if (cbSavedViews->currentIndex() <= 0) return;
  if (MessageBoxes::Exec(this, QMessageBox::Question, "Потвърждение",
                         "Сигурнили сте, че изкате да изтриете избрания поглед?",
                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  views_->EraseView(cbSavedViews->currentData(kNumberRole).toInt());
  // Refilling returns to the first entry without a signal, so applySelectedView is called here to
  // check all the columns again.
  refillViewNames();
  applySelectedView();
}

// The result follows the order of the rows, so dragging a row moves its column in the export. The
// source stored on the item leads back to the grid's column.
std::vector<TExportColumn> TfrmSaveRep::checkedColumns(const QListWidget* list, const TExportGrid& grid,
                                                       bool withTotals) const {
  std::vector<TExportColumn> columns;
  for (int i = 0; i < list->count(); ++i) {
    const QListWidgetItem* item = list->item(i);
    if (item->checkState() != Qt::Checked) continue;
    TExportColumn c;
    c.caption = item->text().toStdString();
    c.source = item->data(kSourceRole).toInt();
    c.numeric = grid.ColumnAt(c.source).numeric;
    // A totals list shorter than the columns leaves the missing entries empty.
    if (withTotals && i < static_cast<int>(totals_.size())) c.total = totals_[i];
    // Totals go by row, unchecked rows included: with the totals "", "10", "20" and row 1
    // unchecked, row 2 still gets "20".
    columns.push_back(std::move(c));
  }
  return columns;
}

// Needs grid_ to be set, which save() makes sure of before it calls.
TExportJob TfrmSaveRep::job() const {
  TExportJob job;
  job.columns = checkedColumns(CLB, *grid_, true);
  job.title = lines(Memo1->toPlainText());
  job.footer = lines(Footer_M->toPlainText());
  // One entry is enough, even an empty one: the totals string ";" turns the totals on.
  job.hasTotals = !totals_.empty();
  job.landscape = Layout_CB->currentText() == kLandscape;
  job.fontSize = Font_CB->currentIndex() > 0 ? Font_CB->currentText().toInt() : 0;
  job.delimiter = Delim_ed->text().toStdString();
  return job;
}

// Returns whether the dialog closes after the export: true for a single grid, false for master and
// detail. A failure reaches save() as an exception.
bool TfrmSaveRep::writeDocument(const std::string& fileName) {
  const TExportJob j = job();
  if (masterDetail_) {
    const std::vector<TExportColumn> detail = checkedColumns(CLBD_LB, *detailGrid_, false);
    // Whatever is not Excel goes to Word here, even if the hidden text button is still checked.
    // save() picks the file's extension by the same rule.
    if (MSExcel_RB->isChecked()) {
      GridExcelExport::ExcelMasterDetail(fileName, *grid_, j, *detailGrid_, detail, gauge_.get());
    } else {
      GridWordExport::WordMasterDetail(fileName, *grid_, j, *detailGrid_, detail, gauge_.get());
    }
    return false;
  }
  if (MSExcel_RB->isChecked()) {
    GridExcelExport::ExcelFromGrid(fileName, *grid_, j, gauge_.get());
  } else if (MSWord_RB->isChecked()) {
    GridWordExport::WordFromGrid(fileName, *grid_, j, gauge_.get());
  } else {
    GridTextExport::WriteFile(fileName, *grid_, j, gauge_.get());
  }
  return true;
}

// Checks the columns before asking for a file, then writes, tells where the file went and closes
// last. Master and detail each need at least one checked column.
void TfrmSaveRep::save() {
  if (!grid_) return;
  const bool noColumns =
      job().columns.empty() || (masterDetail_ && checkedColumns(CLBD_LB, *detailGrid_, false).empty());
  if (noColumns) {
    MessageBoxes::Exec(this, QMessageBox::Warning, "Внимание", "Няма избрани колони за извеждане !");
    return;
  }
  // The text choice counts for a single grid only, so that the filter and the extension agree with
  // what writeDocument writes.
  const bool text = rbTextFile->isChecked() && !masterDetail_;
  const bool excel = MSExcel_RB->isChecked();
  const QString filter = text    ? "Текстов файл|*.txt|Всички|*.*"
                         : excel ? "Таблица(MSExcel)|*.xlsx|Всички|*.*"
                                 : "Документи(MSWord)|*.docx|Всички|*.*";
  const QString extension = text ? "txt" : excel ? "xlsx" : "docx";
  const QString fileName = GridExportHooks::ChooseSaveFile(this, filter, extension);
  // An empty name means that no file was chosen, and the dialog stays as it was.
  if (fileName.isEmpty()) return;

  bool closes = false;
  try {
    closes = writeDocument(fileName.toStdString());
  } catch (const std::exception& e) {
    // The dialog stays open, so that the user may choose another file.
    MessageBoxes::Exec(this, QMessageBox::Critical, "Грешка",
                       QString("Грешка при запис на файл!\n") + QString::fromUtf8(e.what()));
    return;
  }
  // Where the file went is said in any case, as the Word reports say it, and in a box unless a program
  // shows it.
  GridExportHooks::TellSaved(desktop_open::SavedInText(fileName.toStdString()));
  // A text file is reported in a box and not opened; a Word or Excel file is opened, and the box
  // appears when that does not succeed.
  if (text) {
    MessageBoxes::Exec(this, QMessageBox::Information, "Информация", "Файлът е записан успешно.\n" + fileName);
  } else if (!GridExportHooks::OpenDocument(fileName)) {
    MessageBoxes::Exec(
        this, QMessageBox::Information, "Информация",
        QString::fromStdString(desktop_open::SavedInText(fileName.toStdString()) + desktop_open::kNoProgram));
  }
  if (closes) accept();
}
