// The map information dialog and the layer folders it offers to the repair.
#include "app/gui/shell/map_info_dlg.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/core/document/layer_kind_table.h"
#include "app/gui/shell/maps_list.h"
#include "utils/message_box.h"

namespace fs = std::filesystem;
using namespace MessageBoxes;

namespace {
constexpr int kPathWidth = 320;  // room for a map path of a few folders
// A line box's size hint is made for 17 characters "x"; the cursor after the last character takes a
// pixel or two; the dialog's frame and margins stay on the screen.
constexpr int kHintCharacters = 17, kCursorRoom = 4, kScreenRoom = 80;
}  // namespace

std::vector<RepairLayer> MapRepairLayers(const std::string& mapPath) {
  std::vector<RepairLayer> layers;
  std::error_code ec;
  for (const TLayerKind& kind : LayerKindTable) {
    const std::string folder = mapPath + kind.folder;
    if (fs::is_directory(folder, ec)) layers.push_back({kind.name, folder, folder + kSemanticFolder});
  }
  return layers;
}

TMapInfoDlg::TMapInfoDlg(QWidget* owner, const std::string& path, const CDocManager& documents, ShellWindows& windows)
    : QDialog(owner, Qt::Tool), MapPath(path), documents_(documents), windows_(windows) {
  setObjectName("TMapInfoDlg");
  setWindowTitle("За тази карта");
  auto* label = new QLabel("Местоположение:", this);
  edPath = new QLineEdit(QString::fromStdString(MapPath), this);
  edPath->setObjectName("edPath");
  edPath->setReadOnly(true);
  // The whole path shows, as wide as the screen lets the dialog be; the box's own hint holds its frame
  // and margins around the characters it is made for.
  const QFontMetrics metrics = edPath->fontMetrics();
  const int frame = edPath->sizeHint().width() - metrics.horizontalAdvance(QString(kHintCharacters, 'x'));
  const int whole = metrics.horizontalAdvance(edPath->text()) + frame + kCursorRoom;
  edPath->setMinimumWidth(std::clamp(whole, kPathWidth, screen()->availableGeometry().width() - kScreenRoom));
  QPalette face = edPath->palette();
  face.setColor(QPalette::Base, face.color(QPalette::Button));
  edPath->setPalette(face);
  edPath->setCursorPosition(0);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  bnRepairDB = new QPushButton("Поправка на БД...", this);
  bnRepairDB->setObjectName("bnRepairDB");
  bnRepairDB->setAutoDefault(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(edPath);
  layout->addWidget(line);
  layout->addWidget(bnRepairDB, 0, Qt::AlignRight);
  connect(bnRepairDB, &QPushButton::clicked, this, &TMapInfoDlg::RepairDB);
}

void TMapInfoDlg::RepairDB() {
  std::error_code ec;
  if (!fs::is_directory(MapPath, ec)) {
    Show("Картата не може да бъде намерена.", "Грешка", MB_OK | MB_ICONERROR);
    return;
  }
  if (IsOpenMap(documents_, MapPath)) {
    Show("Картата е отворена. Затворете я, за да поправите базите данни на слоевете ѝ.", "Внимание",
         MB_OK | MB_ICONWARNING);
    return;
  }
  const std::vector<RepairLayer> layers = MapRepairLayers(MapPath);
  if (layers.empty()) {
    Show("Празен списък със слоеве.", "Грешка", MB_OK | MB_ICONERROR);
    return;
  }
  windows_.Open(Windows::kLayerRepair, this, layers);
}
