// The thematic filters' dialog: its pages, grids and swatches, the rows' editing, OK and export.
#include "app/gui/views/theme_filter_dlg.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/gui/shell/clf_set_fill.h"
#include "app/gui/shell/wait_cursor.h"
#include "app/gui/views/choose_layer_dlg.h"
#include "formkit/clf_data_set.h"
#include "formkit/clf_selector.h"
#include "formkit/grid_fit.h"
#include "layerstore/prim_kind.h"
#include "platform/db/query.h"
#include "shapecore/selected_prims.h"
#include "tools/paint_style.h"
#include "utils/message_box.h"

namespace {

// Edits a document's thematic filter through table grids: opening copies its hatches and colours
// into rows, editing touches only the rows and the working lists, and OK rebuilds the filter from
// them. A cell shows text, while the value behind it (layer id, criterion, entry id, packed colour
// or flag) is an unsigned number under the kObject role. Selectors and current rows follow each
// other in both directions. SetCell replaces a whole item together with its flags, so
// EditableColumns has to run again after it.
constexpr int kObject = Qt::UserRole;
constexpr int kSwatchInsetX = 5, kSwatchInsetY = 3;
// kLastFillStyle is the last valid index of kFillStyles, so the two have to change together.
constexpr int kSolidIndex = 0, kLastFillStyle = 6;
// The classifier criteria offered, in the list's order, then the prevailing category.
constexpr int kClassifierTypes[] = {1, 14, 2, 13, 5, 6, 15};
constexpr const char* kCategoryName = "Преобладаваща категория";
constexpr double kDefaultThickness = 1.0;
constexpr int kGreenShift = 8, kBlueShift = 16;
// An address or owner row without its locality, street or owner stands for any.
constexpr std::int32_t kAnyEntry = -1;
constexpr TClfOptions kDictionaryOptions = coUseID | coUseNumber | coUsePrefix;
constexpr TClfOptions kPersonOptions = coUseID | coUseNumber | coUseTextNumber;

// The position in this array is the style number packed above the colour bits. Reordering it would
// change how colours already stored in a filter are drawn.
const Qt::BrushStyle kFillStyles[] = {Qt::SolidPattern, Qt::CrossPattern, Qt::DiagCrossPattern, Qt::BDiagPattern,
                                      Qt::HorPattern,   Qt::FDiagPattern, Qt::VerPattern};

QString U(const char* text) { return QString::fromUtf8(text); }

// The whole text has to be a number apart from blanks and tabs around it: " 7 " gives 7, while
// "12a", "+5" and a value beyond 32 bits give nothing.
std::optional<std::int32_t> Integer(std::string text) {
  const auto first = text.find_first_not_of(" \t");
  const auto last = text.find_last_not_of(" \t");
  // A blank text has no first or last character to cut at, so it must leave before substr.
  if (first == std::string::npos) return std::nullopt;
  text = text.substr(first, last - first + 1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A missing item and an item without a stored value both read as 0. Negative ids are stored as
// their unsigned image and come back when the caller casts to a signed type.
std::uint32_t Object(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->data(kObject).toUInt() : 0;
}

// The grid takes ownership of the new item and deletes the one it replaces, so pointers to the old
// item become invalid. A value the old item held is lost unless it is passed again as object.
void SetCell(QTableWidget* grid, int row, int column, const QString& text, std::optional<std::uint32_t> object = {}) {
  auto* item = new QTableWidgetItem(text);
  if (object) item->setData(kObject, *object);
  grid->setItem(row, column, item);
}

QString CellText(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text() : QString();
}

// The document's own name for a layer wins over the general name of its kind. A layer found in
// neither place gives an empty text.
QString LayerName(int lid, const std::vector<choose_layer::TChoice>& layers) {
  for (const auto& layer : layers)
    if (layer.lid == lid) return QString::fromStdString(layer.name);
  const int row = GetLayerKindIndex(lid);
  return row < 0 ? QString() : U(LayerKindTable[static_cast<std::size_t>(row)].name);
}

// The swatches of a grid's colour column and the check boxes of the layer grid.
class TSwatchDelegate : public QStyledItemDelegate {
public:
  // The default checkColumn of -1 matches no cell, so a grid without check boxes needs no special
  // case.
  TSwatchDelegate(QObject* parent, int colourColumn, bool hatched, int checkColumn)
      : QStyledItemDelegate(parent), colourColumn_(colourColumn), hatched_(hatched), checkColumn_(checkColumn) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.column() == colourColumn_) {
      theme_dlg::PaintSwatch(*painter, option.rect, index.data(kObject).toUInt(), hatched_);
      return;
    }
    if (index.column() == checkColumn_) {
      // The state lives under kObject and not under Qt's check role, so the indicator has to be
      // switched on by hand.
      QStyleOptionViewItem box(option);
      initStyleOption(&box, index);
      box.features |= QStyleOptionViewItem::HasCheckIndicator;
      box.checkState = index.data(kObject).toUInt() != 0 ? Qt::Checked : Qt::Unchecked;
      box.text.clear();
      // The empty index keeps the base class from reading the cell's own data over the option
      // prepared here.
      QStyledItemDelegate::paint(painter, box, QModelIndex());
      return;
    }
    QStyledItemDelegate::paint(painter, option, index);
  }

private:
  int colourColumn_;
  bool hatched_;
  int checkColumn_;
};

// The grid's colour column drawn as swatches, its check column as a box.
void ShowSwatches(QTableWidget* grid, int colourColumn, bool hatched, int checkColumn = -1) {
  // A view does not own its delegate, so the grid is also passed as the parent that deletes it.
  grid->setItemDelegate(new TSwatchDelegate(grid, colourColumn, hatched, checkColumn));
}

// Only the named columns of a grid take edits; the rest show.
void EditableColumns(QTableWidget* grid, std::initializer_list<int> columns = {}) {
  // Flags belong to items and not to columns, so empty cells get an item first and rows added
  // later need another call.
  for (int row = 0; row < grid->rowCount(); ++row)
    for (int column = 0; column < grid->columnCount(); ++column) {
      QTableWidgetItem* item = grid->item(row, column);
      if (!item) grid->setItem(row, column, item = new QTableWidgetItem);
      const bool editable = std::find(columns.begin(), columns.end(), column) != columns.end();
      // Only the editable bit changes, so locked cells can still be selected and become current.
      item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
    }
}

}  // namespace

