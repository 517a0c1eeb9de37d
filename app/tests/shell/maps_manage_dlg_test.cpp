// The maps dialog as the user works it: the folder list and its check boxes, sorting by the header
// with the silver column, opening, adding one map or a folder of maps, removing and deleting, and a
// configuration that cannot be written.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <fstream>

#include "app/gui/shell/map_info_dlg.h"
#include "formkit/tests/shown_whole.h"
#include "maps_dialog_fixture.h"

namespace maps_manage_dlg_test {

using namespace shell_test;
using namespace MessageBoxes;

// Compared with the last message of a step, because a change may put up its own text first: a
// delete asks for confirmation before the write is tried.
constexpr const char* kConfigWriteFailed = "Грешка при запис на конфигурацията.";
// qRgb gives a fully opaque value, the same form QImage::pixel returns, so Silver can compare the
// two directly.
const QRgb kSilver = qRgb(192, 192, 192);

// Drives a real dialog through mouse clicks and triggered actions, finding its widgets by object
// name. Open has to run before any helper that reaches into the dialog, since dlg_ is null until
// then; KnownNames and SavedPaths read only the configuration.
class MapsManageDlgTest : public MapsDialogTest {
protected:
  // The dialog was built on the base fixture's configuration, manager and windows, so it is
  // destroyed before the base tears down its own state.
  void TearDown() override {
    dlg_.reset();
    MapsDialogTest::TearDown();
  }
  // Calling it again stands for the next showing of the dialog. The new dialog is constructed
  // before the old one is destroyed by the assignment, and widget pointers taken from the old one
  // are dead afterwards.
  TMapsManageDlg& Open() {
    dlg_ = std::make_unique<TMapsManageDlg>(nullptr, *config_, *manager_, windows_);
    dlg_->show();
    // Lets the pending show and layout events run, so the cell and header rectangles used for the
    // clicks have their final sizes.
    QApplication::processEvents();
    return *dlg_;
  }
  template <class T>
  T* Child(const char* name) const {
    // findChild gives null both for an unknown name and for a widget of another type. The check
    // below does not stop the test, it only prints the name before a caller uses the null pointer.
    T* child = dlg_->findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QTableWidget* Grid() const { return Child<QTableWidget>("MapsGrid"); }
  QListWidget* DirList() const { return Child<QListWidget>("lbDirList"); }
  QAction* Action(const char* name) const { return Child<QAction>(name); }

  // Reads the cells from the top row down, so the result also shows the sort order. Each cell of
  // the column needs an item, because item() returns null for a cell without one.
  std::vector<std::string> Column(int column) const {
    std::vector<std::string> texts;
    for (int row = 0; row < Grid()->rowCount(); ++row) texts.push_back(Grid()->item(row, column)->text().toStdString());
    return texts;
  }
  std::vector<std::string> Names() const { return Column(MapsViewSettings::kNameColumn); }
  std::vector<std::string> Folders() const {
    std::vector<std::string> items;
    for (int row = 0; row < DirList()->count(); ++row) items.push_back(DirList()->item(row)->text().toStdString());
    return items;
  }
  // Gives the maps in the order of the configuration, regardless of the grid's filter and sorting.
  // Comparing it with Names tells a change of the list from a change of the view.
  std::vector<std::string> KnownNames() const {
    std::vector<std::string> names;
    for (const auto& map : config_->Maps) names.push_back(map->Name);
    return names;
  }
  // The known maps of the file as another run of the program reads it.
  std::vector<std::string> SavedPaths() const {
    // A fresh object reads from disk, so changes held only in config_ don't show. A file that
    // fails to load gives an empty list, just like a file without maps.
    CConfig saved(program_);
    std::vector<std::string> paths;
    if (saved.Load())
      for (const auto& map : saved.Maps) paths.push_back(map->Path);
    return paths;
  }

  // Aims at the middle of the section, away from the edges where a header takes a press as
  // resizing. A section at 100 that is 60 wide is clicked at x = 130.
  void ClickHeader(int column) {
    QHeaderView* header = Grid()->horizontalHeader();
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
  }
  // The rectangle is in viewport coordinates, which is why the clicks go to the viewport and not
  // to the table itself.
  QPoint CellCentre(int row) const { return Grid()->visualRect(Grid()->model()->index(row, 1)).center(); }
  void ClickRow(int row) { QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, CellCentre(row)); }
  void ClickFolder(int row) {
    QTest::mouseClick(DirList()->viewport(), Qt::LeftButton, {},
                      DirList()->visualItemRect(DirList()->item(row)).center());
  }
  void ClickAdvanced() { QTest::mouseClick(Child<QToolButton>("AdvFeatBtn"), Qt::LeftButton); }
  // Looking for the common base class QAbstractButton lets one helper serve check boxes and push
  // buttons alike.
  void Click(const char* checkBoxOrButton) {
    QTest::mouseClick(Child<QAbstractButton>(checkBoxOrButton), Qt::LeftButton);
  }
  // Whether the cell is painted silver: a pixel near its far corner, away from the text.
  bool Silver(int row, int column) const {
    // Takes the picture as painted, selection included. QRect::right() is the last pixel inside
    // the cell, so for a cell from 100 that is 60 wide it is 159, and the pixel read is at 157,
    // clear of the border.
    const QImage image = Grid()->viewport()->grab().toImage();
    const QRect cell = Grid()->visualRect(Grid()->model()->index(row, column));
    return image.pixel(cell.right() - 2, cell.bottom() - 2) == kSilver;
  }
  std::vector<bool> SilverColumns(int row) const { return {Silver(row, 0), Silver(row, 1), Silver(row, 2)}; }
  // The answer is set up before the trigger because the file dialog is asked for while trigger()
  // is still running. The file picked is the attribute file inside the folder, not the folder.
  void AddMapOf(const std::filesystem::path& folder) {
    answerNextFileDialog((folder / CMapDocAttributes::kFileName).string());
    Action("acAddMap")->trigger();
  }
  // Here the folder itself is the answer. The path goes on as text, so a separator at its end is
  // kept.
  void BatchAdd(const std::filesystem::path& folder) {
    answerNextFileDialog(folder.string());
    Action("acBatchAddMap")->trigger();
  }

