// The list of a map's named display filters and the new-filter dialog.
#include "edkit/dialogs/filters_dlg.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "edkit/dialogs/filter_rules.h"
#include "edkit/dialogs/filters_edit_dlg.h"
#include "edkit/edit_frame.h"
#include "edkit/named_widget.h"
#include "layerstore/map.h"
#include "utils/exception.h"
#include "utils/message_box.h"

namespace {

namespace mb = MessageBoxes;

constexpr const char* kFiltersConfirmCaption = "Потвърждение";
constexpr const char* kOpenError = "Файлът не може да бъде отворен: ";
constexpr const char* kCreateError = "Файлът не може да бъде създаден: ";
// QFileDialog adds this suffix, written without a dot, to a name typed without an extension, so
// "roads" comes back as "roads.ft".
constexpr const char* kSuffix = "ft";
// With these sizes the window is 3 * 8 + 200 + 75 = 299 wide and 2 * 8 + 240 = 256 high. The
// button column starts at x = 216 and its rows at y = 8, 39, 70 and so on, 6 pixels apart. The
// sixth ends at 188, above the OK button at 223.
constexpr int kButtonWidth = 75, kButtonHeight = 25, kButtonStep = 31, kFiltersMargin = 8;
constexpr int kListWidth = 200, kListHeight = 240;

QPushButton* Button(QWidget* parent, const char* name, const char* caption, int y) {
  auto* button = Named(new QPushButton(QString::fromUtf8(caption), parent), name);
  button->setGeometry(2 * kFiltersMargin + kListWidth, y, kButtonWidth, kButtonHeight);
  // A push button in a QDialog is auto-default unless told otherwise, and Enter pressed in the
  // list would then click one of them.
  button->setAutoDefault(false);
  return button;
}

// A file dialog made when asked: it reads the folder it shows as soon as it exists.
QString AskFile(QWidget* owner, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(owner, {}, QDir::currentPath());
  dialog.setObjectName(mode == QFileDialog::AcceptSave ? "SaveDialog1" : "OpenDialog1");
  dialog.setAcceptMode(mode);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setDefaultSuffix(kSuffix);
  dialog.setNameFilter(TFiltersDlg::kFileFilter);
  if (mode == QFileDialog::AcceptSave) {
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  // Cancelling gives an empty name, at which both callers stop before they touch the map or a
  // file.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

// Lends a body without a result to edit_frame::Guarded, which is given one that returns a number.
// The outcome is dropped here, so a caller that must know whether its body ran to the end sets a
// flag as the last statement, as btnDeleteClick and LoadFromFile do.
void Guarded(const std::function<void()>& body) {
  edit_frame::Guarded(
      [&] {
        body();
        return 0;
      },
      edit_frame::kFailedResult);
}

}  // namespace

// Only collects input: btnNewClick fills the fields before exec, and reads them after it when the
// dialog was accepted.
TFiltersNewDlg::TFiltersNewDlg(QWidget* owner) : QDialog(owner) {
  setObjectName("FiltersNewDlg");
  setWindowTitle("Нов филтър");
  setFixedSize(280, 110);
  (new QLabel("Име:", this))->move(kFiltersMargin, 15);
  edName = Named(new QLineEdit(this), "edName");
  edName->setGeometry(70, 12, 200, 21);
  (new QLabel("Шаблон:", this))->move(kFiltersMargin, 45);
  cbxFilters = Named(new QComboBox(this), "cbxFilters");
  cbxFilters->setGeometry(70, 42, 200, 21);
  btnOK = Named(new QPushButton("ОК", this), "btnOK");
  btnOK->setGeometry(110, 76, kButtonWidth, kButtonHeight);
  btnOK->setDefault(true);
  btnCancel = Named(new QPushButton("Отказ", this), "btnCancel");
  btnCancel->setGeometry(195, 76, kButtonWidth, kButtonHeight);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The map is used at once by FillList, so it must not be null, and as the dialog keeps the bare
// pointer the map must outlive it.
TFiltersDlg::TFiltersDlg(QWidget* owner, TMap* map) : QDialog(owner), Map(map) {
  setObjectName("FiltersDlg");
  setWindowTitle("Филтри");
  setFixedSize(3 * kFiltersMargin + kListWidth + kButtonWidth, 2 * kFiltersMargin + kListHeight);
  lbxFilters = Named(new QListWidget(this), "lbxFilters");
  lbxFilters->setGeometry(kFiltersMargin, kFiltersMargin, kListWidth, kListHeight);
  btnNew = Button(this, "btnNew", "Нов", kFiltersMargin);
  btnRename = Button(this, "btnRename", "Име", kFiltersMargin + kButtonStep);
  btnEdit = Button(this, "btnEdit", "Редакт >>", kFiltersMargin + 2 * kButtonStep);
  btnDelete = Button(this, "btnDelete", "Изтрий", kFiltersMargin + 3 * kButtonStep);
  btnLoadFromFile = Button(this, "btnLoadFromFile", "От файл", kFiltersMargin + 4 * kButtonStep);
  btnSave = Button(this, "btnSave", "Запис", kFiltersMargin + 5 * kButtonStep);
  btnSave->setToolTip("Запис във файл на избрания филтър");
  btnOK = Button(this, "btnOK", "ОК", kFiltersMargin + kListHeight - kButtonHeight);
  connect(lbxFilters, &QListWidget::currentRowChanged, this, [this] { EnableButtons(); });
  connect(btnNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
  connect(btnRename, &QPushButton::clicked, this, [this] { btnRenameClick(); });
  connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(btnLoadFromFile, &QPushButton::clicked, this, [this] { btnLoadFromFileClick(); });
  connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  FillList();
}

// Rebuilds the rows from the map, so row r above 0 shows names[r - 1]. The selection goes back to
// row 0.
void TFiltersDlg::FillList() {
  std::vector<std::string> names;
  Map->Get_FiltersList(names);
  lbxFilters->clear();
  lbxFilters->addItem(kCurrentArrangement);
  for (const std::string& name : names) lbxFilters->addItem(QString::fromStdString(name));
  lbxFilters->setCurrentRow(0);
  EnableButtons();
}

// With three rows, row 0 enables only editing, row 2 enables renaming and deleting too, and no
// selection (-1) disables all three.
void TFiltersDlg::EnableButtons() {
  const filter_rules::TListButtons on = filter_rules::ListButtons(lbxFilters->count(), lbxFilters->currentRow());
  btnEdit->setEnabled(on.edit);
  btnRename->setEnabled(on.renameDelete);
  btnDelete->setEnabled(on.renameDelete);
}

// The row's text is the key by which the map is asked for the filter, so it must stay equal to the
// stored name. The row must exist, since item() gives null outside the list.
std::string TFiltersDlg::RowName(int row) const { return lbxFilters->item(row)->text().toStdString(); }

void TFiltersDlg::SelectFilter() {
  const int row = lbxFilters->currentRow();
  // The caption of row 0 is no filter name, so it is replaced by an empty string and never reaches
  // the map.
  Guarded([&] { Map->Set_FilterName(row > 0 ? RowName(row) : std::string()); });
}

void TFiltersDlg::btnNewClick() {
  TFiltersNewDlg dialog(this);
  // The template box repeats the list's rows in order, so its index 0 also means the current
  // arrangement and a higher index a stored filter.
  for (int i = 0; i < lbxFilters->count(); ++i) dialog.cbxFilters->addItem(lbxFilters->item(i)->text());
  dialog.cbxFilters->setCurrentIndex(lbxFilters->currentRow());
  dialog.edName->setText(kNewName);
  if (dialog.exec() == QDialog::Accepted) {
    const std::string name = dialog.edName->text().toStdString();
    const int from = dialog.cbxFilters->currentIndex();
    Guarded([&] {
      // With index 2 the text of row 2 is passed as the template, and a true result ends the body.
      // With index 0, or when AddFilter returns false, the new name goes to UpdateFilter and
      // becomes the map's filter name.
      if (from > 0 && Map->AddFilter(name, dialog.cbxFilters->itemText(from).toStdString())) return;
      Map->UpdateFilter(name);
      Map->Set_FilterName(name);
    });
    lbxFilters->addItem(QString::fromStdString(name));
    lbxFilters->setCurrentRow(lbxFilters->count() - 1);
  }
  EnableButtons();
}

void TFiltersDlg::btnRenameClick() {
  const int row = lbxFilters->currentRow();
  if (row <= 0) return;
  bool ok = false;
  const QString name = QInputDialog::getText(this, "Преименуване на филтър", "Ново име:", QLineEdit::Normal, {}, &ok);
  if (!ok || name.isEmpty()) return;
  Guarded([&] {
    // The text changes only after the map reports success, because RowName uses it as the key for
    // later calls.
    if (Map->RenameFilter(RowName(row), name.toStdString())) lbxFilters->item(row)->setText(name);
  });
}

void TFiltersDlg::btnDeleteClick() {
  const int row = lbxFilters->currentRow();
  if (row <= 0) return;
  if (mb::Show(kDeleteQuestion, kFiltersConfirmCaption, mb::MB_YESNO | mb::MB_ICONQUESTION) != mb::IDYES) return;
  bool removed = false;
  Guarded([&] {
    Map->RemoveFilter(RowName(row));
    removed = true;
  });
  if (removed) {
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete lbxFilters->takeItem(row);
    // Of four rows, removing row 3 selects min(3, 2) = 2, while removing row 1 selects the row
    // that moved up into its place.
    lbxFilters->setCurrentRow(filter_rules::RowAfterRemove(row, lbxFilters->count()));
  }
  EnableButtons();
}

void TFiltersDlg::btnEditClick() {
  // Must come before Set_Map, because the editor takes its snapshot for Cancel from the map as it
  // stands at that call.
  SelectFilter();
  TFiltersEditDlg editor(this);
  editor.Set_Map(Map);
  editor.exec();
}

void TFiltersDlg::btnSaveClick() {
  const int row = lbxFilters->currentRow();
  if (row <= 0) return;
  const QString file = AskFile(this, QFileDialog::AcceptSave);
  if (file.isEmpty()) return;
  SaveToFile(RowName(row), file.toStdString());
}

void TFiltersDlg::SaveToFile(const std::string& name, const std::string& file) {
  Guarded([&] {
    // Binary mode keeps the filter's bytes from newline translation on Windows.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw Exception(kCreateError + file);
    Map->SaveFilterToFile(name, out);
  });
}

void TFiltersDlg::btnLoadFromFileClick() {
  const QString file = AskFile(this, QFileDialog::AcceptOpen);
  if (file.isEmpty()) return;
  LoadFromFile(file.toStdString());
}

void TFiltersDlg::LoadFromFile(const std::string& file) {
  bool stored = false;
  Guarded([&] {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Exception(kOpenError + file);
    // The whole file is read first, so the check and the map work on the same bytes.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw Exception(kOpenError + file);
    std::vector<std::string> names;
    Map->Get_FiltersList(names);
    // Throws when the file is refused, for example when its name is already in the list just
    // fetched, so AddFilterFromFile is not reached. The returned name is not needed.
    filter_rules::CheckedFilterFile(bytes, names);
    std::istringstream checked(bytes);
    Map->AddFilterFromFile(checked);
    stored = true;
  });
  if (stored) FillList();
}

void TFiltersDlg::btnOKClick() {
  // On row 0 the map is not called and keeps the filter name it has.
  if (lbxFilters->currentRow() > 0) SelectFilter();
  accept();
}
