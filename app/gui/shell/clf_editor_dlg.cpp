// The classifier editor: the form, the grid over the chosen type, the imports, the delete of a type
// and the creation of the table.
#include "app/gui/shell/clf_editor_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <fstream>
#include <iterator>

#include "app/core/base/helpers/error_box.h"
#include "app/gui/shell/number_text.h"
#include "formkit/data_set_model.h"
#include "formkit/db_hint_grid.h"
#include "formkit/db_navigator2.h"
#include "formkit/grid_fit.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "utils/exception.h"
#include "utils/message_box.h"
#include "utils/qt_text.h"

namespace {

using namespace MessageBoxes;

constexpr const char* kTypeField = "clf_type";
constexpr const char* kCodeField = "nomer";
constexpr const char* kTextField = "clf_text";
constexpr int kCodeWidth = 69, kTextWidth = 462;

// Runs a step of the user's; its error is shown, never raised into the window system.
template <typename Step>
void Guarded(Step step) {
  try {
    step();
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

bool Confirmed(const char* question) { return Show(question, "Внимание", MB_YESNO | MB_ICONERROR) == IDYES; }

int FieldIndex(const QLineEdit* edit, const char* label) {
  const std::optional<int> index = ReadWhole(edit->text().toStdString());
  if (!index) throw Exception(std::string("Полето \"") + label + "\" трябва да е цяло число.");
  return *index;
}

}  // namespace

const std::vector<TClfEditorDlg::ClfType>& TClfEditorDlg::Types() {
  static const std::vector<ClfType> types = {
      {"Вид територия, Нар. № 5", 1},
      {"Вид територия, Нар. № 14", 14},
      {"Начин на трайно ползване, Нар. № 5", 2},
      {"Начин на трайно ползване, Нар. № 14", 13},
      {"Начин на възстановяване", 3},
      {"Закон по който е възстановен имота", 4},
      {"Конструкция на сграда", 5},
      {"Функционално предназначение, Нар. № 5", 6},
      {"Функционално предназначение, Нар. № 14", 15},
      {"Предназначение на самост. обект в сграда", 7},
      {"Тип на документа", 8},
      {"Тип на ограничението", 9},
      {"Вид на субекта", 10},
      {"Тип на правото", 11},
      {"Вид собственост", 12},
      {"Тип на сервитута", 16},
      {"Начин на стабилизиране", 17},
      {"Начин на сигнализиране", 18},
      {"Вид гора", 19},
      {"Произход", 20},
      {"Предназначение", 21},
      {"Вид подотдел", 22},
      {"Дървесен вид", 23},
      {"Държавни лесничейства", 24},
      {"Начин на придобиване", 25},
  };
  return types;
}

TClfEditorDlg::TClfEditorDlg(QWidget* owner, std::filesystem::path clfFolder)
    : QDialog(owner, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint),
      folder_(std::move(clfFolder)),
      clf_(folder_),
      database_(db::Database::open(folder_.string())),
      ClfTable_(std::make_unique<db::Table>(database_, CSDClf::kTable)) {
  setupUi(this);
  ConnectForm();
  FormCreate();
}

TClfEditorDlg::~TClfEditorDlg() {
  ClfTable_->removeObserver(this);
  // The table goes before the grid and the navigator that show it; they let go of it then.
  ClfTable_.reset();
}

int TClfEditorDlg::SelectedType() const { return cbClfType->currentIndex() < 0 ? 0 : cbClfType->currentData().toInt(); }

void TClfEditorDlg::ConnectForm() {
  DBNavigator1->SetShowCaptions(false);  // the glyphs and hints say it; captions do not fit its height
  connect(cbClfType, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { RefreshClfTable(); }); });
  connect(ImportDB, &QPushButton::clicked, this, [this] { ImportDBClick(); });
  connect(TxtImport, &QPushButton::clicked, this, [this] { TxtImportClick(); });
  connect(CreateBtn, &QPushButton::clicked, this, [this] { CreateBtnClick(); });
  connect(bnDelete, &QPushButton::clicked, this, [this] { bnDeleteClick(); });
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(edNomer, &QLineEdit::textEdited, this, [this] { Guarded([this] { TypedIntoRow(); }); });
  connect(edText, &QLineEdit::textEdited, this, [this] { Guarded([this] { TypedIntoRow(); }); });
}

void TClfEditorDlg::FormCreate() {
  for (const ClfType& t : Types()) cbClfType->addItem(t.text, t.type);
  ClfTable_->setFilterCallback(
      [this](db::DataSet& row) { return row.fieldByName(kTypeField).asInt() == SelectedType(); });
  ClfTable_->setFiltered(true);
  // A row posted through the grid and the navigator belongs to the type shown.
  ClfTable_->beforePost = [this](db::DataSet& row) {
    if (SelectedType() == 0) throw Exception("Не е избран класификатор.");
    row.fieldByName(kTypeField).setInt(SelectedType());
  };
  ClfTable_->addObserver(this);
  DBGrid1->SetDataSet(ClfTable_.get());
  DBNavigator1->SetDataSet(ClfTable_.get());
  cbClfType->setCurrentIndex(0);
  Guarded([this] { OpenClfTable(); });
}

// A table that cannot be opened leaves the grid empty; the dialog still serves to create it.
void TClfEditorDlg::OpenClfTable() {
  ClfTable_->open();
  for (int i = 0; i < ClfTable_->fieldCount(); ++i) {
    const std::string& name = ClfTable_->fieldDefs()[static_cast<std::size_t>(i)].name;
    const bool code = name == kCodeField, text = name == kTextField;
    DBGrid1->setColumnHidden(i, !code && !text);
    if (code || text) {
      DBGrid1->Model()->SetTitleCaption(i, code ? "Номер" : "Описание");
      grid_fit::SetLeastWidth(*DBGrid1, i, code ? kCodeWidth : kTextWidth);
    }
  }
}

