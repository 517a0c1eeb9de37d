// The DXF import dialog and its information form.
#include "drawlink/dxf_import_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "drawlink/dxf_import.h"
#include "drawlink/dxf_parser.h"
#include "drawlink/dxf_widgets.h"
#include "drawlink/references_table.h"
#include "drawlink/thinking_box.h"
#include "formkit/hint_list_box.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "utils/message_box.h"

namespace drawlink {

namespace {

// A node's text that holds this word anywhere is no entity kind. The prefix below, with its space,
// counts only at the start of the text and marks the node of a DXF layer.
constexpr const char* kLayerWord = "layer";
constexpr const char* kLayerPrefix = "layer ";
// The number of images has to match the colours listed in BuiltInImages. OpenFile cuts ImageList3
// back to it, so images beyond the fifth belong to the drawing that is open.
constexpr int kBuiltInImages = 5, kImageSize = 16;
constexpr const char* kResultCaption = "Импорт DXF";
constexpr const char* kMapAsItWas = "Нищо не е импортирано: картата е каквато беше.";
constexpr const char* kChooseKind =
    "Изберете в структурата на DXF файла вид обекти (Polyline, Line, Arc, Circle, Text или Point): тук ще се "
    "покажат потребителските обекти на избрания слой на картата за него.";
constexpr const char* kLayerChosen =
    "Избран е слой на DXF файла: \"Свързване\" го свързва с избрания слой на картата. За потребителски обект "
    "изберете вид обекти под слоя.";

// The type nodes of the tree: the word their text begins with, the DXF kind and the map kind
// whose user objects pair with it.
struct NodeKind {
  const char* word;
  int dxfType;
  int mapKind;
};
// Polylines, lines, arcs and circles all become chains, so these four offer the same user objects
// of the map layer; they still pair separately, because a pair keeps the DXF kind.
constexpr NodeKind kNodeKinds[] = {
    {"Polyline", kDxfPolyline, prim_kind::Chain}, {"Line", kDxfLine, prim_kind::Chain},
    {"Arc", kDxfArc, prim_kind::Chain},           {"Circle", kDxfCircle, prim_kind::Chain},
    {"Text", kDxfText, prim_kind::Text},          {"Point", kDxfPoint, prim_kind::GeoPoint}};

const NodeKind* KindOfNode(const QTreeWidgetItem* node) {
  const QString word = node->text(0).section(' ', 0, 0);
  for (const NodeKind& k : kNodeKinds)
    if (word == k.word) return &k;
  return nullptr;
}

// The images a tree starts with: a layer on, a layer off, a block's entity, a block.
std::vector<QPixmap> BuiltInImages() {
  // The order is part of the meaning: tree nodes refer to images by index, so a colour moved here
  // changes what a node shows.
  const QColor colours[kBuiltInImages] = {Qt::white, Qt::darkGreen, Qt::gray, Qt::darkCyan, Qt::darkBlue};
  std::vector<QPixmap> images;
  for (const QColor& c : colours) {
    QPixmap p(kImageSize, kImageSize);
    p.fill(c);
    images.push_back(p);
  }
  return images;
}

}  // namespace

// The form is made once with the dialog and lives as long as it. OpenFile empties and refills both
// lists; each finished import then appends its report to Messages, so reports of several runs on
// one file add up until the next file is opened.
TDXFFileInfo::TDXFFileInfo(QWidget* owner) : QDialog(owner) {
  setObjectName("DXFFileInfo");
  setWindowTitle(QString::fromUtf8("Информация"));
  auto* layout = new QVBoxLayout(this);
  Label1 = NamedLabel("Label1", "Статистика", this);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  Label2 = NamedLabel("Label2", "Пропуснати групови кодове", this);
  Messages = new QListWidget(this);
  Messages->setObjectName("Messages");
  BitBtn1 = new QPushButton(QString::fromUtf8("&Затвори"), this);
  BitBtn1->setObjectName("BitBtn1");
  for (QWidget* w : std::initializer_list<QWidget*>{Label1, ListBox1, Label2, Messages, BitBtn1}) layout->addWidget(w);
  // Closing only hides the form, so its lists are kept and "Информация" shows the same form again.
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::hide);
}

