#include "app/gui/import/import_errors_dlg.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "formatbank/base_reader.h"
#include "utils/exception.h"
#include "utils/message_box.h"
#include "utils/qt_text.h"

namespace {

constexpr const char* kTitles[TImportErrorsDlg::kPages][4] = {
    {"Ниво на сериозност", "Грешка", "Ред", "Позиция"},
    {"Ниво на сериозност", "Слой", "Грешка", "Ред"},
    {"Ниво на сериозност", "Таблица", "Грешка", "Ред"},
};
constexpr const char* kStoppedLine = "Импортът е прекъснат от потребителя.";
constexpr const char* kStoppedMapKept = " Картата остава такава, каквато беше преди импорта.";
// The window's first size in characters and lines of its font; the columns take their texts' widths.
constexpr int kErrorsDialogChars = 96;
constexpr int kErrorsDialogLines = 26;
constexpr int kErrorsRowPadding = 4;
// A new key sorts the list ascending by it, the current key reverses the list.
template <class List>
void SortOrReverse(List& list, unsigned char& key, int newKey) {
  const unsigned char previous = key;
  key = static_cast<unsigned char>(newKey);
  if (list.Count() == 0) return;
  if (key == previous)
    std::reverse(list.begin(), list.end());
  else
    list.Sort(true);
}

}  // namespace

// The rows of a page: its display list, and one blank row when that is empty.
class ErrorPageModel : public QAbstractTableModel {
public:
  ErrorPageModel(TImportErrorsDlg& dialog, int page) : QAbstractTableModel(&dialog), dialog_(dialog), page_(page) {}
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : std::max<int>(1, static_cast<int>(dialog_.Shown(page_).size()));
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    return QtText(dialog_.CellText(page_, index.row(), index.column()));
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return QString::fromUtf8(kTitles[page_][section]);
  }
  void Refresh() {
    beginResetModel();
    endResetModel();
  }

private:
  TImportErrorsDlg& dialog_;
  int page_;
};

TImportErrorsDlg::TImportErrorsDlg(QWidget* owner, const std::string& fileName) : QDialog(owner), Lists(fileName) {
  // Every list starts in arrival order under the keys the program starts with.
  TSynError::SortKey = TSynError::kByLine;
  TGraphError::SortKey = TGraphError::kByLayer;
  TSemError::SortKey = TSemError::kByLine;

  setupUi(this);
  Grids = {gridSynt, gridGraph, gridSem};
  Counts = {lbSynCount, lbGrCount, lbSemCount};
  lbTimeCaption = Label5;
  lbTime->setMinimumWidth(lbTime->fontMetrics().horizontalAdvance("00:00:00 мин"));
  QFont bold = lbTime->font();
  bold.setBold(true);
  lbTime->setFont(bold);
  lbStopped->setText(QString::fromUtf8(kStoppedLine) + QString::fromUtf8(kStoppedMapKept));
  lbStopped->setFont(bold);
  lbStopped->hide();
  for (int p = 0; p < kPages; ++p) {
    models_[p] = new ErrorPageModel(*this, p);
    QTableView* grid = Grids[p];
    grid->setModel(models_[p]);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + kErrorsRowPadding);
    grid->horizontalHeader()->setSectionsClickable(true);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this, p](int column) { TitleClicked(p, column); });
    Counts[p]->setFont(bold);
  }
  const QFontMetrics metrics = fontMetrics();
  resize(metrics.averageCharWidth() * kErrorsDialogChars, metrics.height() * kErrorsDialogLines);

  connect(CBFilter, &QComboBox::currentIndexChanged, this, [this] { FillPage(Pages->currentIndex()); });
  connect(Pages, &QTabWidget::currentChanged, this, [this](int page) { FillPage(page); });
  connect(bnClose, &QPushButton::clicked, this, &QDialog::accept);
  connect(bnCreateLog, &QPushButton::clicked, this, [this] { bnCreateLogClick(); });
  AskLogName = [this](const QString& title) {
    return QFileDialog::getSaveFileName(this, title, {}, QStringLiteral("Log file (*.log)")).toStdString();
  };
}

TImportErrorsDlg::~TImportErrorsDlg() = default;

void TImportErrorsDlg::SetImportTime(const std::string& text) { lbTime->setText(QtText(text)); }

void TImportErrorsDlg::SetTimeCaption(const std::string& caption) { lbTimeCaption->setText(QtText(caption)); }

