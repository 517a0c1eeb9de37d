// The map printing dialog: its form, idle update, picks, print and preview.
#include "app/gui/reports/print/map_print_dlg.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/base/helpers/error_box.h"
#include "app/core/base/helpers/map_document_error.h"
#include "app/core/document/long_run.h"
#include "app/gui/reports/print/null_print_device.h"
#include "app/gui/reports/print/print_preview_dlg.h"
#include "app/gui/shell/number_text.h"
#include "app/gui/views/scale_dlg.h"
#include "formkit/better_group_box.h"
#include "formkit/grid_export_hooks.h"
#include "formkit/progress_mngr_form.h"
#include "shapecore/nomenclature.h"
#include "utils/atomic_save.h"
#include "utils/pulse.h"

namespace {

constexpr int kModalPrinted = 0;
constexpr int kModalShown = 1;
constexpr int kModalPick = 2;
constexpr const char* kSvgMime = "image/svg+xml";
constexpr int kPercentAll = 100;

// A print's run in a progress window: each drawing is a step whose share shows; the window's Stop
// ends the drawing under way.
class PrintProgress {
public:
  PrintProgress(QWidget* owner, CMapDocument* document) : window_(owner, true) {
    if (document) run_.emplace(*document);
    window_.SetCaption("Печат на карта");
    window_.SetInterval(0, kPercentAll);
    window_.Show();
  }
  ~PrintProgress() { window_.Hide(); }
  PrintProgress(const PrintProgress&) = delete;
  PrintProgress& operator=(const PrintProgress&) = delete;

  TPrintPulse Step(const std::string& text) {
    window_.SetMessage(text);
    window_.SetProgress(0);
    return [this](int percent) {
      window_.SetProgress(percent);
      if (window_.IsStopped()) throw EUserBreak();
    };
  }

private:
  // A view that drew while the print draws would draw the same map between its steps.
  std::optional<CLongRun> run_;
  TMProgressMngr window_;
};

// A print into a file goes into the temporary of an atomic save beside it, which takes the file's
// place only once the print is whole: a stopped or failed print leaves the file as it was.
class PrintedFile {
public:
  explicit PrintedFile(QPrinter& printer) : printer_(printer), target_(printer.outputFileName()) {
    if (target_.isEmpty()) return;
    save_.emplace(target_.toStdString());
    printer_.setOutputFileName(QString::fromStdString(save_->TempPath().string()));
  }
  // A save not committed removes its temporary.
  ~PrintedFile() {
    if (!target_.isEmpty()) printer_.setOutputFileName(target_);
  }
  PrintedFile(const PrintedFile&) = delete;
  PrintedFile& operator=(const PrintedFile&) = delete;

  // The printer's page has been ended; throws, naming the file and the reason, when it cannot be put
  // in place.
  void Commit() {
    if (save_) save_->Commit();
  }

private:
  QPrinter& printer_;
  const QString target_;
  std::optional<atomic_save::File> save_;
};

QString Fixed3(double value) { return QString::asprintf("%.3f", value); }

int WholeScale(const QString& text) { return ReadWhole(text.toStdString()).value_or(0); }

double DecimalOr(const QString& text, double fallback) { return ReadDecimal(text.toStdString()).value_or(fallback); }

// The ground size in metres of a printed size typed in mm, or 0 when it does not read.
double GroundOf(int scale, const QString& mm) { return scale * 0.001 * ReadDecimal(mm.toStdString()).value_or(0); }

// The number edits are wide enough for the longest number they show ("4799990.000"), their text
// seen from its start.
void FitNumbers(std::initializer_list<QLineEdit*> edits, const char* widest) {
  for (QLineEdit* edit : edits) {
    const QMargins margins = edit->textMargins() + edit->contentsMargins();
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(widest) + margins.left() + margins.right() + 12);
  }
}

void ShowNumber(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  edit->setCursorPosition(0);
}

}  // namespace