// Builds the widgets, fills the layer list from the map, loads the settings and only then connects
// the signals, so nothing set up here runs a handler. The map may be null: the layer list then
// stays empty and SelectedLID stays kUnset, which Joinfields1Click refuses.
TImportDXFDlg::TImportDXFDlg(QWidget* owner, TMap* map, std::filesystem::path iniFile)
    : TDXFRunDlg(owner, "ImportDXFDlg", "AutoCAD DXF импорт", "Списък на съответствията :", false),
      ImageList3(BuiltInImages()),
      map_(map) {
  btnImpExp->setText(QString::fromUtf8("Импорт"));
  auto* fileGroup = new QGroupBox(QString::fromUtf8(" DXF файл "), this);
  fileGroup->setObjectName("GroupBox1");
  auto* fileRow = new QHBoxLayout(fileGroup);
  Button1 = new QPushButton("...", fileGroup);
  Button1->setObjectName("Button1");
  fileRow->addWidget(edFile);
  fileRow->addWidget(Button1);
  TreeView1 = new QTreeWidget(this);
  TreeView1->setObjectName("TreeView1");
  TreeView1->setHeaderHidden(true);
  TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  Information1 = PopupMenu1->addAction(QString::fromUtf8("Информация"));
  Information1->setObjectName("Information1");
  auto* mapGroup = new QGroupBox(QString::fromUtf8(" Тарвик"), this);
  mapGroup->setObjectName("GroupBox2");
  auto* mapGrid = new QGridLayout(mapGroup);
  ComboBox1 = new QComboBox(mapGroup);
  ComboBox1->setObjectName("ComboBox1");
  edFilter = new QLineEdit(mapGroup);
  edFilter->setObjectName("edFilter");
  ListBox1 = new THintListBox(mapGroup);
  ListBox1->setObjectName("ListBox1");
  ListBox1->SetFilterType(ftContaining);
  lbUOHint = NamedLabel("lbUOHint", kChooseKind, mapGroup);
  lbUOHint->setWordWrap(true);
  lbUOHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lbUOHint->setFrameShape(QFrame::StyledPanel);
  lbUOHint->setMargin(4);
  mapGrid->addWidget(NamedLabel("Label2", "Слой :", mapGroup), 0, 0);
  mapGrid->addWidget(ComboBox1, 0, 1);
  mapGrid->addWidget(NamedLabel("Label4", "Потребителски обекти :", mapGroup), 1, 0);
  mapGrid->addWidget(edFilter, 1, 1);
  mapGrid->addWidget(ListBox1, 2, 0, 1, 2);
  // The hint takes the same cells as ListBox1; ShowUOListOrHint keeps exactly one of the two
  // visible.
  mapGrid->addWidget(lbUOHint, 2, 0, 1, 2);
  mapGrid->setRowStretch(2, 1);
  btnJoin = new QPushButton(QString::fromUtf8("Свързване"), this);
  btnJoin->setObjectName("btnJoin");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fileGroup);
  auto* middle = new QHBoxLayout;
  auto* treeColumn = new QVBoxLayout;
  treeColumn->addWidget(NamedLabel("Label1", "Структура на DXF файла", this));
  treeColumn->addWidget(TreeView1);
  middle->addLayout(treeColumn);
  middle->addWidget(mapGroup);
  layout->addLayout(middle);
  auto* group = new QVBoxLayout(GroupBox4);
  group->addWidget(ScrollBox1);
  auto* listButtons = new QHBoxLayout;
  for (QPushButton* b : {btnJoin, btnDelete, btnLoad, btnSave}) listButtons->addWidget(b);
  group->addLayout(listButtons);
  layout->addWidget(GroupBox4);
  auto* progress = new QHBoxLayout;
  progress->addWidget(Label5);
  progress->addWidget(CGauge1);
  layout->addLayout(progress);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnOptions);
  buttons->addStretch();
  buttons->addWidget(btnImpExp);
  buttons->addWidget(btnEnd);
  layout->addLayout(buttons);

  if (map_)
    for (int i = 0; i < map_->Layers->Count(); ++i) {
      const TLayerItem* item = map_->Layers->Item(i);
      // Entries without a layer object are skipped, so a row here need not have the same place in
      // the map. With the map's second entry skipped, row 1 is the map's entry 2. The LID is
      // therefore stored with the row and read back from it.
      if (item->Layer()) ComboBox1->addItem(QString::fromStdString(map_->Layers->Name(i)), item->LID);
    }
  // The first layer is recorded by hand, because the activated signal that calls ComboBox1Change
  // comes only from a user's choice, not from setCurrentIndex.
  if (ComboBox1->count()) {
    ComboBox1->setCurrentIndex(0);
    SelectedLID = ComboBox1->itemData(0).toInt();
  }
  DXFFileInfo = new TDXFFileInfo(this);
  DXFImpSettings = new TDXFImpSettings(this, map, std::move(iniFile));
  DXFImpSettings->LoadIni();
  List->AutoColours = false;
  Quiet.insert(Quiet.end(), {Button1, TreeView1, ComboBox1, edFilter, ListBox1, btnJoin, DXFImpSettings});

  connect(Button1, &QPushButton::clicked, this, [this] { Open1Click(); });
  // A name typed opens as one chosen with "...": on Enter, which goes no further, or when the edit is left.
  connect(edFile, &QLineEdit::editingFinished, this, [this] { OpenTyped(); });
  edFile->installEventFilter(this);
  connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { TreeView1Change(); });
  // The position of the request is relative to the tree's viewport, not to the tree, so the
  // viewport does the mapping to the screen.
  connect(TreeView1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(at)); });
  connect(Information1, &QAction::triggered, DXFFileInfo, &QWidget::show);
  connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
  connect(edFilter, &QLineEdit::textChanged, this, [this](const QString& text) { ListBox1->SetFilter(text); });
  connect(btnJoin, &QPushButton::clicked, this, [this] { Joinfields1Click(); });
  connect(btnOptions, &QPushButton::clicked, DXFImpSettings, &QWidget::show);
  connect(btnImpExp, &QPushButton::clicked, this, [this] { btnImpExpClick(); });
  // No node is current yet, so this starts the dialog with the hint shown and the filter disabled.
  ShowUOListOrHint();
}

