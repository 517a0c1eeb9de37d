// The PAD search and fill panel of the record sheets.
#include "app/gui/semantic/pad/pad_search_panel.h"

#include <QAbstractScrollArea>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/pad/sd_pad.h"
#include "app/gui/semantic/common/sd_view_hosting.h"
#include "app/gui/semantic/common/sd_view_page_base.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "app/gui/semantic/pad/pad_columns.h"
#include "formkit/clf_selector.h"
#include "formkit/db_hint_grid.h"
#include "formkit/grid_fit.h"
#include "platform/db/query.h"

using padfill::PadSheet;

namespace {

constexpr double kStreetRatio = 0.2, kPersonRatio = 0.3;
constexpr std::int32_t kNoEntry = 2147483647;
// A window in one of these states keeps its size as the panel opens and closes.
constexpr Qt::WindowStates kNotNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// A PAD dictionary entry's ID; none when nothing or the empty entry is chosen.
pad::OptionalInt ChosenId(const TClfSelector* selector) {
  const TClfData* entry = selector->GetSelectedClfData();
  if (!entry || entry->ID == kNoEntry) return {};
  return entry->ID;
}

// The tab widget that holds the page now.
QTabWidget* PagesOf(QWidget* page) {
  for (QWidget* up = page->parentWidget(); up; up = up->parentWidget())
    if (auto* pages = qobject_cast<QTabWidget*>(up)) return pages;
  return nullptr;
}

// The form that holds the tabs; a window may hold them in a scroll area.
QWidget* FormOf(QTabWidget* pages) {
  QWidget* up = pages->parentWidget();
  if (auto* scroll = up ? qobject_cast<QAbstractScrollArea*>(up->parentWidget()) : nullptr) up = scroll->parentWidget();
  return up;
}

// The sheet's controls by their names; a control the sheet lacks counts as filled.
class PageTarget : public padfill::PadFillTarget {
public:
  explicit PageTarget(QWidget* page) : page_(page) {}
  std::string Text(const char* control) const override {
    const auto* edit = page_->findChild<QLineEdit*>(control);
    return edit ? edit->text().toStdString() : std::string("-");
  }
  void SetText(const char* control, const std::string& text) override {
    if (auto* edit = page_->findChild<QLineEdit*>(control)) edit->setText(QString::fromStdString(text));
  }
  bool HasSelection(const char* control) const override {
    const auto* selector = page_->findChild<TClfSelector*>(control);
    return !selector || selector->GetSelectedClfData();
  }
  void SelectNumber(const char* control, std::optional<std::int32_t> number) override {
    auto* selector = page_->findChild<TClfSelector*>(control);
    if (!selector) return;
    selector->UnselectClf();
    if (!number) return;
    TClfData key;
    key.Number = *number;
    selector->SelectClf(key);
  }
  void SetDate(const char* control, double date) override {
    if (auto* picker = page_->findChild<QDateEdit*>(control)) picker->setDate(sheets::DateOf(date));
  }

private:
  QWidget* page_;
};

// The grid shows the columns in their order; a column whose field the rows lack is left out.
void SetColumns(TDBHintGrid& grid, CRepFieldTexts& texts, const std::vector<TPadColumn>& columns) {
  for (int i = 0; i < grid.model()->columnCount(); ++i) grid.setColumnHidden(i, true);
  for (const TPadColumn& column : columns) {
    TFieldTextHandler handler;
    if (column.text) handler = [&texts, text = column.text](const db::Field& field) { return (texts.*text)(field); };
    AddGridColumn(grid, column.field, column.title, std::move(handler));
  }
  grid_fit::FitColumns(grid);
}

}  // namespace

