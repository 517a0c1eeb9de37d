// The decoration's settings dialog.
#include "app/gui/reports/print/map_outside_dlg.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/core/base/helpers/error_box.h"
#include "app/gui/reports/print/out_file.h"
#include "formkit/grid_export_hooks.h"

namespace {

constexpr const char* kFilter = "Извънкартно оформление (*.out)";
constexpr int kMaxPoints = 36;
constexpr std::array<const char*, 6> kEditNames = {"edUpperLeft", "edUpperMiddle", "edUpperRight",
                                                   "edDownLeft",  "edDownMiddle",  "edDownRight"};

// The title that the first upper-middle line shows while the decoration has none.
QFont TitleFont() {
  QFont font("Times New Roman", kMaxPoints);
  font.setBold(true);
  return font;
}

QPushButton* Button(QWidget* parent, const char* text, const char* name) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

// Keeps a reference to the caller's blocks, which must therefore outlive the dialog. The edits are
// created empty except for the title; the stored lines come in only when the dialog is shown.
TMapOutsideDlg::TMapOutsideDlg(TOutsideBlocks& blocks, QWidget* parent)
    : QDialog(parent), blocks_(blocks), titleFont_(TitleFont()), titleText_("КАДАСТРАЛНА КАРТА") {
  setObjectName("TMapOutsideDlg");
  setWindowTitle("Текстове за извънкартно оформление");
  // With CustomizeWindowHint only the hints listed apply, so the window has a title bar but asks
  // for no close button or system menu.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  resize(491, 448);
  auto* layout = new QVBoxLayout(this);
  for (int half = 0; half < 2; ++half) {
    auto* group = new QGroupBox(half == 0 ? "Горни надписи" : "Долни надписи", this);
    auto* grid = new QGridLayout(group);
    const char* columns[] = {"Ляво: ", "Среда: ", "Дясно:"};
    for (int column = 0; column < 3; ++column) {
      grid->addWidget(new QLabel(columns[column], group), 0, column * 2);
      const int block = half * 3 + column;
      for (int line = 0; line < 3; ++line) {
        const auto index = static_cast<std::size_t>(block * 3 + line);
        auto* edit = new QLineEdit(group);
        edit->setObjectName(QString(kEditNames[static_cast<std::size_t>(block)]) + QString::number(line + 1));
        auto* button = new QToolButton(group);
        button->setObjectName("SpeedButton" + QString::number(index + 1));
        button->setAutoRaise(true);
        button->setText("F");
        button->setToolTip("Шрифт");
        // Row 0 holds the column labels, so lines start at row 1. Each block takes two grid
        // columns, the edit in the even one and its font button in the odd one.
        grid->addWidget(edit, line + 1, column * 2);
        grid->addWidget(button, line + 1, column * 2 + 1);
        Edits[index] = edit;
        FontButtons[index] = button;
        // The index is captured by value because it ends with this pass of the loop, while the
        // click comes later.
        connect(button, &QToolButton::clicked, this, [this, index] { SpeedButton1Click(static_cast<int>(index)); });
      }
    }
    layout->addWidget(group);
  }
  // The title shown while the decoration has none, from the form itself.
  Edit(1, 0)->setText(titleText_);
  Edit(1, 0)->setFont(titleFont_);
  auto* row = new QHBoxLayout;
  bnSave = Button(this, "Съхрани", "bnSave");
  bnLoad = Button(this, "Зареди", "bnLoad");
  bnOK = Button(this, "OK", "bnOK");
  bnOK->setDefault(true);
  bnCancel = Button(this, "Отказ", "bnCancel");
  row->addWidget(bnSave);
  row->addWidget(bnLoad);
  row->addStretch();
  row->addWidget(bnOK);
  row->addWidget(bnCancel);
  layout->addLayout(row);
  connect(bnOK, &QPushButton::clicked, this, [this] { bnOKClick(); });
  connect(bnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(bnSave, &QPushButton::clicked, this, [this] { bnSaveClick(); });
  connect(bnLoad, &QPushButton::clicked, this, [this] { bnLoadClick(); });
}

// The edits are filled before the base class handles the event, from whatever the blocks hold at
// that moment.
void TMapOutsideDlg::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

// The title is the upper middle block's first line.
void TMapOutsideDlg::FormShow() { ShowBlocks(blocks_, blocks_[1].Texts[0].isEmpty()); }

// Copies texts and fonts into the edits. With keepTitle the first upper-middle edit is left alone,
// so an empty stored title does not wipe the default one. A block's Count must not exceed 3, or
// Edit() would reach into the next block's edits.
void TMapOutsideDlg::ShowBlocks(const TOutsideBlocks& blocks, bool keepTitle) {
  for (std::size_t b = 0; b < blocks.size(); ++b)
    for (int line = 0; line < blocks[b].Count; ++line) {
      if (keepTitle && b == 1 && line == 0) continue;
      QLineEdit* edit = Edit(static_cast<int>(b), line);
      edit->setText(blocks[b].Texts[static_cast<std::size_t>(line)]);
      edit->setFont(blocks[b].Fonts[static_cast<std::size_t>(line)]);
    }
}

// Reads what the edits show, so a default title left untouched is returned as a real text and gets
// stored on OK or saved to a file.
TOutsideBlocks TMapOutsideDlg::EditedBlocks() const {
  TOutsideBlocks blocks;
  for (std::size_t b = 0; b < blocks.size(); ++b)
    for (int line = 0; line < blocks[b].Count; ++line) {
      const QLineEdit* edit = Edit(static_cast<int>(b), line);
      blocks[b].Texts[static_cast<std::size_t>(line)] = edit->text();
      blocks[b].Fonts[static_cast<std::size_t>(line)] = edit->font();
    }
  return blocks;
}

void TMapOutsideDlg::SpeedButton1Click(int index) {
  QLineEdit* edit = Edits[static_cast<std::size_t>(index)];
  bool accepted = false;
  // The dialog opens on the line's current font; cancelling leaves that font as it was.
  QFont chosen = QFontDialog::getFont(&accepted, edit->font(), this, "Шрифт", QFontDialog::DontUseNativeDialog);
  if (!accepted) return;
  // The font list offers sizes up to 36 points.
  if (chosen.pointSize() > kMaxPoints) chosen.setPointSize(kMaxPoints);
  edit->setFont(chosen);
}

void TMapOutsideDlg::bnOKClick() {
  // The only write to the caller's blocks; it comes before accept() so that they are already up to
  // date when the dialog closes.
  blocks_ = EditedBlocks();
  accept();
}

// Saves the lines as currently edited, without needing OK first and without changing the
// decoration.
void TMapOutsideDlg::bnSaveClick() {
  QFileDialog dialog(this, {}, {}, kFilter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setObjectName("dlgSave");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("out");
  GridExportHooks::OpenInStartFolder(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // The failure is shown here because exceptions must not pass from a slot through Qt's event
  // loop.
  try {
    WriteOutFile(dialog.selectedFiles().first().toStdString(), EditedBlocks());
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

void TMapOutsideDlg::bnLoadClick() {
  QFileDialog dialog(this, {}, {}, kFilter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setObjectName("dlgLoad");
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix("out");
  GridExportHooks::OpenInStartFolder(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // Reading goes into a copy of the current edits, so a failure halfway leaves the form unchanged.
  TOutsideBlocks blocks = EditedBlocks();
  try {
    ReadOutFile(dialog.selectedFiles().first().toStdString(), blocks);
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
    return;
  }
  // An empty title in the file replaces the shown one, unlike on opening. The decoration itself
  // still waits for OK.
  ShowBlocks(blocks, false);
}