namespace theme_dlg {

// "5" gives {5, 5} and "3-7" gives {3, 7}. If either half cannot be read the result is {0, 0}, as
// for an empty text, "3-" or "-5", whose leading dash leaves the first half empty. The bounds are
// not put in order.
std::pair<std::int32_t, std::int32_t> ParseCodeRange(const std::string& text) {
  const auto dash = text.find('-');
  // Without a dash the position is npos, and substr then takes the whole text.
  const std::optional<std::int32_t> min = Integer(text.substr(0, dash));
  const std::optional<std::int32_t> max = dash == std::string::npos ? min : Integer(text.substr(dash + 1));
  if (!min || !max) return {0, 0};
  return {*min, *max};
}

// Steps the style through 0 to 6 and back to 0, keeping the colour bits: style 2 becomes 3, and 6
// or anything above becomes 0. The work is done unsigned so that a set top bit is not smeared down
// by the shift.
std::int32_t NextFillStyle(std::int32_t packed) {
  const auto bits = static_cast<std::uint32_t>(packed);
  const std::uint32_t style = bits >> CThemeFilter::kFillStyleShift;
  const std::uint32_t next = style >= kLastFillStyle ? kSolidIndex : style + 1;
  return static_cast<std::int32_t>((bits & CThemeFilter::kColorMask) | next << CThemeFilter::kFillStyleShift);
}

void PaintSwatch(QPainter& painter, const QRect& cell, std::uint32_t colour, bool hatched) {
  const std::uint32_t style = colour >> CThemeFilter::kFillStyleShift;
  // The range check comes before the array access, so a style number above 6 is drawn solid
  // instead of reading past the table.
  const Qt::BrushStyle brush = hatched && style <= kLastFillStyle ? kFillStyles[style] : Qt::SolidPattern;
  // The painter is shared with the other cells of the view, so its pen and brush are put back at
  // the end.
  painter.save();
  painter.setPen(Qt::black);
  painter.setBrush(QBrush(tools::ColorOf(colour & CThemeFilter::kColorMask), brush));
  painter.drawRect(cell.adjusted(kSwatchInsetX, kSwatchInsetY, -kSwatchInsetX, -kSwatchInsetY));
  painter.restore();
}

}  // namespace theme_dlg

TThemeFilterDlg::TThemeFilterDlg(QWidget* owner, int mode, CMapDocument& document, CDocManager& manager)
    : QDialog(owner),
      mode_(mode),
      document_(document),
      manager_(manager),
      random_(static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count())),
      cdsMestnosti_(std::make_unique<TClfDataSet>()),
      cdsUlici_(std::make_unique<TClfDataSet>()),
      cdsPersons_(std::make_unique<TClfDataSet>()) {
  // The data sets are ready before ConnectForm hands them to the selectors. The widgets exist only
  // after setupUi, and FormCreate relies on the connected selectors to look up names, so this
  // order has to stay.
  cdsMestnosti_->SetOptions(kDictionaryOptions);
  cdsUlici_->SetOptions(kDictionaryOptions);
  cdsPersons_->SetOptions(kPersonOptions);
  setupUi(this);
  ConnectForm();
  FormCreate();
  UpdateActions();
}

// Defined where TClfDataSet is a complete type, which the unique_ptr members need in order to
// delete it.
TThemeFilterDlg::~TThemeFilterDlg() = default;

// The cast is to a reference, so a filter of another type throws std::bad_cast. The document has
// to hold a filter before the dialog is built.
CThemeFilter& TThemeFilterDlg::DisplayFilter() const {
  return dynamic_cast<CThemeFilter&>(*document_.DisplayThemeFilter);
}

// Any mode other than kMarkingMode works on the display filter.
CThemeFilter& TThemeFilterDlg::Filter() const {
  return mode_ == kMarkingMode ? dynamic_cast<CThemeFilter&>(*document_.MarkingThemeFilter) : DisplayFilter();
}