TPadSearchPanel::TPadSearchPanel(PadSheet kind, CSDCadaster& cadaster, CSDViewPageBase& sheet, QWidget* page)
    : QGroupBox("Търсене в PAD", page), kind_(kind), cadaster_(cadaster), sheet_(sheet), page_(page) {
  setObjectName("gbPadSearch");
  setFixedWidth(kDesignWidth);
  Texts.DisplayMode = 2;
  SheetHost* window = CadastreSheetHost();

  btnPad = new QPushButton("От PAD>>", page);
  btnPad->setObjectName("btnPad");
  connect(btnPad, &QPushButton::clicked, this, [this] { btnPadClick(); });

  clfPadUlici = sheets::Selector(
      this, "clfPadUlici", window ? &window->DictionarySet(SheetHost::Dictionary::kPadUlici) : nullptr, kStreetRatio);
  ebPadNum = sheets::Edit(this, "ebPadNum");
  ebPadVhod = sheets::Edit(this, "ebPadVhod");
  clfPadPersons =
      sheets::Selector(this, "clfPadPersons",
                       window ? &window->DictionarySet(SheetHost::Dictionary::kPadPersons) : nullptr, kPersonRatio);
  btnSearch = new QPushButton("Търси", this);
  btnSearch->setObjectName("btnSearch");
  connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
  for (QLineEdit* edit : {ebPadNum, ebPadVhod})
    connect(edit, &QLineEdit::returnPressed, this, [this] { btnSearchClick(); });

  dgFound = new TDBHintGrid(this);
  dgFound->setObjectName("dgFound");
  dgFound->EnableSearchText = false;
  dgFound->setSelectionBehavior(QAbstractItemView::SelectRows);
  connect(dgFound, &QAbstractItemView::doubleClicked, this, [this] { dgFoundDblClick(); });

  auto* numbers = new QHBoxLayout;
  numbers->addWidget(ebPadNum);
  numbers->addWidget(new QLabel("Вход:", this));
  numbers->addWidget(ebPadVhod);
  auto* fields = new QFormLayout;
  fields->addRow("Улица:", clfPadUlici);
  fields->addRow("Ном.:", numbers);
  fields->addRow("Собственик:", clfPadPersons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(btnSearch, 0, Qt::AlignRight);
  layout->addWidget(dgFound, 1);
  hide();
  ShowPadButton();
  page->installEventFilter(this);
}

TPadSearchPanel::~TPadSearchPanel() { dgFound->SetDataSet(nullptr); }

void TPadSearchPanel::ShowPadButton() {
  Texts.SD = &cadaster_;
  btnPad->setVisible(cadaster_.GetPad() != nullptr);
}

bool TPadSearchPanel::eventFilter(QObject* watched, QEvent* event) {
  // The PAD side database may have come or gone while the page was away.
  if (watched == page_ && event->type() == QEvent::Show) ShowPadButton();
  return QGroupBox::eventFilter(watched, event);
}

void TPadSearchPanel::btnPadClick() {
  // The form that holds the page control now: the window when hosted, the sheet's own at home.
  QTabWidget* pages = PagesOf(page_);
  QWidget* host = pages ? FormOf(pages) : nullptr;
  // A normal window goes back to where and how wide it stood before the panel opened, whatever
  // the sheets' design asks for.
  if (isHidden()) {
    QWidget* frame = host ? sdview::FrameOf(host) : nullptr;
    closedFrame_ = frame && !(frame->windowState() & kNotNormal) ? frame : nullptr;
    if (closedFrame_) closedGeometry_ = QRect(frame->pos(), frame->size());
  }
  setVisible(isHidden());
  sheet_.AdjustHost(host);
}

bool TPadSearchPanel::SizeHost(QWidget* host) {
  if (!host) return false;
  QSize designSize = sheet_.HomePages()->size();
  const bool open = !isHidden();
  btnPad->setText(open ? "От PAD<<" : "От PAD>>");
  QWidget* frame = sdview::FrameOf(host);
  // Opened by the button: never narrower than the window stood with the panel's width beside it.
  const bool widened = open && closedFrame_ == frame;
  QPointer<QWidget> remembered;
  if (!open) remembered = std::exchange(closedFrame_, nullptr);
  if (frame->windowState() & kNotNormal) return true;
  if (remembered == frame) {
    frame->move(closedGeometry_.topLeft());
    sdview::FitFrame(frame, closedGeometry_.size());
    return true;
  }
  QTabWidget* pages = PagesOf(page_);
  if (!pages) return true;
  if (!open) designSize.rwidth() -= kDesignWidth;
  QSize size = SizedForPage(frame->size(), pages->size(), designSize);
  if (widened) size = size.expandedTo(closedGeometry_.size() + QSize(kDesignWidth, 0));
  sdview::FitFrame(frame, size);
  return true;
}

void TPadSearchPanel::btnSearchClick() {
  CSDPad* pad = cadaster_.GetPad();
  if (!pad) return;
  const pad::OptionalInt street = ChosenId(clfPadUlici), person = ChosenId(clfPadPersons);
  const std::string number = ebPadNum->text().toStdString(), entrance = ebPadVhod->text().toStdString();
  std::unique_ptr<db::Query> rows;
  const std::vector<TPadColumn>* columns = nullptr;
  try {
    if (kind_ == PadSheet::kPerson) {
      rows = pad->Persons.QueryPersonsByAddress(person, street, number, entrance);
      columns = &PadPersonColumns();
    } else {
      const int imot = ImotKind ? ImotKind() : -1;
      if (imot == 0) {
        rows = pad->Imoti.QueryOwners(person, street, number, entrance);
        columns = &PadImotColumns();
      } else if (imot == 1 || imot == 2) {
        rows = pad->Aparts.QueryApartOwners(person, street, number, entrance);
        columns = &PadApartColumns();
      } else {
        return;
      }
    }
  } catch (const std::exception&) {
    // A failed search shows no rows; the queries say nothing more.
    rows.reset();
  }
  dgFound->SetDataSet(nullptr);
  query_ = std::move(rows);
  dgFound->SetDataSet(query_.get());
  if (query_ && columns) SetColumns(*dgFound, Texts, *columns);
}

void TPadSearchPanel::dgFoundDblClick() {
  if (!query_ || !query_->isOpen() || query_->isEmpty() || !dgFound->currentIndex().isValid()) return;
  PageTarget target(page_);
  padfill::FillFromRow(kind_, ImotKind ? ImotKind() : -1, *query_, target);
}
