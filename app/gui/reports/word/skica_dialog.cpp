// The property sketch dialog: finding the property, the picture's options and the group run.
#include "app/gui/reports/word/skica_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>

#include "app/core/base/config/config.h"
#include "app/core/base/helpers/map_document_error.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/gui/reports/word/sketch_blocks.h"
#include "app/gui/reports/word/skica_document.h"
#include "formkit/progress_mngr_form.h"
#include "platform/db/query.h"
#include "utils/message_box.h"

namespace {

TRepWordSkicaDlg::SelectFolder& FolderSelector() {
  static TRepWordSkicaDlg::SelectFolder select = [](QWidget* owner,
                                                    const std::string& start) -> std::optional<std::string> {
    // The dialog opens in the reports' folder, made first when it is not there yet; Qt's own dialog,
    // which speaks the program's language.
    std::error_code ignored;
    std::filesystem::create_directories(start, ignored);
    const QString folder = QFileDialog::getExistingDirectory(
        owner, "", QString::fromStdString(start), QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
  };
  return select;
}

// Pending repaints and the stop button get their turn between two documents.
void LetMessagesRun() { QApplication::processEvents(); }

}  // namespace

TRepWordSkicaDlg::SelectFolder TRepWordSkicaDlg::SetSelectGroupFolder(SelectFolder select) {
  SelectFolder before = std::move(FolderSelector());
  FolderSelector() = std::move(select);
  return before;
}

TRepWordSkicaDlg::TRepWordSkicaDlg(QWidget* owner, int templateIndex, CSDReportServicesImp& services)
    : TPolygonSketchForm(owner, templateIndex, services, "Удебеляване на границата на имота", "Щриховане на имот",
                         true) {
  pcSkici = new QTabWidget(this);
  pcSkici->setObjectName("pcSkici");
  tsImot = new QWidget;
  tsGroup = new QWidget;
  pcSkici->addTab(tsImot, "Имот");
  pcSkici->addTab(tsGroup, "Група имоти");

  auto* property = new QFormLayout(tsImot);
  PlaceNumberRows(*property);
  auto* group = new QVBoxLayout(tsGroup);
  group->addWidget(new QLabel("Кадастрални номера (по един на ред):", tsGroup));
  memoKadNomera = new QPlainTextEdit(tsGroup);
  memoKadNomera->setObjectName("memoKadNomera");
  group->addWidget(memoKadNomera);
  btnFromFile = new QPushButton("От файл", tsGroup);
  btnFromFile->setObjectName("btnFromFile");
  group->addWidget(btnFromFile);
  Content().insertWidget(0, pcSkici);
  AddOwnershipOption();
  connect(FindButton, &QPushButton::clicked, this, [this] { FindButtonClick(); });
  connect(pcSkici, &QTabWidget::currentChanged, this, [this] { UpdatePrintButton(); });
  connect(btnFromFile, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, "", "", "");
    if (file.isEmpty()) return;
    std::ifstream in(file.toStdString());
    std::string lines, line;
    while (std::getline(in, line)) lines += line + "\n";
    memoKadNomera->setPlainText(QString::fromStdString(lines));
  });
}

TRepWordSkicaDlg::~TRepWordSkicaDlg() = default;

CSDCadaster& TRepWordSkicaDlg::Cadastre() { return CurrentCadastre(*ReportServices.GetDocument()); }

bool TRepWordSkicaDlg::CanPrint() const { return pcSkici->currentWidget() == tsGroup || Found(); }

// A polygon without a property row leaves nothing to print: the texts of the one before would
// name another property.
void TRepWordSkicaDlg::ObjectPicked() {
  std::int32_t id = 0;
  if (Cadastre().Imoti().FindImotByGrId(PickedInfo, id)) return ShowProperty(Cadastre(), id);
  ClearObject("Избраният контур няма имот в кадастралната база данни.");
}

