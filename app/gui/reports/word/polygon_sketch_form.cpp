// The polygon sketch dialog: the number typed or picked, the picture's options.
#include "app/gui/reports/word/polygon_sketch_form.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>

#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/imot_address.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/gui/views/map_view_site.h"
#include "formkit/grid_fit.h"
#include "layerstore/prim_kind.h"
#include "platform/db/query.h"
#include "tools/paint_style.h"
#include "utils/message_box.h"

namespace {

// Carries a polygon from a typed number or a map pick to a printable sketch. The constructor adds
// its controls to the base dialog and connects them to one enabling routine. For a typed number
// the steps are TypedNumber, which parses it, then FindProperty, then ShowProperty, which fills
// the boxes through ShowObject. The shared state is found_: ShowObject sets it, ClearObject resets
// it and CanPrint reports it, while the button follows when UpdatePrintButton or the base's
// Execute runs. When the document is made, DrawPicture copies the check boxes into the base's
// drawing fields before the base draws.
constexpr unsigned kYellow = 0xFFFF;
// The free fields' columns are never narrower: the values are typed into the second, which holds
// a recipient's name as long as an office's.
constexpr int kFieldColumnWidth = 190;
// A sample text, not a default value: the constructor measures it in the grid's own font to find
// how wide the second column has to be.
constexpr const char* kLongValue = "Областна дирекция „Земеделие“ – Пловдив, отдел „Поземлени имоти“";
constexpr int kCellPadding = 12;  // the cell's margins and grid line round its text
constexpr int kScreenRoom = 80;   // the dialog's frame and margins stay on the screen

// The state is set before the constructor makes its connections, so an initial check does not run
// UpdateEnabling.
QCheckBox* CheckBox(const char* name, const char* text, bool checked, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  box->setChecked(checked);
  return box;
}

QLabel* BoldLabel(const char* name, const char* text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  // font() gives no way to change the label's font in place, so a copy is made bold and set back.
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

}  // namespace

// The base constructor has already built the grid, the content layout and the buttons used here.
// The number and address controls get a parent but no layout: they have no proper place until
// PlaceNumberRows puts them in a form.
TPolygonSketchForm::TPolygonSketchForm(QWidget* owner, int templateIndex, CSDReportServicesImp& services,
                                       const char* borderText, const char* hatchText, bool aFields)
    : TWordReportForm(owner, templateIndex, services, PickKind::kPolygon), Now(CurrentDateTime), aFields_(aFields) {
  Label9 = BoldLabel("Label9", "Номер:", this);
  lbAddress = BoldLabel("lbAddress", "Адрес:", this);
  edImotNomer = new QLineEdit(this);
  edImotNomer->setObjectName("edImotNomer");
  FindButton = new QPushButton("&Намери", this);
  FindButton->setObjectName("FindButton");
  // The initial states are set by hand because no signal is connected yet. They must agree with
  // EnablingOf(false, false, false): search and colour box disabled, colour button hidden.
  FindButton->setEnabled(false);
  edImotAddr = new QLineEdit(this);
  edImotAddr->setObjectName("edImotAddr");
  edImotAddr->setReadOnly(true);
  edImotAddr->setStyleSheet("background: #e0e0e0");
  PickButton().setObjectName("ChooseBtn");

  auto* graphics = new QGroupBox("Графични настройки", this);
  graphics->setObjectName("GroupBox2");
  auto* graphicsLayout = new QVBoxLayout(graphics);
  CBImotBorder = CheckBox("CBImotBorder", borderText, false, graphics);
  CBImotHatch = CheckBox("CBImotHatch", hatchText, false, graphics);
  cbCustomColor = CheckBox("cbCustomColor", "Цвят на щриховка", false, graphics);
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

  UserFields().setObjectName("gridUserFields");
  // The free fields in their group, below the options.
  auto* fields = new QGroupBox("Допълнителни данни за скицата", this);
  fields->setObjectName("GroupBox1");
  delete layout()->replaceWidget(&UserFields(), fields);  // the old item is ours to delete
  auto* fieldsLayout = new QVBoxLayout(fields);
  // The group has taken the grid's place in the dialog's layout; this moves the grid itself inside
  // the group.
  fieldsLayout->addWidget(&UserFields());
  UserFields().verticalHeader()->setDefaultSectionSize(18);
  const int valueWidth = UserFields().fontMetrics().horizontalAdvance(QString::fromUtf8(kLongValue)) + kCellPadding;
  grid_fit::SetLeastWidth(UserFields(), 0, kFieldColumnWidth);
  // The wider of the two limits wins: a sample text of 400 pixels gives 412 with the padding, one
  // of 150 gives 162 and so falls back to 190.
  grid_fit::SetLeastWidth(UserFields(), 1, std::max(kFieldColumnWidth, valueWidth));
  // The grid shows both columns whole, within the screen.
  grid_fit::ShowColumns(UserFields(), screen()->availableGeometry().width() - kScreenRoom);
  PrintButton().setObjectName("BPrint");
  PrintButton().setDefault(true);
  CloseButton().setObjectName("CloseBtn");

  // textChanged also fires when the code sets the text, so ShowObject and ClearObject update the
  // search button without a call of their own.
  connect(edImotNomer, &QLineEdit::textChanged, this, [this] { UpdateEnabling(); });
  connect(CBImotHatch, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
  connect(cbCustomColor, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
  // The result of exec() is not used here: DrawPicture asks the colour dialog for its current
  // colour when the picture is made.
  connect(btnCustomColorPick, &QPushButton::clicked, ColorDialog1, [this] { ColorDialog1->exec(); });
}

TPolygonSketchForm::~TPolygonSketchForm() = default;

// The colour box waits for the hatch, its button for both; the colour stays chosen meanwhile.
TPolygonSketchForm::Enabling TPolygonSketchForm::EnablingOf(bool numberTyped, bool hatch, bool customColour) {
  // With the hatch off and the colour box still checked, the last two values are false: the box is
  // greyed and its button hidden, but the check itself survives until the hatch returns.
  return {numberTyped, hatch, hatch && customColour};
}

void TPolygonSketchForm::UpdateEnabling() {
  const Enabling e = EnablingOf(!edImotNomer->text().isEmpty(), CBImotHatch->isChecked(), cbCustomColor->isChecked());
  FindButton->setEnabled(e.find);
  cbCustomColor->setEnabled(e.colour);
  btnCustomColorPick->setVisible(e.colourPick);
}

// chkOnlySobstvenost is null until this has run, so a dialog that does not call it must not read
// the box.
void TPolygonSketchForm::AddOwnershipOption() {
  auto* other = new QGroupBox("Други", this);
  other->setObjectName("GroupBox4");
  auto* otherLayout = new QVBoxLayout(other);
  chkOnlySobstvenost = CheckBox("chkOnlySobstvenost", "Само права на собственост", true, other);
  otherLayout->addWidget(chkOnlySobstvenost);
  Content().addWidget(other);
}

void TPolygonSketchForm::PlaceNumberRows(QFormLayout& form) {
  auto* numberRow = new QHBoxLayout;
  numberRow->addWidget(edImotNomer);
  numberRow->addWidget(FindButton);
  form.addRow(Label9, numberRow);
  form.addRow(lbAddress, edImotAddr);
  form.addRow("", &PickButton());
}

// "12.345.6" gives {12, 345, 6, 0}, and "12." gives {12, 0, 0, 0} because nothing follows the
// point. "1..2" and ".5" fail on the empty part. An empty text is not an error here but four
// zeros, which TypedNumber then refuses.
std::optional<std::array<std::int32_t, 4>> TPolygonSketchForm::ParseNumber(const std::string& text) {
  std::array<std::int32_t, 4> parts{};
  std::size_t stored = 0;
  std::string buffer;
  const auto store = [&]() -> bool {
    const char* end = buffer.data() + buffer.size();
    std::int32_t value = 0;
    // A part too large for 32 bits, such as 2147483648, comes back as an error and makes the whole
    // number invalid instead of wrapping round.
    const auto [at, error] = std::from_chars(buffer.data(), end, value);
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
  // The last part has no point after it, so it is still in the buffer when the loop ends.
  if (!buffer.empty() && stored < parts.size() && !store()) return std::nullopt;
  return parts;
}

std::optional<std::array<std::int32_t, 4>> TPolygonSketchForm::TypedNumber(const char* bad) {
  const auto parts = ParseNumber(edImotNomer->text().toStdString());
  // "12" alone is refused, "12.0.5" passes because one later part is enough, and "0.5" fails on
  // its first part. The test for no value must stay first, since the others read the parts.
  if (!parts || (*parts)[0] < 1 || ((*parts)[1] < 1 && (*parts)[2] < 1 && (*parts)[3] < 1)) {
    MessageBoxes::Show(bad, "", MessageBoxes::MB_OK);
    return std::nullopt;
  }
  return parts;
}

std::optional<std::int32_t> TPolygonSketchForm::FindProperty(CSDCadaster& cadastre,
                                                             const std::array<std::int32_t, 4>& parts, int& grId) {
  TSDImotBaseData number;
  // The typed number has no settlement code; it is taken from the open map, so the search stays
  // within that settlement.
  number.eknm = ReportServices.GetDocument()->EKNM;
  number.identm = parts[0];
  number.identi = parts[1];
  number.identn = parts[2];
  number.identa = parts[3];
  const auto query = cadastre.Imoti().QueryImotiByNumber(number);
  // When nothing is found grId keeps the caller's value, so it may be used only if an id is
  // returned.
  if (!query->first()) {
    MessageBoxes::Show("Имотът не е намерен", "", MessageBoxes::MB_OK);
    return std::nullopt;
  }
  grId = static_cast<int>(query->fieldByName("GR_ID").asInt());
  return static_cast<std::int32_t>(query->fieldByName("ID").asInt());
}

void TPolygonSketchForm::ShowProperty(CSDCadaster& cadastre, std::int32_t id) {
  TSDImotCommonData common;
  cadastre.Imoti().GetImotCommon(id, common);
  ShowObject(ImotNumber::ImotNumberToStr(common));
  edImotAddr->setText(
      QString::fromStdString(ImotNumber::GetAddressText(common, cadastre.Mestnosti(), cadastre.Ulici())));
}

void TPolygonSketchForm::ShowObject(const std::string& number) {
  edImotNomer->setText(QString::fromStdString(number));
  // This makes CanPrint true but does not touch the button; UpdatePrintButton has to follow while
  // the dialog is open.
  found_ = true;
}

void TPolygonSketchForm::ClearObject(const char* message) {
  found_ = false;
  edImotNomer->clear();
  edImotAddr->clear();
  MessageBoxes::Show(message, "", MessageBoxes::MB_OK);
}

// PickedInfo must already name the polygon. Having no active map view is a normal case and is
// skipped.
void TPolygonSketchForm::ShowOnMap() {
  try {
    CMapDocument& document = *ReportServices.GetDocument();
    if (MapViewSite* view = ReportServices.MapView())
      view->ShowPrimitive(document.CurrentLID(), prim_kind::Polygon, PickedInfo, 0, kYellow, false);
  } catch (const std::exception&) {
    // Only the highlight on the map is missing: the form keeps the found property.
  }
}

void TPolygonSketchForm::UpdatePrintButton() { PrintButton().setEnabled(CanPrint()); }

// The test is on the first letter and is case-sensitive: a "u" field is written in every dialog,
// an "a" field where the constructor was given aFields.
bool TPolygonSketchForm::WritesUserField(const std::string& name) const {
  return !name.empty() && (name[0] == 'u' || (aFields_ && name[0] == 'a'));
}

// An "a" field holds a number: written again in decimal, with the offset of its document.
std::string TPolygonSketchForm::UserFieldText(const std::string& name, const std::string& text) const {
  if (name[0] != 'a' || text.empty()) return text;
  long long value = 0;
  const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must take up the whole text. With an offset of 10, "007" becomes "17", while "7 b"
  // or "+7" is returned as typed.
  if (error != std::errc() || at != text.data() + text.size()) return text;
  return std::to_string(value + AFieldOffset());
}

// The base's DrawPicture reads these fields, so they must be set before it is called. Reading the
// boxes here means the picture follows their state at the moment of printing; -1 stands for no
// hatch and for no custom colour.
void TPolygonSketchForm::DrawPicture(TMetafile& picture, const TDrawArea& area, int& scale) {
  Hatch = CBImotHatch->isChecked() ? 0 : -1;
  Border = CBImotBorder->isChecked();
  PointNumbers = cbPntsNumbers->isChecked();
  SideLengths = cbLineDists->isChecked();
  HatchColour = cbCustomColor->isChecked() ? static_cast<int>(tools::ColorRefOf(ColorDialog1->currentColor())) : -1;
  TWordReportForm::DrawPicture(picture, area, scale);
}
