// The automatic assignment sheet.
#include "app/gui/semantic/regulation/otr_win_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/regulation/regulation_assignment_run.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "app/gui/shell/map_view_commands.h"
#include "utils/message_box.h"

namespace {

// Numbers as the user types them, with a point or a comma.
std::optional<double> NumberIn(const QLineEdit* box) {
  bool ok = false;
  const double value = box->text().trimmed().replace(',', '.').toDouble(&ok);
  return ok ? std::optional(value) : std::nullopt;
}

QString Coordinate(double value) { return QString::number(value, 'f', 3); }

// The hourglass for the run, whichever way it ends.
struct WaitCursor {
  // Qt keeps override cursors on a stack, so each one set needs exactly one restore; that is also
  // why copying is disabled.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// A stopped run is reported with its counts too, only under another first line. Each failure
// follows on a line of its own.
std::string EndMessage(const TRegAssignRun& run) {
  std::string text = run.stopped ? "Отреждането прекъснато" : "Отреждането завърши";
  text += "\nРегулационни контури: " + std::to_string(run.contours) +
          "\nОтреждания: " + std::to_string(run.assignments) + "\nПридаваеми места: " + std::to_string(run.places);
  for (const std::string& failure : run.failures) text += "\n" + failure;
  return text;
}

}  // namespace

TOtrWinDlg::TOtrWinDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : CSDViewPageBase(owner, hostView, document),
      window_(dynamic_cast<RegulationSheetHost*>(hostView)),
      regulacia_(document->CurrentRegister<CSDRegulacia>()) {
  OtrWinSheet = MakePage("OtrWinDlg", "OtrWinSheet", "Автоматични отреждания", {kDesignWidth, kDesignHeight});
  auto* corners = new QGridLayout;
  // The three arrays run in step: the box at a position gets the name and label at the same
  // position.
  QLineEdit** const boxes[] = {&X1Edit, &Y1Edit, &X2Edit, &Y2Edit};
  const char* const names[] = {"X1Edit", "Y1Edit", "X2Edit", "Y2Edit"};
  const char* const labels[] = {"Xmin", "Ymin", "Xmax", "Ymax"};
  for (int b = 0; b < 4; ++b) {
    *boxes[b] = sheets::Edit(OtrWinSheet, names[b]);
    (*boxes[b])->setText("0.000");
    // Two corners per row, each a label with its box to the right: for b = 3, Y2Edit, that is row
    // 1 with the label in column 2 and the box in column 3. Column 4 is left for the button, which
    // spans both rows.
    corners->addWidget(new QLabel(labels[b], OtrWinSheet), b / 2, (b % 2) * 2);
    corners->addWidget(*boxes[b], b / 2, (b % 2) * 2 + 1);
  }
  SelectWindowButton = new QPushButton(OtrWinSheet);
  SelectWindowButton->setObjectName("SelectWindowButton");
  SelectWindowButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  SelectWindowButton->setToolTip("Графичен избор на прозорец");
  corners->addWidget(SelectWindowButton, 0, 4, 2, 1);
  DelOldCheckBox = new QCheckBox("Изтриване на старите отреждания", OtrWinSheet);
  DelOldCheckBox->setObjectName("DelOldCheckBox");
  edMinArea = sheets::Edit(OtrWinSheet, "edMinArea");
  edMinArea->setText("40");
  rbProcent = new QRadioButton("% от площта на контура", OtrWinSheet);
  rbProcent->setObjectName("rbProcent");
  // Radio buttons with the same parent exclude each other, so with one checked from the start
  // exactly one stays checked. Threshold can therefore test this one alone.
  rbProcent->setChecked(true);
  rbKvm = new QRadioButton("кв.м", OtrWinSheet);
  rbKvm->setObjectName("rbKvm");
  CalculateButton = new QPushButton("&Отреждания", OtrWinSheet);
  CalculateButton->setObjectName("CalculateButton");
  connect(SelectWindowButton, &QPushButton::clicked, this, [this] { SelectWindowButtonClick(); });
  connect(CalculateButton, &QPushButton::clicked, this, [this] { CalculateButtonClick(); });

  auto* layout = new QVBoxLayout(OtrWinSheet);
  layout->addLayout(corners);
  layout->addWidget(DelOldCheckBox);
  layout->addWidget(new QLabel("Минимална площ за отреждане:", OtrWinSheet));
  layout->addWidget(edMinArea);
  layout->addWidget(rbProcent);
  layout->addWidget(rbKvm);
  layout->addStretch();
  layout->addWidget(CalculateButton, 0, Qt::AlignRight);
}

// Lets the user pick the window on a map view and copies it into the boxes. Without a view or its
// commands, or when the pick returns false, the boxes keep their text, but the sheet's own view is
// still activated again at the end.
void TOtrWinDlg::SelectWindowButtonClick() {
  if (!window_ || !window_->Documents().Frame) return;
  CDocViewBase* view = window_->Documents().Frame->ActiveOrNewMapView();
  TUWindow picked{};
  if (auto* commands = view ? view->MapCommands() : nullptr;
      commands && commands->InputWindow("Посочете прозорец", picked)) {
    // The axes are exchanged here: the X boxes take the picked window's Y values and the Y boxes
    // its X values. A pick with XMin 10 and YMin 20 shows "20.000" in X1Edit and "10.000" in
    // Y1Edit. Window() makes the opposite exchange, so the two must be changed together.
    X1Edit->setText(Coordinate(picked.YMin));
    Y1Edit->setText(Coordinate(picked.XMin));
    X2Edit->setText(Coordinate(picked.YMax));
    Y2Edit->setText(Coordinate(picked.XMax));
  }
  window_->HostingView().Activate();
}

// Puts the number and its unit into one value by the sign: 40 with the percent button gives -40,
// with the square metres button 40.
std::optional<double> TOtrWinDlg::Threshold() {
  const std::optional<double> area = NumberIn(edMinArea);
  // A typed minus is refused because the sign carries the unit. The box is cleared and focused for
  // a new entry, and the empty result tells Run to stop.
  if (!area || *area < 0) {
    QApplication::beep();
    edMinArea->clear();
    edMinArea->setFocus();
    return std::nullopt;
  }
  return rbProcent->isChecked() ? -*area : *area;
}

// A corner that is empty or not a number counts as 0, without the beep that a wrong area gets.
TUWindow TOtrWinDlg::Window() const {
  auto value = [](const QLineEdit* box) { return NumberIn(box).value_or(0); };
  return {value(Y1Edit), value(X1Edit), value(Y2Edit), value(X2Edit)};
}

// Without a regulation window or its frame the run goes on with no progress object, so Run must
// accept null.
void TOtrWinDlg::CalculateButtonClick() {
  CDocFrameBase* frame = window_ ? window_->Documents().Frame : nullptr;
  Run(frame ? frame->GetProgress() : nullptr);
}

// The threshold is checked before anything starts, so a wrong area neither changes the cursor nor
// touches the register.
void TOtrWinDlg::Run(TProgressMngrBase* progress) {
  const std::optional<double> threshold = Threshold();
  if (!threshold) return;
  TRegAssignRun run;
  try {
    // Lives only inside the try block, so the normal cursor is back before either the error box or
    // the end message opens.
    const WaitCursor wait;
    run = AssignInWindow(regulacia_, Window(), *threshold, DelOldCheckBox->isChecked(), progress);
  } catch (const std::exception& e) {
    // After an exception run holds no result, so the method leaves without the end message. A run
    // that the user stopped returns normally instead and is reported below.
    ShowErrorBox(e, kSeverityError);
    return;
  }
  MessageBoxes::Show(EndMessage(run), "", MessageBoxes::MB_OK | MessageBoxes::MB_ICONINFORMATION);
}