// Defined here and not in the header, where TDXFParser is only declared: destroying the unique_ptr
// needs the complete type.
TImportDXFDlg::~TImportDXFDlg() = default;

bool TImportDXFDlg::eventFilter(QObject* watched, QEvent* event) {
  // Enter in the file's edit opens the file (editingFinished) and runs no button of the dialog.
  if (watched == edFile && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Called directly, since the key is swallowed before the edit can see it and emit
      // editingFinished. When the edit is left later, the name of a file opened successfully
      // equals opened_ and is not read again.
      OpenTyped();
      return true;
    }
  }
  return TDXFRunDlg::eventFilter(watched, event);
}

void TImportDXFDlg::OpenTyped() {
  // A run reads through *parser_, so the parser must not be replaced while one is under way.
  if (Running()) return;
  const std::string typed = edFile->text().trimmed().toStdString();
  // The name alone is not enough to skip the work: after a failed open, or after reject dropped
  // the parser, parser_ is null and the same name is opened again.
  if (typed.empty() || (parser_ && typed == opened_)) return;
  OpenFile(typed);
}

// An empty name means that no file was chosen; the drawing already open then stays.
void TImportDXFDlg::Open1Click() {
  const std::string name = AskOpenName(kDxfFilters, 0);
  if (!name.empty()) OpenFile(name);
}