void TThemeFilterDlg::ConnectForm() {
  // The bn pointers are set to the form's ac buttons before the connections below and
  // UpdateActions use them.
  bnAddThemeHatch = acAddThemeHatch;
  bnRemoveThemeHatch = acRemoveThemeHatch;
  bnAddCadNum = acAddCadNum;
  bnRemoveCadNum = acRemoveCadNum;
  bnAddAddress = acAddAddress;
  bnRemoveAddress = acRemoveAddress;
  bnAddPerson = acAddPerson;
  bnRemovePerson = acRemovePerson;
  bnAddLineColor = acAddLineColor;
  bnRemoveLineColor = acRemoveLineColor;
  // The colour column given here has to be the grid's last one, because ColorColumn finds it that
  // way when a cell is clicked.
  ShowSwatches(gridLayerColor, 2, false, 1);
  ShowSwatches(gridHatch, 2, true);
  ShowSwatches(gridCadNum, 2, true);
  ShowSwatches(gridAddress, 2, true);
  ShowSwatches(gridPerson, 1, true);
  ShowSwatches(grdLineColor, 2, false);
  // The selectors get plain pointers, while the dialog keeps ownership of the data sets.
  clfMestnost->SetClfDataSet(cdsMestnosti_.get());
  clfUlic->SetClfDataSet(cdsUlici_.get());
  clfPerson->SetClfDataSet(cdsPersons_.get());
  ColorDlg = new QColorDialog(this);
  ColorDlg->setObjectName(QStringLiteral("ColorDlg"));
  ColorDlg->setOption(QColorDialog::DontUseNativeDialog);

  // The filter is written before accept(), so it is already up to date when exec() returns to the
  // caller. There is no validation that could keep the dialog open.
  connect(bnOK, &QPushButton::clicked, this, [this] {
    bnOKClick();
    accept();
  });
  connect(bnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(bnAddThemeHatch, &QPushButton::clicked, this, [this] { acAddThemeHatchExecute(); });
  connect(bnRemoveThemeHatch, &QPushButton::clicked, this, [this] { acRemoveThemeHatchExecute(); });
  connect(bnAddCadNum, &QPushButton::clicked, this, [this] { acAddCadNumExecute(); });
  connect(bnRemoveCadNum, &QPushButton::clicked, this, [this] { acRemoveCadNumExecute(); });
  connect(bnAddAddress, &QPushButton::clicked, this, [this] { acAddAddressExecute(); });
  connect(bnRemoveAddress, &QPushButton::clicked, this, [this] { acRemoveAddressExecute(); });
  connect(bnAddPerson, &QPushButton::clicked, this, [this] { acAddPersonExecute(); });
  connect(bnRemovePerson, &QPushButton::clicked, this, [this] { acRemovePersonExecute(); });
  clfMestnost->OnClfChanged = [this] { clfMestnostClfChanged(); };
  // Both address selectors share one handler because it rewrites the locality and the street of
  // the row together.
  clfUlic->OnClfChanged = [this] { clfMestnostClfChanged(); };
  clfPerson->OnClfChanged = [this] { clfPersonClfChanged(); };
  connect(gridAddress, &QTableWidget::currentCellChanged, this, [this] { FollowAddressRow(); });
  connect(gridPerson, &QTableWidget::currentCellChanged, this, [this] { FollowPersonRow(); });
  connect(bnAddLineColor, &QPushButton::clicked, this, [this] { acAddLineColorExecute(); });
  connect(bnRemoveLineColor, &QPushButton::clicked, this, [this] { acRemoveLineColorExecute(); });
  connect(btnExport, &QPushButton::clicked, this, [this] { acExportExecute(); });
  connect(cbCadNumLayers, &QComboBox::currentIndexChanged, this, [this] { cbCadNumLayersChange(); });
  connect(gridCadNum, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (row < 0) return;
    const int index = cbCadNumLayers->findData(Object(gridCadNum, row, 1));
    // Without the blocker, showing the row's layer would raise cbCadNumLayersChange, which would
    // write the row anew although the user only moved to it. A layer missing from the list gives
    // index -1 and leaves the box without a choice.
    const QSignalBlocker quiet(cbCadNumLayers);
    cbCadNumLayers->setCurrentIndex(index);
  });
  for (QTableWidget* grid : {gridLayerColor, gridHatch, gridCadNum, gridAddress, gridPerson, grdLineColor}) {
    connect(grid, &QTableWidget::cellDoubleClicked, this,
            [this, grid](int row, int column) { ColorCellDblClick(grid, row, column); });
    // Mouse events of a table arrive at its viewport and key events at the table itself, so the
    // layer grid, which also reacts to the space key, needs a filter on both.
    grid->viewport()->installEventFilter(this);
  }
  gridLayerColor->installEventFilter(this);
}

