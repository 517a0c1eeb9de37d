// The configuration dialog: its four tabs, the browse buttons, the colour panel and OK.
#include "app/gui/shell/cfg_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <filesystem>
#include <system_error>

#include "app/core/base/config/config.h"
#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/map_document.h"
#include "app/gui/shell/clf_editor_dlg.h"
#include "utils/message_box.h"
#include "utils/qt_text.h"

namespace {

namespace fs = std::filesystem;
using namespace MessageBoxes;

constexpr unsigned kSystemColorFlag = 0x80000000u;  // a colour of the desktop world naming a system colour
constexpr int kColorByte = 0xFF;
constexpr int kGreenShift = 8, kBlueShift = 16;

void CfgNotice(const std::string& text) { Show(text, "", MB_OK | MB_ICONINFORMATION); }

}  // namespace

QColor TCfgDlg::PaintedColor(int setting) {
  const auto bits = static_cast<unsigned>(setting);
  if (bits & kSystemColorFlag) return QApplication::palette().color(QPalette::Button);
  return QColor(setting & kColorByte, (setting >> kGreenShift) & kColorByte, (setting >> kBlueShift) & kColorByte);
}

int TCfgDlg::StoredColor(const QColor& color) {
  return color.red() | color.green() << kGreenShift | color.blue() << kBlueShift;
}

TCfgDlg::TCfgDlg(QWidget* owner, CConfig& config, CDocManager& documents)
    : QDialog(owner), KeysHeld(&QGuiApplication::queryKeyboardModifiers), config_(config), documents_(documents) {
  setupUi(this);
  ConnectForm();
}

void TCfgDlg::ConnectForm() {
  pnColor->installEventFilter(this);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(MapRootBrwose, &QPushButton::clicked, this, [this] { BrowseMapsRoot(); });
  connect(ClfBtn, &QPushButton::clicked, this, [this] {
    fs::path folder;
    try {
      folder = config_.Folders().FolderToChange("Clf");
    } catch (const std::exception& e) {
      ShowErrorBox(e, kSeverityError);
      return;
    }
    TClfEditorDlg editor(this, folder);
    editor.exec();
  });
  connect(btnOpenDBundle, &QPushButton::clicked, this, [this] { BrowseBundle(edDisplayBundle); });
  connect(btnOpenPBundle, &QPushButton::clicked, this, [this] { BrowseBundle(edPrintBundle); });
  connect(btnDefault, &QPushButton::clicked, this, [this] { SetPanelColor(CConfig::kButtonFaceColor); });
}

void TCfgDlg::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

// Clicks on the colour panel choose its colour.
bool TCfgDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pnColor && event->type() == QEvent::MouseButtonRelease) {
    ChooseColor();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TCfgDlg::FormShow() {
  Pages->setCurrentIndex(static_cast<int>(TCfgTab::Map));
  MapsRootDirEdit->setText(QtText(config_.MapsRootPath));
  edMinIsectArea->setText(QtText(DecimalText(config_.MinIntersectionArea)));
  edMinDx->setText(QtText(DecimalText(config_.MinDx)));
  edMinPix->setText(QString::number(config_.PixMin));
  SetPanelColor(config_.PanelColor);
  cbDrawHint->setChecked(config_.LocatorHint);
  cbCoords->setChecked(config_.LocatorCoords);
  edDisplayBundle->setText(QtText(config_.DisplayBundles));
  edPrintBundle->setText(QtText(config_.PrintBundles));
  constexpr Qt::KeyboardModifiers kSpecialKeys = Qt::ControlModifier | Qt::ShiftModifier;
  const bool special = (KeysHeld() & kSpecialKeys) == kSpecialKeys;
  grpSpecial->setVisible(special);
  grpSpecial->setEnabled(special);
}

void TCfgDlg::SetPanelColor(int setting) {
  panelColor_ = setting;
  QPalette palette = pnColor->palette();
  palette.setColor(QPalette::Window, PaintedColor(setting));
  pnColor->setPalette(palette);
}

void TCfgDlg::BrowseMapsRoot() {
  const QString folder = QFileDialog::getExistingDirectory(
      this, {}, MapsRootDirEdit->text(), QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  if (!folder.isEmpty()) MapsRootDirEdit->setText(folder);
}

void TCfgDlg::BrowseBundle(QLineEdit* edit) {
  QFileDialog dialog(this, "Зареждане на характеристики", {}, "Ini Files (*.ini)");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setDefaultSuffix("ini");
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    edit->setText(dialog.selectedFiles().first());
}

void TCfgDlg::ChooseColor() {
  const QColor chosen = QColorDialog::getColor(PaintedColor(panelColor_), this, {}, QColorDialog::DontUseNativeDialog);
  if (chosen.isValid()) SetPanelColor(StoredColor(chosen));
}

TCfgTexts TCfgDlg::Texts() const {
  return {MapsRootDirEdit->text().toStdString(),
          edMinIsectArea->text().toStdString(),
          edMinPix->text().toStdString(),
          edMinDx->text().toStdString(),
          edDisplayBundle->text().toStdString(),
          edPrintBundle->text().toStdString(),
          panelColor_,
          cbDrawHint->isChecked(),
          cbCoords->isChecked()};
}

std::optional<TCfgRefusal> TCfgDlg::EnsureFolder(const std::string& folder) {
  std::error_code error;
  if (fs::is_directory(folder, error)) return std::nullopt;
  if (Show("Пътят '" + folder + "' не съществува. Желаете ли да бъде създаден?", "Въпрос",
           MB_YESNO | MB_ICONQUESTION) != IDYES)
    return TCfgRefusal{};
  fs::create_directories(folder, error);
  if (!error && fs::is_directory(folder, error)) return std::nullopt;
  return TCfgRefusal{TCfgTab::Map, TCfgEdit::MapsRoot,
                     "Пътят '" + folder + "' не може да бъде създаден. Проверете дали е правилен."};
}

void TCfgDlg::Refuse(const TCfgRefusal& refusal) {
  if (!refusal.Text.empty()) CfgNotice(refusal.Text);
  if (!refusal.Tab) return;
  Pages->setCurrentIndex(static_cast<int>(*refusal.Tab));
  QLineEdit* const edits[] = {MapsRootDirEdit, edMinIsectArea, edMinPix, edMinDx};
  edits[static_cast<int>(refusal.Edit)]->setFocus();
}

void TCfgDlg::OKBtnClick() {
  const TCfgSettings before = TCfgSettings::Of(config_);
  const auto outcome =
      ReadCfgTexts(Texts(), before, [this](const std::string& folder) { return EnsureFolder(folder); });
  if (const auto* refused = std::get_if<TCfgRefusal>(&outcome)) return Refuse(*refused);
  std::get<TCfgSettings>(outcome).StoreInto(config_);
  // Saved before the open map reloads its bundles: a failed save then changes nothing at all.
  if (!config_.Save()) {
    before.StoreInto(config_);
    return CfgNotice("Грешка при съхраняване на конфигурационните данни.");
  }
  if (CMapDocument* document = documents_.Document.get()) {
    try {
      document->LoadBundles();
    } catch (const std::exception&) {
      // A bundle file that cannot be read leaves the map with the bundles it had; the settings stay saved.
    }
  }
  accept();
}
