// The new-layer and new-primitive forms of the DXF export.
#include "drawlink/dxf_pair_dlgs.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <algorithm>
#include <vector>

#include "drawlink/dxf_widgets.h"
#include "drawlink/references_table.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_tx.h"
#include "layerstore/user_objects.h"
#include "viewkit/bundle_records.h"
#include "viewkit/bundles.h"

namespace drawlink {

namespace {

// Builds two forms that add layer pairs and primitive pairs to a TReferencesTable. The layer form
// stores the combo position of the chosen map layer; the primitive form turns the position held by
// the selected pair back into a LID to find the layer whose user objects it offers. A show event
// or a change of kind brings that list up to date, and saving reads it with the panel colour and
// DxfKind to add one pair or a run of them. Both forms hide on save or cancel, so their widgets
// keep their state.
QComboBox* List(const char* name, const char* hint, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  if (hint) box->setToolTip(QString::fromUtf8(hint));
  return box;
}

void AddButtons(QGridLayout* grid, int row, QPushButton* keep, QPushButton* cancel) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(keep);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, row, 0, 1, 2);
}

// The items of cbPrimType: text, map kind and DXF kind.
struct PrimKind {
  const char* text;
  int mapKind;
  int dxfKind;
};
// The row number is also the item number in cbPrimType, which the constructor fills in this order.
// Row 0 has to stay "Всички": BitBtn1Click takes item 0 as all kinds and starts its loop at 1.
constexpr PrimKind kPrimKinds[] = {
    {"Всички", TDXFNewPrimDLG::kNoKind, -1},    {"Геодезични точки", prim_kind::GeoPoint, kDxfPoint},
    {"Вериги", prim_kind::Chain, kDxfPolyline}, {"Надписи", prim_kind::Text, kDxfText},
    {"Символи", prim_kind::Symbol, kDxfSymbol}, {"Етикети", prim_kind::Label, kDxfText}};

std::string Joined(const QString& a, const QString& b) { return (a + "-" + b).toStdString(); }

}  // namespace

// --- new layer pair ----------------------------------------------------------------------------