void TThemeFilterDlg::FormCreate() {
  CThemeFilter& filter = Filter();
  const bool display = mode_ == kDisplayMode;
  // Marking has no off state: the box shows checked, and OK sets FiltersEnabled whatever the box
  // says.
  cbFiltersOn->setChecked(!display || filter.FiltersEnabled);
  if (display) {
    gridLayerColor->setRowCount(kLayerKindCount);
    for (int i = 0; i < kLayerKindCount; ++i) {
      const TLayerKind& kind = LayerKindTable[static_cast<std::size_t>(i)];
      const CThemeFilter::TLayerColor colour = filter.GetLayerColor(kind.lid);
      // The layer id travels in the name cell, and OK reads it from there to know which layer the
      // row's flag and colour belong to.
      SetCell(gridLayerColor, i, 0, U(kind.name), static_cast<std::uint32_t>(kind.lid));
      SetCell(gridLayerColor, i, 1, {}, colour.enabled ? 1u : 0u);
      SetCell(gridLayerColor, i, 2, {}, colour.colour);
    }
    cbColorFilter->setChecked((filter.Flags & CThemeFilter::LayerColorsOn) != 0);
  } else {
    // removeTab takes a page out of the tabs without deleting it, so the pages are also hidden, or
    // they could still show as children. OK skips their content in this mode.
    Pages->removeTab(Pages->indexOf(LineColorSheet));
    Pages->removeTab(Pages->indexOf(LayersColorsSheet));
    LineColorSheet->hide();
    LayersColorsSheet->hide();
  }
  for (int type : kClassifierTypes) cbClf->addItem(QString::fromStdString(CSDClf::GetClfTypeName(type)), type);
  cbClf->addItem(U(kCategoryName), CThemeFilter::kCriterionCategory);
  cbClf->setCurrentIndex(0);

  const std::vector<choose_layer::TChoice> layers = choose_layer::Choices(document_, true);
  for (const auto& layer : layers) cbCadNumLayers->addItem(QString::fromStdString(layer.name), layer.lid);
  // The dictionaries are filled before ShowHatches, which finds the names of address and owner
  // rows through them. When they are unavailable the two tabs are hidden, but their rows are still
  // loaded with their ids, so OK writes those hatches back.
  const bool dictionaries = FillAddressAndPersonLists();
  ThemeFilterPages->setTabVisible(ThemeFilterPages->indexOf(tsAddress), dictionaries);
  ThemeFilterPages->setTabVisible(ThemeFilterPages->indexOf(tsPerson), dictionaries);

  ShowHatches(filter, layers);
  if (display) ShowLineColours();
  // Comes after the rows are filled, since each SetCell made a fresh item with default flags.
  EditableColumns(gridHatch, {1});
  EditableColumns(gridCadNum, {0});
  EditableColumns(gridAddress);
  EditableColumns(gridPerson);
  EditableColumns(grdLineColor, {1});
  FollowAddressRow();
  FollowPersonRow();
  for (QTableWidget* grid : {gridLayerColor, gridHatch, gridCadNum, gridAddress, gridPerson, grdLineColor})
    grid_fit::FitColumns(*grid);
}

// Deals the hatches out to the grids by criterion. The three special criteria are tested first, so
// the last grid gets only classifier and category hatches that apply to any layer.
void TThemeFilterDlg::ShowHatches(const CThemeFilter& filter, const std::vector<choose_layer::TChoice>& layers) {
  for (const CThemeFilter::TThemeHatch& item : filter.Hatches) {
    const auto colour = static_cast<std::uint32_t>(item.Color);
    if (item.Criteria == CThemeFilter::kCriterionNumbers) {
      const int row = gridCadNum->rowCount();
      gridCadNum->insertRow(row);
      SetCell(gridCadNum, row, 0, QString::fromStdString(item.Filter));
      SetCell(gridCadNum, row, 1, LayerName(item.LID, layers), static_cast<std::uint32_t>(item.LID));
      SetCell(gridCadNum, row, 2, {}, colour);
    } else if (item.Criteria == CThemeFilter::kCriterionAddress) {
      const int row = gridAddress->rowCount();
      gridAddress->insertRow(row);
      // An address hatch uses the two predicates as separate ids, locality in PredicateMin and
      // street in PredicateMax, and not as a range.
      ShowEntry(gridAddress, row, 0, clfMestnost, item.PredicateMin);
      ShowEntry(gridAddress, row, 1, clfUlic, item.PredicateMax);
      SetCell(gridAddress, row, 2, {}, colour);
    } else if (item.Criteria == CThemeFilter::kCriterionOwner) {
      const int row = gridPerson->rowCount();
      gridPerson->insertRow(row);
      ShowEntry(gridPerson, row, 0, clfPerson, item.PredicateMin);
      SetCell(gridPerson, row, 1, {}, colour);
    } else if (item.LID == CThemeFilter::kAnyLayer) {
      const int row = gridHatch->rowCount();
      gridHatch->insertRow(row);
      const QString name = item.Criteria == CThemeFilter::kCriterionCategory
                               ? U(kCategoryName)
                               : QString::fromStdString(CSDClf::GetClfTypeName(item.Criteria));
      SetCell(gridHatch, row, 0, name, static_cast<std::uint32_t>(item.Criteria));
      // Written in the form ParseCodeRange reads back: equal bounds 5 and 5 as "5", bounds 3 and 7
      // as "3-7".
      SetCell(gridHatch, row, 1,
              item.PredicateMin == item.PredicateMax
                  ? QString::number(item.PredicateMin)
                  : QStringLiteral("%1-%2").arg(item.PredicateMin).arg(item.PredicateMax));
      SetCell(gridHatch, row, 2, {}, colour);
    } else {
      // No grid can show a classifier hatch bound to one layer, so it is set aside and appended
      // unchanged on OK instead of being lost.
      kept_.push_back(item);
    }
  }
}

void TThemeFilterDlg::ShowLineColours() {
  // A working copy, so cancelling leaves the filter alone. Row i of the grid and lines_[i]
  // describe the same entry, and every insertion or removal has to keep them in step.
  lines_ = DisplayFilter().LineColors;
  grdLineColor->setRowCount(static_cast<int>(lines_.size()));
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    QStringList infos;
    for (std::int32_t info : lines_[i].Infos) infos << QString::number(info);
    const int row = static_cast<int>(i);
    SetCell(grdLineColor, row, 0, infos.join(','));
    SetCell(grdLineColor, row, 1, QString::number(lines_[i].Thickness));
    SetCell(grdLineColor, row, 2, {}, lines_[i].Color);
  }
}