// Everything of the former drawing goes before the new one is read, so a failure leaves the dialog
// with no drawing rather than with the old one under a new name. The pairs in List are not touched
// here and can serve the next file.
void TImportDXFDlg::OpenFile(const std::string& name) {
  TreeView1->clear();
  DXFFileInfo->ListBox1->clear();
  DXFFileInfo->Messages->clear();
  edFile->setText(QString::fromStdString(name));
  // The parser goes before the image list and skipped_ are changed below, because it was given
  // pointers to both.
  parser_.reset();
  opened_.clear();
  ImageList3.resize(kBuiltInImages);
  skipped_.clear();
  try {
    // The new parser stays local until the tree and the statistics are filled; an exception from
    // either step destroys it and leaves parser_ null.
    auto parser = std::make_unique<TDXFParser>(name, &skipped_, &ImageList3, Thinking_box().notices(this));
    QStringList stats;
    // With the tree turned off in the settings the parser gets null for it and still delivers the
    // statistics. Import works without a tree; only the pairing by nodes needs one.
    parser->FillTree(DXFImpSettings->cbVisualDXF->isChecked() ? TreeView1 : nullptr, &stats);
    DXFFileInfo->ListBox1->addItems(stats);
    for (const std::string& skipped : skipped_) DXFFileInfo->Messages->addItem(QString::fromStdString(skipped));
    parser_ = std::move(parser);
    opened_ = name;
  } catch (const std::exception& e) {
    // FillTree may have failed halfway, so the nodes it had added are removed.
    TreeView1->clear();
    // With the reason, which names the line where the reader stopped.
    MessageBoxes::Show("Грешка при отваряне на файла " + name + "\r\n" + e.what(), windowTitle().toStdString(),
                       MessageBoxes::MB_OK | MessageBoxes::MB_ICONERROR);
  }
  ShowUOListOrHint();
}

// A layer node, or no node at all, leaves the kind and the list as they were. A node of an unknown
// kind also keeps the last kind and refills the list for it, but ShowUOListOrHint then hides the
// list.
void TImportDXFDlg::TreeView1Change() {
  const QTreeWidgetItem* node = TreeView1->currentItem();
  if (node && !node->text(0).contains(kLayerWord)) {
    if (const NodeKind* kind = KindOfNode(node)) {
      SelectedDxfType = kind->dxfType;
      SelectedKind = kind->mapKind;
    }
    RefreshUOList();
  }
  ShowUOListOrHint();
}

// Has to run after TreeView1Change has set SelectedKind, since the list is shown only for a kind
// node with a kind selected. With no current node, the hint asks for a kind.
void TImportDXFDlg::ShowUOListOrHint() {
  const QTreeWidgetItem* node = TreeView1->currentItem();
  const bool kindNode = node && !node->text(0).contains(kLayerWord) && KindOfNode(node);
  const bool listed = kindNode && SelectedKind != kUnset;
  lbUOHint->setText(node && node->text(0).startsWith(kLayerPrefix) ? kLayerChosen : kChooseKind);
  ListBox1->setVisible(listed);
  edFilter->setEnabled(listed);
  lbUOHint->setVisible(!listed);
}

void TImportDXFDlg::ComboBox1Change() {
  const int index = ComboBox1->currentIndex();
  // The index is -1 when the combo box is empty.
  if (index < 0) return;
  SelectedLID = ComboBox1->itemData(index).toInt();
  RefreshUOList();
}

void TImportDXFDlg::RefreshUOList() {
  // Until a kind node has been chosen there is nothing to list; a change of map layer is still
  // recorded in SelectedLID and used when a kind is chosen.
  if (SelectedKind == kUnset) return;
  ListBox1->SetItems({});
  {
    const QSignalBlocker quiet(edFilter);
    edFilter->clear();
  }
  TLayer* layer = map_ && SelectedLID != kUnset ? map_->GetLayer(SelectedLID) : nullptr;
  // Each row carries its user index, which Joinfields1Click reads back when it makes the pair.
  for (const auto& [text, userIndex] : UserObjectClasses(layer, SelectedKind))
    ListBox1->AddRow(QString::fromStdString(text), userIndex);
}

