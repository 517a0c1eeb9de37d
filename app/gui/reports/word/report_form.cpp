// The report dialog base and the flow of every Word document.
#include "app/gui/reports/word/report_form.h"

#include <QApplication>
#include <QBuffer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

#include "app/core/base/config/config.h"
#include "app/core/base/helpers/file_names.h"
#include "app/core/base/structured_text/si_record.h"
#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/map_document.h"
#include "app/gui/reports/word/map_reports.h"
#include "formkit/desktop_open.h"
#include "formkit/grid_fit.h"
#include "layerstore/prim_kind.h"
#include "utils/atomic_save.h"
#include "utils/message_box.h"
#include "utils/write_failure.h"

namespace {

// Runs the dialog behind a Word report and turns its template into a saved document. The
// constructor reads the template's settings and gives the grid a row for each free field. Execute
// shows the dialog and returns why it closed; after a wish to pick on the map, the next Execute
// takes the picked object before showing the dialog again. Print has FillDocument make the
// picture, load the template and fill it, then saves the file and opens it. Derived dialogs join
// in through virtual steps such as DrawPicture and FillBookmarks, so the order inside FillDocument
// is what they rely on.
constexpr double kInchesPerMm = 0.0393700787;
// The free fields the grid shows without scrolling.
constexpr int kShownUserFields = 8;
constexpr long long kEmuPerMm = 36000;
// The map's user attributes the documents show.
constexpr int kMunicipality = 0, kProvince = 2;

// The first snprintf only measures, the second writes. For "x: %s" with "ab" the length is 5, and
// the extra byte allowed in the second call is the string's own terminator. The format must hold
// exactly one %s; a failed measurement gives an empty text.
std::string Formatted(const char* format, const std::string& text) {
  const int length = std::snprintf(nullptr, 0, format, text.c_str());
  std::string out(static_cast<std::size_t>(std::max(length, 0)), '\0');
  std::snprintf(out.data(), out.size() + 1, format, text.c_str());
  return out;
}

// One opener shared by all the dialogs, created on first use. SetOpenDocument replaces it and
// TellSaved calls it.
TWordReportForm::OpenDocument& Opener() {
  static TWordReportForm::OpenDocument open = desktop_open::OpenWritten;
  return open;
}

// Restores the cursor however the print ends.
class HourglassCursor {
public:
  HourglassCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Handles waiting events at once, so the cursor can change before the long work blocks the
    // event loop.
    QApplication::processEvents();
  }
  // Override cursors form a stack and this removes one entry, so a copy of the object would remove
  // one too many; hence the deleted copies.
  ~HourglassCursor() { QApplication::restoreOverrideCursor(); }
  HourglassCursor(const HourglassCursor&) = delete;
  HourglassCursor& operator=(const HourglassCursor&) = delete;
};

// Removes the scratch file however the document ends.
class ScratchFile {
public:
  // The file need not exist yet: the object is made before the write, so a write that fails
  // halfway is cleaned up too.
  explicit ScratchFile(std::filesystem::path file) : file_(std::move(file)) {}
  ~ScratchFile() {
    // The form with an error code does not throw, which matters in a destructor that may run while
    // another exception is on its way.
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const std::filesystem::path& Path() const { return file_; }

private:
  std::filesystem::path file_;
};

}  // namespace

// --- the base ----------------------------------------------------------------------------------

TSDReportForm::TSDReportForm(QWidget* owner, CSDReportServicesImp& services)
    : QDialog(owner), ReportServices(services) {}

void TSDReportForm::SetLastPrimitive(int info) { ReportServices.SetLastPrimitive(prim_kind::Polygon, info); }

void TSDReportForm::SetLastWindow(const TUWindow* window) { ReportServices.SetLastWindow(window); }

// --- the Word dialog ---------------------------------------------------------------------------

TWordReportForm::OpenDocument TWordReportForm::SetOpenDocument(OpenDocument open) {
  // The previous opener goes back to the caller, who can restore it later. An empty function is
  // allowed: TellSaved then treats the document as not opened.
  OpenDocument before = std::move(Opener());
  Opener() = std::move(open);
  return before;
}