// Returns false, with the data sets left unfilled, unless the cadastre layer is the current one
// and its register can be found.
bool TThemeFilterDlg::FillAddressAndPersonLists() {
  if (!document_.CurrentLayer || document_.CurrentLID() != kCadastreLid) return false;
  auto* cadastre = document_.RegisterOf<CSDCadaster>(kCadastreLid);
  if (!cadastre) return false;
  const WaitCursor wait;
  FillFromRechnik(cadastre->Mestnosti(), *cdsMestnosti_, true);
  FillFromRechnik(cadastre->Ulici(), *cdsUlici_, true);
  const std::unique_ptr<db::Query> persons = cadastre->Persons().QueryPersonList();
  FillFromRows(*persons, {"ID", "Person", nullptr, "Name"}, *cdsPersons_);
  return true;
}

// Uses the selector as a lookup: it selects the id and reads the entry back, which also moves the
// selector. An id without an entry shows as empty text, yet the cell keeps the id, so OK does not
// lose it.
void TThemeFilterDlg::ShowEntry(QTableWidget* grid, int row, int column, TClfSelector* selector, std::int32_t id) {
  TClfData key;
  key.ID = id;
  selector->SelectClf(key);
  const TClfData* entry = selector->GetSelectedClfData();
  // Persons show their name alone, while localities and streets have their prefix in front.
  const QString text = !entry ? QString() : selector == clfPerson ? entry->Name : entry->Prefix + entry->Name;
  SetCell(grid, row, column, text, static_cast<std::uint32_t>(id));
}

// Carries the current row into the selectors, the reverse of clfMestnostClfChanged. With no
// current row the selectors stay as they are.
void TThemeFilterDlg::FollowAddressRow() {
  const int row = gridAddress->currentRow();
  if (row < 0) return;
  TClfData locality, street;
  // Both ids are read before either selector moves, because the selectors' change handler rewrites
  // both cells of the row.
  locality.ID = static_cast<std::int32_t>(Object(gridAddress, row, 0));
  street.ID = static_cast<std::int32_t>(Object(gridAddress, row, 1));
  clfMestnost->SelectClf(locality);
  clfUlic->SelectClf(street);
}

void TThemeFilterDlg::FollowPersonRow() {
  const int row = gridPerson->currentRow();
  if (row < 0) return;
  TClfData person;
  person.ID = static_cast<std::int32_t>(Object(gridPerson, row, 0));
  clfPerson->SelectClf(person);
}

void TThemeFilterDlg::UpdateActions() {
  // The row count decides and not the current row, because removing without a current row takes
  // the last one. Each method that adds or removes rows has to call this afterwards.
  bnRemoveThemeHatch->setEnabled(gridHatch->rowCount() > 0);
  bnRemoveCadNum->setEnabled(gridCadNum->rowCount() > 0);
  bnRemoveAddress->setEnabled(gridAddress->rowCount() > 0);
  bnRemovePerson->setEnabled(gridPerson->rowCount() > 0);
  gridPerson->setEnabled(gridPerson->rowCount() > 0);
  bnRemoveLineColor->setEnabled(grdLineColor->rowCount() > 0);
  gridHatch->setEnabled(gridHatch->rowCount() > 0);
  gridCadNum->setEnabled(gridCadNum->rowCount() > 0);
}

std::int32_t TThemeFilterDlg::RandomColor() {
  const std::uint32_t red = random_() % 256, green = random_() % 256, blue = random_() % 256;
  // Red is the lowest byte: 255, 128 and 0 give 255 + 128 * 256 = 33023. The bits above the three
  // colour bytes stay zero.
  return static_cast<std::int32_t>(red | green << kGreenShift | blue << kBlueShift);
}

void TThemeFilterDlg::AddHatchRow(QTableWidget* grid, std::int32_t colour) {
  const int row = grid->rowCount();
  grid->insertRow(row);
  // Every cell gets an item, so the colour cell used below is never null.
  for (int column = 0; column < grid->columnCount(); ++column) SetCell(grid, row, column, {});
  grid->item(row, ColorColumn(grid))->setData(kObject, static_cast<std::uint32_t>(colour));
  grid_fit::FitColumns(*grid);
  // Raises currentCellChanged at once, while the new cells other than the colour still read as 0.
  // Callers that follow the row have to do so again after filling it.
  grid->setCurrentCell(row, 0);
}

void TThemeFilterDlg::RemoveCurrentRow(QTableWidget* grid) {
  // Without a current row the last one goes, and in an empty grid that index is -1 and nothing
  // happens.
  const int row = grid->currentRow() < 0 ? grid->rowCount() - 1 : grid->currentRow();
  if (row >= 0) grid->removeRow(row);
}

void TThemeFilterDlg::AddRow(QTableWidget* grid, std::initializer_list<int> editableColumns,
                             const std::function<void(int row)>& fill) {
  // The row is created first, then fill replaces its cells, and only then are the flags set, since
  // the replaced items are editable by default. The fill function must leave the colour cell alone
  // or the random colour is lost.
  AddHatchRow(grid, RandomColor());
  fill(grid->rowCount() - 1);
  EditableColumns(grid, editableColumns);
  UpdateActions();
}

