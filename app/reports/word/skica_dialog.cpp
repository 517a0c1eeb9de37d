// The property sketch dialog: finding the property, the picture's options and the group run.
#include "app/reports/word/skica_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <charconv>
#include <climits>
#include <fstream>

#include "app/reports/word/map_reports.h"
#include "app/reports/word/skica_document.h"
#include "app/semantic/imot_address.h"
#include "app/semantic/imot_number.h"
#include "app/semantic/sd_cadaster.h"
#include "app/shell/config/config.h"
#include "app/shell/document/map_document.h"
#include "app/shell/helpers/file_names.h"
#include "app/shell/helpers/map_document_error.h"
#include "app/views/base_map_view_wnd.h"
#include "app/views/layer_semantic.h"
#include "formkit/progress_mngr_form.h"
#include "layerstore/prim_kind.h"
#include "platform/db/query.h"
#include "utils/message_box.h"

namespace {

constexpr const char* kBadNumber = "Некоректен номер на имот";
constexpr unsigned kYellow = 0xFFFF;

// The selector is a function-local static, made on first use and shared by all sketch dialogs. It
// is handed out by reference so that SetSelectGroupFolder can exchange it in place.
TRepWordSkicaDlg::SelectFolder& FolderSelector() {
  static TRepWordSkicaDlg::SelectFolder select = [](QWidget* owner, const std::string& start)
      -> std::optional<std::string> {
    const QString folder = QFileDialog::getExistingDirectory(owner, "", QString::fromStdString(start));
    // A cancelled folder dialog returns an empty string; Print takes the missing value as a quiet
    // end of the run.
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
  };
  return select;
}

QCheckBox* CheckBox(const char* name, const char* text, bool checked, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  box->setChecked(checked);
  return box;
}

// Pending repaints and the stop button get their turn between two documents.
void LetMessagesRun() { QApplication::processEvents(); }

}  // namespace

// The replacement holds for every dialog from then on, not for one. The former selector is moved
// out and returned so that the caller can put it back afterwards.
TRepWordSkicaDlg::SelectFolder TRepWordSkicaDlg::SetSelectGroupFolder(SelectFolder select) {
  SelectFolder before = std::move(FolderSelector());
  FolderSelector() = std::move(select);
  return before;
}