TWordReportForm::TWordReportForm(QWidget* owner, int templateIndex, CSDReportServicesImp& services, PickKind pick)
    : TSDReportForm(owner, services),
      templateIndex_(templateIndex),
      template_(CMapReports::Of(*services.GetDocument()).Templates().GetTemplate(templateIndex)),
      pick_(pick) {
  setWindowTitle(QString::fromStdString(template_.Title));
  // FillDocument sets names such as NasMiasto without asking whether the template has them.
  report_.IgnoreMissing = true;
  auto* layout = new QVBoxLayout(this);
  content_ = new QVBoxLayout;
  layout->addLayout(content_);
  userFields_ = new QTableWidget(0, 2, this);
  userFields_->setObjectName("UserFields");
  userFields_->setHorizontalHeaderLabels({"Поле", "Стойност"});
  userFields_->verticalHeader()->hide();
  layout->addWidget(userFields_);
  // One row per free field of the template: its caption, and the user's text.
  const CSISection& fields =
      CMapReports::Of(*services.GetDocument()).Templates().GetTemplateSection(templateIndex).FindSection("UserFields");
  if (!fields.IsInvalid()) {
    for (const auto& child : fields.Children()) {
      // The row number follows the position in the section, counting children that are not records
      // as well. FillDocument counts in the same way, and the two must stay in step or texts would
      // land in the wrong fields.
      const int row = userFields_->rowCount();
      userFields_->insertRow(row);
      const std::string caption = child->IsRecord() ? static_cast<const CSIRecord&>(*child).GetValue() : child->Name();
      auto* item = new QTableWidgetItem(QString::fromStdString(caption));
      // The caption is for reading; only the second column takes text.
      item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      userFields_->setItem(row, 0, item);
      // An empty item is made at once, so FillDocument finds one to read even if the user typed
      // nothing.
      userFields_->setItem(row, 1, new QTableWidgetItem());
    }
  }
  auto* buttons = new QHBoxLayout;
  pickButton_ = new QPushButton("Избор...", this);
  printButton_ = new QPushButton("Печат", this);
  closeButton_ = new QPushButton("Затвори", this);
  buttons->addWidget(pickButton_);
  buttons->addStretch();
  buttons->addWidget(printButton_);
  buttons->addWidget(closeButton_);
  layout->addLayout(buttons);
  connect(pickButton_, &QPushButton::clicked, this, [this] {
    // The result must be set before accept(), because Execute returns it as soon as the dialog
    // ends.
    result_ = kWantsMap;
    accept();
  });
  connect(closeButton_, &QPushButton::clicked, this, [this] {
    result_ = kClosed;
    reject();
  });
  // Printing leaves the dialog open, so the user can change the options and print again.
  connect(printButton_, &QPushButton::clicked, this, [this] { Print(); });
}

// Without a new polygon or geoset the earlier one stays valid and ObjectPicked is not called. When
// it is called, the picked value and hasObject_ are already set.
void TWordReportForm::TakePick() {
  bool found = false;
  switch (pick_) {
    case PickKind::kPolygon: found = ReportServices.GetLastPolygon(PickedInfo); break;
    case PickKind::kGeoset: found = ReportServices.GetLastGeoset(PickedInfo); break;
    case PickKind::kWindow:
      found = ReportServices.GetLastWindow(PickedWindow);
      // A pick that gave no window forgets the last one: "Печат" waits for a new window.
      if (!found) hasObject_ = false;
      break;
  }
  if (!found) return;
  hasObject_ = true;
  ObjectPicked();
}

void TWordReportForm::showEvent(QShowEvent* event) {
  if (!userFields_->isHidden()) {
    grid_fit::FitColumns(*userFields_);
    // Three fields show three rows; twelve show eight, and the rest are reached by scrolling.
    grid_fit::ShowRows(*userFields_, std::min(userFields_->rowCount(), kShownUserFields));
  }
  TSDReportForm::showEvent(event);
}

int TWordReportForm::Execute(int) {
  // Tested before the reset below, which would otherwise erase the wish to pick. The print button
  // is set after it, since a new object can change CanPrint.
  if (result_ == kWantsMap) TakePick();
  // The close box gives "closed".
  result_ = kClosed;
  printButton_->setEnabled(CanPrint());
  exec();
  return result_;
}

// The drawing fields keep their values between calls, so a derived dialog sets them before coming
// here, as TPolygonSketchForm does.
void TWordReportForm::DrawPicture(TMetafile& picture, const TDrawArea& area, int& scale) {
  ReportServices.DrawPolygonSketch(PickedInfo, area, Hatch, Border, PointNumbers, SideLengths, template_.Scales.data(),
                                   scale, picture, HatchColour);
}

std::string TWordReportForm::PicturePng(int& scale) {
  // The size is in millimetres and the resolution in pixels per millimetre: a screen of 96 dpi
  // gives about 3.78.
  const TDrawArea area{static_cast<double>(template_.ImageWidth), static_cast<double>(template_.ImageHeight),
                       logicalDpiX() * kInchesPerMm, logicalDpiY() * kInchesPerMm};
  TMetafile picture;
  DrawPicture(picture, area, scale);
  // The picture drawn again at the print resolution from its vector form.
  const int width = static_cast<int>(std::lround(area.Width * kInchesPerMm * kPictureDpi));
  // Millimetres become inches, then pixels: at 300 dpi a height of 100 mm would give 1181. The
  // lower limit of 1 below avoids an image with no size.
  const int height = static_cast<int>(std::lround(area.Height * kInchesPerMm * kPictureDpi));
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  // The PNG stores its resolution per metre and an inch is 0.0254 m, so 300 dpi would be 11811.
  image.setDotsPerMeterX(static_cast<int>(std::lround(kPictureDpi / 0.0254)));
  image.setDotsPerMeterY(image.dotsPerMeterX());
  // A new image holds undefined pixels and this format has no transparency, so whatever the
  // drawing leaves bare must be painted first.
  image.fill(Qt::white);
  QSvgRenderer renderer(picture.Svg);
  if (!renderer.isValid()) throw Exception("Картината е празна.");
  {
    // The inner block ends the painter before the image is encoded.
    QPainter painter(&image);
    renderer.render(&painter);
  }
  // Made in memory and written whole through a checked write: the image writer's own file reports
  // no write that a full disk refused, and what it read back would be a cut picture.
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) throw Exception("Картината не може да се запише като PNG.");
  const ScratchFile file(MakeTempFileName(".png"));
  std::error_code made;
  std::filesystem::create_directories(file.Path().parent_path(), made);
  if (made) write_failure::Throw(made.value(), file.Path().parent_path().string());
  std::string png(encoded.constData(), static_cast<std::size_t>(encoded.size()));
  atomic_save::WriteWhole(file.Path(), png);
  // The bytes are returned from memory, so the document does not depend on the scratch file, which
  // is removed on return.
  return png;
}

