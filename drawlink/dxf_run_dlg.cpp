// The shared part of the DXF dialogs: the list's buttons, the gauge and the guarded run.
#include "drawlink/dxf_run_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>

#include <algorithm>
#include <cmath>

#include "drawlink/dxf_import.h"
#include "drawlink/dxf_widgets.h"
#include "drawlink/references_table.h"
#include "utils/message_box.h"

namespace drawlink {

namespace {

// Drives a long import or export from a dialog that stays responsive. Run disables the controls in
// Quiet and calls the body; the body reports progress through OnProgressChange, which lets Qt
// deliver clicks meanwhile. A stop request only sets stopAsked_, which OnProgressChange hands back
// as false, and a body that then throws EUserBreak ends the run as stopped. Loading and saving the
// list go through the file askers, where an empty name means the user cancelled.
constexpr double kFull = 100;

TDXFRunDlg::FileAsker Asker(QWidget* owner, bool save) {
  return [owner, save](const QString& filters, int selected) {
    QString filter = filters.split(";;").value(selected);
    const QString name = save ? QFileDialog::getSaveFileName(owner, {}, {}, filters, &filter)
                              : QFileDialog::getOpenFileName(owner, {}, {}, filters, &filter);
    return name.toStdString();
  };
}

}  // namespace

// The check ignores case: with ".drt", "plan" becomes "plan.drt", "PLAN.DRT" stays as typed, and
// "plan.txt" becomes "plan.txt.drt".
std::string WithExtension(const std::string& name, const std::string& extension) {
  const QString typed = QString::fromStdString(name);
  return typed.endsWith(QString::fromStdString(extension), Qt::CaseInsensitive) ? name : name + extension;
}

TDXFRunDlg::TDXFRunDlg(QWidget* owner, const char* name, const char* caption, const char* listCaption, bool editColours)
    : QDialog(owner), AskOpenName(Asker(this, false)), AskSaveName(Asker(this, true)) {
  setObjectName(name);
  setWindowTitle(QString::fromUtf8(caption));
  edFile = new QLineEdit(this);
  edFile->setObjectName("edFile");
  GroupBox4 = new QGroupBox(QString::fromUtf8(listCaption), this);
  GroupBox4->setObjectName("GroupBox4");
  ScrollBox1 = new QScrollArea(GroupBox4);
  ScrollBox1->setObjectName("ScrollBox1");
  ScrollBox1->setWidgetResizable(true);
  btnDelete = NamedButton("btnDelete", "Изтриване", this);
  btnLoad = NamedButton("btnLoad", "Зареди...", this);
  btnSave = NamedButton("btnSave", "Съхрани...", this);
  Label5 = NamedLabel("Label5", "Прогрес", this);
  CGauge1 = new QProgressBar(this);
  CGauge1->setObjectName("CGauge1");
  CGauge1->setRange(0, int(kFull));
  CGauge1->setValue(0);
  btnOptions = NamedButton("btnOptions", "Настройки", this);
  btnImpExp = NamedButton("btnImpExp", "", this);
  QFont bold = btnImpExp->font();
  bold.setBold(true);
  btnImpExp->setFont(bold);
  btnEnd = NamedButton("btnEnd", "Край", this);
  List = std::make_unique<TReferencesTable>(ScrollBox1, editColours);
  // btnEnd is left out on purpose: it must stay clickable during a run, as it is the way to stop
  // it.
  Quiet = {edFile, ScrollBox1, btnDelete, btnLoad, btnSave, btnOptions, btnImpExp};

  connect(btnDelete, &QPushButton::clicked, this, [this] { List->DeleteSelected(); });
  connect(btnLoad, &QPushButton::clicked, this, [this] { btnLoadClick(); });
  connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  connect(btnEnd, &QPushButton::clicked, this, [this] { reject(); });
}

// The rows of the list belong to the scroll area, which goes with the dialog after the list.
TDXFRunDlg::~TDXFRunDlg() { List.reset(); }

void TDXFRunDlg::btnLoadClick() {
  const std::string name = AskOpenName(kDrtFilters, 0);
  if (name.empty()) return;
  // Reads into a separate table without a scroll area, so that only a successful load touches the
  // visible list.
  TReferencesTable loaded(nullptr, false);
  // The list stays as it was when the file cannot be read.
  if (!loaded.LoadFromFile(name)) return;
  List->Clear();
  List->Layers = std::move(loaded.Layers);
  List->Refresh();
}

void TDXFRunDlg::btnSaveClick() {
  const std::string name = AskSaveName(kDrtFilters, 0);
  if (name.empty()) return;
  List->SaveToFile(WithExtension(name, ".drt"));
}

bool TDXFRunDlg::OnProgressChange(double increment) {
  total_ += increment;
  // total_ keeps the fractions, so three steps of 0.4 show 1 rather than 0. The sum is cut, not
  // rounded (99.7 shows 99), and held at 100 if the increments overshoot.
  CGauge1->setValue(int(std::min(std::trunc(total_), kFull)));
  CGauge1->repaint();
  // Runs pending clicks inside the body's call, so reject or closeEvent can set stopAsked_ just
  // before it is returned.
  QApplication::processEvents();
  return !stopAsked_;
}

TDXFRunDlg::RunEnd TDXFRunDlg::Run(const std::function<void()>& body, const std::string& afterFailure) {
  // Events handled during a run could start another one; it is turned away before it resets the
  // gauge or the stop flag.
  if (running_) return RunEnd::kBusy;
  running_ = true;
  stopAsked_ = false;
  total_ = 0;
  CGauge1->setValue(0);
  std::vector<QWidget*> disabled;
  // Remembers only the widgets that were enabled, so one already disabled before the run stays so
  // afterwards.
  for (QWidget* w : Quiet)
    if (w->isEnabled()) {
      w->setEnabled(false);
      disabled.push_back(w);
    }
  RunEnd end = RunEnd::kDone;
  try {
    body();
  } catch (const EUserBreak&) {
    // The user stopped it: the run ends where it stood, as asked.
    end = RunEnd::kStopped;
  } catch (const std::exception& e) {
    end = RunEnd::kFailed;
    const std::string text = afterFailure.empty() ? e.what() : std::string(e.what()) + "\n" + afterFailure;
    // Shown while running_ is still set, so the dialog cannot be closed beneath the message.
    MessageBoxes::Show(text, windowTitle().toStdString(), MessageBoxes::MB_OK | MessageBoxes::MB_ICONERROR);
  }
  for (QWidget* w : disabled) w->setEnabled(true);
  running_ = false;
  return end;
}

void TDXFRunDlg::reject() {
  // "Край" during a run stops it; the dialog closes only between runs.
  if (running_) {
    // Only leaves a request; the body learns of it from its next OnProgressChange call.
    stopAsked_ = true;
    return;
  }
  QDialog::reject();
}

void TDXFRunDlg::closeEvent(QCloseEvent* event) {
  if (running_) {
    stopAsked_ = true;
    // Without this Qt would accept the close and hide the window while the body is still running.
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace drawlink