bool TRepWordSkicaDlg::FindButtonClick() {
  const auto parts = TypedNumber("Некоректен номер на имот");
  if (!parts) return false;
  const auto id = FindProperty(Cadastre(), *parts, PickedInfo);
  if (!id) return false;
  ShowProperty(Cadastre(), *id);
  ShowOnMap();
  UpdatePrintButton();
  return true;
}

void TRepWordSkicaDlg::FillBookmarks(TWTReport& report) {
  FillSkicaBookmarks(report, {*ReportServices.GetDocument(), Cadastre(), ReportServices, PickedInfo,
                              chkOnlySobstvenost->isChecked(), Now()});
}

bool TRepWordSkicaDlg::Print() {
  if (pcSkici->currentWidget() == tsImot) return TWordReportForm::Print();
  try {
    const std::set<std::int32_t> ids = GroupIds();
    if (ids.empty()) {
      MessageBoxes::Show("Не са въведени валидни кадастрални номера.", "", MessageBoxes::MB_OK);
      return false;
    }
    const std::optional<std::string> folder =
        FolderSelector()(this, ReportServices.GetDocument()->Configuration().ReportsPath);
    if (!folder) return false;
    std::string target = *folder;
    if (target.empty() || target.back() != '/') target += '/';
    const int made = MakeGroupSketches(ids, target);
    if (made == 0) {
      MessageBoxes::Show("Не е записана нито една скица.", "", MessageBoxes::MB_OK);
      return true;
    }
    TellSaved(target, "Скиците (" + std::to_string(made) + ") са записани в папката " + target,
              "\nНяма програма, с която да бъде отворена.");
    return true;
  } catch (const std::exception& e) {
    Report().Close();
    MessageBoxes::Show(e.what(), "", MessageBoxes::MB_OK);
    return false;
  }
}

std::set<std::int32_t> TRepWordSkicaDlg::GroupIds() {
  std::set<std::int32_t> ids;
  CSDImoti& imoti = Cadastre().Imoti();
  const QStringList lines = memoKadNomera->toPlainText().split('\n');
  for (const QString& line : lines) {
    TSDImotBaseData number;
    number.eknm = ReportServices.GetDocument()->EKNM;
    try {
      if (!ImotNumber::ParseImotNumber(line.toStdString(), number.identm, number.identi, number.identn, number.identa))
        continue;
    } catch (const Exception&) {
      continue;  // a part too long or empty: not a number
    }
    std::int32_t id = 0;
    if (imoti.FindImotByNumber(number, id)) ids.insert(id);
  }
  return ids;
}

int TRepWordSkicaDlg::MakeGroupSketches(const std::set<std::int32_t>& ids, const std::string& folder) {
  struct RunState {
    TRepWordSkicaDlg& dialog;
    TMProgressMngr window;
    RunState(TRepWordSkicaDlg& d) : dialog(d), window(&d, true) {}
    ~RunState() {
      dialog.groupIndex_ = 0;
      dialog.progress_ = nullptr;
      window.Hide();
    }
  } run(*this);
  groupIndex_ = 0;
  progress_ = &run.window;
  run.window.SetCaption("Групово генериране на скици");
  run.window.SetMessage("Моля изчакайте...");
  run.window.SetInterval(0, static_cast<int>(ids.size()));
  run.window.Show();
  std::filesystem::create_directories(folder);
  CSDImoti& imoti = Cadastre().Imoti();
  int made = 0;
  for (const std::int32_t id : ids) {
    try {
      TSDImotBaseData number;
      std::int32_t grId = 0;
      imoti.GetImotBase(id, number, &grId);
      PickedInfo = grId;
      FillDocument();
      const std::string name = std::to_string(number.eknm) + "_" + std::to_string(number.identm) + "_" +
                               std::to_string(number.identi) + "_" + std::to_string(number.identn) + "_" +
                               std::to_string(number.identa) + ".docx";
      Report().SaveAs(folder + name);
      ++made;
      run.window.IncProgress(1);
      LetMessagesRun();
      if (run.window.IsStopped()) break;
    } catch (const ESemanticData&) {
      // The property is passed over; the numbering goes on.
    }
    ++groupIndex_;
  }
  return made;
}