int ScaleUpTo(double scale) {
  if (!(scale > 1)) return 1;
  // Two significant digits, rounded up: 1414 to 1500, 26250 to 27000.
  const double step = std::pow(10.0, std::floor(std::log10(scale)) - 1);
  return static_cast<int>(std::ceil(scale / step - 1e-9) * step);
}

namespace {

// The paper the print needs: the printer keeps its margins on every sheet.
QSizeF PaperFor(const TPrintMisfit& m) {
  return {m.needWidth + m.sheetWidth - m.pageWidth, m.needHeight + m.sheetHeight - m.pageHeight};
}

}  // namespace

TSheetChoice SheetHolding(const TPrintMisfit& m) {
  const QSizeF paper = PaperFor(m);
  return FittingSheet(paper.width(), paper.height());
}

QString MisfitText(const TPrintMisfit& m) {
  QString text = "Картата не може да се събере в подадените размери на листа.\n";
  const std::optional<TPreviewSheet> page = StandardSheetOf(m.sheetWidth, m.sheetHeight);
  const QString pageName = page ? SheetText(*page) : QString(m.sheetWidth > m.sheetHeight ? "пейзаж" : "портрет");
  text += QString(
              "Отпечатъкът заедно с отстъпите от ръба, рамката и оформлението е %1 x %2 мм, а листът на "
              "принтера (%3) дава %4 x %5 мм.")
              .arg(std::ceil(m.needWidth))
              .arg(std::ceil(m.needHeight))
              .arg(pageName)
              .arg(std::round(m.pageWidth))
              .arg(std::round(m.pageHeight));
  QStringList ways;
  const TPreviewSheet sheet = StandardSheet(SheetHolding(m));
  const QSizeF laid = LaidSize(sheet);
  if (const QSizeF paper = PaperFor(m); paper.width() <= laid.width() && paper.height() <= laid.height())
    ways << QString("лист %1 в настройките на принтера").arg(SheetText(sheet));
  // What the map leaves of the page for itself; the frame and the texts keep their size at any scale.
  const double roomWidth = m.pageWidth - (m.needWidth - m.mapWidth),
               roomHeight = m.pageHeight - (m.needHeight - m.mapHeight);
  if (roomWidth > 0 && roomHeight > 0) {
    const int scale = ScaleUpTo(m.scale * std::max(m.mapWidth / roomWidth, m.mapHeight / roomHeight));
    if (scale <= view_scale::kMaximum) ways << QString("мащаб 1:%1 или по-дребен").arg(scale);
  }
  // The offsets are a way when the map itself fits.
  if (m.mapWidth <= m.pageWidth && m.mapHeight <= m.pageHeight) ways << "по-малки отстъпи от ръба на листа";
  if (!ways.isEmpty()) text += "\nИзберете " + ways.join(", или ") + ".";
  return text;
}

std::optional<TUWindow> ReadCoordinates(const std::array<QString, 4>& corners) {
  std::array<double, 4> v{};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::optional<double> value = ReadDecimal(corners[i].toStdString());
    if (!value) return std::nullopt;
    v[i] = *value;
  }
  // The corners are (X min, Y min, X max, Y max): X the northing, Y the easting.
  return TUWindow{v[1], v[0], v[3], v[2]};
}