TDXFNewLayerDLG::TDXFNewLayerDLG(QWidget* owner, TReferencesTable* list) : QDialog(owner), list_(list) {
  setObjectName("DXFNewLayerDLG");
  setWindowTitle(QString::fromUtf8("Нов слой"));
  auto* grid = new QGridLayout(this);
  Label2 = NamedLabel("Label2", "DXF слой", this);
  edDXFLayer = new QLineEdit(this);
  edDXFLayer->setObjectName("edDXFLayer");
  // The limit holds for setText as well as for typing, so a longer map layer name copied in by
  // cbTarvixLayerChange is cut to it.
  edDXFLayer->setMaxLength(TDXFExpSettings::kMaxLayerName);
  edDXFLayer->setToolTip(QString::fromUtf8("Въведете име на слой тук"));
  Label1 = NamedLabel("Label1", "Тарвик слой", this);
  cbTarvixLayer = List("cbTarvixLayer", nullptr, this);
  BitBtn1 = NamedButton("BitBtn1", "&Запомни", this);
  BitBtn2 = NamedButton("BitBtn2", "&Отказ", this);
  grid->addWidget(Label2, 0, 0);
  grid->addWidget(edDXFLayer, 0, 1);
  grid->addWidget(Label1, 1, 0);
  grid->addWidget(cbTarvixLayer, 1, 1);
  AddButtons(grid, 2, BitBtn1, BitBtn2);
  connect(cbTarvixLayer, &QComboBox::activated, this, [this] { cbTarvixLayerChange(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::hide);
}

void TDXFNewLayerDLG::cbTarvixLayerChange() {
  if (cbTarvixLayer->currentIndex() < 0) return;
  ChosenLayer = cbTarvixLayer->currentIndex();
  edDXFLayer->setText(cbTarvixLayer->currentText());
}

// Adds the pair only when a DXF name is given and a map layer is chosen; otherwise the form just
// hides. The combo position goes into the pair, and SelectedLid later uses it as a position in
// map_->Layers, so both lists need the same order.
void TDXFNewLayerDLG::BitBtn1Click() {
  const int index = cbTarvixLayer->currentIndex();
  if (!edDXFLayer->text().isEmpty() && index >= 0)
    list_->AddLayer(
        {edDXFLayer->text().toStdString(), index, 0, Joined(edDXFLayer->text(), cbTarvixLayer->itemText(index))});
  hide();
}

// --- new primitive pair ------------------------------------------------------------------------

TDXFNewPrimDLG::TDXFNewPrimDLG(QWidget* owner, TMap* map, TReferencesTable* list)
    : QDialog(owner), ChooseColour(DefaultColourChooser(this)), map_(map), list_(list) {
  setObjectName("DXFNewPrimDLG");
  setWindowTitle(QString::fromUtf8("Нов примитив"));
  auto* grid = new QGridLayout(this);
  Label1 = NamedLabel("Label1", "Тип на примитива", this);
  cbPrimType = List("cbPrimType", "Изберете тип на примитива от списъка", this);
  for (const PrimKind& kind : kPrimKinds) cbPrimType->addItem(QString::fromUtf8(kind.text));
  cbPrimType->setCurrentIndex(0);
  Label2 = NamedLabel("Label2", "Тарвик потребителски обекти", this);
  cbTarvixPrimType = List("cbTarvixPrimType", nullptr, this);
  cbTarvixPrimType->addItem(QString::fromUtf8("Всички"), -1);
  Label3 = NamedLabel("Label3", "Цвят", this);
  Panel1 = new ColourPanel("Panel1", this);
  BitBtn1 = NamedButton("BitBtn1", "&Запомни", this);
  BitBtn2 = NamedButton("BitBtn2", "&Отказ", this);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(cbPrimType, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(cbTarvixPrimType, 1, 1);
  grid->addWidget(Label3, 2, 0);
  grid->addWidget(Panel1, 2, 1);
  AddButtons(grid, 3, BitBtn1, BitBtn2);
  connect(cbPrimType, &QComboBox::activated, this, [this] { cbPrimTypeChange(); });
  connect(Panel1, &QPushButton::clicked, this, [this] {
    if (const auto chosen = ChooseColour(Panel1->colour())) Panel1->setColour(*chosen);
  });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::hide);
}

void TDXFNewPrimDLG::showEvent(QShowEvent* event) {
  RefreshUOList();
  QDialog::showEvent(event);
}

void TDXFNewPrimDLG::cbPrimTypeChange() {
  const int index = cbPrimType->currentIndex();
  if (index < 0) return;
  const PrimKind& kind = kPrimKinds[index];
  MapKind = kind.mapKind;
  // For "Всички" DxfKind keeps its last value, while MapKind becomes kNoKind, which makes
  // RefreshUOList return at once and leave the old items in place.
  if (kind.mapKind != kNoKind) DxfKind = kind.dxfKind;
  RefreshUOList();
}

// Gives -1 when no pair is selected, when there is no map or when the pair's position lies outside
// the map's list; callers take a negative value as no layer.
int TDXFNewPrimDLG::SelectedLid() const {
  if (list_->SelectedLayer < 0 || list_->SelectedLayer >= list_->Count()) return -1;
  // The pair names its map layer by its position in the map's list.
  const int position = list_->Layers[std::size_t(list_->SelectedLayer)]->Record.MapLayer;
  if (!map_ || position < 0 || position >= map_->Layers->Count()) return -1;
  return map_->Layers->Item(position)->LID;
}

void TDXFNewPrimDLG::RefreshUOList() {
  if (MapKind == kNoKind) return;
  const int lid = SelectedLid();
  // The scan of the layer's objects is skipped while layer and kind are those of the last fill.
  // The first fill cannot be skipped, because filledKind_ starts as kNoKind, which has already
  // returned above.
  if (lid == filledLid_ && MapKind == filledKind_) return;
  filledLid_ = lid;
  filledKind_ = MapKind;
  cbTarvixPrimType->clear();
  // Adding the first item to a cleared combo makes it current, so after a refill the choice is
  // "Всички" and BitBtn1Click sees item 0.
  cbTarvixPrimType->addItem(QString::fromUtf8("Всички"), -1);
  TLayer* layer = map_ && lid >= 0 ? map_->GetLayer(lid) : nullptr;
  if (!layer) return;
  std::vector<int> used;
  if (TPrimitive* table = layer->Get_Prim(MapKind)) {
    TFind find;
    for (bool hit = find.FindFirst(table, layer->Get_Window(), 0, map_->GetPrimitiveFilter(layer, MapKind)); hit;
         hit = find.FindNext()) {
      const int userIndex =
          MapKind == prim_kind::Label ? static_cast<TPrimitiveTX*>(table)->Get_LabelUsrIndex() : table->Get_UserIndex();
      if (std::find(used.begin(), used.end(), userIndex) == used.end()) used.push_back(userIndex);
    }
    // The table answers for texts again.
    if (MapKind == prim_kind::Label) layer->Get_Prim(prim_kind::Text);
  }
  // Labels are looked up among the classes of texts. The loop keeps the order of UserObjectClasses
  // and drops classes that no found object uses: classes 1, 2, 3 with used indices 3, 1 give the
  // items 1 and 3.
  const int classKind = MapKind == prim_kind::Label ? prim_kind::Text : MapKind;
  for (const auto& [text, userIndex] : UserObjectClasses(layer, classKind))
    if (std::find(used.begin(), used.end(), userIndex) != used.end())
      cbTarvixPrimType->addItem(QString::fromStdString(text), userIndex);
}

// Reads the colour from the bundle at the class's view index, the first of Colors for lines and
// symbols. No layer, no bundles, no class record or a non-zero result of GetBundleRepr falls back
// to the panel colour. Testing layer first also covers a null map_.
Colour TDXFNewPrimDLG::ClassColour(int userIndex) const {
  const int lid = SelectedLid();
  TLayer* layer = map_ && lid >= 0 ? map_->GetLayer(lid) : nullptr;
  const int classKind = MapKind == prim_kind::Label ? prim_kind::Text : MapKind;
  if (!layer || !map_->Bundles || !layer->Get_UO()->FindRecord(classKind, userIndex)) return Panel1->colour();
  const int view = layer->Get_UO()->Get_ViewIndex();
  const TBundles& bundles = *map_->Bundles;
  switch (MapKind) {
    case prim_kind::Chain: {
      TLineBundle line{};
      return bundles.GetBundleRepr(BundleKind::kLines, view, line) == 0 ? line.Colors[0] : Panel1->colour();
    }
    case prim_kind::Symbol:
    case prim_kind::GeoPoint: {
      TSymbolBundle symbol{};
      const int kind = MapKind == prim_kind::Symbol ? BundleKind::kSymbols : BundleKind::kGeosets;
      return bundles.GetBundleRepr(kind, view, symbol) == 0 ? symbol.Colors[0] : Panel1->colour();
    }
    default: {
      TTextBundle text{};
      return bundles.GetBundleRepr(BundleKind::kTexts, view, text) == 0 ? text.Color : Panel1->colour();
    }
  }
}

// Adds a pair for each user object in the combo, from item 1 to pass over "Всички"; with that item
// alone it adds nothing and gives true. The first refusal ends the run. The combo, MapKind and
// DxfKind must already belong to the kind shown in cbPrimType.
bool TDXFNewPrimDLG::AddAllOfKind() {
  const QString kind = cbPrimType->currentText();
  for (int i = 1; i < cbTarvixPrimType->count(); ++i) {
    const int userIndex = cbTarvixPrimType->itemData(i).toInt();
    if (!list_->AddPrimitive(
            {-1, int(ClassColour(userIndex)), Joined(kind, cbTarvixPrimType->itemText(i)), DxfKind, userIndex}, false))
      return false;
  }
  return true;
}

void TDXFNewPrimDLG::BitBtn1Click() {
  const int kindItem = cbPrimType->currentIndex(), objectItem = cbTarvixPrimType->currentIndex();
  if (list_->SelectedLayer < 0 || list_->SelectedLayer >= list_->Count()) {
    // Without a selected layer pair there are no user objects to offer: the list tells why it refuses.
    list_->AddPrimitive({-1, int(Panel1->colour()), "", DxfKind, 0}, true);
  } else if (kindItem > 0 && objectItem > 0) {
    list_->AddPrimitive({-1, int(Panel1->colour()), Joined(cbPrimType->currentText(), cbTarvixPrimType->currentText()),
                         DxfKind, cbTarvixPrimType->currentData().toInt()},
                        true);
  } else if (kindItem > 0) {
    AddAllOfKind();
    // AddAllOfKind passes false for each pair, and the table is refreshed once after the run, even
    // one that stopped early.
    list_->Refresh();
  } else if (kindItem == 0) {
    for (int k = 1; k < int(std::size(kPrimKinds)); ++k) {
      cbPrimType->setCurrentIndex(k);
      // setCurrentIndex does not emit activated, so the handler is called by hand to set MapKind
      // and DxfKind and refill the user objects before AddAllOfKind reads them.
      cbPrimTypeChange();
      if (!AddAllOfKind()) break;
    }
    list_->Refresh();
  }
  hide();
}

}  // namespace drawlink
