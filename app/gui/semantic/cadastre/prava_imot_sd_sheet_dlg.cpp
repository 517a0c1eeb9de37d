// The rights of a property. The coded columns keep the last code looked up and its text, one pair
// for the program: the list is ordered by kind of right, so a run of rows costs one lookup.
#include "app/gui/semantic/cadastre/prava_imot_sd_sheet_dlg.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/semantic/cadastre/imot_address.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "formkit/clf_selector.h"
#include "formkit/data_set_model.h"
#include "formkit/date_utils.h"
#include "formkit/db_hint_grid.h"
#include "formkit/grid_columns.h"
#include "formkit/grid_fit.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "utils/message_box.h"

namespace {

constexpr double kPravaImotPersonRatio = 0.35;

const std::vector<GridColumn> kColumns = {{"PersonName", "Име"},
                                          {"PravoType", "Право"},
                                          {"DocType", "Документ"},
                                          {"DocNomer", "Номер"},
                                          {"RegDate", "Давност"}};
constexpr std::pair<const char*, int> kWidths[] = {{"PersonName", 161}, {"PravoType", 103}, {"DocType", 110}};

// The last code of a coded column and its finished text.
struct LastText {
  std::int64_t number = -1;
  std::string text;
};
LastText pravoTypeText, docTypeText;
int lookups = 0;

std::string CodedText(const db::Field& field, int type, LastText& last) {
  if (field.isNull()) return {};
  try {
    const std::int64_t number = field.asInt();
    if (number == last.number) return last.text;
    const std::string prefix = "(" + std::to_string(number) + ") ";
    std::string text;
    ++lookups;
    try {
      text = prefix + CadastreClf().GetDescr(type, static_cast<int>(number));
    } catch (const ESemanticData& missing) {
      // A code the classifier lacks shows with the classifier's own words for it.
      text = prefix + missing.what();
    }
    last = {number, text};
    return text;
  } catch (const std::exception&) {
    return {};
  }
}

std::string DayText(const db::Field& field) { return formkit::strdt(field.asDate()); }

QAction* Action(QObject* owner, const char* name, const char* caption) {
  auto* action = new QAction(QString::fromUtf8(caption), owner);
  action->setObjectName(name);
  return action;
}

}  // namespace

std::string TPravaImotSDSheetDlg::PravoTypeGetText(const db::Field& field) {
  return CodedText(field, kPravoTypeClassifier, pravoTypeText);
}

std::string TPravaImotSDSheetDlg::DocTypeGetText(const db::Field& field) {
  return CodedText(field, kDocTypeClassifier, docTypeText);
}

std::string TPravaImotSDSheetDlg::RegDateGetText(const db::Field& field) {
  if (field.isNull()) return {};
  std::string text = "от " + DayText(field);
  if (const db::Field* end = field.dataSet().findField("EndDate"); end && !end->isNull())
    text += " до " + DayText(*end);
  return text;
}

int TPravaImotSDSheetDlg::ClassifierLookups() { return lookups; }

TPravaImotSDSheetDlg::TPravaImotSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : CSDViewPageBase(owner, hostView, document), cadaster_(CadastreOfDocument(*document).cadaster) {
  PravaSheet = MakePage("PravaImotSDSheetDlg", "PravaSheet", "Права върху имот", {kDesignWidth, kDesignHeight});
  auto* window = dynamic_cast<SheetHost*>(hostView);

  setupUi(PravaSheet);
  connect(ToImotPageBtn, &QPushButton::clicked, this, [this, window] {
    if (window) window->ShowImot(imotId_);
  });
  gridPrava->installEventFilter(this);
  PravaSheet->installEventFilter(this);
  gridPrava->Model()->SetGetText("PravoType", &PravoTypeGetText);
  gridPrava->Model()->SetGetText("DocType", &DocTypeGetText);
  gridPrava->Model()->SetGetText("RegDate", &RegDateGetText);
  connect(gridPrava, &QAbstractItemView::doubleClicked, this, [this] {
    ActionListUpdate();
    if (acGotoPravo->isEnabled()) acGotoPravo->trigger();
  });
  clfPersons->SetClfDataSet(window ? &window->DictionarySet(SheetHost::Dictionary::kPersons) : nullptr);
  clfPersons->SetNumberTextRatio(kPravaImotPersonRatio);
  clfPersons->OnClfChanged = [this] { ActionListUpdate(); };
  connect(btnCopyFromImot, &QPushButton::clicked, this, [this] { btnCopyFromImotClick(); });

  acGotoPravo = Action(this, "acGotoPravo", "За това право...");
  connect(acGotoPravo, &QAction::triggered, this, [this, window] {
    if (window && HasRows()) window->ShowPravo(RowValue("id"));
  });
  acGotoPerson = Action(this, "acGotoPerson", "За този собственик...");
  connect(acGotoPerson, &QAction::triggered, this, [this, window] {
    if (window && HasRows()) window->ShowPerson(RowValue("person_id"));
  });
  acNewPravo = Action(this, "acNewPravo", "Вписване...");
  connect(acNewPravo, &QAction::triggered, this, [this, window] {
    const std::int32_t person = sheets::SelectedId(clfPersons);
    if (window && person != 0) window->NewPravo(imotId_, person);
  });
  connect(NewPravoBtn, &QPushButton::clicked, acNewPravo, &QAction::trigger);
  acDeletePravo = Action(this, "acDeletePravo", "Премахване на правото...");
  connect(acDeletePravo, &QAction::triggered, this, [this] { acDeletePravoExecute(); });
  acRefresh = Action(this, "acRefresh", "Опресняване");
  connect(acRefresh, &QAction::triggered, this, [this] { acRefreshExecute(); });
  mnuPrava = new QMenu(PravaSheet);
  mnuPrava->setObjectName("mnuPrava");
  mnuPrava->addActions({acGotoPravo, acGotoPerson});
  mnuPrava->setDefaultAction(acGotoPravo);
  mnuPrava->addSeparator();
  mnuPrava->addAction(acDeletePravo);
  mnuPrava->addSeparator();
  mnuPrava->addAction(acRefresh);
  gridPrava->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(gridPrava, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { mnuPrava->popup(gridPrava->viewport()->mapToGlobal(at)); });
  connect(mnuPrava, &QMenu::aboutToShow, this, [this] { ActionListUpdate(); });

  ActionListUpdate();
}

