// The line bundle editor: the grid of chain classes, its swatches and samples, the edits of widths
// and colours written into the bundle set, and the save to an INI file.
#include "edkit/dialogs/bundles_editor_dlg.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>

#include "edkit/edit_frame.h"
#include "edkit/form_parts.h"
#include "edkit/named_widget.h"
#include "formkit/grid_fit.h"
#include "layerstore/prim_kind.h"
#include "layerstore/user_objects.h"
#include "tools/paint_style.h"
#include "viewkit/bundles.h"

namespace bundles_editor {

namespace {
constexpr int kSwatchInsetX = 5, kSwatchInsetY = 3;
}  // namespace

// Both this and TypedWidth format and parse in the C locale, so the decimal sign is a point
// whatever the user's settings. The text is rounded: a stored width of 0.254 shows as "0.25", and
// the bundle keeps 0.254 until the cell is edited.
QString WidthText(double width) { return QString::asprintf("%.2f", width); }

// An emptied cell, or one holding only the mask's point, gives no value, so callers can tell "not
// a number" from a width of 0.
std::optional<double> TypedWidth(const QString& text) {
  bool number = false;
  const double width = text.trimmed().toDouble(&number);
  if (!number) return std::nullopt;
  return width;
}

// A 42 by 24 cell at the origin gives a swatch of 32 by 18 at (5, 3).
QRect SwatchRect(const QRect& cell) {
  return cell.adjusted(kSwatchInsetX, kSwatchInsetY, -kSwatchInsetX, -kSwatchInsetY);
}

// The ends sit a tenth of the width inside the cell at half its height, and the peak lies a
// quarter of the height below YMax. With YMin 0 and YMax 24000 the ends are at 12000 and the peak
// at 18000.
std::array<TUPoint, 3> SamplePoints(const TUWindow& world) {
  const double w = world.XMax - world.XMin, h = world.YMax - world.YMin;
  return {{{world.XMin + 0.1 * w, world.YMin + 0.5 * h},
           {world.XMin + (world.XMin + world.XMax) / 2, world.YMax - 0.25 * h},
           {world.XMax - 0.1 * w, world.YMin + 0.5 * h}}};
}

}  // namespace bundles_editor

namespace {

using namespace bundles_editor;

constexpr int kObjectRole = Qt::UserRole;
// The widths add up to 457 pixels, which fits the 484 (500 - 16) that the constructor gives the
// grid.
constexpr int kColumnWidths[] = {211, 57, 42, 147};
constexpr int kHeaderHeight = 24;
// Qt's input mask of an optional digit, a point and two optional digits.
constexpr const char* kWidthMask = "0.00";
// The world units of a pixel in the sample's window.
constexpr double kWorldPerPixel = 1000;

// Paints the swatch and sample cells through the dialog and gives the width cells their mask.
class TCellDelegate : public QStyledItemDelegate {
public:
  // The dialog is also the Qt parent, because setItemDelegate does not take ownership of the
  // delegate.
  explicit TCellDelegate(TBundlesEditorDlg* dialog) : QStyledItemDelegate(dialog), dialog_(dialog) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // These two cells skip the base painting altogether, so they get neither text nor selection
    // highlight. What they show comes from the cells' stored data and the bundle set.
    if (index.column() == kColorColumn || index.column() == kSampleColumn) {
      dialog_->sgChainsDrawCell(*painter, option.rect, index.row(), index.column());
      return;
    }
    QStyledItemDelegate::paint(painter, option, index);
  }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && index.column() == kWidthColumn)
      line->setInputMask(kWidthMask);
    return editor;
  }

private:
  TBundlesEditorDlg* dialog_;
};

// What goes under kObjectRole depends on the column: the class's user index with the name, the
// view index with the width, the colour with the swatch. Cells that are not editable stay enabled,
// since a disabled cell would not report the double click that opens the colour dialog.
QTableWidgetItem* Cell(const QString& text, const QVariant& object, bool editable) {
  auto* item = new QTableWidgetItem(text);
  item->setData(kObjectRole, object);
  item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled);
  return item;
}

}  // namespace

