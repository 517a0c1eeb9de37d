// The correspondence list: its entries, its ".drt" file and its rows.
#include "drawlink/references_table.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QScrollBar>

#include <cstring>
#include <fstream>
#include <iterator>

#include "utils/atomic_save.h"
#include "utils/cp1251.h"
#include "utils/message_box.h"

namespace drawlink {

namespace {

// Keeps a two-level list, layers and the primitives under each, and shows it as rows of labels and
// colour swatches in a scroll area. The records are the data; the widgets are thrown away and
// rebuilt from them by Refresh, which the methods that change the list call at their end. The
// selection is a pair of indexes shared by adding, deleting, searching and highlighting, with -1
// for none. Saving turns the records into fixed-size binary blocks, and loading reads the same
// layout back. Without a host the list still works, only with no rows.
const std::string kErrorCaption = "Грешка";
constexpr int kLayerRowHeight = 20, kPrimitiveRowHeight = 22, kLabelDrop = 2;
constexpr int kSwatchLeft = 5, kSwatchSize = 20, kPrimitiveLabelLeft = 30;
constexpr int kAutoTwo = 2;
// Offsets in the records.
constexpr std::size_t kLayerMapLayer = 256, kLayerCount = 260, kLayerCaption = 264;
// A text field takes a length byte and up to 255 bytes, so a caption at 8 ends before 8 + 256 =
// 264, where the next number starts.
constexpr std::size_t kPrimColour = 4, kPrimCaption = 8, kPrimType = 264, kPrimUser = 268;

// A label or swatch that tells of a click.
template <class Base>
class Clickable : public Base {
public:
  // The handlers given here select and recolour in place; one that called Refresh would delete the
  // widget whose handler is still running.
  Clickable(QWidget* parent, std::function<void()> onClick) : Base(parent), onClick_(std::move(onClick)) {}

protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && onClick_) onClick_();
  }

private:
  std::function<void()> onClick_;
};