void TThemeFilterDlg::acAddThemeHatchExecute() {
  // The code cell starts empty and is typed by the user. If it stays empty, OK stores the range
  // {0, 0}.
  AddRow(gridHatch, {1},
         [this](int row) { SetCell(gridHatch, row, 0, cbClf->currentText(), cbClf->currentData().toUInt()); });
}

void TThemeFilterDlg::acRemoveThemeHatchExecute() {
  RemoveCurrentRow(gridHatch);
  UpdateActions();
}

void TThemeFilterDlg::acAddCadNumExecute() {
  // The new row starts with layer 0 and becomes current, so a choice in the layer box then applies
  // to it.
  AddRow(gridCadNum, {0},
         [this](int row) { SetCell(gridCadNum, row, 1, LayerName(0, choose_layer::Choices(document_, true)), 0u); });
}

void TThemeFilterDlg::acRemoveCadNumExecute() {
  RemoveCurrentRow(gridCadNum);
  UpdateActions();
}

void TThemeFilterDlg::acAddAddressExecute() {
  AddRow(gridAddress, {}, [this](int row) {
    SetCell(gridAddress, row, 0, {}, static_cast<std::uint32_t>(kAnyEntry));
    SetCell(gridAddress, row, 1, {}, static_cast<std::uint32_t>(kAnyEntry));
  });
  // The row became current before it held kAnyEntry, so the selectors were set from zeros and are
  // set again here.
  FollowAddressRow();
}

void TThemeFilterDlg::acRemoveAddressExecute() {
  RemoveCurrentRow(gridAddress);
  UpdateActions();
}

void TThemeFilterDlg::acAddPersonExecute() {
  AddRow(gridPerson, {}, [this](int row) { SetCell(gridPerson, row, 0, {}, static_cast<std::uint32_t>(kAnyEntry)); });
  FollowPersonRow();
}

void TThemeFilterDlg::acRemovePersonExecute() {
  RemoveCurrentRow(gridPerson);
  UpdateActions();
}

// Writes the choice of both selectors into the current address row, whichever of them changed. A
// selector without a choice gives an empty text and kAnyEntry.
void TThemeFilterDlg::clfMestnostClfChanged() {
  const int row = gridAddress->currentRow();
  if (row < 0) return;
  const auto chosen = [](TClfSelector* selector) {
    const TClfData* entry = selector->GetSelectedClfData();
    return entry ? std::make_pair(entry->Prefix + entry->Name, entry->ID) : std::make_pair(QString(), kAnyEntry);
  };
  const auto [locality, localityId] = chosen(clfMestnost);
  const auto [street, streetId] = chosen(clfUlic);
  SetCell(gridAddress, row, 0, locality, static_cast<std::uint32_t>(localityId));
  SetCell(gridAddress, row, 1, street, static_cast<std::uint32_t>(streetId));
  // The two cells were replaced by new, editable items, and this locks them again.
  EditableColumns(gridAddress);
}

void TThemeFilterDlg::clfPersonClfChanged() {
  const int row = gridPerson->currentRow();
  if (row < 0) return;
  const TClfData* entry = clfPerson->GetSelectedClfData();
  // The displayed name and the stored id come from the same entry, so they cannot drift apart.
  SetCell(gridPerson, row, 0, entry ? entry->Name : QString(),
          static_cast<std::uint32_t>(entry ? entry->ID : kAnyEntry));
  EditableColumns(gridPerson);
}

void TThemeFilterDlg::cbCadNumLayersChange() {
  const int row = gridCadNum->currentRow();
  // An index below zero means the box has no choice, as for a row whose layer is not listed.
  // Writing then would replace the row's layer with 0.
  if (row < 0 || cbCadNumLayers->currentIndex() < 0) return;
  SetCell(gridCadNum, row, 1, cbCadNumLayers->currentText(), cbCadNumLayers->currentData().toUInt());
  EditableColumns(gridCadNum, {0});
}

bool TThemeFilterDlg::CollectSelectedLines(CThemeFilter::TLineColor& line) const {
  // Having no active view and having one without a selection interface both end as a null pointer
  // here.
  auto* view = dynamic_cast<IMapViewSelection*>(manager_.GetActiveMapView());
  if (!view) return false;
  for (const THilightPrimInfo& entry : view->Selection()) {
    // Only chains whose IsSet holds are taken; other kinds of primitives in the selection are
    // passed over without a message.
    if (entry.Kind != prim_kind::Chain || !entry.IsSet) continue;
    line.LID = entry.LayerId;
    line.Infos.push_back(entry.Info);
  }
  std::sort(line.Infos.begin(), line.Infos.end());
  return !line.Infos.empty();
}

void TThemeFilterDlg::acAddLineColorExecute() {
  CThemeFilter::TLineColor line;
  if (!CollectSelectedLines(line)) {
    MessageBoxes::Show(kNoLines, windowTitle().toStdString(), MessageBoxes::MB_OK);
    return;
  }
  line.Color = static_cast<COLORREF>(RandomColor());
  // The text is built before the line is moved into lines_, because its Infos cannot be relied on
  // afterwards.
  QStringList infos;
  for (std::int32_t info : line.Infos) infos << QString::number(info);
  lines_.push_back(std::move(line));
  // Only remembered here: OK switches the line colours on in the filter, so cancelling changes
  // nothing.
  linesAdded_ = true;
  AddHatchRow(grdLineColor, static_cast<std::int32_t>(lines_.back().Color));
  // The thickness cell stays empty, which OK reads as kDefaultThickness.
  SetCell(grdLineColor, grdLineColor->rowCount() - 1, 0, infos.join(','));
  EditableColumns(grdLineColor, {1});
  UpdateActions();
}