TBundlesEditorDlg::TBundlesEditorDlg(QWidget* owner, TBundles* bundles, TUserObjects* userObjects)
    : QDialog(owner), Bundles(bundles), UserObjects(userObjects) {
  setObjectName("BundlesEditorDlg");
  setWindowTitle("Редактор");
  resize(kClientWidth, kClientHeight);

  pcBundles = Named(new QTabWidget(this), "pcBundles");
  pcBundles->setGeometry(4, 4, kClientWidth - 8, kClientHeight - 48);
  tbChains = Named(new QWidget, "tbChains");
  pcBundles->addTab(tbChains, "Вериги");
  sgChains = Named(new QTableWidget(0, 4, tbChains), "sgChains");
  sgChains->setGeometry(2, 2, kClientWidth - 16, kClientHeight - 80);
  sgChains->setHorizontalHeaderLabels({"Тип верига", "Дебелина", "Цвят", "Вид на веригата"});
  sgChains->verticalHeader()->hide();
  sgChains->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  sgChains->horizontalHeader()->setFixedHeight(kHeaderHeight);
  sgChains->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  for (int column = 0; column < 4; ++column) grid_fit::SetLeastWidth(*sgChains, column, kColumnWidths[column]);
  sgChains->setSelectionMode(QAbstractItemView::SingleSelection);
  sgChains->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
  sgChains->setItemDelegate(new TCellDelegate(this));
  connect(sgChains, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int column) { sgChainsDblClick(row, column); });
  connect(sgChains, &QTableWidget::cellChanged, this,
          [this](int row, int column) { sgChainsSetEditText(row, column); });

  btnSave = Named(new QPushButton("Запис във файл", this), "btnSave");
  btnSave->setGeometry(kClientWidth - 230, kClientHeight - 36, 120, 25);
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter clicks such a button.
  // With this off on both buttons, Enter pressed in the grid neither opens the save dialog nor
  // closes the form.
  btnSave->setAutoDefault(false);
  connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  Button1 = Named(new QPushButton("Изход", this), "Button1");
  Button1->setGeometry(kClientWidth - 100, kClientHeight - 36, 90, 25);
  Button1->setAutoDefault(false);
  connect(Button1, &QPushButton::clicked, this, [this] { done(kCancel); });

  ColorDlg = Named(new QColorDialog(this), "ColorDlg");

  if (Bundles) Bundles->LendToDrawer(Sampler);
}

// The grid is refilled on every show and not in the constructor, so a dialog shown again reads the
// classes and bundles afresh.
void TBundlesEditorDlg::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TBundlesEditorDlg::FormShow() {
  // Filling the cells would emit cellChanged, and sgChainsSetEditText would then write every width
  // back into the set, rounded to two decimals.
  const QSignalBlocker quiet(sgChains);
  sgChains->setRowCount(0);
  if (!UserObjects || !Bundles) return;
  // The walk ends at the first record of another kind, so it relies on the chain classes standing
  // together in the table's order.
  for (bool row = UserObjects->FindFirst(prim_kind::Chain); row && UserObjects->Get_PrimitiveType() == prim_kind::Chain;
       row = UserObjects->Next()) {
    const int viewIndex = UserObjects->Get_ViewIndex();
    TLineBundle bundle{};
    Bundles->GetBundleRepr(BundleKind::kLines, viewIndex, bundle);
    const int at = sgChains->rowCount();
    sgChains->insertRow(at);
    sgChains->setItem(at, kNameColumn,
                      Cell(QString("%1(%2)").arg(QString::fromStdString(UserObjects->Get_Name())).arg(viewIndex),
                           UserObjects->Get_UserIndex(), false));
    sgChains->setItem(at, kWidthColumn, Cell(WidthText(bundle.Width), viewIndex, true));
    // The first colour stands for the whole bundle here. Choosing a new one in sgChainsDblClick
    // overwrites all of the bundle's colours.
    sgChains->setItem(at, kColorColumn, Cell({}, bundle.Colors[0], false));
    sgChains->setItem(at, kSampleColumn, Cell({}, {}, false));
  }
  grid_fit::FitColumns(*sgChains);
  sgChains->setFocus();
}

// The view index is the key into the bundle set. Rows with equal view indexes therefore read and
// write the same bundle.
int TBundlesEditorDlg::ViewIndexOfRow(int row) const {
  return sgChains->item(row, kWidthColumn)->data(kObjectRole).toInt();
}

std::uint32_t TBundlesEditorDlg::RowColor(int row) const {
  return sgChains->item(row, kColorColumn)->data(kObjectRole).toUInt();
}

TLineBundle TBundlesEditorDlg::RowBundle(int row) const {
  TLineBundle bundle{};
  Bundles->GetBundleRepr(BundleKind::kLines, ViewIndexOfRow(row), bundle);
  return bundle;
}

// The repaint covers the whole grid because an edit in the width or colour cell also changes the
// look of the sample cell beside it.
void TBundlesEditorDlg::StoreBundle(int row, const TLineBundle& bundle) {
  Bundles->SetBundleRepr(BundleKind::kLines, ViewIndexOfRow(row), bundle);
  sgChains->viewport()->update();
}

