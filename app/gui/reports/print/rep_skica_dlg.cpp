// The sketch dialog: the pick, the filling of both forms from the registers and the typed texts,
// and the preview and print of the sketch alone or with its continuation page.
#include "app/gui/reports/print/rep_skica_dlg.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>
#include <string_view>

#include "app/core/document/map_doc_attributes.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/imot_address.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_persons.h"
#include "app/core/semantic/cadastre/sd_prava.h"
#include "app/gui/reports/print/points_band.h"
#include "app/gui/reports/print/qr_skica.h"
#include "app/gui/reports/word/sketch_blocks.h"
#include "platform/db/query.h"
#include "platform/report/windows/report_printing.h"
#include "utils/message_box.h"

namespace {

using points_band::FormLabel;

constexpr const char* kDateFormat = "dd.MM.yyyy";
constexpr double kRepSkicaPictureMm = 76;
// The picture's dots per millimetre: a print of 300 dpi.
constexpr double kRepSkicaPictureDotsPerMm = 300 / 25.4;
constexpr int kBulstatSubtype = 2;
constexpr double kFooterHigh = 38.9, kFooterLow = 4.8;

// The land lines and the building lines of the header.
constexpr const char* kImotLabels[] = {"QRLI2", "QRLI3", "QRLI4", "QRLPloshtI", "QRLVIDT", "QRLNTP"};
constexpr const char* kSgradaLabels[] = {"QRLI6",  "QRLI7",        "QRLI8",        "QRLI9",
                                         "QRLI10", "QRLI11",       "QRLPloshtS",   "QRLPrednaz",
                                         "QRLET",  "QRLSamObekti", "QRLZakonnost", "QRLIzdOt"};
constexpr const char* kSgradaCaptionsToEdge[] = {"QRLI6", "QRLI7", "QRLI8", "QRLI10"};
constexpr const char* kSgradaMovedLeft[] = {"QRLI9", "QRLI11",       "QRLPloshtS",   "QRLPrednaz",
                                            "QRLET", "QRLSamObekti", "QRLZakonnost", "QRLIzdOt"};
constexpr double kSgradaShift = 70;
constexpr double kOldidentImot = 68.5, kOldidentSgrada = 73.3;

// Labels placed one after another on their line.
struct Follow {
  const char* label;
  const char* follows;
  double gap;
};
constexpr Follow kHeaderFollows[] = {
    {"QRLSkicaNo", "QRLabel18", 0},
    {"QRLSkicaData", "QRLSkicaNo", 10},
    {"QRLIdentm", "QRLEKNM", 8},
    {"QRLIdenti", "QRLIdentm", 8},
    {"QRLIdentn", "QRLIdenti", 8},
    {"QRLSelo", "QRLabel6", 8},
    {"QRLabel7", "QRLSelo", 12},
    {"QRLObshtina", "QRLabel7", 12},
    {"QRLabel8", "QRLObshtina", 12},
    {"QRLOblast", "QRLabel8", 12},
    {"QRLZapoved", "QRLabel9", 12},
    {"QRLabel10", "QRLZapoved", 12},
    {"QRLZapovedNa", "QRLabel10", 12},
    {"QRLPartida", "QRLabel15", 12},
    {"QRLabel16", "QRLPartida", 12},
    {"QRLImReg", "QRLabel16", 12},
    // The picture band's values after their captions.
    {"QRLMashtab", "QRLabelM", 1},
    {"QRLAktDate", "QRLabelAkt", 0},
    {"QRLSlKadaster", "QRLabelSl", 0},
};

constexpr const char* kFooterLabels[] = {"QRLabelStr", "QRPageNo", "QRLabelOt", "QRLPageCount"};

void SetCaption(const qrep::TQuickRep& form, const char* name, const std::string& text) {
  FormLabel(form, name).Caption = text;
}

std::string DateText(const QDateEdit& date) { return date.date().toString(kDateFormat).toStdString(); }

}  // namespace

void ShowingFailures(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    MessageBoxes::Show(e.what(), "", MessageBoxes::MB_OK);
  }
}

TRepSkicaDlg::TLayoutChoice TRepSkicaDlg::ChooseLayout(int owners, int points) {
  if (owners <= 3) return {points >= 6, false};
  if (owners == 4) return {points >= 4, false};
  return {points >= 4, true};
}