TPravaImotSDSheetDlg::~TPravaImotSDSheetDlg() { gridPrava->SetDataSet(nullptr); }

void TPravaImotSDSheetDlg::LoadImot(std::int32_t imotId) {
  imotId_ = imotId;
  ShowPravaData();
}

void TPravaImotSDSheetDlg::ShowPravaData() {
  TSDImotCommonData imot;
  cadaster_->Imoti().GetImotCommon(imotId_, imot);
  btnCopyFromImot->setVisible(imot.identn != 0);
  edImotNomer->setText(QString::fromStdString(ImotNumber::ImotNumberToStr(imot)));
  edImotAddr->setText(
      QString::fromStdString(ImotNumber::GetAddressText(imot, cadaster_->Mestnosti(), cadaster_->Ulici())));
  acRefreshExecute();
}

void TPravaImotSDSheetDlg::acRefreshExecute() {
  gridPrava->SetDataSet(nullptr);
  query_.reset();
  try {
    query_ = cadaster_->Prava().QueryAllPravaOfImot(static_cast<std::uint32_t>(imotId_));
  } catch (const std::exception&) {
    // The list stays empty; the sheet says nothing more.
  }
  gridPrava->SetDataSet(query_.get());
  if (query_) {
    ShowGridColumns(*gridPrava, kColumns);
    for (const auto& [name, width] : kWidths)
      if (const db::Field* field = query_->findField(name))
        grid_fit::SetLeastWidth(*gridPrava, field->position(), width);
  }
  ActionListUpdate();
}

bool TPravaImotSDSheetDlg::HasRows() const { return query_ && query_->isOpen() && !query_->isEmpty(); }

std::int32_t TPravaImotSDSheetDlg::RowValue(const char* column) const {
  if (!HasRows()) return 0;
  return static_cast<std::int32_t>(query_->fieldByName(column).asInt());
}

void TPravaImotSDSheetDlg::ActionListUpdate() {
  const bool rows = HasRows();
  for (QAction* action : {acGotoPravo, acGotoPerson, acDeletePravo}) action->setEnabled(rows);
  acNewPravo->setEnabled(clfPersons->GetSelectedClfData() != nullptr);
  NewPravoBtn->setText(acNewPravo->text());
  NewPravoBtn->setEnabled(acNewPravo->isEnabled());
}

void TPravaImotSDSheetDlg::acDeletePravoExecute() {
  if (!HasRows()) return;
  const std::string question =
      semantic::format("Тази команда перманентно премахва правото на '%s' върху имота '%s'. Потвърдете.",
                       query_->fieldByName("PersonName").asString().c_str(), edImotNomer->text().toStdString().c_str());
  if (MessageBoxes::Show(question, "Внимание", MessageBoxes::MB_YESNO | MessageBoxes::MB_ICONWARNING) !=
      MessageBoxes::IDYES)
    return;
  try {
    cadaster_->Prava().DeletePravo(RowValue("id"));
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
    return;
  }
  acRefreshExecute();
}

void TPravaImotSDSheetDlg::btnCopyFromImotClick() {
  try {
    cadaster_->Imoti().CopyPravaFromParent(imotId_, cadaster_->Prava(), cadaster_->Docs());
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
  }
  acRefreshExecute();
}

bool TPravaImotSDSheetDlg::eventFilter(QObject* watched, QEvent* event) {
  // A right saved on its own sheet meanwhile shows as soon as the list is seen again.
  if (watched == PravaSheet && event->type() == QEvent::Show && imotId_ != 0) acRefreshExecute();
  if (watched == gridPrava && sheets::IsEnter(event)) {
    ActionListUpdate();
    if (acGotoPravo->isEnabled()) acGotoPravo->trigger();
    return true;
  }
  return CSDViewPageBase::eventFilter(watched, event);
}