TRepWordSkicaDlg::TRepWordSkicaDlg(QWidget* owner, int templateIndex, CSDReportServicesImp& services)
    : TWordReportForm(owner, templateIndex, services, PickKind::kPolygon), Now(CurrentDateTime) {
  pcSkici = new QTabWidget(this);
  pcSkici->setObjectName("pcSkici");
  tsImot = new QWidget;
  tsGroup = new QWidget;
  pcSkici->addTab(tsImot, "Имот");
  pcSkici->addTab(tsGroup, "Група имоти");

  auto* property = new QFormLayout(tsImot);
  edImotNomer = new QLineEdit(tsImot);
  edImotNomer->setObjectName("edImotNomer");
  FindButton = new QPushButton("&Намери", tsImot);
  FindButton->setObjectName("FindButton");
  // The field starts empty. From here on the textChanged handler below keeps the button in step,
  // also when ShowProperty or ClearProperty writes the field.
  FindButton->setEnabled(false);
  auto* numberRow = new QHBoxLayout;
  numberRow->addWidget(edImotNomer);
  numberRow->addWidget(FindButton);
  property->addRow("Номер:", numberRow);
  edImotAddr = new QLineEdit(tsImot);
  edImotAddr->setObjectName("edImotAddr");
  edImotAddr->setReadOnly(true);
  edImotAddr->setStyleSheet("background: #e0e0e0");
  property->addRow("Адрес:", edImotAddr);
  // The base's pick button goes onto the page of one property.
  PickButton().setObjectName("ChooseBtn");
  property->addRow("", &PickButton());

  auto* group = new QVBoxLayout(tsGroup);
  group->addWidget(new QLabel("Кадастрални номера (по един на ред):", tsGroup));
  memoKadNomera = new QPlainTextEdit(tsGroup);
  memoKadNomera->setObjectName("memoKadNomera");
  group->addWidget(memoKadNomera);
  btnFromFile = new QPushButton("От файл", tsGroup);
  btnFromFile->setObjectName("btnFromFile");
  group->addWidget(btnFromFile);
  Content().addWidget(pcSkici);

  auto* graphics = new QGroupBox("Графични настройки", this);
  auto* graphicsLayout = new QVBoxLayout(graphics);
  CBImotBorder = CheckBox("CBImotBorder", "Удебеляване на границата на имота", false, graphics);
  CBImotHatch = CheckBox("CBImotHatch", "Щриховане на имот", false, graphics);
  cbCustomColor = CheckBox("cbCustomColor", "Цвят на щриховка", false, graphics);
  // The colour handler below runs only when a box is toggled, so the starting state, with hatching
  // off, is set by hand here and for the button.
  cbCustomColor->setEnabled(false);
  btnCustomColorPick = new QPushButton("Избор", graphics);
  btnCustomColorPick->setObjectName("btnCustomColorPick");
  btnCustomColorPick->setVisible(false);
  ColorDialog1 = new QColorDialog(this);
  ColorDialog1->setObjectName("ColorDialog1");
  cbPntsNumbers = CheckBox("cbPntsNumbers", "Номера на подробните точки", true, graphics);
  cbLineDists = CheckBox("cbLineDists", "Разстояния м/у подробните точки", true, graphics);
  auto* colourRow = new QHBoxLayout;
  colourRow->addWidget(cbCustomColor);
  colourRow->addWidget(btnCustomColorPick);
  for (QCheckBox* box : {CBImotBorder, CBImotHatch}) graphicsLayout->addWidget(box);
  graphicsLayout->addLayout(colourRow);
  for (QCheckBox* box : {cbPntsNumbers, cbLineDists}) graphicsLayout->addWidget(box);
  Content().addWidget(graphics);
  auto* other = new QGroupBox("Други", this);
  auto* otherLayout = new QVBoxLayout(other);
  chkOnlySobstvenost = CheckBox("chkOnlySobstvenost", "Само права на собственост", true, other);
  otherLayout->addWidget(chkOnlySobstvenost);
  Content().addWidget(other);
  UserFields().setObjectName("gridUserFields");
  // The free fields in their group, below the options.
  auto* fields = new QGroupBox("Допълнителни данни за скицата", this);
  // The group box takes the grid's place in the dialog's layout before the grid moves into the
  // box. In the other order the grid would already have left this layout and nothing would be
  // replaced.
  layout()->replaceWidget(&UserFields(), fields);
  auto* fieldsLayout = new QVBoxLayout(fields);
  fieldsLayout->addWidget(&UserFields());
  UserFields().verticalHeader()->setDefaultSectionSize(18);
  for (int column : {0, 1}) UserFields().setColumnWidth(column, 190);
  PrintButton().setObjectName("BPrint");
  PrintButton().setDefault(true);
  CloseButton().setObjectName("CloseBtn");

  connect(edImotNomer, &QLineEdit::textChanged, this,
          [this](const QString& text) { FindButton->setEnabled(!text.isEmpty()); });
  connect(FindButton, &QPushButton::clicked, this, [this] { FindButtonClick(); });
  // The colour box can be used only with hatching on, and the button shows only when both are
  // ticked. Switching hatching off keeps the tick of the colour box, so switching it on again
  // brings the button back.
  const auto colourChoice = [this] {
    cbCustomColor->setEnabled(CBImotHatch->isChecked());
    btnCustomColorPick->setVisible(CBImotHatch->isChecked() && cbCustomColor->isChecked());
  };
  connect(CBImotHatch, &QCheckBox::toggled, this, colourChoice);
  connect(cbCustomColor, &QCheckBox::toggled, this, colourChoice);
  connect(btnCustomColorPick, &QPushButton::clicked, ColorDialog1, [this] { ColorDialog1->exec(); });
  // The group page may print without a property found, so turning the page can change the answer
  // of CanPrint.
  connect(pcSkici, &QTabWidget::currentChanged, this, [this] { UpdatePrintButton(); });
  // The file's text replaces what the memo held. It is not checked here: GroupIds reads the memo's
  // lines when printing starts.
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

// Digits gather in a buffer and a point stores them as the next part; parts not typed stay 0.
// "12.34.5" gives 12, 34, 5, 0 and "12." gives 12, 0, 0, 0, while ".5" and "1..2" fail on the
// empty part. An empty text gives four zeros, which FindButtonClick refuses.
std::optional<std::array<std::int32_t, 4>> TRepWordSkicaDlg::ParseNumber(const std::string& text) {
  std::array<std::int32_t, 4> parts{};
  std::size_t stored = 0;
  std::string buffer;
  const auto store = [&]() -> bool {
    const char* end = buffer.data() + buffer.size();
    std::int32_t value = 0;
    const auto [at, error] = std::from_chars(buffer.data(), end, value);
    // from_chars reports a value beyond 32 bits, such as 3000000000, as an error, so it is refused
    // and not wrapped.
    if (buffer.empty() || error != std::errc() || at != end) return false;
    parts[stored++] = value;
    buffer.clear();
    return true;
  };
  for (const char c : text) {
    if (stored == parts.size()) break;  // digits and parts after the fourth are ignored
    if (c >= '0' && c <= '9') {
      buffer += c;
    } else if (c == '.') {
      if (!store()) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  // The last part has no point after it and is still in the buffer when the loop ends.
  if (!buffer.empty() && stored < parts.size() && !store()) return std::nullopt;
  return parts;
}

// The cadastre is looked up at each call, so it follows the document's current layer; a layer
// without one throws EMapDocument.
CSDCadaster& TRepWordSkicaDlg::Cadastre() { return CurrentCadastre(*ReportServices.GetDocument()); }

// Fills the two fields from the property's row. PickedInfo is not touched, so the caller must
// already have set it to the polygon of the same property. The flag comes last: when the row
// cannot be read, the exception leaves it as it was.
void TRepWordSkicaDlg::ShowProperty(std::int32_t id) {
  CSDCadaster& cadastre = Cadastre();
  TSDImotCommonData common;
  cadastre.Imoti().GetImotCommon(id, common);
  edImotNomer->setText(QString::fromStdString(ImotNumber::ImotNumberToStr(common)));
  edImotAddr->setText(
      QString::fromStdString(ImotNumber::GetAddressText(common, cadastre.Mestnosti(), cadastre.Ulici())));
  found_ = true;
}

void TRepWordSkicaDlg::ClearProperty() {
  found_ = false;
  edImotNomer->clear();
  edImotAddr->clear();
}

void TRepWordSkicaDlg::UpdatePrintButton() { PrintButton().setEnabled(CanPrint()); }

// The numbers of the group page are checked only when Print reads them; the page of one property
// needs a property shown first.
bool TRepWordSkicaDlg::CanPrint() const { return pcSkici->currentWidget() == tsGroup || found_; }

// A polygon without a property row leaves nothing to print: the texts of the one before would
// name another property.
void TRepWordSkicaDlg::ObjectPicked() {
  std::int32_t id = 0;
  if (Cadastre().Imoti().FindImotByGrId(PickedInfo, id)) return ShowProperty(id);
  ClearProperty();
  MessageBoxes::Show("Избраният контур няма имот в кадастралната база данни.", "", MessageBoxes::MB_OK);
}

bool TRepWordSkicaDlg::FindButtonClick() {
  const auto parts = ParseNumber(edImotNomer->text().toStdString());
  // A number needs a district and at least one further part. "12.34" and "12.0.3" pass; "12" and
  // "0.5" are refused. The null test must come first, as the others read through the optional.
  if (!parts || (*parts)[0] < 1 || ((*parts)[1] < 1 && (*parts)[2] < 1 && (*parts)[3] < 1)) {
    MessageBoxes::Show(kBadNumber, "", MessageBoxes::MB_OK);
    return false;
  }
  TSDImotBaseData number;
  // The typed number has no settlement code, so the document's own is used and the search stays
  // within its settlement.
  number.eknm = ReportServices.GetDocument()->EKNM;
  number.identm = (*parts)[0];
  number.identi = (*parts)[1];
  number.identn = (*parts)[2];
  number.identa = (*parts)[3];
  const auto query = Cadastre().Imoti().QueryImotiByNumber(number);
  if (!query->first()) {
    MessageBoxes::Show("Имотът не е намерен", "", MessageBoxes::MB_OK);
    return false;
  }
  // From here the polygon counts as picked: FillBookmarks works from PickedInfo, whether it came
  // from the map or from this search.
  PickedInfo = static_cast<int>(query->fieldByName("GR_ID").asInt());
  const auto id = static_cast<std::int32_t>(query->fieldByName("ID").asInt());
  ShowProperty(id);
  // The property shown and marked on the map; a map that cannot show it changes nothing here.
  try {
    CMapDocument& document = *ReportServices.GetDocument();
    if (TBaseMapViewWnd* view = ReportServices.MapView())
      view->ShowPrimitive(document.CurrentLID(), prim_kind::Polygon, PickedInfo, 0, kYellow, false);
  } catch (const std::exception&) {
  }
  UpdatePrintButton();
  return true;
}

// Free fields are told apart by the first letter of their bookmark's name. The test for an empty
// name comes before that letter is read.
bool TRepWordSkicaDlg::WritesUserField(const std::string& name) const {
  return !name.empty() && (name[0] == 'u' || name[0] == 'a');
}

// An "a" field numbers the documents of a group run from the user's start number.
std::string TRepWordSkicaDlg::UserFieldText(const std::string& name, const std::string& text) const {
  // With the start number "15" the third document, at index 2, gets "17". Text that is not wholly
  // a number, such as "15a", is copied unchanged. Leading zeros are lost: "007" becomes "9" at
  // index 2. Outside a group run the index is 0.
  if (name[0] != 'a' || text.empty()) return text;
  long long value = 0;
  const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || at != text.data() + text.size()) return text;
  return std::to_string(value + groupIndex_);
}

// The options are read from the boxes each time a picture is drawn, just before the base draws it,
// so a change made between two documents takes effect in the next.
void TRepWordSkicaDlg::DrawPicture(TMetafile& picture, const TDrawArea& area, int& scale) {
  Hatch = CBImotHatch->isChecked() ? 0 : -1;
  Border = CBImotBorder->isChecked();
  PointNumbers = cbPntsNumbers->isChecked();
  SideLengths = cbLineDists->isChecked();
  // Here -1 stands for no colour of the user's own. The mask drops the alpha byte: opaque white is
  // 0xFFFFFFFF, which as an int would itself be -1, and becomes 0xFFFFFF.
  HatchColour = cbCustomColor->isChecked() ? static_cast<int>(ColorDialog1->currentColor().rgb() & 0xFFFFFF) : -1;
  TWordReportForm::DrawPicture(picture, area, scale);
}

// The moment is taken anew for each document, so in a long group run the rights of each one are
// judged at its own time of filling.
void TRepWordSkicaDlg::FillBookmarks(TWTReport& report) {
  FillSkicaBookmarks(report, {*ReportServices.GetDocument(), Cadastre(), ReportServices, PickedInfo,
                              chkOnlySobstvenost->isChecked(), Now()});
}

// One property goes through the base's printing. The group page collects the IDs, asks for the
// folder and then runs; cancelling the folder returns false without a message, while an exception
// is shown here.
bool TRepWordSkicaDlg::Print() {
  if (pcSkici->currentWidget() == tsImot) return TWordReportForm::Print();
  try {
    // The numbers are resolved before the folder is asked for, so a memo without a usable number
    // does not lead the user through a folder dialog first.
    const std::set<std::int32_t> ids = GroupIds();
    if (ids.empty()) {
      MessageBoxes::Show("Не са въведени валидни кадастрални номера.", "", MessageBoxes::MB_OK);
      return false;
    }
    const std::optional<std::string> folder =
        FolderSelector()(this, ReportServices.GetDocument()->Configuration().ReportsPath);
    if (!folder) return false;
    std::string target = *folder;
    // MakeGroupSketches joins the folder and the file name as they are, so the separator has to be
    // there: "out" becomes "out/".
    if (target.empty() || target.back() != '/') target += '/';
    MakeGroupSketches(ids, target);
    return true;
  } catch (const std::exception& e) {
    // An exception may come in the middle of a document, so the report is closed before the
    // message is shown.
    Report().Close();
    MessageBoxes::Show(e.what(), "", MessageBoxes::MB_OK);
    return false;
  }
}

// The set gives a property typed twice one document, and puts the run in ascending order of ID,
// not in the memo's order. The numbers of the "a" fields follow that order too.
std::set<std::int32_t> TRepWordSkicaDlg::GroupIds() {
  std::set<std::int32_t> ids;
  CSDImoti& imoti = Cadastre().Imoti();
  const QStringList lines = memoKadNomera->toPlainText().split('\n');
  for (const QString& line : lines) {
    TSDImotBaseData number;
    number.eknm = ReportServices.GetDocument()->EKNM;
    try {
      if (!ImotNumber::ParseImotNumber(line.toStdString(), number.identm, number.identi, number.identn,
                                       number.identa))
        continue;
    } catch (const Exception&) {
      continue;  // a part too long or empty: not a number
    }
    std::int32_t id = 0;
    // A well-formed number without a property adds nothing, and the user is not told of it.
    if (imoti.FindImotByNumber(number, id)) ids.insert(id);
  }
  return ids;
}

void TRepWordSkicaDlg::MakeGroupSketches(const std::set<std::int32_t>& ids, const std::string& folder) {
  // The destructor undoes the run however it ends, by the last property, the stop button or an
  // exception. Without the reset a later single document would be numbered from the old index.
  // progress_ is cleared before the window member is destroyed, so Progress never returns a dead
  // window.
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
  // Folders that already exist are fine; a failure to create one throws and, when the run came
  // from Print, is shown by its handler.
  std::filesystem::create_directories(folder);
  CSDImoti& imoti = Cadastre().Imoti();
  for (const std::int32_t id : ids) {
    // A property is passed over only for ESemanticData. Any other exception leaves the loop and
    // ends the whole run; documents saved until then remain.
    try {
      TSDImotBaseData number;
      std::int32_t grId = 0;
      imoti.GetImotBase(id, number, &grId);
      // FillDocument has no parameter for the property, so the polygon must be set before it is
      // called.
      PickedInfo = grId;
      FillDocument();
      // The settlement code comes first and is not padded; parts that are not used appear as 0, as
      // in "151_12_34_0_0.docx".
      const std::string name = std::to_string(number.eknm) + "_" + std::to_string(number.identm) + "_" +
                               std::to_string(number.identi) + "_" + std::to_string(number.identn) + "_" +
                               std::to_string(number.identa) + ".docx";
      Report().SaveAs(folder + name);
      run.window.IncProgress(1);
      // The click on the stop button is handled while messages run, so this must come before
      // IsStopped is asked. The document just saved is kept.
      LetMessagesRun();
      if (run.window.IsStopped()) break;
    } catch (const ESemanticData&) {
      // The property is passed over; the numbering goes on.
    }
    // This stands outside the try, so a property passed over still uses up its number: from the
    // start number 10, with the second property failing, the documents get 10 and 12.
    ++groupIndex_;
  }
}