TRepSkicaDlg::TRepSkicaDlg(QWidget* owner, bool isSgrada, CSDReportServicesImp& services)
    : TSDReportForm(owner, services),
      FIsSgrada(isSgrada),
      sketch_(std::make_unique<TQRSkica>()),
      pointsPage_(std::make_unique<TQRPointsPage>()) {
  setupUi(this);
  for (QDateEdit* picker : {DTPSkicaDate, DTPZapovedData, DTPAktualnaKam}) picker->setDate(QDate::currentDate());

  connect(BPolyChoose, &QPushButton::clicked, this, [this] {
    FChoice = FIsSgrada ? kPickSgrada : kPickImot;
    accept();
  });
  connect(BClose, &QPushButton::clicked, this, [this] {
    FChoice = 0;
    reject();
  });
  connect(BPrintPreview, &QPushButton::clicked, this, [this] { BPrintPreviewClick(); });
  connect(BPrint, &QPushButton::clicked, this, [this] { BPrintClick(); });
  QRCReport.OnAddReports = [this] {
    QRCReport.Add(*sketch_);
    QRCReport.Add(*pointsPage_);
  };
  QRCReport.OnFinished = [this] { ++FFinishedCount; };

  if (FIsSgrada)
    SetupSgradaLayout();
  else
    SetupImotLayout();
}

TRepSkicaDlg::~TRepSkicaDlg() = default;

void TRepSkicaDlg::keyPressEvent(QKeyEvent* event) {
  // Esc is the close button; the title bar's close box keeps the choice.
  if (event->key() == Qt::Key_Escape) return BClose->click();
  QDialog::keyPressEvent(event);
}

void TRepSkicaDlg::SetupImotLayout() {
  SetCaption(*sketch_, "QRLSkicaType", "НА ПОЗЕМЛЕН ИМОТ: ");
  FormLabel(*sketch_, "QRLIdentn").Enabled = false;
  for (const char* name : kImotLabels) FormLabel(*sketch_, name).Enabled = true;
  for (const char* name : kSgradaLabels) FormLabel(*sketch_, name).Enabled = false;
  FormLabel(*sketch_, "QRLI5").Top = FormLabel(*sketch_, "QRLOldident").Top = kOldidentImot;
}

void TRepSkicaDlg::SetupSgradaLayout() {
  SetCaption(*sketch_, "QRLSkicaType", "НА СГРАДА: ");
  FormLabel(*sketch_, "QRLIdentn").Enabled = true;
  for (const char* name : kImotLabels) FormLabel(*sketch_, name).Enabled = false;
  for (const char* name : kSgradaLabels) FormLabel(*sketch_, name).Enabled = true;
  FormLabel(*sketch_, "QRLI5").Top = FormLabel(*sketch_, "QRLOldident").Top = kOldidentSgrada;
  if (FormLabel(*sketch_, "QRLI6").Left == 0) return;
  for (const char* name : kSgradaCaptionsToEdge) FormLabel(*sketch_, name).Left = 0;
  for (const char* name : kSgradaMovedLeft) FormLabel(*sketch_, name).Left -= kSgradaShift;
}

CSDCadaster& TRepSkicaDlg::Cadastre() { return CurrentCadastre(*ReportServices.GetDocument()); }

int TRepSkicaDlg::Execute(int) {
  FFinishedCount = 0;
  int info = 0;
  const bool picked = FChoice != 0 && ReportServices.GetLastPolygon(info);
  if (picked) FPolygonInfo = info;
  ShowObject(picked && FillSketch());
  exec();
  return FChoice;
}

void TRepSkicaDlg::ShowObject(bool shown) {
  BPrintPreview->setEnabled(shown);
  BPrint->setEnabled(shown);
  edImotNomer->clear();
  edImotAddr->clear();
  if (!shown) return;
  TSDImotCommonData common;
  Cadastre().Imoti().GetImotCommon(FImotId, common);
  edImotNomer->setText(QString::fromStdString(ImotNumber::ImotNumberToStr(common)));
  edImotAddr->setText(
      QString::fromStdString(ImotNumber::GetAddressText(common, Cadastre().Mestnosti(), Cadastre().Ulici())));
}

bool TRepSkicaDlg::FillSketch() {
  // A polygon without its property row is refused, never read as the record of ID 0.
  if (!Cadastre().Imoti().FindImotByGrId(FPolygonInfo, FImotId)) {
    MessageBoxes::Show("Избраният контур няма имот в кадастралната база данни.", "", MessageBoxes::MB_OK);
    return false;
  }
  FPoints.clear();
  ReportServices.GetPolygonOutline(FPolygonInfo, &FPoints, FArea, nullptr);
  SetCaption(*sketch_, FIsSgrada ? "QRLPloshtS" : "QRLPloshtI", ThreeDecimals(FArea));
  MakeSketchPicture();
  FillImotData();
  FillOwners();
  return true;
}