TMapPrintUpdate MapPrintIdleUpdate(const TMapPrintForm& form) {
  TMapPrintUpdate u;
  u.coordsChecked = form.coordsChecked && !form.mapSheetOn;
  u.mapSheetEnabled = form.mapSheetOn && !u.coordsChecked;
  u.frameEnabled = !u.mapSheetEnabled;
  u.window = form.window;
  u.windowValid = form.windowValid;
  if (u.coordsChecked) {
    const std::optional<TUWindow> read = ReadCoordinates(form.corners);
    u.windowValid = read.has_value();
    if (read) u.window = *read;
  }
  const int scale = WholeScale(form.scale);
  u.pickWindow = form.pickWindowSet && form.regionWindowOn;
  if (form.pickSizeSet && form.sizeChecked && scale != 0 && !form.width.isEmpty() && !form.height.isEmpty()) {
    u.groundWidth = GroundOf(scale, form.width);
    u.groundHeight = GroundOf(scale, form.height);
    if (u.groundWidth <= 0)
      u.badSize = TMapPrintUpdate::BadSize::kWidth;
    else if (u.groundHeight <= 0)
      u.badSize = TMapPrintUpdate::BadSize::kHeight;
    u.ground = u.badSize == TMapPrintUpdate::BadSize::kNone;
  }
  u.pickSize = u.ground;
  u.frameSettings = !form.mapSheetOn && form.frameIndex > 0 && form.frameHasSettings;
  const double width = u.window.XMax - u.window.XMin, height = u.window.YMax - u.window.YMin;
  if (u.windowValid && scale != 0 && width >= 0 && height >= 0) {
    u.printed = true;
    u.printedWidth = width / scale * 1000;
    u.printedHeight = height / scale * 1000;
    u.shownWidth = Fixed3(u.printedWidth + form.extraWidth);
    u.shownHeight = Fixed3(u.printedHeight + form.extraHeight);
  }
  u.print = u.printed;
  return u;
}

// One print or preview as the form gives it.
struct TMapPrintDlg::Job {
  TUWindow window{};
  int scale = 0;
  double left = 0, top = 0, textScale = 1, symbolScale = 1;
  ISDMapFrame* frame = nullptr;
  std::unique_ptr<CSimpleOutside> outside;
};

TMapPrintDlg::TMapPrintDlg(QWidget* owner) : QDialog(owner) {
  setupUi(this);
  ConnectForm();
  UpdateActions();
}

TMapPrintDlg::~TMapPrintDlg() = default;

