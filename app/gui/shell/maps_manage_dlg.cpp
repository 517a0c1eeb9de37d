// The maps dialog: the form, the grid of the known maps and the commands that change the list.
#include "app/gui/shell/maps_manage_dlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "app/core/base/config/config.h"
#include "app/core/base/helpers/error_box.h"
#include "app/core/base/helpers/folders.h"
#include "app/core/base/helpers/map_document_error.h"
#include "app/core/document/map_doc_attributes.h"
#include "app/gui/shell/map_info_dlg.h"
#include "app/gui/shell/wait_cursor.h"
#include "formkit/date_utils.h"
#include "formkit/grid_fit.h"
#include "utils/calendar.h"
#include "utils/message_box.h"

namespace fs = std::filesystem;
using namespace MessageBoxes;

// Shows the known maps of the configuration in a folder list and a grid, and runs the commands
// that open, add, remove or delete them. Data flows one way: config_.Maps and View give the folder
// labels, the current label gives mapList_, and mapList_ gives the grid rows. FillDirList
// therefore has to run before FillMapsGrid whenever the maps or the label style change. Commands
// go back from the current row through its path to the known map, and those that change the list
// end in ListChanged, which refills both views and saves.
MapsViewSettings TMapsManageDlg::View;

namespace {

constexpr int kMinWidth = 568;
constexpr int kMinHeight = 205;
// One least width for each grid column, in the order of the column constants of MapsViewSettings.
// ConnectForm indexes this by the grid's column count, so a column added to the form needs an
// entry here.
constexpr int kColumnWidths[] = {64, 225, 82, 120};
// The known maps the grid shows without scrolling.
constexpr int kShownMaps = 12;
constexpr int kSpareRows = 4;
constexpr int kRowHeight = 18;
constexpr int kDirListWidth = 160, kDirListScreenShare = 4;
constexpr int kAdvancedGap = 5;  // the form grows by the group's height and this
// The sort column's cells: silver, the text 3 pixels right of and 2 below the cell's corner.
const QColor kSortColumnColor(192, 192, 192);
constexpr int kSortTextLeft = 3;
constexpr int kSortTextTop = 2;

constexpr const char* kConfigWriteFailed = "Грешка при запис на конфигурацията.";

// Paints the cells of the sort column itself and leaves the others to the base class. It reads the
// shared View at each paint, so a new sort column shows once the viewport is repainted;
// kNoSortColumn equals no real column, so then nothing is marked. The selection state is not
// consulted in the sort column, whose cells stay silver in the current row too.
class SortColumnDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.column() != TMapsManageDlg::View.SortColumn) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    // The font and pen set below belong to the painter shared with the other cells; save and
    // restore keep them from leaking into those.
    painter->save();
    painter->fillRect(option.rect, kSortColumnColor);
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(option.rect.adjusted(kSortTextLeft, kSortTextTop, 0, 0),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data().toString());
    painter->restore();
  }
};

// A button that runs the action and is enabled with it.
void BindButton(QPushButton* button, QAction* action) {
  QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
  QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
  // The changed signal reports later changes only, so the starting state is copied by hand.
  button->setEnabled(action->isEnabled());
}

QString ShortDateText(TDateTime when) {
  // The whole part of the value is the day and the fraction the time, so 45000.75 is shown as the
  // date of day 45000.
  const calendar::CivilDate date = calendar::DateOfDay(static_cast<std::int64_t>(std::floor(when)));
  return QDate(date.year, date.month, date.day).toString(QString::fromLatin1(formkit::kDateDisplayFormat));
}

void Notice(const std::string& text) { Show(text, "", MB_OK); }

// The chosen path of a file dialog of Qt's own, which a test can drive; empty when cancelled.
std::string ChooseWith(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
}

}  // namespace