void TThemeFilterDlg::acRemoveLineColorExecute() {
  // Repeats the choice made in RemoveCurrentRow because the same index is needed twice, for lines_
  // and for the grid.
  const int row = grdLineColor->currentRow() < 0 ? grdLineColor->rowCount() - 1 : grdLineColor->currentRow();
  if (row < 0) return;
  lines_.erase(lines_.begin() + row);
  grdLineColor->removeRow(row);
  UpdateActions();
}

// Writes the grids into the filter in one pass: settings first, then the hatches grid by grid,
// then the line colours, with Rebuild at the end. Hatches come out grouped by grid, so their order
// can differ from the one they were loaded in.
void TThemeFilterDlg::bnOKClick() {
  CThemeFilter& filter = Filter();
  const bool display = mode_ == kDisplayMode;
  filter.FiltersEnabled = !display || cbFiltersOn->isChecked();
  if (display) {
    // The bit operations yield an int, hence the cast back to the eight-bit flags.
    filter.Flags = static_cast<std::uint8_t>(cbColorFilter->isChecked() ? filter.Flags | CThemeFilter::LayerColorsOn
                                                                        : filter.Flags & ~CThemeFilter::LayerColorsOn);
    for (int row = 0; row < gridLayerColor->rowCount(); ++row)
      filter.SetLayerColor(static_cast<int>(Object(gridLayerColor, row, 0)), Object(gridLayerColor, row, 1) != 0,
                           Object(gridLayerColor, row, 2));
  }
  // The list is built anew, which is why hatches without a grid had to be saved in kept_.
  filter.Hatches.clear();
  for (int row = 0; row < gridHatch->rowCount(); ++row) {
    CThemeFilter::TThemeHatch item;
    item.Criteria = static_cast<std::int32_t>(Object(gridHatch, row, 0));
    // A range text that cannot be read is stored as {0, 0}, and the row is kept.
    std::tie(item.PredicateMin, item.PredicateMax) =
        theme_dlg::ParseCodeRange(CellText(gridHatch, row, 1).toStdString());
    item.Color = static_cast<std::int32_t>(Object(gridHatch, row, 2));
    filter.Hatches.push_back(item);
  }
  for (int row = 0; row < gridCadNum->rowCount(); ++row) {
    CThemeFilter::TThemeHatch item;
    item.LID = static_cast<std::int32_t>(Object(gridCadNum, row, 1));
    item.Criteria = CThemeFilter::kCriterionNumbers;
    item.Filter = CellText(gridCadNum, row, 0).toStdString();
    item.Color = static_cast<std::int32_t>(Object(gridCadNum, row, 2));
    filter.Hatches.push_back(item);
  }
  for (int row = 0; row < gridAddress->rowCount(); ++row) {
    CThemeFilter::TThemeHatch item;
    item.LID = kCadastreLid;
    item.Criteria = CThemeFilter::kCriterionAddress;
    item.PredicateMin = static_cast<std::int32_t>(Object(gridAddress, row, 0));
    item.PredicateMax = static_cast<std::int32_t>(Object(gridAddress, row, 1));
    item.Color = static_cast<std::int32_t>(Object(gridAddress, row, 2));
    filter.Hatches.push_back(item);
  }
  for (int row = 0; row < gridPerson->rowCount(); ++row) {
    CThemeFilter::TThemeHatch item;
    item.LID = kCadastreLid;
    item.Criteria = CThemeFilter::kCriterionOwner;
    item.PredicateMin = static_cast<std::int32_t>(Object(gridPerson, row, 0));
    // An owner hatch needs a single id, so the second predicate is filled with kAnyEntry.
    item.PredicateMax = kAnyEntry;
    item.Color = static_cast<std::int32_t>(Object(gridPerson, row, 1));
    filter.Hatches.push_back(item);
  }
  filter.Hatches.insert(filter.Hatches.end(), kept_.begin(), kept_.end());
  // The flag follows the list: removing the last hatch switches hatching off, and any hatch
  // switches it on.
  filter.Flags = static_cast<std::uint8_t>(filter.Hatches.empty() ? filter.Flags & ~CThemeFilter::HatchesOn
                                                                  : filter.Flags | CThemeFilter::HatchesOn);
  if (display) {
    for (int row = 0; row < grdLineColor->rowCount(); ++row) {
      CThemeFilter::TLineColor& line = lines_[static_cast<std::size_t>(row)];
      // Colour and thickness are taken from the grid only now, since editing a cell does not touch
      // lines_. Infos and layer are already right there.
      line.Color = Object(grdLineColor, row, 2);
      bool number = false;
      const double thickness = CellText(grdLineColor, row, 1).toDouble(&number);
      line.Thickness = number ? thickness : kDefaultThickness;
    }
    CThemeFilter& lines = DisplayFilter();
    lines.LineColors = lines_;
    // Adding a line switches the colours on, and nothing here switches them off, so a state set
    // elsewhere is kept.
    if (linesAdded_) lines.Flags |= CThemeFilter::LineColorsOn;
  }
  // Has to come last, once lists and flags are complete. In display mode the line colours went
  // into this same filter object.
  filter.Rebuild();
}