void TBundlesEditorDlg::sgChainsSetEditText(int row, int column) {
  // cellChanged also comes from code, for example when sgChainsDblClick stores a colour in its
  // cell; only the width column may go on from here.
  if (column != kWidthColumn || row < 0) return;
  const std::optional<double> width = TypedWidth(sgChains->item(row, column)->text());
  // A text that is no number leaves the bundle as it was, and the sample falls back to the stored
  // width.
  if (!width) return;
  edit_frame::Guarded(
      [&] {
        // The bundle is read, changed in one field and written back whole, so its colours and
        // other settings survive a change of width.
        TLineBundle bundle = RowBundle(row);
        bundle.Width = *width;
        StoreBundle(row, bundle);
        return 0;
      },
      edit_frame::kFailedResult);
}

void TBundlesEditorDlg::sgChainsDblClick(int row, int column) {
  if (row < 0 || column != kColorColumn) return;
  ColorDlg->setCurrentColor(tools::ColorOf(RowColor(row)));
  if (ColorDlg->exec() != QDialog::Accepted) return;
  const std::uint32_t color = tools::ColorRefOf(ColorDlg->currentColor());
  // The cell gets the colour before the bundle is stored, because painting takes both the swatch
  // and the sample's colour from the cell, not from the set.
  sgChains->item(row, kColorColumn)->setData(kObjectRole, color);
  edit_frame::Guarded(
      [&] {
        TLineBundle bundle = RowBundle(row);
        for (std::uint32_t& c : bundle.Colors) c = color;
        StoreBundle(row, bundle);
        return 0;
      },
      edit_frame::kFailedResult);
}

void TBundlesEditorDlg::sgChainsDrawCell(QPainter& painter, const QRect& rect, int row, int column) {
  if (column == kColorColumn) {
    // The view paints its other cells with the same painter, so the pen and brush must be put
    // back.
    painter.save();
    painter.setPen(Qt::black);
    painter.setBrush(tools::ColorOf(RowColor(row)));
    painter.drawRect(SwatchRect(rect));
    painter.restore();
    return;
  }
  if (column != kSampleColumn || !Bundles) return;
  // The stored bundle gives the line's shape, while colour and width are taken from the row's own
  // cells. The sample thus matches what the row shows, including a width rounded to two decimals.
  TLineBundle bundle = RowBundle(row);
  for (std::uint32_t& c : bundle.Colors) c = RowColor(row);
  if (const std::optional<double> width = TypedWidth(sgChains->item(row, kWidthColumn)->text())) bundle.Width = *width;
  const TUWindow world{0, 0, kWorldPerPixel * rect.width(), kWorldPerPixel * rect.height()};
  // QRect::right() is left + width - 1, hence the + 1. A cell 147 wide at 0 has right() 146 and
  // passes 147, which matches the world width of 147000 at 1000 units a pixel.
  Sampler.SetTransformation(&world, TDRect{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1});
  const std::array<TUPoint, 3> points = SamplePoints(Sampler.Get_WorldWind());
  // The painter is valid only during this paint call, so the sampler holds it just for the one
  // polyline and is released before returning.
  Sampler.Activate(&painter);
  Sampler.Polyline(bundle, static_cast<int>(points.size()), points.data());
  Sampler.Deactivate();
}

void TBundlesEditorDlg::btnSaveClick() {
  // Made when asked: a file dialog reads the folder it shows as soon as it exists.
  QFileDialog saveDialog(this, {}, QDir::currentPath());
  saveDialog.setObjectName("SaveDialog");
  saveDialog.setAcceptMode(QFileDialog::AcceptSave);
  saveDialog.setOption(QFileDialog::DontUseNativeDialog);
  // A name typed without an extension gets one: "chains" is saved as "chains.ini".
  saveDialog.setDefaultSuffix("ini");
  saveDialog.setNameFilter("Ini Files (*.ini)");
  if (saveDialog.exec() != QDialog::Accepted || saveDialog.selectedFiles().isEmpty()) return;
  SaveBundles(saveDialog.selectedFiles().front().toStdString());
}

void TBundlesEditorDlg::SaveBundles(const std::string& file) {
  edit_frame::ShowCode(edit_frame::Guarded([&] { return Bundles->SaveBundlesRepr(file); }, 0));
}

// QDialog sends Esc and the window's close button here, and the base version would end with
// Rejected, which is 0. This way they give the same result as the exit button.
void TBundlesEditorDlg::reject() { done(kCancel); }