// The order matters little to the check boxes, because their handlers listen to clicked, which
// setChecked does not emit: restoring View here starts no refill. The lists stay empty until
// showEvent fills them, and UpdateActions leaves the row commands disabled until then.
TMapsManageDlg::TMapsManageDlg(QWidget* owner, CConfig& config, const CDocManager& documents, ShellWindows& windows)
    : QDialog(owner), config_(config), documents_(documents), windows_(windows) {
  setupUi(this);
  ConnectForm();
  cbDirList->setChecked(View.ByFolders);
  cbFullNames->setChecked(View.FullNames);
  lbDirList->setEnabled(View.ByFolders);
  cbFullNames->setEnabled(View.ByFolders);
  lbDirList->setHorizontalScrollBarPolicy(View.FullNames ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  UpdateActions();
}

void TMapsManageDlg::ConnectForm() {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  lbDirList->setFixedWidth(kDirListWidth);
  MapsGrid->verticalHeader()->setMinimumSectionSize(kRowHeight);
  // A row fits the font with 4 pixels to spare but is never under 18: a font height of 17 gives
  // 21, one of 12 gives 18.
  MapsGrid->verticalHeader()->setDefaultSectionSize(std::max(kRowHeight, MapsGrid->fontMetrics().height() + 4));
  for (int column = 0; column < MapsGrid->columnCount(); ++column)
    grid_fit::SetLeastWidth(*MapsGrid, column, kColumnWidths[column]);
  grid_fit::ShowRows(*MapsGrid, kShownMaps);
  MapsGrid->horizontalHeader()->setSectionsClickable(true);
  MapsGrid->setItemDelegate(new SortColumnDelegate(MapsGrid));

  // Each action calls its method directly, so the buttons, the context menu and the double click
  // all reach a command through the same action and its enabled state.
  for (const auto& [action, run] : {std::pair{acOpenMap, &TMapsManageDlg::OpenMap},
                                    {acDelMap, &TMapsManageDlg::DelMap},
                                    {acAddMap, &TMapsManageDlg::AddMap},
                                    {acBatchAddMap, &TMapsManageDlg::BatchAddMap},
                                    {acRemoveMap, &TMapsManageDlg::RemoveMap},
                                    {acMapInfo, &TMapsManageDlg::MapInfo}})
    connect(action, &QAction::triggered, this, run);
  mnuMaps = new QMenu(this);
  mnuMaps->setObjectName("mnuMaps");
  mnuMaps->addActions({acAddMap, acBatchAddMap, acRemoveMap});
  mnuMaps->addSeparator();
  mnuMaps->addAction(acMapInfo);
  BindButton(OpenBtn, acOpenMap);
  BindButton(DelMapBtn, acDelMap);

  // At least the design size, and room for more rows than the least: the layout grows the dialog
  // with the grid's columns, and the advanced group grows it by the group's height.
  resize(sizeHint().expandedTo(QSize(kMinWidth, kMinHeight)) +
         QSize(0, kSpareRows * MapsGrid->verticalHeader()->defaultSectionSize()));

  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(AdvFeatBtn, &QToolButton::clicked, this, &TMapsManageDlg::ToggleAdvanced);
  // A new current folder refills the grid. FillDirList blocks this signal while it rebuilds the
  // list, so its callers refill the grid themselves.
  connect(lbDirList, &QListWidget::currentRowChanged, this, &TMapsManageDlg::FillMapsGrid);
  connect(cbDirList, &QCheckBox::clicked, this, [this](bool checked) {
    View.ByFolders = checked;
    lbDirList->setEnabled(checked);
    cbFullNames->setEnabled(checked);
    // The labels do not depend on ByFolders, so only the grid is rebuilt.
    FillMapsGrid();
  });
  connect(cbFullNames, &QCheckBox::clicked, this, [this](bool checked) {
    View.FullNames = checked;
    lbDirList->setHorizontalScrollBarPolicy(checked ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The label texts change with FullNames, so the list has to be rebuilt before the grid is
    // filtered by its current label.
    FillDirList();
    FillMapsGrid();
  });
  connect(MapsGrid->horizontalHeader(), &QHeaderView::sectionPressed, this, &TMapsManageDlg::SortByColumn);
  connect(MapsGrid, &QTableWidget::currentCellChanged, this, &TMapsManageDlg::UpdateActions);
  connect(MapsGrid, &QTableWidget::cellDoubleClicked, this, [this] {
    // The double click triggers the action instead of calling OpenMap, and does nothing while the
    // grid has no maps.
    if (!mapList_.empty()) acOpenMap->trigger();
  });
  // The position comes in viewport coordinates, so the viewport, not the grid with its header,
  // maps it to the screen.
  connect(MapsGrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { mnuMaps->popup(MapsGrid->viewport()->mapToGlobal(at)); });
}

void TMapsManageDlg::showEvent(QShowEvent* event) {
  // A spontaneous show comes from the window system, as when a minimised window is restored.
  // Refilling then would throw away the user's chosen folder, since FillDirList goes back to the
  // first one.
  if (!event->spontaneous()) {
    FillDirList();
    FillMapsGrid();
  }
  QDialog::showEvent(event);
}

void TMapsManageDlg::FillDirList() {
  // Without the blocker, clear and setCurrentRow would each run FillMapsGrid through
  // currentRowChanged, on a half-built list.
  const QSignalBlocker quiet(lbDirList);
  lbDirList->clear();
  for (const std::string& label : FolderLabels(config_.Maps, View.FullNames))
    lbDirList->addItem(QString::fromStdString(label));
  // The former selection is not kept: after every rebuild the first label is current, or none when
  // there are no labels.
  if (lbDirList->count() > 0) lbDirList->setCurrentRow(0);
  // A folder's own name shows whole, within a quarter of the screen; full paths scroll.
  const int most = screen()->availableGeometry().width() / kDirListScreenShare;
  const int frame = 2 * lbDirList->frameWidth() + lbDirList->verticalScrollBar()->sizeHint().width();
  const int names = View.FullNames ? 0 : lbDirList->sizeHintForColumn(0) + frame;
  // On a screen 1920 wide the list may take 160 to 480 pixels. With full names the wish is 0, so
  // it stays at 160. The inner max keeps the upper bound from falling below the lower one on
  // narrow screens, which std::clamp does not allow.
  lbDirList->setFixedWidth(std::clamp(names, kDirListWidth, std::max(kDirListWidth, most)));
}

void TMapsManageDlg::FillMapsGrid() {
  // No current row leaves this without a value, for which BuildMapList returns no rows.
  std::optional<std::string> folder;
  if (lbDirList->currentRow() >= 0) folder = lbDirList->currentItem()->text().toStdString();
  // mapList_ is replaced before the grid is touched, because changing the row count can move the
  // current cell and so call UpdateActions, which checks the row against mapList_. From here on,
  // row i of the grid is mapList_[i]; the commands rely on that, so the grid must not be sorted by
  // itself.
  mapList_ = BuildMapList(config_.Maps, folder, View);
  MapsGrid->clearContents();
  MapsGrid->setRowCount(static_cast<int>(mapList_.size()));
  for (int row = 0; row < MapsGrid->rowCount(); ++row) {
    const TMapListElem& map = mapList_[static_cast<std::size_t>(row)];
    // The grid takes ownership of the items; clearContents and a smaller row count delete the old
    // ones.
    MapsGrid->setItem(row, MapsViewSettings::kEkatteColumn, new QTableWidgetItem(QString::number(map.EKATTE)));
    MapsGrid->setItem(row, MapsViewSettings::kNameColumn, new QTableWidgetItem(QString::fromStdString(map.Name)));
    MapsGrid->setItem(row, MapsViewSettings::kCreationColumn, new QTableWidgetItem(ShortDateText(map.Creation)));
    MapsGrid->setItem(row, MapsViewSettings::kFolderColumn,
                      new QTableWidgetItem(QString::fromStdString(GetMapFolderName(map.Path, View.FullNames))));
  }
  // Every column in sight, within half the screen: full folder names scroll.
  grid_fit::ShowColumns(*MapsGrid, screen()->availableGeometry().width() / 2);
  // As a string grid, the grid keeps a current row while it has rows.
  if (MapsGrid->rowCount() > 0 && MapsGrid->currentRow() < 0) MapsGrid->setCurrentCell(0, 0);
  // The silver column follows View.SortColumn, which is no part of the grid's model, so the
  // repaint is asked for explicitly.
  MapsGrid->viewport()->update();
  // Called directly because the current cell may have stayed the same, in which case no
  // currentCellChanged arrives.
  UpdateActions();
}

// The current row is -1 when there is none. The upper bound guards the indexing of mapList_ by the
// callers.
bool TMapsManageDlg::HasSelectedRow() const {
  const int row = MapsGrid->currentRow();
  return row >= 0 && row < static_cast<int>(mapList_.size());
}

void TMapsManageDlg::UpdateActions() {
  const bool row = !config_.Maps.empty() && HasSelectedRow();
  // The two adding commands are left out, since they need no selected map.
  for (QAction* a : {acOpenMap, acDelMap, acRemoveMap, acMapInfo}) a->setEnabled(row);
}

// Looks the map up by path, as the grid is filtered and sorted and its row number says nothing
// about the place in config_.Maps. The configuration owns the result, so it must not be used after
// RemoveMap.
CBaseMapAttr* TMapsManageDlg::GetSelectedMap() const {
  if (!HasSelectedRow()) return nullptr;
  return FindKnownMap(config_.Maps, mapList_[static_cast<std::size_t>(MapsGrid->currentRow())].Path);
}

void TMapsManageDlg::SortByColumn(int column) {
  // The settings must change first, because the refill sorts by them.
  View.SetMapsSortColumn(column);
  FillMapsGrid();
}

void TMapsManageDlg::ToggleAdvanced() {
  // isHidden tells the group's own state, even if the dialog itself is not on screen.
  const bool show = grpAdvanced->isHidden();
  // The height before the layout takes in the group: the layout would grow the form to its least.
  const int before = height();
  for (QWidget* advanced : std::initializer_list<QWidget*>{grpAdvanced, cbDirList, cbFullNames})
    advanced->setVisible(show);
  AdvFeatBtn->setText(show ? "<<" : ">>");
  // Brings the layout's least size up to date at once; otherwise, on closing the group, the old
  // minimum could stop the form from shrinking.
  layout()->activate();
  const int change = grpAdvanced->sizeHint().height() + kAdvancedGap;
  // With a group 60 high, the form grows by 65 on opening and gives back the same 65 on closing,
  // always counted from the height before the change.
  resize(width(), before + (show ? change : -change));
}

void TMapsManageDlg::SaveConfig() {
  // A failed write is only reported; the list in memory keeps the change.
  if (!config_.Save()) Notice(kConfigWriteFailed);
}

void TMapsManageDlg::ListChanged() {
  // The folder list comes first, because FillMapsGrid filters by its current label. Saving last
  // means the views are already up to date if the failure notice appears.
  FillDirList();
  FillMapsGrid();
  SaveConfig();
}

void TMapsManageDlg::Register(const CBaseMapAttr& map, const std::string& folder) {
  config_.AddMap(map.Name, map.EKNM, map.Creation, map.InternalNumber, map.Zona, folder);
}

void TMapsManageDlg::OpenMap() {
  if (!HasSelectedRow()) return;
  // The path is copied before the dialog closes, so the caller can read it through SelectedPath
  // after exec returns.
  selectedPath_ = mapList_[static_cast<std::size_t>(MapsGrid->currentRow())].Path;
  accept();
}

void TMapsManageDlg::AddMap() {
  QFileDialog dialog(this, "Избор на карта");
  dialog.setObjectName("OpenDlg");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter("Тарвик карти (*.tvm)");
  dialog.setDefaultSuffix("tvm");
  const std::string file = ChooseWith(dialog);
  if (file.empty()) return;
  try {
    CBaseMapAttr map;
    // There are two ways to fail: false for a file that cannot be read or parsed, and EMapDocument
    // for invalid attributes, caught below. Either way nothing has been registered yet.
    if (!ReadMapAttributeFile(file, map)) {
      Notice("Файлът с атрибути на картата '" + file + "' е невалиден или недостъпен");
      return;
    }
    const std::string folder = MapFolderOfFile(file);
    // A map is known by its folder, so a second attribute file in the same folder counts as the
    // same map.
    if (FindKnownMap(config_.Maps, folder)) {
      Notice("Картата в директория '" + folder + "' вече е в списъка.");
      return;
    }
    Register(map, folder);
    // Goes back to the configuration's order and drops the sort before the grid is refilled.
    View.SetMapsSortColumn(MapsViewSettings::kNoSortColumn);
    ListChanged();
  } catch (const EMapDocument& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

bool TMapsManageDlg::AddMapFromFile(const std::string& file) {
  std::error_code ec;
  const std::string folder = MapFolderOfFile(file);
  // The ec overload turns a missing or unreachable file into false instead of an exception, and
  // known maps are skipped without reading their file.
  if (!fs::is_regular_file(file, ec) || FindKnownMap(config_.Maps, folder)) return false;
  try {
    CBaseMapAttr map;
    if (!ReadMapAttributeFile(file, map)) return false;
    Register(map, folder);
    return true;
  } catch (const EMapDocument&) {
    // Only EMapDocument is swallowed; other exceptions travel on to the handler in BatchAddMap.
    return false;  // a folder of the batch that holds no valid map is passed over without a word
  }
}

void TMapsManageDlg::BatchAddMap() {
  QFileDialog dialog(this, "Посочете директория за търсене на карти.");
  dialog.setObjectName("FolderDlg");
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  std::string folder = ChooseWith(dialog);
  if (folder.empty()) return;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    Notice("Зададеният път не е намерен.");
    return;
  }
  // MapFolderCandidates joins names straight onto this: "/maps" becomes "/maps/", which gives
  // candidates such as "/maps/x/". Without the separator they would read "/mapsx/".
  if (folder.back() != '/') folder += '/';
  try {
    // Only the direct sub-folders are tried, neither the chosen folder itself nor deeper levels.
    const std::vector<std::string> candidates = MapFolderCandidates(folder);
    if (candidates.empty()) Notice("Не са намерени карти в посочената директория.");
    unsigned added = 0;
    for (const std::string& candidate : candidates)
      if (AddMapFromFile(candidate + CMapDocAttributes::kFileName)) ++added;
    Notice(std::to_string(added) + " карти добавени успешно!");
    ListChanged();
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

void TMapsManageDlg::RemoveMap() {
  const CBaseMapAttr* map = GetSelectedMap();
  if (!map) return;
  // Any answer but yes, closing the box included, leaves the list alone.
  if (Show("Тази комонда премахва избраната карта от списъка. Физически обекта остава на вашия компютър и по-късно "
           "може отново да бъде добавен в списъка. Потвърдете.",
           "Внимание", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // Takes the map out of the list without calling DeleteFolder, unlike DelMap. The pointer is not
  // used after this call.
  config_.RemoveMap(map);
  ListChanged();
}

void TMapsManageDlg::DelMap() {
  const CBaseMapAttr* map = GetSelectedMap();
  if (!map) return;
  // Asked before the confirmation, so that the user is not made to confirm a deletion that will be
  // refused.
  if (IsOpenMap(documents_, map->Path)) {
    Notice("Не може да изтриете текущо отвореният обект. Затворете го и опитайте отново.");
    return;
  }
  if (Show("Тази команда ще унищожи безвъзвратно обекта '" + map->Name + "', който се намира в директория '" +
               map->Path + "'. Потвърдете изтриването.",
           "Внимание", MB_YESNO | MB_ICONWARNING) != IDYES)
    return;
  bool deleted = false;
  {
    // The inner block ends the life of the wait cursor before a message box can open.
    const WaitCursor wait;
    deleted = DeleteFolder(map->Path);
  }
  // A folder that stays on the disk stays in the list, so that the user can still find it.
  if (!deleted) {
    Notice("Грешка при изтриване директорията на обекта.");
    return;
  }
  // Reached only once the folder is gone. The name and path were needed until now, so the entry
  // goes last.
  config_.RemoveMap(map);
  ListChanged();
}

void TMapsManageDlg::MapInfo() {
  const CBaseMapAttr* map = GetSelectedMap();
  if (!map) return;
  TMapInfoDlg info(this, map->Path, documents_, windows_);
  info.exec();
}