void TImportErrorsDlg::MarkStopped(int line, int column) {
  ErrorMngr.AddGraphError(line, column, -1, kStoppedLine, TImportErrorLists::kMessage);
  lbStopped->show();
}

bool TImportErrorsDlg::SaveErrorLog(const std::string& path) {
  try {
    Lists.SaveErrorLog(path);
    return true;
  } catch (const std::exception& e) {
    MessageBoxes::Show(e.what(), "Грешка", MessageBoxes::MB_OK | MessageBoxes::MB_ICONERROR);
    return false;
  }
}

int TImportErrorsDlg::RecordCount(int page) const {
  return page == kSyn ? Lists.SynErrors.Count() : page == kGraph ? Lists.GraphErrors.Count() : Lists.SemErrors.Count();
}

int TImportErrorsDlg::SeverityOf(int page, int index) const {
  return page == kSyn     ? Lists.SynErrors[index].severity
         : page == kGraph ? Lists.GraphErrors[index].severity
                          : Lists.SemErrors[index].severity;
}

void TImportErrorsDlg::FillPage(int page) {
  std::vector<int>& shown = shown_[page];
  shown.clear();
  const int least = std::max(0, CBFilter->currentIndex());
  const int count = RecordCount(page);
  for (int i = 0; i < count; ++i)
    if (SeverityOf(page, i) >= least) shown.push_back(i);
  Counts[page]->setText(QString::number(shown.size()));
  models_[page]->Refresh();
  // Each column as wide as its title or its widest text, so that nothing shows cut.
  Grids[page]->resizeColumnsToContents();
  Grids[page]->scrollToTop();
}

int TImportErrorsDlg::TitleKey(int page, int column) {
  // Severity, then the page's own columns; "Позиция" sorts nothing.
  static constexpr int kKeys[kPages][4] = {
      {TSynError::kBySeverity, TSynError::kByCode, TSynError::kByLine, -1},
      {TGraphError::kBySeverity, TGraphError::kByLayer, TGraphError::kByText, TGraphError::kByLine},
      {TSemError::kBySeverity, TSemError::kByTable, TSemError::kByText, TSemError::kByLine},
  };
  return column < 0 || column > 3 ? -1 : kKeys[page][column];
}

void TImportErrorsDlg::TitleClicked(int page, int column) {
  const int key = TitleKey(page, column);
  if (key < 0) return;
  if (page == kSyn)
    SortOrReverse(Lists.SynErrors, TSynError::SortKey, key);
  else if (page == kGraph)
    SortOrReverse(Lists.GraphErrors, TGraphError::SortKey, key);
  else
    SortOrReverse(Lists.SemErrors, TSemError::SortKey, key);
  FillPage(page);
}

std::string TImportErrorsDlg::CellText(int page, int row, int column) const {
  const std::vector<int>& shown = shown_[page];
  if (row < 0 || row >= static_cast<int>(shown.size())) return {};
  const int i = shown[static_cast<std::size_t>(row)];
  if (page == kSyn) {
    const TSynError& e = Lists.SynErrors[i];
    switch (column) {
      case 0: return TImportErrorLists::SeverityName(e.severity);
      case 1: return "(" + std::to_string(e.code) + ")" + formatbank::TBaseReader::GetError(e.code);
      case 2: return std::to_string(e.line);
      default: return std::to_string(e.column);
    }
  }
  // A problem of no file line (an export's) leaves its line blank rather than showing 0.
  const auto cells = [column](const auto& e, const std::string& place) -> std::string {
    switch (column) {
      case 0: return TImportErrorLists::SeverityName(e.severity);
      case 1: return place;
      case 2: return e.text;
      default: return e.line > 0 ? std::to_string(e.line) : std::string();
    }
  };
  if (page == kGraph) return cells(Lists.GraphErrors[i], std::to_string(Lists.GraphErrors[i].layer));
  return cells(Lists.SemErrors[i], Lists.SemErrors[i].table);
}

void TImportErrorsDlg::showEvent(QShowEvent* event) {
  for (int p = 0; p < kPages; ++p) FillPage(p);
  // The first page that lists anything: an empty syntax page would hide the rest.
  int first = kSyn;
  while (first < kPages - 1 && shown_[first].empty()) ++first;
  Pages->setCurrentIndex(shown_[first].empty() ? kSyn : first);
  QDialog::showEvent(event);
}

void TImportErrorsDlg::bnCreateLogClick() {
  const std::string path =
      AskLogName(QString::fromUtf8("Запазване на информация за грешките от файл: ") + QtText(Lists.FileName));
  if (!path.empty()) SaveErrorLog(path);
}