void TRepSkicaDlg::MakeSketchPicture() {
  const TDrawArea area{kRepSkicaPictureMm, kRepSkicaPictureMm, kRepSkicaPictureDotsPerMm, kRepSkicaPictureDotsPerMm};
  TMetafile picture;
  ReportServices.DrawPolygonSketch(FPolygonInfo, area, CBImotHatch->isChecked() ? 0 : -1, CBImotBorder->isChecked(),
                                   false, false, nullptr, FScale, picture, -1);
  SetCaption(*sketch_, "QRLMashtab", std::to_string(FScale));
  FormLabel(*sketch_, "QRISkica").Svg = picture.Svg;
}

void TRepSkicaDlg::FillImotData() {
  CSDImoti& imoti = Cadastre().Imoti();
  TSDImotCommonData common;
  imoti.GetImotCommon(FImotId, common);
  FEknm = common.eknm;
  SetCaption(*sketch_, "QRLEKNM", std::to_string(common.eknm) + ".");
  SetCaption(*sketch_, "QRLIdentm", std::to_string(common.identm) + ".");
  SetCaption(*sketch_, "QRLIdenti", std::to_string(common.identi) + ".");
  SetCaption(*sketch_, "QRLIdentn", std::to_string(common.identn));
  SetCaption(*sketch_, "QRLAdres", ImotNumber::GetAddressText(common, Cadastre().Mestnosti(), Cadastre().Ulici()));
  if (FIsSgrada) {
    TSDImotSgradaData building;
    imoti.GetImotSgrada(FImotId, building);
    SetCaption(*sketch_, "QRLET", std::to_string(building.et + building.et1));
    SetCaption(*sketch_, "QRLPrednaz", ClfTextOrCode(kClfFunc, building.func));
    SetCaption(*sketch_, "QRLSamObekti", std::to_string(imoti.QueryApartsOfSgrada(building)->recordCount()));
  } else {
    TSDImotPozemlenData land;
    imoti.GetImotPozemlen(FImotId, land);
    SetCaption(*sketch_, "QRLNTP", ClfTextOrCode(kClfNtp, land.ntp));
    SetCaption(*sketch_, "QRLVIDT", ClfTextOrCode(kClfVidT, land.vidt));
  }
  SetCaption(*sketch_, "QRLOldident", common.oldident);
}

void TRepSkicaDlg::FillOwners() {
  CSDCadaster& cadastre = Cadastre();
  const auto rights = cadastre.Prava().QueryPravaOfImot(static_cast<std::uint32_t>(FImotId));
  FOwnerCount = rights->recordCount();
  const TLayoutChoice layout = ChooseLayout(FOwnerCount, static_cast<int>(FPoints.size()));
  FPointsOnPage = layout.PointsOnPage;
  FOwnersBelow = layout.OwnersBelow;
  sketch_->QRBSobstvenici1->Enabled = !FOwnersBelow;
  sketch_->QRBSobstvenici2->Enabled = FOwnersBelow;
  qrep::TQRBand& owners = FOwnersBelow ? *sketch_->QRBSobstvenici2 : *sketch_->QRBSobstvenici1;
  sketch_->QRBSobstvenici1->Lines.clear();
  sketch_->QRBSobstvenici2->Lines.clear();
  // The whole "стр N от M" line goes to the foot of the taller footer.
  sketch_->QRBFooter->Height = FOwnersBelow ? kFooterHigh : kFooterLow;
  const double footerTop = FOwnersBelow ? kFooterHigh - FormLabel(*sketch_, "QRPageNo").BoxHeight() : 0;
  for (const char* name : kFooterLabels) FormLabel(*sketch_, name).Top = footerTop;
  int i = 0;
  for (bool more = rights->first(); more; more = rights->next()) {
    TSDPersonData person;
    cadastre.Persons().GetPerson(static_cast<std::int32_t>(rights->fieldByName("person_id").asInt()), person);
    owners.Lines.push_back(std::to_string(++i) + " " + person.name + " " +
                           (person.subtype == kBulstatSubtype ? "БУЛСТАТ" : "ЕГН") + " " + person.person);
    owners.Lines.push_back("адрес " +
                           CSDPersons::GetAddressText(person, cadastre.Mestnosti(), cadastre.Ulici(), nullptr));
  }
}