  // Outlives the closing of the dialog, so result() and SelectedPath() can still be read after a
  // click has accepted or rejected it.
  std::unique_ptr<TMapsManageDlg> dlg_;
};

// A map is listed under the folder that holds its own folder: "/maps/Sofia/One/" comes under
// Sofia, while "/Root/" has only the root above it and gives no row. With a row present, the first
// folder and its map are current from the start, which enables the actions without a click.
TEST_F(MapsManageDlgTest, MapActionsNeedAKnownMapOnARowOfTheGrid) {
  struct Case {
    const char* what;
    std::vector<std::string> paths;
    // Whether one row is expected; the same flag decides the current folder and the state of the
    // map actions and buttons.
    bool rows;
  };
  const Case cases[] = {
      {"no known maps", {}, false},
      {"a map in the root has no folder to list it under", {"/Root/"}, false},
      {"a map in a folder", {"/maps/Sofia/One/"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture's configuration is shared by all rounds, so the maps of the previous case are
    // dropped before the dialog is opened again.
    config_->Maps.clear();
    for (const std::string& path : c.paths) Known("Карта", 68134, path);
    Open();
    EXPECT_EQ(Grid()->rowCount(), c.rows ? 1 : 0);
    EXPECT_EQ(Grid()->horizontalHeaderItem(0)->text(), "ЕКАТТЕ");
    EXPECT_EQ(Grid()->horizontalHeaderItem(1)->text(), "Име на обекта");
    EXPECT_EQ(Grid()->horizontalHeaderItem(2)->text(), "Създаден");
    // QListWidget reports -1 when it has no current row.
    EXPECT_EQ(DirList()->currentRow(), c.rows ? 0 : -1);
    for (const char* name : {"acOpenMap", "acDelMap", "acRemoveMap", "acMapInfo"})
      EXPECT_EQ(Action(name)->isEnabled(), c.rows) << name;
    EXPECT_EQ(Child<QPushButton>("OpenBtn")->isEnabled(), c.rows);
    EXPECT_EQ(Child<QPushButton>("DelMapBtn")->isEnabled(), c.rows);
    EXPECT_TRUE(Action("acAddMap")->isEnabled());
    EXPECT_TRUE(Action("acBatchAddMap")->isEnabled());
  }
  EXPECT_EQ(dlg_->windowTitle(), "Карти");
  EXPECT_GE(dlg_->width(), 568);
  EXPECT_GE(dlg_->height(), 205);
}

TEST_F(MapsManageDlgTest, MapsOfOneNameAreToldApartByTheirFoldersAndTheGridShowsItsRowsWhole) {
  // Name, code and date are equal in all fourteen, so the folder is all that can tell them apart.
  for (int i = 1; i <= 14; ++i)
    Known("Лозен", 68134, Folder("maps/Карти/Лозен копие " + std::to_string(i)), Day(2004, 5, 1));
  Open();
  EXPECT_EQ(Grid()->horizontalHeaderItem(MapsViewSettings::kFolderColumn)->text(), "Директория");
  const std::vector<std::string> folders = Column(MapsViewSettings::kFolderColumn);
  ASSERT_EQ(folders.size(), 14u);
  EXPECT_EQ(folders[0], "Лозен копие 1");
  // The rows keep the order of the configuration. Sorted as text, "Лозен копие 10" would follow
  // directly after "Лозен копие 1" and the last row would not be copy 14.
  EXPECT_EQ(folders[13], "Лозен копие 14");
  EXPECT_EQ(shown_whole::Cuts(*Grid()), std::vector<std::string>{});
  // Twelve rows in sight, and every column.
  EXPECT_LE(Grid()->rowViewportPosition(11) + Grid()->rowHeight(11), Grid()->viewport()->height());
  // The header's length is the sum of its column widths; if it is no greater than the viewport's
  // width, no column needs scrolling.
  EXPECT_LE(Grid()->horizontalHeader()->length(), Grid()->viewport()->width());
  // With full names the folder is the whole path.
  ClickAdvanced();
  Click("cbFullNames");
  EXPECT_EQ(Column(MapsViewSettings::kFolderColumn)[0], (dir_ / "maps/Карти/Лозен копие 1").string());
  EXPECT_EQ(shown_whole::Cuts(*Grid()), std::vector<std::string>{});
}

// The folder list is sorted, so Айтос comes first and is current although a map of Бургас was
// registered before it. The map in the root belongs to no listed folder and appears only when the
// filter is off.
TEST_F(MapsManageDlgTest, FolderListFiltersTheGridUntilByFoldersIsUnchecked) {
  Known("Едно", 1, Folder("maps/Бургас/1"));
  Known("Две", 2, Folder("maps/Айтос/2"));
  Known("Три", 3, Folder("maps/Бургас/3"));
  Known("Корен", 4, "/Корен/");
  Open();
  EXPECT_EQ(Folders(), (std::vector<std::string>{"Айтос", "Бургас"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Две"}));
  ClickFolder(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Едно", "Три"}));

  ClickAdvanced();
  auto* byFolders = Child<QCheckBox>("cbDirList");
  ASSERT_TRUE(byFolders->isVisible());
  EXPECT_TRUE(byFolders->isChecked());
  Click("cbDirList");
  // Without the filter, the grid shows every known map in the order of the configuration.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Едно", "Две", "Три", "Корен"}));
  EXPECT_FALSE(DirList()->isEnabled());
  EXPECT_FALSE(Child<QCheckBox>("cbFullNames")->isEnabled());

  // The choice holds for the next showing of the dialog.
  Open();
  EXPECT_FALSE(Child<QCheckBox>("cbDirList")->isChecked());
  EXPECT_FALSE(DirList()->isEnabled());
  EXPECT_EQ(Names().size(), 4u);
  ClickAdvanced();
  Click("cbDirList");
  // Checking the box again brings back the filter by the current folder, which in this new dialog
  // is the first one, Айтос.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Две"}));

  Click("cbFullNames");
  // Only the text of the entries changes to the whole path; their order and the filtering by a
  // clicked entry stay as they were.
  EXPECT_EQ(Folders(), (std::vector<std::string>{(dir_ / "maps/Айтос").string(), (dir_ / "maps/Бургас").string()}));
  ClickFolder(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Едно", "Три"}));
  // View is a static member of the dialog class, which is how the choices pass from one dialog
  // object to the next.
  EXPECT_TRUE(TMapsManageDlg::View.FullNames);
}

// The names mix upper and lower case on purpose. By character code "ВАРНА" would come before both
// others, since Cyrillic capitals precede small letters; the expected order is alphabetical
// whatever the case.
TEST_F(MapsManageDlgTest, HeaderSortsItsColumnAndPaintsItSilverUntilAMapIsAdded) {
  Known("борово", 300, Folder("maps/A/1"), Day(2004, 5, 1));
  Known("ВАРНА", 100, Folder("maps/A/2"), Day(2003, 1, 9));
  Known("абланица", 200, Folder("maps/A/3"), Day(2005, 2, 2));
  Open();
  EXPECT_EQ(Names(), (std::vector<std::string>{"борово", "ВАРНА", "абланица"}));
  EXPECT_EQ(SilverColumns(0), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(Column(2)[1], "09.01.2003") << "the program's form, whatever the machine's locale";

  // The steps build on each other: a click on a new column sorts upwards, a second click on the
  // same column reverses it. Codes 100, 200, 300 give ВАРНА, абланица, борово on the first click
  // of header 0.
  struct Step {
    int column;
    std::vector<std::string> names;
    std::vector<bool> silver;
  };
  const Step steps[] = {
      {1, {"абланица", "борово", "ВАРНА"}, {false, true, false}},
      {1, {"ВАРНА", "борово", "абланица"}, {false, true, false}},
      {0, {"ВАРНА", "абланица", "борово"}, {true, false, false}},
      {2, {"ВАРНА", "борово", "абланица"}, {false, false, true}},
      {2, {"абланица", "борово", "ВАРНА"}, {false, false, true}},
  };
  for (const Step& s : steps) {
    ClickHeader(s.column);
    EXPECT_EQ(Names(), s.names) << "header " << s.column;
    for (int row = 0; row < 3; ++row) EXPECT_EQ(SilverColumns(row), s.silver) << "header " << s.column;
  }
  // The current row, selected, is painted silver in the sort column too.
  ClickRow(1);
  EXPECT_TRUE(Silver(1, 2));
  EXPECT_FALSE(Silver(1, 1));

  WriteAttributeFile(dir_ / "maps/A/4", "Ахтопол", 150);
  AddMapOf(dir_ / "maps/A/4");
  // The new map stands last, as in the configuration. By code 150 or by its name it would have
  // landed elsewhere, so the order shows that the sort was dropped.
  EXPECT_EQ(Names(), (std::vector<std::string>{"борово", "ВАРНА", "абланица", "Ахтопол"}));
  EXPECT_EQ(SilverColumns(0), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(TMapsManageDlg::View.SortColumn, MapsViewSettings::kNoSortColumn);
}

// SelectedPath stays empty until the dialog is accepted, and closing leaves it empty.
TEST_F(MapsManageDlgTest, OpenAndDoubleClickGiveTheFolderOfTheRow) {
  Known("Едно", 1, Folder("maps/A/1"));
  Known("Две", 2, Folder("maps/A/2"));
  Open();
  EXPECT_TRUE(dlg_->SelectedPath().empty());
  ClickRow(1);
  Click("OpenBtn");
  EXPECT_EQ(dlg_->result(), QDialog::Accepted);
  EXPECT_EQ(dlg_->SelectedPath(), Folder("maps/A/2"));

  Open();
  // Sorting puts the second known map on row 0, so the path has to come from the row as shown and
  // not from the row number used as an index into the configuration.
  ClickHeader(1);  // "Две" comes first by name
  // A double click as the window system gives it: the first click, then the double click.
  ClickRow(0);
  QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, CellCentre(0));
  EXPECT_EQ(dlg_->result(), QDialog::Accepted);
  EXPECT_EQ(dlg_->SelectedPath(), Folder("maps/A/2"));

  Open();
  Click("CloseBtn");
  EXPECT_EQ(dlg_->result(), QDialog::Rejected);
  EXPECT_TRUE(dlg_->SelectedPath().empty());
}

// The name, code and date of the new entry come from the attribute file, and the path is the
// folder holding that file. The configuration is written at once, as SavedPaths shows.
TEST_F(MapsManageDlgTest, AddMapRegistersTheFolderOfTheChosenFileOnce) {
  WriteAttributeFile(dir_ / "maps/Софийска/Лозен", "Лозен", 44238, Day(2003, 2, 1));
  Open();
  AddMapOf(dir_ / "maps/Софийска/Лозен");
  ASSERT_EQ(config_->Maps.size(), 1u);
  const CBaseMapAttr& map = *config_->Maps[0];
  EXPECT_EQ(map.Path, Folder("maps/Софийска/Лозен"));
  EXPECT_EQ(map.Name, "Лозен");
  EXPECT_EQ(map.EKNM, 44238);
  EXPECT_EQ(map.Creation, Day(2003, 2, 1));
  EXPECT_EQ(Folders(), (std::vector<std::string>{"Софийска"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Лозен"}));
  EXPECT_EQ(SavedPaths(), (std::vector<std::string>{map.Path}));
  EXPECT_TRUE(messages_.empty());

  AddMapOf(dir_ / "maps/Софийска/Лозен");
  EXPECT_EQ(config_->Maps.size(), 1u);
  // The second add leaves the list at one map and tells the user, unlike a cancelled file dialog,
  // which just changes nothing.
  EXPECT_TRUE(Said("вече е в списъка")) << testing::PrintToString(messages_);

  cancelNextFileDialog();
  Action("acAddMap")->trigger();
  EXPECT_EQ(config_->Maps.size(), 1u);
}

TEST_F(MapsManageDlgTest, AddMapOfABadAttributeFileSaysWhyAndAddsNothing) {
  struct Case {
    const char* folder;
    std::string content;  // of Map.tvm
    std::string message;
  };
  // Starts with the quote that closes the file's path in the message, so it serves as a fragment
  // in the table and as the ending of the full text checked last.
  const std::string unreadable = "' е невалиден или недостъпен";
  const Case cases[] = {
      {"empty", "", unreadable},
      {"cut", "( Name=Лозен", unreadable},
      {"noName", "( EKNM=44238;\r\n", "В атрибутите липсва име на обекта, атрибут 'Name'"},
      {"zeroCode", "( Name=Лозен;\r\n( EKNM=0;\r\n", "Невалиден код ЕКАТТЕ на обекта, атрибут 'EKNM'"},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    messages_.clear();
    std::filesystem::create_directories(dir_ / c.folder);
    // Binary mode keeps the \r\n of the contents as written on any platform.
    std::ofstream(dir_ / c.folder / CMapDocAttributes::kFileName, std::ios::binary) << c.content;
    AddMapOf(dir_ / c.folder);
    // Stops the test here if there is no message, since the next line reads the first one.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find(c.message), std::string::npos) << messages_[0];
    EXPECT_TRUE(config_->Maps.empty());
  }
  messages_.clear();
  std::ofstream(dir_ / "empty" / CMapDocAttributes::kFileName) << "";
  AddMapOf(dir_ / "empty");
  EXPECT_EQ(messages_, (std::vector<std::string>{"Файлът с атрибути на картата '" + (dir_ / "empty/Map.tvm").string() +
                                                 unreadable}));
}

// The folders are created as Бов, Ала, Вал but are expected in the order of their names, so the
// result doesn't depend on the order in which the file system lists them.
TEST_F(MapsManageDlgTest, BatchAddTakesTheMapFoldersDirectlyInTheFolderOnce) {
  const std::filesystem::path batch = dir_ / "batch";
  WriteAttributeFile(batch / "Бов", "Бов", 3);
  WriteAttributeFile(batch / "Ала", "Ала", 1);
  WriteAttributeFile(batch / "Вал", "Вал", 2);
  WriteAttributeFile(batch / "group" / "Дълбоко", "Дълбоко", 4);  // one level deeper
  // This map and the one in the parent folder would raise the count from 3 to 5 if the directory
  // entries "." and ".." were taken for map folders.
  WriteAttributeFile(batch, "Самата", 5);                         // "." of the folder
  WriteAttributeFile(dir_, "Родител", 6);                         // ".." of the folder
  // A plain file and a folder without an attribute file are passed over without a message.
  std::ofstream(batch / "notes.txt") << "не е карта";
  std::filesystem::create_directories(batch / "празна");
  Open();
  BatchAdd(batch);
  EXPECT_EQ(messages_, (std::vector<std::string>{"3 карти добавени успешно!"}));
  EXPECT_EQ(KnownNames(), (std::vector<std::string>{"Ала", "Бов", "Вал"}));
  EXPECT_EQ(config_->Maps[0]->Path, (batch / "Ала").string() + "/");
  EXPECT_EQ(Folders(), (std::vector<std::string>{"batch"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Ала", "Бов", "Вал"}));
  EXPECT_EQ(SavedPaths().size(), 3u);

  // Known folders are passed over; the folder given with its separator is the same folder.
  messages_.clear();
  // The paths must come out the same as in the first run, without a doubled separator; otherwise
  // the three maps would be added a second time.
  BatchAdd(batch.string() + "/");
  EXPECT_EQ(messages_, (std::vector<std::string>{"0 карти добавени успешно!"}));
  EXPECT_EQ(config_->Maps.size(), 3u);
}

// An attribute file lying in the chosen folder itself doesn't count. The user is told first that
// nothing was found and then the count of 0, whereas a folder that doesn't exist gives a single
// message and a cancelled dialog none.
TEST_F(MapsManageDlgTest, BatchAddOfAFolderWithoutMapFoldersOrOfNoFolder) {
  std::filesystem::create_directories(dir_ / "flat");
  std::ofstream(dir_ / "flat" / "Map.tvm") << "";
  Open();
  BatchAdd(dir_ / "flat");
  EXPECT_EQ(messages_,
            (std::vector<std::string>{"Не са намерени карти в посочената директория.", "0 карти добавени успешно!"}));
  messages_.clear();
  answerNextFileDialog((dir_ / "gone").string(), true);
  Action("acBatchAddMap")->trigger();
  EXPECT_EQ(messages_, (std::vector<std::string>{"Зададеният път не е намерен."}));
  messages_.clear();
  cancelNextFileDialog();
  Action("acBatchAddMap")->trigger();
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(config_->Maps.empty());
}

// The entry to remove is looked up by the path of the row. Rows 0 and 1 share a path, so with row
// 1 selected it is "Едно", the first entry with that path, that goes.
TEST_F(MapsManageDlgTest, RemoveTakesTheFirstMapOfTheRowsFolderOffTheListOnly) {
  WriteAttributeFile(dir_ / "maps/A/1", "Едно", 1);
  Known("Едно", 1, Folder("maps/A/1"));
  Known("Същата папка", 2, Folder("maps/A/1"));
  Known("Друга", 3, Folder("maps/A/3"));
  Open();
  ClickRow(1);  // the second map of the same folder stands for the first
  answers_ = {IDNO};
  Action("acRemoveMap")->trigger();
  EXPECT_EQ(KnownNames().size(), 3u) << "answered No";
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("Тази комонда премахва избраната карта от списъка."), std::string::npos);

  answers_ = {IDYES};
  ClickRow(1);
  Action("acRemoveMap")->trigger();
  EXPECT_EQ(KnownNames(), (std::vector<std::string>{"Същата папка", "Друга"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Същата папка", "Друга"}));
  // Removing touches the list only; the map's files stay on disk.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "maps/A/1/Map.tvm"));
  EXPECT_EQ(SavedPaths(), (std::vector<std::string>{Folder("maps/A/1"), Folder("maps/A/3")}));
}

// No row is clicked, because the first one is current when the dialog opens. The action and the
// button are tried in turn, the first answered No and the second Yes.
TEST_F(MapsManageDlgTest, DeleteRemovesTheFolderAndTheMapOnceConfirmed) {
  WriteAttributeFile(dir_ / "maps/A/1", "Едно", 1);
  // Nested content makes sure the whole tree is removed: a plain removal of a directory fails when
  // it isn't empty.
  std::filesystem::create_directories(dir_ / "maps/A/1/000/SemanticData");
  std::ofstream(dir_ / "maps/A/1/000/SemanticData/tables.sqlite") << "x";
  Known("Едно", 1, Folder("maps/A/1"));
  Known("Друга", 2, Folder("maps/A/2"));
  Open();
  answers_ = {IDNO};
  Action("acDelMap")->trigger();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "maps/A/1")) << "answered No";
  EXPECT_EQ(messages_, (std::vector<std::string>{"Тази команда ще унищожи безвъзвратно обекта 'Едно', който се "
                                                 "намира в директория '" +
                                                 Folder("maps/A/1") + "'. Потвърдете изтриването."}));
  answers_ = {IDYES};
  ClickAdvanced();
  Click("DelMapBtn");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "maps/A/1"));
  EXPECT_EQ(KnownNames(), (std::vector<std::string>{"Друга"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Друга"}));
  EXPECT_EQ(SavedPaths(), (std::vector<std::string>{Folder("maps/A/2")}));
}

// The two maps share name and code, so only the path can tell which of them is open.
TEST_F(MapsManageDlgTest, DeleteRefusesTheOpenMapByItsFolder) {
  CMapDocument& open = NewMap("Лозен", 44238);
  ASSERT_TRUE(manager_->IsDocumentOpen());
  ASSERT_NE(config_->FindOpenMap(open.Path), nullptr);
  // Another copy of the same object (same name and code) in a folder of its own is no open map.
  WriteAttributeFile(dir_ / "maps/copy", "Лозен", 44238);
  Known("Лозен", 44238, Folder("maps/copy"));
  Open();
  // The new map has entered the configuration by itself, ahead of the copy, so row 0 is the open
  // map and row 1 the copy.
  ASSERT_EQ(Grid()->rowCount(), 2);
  answers_ = {IDYES, IDYES};
  ClickRow(0);
  Action("acDelMap")->trigger();
  // The refusal is the only message, so no confirmation is asked before it and the answers
  // prepared above are not needed yet.
  EXPECT_EQ(messages_,
            (std::vector<std::string>{"Не може да изтриете текущо отвореният обект. Затворете го и опитайте отново."}));
  EXPECT_TRUE(std::filesystem::exists(open.Path + CMapDocAttributes::kFileName));
  EXPECT_EQ(config_->Maps.size(), 2u);

  ClickRow(1);
  Action("acDelMap")->trigger();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "maps/copy"));
  ASSERT_EQ(config_->Maps.size(), 1u);
  EXPECT_EQ(config_->Maps[0]->Path, open.Path);
}

// The entry is taken off the list only after the folder is gone, so a failed delete leaves the map
// in the configuration and in the grid.
TEST_F(MapsManageDlgTest, AFolderThatCannotBeDeletedStaysListed) {
  // Nothing under /proc can be removed, not even by root.
  const std::string undeletable = "/proc/self/fdinfo/";
  Known("Заключена", 1, undeletable);
  Open();
  answers_ = {IDYES};
  Action("acDelMap")->trigger();
  // The confirmation comes first and the error second.
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[1], "Грешка при изтриване директорията на обекта.");
  EXPECT_TRUE(std::filesystem::exists(undeletable));
  EXPECT_EQ(KnownNames(), (std::vector<std::string>{"Заключена"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Заключена"}));
}

// A change is kept in memory, and for a delete on disk too, even though writing it fails; the user
// gets the error after each one.
TEST_F(MapsManageDlgTest, AConfigurationThatCannotBeWrittenIsShownAfterEachChangeWhichStays) {
  WriteAttributeFile(dir_ / "maps/A/1", "Едно", 1);
  WriteAttributeFile(dir_ / "batch/2", "Две", 2);
  WriteAttributeFile(dir_ / "maps/A/3", "Три", 3);
  Known("Три", 3, Folder("maps/A/3"));
  Known("Четири", 4, Folder("maps/A/4"));
  // A folder in place of the file: the file cannot be replaced, whoever runs the program.
  std::filesystem::create_directory(program_ / CConfig::kFileName);
  Open();
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> known;
  };
  // The order matters, as each step starts from the list the one before left behind. Removing row
  // 1 takes "Четири" out of Три, Четири, Едно, Две, and then row 0 is still "Три" for the delete.
  const std::vector<Step> steps = {
      {"add", [&] { AddMapOf(dir_ / "maps/A/1"); }, {"Три", "Четири", "Едно"}},
      {"batch add", [&] { BatchAdd(dir_ / "batch"); }, {"Три", "Четири", "Едно", "Две"}},
      {"remove",
       [&] {
         answers_ = {IDYES};
         ClickRow(1);  // "Четири"
         Action("acRemoveMap")->trigger();
       },
       {"Три", "Едно", "Две"}},
      {"delete",
       [&] {
         answers_ = {IDYES};
         ClickRow(0);  // "Три"
         Action("acDelMap")->trigger();
       },
       {"Едно", "Две"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    messages_.clear();
    s.change();
    // back() on an empty vector is undefined, so the test stops here if the step said nothing.
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.back(), kConfigWriteFailed);
    EXPECT_EQ(KnownNames(), s.known);
  }
  // The folder is deleted although the configuration could not record it.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "maps/A/3"));
}

TEST_F(MapsManageDlgTest, InformationShowsTheSelectedMapsFolder) {
  Known("Едно", 1, Folder("maps/A/1"));
  Known("Две", 2, Folder("maps/A/2"));
  Open();
  ClickRow(1);
  // The texts are copied out while the information dialog is open, since its widgets can't be
  // relied on once it has closed.
  QString shown;
  QString caption;
  // Has to be set up before the trigger, which doesn't return while the modal dialog is open. The
  // Escape at the end closes that dialog and lets the test go on.
  whenModal<TMapInfoDlg>([&](TMapInfoDlg* info) {
    shown = info->findChild<QLineEdit*>("edPath")->text();
    caption = info->windowTitle();
    QTest::keyClick(info, Qt::Key_Escape);
  });
  Action("acMapInfo")->trigger();
  EXPECT_EQ(shown.toStdString(), Folder("maps/A/2"));
  EXPECT_EQ(caption, "За тази карта");
}

TEST_F(MapsManageDlgTest, AdvancedButtonShowsTheFurtherOperationsAndGrowsTheForm) {
  Open();
  auto* button = Child<QToolButton>("AdvFeatBtn");
  auto* group = Child<QGroupBox>("grpAdvanced");
  // Taken while the group is hidden, as the base for both later checks. A group 100 high makes the
  // form 105 higher, counting the gap of 5, and hiding it must give back exactly this height.
  const int height = dlg_->height();
  EXPECT_FALSE(group->isVisible());
  EXPECT_EQ(button->text(), ">>");
  ClickAdvanced();
  EXPECT_TRUE(group->isVisible());
  EXPECT_TRUE(Child<QCheckBox>("cbDirList")->isVisible());
  EXPECT_TRUE(Child<QCheckBox>("cbFullNames")->isVisible());
  EXPECT_EQ(button->text(), "<<");
  EXPECT_EQ(dlg_->height(), height + group->height() + 5);
  ClickAdvanced();
  EXPECT_FALSE(group->isVisible());
  EXPECT_EQ(button->text(), ">>");
  EXPECT_EQ(dlg_->height(), height);
}

}  // namespace maps_manage_dlg_test