void TMapPrintDlg::ConnectForm() {
  for (const auto& [group, checked] : {std::pair<TBetterGroupBox*, bool>{gbRegion, true},
                                       {gbSize, false},
                                       {grpCoords, true},
                                       {grpOutsideMap, false}}) {
    group->SetShowMinimizeBtn(false);
    group->SetEnableMark(checked);
  }
  cbFramesList->addItems(
      {"Без рамка", QString::fromStdString(SimpleFrame.GetName()), QString::fromStdString(DoubleFrame.GetName())});
  cbFramesList->setCurrentIndex(1);
  FitNumbers({edXMin, edYMin, edXMax, edYMax}, "4799990.000");
  FitNumbers({edWidth, edHeight}, "99999.999");
  lbWidth->setMinimumWidth(edWidth->minimumWidth());

  // Buttons stand for their actions, enabled as they are.
  for (const auto& [button, action] : {std::pair<QPushButton*, QAction*>{bnSelectRegion, acSelectRegion},
                                       {btnSelRegSize, acSelRegSize},
                                       {bnFrameSettings, acFrameSettings},
                                       {bnPreview, acPrintPreview},
                                       {bnOK, acOK}}) {
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::changed, button,
            [button = button, action = action] { button->setEnabled(action->isEnabled()); });
  }
  connect(bnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(acSelectRegion, &QAction::triggered, this, [this] { AskPick(); });
  connect(acSelRegSize, &QAction::triggered, this, [this] { AskPick(); });
  connect(acFrameSettings, &QAction::triggered, this, [this] {
    if (ISDMapFrame* frame = ChosenFrame()) frame->EditSettings();
  });
  connect(acOK, &QAction::triggered, this, [this] { acOKExecute(); });
  connect(acPrintPreview, &QAction::triggered, this, [this] { acPrintPreviewExecute(); });
  gbSize->OnCheck = [this] { ModeSwitched(gbSize, gbRegion); };
  gbRegion->OnCheck = [this] { ModeSwitched(gbRegion, gbSize); };
  grpCoords->OnCheck = [this] { UpdateActions(); };
  grpOutsideMap->OnCheck = [this] { OutsideSettings(grpOutsideMap->Checked()); };
  connect(btnOutsideSettings, &QPushButton::clicked, this, [this] { OutsideSettings(true); });
  connect(edMapSheet, &QLineEdit::textChanged, this, [this] { MapSheetChanged(); });
  connect(edScale, &QLineEdit::textChanged, this, [this] {
    if (rbMapSheet->isChecked()) MapSheetChanged();
    UpdateActions();
  });
  // The update that the form's idle cycle runs, after every change the user makes.
  for (QLineEdit* edit : {edXMin, edYMin, edXMax, edYMax, edWidth, edHeight})
    connect(edit, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
  for (QRadioButton* radio : {rbRegionWindow, rbMapSheet})
    connect(radio, &QRadioButton::toggled, this, [this] { UpdateActions(); });
  connect(cbFramesList, &QComboBox::currentIndexChanged, this, [this] { UpdateActions(); });
}

QString TMapPrintDlg::SheetName() const { return rbMapSheet->isChecked() ? edMapSheet->text() : QString(); }

ISDMapFrame* TMapPrintDlg::ChosenFrame() {
  switch (cbFramesList->currentIndex()) {
    case 1: return &SimpleFrame;
    case 2: return &DoubleFrame;
    default: return nullptr;
  }
}

TMapPrintForm TMapPrintDlg::FormState() {
  TMapPrintForm form;
  form.sizeChecked = gbSize->Checked();
  form.coordsChecked = grpCoords->Checked();
  form.regionWindowOn = rbRegionWindow->isChecked();
  form.mapSheetOn = rbMapSheet->isChecked();
  form.scale = edScale->text();
  form.width = edWidth->text();
  form.height = edHeight->text();
  form.corners = {edXMin->text(), edYMin->text(), edXMax->text(), edYMax->text()};
  form.window = PrintWindow;
  form.windowValid = WindowValid;
  form.extraWidth = ExtraWidth;
  form.extraHeight = ExtraHeight;
  form.pickWindowSet = static_cast<bool>(OnPickWindow);
  form.pickSizeSet = static_cast<bool>(OnPickSize);
  form.frameIndex = cbFramesList->currentIndex();
  ISDMapFrame* frame = ChosenFrame();
  form.frameHasSettings = frame && frame->HasSettings();
  return form;
}

void TMapPrintDlg::UpdateActions() {
  // Emptying a bad size changes an edit, which asks for this update again.
  if (updating_) return;
  updating_ = true;
  const TMapPrintUpdate u = MapPrintIdleUpdate(FormState());
  if (u.coordsChecked != grpCoords->Checked()) grpCoords->SetEnable(u.coordsChecked);
  edMapSheet->setEnabled(u.mapSheetEnabled);
  grpFrame->setEnabled(u.frameEnabled);
  PrintWindow = u.window;
  WindowValid = u.windowValid;
  if (u.badSize != TMapPrintUpdate::BadSize::kNone) {
    QLineEdit* bad = u.badSize == TMapPrintUpdate::BadSize::kWidth ? edWidth : edHeight;
    QApplication::beep();
    bad->clear();
    bad->setFocus();
  }
  if (u.ground) {
    GroundWidth = u.groundWidth;
    GroundHeight = u.groundHeight;
  }
  PrintedWidth = u.printedWidth;
  PrintedHeight = u.printedHeight;
  if (gbSize->Checked()) {
    if (u.printed) lbWidth->setText(u.shownWidth), lbHeight->setText(u.shownHeight);
  } else {
    ShowNumber(edWidth, u.shownWidth);
    ShowNumber(edHeight, u.shownHeight);
  }
  acSelectRegion->setEnabled(u.pickWindow);
  acSelRegSize->setEnabled(u.pickSize);
  acFrameSettings->setEnabled(u.frameSettings);
  acOK->setEnabled(u.print);
  acPrintPreview->setEnabled(u.print);
  updating_ = false;
}

void TMapPrintDlg::SetPrintWindow(const TUWindow& window) {
  PrintWindow = window;
  WindowValid = true;
  updating_ = true;  // the four edits at once, then one update
  ShowNumber(edXMin, Fixed3(window.YMin));
  ShowNumber(edYMin, Fixed3(window.XMin));
  ShowNumber(edXMax, Fixed3(window.YMax));
  ShowNumber(edYMax, Fixed3(window.XMax));
  updating_ = false;
  UpdateActions();
}

void TMapPrintDlg::ClearPrintWindow() {
  WindowValid = false;
  updating_ = true;
  for (QLineEdit* edit : {edXMin, edYMin, edXMax, edYMax}) edit->clear();
  updating_ = false;
  UpdateActions();
}

void TMapPrintDlg::ModeSwitched(TBetterGroupBox* switched, TBetterGroupBox* other) {
  other->SetEnable(!switched->Checked());
  ClearPrintWindow();
  const bool sizeMode = gbSize->Checked();
  edWidth->setReadOnly(!sizeMode);
  edHeight->setReadOnly(!sizeMode);
  UpdateActions();
}

void TMapPrintDlg::MapSheetChanged() {
  const std::optional<double> scale = ReadDecimal(edScale->text().toStdString());
  if (!scale || edMapSheet->text().isEmpty()) return;
  try {
    std::string west, north, east, south;
    TUWindow window{};
    EvalNomenklatur(edMapSheet->text().toStdString().c_str(), *scale, &west, &north, &east, &south, &window);
    SetPrintWindow(window);
  } catch (const std::exception&) {
    ClearPrintWindow();
  }
}

void TMapPrintDlg::OutsideSettings(bool edit) {
  if (edit) OutsideTemplate.EditSettings();
  ExtraWidth = ExtraHeight = 0;
  const int scale = WholeScale(edScale->text());
  if (WindowValid && grpOutsideMap->Checked() && scale != 0 && services_) {
    // The decoration's size on the screen, as the picture destinations lay it out.
    CSimpleOutside measured;
    measured.Assign(OutsideTemplate);
    measured.Substitute(*services_, SheetName(), scale);
    const TDRect map{0, 0, 5, 5};
    TDRect frame{}, total{};
    measured.CalcLayout(nullptr, map, frame, total);
    const double mmPerDot = 1 / measured.DotsPerMmX;
    ExtraWidth = (total.Right - total.Left - 5) * mmPerDot;
    ExtraHeight = (total.Bottom - total.Top - 5) * mmPerDot;
  }
  UpdateActions();
}

bool TMapPrintDlg::Execute(CSDReportServices* services) {
  if (!services) return false;
  services_ = services;
  for (;;) {
    ModalState = kModalShown;
    UpdateActions();
    exec();
    if (ModalState != kModalPick) break;
    const PickRequest& pick = gbSize->Checked() ? OnPickSize : OnPickWindow;
    TUWindow window = PrintWindow;
    if (gbSize->Checked()) window.XMax = GroundWidth, window.YMax = GroundHeight;
    if (!pick || !pick(*this, window)) continue;
    SetPrintWindow(window);
    if (PrintedWidth != 0 && PrintedHeight != 0) {
      lbWidth->setText(Fixed3(PrintedWidth));
      lbHeight->setText(Fixed3(PrintedHeight));
    }
  }
  return ModalState == kModalPrinted;
}

void TMapPrintDlg::AskPick() {
  ModalState = kModalPick;
  done(QDialog::Rejected);
}

std::unique_ptr<TMapPrintDlg::Job> TMapPrintDlg::PrepareJob() {
  const std::optional<TUWindow> window =
      ReadCoordinates({edXMin->text(), edYMin->text(), edXMax->text(), edYMax->text()});
  WindowValid = window.has_value();
  if (!window) return nullptr;
  PrintWindow = *window;
  auto job = std::make_unique<Job>();
  job->window = *window;
  job->scale = WholeScale(edScale->text());
  if (job->scale == 0) return nullptr;
  job->left = DecimalOr(edXPos->text(), 0);
  job->top = DecimalOr(edYPos->text(), 0);
  job->textScale = DecimalOr(edTextScale->text(), 1.0);
  job->symbolScale = DecimalOr(edSymbolsScale->text(), 1.0);
  if (rbMapSheet->isChecked()) {
    NomenFrame.SetSheet(edMapSheet->text(), job->scale);
    job->frame = &NomenFrame;
  } else {
    job->frame = ChosenFrame();
  }
  if (grpOutsideMap->Checked()) {
    job->outside = std::make_unique<CSimpleOutside>();
    job->outside->Assign(OutsideTemplate);
    job->outside->Substitute(*services_, SheetName(), job->scale);
  }
  return job;
}

// The printed window's size at the screen's density: the page of the pictures.
TDrawArea TMapPrintDlg::ScreenPage(const Job& job) {
  TDeviceMeasure screen;
  screen.SetDevice(nullptr);
  return {(job.window.XMax - job.window.XMin) / job.scale * 1000,
          (job.window.YMax - job.window.YMin) / job.scale * 1000, screen.DotsPerMmX, screen.DotsPerMmY};
}

void TMapPrintDlg::acOKExecute() {
  std::unique_ptr<Job> job = PrepareJob();
  if (!job) return;
  const auto destination = static_cast<Destination>(cbDest->currentIndex());
  const bool done = destination == kPrinter ? PrintToPrinter(*job) : PrintToPicture(*job, destination);
  if (!done) return;
  ModalState = kModalPrinted;
  accept();
}

TDrawArea TMapPrintDlg::PrinterPage() {
  const double dotsPerMmX = DeviceDotsPerMm(&Printer), dotsPerMmY = Printer.logicalDpiY() / 25.4;
  return {Printer.width() / dotsPerMmX, Printer.height() / dotsPerMmY, dotsPerMmX, dotsPerMmY};
}

bool TMapPrintDlg::PrintToPrinter(Job& job) {
  // The set-up opens on the sheet the preview showed, or else on the smallest that holds the print:
  // never on the sheet an earlier print left on the printer.
  if (previewed_) {
    PutSheetOnPrinter(*previewed_, Printer);
  } else if (const std::optional<TPrintMisfit> need = MisfitOn(job, PrinterPage(), true)) {
    // The printer's sheet stays when it is of the format that holds the print and holds it so.
    const TPreviewSheet holding = StandardSheet(SheetHolding(*need));
    const std::optional<TPreviewSheet> current = StandardSheetOf(need->sheetWidth, need->sheetHeight);
    if (!current || current->format != holding.format || MisfitOn(job, PrinterPage()))
      PutSheetOnPrinter(holding, Printer);
  }
  previewed_.reset();
  QPrintDialog setup(&Printer, this);
  setup.setObjectName("PrinterSetupDlg");
  if (setup.exec() != QDialog::Accepted) return false;
  const TDrawArea page = PrinterPage();
  // A print that overruns the page says what would make it fit; the form stays for the change.
  if (const std::optional<TPrintMisfit> misfit = MisfitOn(job, page)) {
    ShowErrorBox(EMapDocument(MisfitText(*misfit).toStdString()), kSeverityError);
    return false;
  }
  PrintProgress progress(this, Document);
  PrintedFile file(Printer);
  // Every failure is shown here: none may pass through the dialog's event loop.
  try {
    // The whole print is drawn on a device like the printer first: a failure leaves no page.
    TNullPrintDevice rehearsal(Printer);
    {
      QPainter painter(&rehearsal);
      services_->PrintMapToDC(job.window, page, job.scale, job.left, job.top, job.textScale, job.symbolScale, painter,
                              job.frame, job.outside.get(), progress.Step("Подготовка на печата..."));
    }
    QPainter painter;
    if (!painter.begin(&Printer)) throw EMapDocument("Принтерът не може да започне печат.");
    try {
      services_->PrintMapToDC(job.window, page, job.scale, job.left, job.top, job.textScale, job.symbolScale, painter,
                              job.frame, job.outside.get(), progress.Step("Печат на картата..."));
    } catch (const EUserBreak&) {
      Printer.abort();
      throw;
    }
    painter.end();
    file.Commit();
  } catch (const EUserBreak&) {
    return false;  // stopped: the form stays for another try
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
  }
  return true;
}

bool TMapPrintDlg::PrintToPicture(Job& job, Destination destination) {
  const TDrawArea page = ScreenPage(job);
  TMetafile picture;
  const Drawn drawn = DrawPicture(job, page, picture);
  // A failure, shown, ends the form as a print does; a stop keeps it for another try.
  if (drawn != Drawn::kWhole) return drawn == Drawn::kFailed;
  if (destination == kFile) {
    QFileDialog save(this, "Изберете име на файл за запис на графиката", {}, "SVG файлове (*.svg)");
    save.setObjectName("SaveDlg");
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.setDefaultSuffix("svg");
    GridExportHooks::OpenInStartFolder(save);
    // A cancelled save is no print: the form stays for another try.
    if (save.exec() != QDialog::Accepted || save.selectedFiles().isEmpty()) return false;
    const std::string file = save.selectedFiles().first().toStdString();
    try {
      atomic_save::WriteWhole(file,
                              std::string_view(picture.Svg.constData(), static_cast<std::size_t>(picture.Svg.size())));
    } catch (const Exception& e) {
      ShowErrorBox(e, kSeverityError);  // names the file and the reason
      return false;
    }
    return true;
  }
  QImage image(picture.Width, picture.Height, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    QSvgRenderer(picture.Svg).render(&painter);
  }
  auto* data = new QMimeData;
  data->setData(kSvgMime, picture.Svg);
  data->setImageData(image);
  QApplication::clipboard()->setMimeData(data);
  return true;
}

TMapPrintDlg::Drawn TMapPrintDlg::DrawPicture(Job& job, const TDrawArea& page, TMetafile& picture) {
  PrintProgress progress(this, Document);
  try {
    services_->PrintMapToMetafile(job.window, page, job.scale, job.textScale, job.symbolScale, nullptr, job.frame,
                                  job.outside.get(), picture, progress.Step("Изчертаване на картата..."));
  } catch (const EUserBreak&) {
    return Drawn::kStopped;
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
    return Drawn::kFailed;
  }
  return Drawn::kWhole;
}

std::optional<TPrintMisfit> TMapPrintDlg::MisfitOn(Job& job, const TDrawArea& page, bool evenFitting) {
  const PrintLayout layout =
      LayOutOnPage(&Printer, job.window, page, job.scale, job.left, job.top, job.frame, job.outside.get());
  const TDRect& outer = layout.outer;
  // A dot of rounding is no overrun.
  const double right = outer.Right - 1, bottom = outer.Bottom - 1;
  if (!evenFitting && outer.Left >= 0 && outer.Top >= 0 && right <= page.Width * page.HorzRes &&
      bottom <= page.Height * page.VertRes)
    return std::nullopt;
  const QSizeF sheet = Printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
  TPrintMisfit misfit;
  misfit.mapWidth = (job.window.XMax - job.window.XMin) / job.scale * 1000;
  misfit.mapHeight = (job.window.YMax - job.window.YMin) / job.scale * 1000;
  misfit.needWidth = (outer.Right - std::min(0, outer.Left)) / page.HorzRes;
  misfit.needHeight = (outer.Bottom - std::min(0, outer.Top)) / page.VertRes;
  misfit.pageWidth = page.Width;
  misfit.pageHeight = page.Height;
  misfit.sheetWidth = sheet.width();
  misfit.sheetHeight = sheet.height();
  misfit.scale = job.scale;
  return misfit;
}

void TMapPrintDlg::acPrintPreviewExecute() {
  std::unique_ptr<Job> job = PrepareJob();
  if (!job) return;
  TPrintPreviewDlg preview(this, job->left, job->top);
  if (DrawPicture(*job, ScreenPage(*job), preview.Metafile()) != Drawn::kWhole) return;
  preview.exec();
  // The sheet the map was seen on is the sheet it prints on.
  previewed_ = preview.Sheet();
}