// Exports the display filter as the document holds it, in either mode, so rows edited but not yet
// confirmed with OK are not in the file. OnAskExportFile, when set, supplies the name in place of
// the file dialog.
void TThemeFilterDlg::acExportExecute() {
  const QString file = OnAskExportFile ? OnAskExportFile()
                                       : QFileDialog::getSaveFileName(this, QStringLiteral("Запис на щриховки"), {},
                                                                      QStringLiteral("*.txt"), nullptr,
                                                                      QFileDialog::DontUseNativeDialog);
  if (file.isEmpty()) return;
  QString name = file;
  // The ending is compared without case: "a.TXT" stays as it is and "a" becomes "a.txt".
  if (!name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) name += QStringLiteral(".txt");
  try {
    // False means there were no hatches to write and gets a warning, while an exception ends in
    // the error box and the dialog stays open.
    if (DisplayFilter().ExportHatches(name.toStdString())) {
      MessageBoxes::Show(kExported, windowTitle().toStdString(), MessageBoxes::MB_OK);
    } else {
      MessageBoxes::Show("Няма изградени тематични щриховки за експорт.", "Внимание",
                         MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
    }
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

// The person grid has its colour in column 1 and the other grids in column 2, last in each case. A
// column added after the colour would break this.
int TThemeFilterDlg::ColorColumn(const QTableWidget* grid) const { return grid->columnCount() - 1; }

// The layer and line grids are left out because their colours carry no fill style.
bool TThemeFilterDlg::IsHatchGrid(const QTableWidget* grid) const {
  return grid == gridHatch || grid == gridCadNum || grid == gridAddress || grid == gridPerson;
}

void TThemeFilterDlg::ColorCellDblClick(QTableWidget* grid, int row, int column) {
  if (column != ColorColumn(grid) || row < 0) return;
  const std::uint32_t old = Object(grid, row, column);
  // The style bits are masked off because the colour dialog knows only plain colours.
  ColorDlg->setCurrentColor(tools::ColorOf(old & CThemeFilter::kColorMask));
  if (ColorDlg->exec() != QDialog::Accepted) return;
  std::uint32_t colour = tools::ColorRefOf(ColorDlg->currentColor());
  // The dialog's colour has no style, so the old style bits are put back: recolouring a
  // cross-hatched cell keeps it cross-hatched.
  if (IsHatchGrid(grid)) colour |= old & ~CThemeFilter::kColorMask;
  grid->item(row, column)->setData(kObject, colour);
  grid->viewport()->update();
}

void TThemeFilterDlg::ColorCellRightClick(QTableWidget* grid, int row, int column) {
  // A click outside the cells arrives with row and column -1 and is dropped here.
  if (!IsHatchGrid(grid) || column != ColorColumn(grid) || row < 0) return;
  QTableWidgetItem* item = grid->item(row, column);
  item->setData(kObject, static_cast<std::uint32_t>(
                             theme_dlg::NextFillStyle(static_cast<std::int32_t>(item->data(kObject).toUInt()))));
  grid->viewport()->update();
}

bool TThemeFilterDlg::eventFilter(QObject* watched, QEvent* event) {
  // The enabled flag of a layer toggles by a click on its box (on release) or by the space key.
  const auto toggle = [this](int row) {
    if (row < 0) return;
    QTableWidgetItem* item = gridLayerColor->item(row, 1);
    item->setData(kObject, item->data(kObject).toUInt() != 0 ? 0u : 1u);
    gridLayerColor->viewport()->update();
  };
  if (watched == gridLayerColor && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
    if (gridLayerColor->currentColumn() == 1) toggle(gridLayerColor->currentRow());
    // The space key is swallowed in every column, so the grid does not act on it too, but it
    // toggles only in the check column.
    return true;
  }
  const bool pressed = event->type() == QEvent::MouseButtonPress;
  // Everything except button presses and releases leaves here, which is what makes the cast to
  // QMouseEvent below valid.
  if (!pressed && event->type() != QEvent::MouseButtonRelease) return QDialog::eventFilter(watched, event);
  // A mouse event only from here on.
  const auto* mouse = static_cast<QMouseEvent*>(event);
  for (QTableWidget* grid : {gridLayerColor, gridHatch, gridCadNum, gridAddress, gridPerson, grdLineColor}) {
    if (watched != grid->viewport()) continue;
    if (pressed && mouse->button() == Qt::RightButton) {
      // The position is relative to the viewport, which is what indexAt expects, because the
      // filter sits on the viewport.
      const QModelIndex at = grid->indexAt(mouse->position().toPoint());
      ColorCellRightClick(grid, at.row(), at.column());
      // The press is consumed, so changing the fill style does not move the current row or the
      // selection.
      return true;
    }
    if (grid == gridLayerColor && !pressed && mouse->button() == Qt::LeftButton) {
      const QModelIndex at = grid->indexAt(mouse->position().toPoint());
      // Toggling does not consume the release; it still reaches the grid through the base class.
      if (at.column() == 1) toggle(at.row());
    }
  }
  return QDialog::eventFilter(watched, event);
}