void TRepSkicaDlg::FillPointsTable() {
  qrep::TQuickRep& target = FPointsOnPage ? static_cast<qrep::TQuickRep&>(*pointsPage_) : *sketch_;
  qrep::TQRBand& band = FPointsOnPage ? *pointsPage_->QRBPoints : *sketch_->QRBPoints;
  int& rows = FPointsOnPage ? FPageRows : FSketchRows;
  FRowCount = rows;
  const int n = static_cast<int>(FPoints.size());
  points_band::SetRowCount(band, FRowCount, n);
  FRowCount = rows = n;
  for (int i = 0; i < n; ++i) {
    const TUPoint& point = FPoints[static_cast<std::size_t>(i)];
    const std::string texts[points_band::kColumnCount] = {
        std::to_string(i + 1), std::to_string(FEknm) + "00" + std::to_string(i + 1), ThreeDecimals(point.y),
        ThreeDecimals(point.x), EBMetodOpr->text().toStdString()};
    for (int column = 0; column < points_band::kColumnCount; ++column)
      points_band::Cell(target, i, column).Caption = texts[column];
  }
  sketch_->QRBPoints->Enabled = !FPointsOnPage;
}

void TRepSkicaDlg::ArrangeHeaderLabels() {
  for (const Follow& follow : kHeaderFollows) {
    const qrep::TQRItem& before = FormLabel(*sketch_, follow.follows);
    FormLabel(*sketch_, follow.label).Left = before.PrintedLeft() + before.PrintedWidth() + follow.gap;
  }
}

void TRepSkicaDlg::FillDialogTexts() {
  SetCaption(*sketch_, "QRLIzgotvil", "/ " + EBIzgotvil->text().toStdString() + " /");
  SetCaption(*sketch_, "QRLSkicaNo", EBSkicaNo->text().toStdString() + " / ");
  SetCaption(*sketch_, "QRLSkicaData", DateText(*DTPSkicaDate));
  SetCaption(*sketch_, "QRLZapoved", EBZapoved->text().toStdString());
  SetCaption(*sketch_, "QRLZapovedNa", EBZapovedNa->text().toStdString());
  SetCaption(*sketch_, "QRLPartida", EBPartida->text().toStdString());
  SetCaption(*sketch_, "QRLImReg", EBImReg->text().toStdString());
  SetCaption(*sketch_, "QRLAktDate", DateText(*DTPAktualnaKam));
}

void TRepSkicaDlg::FillMapAttributes() {
  const CMapDocument& document = *ReportServices.GetDocument();
  const auto attribute = [&document](std::string_view name) {
    const auto& names = CMapDocAttributes::kUserAttributeNames;
    return document
        .UserAttributes[static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin())];
  };
  SetCaption(*sketch_, "QRLSelo", document.Name);
  SetCaption(*sketch_, "QRLObshtina", attribute("Община"));
  SetCaption(*sketch_, "QRLOblast", attribute("Област"));
  SetCaption(*sketch_, "QRLSlKadaster", attribute("Фирма"));
  SetCaption(*sketch_, "QRLKoord", attribute("Коорд.Система"));
  SetCaption(*pointsPage_, "QRLKoord", attribute("Коорд.Система"));
}

void TRepSkicaDlg::CountPages() {
  // The total is that of the pages printed: the continuation page's only when it is printed.
  int total = 0;
  if (FPointsOnPage) {
    total = QRCReport.Prepare();
    SetCaption(*pointsPage_, "QRLPageCount", std::to_string(total));
  } else {
    sketch_->FPageCount = 0;
    sketch_->Prepare();
    total = sketch_->FPageCount;
  }
  SetCaption(*sketch_, "QRLPageCount", std::to_string(total));
}

qrep::IPrintableReport& TRepSkicaDlg::PrepareReport() {
  FillDialogTexts();
  FillMapAttributes();
  FillPointsTable();
  ArrangeHeaderLabels();
  MakeSketchPicture();
  CountPages();
  return FPointsOnPage ? static_cast<qrep::IPrintableReport&>(QRCReport) : *sketch_;
}

void TRepSkicaDlg::BPrintPreviewClick() {
  ShowingFailures([this] { qrep::PreviewReport(this, PrepareReport()); });
}

void TRepSkicaDlg::BPrintClick() {
  ShowingFailures([this] { qrep::SetupAndPrintReport(this, PrepareReport()); });
}