// A layer node gives a pair of layers and ends there. A kind node gives a pair of a kind in one
// colour with a user object, and first a pair for its layer when that has none.
void TImportDXFDlg::Joinfields1Click() {
  // A pair joins two sides: each missing one is asked for, and a pair the list has is not added again.
  const auto refuse = [this](const std::string& text) {
    MessageBoxes::Show(text, windowTitle().toStdString(), MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
  };
  const QTreeWidgetItem* node = TreeView1->currentItem();
  if (!node) return refuse("Изберете слой или вид обекти от структурата на DXF файла");
  const QString text = node->text(0);
  const bool layerNode = text.startsWith(kLayerPrefix);
  const QTreeWidgetItem* parent = node->parent();
  // A kind node takes its DXF layer from its parent, so one without a parent cannot be paired.
  if (!layerNode && (text.contains(kLayerWord) || !parent || !KindOfNode(node)))
    return refuse("Изберете слой или вид обекти от структурата на DXF файла");
  if (SelectedLID == kUnset) return refuse("Изберете слой на картата");
  // The layer's name is read from the node's own data and not cut from its displayed text, which
  // also holds the prefix.
  const QString layer = (layerNode ? node : parent)->data(0, TDXFParser::kLayerNameRole).toString();
  TRefLayerRecord pair;
  const bool paired = List->FindLayer(layer.toStdString(), pair);
  if (layerNode) {
    if (paired) return refuse("DXF слоят " + layer.toStdString() + " вече е свързан");
    // The whole name of the layer, spaces and all.
    List->AddLayer({layer.toStdString(), SelectedLID, 0, (layer + "-" + ComboBox1->currentText()).toStdString()});
    return;
  }
  const QListWidgetItem* object = ListBox1->currentItem();
  if (!object) return refuse("Изберете потребителски обект");
  const int image = node->data(0, Qt::UserRole).toInt();
  // Checked before anything is added, so a node without a usable image leaves the list unchanged.
  if (image < 0 || image >= int(ImageList3.size())) return;
  // The kind's colour is known here only through its image, so it is read back from a pixel inside
  // the swatch.
  const QRgb pixel = ImageList3[std::size_t(image)].toImage().pixel(2, 2);
  // Red goes into the lowest byte, the reverse of QRgb: red 10, green 20, blue 30 give 10 + 5120 +
  // 1966080 = 1971210. The search for an existing pair compares this form.
  const int colour = qRed(pixel) | qGreen(pixel) << 8 | qBlue(pixel) << 16;
  // The kind's DXF layer goes to the chosen map layer when it has no pair of its own yet.
  if (!paired) {
    List->AddLayer({layer.toStdString(), SelectedLID, 0, (layer + "-" + ComboBox1->currentText()).toStdString()});
    // Looked up again, so that a layer paired just now reaches the search below in the same state
    // as one paired before.
    List->FindLayer(layer.toStdString(), pair);
  }
  TRefPrimitiveRecord existing;
  if (List->FindPrimitiveInSelectedLayer(SelectedDxfType, colour, existing))
    return refuse("Този вид обекти вече е свързан: " + existing.Caption);
  // The pair holds the node's place under its layer, the colour, the caption, the DXF kind and the
  // user index. The const_cast is there only because indexOfChild takes a non-const pointer; the
  // node is not changed.
  List->AddPrimitive({parent->indexOfChild(const_cast<QTreeWidgetItem*>(node)), colour,
                      (text + "-" + object->text()).toStdString(), SelectedDxfType, object->data(Qt::UserRole).toInt()},
                     true);
}

void TImportDXFDlg::btnImpExpClick() {
  if (Running()) return;
  // A name typed and not opened yet is opened as Enter opens it.
  OpenTyped();
  // Also reached when the typed name could not be opened, since OpenFile then leaves parser_ null.
  if (!parser_) {
    MessageBoxes::Show(std::string("Не е отворен DXF файл: изберете го с \"...\" или въведете името му в полето "
                                   "и натиснете Enter. ") +
                           kMapAsItWas,
                       kResultCaption, MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
    return;
  }
  // A drawing that names a unit other than metres may have been drawn in metres all the same, as a
  // template's unit left behind: the user says which.
  bool scale = true;
  // Asks only when the unit has a known size other than 1: for millimetres, 0.001, the question
  // comes; for metres, or a unit whose size is given as 0, it does not and scale stays true.
  if (const DXF_Unit unit = UnitOfCode(parser_->Drawing->Units); unit.metres > 0 && unit.metres != 1) {
    const int answer = MessageBoxes::Show(std::string("Чертежът е в ") + unit.name +
                                              ". Да бъдат ли координатите превърнати в метри?\r\n"
                                              "\"Не\" ги взима такива, каквито са във файла.",
                                          kResultCaption, MessageBoxes::MB_YESNOCANCEL | MessageBoxes::MB_ICONQUESTION);
    // Cancel leaves before Run, so neither the map nor the information form is touched.
    if (answer == MessageBoxes::IDCANCEL) return;
    scale = answer == MessageBoxes::IDYES;
  }
  // Declared outside the run and set only when Import returns. If it is left by an exception this
  // stays empty, and TellResult gets null.
  std::optional<DXF_ImportCounts> counts;
  const RunEnd end = Run(
      [&] {
        DXFImpSettings->CheckLayer();
        // The importer lives only inside this function: when Import throws, its destructor cancels
        // the layers still open. The settings are copied in first, because Import works from them.
        TDXFImportExport run(map_, List.get());
        const TDXFImpSettings& s = *DXFImpSettings;
        run.DefaultLID = s.DefaultLID();
        run.DefaultChainIndex = s.ChainsUserIndex;
        run.DefaultTextIndex = s.TextsUserIndex;
        run.DefaultPointIndex = s.GeosetUserIndex;
        run.DoChains = s.ChainsCheckBox->isChecked();
        run.DoTexts = s.TextsCheckBox->isChecked();
        run.DoPoints = s.GeoPointsCheckBox->isChecked();
        run.SegmentLength = s.SegmentLength();
        run.IntersectLines = s.cbIntersect->isChecked();
        run.ScaleToMetres = scale;
        // The handler's false is what makes Import stop.
        run.OnProgress = [this](double increment) { return OnProgressChange(increment); };
        counts = run.Import(*parser_);
        // What was not taken, by kind, and the warnings with their lines, for "Информация".
        for (const std::string& line : run.Report()) DXFFileInfo->Messages->addItem(QString::fromStdString(line));
      },
      kMapAsItWas);
  TellResult(end, counts ? &*counts : nullptr);
}

void TImportDXFDlg::TellResult(RunEnd end, const DXF_ImportCounts* counts) {
  // A failure was shown by the run, with its word on the map.
  if (end == RunEnd::kFailed || end == RunEnd::kBusy) return;
  // The null check also protects the reads of counts below.
  if (end == RunEnd::kStopped || !counts) {
    MessageBoxes::Show(std::string("Импортът е прекъснат. ") + kMapAsItWas, kResultCaption,
                       MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
    return;
  }
  if (counts->made > 0) {
    const TUWindow& d = counts->drawn;
    // The box grows over all imports of the dialog: (0, 0)-(10, 10) and then (5, -5)-(20, 8) give
    // (0, -5)-(20, 10). A run that made nothing is kept out, as its box has no meaning.
    drawn_ = drawn_ ? TUWindow{std::min(drawn_->XMin, d.XMin), std::min(drawn_->YMin, d.YMin),
                               std::max(drawn_->XMax, d.XMax), std::max(drawn_->YMax, d.YMax)}
                    : d;
  }
  std::string text;
  for (const std::string& line : ImportSummary(*counts)) text += (text.empty() ? "" : "\n") + line;
  // A single refused or left out entity, or one warning, is enough to turn the information icon
  // into a warning.
  const bool whole = counts->refused == 0 && counts->left_out == 0 && counts->warnings.empty();
  MessageBoxes::Show(text, kResultCaption,
                     MessageBoxes::MB_OK | (whole ? MessageBoxes::MB_ICONINFORMATION : MessageBoxes::MB_ICONWARNING));
}

void TImportDXFDlg::reject() {
  // The parser is kept during a run, which still reads from it. Otherwise it is dropped with the
  // dialog's closing; opened_ may stay, because OpenTyped trusts it only together with a parser.
  if (!Running()) parser_.reset();
  TDXFRunDlg::reject();
}

}  // namespace drawlink