// Lowest byte first, whatever the machine's own order: 260 is stored as 04 01 00 00. The four
// bytes must already exist in out.
void PutInt(std::string& out, std::size_t at, int value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[at + std::size_t(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

int GetInt(const std::string& in, std::size_t at) {
  std::uint32_t u = 0;
  // Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and set all
  // the higher bits.
  for (int i = 0; i < 4; ++i) u |= std::uint32_t(static_cast<unsigned char>(in[at + std::size_t(i)])) << (8 * i);
  return static_cast<int>(u);
}

// A length byte, then the text's Windows-1251 bytes, at most 255 of them.
void PutText(std::string& out, std::size_t at, const std::string& utf8) {
  // The cut comes after the encoding, so it counts bytes of the file; with one byte per character
  // it cannot split a character.
  const std::string bytes = cp1251::encode(utf8).substr(0, TReferencesTable::kMaxText);
  out[at] = static_cast<char>(bytes.size());
  // Replaces as many bytes as it writes, so the record keeps its size and the offsets after the
  // text stay right.
  out.replace(at + 1, bytes.size(), bytes);
}

std::string GetText(const std::string& in, std::size_t at) {
  // The length byte is read as unsigned, since a text of 200 bytes would otherwise give a negative
  // length on platforms with signed char.
  return cp1251::decode(std::string_view(in).substr(at + 1, static_cast<unsigned char>(in[at])));
}

// A colour holds red in the lowest byte, then green, then blue: 0x0080FF is red 255, green 128,
// blue 0.
QColor ToQColor(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The swatch is null while the entry has no row, as when there is no host; the colour then lives
// in the record alone.
void Paint(QFrame* swatch, int colour) {
  if (!swatch) return;
  QPalette p = swatch->palette();
  p.setColor(QPalette::Window, ToQColor(colour));
  swatch->setPalette(p);
}

void Mark(QLabel* label, bool selected) {
  if (!label) return;
  // A label normally leaves its background unpainted, so the role below would not show without
  // this.
  label->setAutoFillBackground(true);
  label->setBackgroundRole(selected ? QPalette::Light : QPalette::Button);
}

}  // namespace

TReferencesTable::TReferencesTable(QScrollArea* host, bool editColours) : EditColours(editColours), Host(host) {}

TReferencesTable::~TReferencesTable() = default;

void TReferencesTable::AddLayer(const TRefLayerRecord& record) {
  auto entry = std::make_unique<TRefLayers>();
  entry->Record = record;
  // The new entry starts without primitives, whatever count the caller's record carries. It is not
  // selected here either, so AddPrimitive still needs a selected layer.
  entry->Record.PrimitiveCount = 0;
  Layers.push_back(std::move(entry));
  Refresh();
}

// Adds to the selected layer, not to the last one added. With redraw false the entry gets its row
// at the next Refresh, so a caller adding many can rebuild the rows once.
bool TReferencesTable::AddPrimitive(const TRefPrimitiveRecord& record, bool redraw) {
  if (Layers.empty()) {
    MessageBoxes::Show("Трябва първо да сте свързали два слоя, преди да можете да свързвате примитиви !", kErrorCaption,
                       MessageBoxes::MB_OK | MessageBoxes::MB_ICONERROR);
    return false;
  }
  if (SelectedLayer < 0 || SelectedLayer >= Count()) {
    MessageBoxes::Show("Няма избран слой !", kErrorCaption, MessageBoxes::MB_OK | MessageBoxes::MB_ICONERROR);
    return false;
  }
  TRefLayers& layer = *Layers[std::size_t(SelectedLayer)];
  auto entry = std::make_unique<TRefPrimitives>();
  entry->Record = record;
  layer.Primitives.push_back(std::move(entry));
  layer.Record.PrimitiveCount = static_cast<int>(layer.Primitives.size());
  if (redraw) Refresh();
  return true;
}

void TReferencesTable::DeleteSelected() {
  if (SelectedLayer < 0 || SelectedLayer >= Count()) return;
  // The rows must go before the entry does, because the entry holds the pointers through which
  // FreeRows finds its widgets.
  FreeRows();
  TRefLayers& layer = *Layers[std::size_t(SelectedLayer)];
  if (SelectedPrimitive >= 0 && SelectedPrimitive < int(layer.Primitives.size())) {
    layer.Primitives.erase(layer.Primitives.begin() + SelectedPrimitive);
    layer.Record.PrimitiveCount = static_cast<int>(layer.Primitives.size());
  } else {
    // With no valid primitive selected, the selection means the layer itself, which goes together
    // with all its primitives.
    Layers.erase(Layers.begin() + SelectedLayer);
  }
  // The old indexes could now point at a neighbour that moved up, so nothing stays selected.
  SelectedLayer = SelectedPrimitive = -1;
  Refresh();
}

void TReferencesTable::Clear() {
  FreeRows();
  Layers.clear();
  SelectedLayer = SelectedPrimitive = -1;
  Refresh();
}

// The first layer with exactly this name is found and becomes the selected one, which AddPrimitive
// and FindPrimitiveInSelectedLayer then work on. Every record tried is copied to out, so out
// counts only when the result is true.
bool TReferencesTable::FindLayer(const std::string& name, TRefLayerRecord& out) {
  for (int i = 0; i < Count(); ++i) {
    out = Layers[std::size_t(i)]->Record;
    if (out.DxfLayer == name) {
      SelectedLayer = i;
      return true;
    }
  }
  return false;
}

bool TReferencesTable::FindPrimitiveInSelectedLayer(int dxfType, int colour, TRefPrimitiveRecord& out) const {
  if (SelectedLayer < 0 || SelectedLayer >= Count()) return false;
  for (const auto& p : Layers[std::size_t(SelectedLayer)]->Primitives)
    if (p->Record.DxfType == dxfType && p->Record.Colour == colour) {
      out = p->Record;
      return true;
    }
  return false;
}

// The look-up in the other direction, from the map to the drawing, independent of the selection.
// Several entries may share a map layer: the search goes on through them until a primitive
// matches, and both outputs stay as they were when none does.
bool TReferencesTable::FindPrimitive(int mapLayer, int dxfType, int userIndex, TRefPrimitiveRecord& primitive,
                                     TRefLayerRecord& layer) const {
  for (const auto& l : Layers) {
    if (l->Record.MapLayer != mapLayer) continue;
    for (const auto& p : l->Primitives)
      if (p->Record.DxfType == dxfType && p->Record.UserIndex == userIndex) {
        primitive = p->Record;
        layer = l->Record;
        return true;
      }
  }
  return false;
}

std::string TReferencesTable::Bytes() const {
  std::string out;
  for (const auto& l : Layers) {
    // Starting from zero bytes leaves the unused tail of each text field zero, so equal lists give
    // equal files.
    std::string record(kLayerRecordSize, '\0');
    PutText(record, 0, l->Record.DxfLayer);
    PutInt(record, kLayerMapLayer, l->Record.MapLayer);
    // The count comes from the list itself, since the reader relies on it to know where the next
    // layer record begins.
    PutInt(record, kLayerCount, static_cast<int>(l->Primitives.size()));
    PutText(record, kLayerCaption, l->Record.Caption);
    out += record;
    for (const auto& p : l->Primitives) {
      std::string prim(kPrimitiveRecordSize, '\0');
      PutInt(prim, 0, p->Record.Tag);
      PutInt(prim, kPrimColour, p->Record.Colour);
      PutText(prim, kPrimCaption, p->Record.Caption);
      PutInt(prim, kPrimType, p->Record.DxfType);
      PutInt(prim, kPrimUser, p->Record.UserIndex);
      out += prim;
    }
  }
  return out;
}

bool TReferencesTable::SaveToFile(const std::string& fileName) const {
  std::string bytes;
  try {
    // The whole content is built before the file is touched, so a text that Windows-1251 cannot
    // hold stops the save with the old file intact.
    bytes = Bytes();
  } catch (const cp1251::EncodeError& e) {
    MessageBoxes::Show(e.what(), kErrorCaption, MessageBoxes::MB_OK | MessageBoxes::MB_ICONERROR);
    return false;
  }
  try {
    atomic_save::WriteWhole(fileName, bytes);
  } catch (const Exception&) {
    MessageBoxes::Show("Cannot save file " + fileName, kErrorCaption, MessageBoxes::MB_OK | MessageBoxes::MB_ICONERROR);
    return false;
  }
  return true;
}

// Layers read are appended to those already there; a caller that wants only the file's content
// calls Clear first. An empty file is read successfully and adds nothing.
bool TReferencesTable::LoadFromFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    MessageBoxes::Show("Cannot read file " + fileName, kErrorCaption, MessageBoxes::MB_OK | MessageBoxes::MB_ICONERROR);
    return false;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::size_t at = 0;
  // Only whole records are read, which keeps every offset below within the bytes; a shorter
  // remainder at the end is ignored.
  while (at + kLayerRecordSize <= bytes.size()) {
    auto layer = std::make_unique<TRefLayers>();
    layer->Record.DxfLayer = GetText(bytes, at);
    layer->Record.MapLayer = GetInt(bytes, at + kLayerMapLayer);
    const int count = GetInt(bytes, at + kLayerCount);
    layer->Record.Caption = GetText(bytes, at + kLayerCaption);
    at += kLayerRecordSize;
    // The count from the file is not enough to go by: the size check ends the loop when the bytes
    // run out, and a negative count reads no primitives.
    for (int i = 0; i < count && at + kPrimitiveRecordSize <= bytes.size(); ++i, at += kPrimitiveRecordSize) {
      auto p = std::make_unique<TRefPrimitives>();
      p->Record.Tag = GetInt(bytes, at);
      p->Record.Colour = GetInt(bytes, at + kPrimColour);
      p->Record.Caption = GetText(bytes, at + kPrimCaption);
      p->Record.DxfType = GetInt(bytes, at + kPrimType);
      p->Record.UserIndex = GetInt(bytes, at + kPrimUser);
      layer->Primitives.push_back(std::move(p));
    }
    // The count of what was read, so that a later save writes a consistent file.
    layer->Record.PrimitiveCount = static_cast<int>(layer->Primitives.size());
    Layers.push_back(std::move(layer));
  }
  Refresh();
  return true;
}

// Deleting a child widget also takes it out of its parent. The pointers are set to null so that a
// second call does no harm, as when DeleteSelected frees the rows and Refresh does so again.
void TReferencesTable::FreeRows() {
  for (const auto& l : Layers) {
    delete l->Label;
    l->Label = nullptr;
    for (const auto& p : l->Primitives) {
      delete p->Label;
      delete p->Swatch;
      p->Label = nullptr;
      p->Swatch = nullptr;
    }
  }
}

void TReferencesTable::Refresh() {
  if (!Host) return;
  if (!Host->widget()) {
    // The scroll area takes ownership of the box. It must not resize it, because the box is sized
    // to the rows further down.
    Host->setWidget(new QWidget);
    Host->setWidgetResizable(false);
  }
  QWidget* box = Host->widget();
  const int scroll = Host->verticalScrollBar()->value();
  Host->verticalScrollBar()->setValue(0);
  FreeRows();
  int y = 0, width = 0;
  for (int i = 0; i < Count(); ++i) {
    TRefLayers& layer = *Layers[std::size_t(i)];
    // The handlers keep indexes, not pointers. These stay right because entries are only appended,
    // or the rows are rebuilt after a removal.
    auto* label = new Clickable<QLabel>(box, [this, i] { Select(i, -1); });
    label->setObjectName(QString("Layer%1").arg(i));
    label->setText(QString::fromStdString("Слоеве : " + layer.Record.Caption + "   Примитиви : "));
    label->adjustSize();
    label->move(0, y + kLabelDrop);
    layer.Label = label;
    width = std::max(width, label->width());
    // y is the top of the next row: a layer with two primitives puts them at 20 and 42, and the
    // next layer starts at 64.
    y += kLayerRowHeight;
    for (int j = 0; j < int(layer.Primitives.size()); ++j) {
      TRefPrimitives& p = *layer.Primitives[std::size_t(j)];
      auto* swatch = new Clickable<QFrame>(box, [this, i, j] {
        Select(i, j);
        if (EditColours) PickColour(i, j);
      });
      swatch->setObjectName(QString("Layer%1Panel%2").arg(i).arg(j));
      swatch->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      swatch->setAutoFillBackground(true);
      swatch->setGeometry(kSwatchLeft, y, kSwatchSize, kSwatchSize);
      // A disabled widget gets no mouse presses, so without colour editing a primitive is selected
      // by its text label only.
      swatch->setEnabled(EditColours);
      Paint(swatch, p.Record.Colour);
      p.Swatch = swatch;
      auto* text = new Clickable<QLabel>(box, [this, i, j] { Select(i, j); });
      text->setObjectName(QString("Layer%1Label%2").arg(i).arg(j));
      text->setText(QString::fromStdString(p.Record.Caption));
      text->adjustSize();
      text->move(kPrimitiveLabelLeft, y + kLabelDrop);
      p.Label = text;
      width = std::max(width, kPrimitiveLabelLeft + text->width());
      y += kPrimitiveRowHeight;
    }
  }
  box->resize(width, y);
  for (const auto& l : Layers) {
    Mark(l->Label, false);
    for (const auto& p : l->Primitives) Mark(p->Label, false);
  }
  Mark(SelectedLabel(), true);
  // Runs once the swatches exist, so that it can paint them. It also overwrites the colours in the
  // records, so with AutoColours on, a colour picked by hand lasts until the next Refresh.
  if (AutoColours) ApplyAutoColours();
  // Children added to a parent that is already visible stay hidden until they are shown
  // explicitly.
  for (const auto& l : Layers)
    for (const auto& p : l->Primitives) p->Swatch->show(), p->Label->show();
  for (const auto& l : Layers) l->Label->show();
  // Restored last, when the box has its new height, since a scroll bar cuts a value to its current
  // range.
  Host->verticalScrollBar()->setValue(scroll);
}

// Null when no layer is selected or the row is not built, which Mark accepts. A primitive index
// out of range falls back to the layer's label.
QLabel* TReferencesTable::SelectedLabel() const {
  if (SelectedLayer < 0 || SelectedLayer >= Count()) return nullptr;
  const TRefLayers& layer = *Layers[std::size_t(SelectedLayer)];
  if (SelectedPrimitive >= 0 && SelectedPrimitive < int(layer.Primitives.size()))
    return layer.Primitives[std::size_t(SelectedPrimitive)]->Label;
  return layer.Label;
}

void TReferencesTable::Select(int layer, int primitive) {
  // The old label must be unmarked before the indexes change, because SelectedLabel finds it
  // through them.
  Mark(SelectedLabel(), false);
  SelectedLayer = layer;
  SelectedPrimitive = primitive;
  Mark(SelectedLabel(), true);
}

void TReferencesTable::PickColour(int layer, int primitive) {
  TRefPrimitives& p = *Layers[std::size_t(layer)]->Primitives[std::size_t(primitive)];
  const QColor chosen = QColorDialog::getColor(ToQColor(p.Record.Colour), Host);
  // The dialog returns an invalid colour when it is cancelled; the record then keeps its colour.
  if (!chosen.isValid()) return;
  p.Record.Colour = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
  Paint(p.Swatch, p.Record.Colour);
}

void TReferencesTable::ApplyAutoColours() {
  Colours c;
  // The converter leaves its results in its own members, so they are copied out before the next
  // conversion overwrites them.
  const auto hsb = [&c](Colour colour, double& h, double& s, double& b) {
    c.Convert_TColor_To_RGB(colour);
    c.RGB_To_HSB(c.Red, c.Green, c.Blue);
    h = c.Hue, s = c.Saturation, b = c.Brightness;
  };
  for (const auto& l : Layers) {
    const int n = static_cast<int>(l->Primitives.size());
    for (int i = 0; i < n; ++i) {
      // A single primitive gets the start colour; of two, the second gets the end colour.
      int colour = static_cast<int>(StartColour);
      if (n == kAutoTwo && i == 1) colour = static_cast<int>(EndColour);
      if (n > kAutoTwo) {
        double h0, s0, b0, h1, s1, b1;
        hsb(StartColour, h0, s0, b0);
        hsb(EndColour, h1, s1, b1);
        // Steps of one n-th of the way in hue, saturation and brightness: with four primitives and
        // hues from 0 to 120, the hues are 0, 30, 60 and 90.
        c.HSB_To_RGB(h0 + i * (h1 - h0) / n, s0 + i * (s1 - s0) / n, b0 + i * (b1 - b0) / n);
        c.Convert_RGB_To_TColor(c.Red, c.Green, c.Blue);
        colour = static_cast<int>(c.Color1);
      }
      l->Primitives[std::size_t(i)]->Record.Colour = colour;
      Paint(l->Primitives[std::size_t(i)]->Swatch, colour);
    }
  }
}

}  // namespace drawlink