void TClfEditorDlg::RefreshClfTable() {
  if (ClfTable_->isOpen()) ClfTable_->refresh();
}

void TClfEditorDlg::AddRows(const std::vector<TClfTextRow>& rows) {
  const int type = SelectedType();
  if (type == 0) throw Exception("Не е избран класификатор.");
  database_->begin();
  try {
    for (const TClfTextRow& row : rows) {
      try {
        clf_.Add(type, row.code, row.text, chToBinary->isChecked());
      } catch (const std::exception& e) {
        throw Exception("Ред " + std::to_string(row.line) + " (код " + std::to_string(row.code) + "): " + e.what());
      }
    }
    database_->commit();
  } catch (...) {
    database_->rollback();
    throw;
  }
}

// The rows of the import table through its filter, read whole before any is stored.
std::vector<TClfTextRow> TClfEditorDlg::ImportTableRows() {
  const int codeAt = FieldIndex(edIndexNomer, "Индекс на поле за номер:");
  const int textAt = FieldIndex(edIndexText, "Индекс на поле за текст:");
  db::Table table(db::Database::open(edImportDB->text().toStdString()), edImportTable->text().toStdString());
  table.setReadOnly(true);
  if (!edImportFilter->text().isEmpty()) {
    table.setFilter(edImportFilter->text().toStdString());
    table.setFiltered(true);
  }
  table.open();
  std::vector<TClfTextRow> rows;
  for (bool on = table.first(); on; on = table.next()) {
    const int line = static_cast<int>(rows.size()) + 1;
    try {
      const std::string code = table.field(codeAt).asString();
      const std::optional<int> number = ReadWhole(code);
      if (!number) throw Exception("номерът '" + code + "' не е цяло число.");
      rows.push_back({line, *number, table.field(textAt).asString()});
    } catch (const std::exception& e) {
      throw Exception("Ред " + std::to_string(line) + ": " + e.what());
    }
  }
  return rows;
}

void TClfEditorDlg::ImportDBClick() {
  Guarded([this] { AddRows(ImportTableRows()); });
  Guarded([this] { RefreshClfTable(); });
}

void TClfEditorDlg::TxtImportClick() {
  Guarded([this] {
    const std::string name = edTxtFile->text().toStdString();
    std::ifstream file(name, std::ios::binary);
    if (!file) throw Exception("Файлът '" + name + "' не може да бъде отворен.");
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) throw Exception("Файлът '" + name + "' не може да бъде прочетен.");
    AddRows(ParseClfText(bytes));
  });
  Guarded([this] { RefreshClfTable(); });
}

// Only the first making of the table: one that exists is never replaced, so no code list is lost.
void TClfEditorDlg::CreateBtnClick() {
  if (!Confirmed("Използвайте тази команда само за първоначално създаване на таблицата с класификатори! "
                 "Сигурни ли сте, че искате да създадете празна таблица?"))
    return;
  Guarded([this] {
    if (database_->tableExists(CSDClf::kTable))
      throw Exception("Таблицата с класификатори вече съществува и не се създава наново.");
    clf_.CreateTable();
    ClfTable_->close();
    OpenClfTable();
  });
}

void TClfEditorDlg::bnDeleteClick() {
  const int type = SelectedType();
  if (type == 0) return;
  if (!Confirmed("Тази команда изтрива всички записи от текущия класификатор! Потвърдете!")) return;
  Guarded([this, type] {
    // One statement: the type's rows go all together or none.
    db::Query query(database_, "DELETE FROM CadSD_Clf WHERE clf_type = :type");
    query.param("type") = db::Value(static_cast<std::int64_t>(type));
    query.exec();
  });
  Guarded([this] { RefreshClfTable(); });
}

void TClfEditorDlg::dataSetEvent(db::DataSet&, db::DataSetEvent event) {
  // While a row is edited its values are the ones being typed: only its start and end are shown.
  const db::DataSetState state = ClfTable_->state();
  const bool editing = state == db::DataSetState::Edit || state == db::DataSetState::Insert;
  if (event != db::DataSetEvent::DataChanged || !editing) ShowCurrentRow();
}

void TClfEditorDlg::ShowCurrentRow() {
  db::Table& table = *ClfTable_;
  const bool onRow = table.isOpen() && (table.state() == db::DataSetState::Insert || table.bookmark().valid());
  const bool editing = table.state() == db::DataSetState::Edit || table.state() == db::DataSetState::Insert;
  showing_ = true;
  edNomer->setText(onRow ? QtText(table.fieldByName(kCodeField).asString()) : QString());
  edText->setText(onRow ? QtText(table.fieldByName(kTextField).asString()) : QString());
  showing_ = false;
  edNomer->setReadOnly(!editing);
  edText->setReadOnly(!editing);
}

void TClfEditorDlg::TypedIntoRow() {
  db::Table& table = *ClfTable_;
  if (showing_) return;
  if (table.state() != db::DataSetState::Edit && table.state() != db::DataSetState::Insert) return;
  const std::optional<int> code = ReadWhole(edNomer->text().toStdString());
  if (code) {
    table.fieldByName(kCodeField).setInt(*code);
  } else {
    table.fieldByName(kCodeField).clear();
  }
  table.fieldByName(kTextField).setString(edText->text().toStdString());
}