void TWordReportForm::FillDocument() {
  std::string png;
  int scale = 0;
  // The picture comes first: if it fails, no template has been loaded yet. Its bytes and scale are
  // kept until the bookmark is filled further down.
  if (HasPicture()) {
    try {
      png = PicturePng(scale);
    } catch (const std::exception& e) {
      throw Exception(Formatted("Грешка при създаване на временен EMF файл за графика: %s", e.what()));
    }
  }
  if (!report_.LoadTemplate(template_.DocPath))
    throw Exception(Formatted("Грешка при зареждане на шаблона за документа: %s", template_.DocPath));
  const CSISection& fields = CMapReports::Of(*ReportServices.GetDocument())
                                 .Templates()
                                 .GetTemplateSection(templateIndex_)
                                 .FindSection("UserFields");
  if (!fields.IsInvalid()) {
    int row = 0;
    for (const auto& child : fields.Children()) {
      if (child->IsRecord() && WritesUserField(child->Name()) && userFields_->item(row, 1))
        report_.SetBmkText(child->Name(),
                           UserFieldText(child->Name(), userFields_->item(row, 1)->text().toStdString()));
      // Also counts the children that were skipped, to stay level with the rows made in the
      // constructor.
      ++row;
    }
  }
  const CMapDocument& document = *ReportServices.GetDocument();
  report_.SetBmkText("NasMiasto", document.Name);
  report_.SetBmkText("Obshtina", document.UserAttributes[kMunicipality]);
  report_.SetBmkText("Oblast", document.UserAttributes[kProvince]);
  FillBookmarks(report_);
  docx::DocxTemplate& docx = *report_.Document();
  // Linked fields are resolved from the template's folder, not from the folder where the report is
  // saved.
  const std::filesystem::path linkedFrom = std::filesystem::path(template_.DocPath).parent_path();
  // The update runs at most once, here or at the end, as LinkedFields() decides; the later place
  // also covers what FillBookmarksAfterPicture has written.
  if (LinkedFields() == LinkedFieldPass::kBeforePicture) docx.UpdateLinkedFields(linkedFrom);
  if (HasPicture() && report_.Exists("Image")) {
    // Word measures in EMU, 36000 to the millimetre, so 150 mm becomes 5400000. The constant is a
    // long long, which keeps the product from overflowing an int.
    docx.InsertPicture("Image", png, template_.ImageWidth * kEmuPerMm, template_.ImageHeight * kEmuPerMm, true);
    report_.SetBmkText("Scale", "1 : " + std::to_string(scale));
  }
  FillBookmarksAfterPicture(report_);
  if (LinkedFields() == LinkedFieldPass::kAfterPicture) docx.UpdateLinkedFields(linkedFrom);
}

// Where the documents went is said in any case; a box says it when no program shows them.
void TWordReportForm::TellSaved(const std::filesystem::path& saved, const std::string& said,
                                const std::string& noProgram) {
  // An empty opener counts as not opened and is not called.
  const bool opened = Opener() && Opener()(saved);
  if (CDocFrameBase* frame = ReportServices.Documents().Frame) frame->ShowStatusText(said);
  if (!opened)
    MessageBoxes::Show(said + noProgram, "Информация", MessageBoxes::MB_OK | MessageBoxes::MB_ICONINFORMATION);
}

// Any standard exception from filling, saving or opening ends here as a message and false, so
// nothing of the kind reaches the button's handler.
bool TWordReportForm::Print() {
  const HourglassCursor hourglass;
  try {
    FillDocument();
    const std::filesystem::path folder = ReportServices.GetDocument()->Configuration().ReportsPath;
    // An existing folder is no error; one that cannot be made throws and is reported below.
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = MakeReportFilePath(folder, CurrentDateTime(), ".docx");
    report_.SaveAs(file);
    TellSaved(file, desktop_open::SavedInText(file), desktop_open::kNoProgram);
    return true;
  } catch (const std::exception& e) {
    // Drops the partly filled document before the message, so the next attempt starts from the
    // template again.
    report_.Close();
    MessageBoxes::Show(e.what(), "", MessageBoxes::MB_OK);
    return false;
  }
}
