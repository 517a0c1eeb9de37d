// The display-filter dialogs on a real map folder: two open layers with user-object classes and a
// listed layer whose folder holds none. The rules of the rows, labels, list and files without
// windows; the filter list's rows, new filters from the arrangement and from a stored filter, rename,
// delete after its question, export and import byte for byte and the files refused with nothing
// stored; the editor's clicks in both zones, drags, buttons, options, dates, OK and "Отказ".
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "dialogs_fixture.h"
#include "edkit/dialogs/filter_rules.h"
#include "edkit/dialogs/filters_dlg.h"
#include "edkit/dialogs/filters_edit_dlg.h"
#include "formkit/tests/message_box_answer.h"
#include "formkit/tests/qt_app_fixture.h"
#include "layerstore/tests/map_fixture.h"
#include "platform/db/table.h"
#include "utils/exception.h"
#include "utils/message_box.h"

namespace filters_test {

using filter_rules::THit;

// The ids the layers are added under. They are added in this order, so until a test reorders them
// kFirst is row 0 of the layer lists, kSecond row 1 and kMissing row 2.
constexpr int kFirst = 1, kSecond = 2, kMissing = 3;
constexpr const char* kFirstName = "Слой 1";
constexpr const char* kSecondName = "Слой 2";
constexpr const char* kMissingName = "Без данни";
// User indices of the first layer's chain classes; the last one lies past the number of classes.
constexpr int kRoad = 1, kFence = 2, kFar = 40;
// The primitive type of the three classes, also used to find the chains' row in a layer's kind
// list.
constexpr int kChains = 1;

std::string ReadBytes(const std::filesystem::path& file) {
  // Binary mode keeps line ends as they are, which the byte for byte comparisons need. A file that
  // can't be opened gives an empty string.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// A date as the layers keep it: days from 30 December 1899.
TDateTime DayOf(const QDate& date) { return static_cast<TDateTime>(QDate(1899, 12, 30).daysTo(date)); }
void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  // The temporary stream is closed at the end of the statement, so the file is complete when the
  // function returns. Truncating lets the bad-file cases reuse one path with contents of different
  // lengths.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(FilterRules, HitZonesOfTheRows) {
  struct TCase {
    QPoint at;
    THit row;
    bool userObject;
  };
  // The points sit on both sides of each border. The first icon's zone ends at 13 in both
  // directions, so (13,13) is visible while (14,5) and (5,14) already count as selectable. From x
  // = 28 the text begins and nothing is hit. A user-object row has a single zone, so both icon
  // widths count as a hit there.
  const TCase cases[] = {
      {{5, 5}, THit::kVisible, true},     {{13, 13}, THit::kVisible, true},   {{14, 5}, THit::kSelectable, true},
      {{20, 5}, THit::kSelectable, true}, {{5, 14}, THit::kSelectable, true}, {{27, 15}, THit::kSelectable, true},
      {{28, 5}, THit::kNone, false},      {{60, 2}, THit::kNone, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
    EXPECT_EQ(filter_rules::RowHit(c.at), c.row);
    EXPECT_EQ(filter_rules::UserObjectHit(c.at), c.userObject);
  }
}

// A state is the first byte plus twice the second: the pair (0, 1) is state 2 and (1, 1) is state
// 3. The conversion is checked both ways, so a state read from a pair gives the same pair back.
TEST(FilterRules, LabelStatesPairsAndCaptions) {
  const std::pair<std::uint8_t, std::uint8_t> pairs[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  const char* captions[] = {"Без етикет", "Номер", "Кота", "Номер и Кота"};
  for (int state = 0; state < filter_rules::kLabelStates; ++state) {
    EXPECT_EQ(filter_rules::LabelState(pairs[state].first, pairs[state].second), state);
    EXPECT_EQ(filter_rules::LabelPair(state), pairs[state]);
    EXPECT_EQ(filter_rules::LabelCaption(state), QString::fromUtf8(captions[state]));
  }
  EXPECT_EQ(filter_rules::NextLabelState(2), 3);
  // The states go round: after the last one, 3, comes 0 again.
  EXPECT_EQ(filter_rules::NextLabelState(3), 0);
}

// The first flag needs a selected row, and the second a row past 0, because row 0 stands for the
// current arrangement. The second argument of RowAfterRemove is the number of rows left: with 3
// left, row 1 stays 1, but row 3 is gone and the last one, 2, is taken.
TEST(FilterRules, ListEnablingAndTheRowAfterADelete) {
  using B = filter_rules::TListButtons;
  EXPECT_EQ(filter_rules::ListButtons(0, -1), (B{false, false}));
  EXPECT_EQ(filter_rules::ListButtons(3, -1), (B{false, false}));
  EXPECT_EQ(filter_rules::ListButtons(3, 0), (B{true, false}));
  EXPECT_EQ(filter_rules::ListButtons(3, 2), (B{true, true}));
  EXPECT_EQ(filter_rules::RowAfterRemove(1, 3), 1);
  EXPECT_EQ(filter_rules::RowAfterRemove(3, 3), 2);
}

TEST(FilterRules, MasksGrowForTheIndexTheyToggle) {
  // A null mask hides nothing, so it can be read before anything has been toggled.
  std::unique_ptr<TBits> mask;
  EXPECT_FALSE(filter_rules::IsHidden(mask.get(), 3));
  filter_rules::ToggleHidden(mask, 3);
  ASSERT_TRUE(mask);
  // Toggling index 3 creates a mask of 4 bits, just long enough for that index, with the lower
  // ones left shown.
  EXPECT_EQ(*mask, (TBits{false, false, false, true}));
  EXPECT_TRUE(filter_rules::IsHidden(mask.get(), 3));
  // An index past the end of the mask reads as shown and does not make the mask grow.
  EXPECT_FALSE(filter_rules::IsHidden(mask.get(), 9));
  filter_rules::ToggleHidden(mask, 3);
  EXPECT_FALSE(filter_rules::IsHidden(mask.get(), 3));
  filter_rules::SetAllHidden(mask, true);
  EXPECT_EQ(*mask, TBits(4, true));
  filter_rules::SetAllHidden(mask, false);
  EXPECT_EQ(*mask, TBits(4, false));
  // Hiding all without a mask creates an empty one, because the mask alone doesn't tell how many
  // indexes there are.
  std::unique_ptr<TBits> none;
  filter_rules::SetAllHidden(none, true);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

// The widget tests' one application object.
struct TheApp : QtAppTest {
  using QtAppTest::SetUpTestSuite;
};

// Base of the list tests and the editor tests: a saved and reopened map of three layers. Message
// boxes don't wait for a user; each one is recorded in boxes as "text|caption" and gets the reply
// held in answer.
class FiltersTest : public map_test::MapFixture {
public:
  // The base class here is the map's fixture, so the application object is set up through TheApp,
  // whose using declaration makes the call public.
  static void SetUpTestSuite() { TheApp::SetUpTestSuite(); }
  void SetUp() override {
    MapFixture::SetUp();
    const TUserObjectPrms classes[] = {{kChains, kRoad, 0, "1", 0, 0, 0, "Път"},
                                       {kChains, kFence, 0, "2", 0, 0, 0, "Ограда"},
                                       {kChains, kFar, 0, "40", 0, 0, 0, "Далечен"}};
    map_->AddLayer(kFirst, kFirstName, MakeLayer(folder_ + "first/", 3, classes));
    map_->AddLayer(kSecond, kSecondName, MakeLayer(folder_ + "second/"));
    // The folder exists but no layer is made in it, which gives the map a listed layer without
    // data.
    std::filesystem::create_directories(folder_ + "missing/");
    map_->AddLayer(kMissing, kMissingName, folder_ + "missing/");
    // Saving and opening again makes the tests work on a map read from its folder, not on the one
    // just built in memory.
    map_->Save(folder_);
    map_->Open(folder_, 0);
    // One chain of the road class. The date tests look for it in the chain table to tell which
    // date the layer is viewed at.
    map_test::Fill(*map_->GetLayer(kFirst), [](map_test::Maker& m) { m.Chain({{10, 10}, {50, 10}}, kRoad); });
    // The presenter captures this fixture, so TearDown has to put the previous one back before the
    // fixture is destroyed.
    previous_ = MessageBoxes::SetPresenter([this](const std::string& text, const std::string& caption, int) {
      boxes.push_back(text + "|" + caption);
      return answer;
    });
  }
  void TearDown() override {
    MessageBoxes::SetPresenter(previous_);
    MapFixture::TearDown();
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    map_->Get_FiltersList(names);
    return names;
  }
  TLayerItem* Item(int lid) { return map_->GetLayerItem(lid); }
  // A filter stored with the flag cleared; the map then has it set again.
  void StoredWithout(std::uint8_t& flag, const std::string& name) {
    // The flag is a reference into the live map, so UpdateFilter stores it as 0. Setting it back
    // to 1 makes the filter differ from the map, and a later load shows as a change from 1 to 0.
    // The flag is expected to be 1 on entry.
    flag = 0;
    map_->UpdateFilter(name);
    flag = 1;
  }
  static QStringList Rows(const QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
  }
  std::string Exported(const std::string& name) {
    // The filter in its file form, used as the reference for exported files and as raw material
    // for the damaged ones.
    std::ostringstream out;
    map_->SaveFilterToFile(name, out);
    return out.str();
  }
  // Clicks a row of an owner-drawn list at an offset from its top left corner.
  static void ClickRow(QListWidget* list, int row, QPoint offset, Qt::KeyboardModifiers keys = {}) {
    // The item rectangle is in viewport coordinates, and the click is sent to the viewport too, so
    // the offset is the same point that RowHit is tested with.
    const QPoint at = list->visualItemRect(list->item(row)).topLeft() + offset;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, at);
  }
  static void Drag(QListWidget* list, int from, int to) {
    const QPoint start = list->visualItemRect(list->item(from)).center();
    const QPoint end = list->visualItemRect(list->item(to)).center();
    // Ctrl is held at both the press and the release, and no mouse move is sent between them, so
    // the list must work out the move from those two events.
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::ControlModifier, start);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::ControlModifier, end);
  }

  std::vector<std::string> boxes;
  int answer = MessageBoxes::IDYES;

private:
  MessageBoxes::Presenter previous_;
};

// --- the list of named filters ------------------------------------------------------------------

TEST_F(FiltersTest, ListShowsTheArrangementFirstAndEnablesByRow) {
  map_->UpdateFilter("Кадастър");
  map_->UpdateFilter("Сгради");
  TFiltersDlg dlg(nullptr, map_.get());
  EXPECT_EQ(dlg.windowTitle(), "Филтри");
  EXPECT_EQ(Rows(dlg.lbxFilters), QStringList({"<текущо подреждане>", "Кадастър", "Сгради"}));
  EXPECT_EQ(dlg.lbxFilters->currentRow(), 0);
  EXPECT_TRUE(dlg.btnEdit->isEnabled());
  EXPECT_FALSE(dlg.btnDelete->isEnabled());
  EXPECT_FALSE(dlg.btnRename->isEnabled());
  EXPECT_EQ(dlg.btnSave->toolTip(), "Запис във файл на избрания филтър");
  dlg.lbxFilters->setCurrentRow(2);
  EXPECT_TRUE(dlg.btnDelete->isEnabled());
  EXPECT_TRUE(dlg.btnRename->isEnabled());
}

TEST_F(FiltersTest, NewFromTheArrangementStoresItAndMakesItCurrent) {
  // Hiding a layer before the dialog opens gives the arrangement something that can be recognised
  // in the stored filter.
  Item(kSecond)->Visible = 0;
  TFiltersDlg dlg(nullptr, map_.get());
  // The handler is set before the click, because the click returns only after the modal box has
  // closed.
  whenModal<TFiltersNewDlg>([](TFiltersNewDlg* box) {
    EXPECT_EQ(box->windowTitle(), "Нов филтър");
    EXPECT_EQ(box->edName->text(), "new filter");
    // The source offered in the box follows the row selected in the list: row 0, the arrangement,
    // here, and row 1 in the test of a stored filter.
    EXPECT_EQ(box->cbxFilters->currentIndex(), 0);
    EXPECT_EQ(box->cbxFilters->itemText(0), "<текущо подреждане>");
    box->edName->setText("Скрит втори");
    box->btnOK->click();
  });
  dlg.btnNew->click();
  EXPECT_EQ(Names(), std::vector<std::string>{"Скрит втори"});
  // A filter made from the arrangement matches what the map shows, so it becomes the current one
  // at once.
  EXPECT_EQ(map_->Get_FilterName(), "Скрит втори");
  EXPECT_EQ(dlg.lbxFilters->currentItem()->text(), "Скрит втори");
  // The stored filter is the arrangement: loading it elsewhere hides the second layer again.
  Item(kSecond)->Visible = 1;
  ASSERT_TRUE(map_->LoadFilter("Скрит втори"));
  EXPECT_EQ(Item(kSecond)->Visible, 0);
}

TEST_F(FiltersTest, NewFromAStoredFilterCopiesItAndKeepsTheCurrentOne) {
  StoredWithout(Item(kFirst)->Selectable, "Шаблон");
  TFiltersDlg dlg(nullptr, map_.get());
  dlg.lbxFilters->setCurrentRow(1);
  whenModal<TFiltersNewDlg>([](TFiltersNewDlg* box) {
    EXPECT_EQ(box->cbxFilters->currentIndex(), 1);
    box->edName->setText("Копие");
    box->btnOK->click();
  });
  dlg.btnNew->click();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Шаблон", "Копие"}));
  // The two exports differ only in the name at their start: 4 bytes of length, then 5 letters for
  // the copy and 6 for the source, at one byte a letter. The data after it, from byte 9 and byte
  // 10, must be equal.
  EXPECT_EQ(Exported("Копие").substr(4 + 5), Exported("Шаблон").substr(4 + 6));
  // Copying a stored filter does not load it: no filter becomes current and the layer stays
  // selectable until OK.
  EXPECT_EQ(map_->Get_FilterName(), "");
  EXPECT_EQ(Item(kFirst)->Selectable, 1);
  // OK selects the new row's filter.
  dlg.btnOK->click();
  EXPECT_EQ(map_->Get_FilterName(), "Копие");
  EXPECT_EQ(Item(kFirst)->Selectable, 0);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(FiltersTest, CancelledNewStoresNothing) {
  TFiltersDlg dlg(nullptr, map_.get());
  whenModal<TFiltersNewDlg>([](TFiltersNewDlg* box) { box->btnCancel->click(); });
  dlg.btnNew->click();
  EXPECT_TRUE(Names().empty());
  // Only the arrangement's row is left.
  EXPECT_EQ(dlg.lbxFilters->count(), 1);
}

TEST_F(FiltersTest, RenameTakesTheTypedName) {
  map_->UpdateFilter("Старо");
  TFiltersDlg dlg(nullptr, map_.get());
  dlg.lbxFilters->setCurrentRow(1);
  whenModal<QInputDialog>([](QInputDialog* box) {
    EXPECT_EQ(box->windowTitle(), "Преименуване на филтър");
    EXPECT_EQ(box->labelText(), "Ново име:");
    // The box starts empty and does not offer the old name.
    EXPECT_EQ(box->textValue(), "");
    box->setTextValue("Ново");
    box->accept();
  });
  dlg.btnRename->click();
  EXPECT_EQ(Names(), std::vector<std::string>{"Ново"});
  EXPECT_EQ(dlg.lbxFilters->item(1)->text(), "Ново");
}

TEST_F(FiltersTest, DeleteAsksFirstAndSelectsTheRowBeforeTheLast) {
  map_->UpdateFilter("А");
  map_->UpdateFilter("Б");
  TFiltersDlg dlg(nullptr, map_.get());
  dlg.lbxFilters->setCurrentRow(2);
  // The first click is answered with No and must leave both the map and the list as they were; the
  // second repeats it with Yes.
  answer = MessageBoxes::IDNO;
  dlg.btnDelete->click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], std::string(TFiltersDlg::kDeleteQuestion) + "|Потвърждение");
  EXPECT_EQ(Names(), (std::vector<std::string>{"А", "Б"}));
  EXPECT_EQ(dlg.lbxFilters->count(), 3);
  answer = MessageBoxes::IDYES;
  dlg.btnDelete->click();
  EXPECT_EQ(Names(), std::vector<std::string>{"А"});
  EXPECT_EQ(Rows(dlg.lbxFilters), QStringList({"<текущо подреждане>", "А"}));
  // The deleted row 2 was the last, so with two rows left the selection falls back to row 1.
  EXPECT_EQ(dlg.lbxFilters->currentRow(), 1);
  // Deleting again leaves only the arrangement, which can't be deleted, so the button goes off.
  dlg.btnDelete->click();
  EXPECT_EQ(dlg.lbxFilters->currentRow(), 0);
  EXPECT_FALSE(dlg.btnDelete->isEnabled());
}

TEST_F(FiltersTest, ExportAndImportAreByteEqual) {
  Item(kSecond)->Visible = 0;
  map_->UpdateFilter("Износ");
  const auto file = root_ / "износ.ft", again = root_ / "again.ft";
  TFiltersDlg dlg(nullptr, map_.get());
  dlg.lbxFilters->setCurrentRow(1);
  // The name is typed into the line edit that Qt's own file dialog calls fileNameEdit.
  // QFileDialog::accept is protected, so it is invoked by name through the meta-object.
  whenModal<QFileDialog>([file](QFileDialog* box) {
    EXPECT_EQ(box->defaultSuffix(), "ft");
    EXPECT_EQ(box->acceptMode(), QFileDialog::AcceptSave);
    box->setDirectory(QString::fromStdString(file.parent_path().string()));
    box->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(file.filename().string()));
    QMetaObject::invokeMethod(box, "accept");
  });
  dlg.btnSave->click();
  const std::string bytes = ReadBytes(file);
  EXPECT_EQ(bytes, Exported("Износ"));
  // The import refuses a name already in use, so the filter has to be removed before its own file
  // can be read back.
  ASSERT_TRUE(map_->RemoveFilter("Износ"));
  dlg.LoadFromFile(file.string());
  EXPECT_EQ(Names(), std::vector<std::string>{"Износ"});
  EXPECT_EQ(Rows(dlg.lbxFilters), QStringList({"<текущо подреждане>", "Износ"}));
  // The import adds a row but does not select it; the rebuilt list stands on the arrangement.
  EXPECT_EQ(dlg.lbxFilters->currentRow(), 0);
  // Exporting the imported filter closes the circle: if reading lost or changed a byte, the second
  // file would differ from the first.
  dlg.SaveToFile("Износ", again.string());
  EXPECT_EQ(ReadBytes(again), bytes);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(FiltersTest, BadFilesAreRefusedWithNothingStored) {
  map_->UpdateFilter("Зает");
  const std::string good = Exported("Зает");
  // The name part: 4 bytes of length and "Зает" in one byte a letter.
  constexpr std::size_t kNameEnd = 4 + 4;
  std::string renamed = good;
  // The new name also has four letters, so the length before it stays right. With a free name,
  // each cut below is refused for the cut and not for the name.
  renamed.replace(4, 4, std::string("\xC4\xF0\xF3\xE3", 4));  // "Друг"
  // A length of zero followed directly by the data, which begins at byte 8 of the good file.
  std::string emptyName = std::string(4, '\0') + good.substr(kNameEnd);
  struct TCase {
    const char* what;
    std::string bytes;
  };
  // Each case breaks the file at a different stage of reading. For example, 6 bytes hold a length
  // of 4 but only two of the letters, and 8 bytes hold the whole name with nothing after it.
  const TCase cases[] = {
      {"name taken", good},
      {"empty name", emptyName},
      {"shorter than its name", renamed.substr(0, 6)},
      {"cut after the name", renamed.substr(0, kNameEnd)},
      {"cut inside a layer", renamed.substr(0, kNameEnd + 10)},
      {"cut before the options", renamed.substr(0, renamed.size() - TTempObjViewFilter::kSize)},
      {"garbage", renamed.substr(0, kNameEnd) + std::string(64, '\x7F')},
  };
  TFiltersDlg dlg(nullptr, map_.get());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so the count below shows that every refused file brings exactly one
    // box.
    boxes.clear();
    const auto file = root_ / "bad.ft";
    WriteBytes(file, c.bytes);
    // The rule reports a bad file by throwing, while the dialog, given the same bytes, turns that
    // into a message box.
    EXPECT_THROW(filter_rules::CheckedFilterFile(c.bytes, Names()), Exception);
    dlg.LoadFromFile(file.string());
    EXPECT_EQ(Names(), std::vector<std::string>{"Зает"});
    // The name alone could hide an overwrite, so the stored filter's bytes are compared as well.
    EXPECT_EQ(Exported("Зает"), good);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::string(filter_rules::kLoadError) + "|Внимание");
  }
  // The same data under a free name are taken.
  EXPECT_EQ(filter_rules::CheckedFilterFile(renamed, Names()), "Друг");
  boxes.clear();
  // A file that doesn't exist also ends in one box, and its text has to name the file.
  dlg.LoadFromFile((root_ / "none.ft").string());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("none.ft"), std::string::npos);
  EXPECT_EQ(dlg.lbxFilters->count(), 2);
}

TEST_F(FiltersTest, SaveOfAMissingFilterIsShown) {
  TFiltersDlg dlg(nullptr, map_.get());
  // The failure must arrive as a box; an exception leaving SaveToFile would fail the test.
  dlg.SaveToFile("Няма", (root_ / "x.ft").string());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Не е намерен филтър Няма |Внимание");
}

TEST_F(FiltersTest, EditOpensTheEditorOnTheRowsFilter) {
  StoredWithout(Item(kSecond)->Visible, "Редакция");
  TFiltersDlg dlg(nullptr, map_.get());
  dlg.lbxFilters->setCurrentRow(1);
  // Set only inside the handler, so it stays false if the editor never opens.
  bool shown = false;
  whenModal<TFiltersEditDlg>([&shown](TFiltersEditDlg* editor) {
    shown = editor->Map != nullptr && editor->lbxLayers->count() == 3;
    // The editor is modal, so it must be closed here for the click on Edit to return.
    editor->btnOK->click();
  });
  dlg.btnEdit->click();
  EXPECT_TRUE(shown);
  // Editing a row's filter loads it into the map first: its name becomes current and the second
  // layer, shown until now, is hidden.
  EXPECT_EQ(map_->Get_FilterName(), "Редакция");
  EXPECT_EQ(Item(kSecond)->Visible, 0);
}

// --- the editor --------------------------------------------------------------------------------

class FiltersEditTest : public FiltersTest {
public:
  void SetUp() override {
    // The map is built by the base class, so it must exist before the editor receives it.
    FiltersTest::SetUp();
    dlg = std::make_unique<TFiltersEditDlg>(nullptr);
    dlg->Set_Map(map_.get());
    dlg->show();
    // The tests click at row positions and grab pictures of the lists, so the window has to be on
    // the screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
  }
  void TearDown() override {
    // The editor holds a plain pointer to the map, so it goes before the base class tears the map
    // down.
    dlg.reset();
    FiltersTest::TearDown();
  }
  TPrimitiveItem* Kind(int lid, int row) { return Item(lid)->Item(row); }
  // The row of the chains in the first layer's kind list, the layer and the row selected.
  int ChainRow() {
    // The layer comes first, because the kind list shows the selected layer's kinds. The returned
    // row is also the index to pass to Kind.
    dlg->lbxLayers->setCurrentRow(map_->Layers_Find(kFirst));
    const int row = TMap::Primitive_Find(Item(kFirst), kChains);
    dlg->lbxPrimitives->setCurrentRow(row);
    return row;
  }
  std::unique_ptr<TFiltersEditDlg> dlg;
};

TEST_F(FiltersEditTest, TabsListsAndTheLayerWithoutData) {
  EXPECT_EQ(dlg->windowTitle(), "Редактиране на филтър");
  EXPECT_EQ(dlg->pcFilter->tabPosition(), QTabWidget::South);
  EXPECT_EQ(dlg->pcFilter->tabText(0), "Потребителски обекти");
  EXPECT_EQ(dlg->pcFilter->tabText(1), "Визуализация");
  EXPECT_EQ(dlg->pcFilter->tabText(2), "Времеви филтър");
  EXPECT_FALSE(dlg->btnHelp->isEnabled());
  EXPECT_EQ(Rows(dlg->lbxLayers), QStringList({kFirstName, kSecondName, kMissingName}));
  EXPECT_EQ(Rows(dlg->lbLayerList), Rows(dlg->lbxLayers));
  EXPECT_EQ(dlg->lbxPrimitives->count(), Item(kFirst)->Count());
  EXPECT_EQ(dlg->lbxPrimitives->item(0)->text(), QString::fromStdString(Item(kFirst)->Name(0)));
  EXPECT_EQ(dlg->lbxLayers->visualItemRect(dlg->lbxLayers->item(0)).height(), filter_rules::kRowHeight);
  // The start layer is chosen by name. A layer without data is still listed, but its kinds and
  // user objects are empty.
  dlg->Set_InitLayer(kMissingName);
  EXPECT_EQ(dlg->lbxLayers->currentRow(), 2);
  EXPECT_EQ(dlg->lbxPrimitives->count(), 0);
  EXPECT_EQ(dlg->lbxUserObjects->count(), 0);
  dlg->Set_InitLayer("Няма такъв");
  // An unknown name leaves the selection where it was.
  EXPECT_EQ(dlg->lbxLayers->currentRow(), 2);
  dlg->lbLayerList->setCurrentRow(2);
  // A layer without data has no date to view, so the picker is off on its row and on again for a
  // layer with data.
  EXPECT_FALSE(dlg->dtpActiveDate->isEnabled());
  dlg->lbLayerList->setCurrentRow(0);
  EXPECT_TRUE(dlg->dtpActiveDate->isEnabled());
}

TEST_F(FiltersEditTest, ClicksToggleByZone) {
  // The point (20, 5) lies in the second icon's zone, so only the selectable flag changes; (5, 5)
  // then changes only the visible one.
  ClickRow(dlg->lbxLayers, 0, {20, 5});
  EXPECT_EQ(Item(kFirst)->Visible, 1);
  EXPECT_EQ(Item(kFirst)->Selectable, 0);
  ClickRow(dlg->lbxLayers, 0, {5, 5});
  EXPECT_EQ(Item(kFirst)->Visible, 0);
  EXPECT_EQ(Item(kFirst)->Selectable, 0);
  // On the text the row is only selected.
  ClickRow(dlg->lbxLayers, 1, {60, 5});
  EXPECT_EQ(dlg->lbxLayers->currentRow(), 1);
  EXPECT_EQ(Item(kSecond)->Visible, 1);
  EXPECT_EQ(Item(kSecond)->Selectable, 1);
  dlg->lbxLayers->setCurrentRow(0);
  // Kept to show at the end that clicks on row 1 did not touch the row above it.
  const std::uint8_t other = Kind(kFirst, 0)->Visible;
  // The click flips the flag, so the check for 0 below means something only if it starts at 1.
  ASSERT_EQ(Kind(kFirst, 1)->Visible, 1);
  ClickRow(dlg->lbxPrimitives, 1, {5, 5});
  EXPECT_EQ(Kind(kFirst, 1)->Visible, 0);
  EXPECT_EQ(Kind(kFirst, 1)->Selectable, 1);
  ClickRow(dlg->lbxPrimitives, 1, {20, 5});
  EXPECT_EQ(Kind(kFirst, 1)->Selectable, 0);
  EXPECT_EQ(Kind(kFirst, 0)->Visible, other);
}

TEST_F(FiltersEditTest, TheRowShowsItsIcons) {
  // Cuts the two icon columns of the second layer's row out of a picture of the list.
  const auto icons = [this] {
    const QImage picture = dlg->lbxLayers->viewport()->grab().toImage();
    const QRect row = dlg->lbxLayers->visualItemRect(dlg->lbxLayers->item(1));
    return picture.copy(row.x(), row.y(), 2 * filter_rules::kIconWidth, filter_rules::kRowHeight);
  };
  const QImage shown = icons();
  Item(kSecond)->Visible = 0;
  // The flag was changed directly in the map, past the editor, so the list has to be told to draw
  // again.
  dlg->lbxLayers->viewport()->repaint();
  const QImage hidden = icons();
  // Only the left icon stands for visibility. It must change, while the right one, for selection,
  // stays pixel for pixel the same.
  EXPECT_NE(shown.copy(0, 0, filter_rules::kIconWidth, filter_rules::kRowHeight),
            hidden.copy(0, 0, filter_rules::kIconWidth, filter_rules::kRowHeight));
  EXPECT_EQ(shown.copy(filter_rules::kIconWidth, 0, filter_rules::kIconWidth, filter_rules::kRowHeight),
            hidden.copy(filter_rules::kIconWidth, 0, filter_rules::kIconWidth, filter_rules::kRowHeight));
}

TEST_F(FiltersEditTest, UserObjectsHideByTheirIndexBeyondTheMask) {
  const int k = ChainRow();
  EXPECT_EQ(Rows(dlg->lbxUserObjects), QStringList({"Път (1)", "Ограда (2)", "Далечен (40)"}));
  // Without a mask, the click must create one long enough for the class's user index, not for its
  // row: row 2 is index 40, so the size is 41.
  Kind(kFirst, k)->UOMask.reset();
  ClickRow(dlg->lbxUserObjects, 2, {5, 5});
  ASSERT_TRUE(Kind(kFirst, k)->UOMask);
  EXPECT_EQ(Kind(kFirst, k)->UOMask->size(), static_cast<std::size_t>(kFar + 1));
  EXPECT_TRUE((*Kind(kFirst, k)->UOMask)[kFar]);
  // The point x = 40 is on the text, past both icon widths, so the click selects the row and hides
  // nothing.
  ClickRow(dlg->lbxUserObjects, 1, {40, 5});
  EXPECT_FALSE((*Kind(kFirst, k)->UOMask)[kFence]);
  dlg->sbUserObjects[1]->click();
  // The buttons set every bit but keep the mask's size of 41 grown by the click.
  EXPECT_EQ(*Kind(kFirst, k)->UOMask, TBits(kFar + 1, true));
  dlg->sbUserObjects[0]->click();
  EXPECT_EQ(*Kind(kFirst, k)->UOMask, TBits(kFar + 1, false));
}

TEST_F(FiltersEditTest, SpeedButtonsSetEveryItem) {
  EXPECT_EQ(dlg->sbLayers[2]->toolTip(), "Избираеми всички");
  // The button constants count from 1 and the arrays from 0, hence the - 1.
  dlg->sbLayers[TFiltersEditDlg::kAllHidden - 1]->click();
  for (int lid : {kFirst, kSecond, kMissing}) EXPECT_EQ(Item(lid)->Visible, 0);
  dlg->sbLayers[TFiltersEditDlg::kAllNotSelectable - 1]->click();
  for (int lid : {kFirst, kSecond, kMissing}) EXPECT_EQ(Item(lid)->Selectable, 0);
  // The kind buttons work on the selected layer alone, so the second layer's flags are noted first
  // and must come out unchanged.
  std::vector<std::uint8_t> second;
  for (int k = 0; k < Item(kSecond)->Count(); ++k) second.push_back(Kind(kSecond, k)->Visible);
  dlg->lbxLayers->setCurrentRow(0);
  dlg->sbPrimitives[TFiltersEditDlg::kAllHidden - 1]->click();
  for (int k = 0; k < Item(kFirst)->Count(); ++k) EXPECT_EQ(Kind(kFirst, k)->Visible, 0);
  for (int k = 0; k < Item(kSecond)->Count(); ++k) EXPECT_EQ(Kind(kSecond, k)->Visible, second[k]);
  dlg->sbPrimitives[TFiltersEditDlg::kAllVisible - 1]->click();
  for (int k = 0; k < Item(kFirst)->Count(); ++k) EXPECT_EQ(Kind(kFirst, k)->Visible, 1);
}

TEST_F(FiltersEditTest, DragsAndArrowsReorder) {
  // Moving row 0 to row 1 reorders the map's layers at once, and the selection follows the dragged
  // layer.
  Drag(dlg->lbxLayers, 0, 1);
  EXPECT_EQ(map_->Layers->Name(0), kSecondName);
  EXPECT_EQ(map_->Layers->Name(1), kFirstName);
  EXPECT_EQ(Rows(dlg->lbxLayers), QStringList({kSecondName, kFirstName, kMissingName}));
  EXPECT_EQ(dlg->lbxLayers->currentRow(), 1);
  const std::string first = Item(kFirst)->Name(0), second = Item(kFirst)->Name(1);
  // The dragged kind takes row 2 and the ones it passed move up by one, so the former second kind
  // is now first.
  Drag(dlg->lbxPrimitives, 0, 2);
  EXPECT_EQ(Item(kFirst)->Name(2), first);
  EXPECT_EQ(Item(kFirst)->Name(0), second);
  EXPECT_EQ(dlg->lbxPrimitives->item(2)->text(), QString::fromStdString(first));
  EXPECT_EQ(dlg->lbxPrimitives->currentRow(), 2);
  dlg->sbPrimUp->click();
  EXPECT_EQ(Item(kFirst)->Name(1), first);
  dlg->lbxPrimitives->setCurrentRow(0);
  // At the top there is nowhere to go, so the arrow changes nothing.
  dlg->sbPrimUp->click();
  EXPECT_EQ(Item(kFirst)->Name(0), second);
  // A drag without Ctrl, or dropped on another list, moves nothing.
  QTest::mousePress(dlg->lbxLayers->viewport(), Qt::LeftButton, {},
                    dlg->lbxLayers->visualItemRect(dlg->lbxLayers->item(0)).center());
  QTest::mouseRelease(dlg->lbxLayers->viewport(), Qt::LeftButton, {},
                      dlg->lbxLayers->visualItemRect(dlg->lbxLayers->item(2)).center());
  EXPECT_EQ(map_->Layers->Name(0), kSecondName);
}

TEST_F(FiltersEditTest, OptionsAreReadAndStoredOnOkUnderTheCurrentName) {
  map_->UpdateFilter("Изглед");
  // The editor was opened in SetUp, before this name was set, so OK has to take the name from the
  // map when it is clicked.
  map_->Set_FilterName("Изглед");
  // A new map's options.
  EXPECT_FALSE(dlg->cbSheets->isChecked());
  EXPECT_TRUE(dlg->cbShortPGNums->isChecked());
  EXPECT_EQ(dlg->btnOsovi->text(), "Номер");
  EXPECT_EQ(dlg->btnTerenni->text(), "Кота");
  EXPECT_EQ(dlg->btnGS->text(), "Номер и Кота");
  dlg->cbSheets->setChecked(true);
  dlg->cbLNClass[2]->setChecked(false);
  dlg->cbPGClass[3]->setChecked(false);
  dlg->btnOsovi->click();  // 1 -> 2
  EXPECT_EQ(dlg->btnOsovi->text(), "Кота");
  dlg->btnGS->click();  // 3 -> 0
  EXPECT_EQ(dlg->btnGS->text(), "Без етикет");
  // The colour can be chosen only while the directions are drawn.
  dlg->pnColorClick();
  // The first colour click came with the box unchecked and no handler waiting, so it must open
  // nothing. Checking the box lets the next one open the colour dialog.
  dlg->cbVisPntsDir->setChecked(true);
  whenModal<QColorDialog>([](QColorDialog* box) {
    box->setCurrentColor(QColor(0x11, 0x22, 0x33));
    box->accept();
  });
  dlg->pnColorClick();
  // Copied before OK writes the options, to compare the bytes that no control edits.
  const TTempObjViewFilter before = map_->TempObjFilter;
  dlg->btnOK->click();
  const auto& f = map_->TempObjFilter.Flags;
  EXPECT_EQ(f[0], 1);
  // The line class boxes start at byte 21 and the polygon ones at byte 31, so box 2 is byte 23 and
  // box 3 is byte 34.
  EXPECT_EQ(f[21 + 2], 0);
  EXPECT_EQ(f[31 + 3], 0);
  // Bytes 7 and 8 are the pair of the button clicked from state 1 to 2, so they read 0 and 1.
  // Bytes 13 and 14 belong to the one that went from 3 round to 0.
  EXPECT_EQ(f[7], 0);
  EXPECT_EQ(f[8], 1);
  EXPECT_EQ(f[13], 0);
  EXPECT_EQ(f[14], 0);
  EXPECT_EQ(f[15], 1);
  // The colour is stored with red in the lowest byte: red 0x11, green 0x22 and blue 0x33 give
  // 0x00332211.
  EXPECT_EQ(map_->TempObjFilter.Get_Color(), 0x00332211u);
  // Bytes without a control keep their values.
  for (int b : {27, 28, 29, 30, 35, 36, 40}) EXPECT_EQ(f[b], before.Flags[b]);
  EXPECT_EQ(dlg->result(), 1);
  map_->TempObjFilter = TTempObjViewFilter();
  ASSERT_TRUE(map_->LoadFilter("Изглед"));
  EXPECT_EQ(map_->TempObjFilter.Flags, f);
}

TEST_F(FiltersEditTest, OkWithTheArrangementKeepsTheListsAndDropsTheOptions) {
  // No filter name is current here. Clicks in the lists change the map directly, so this one
  // survives OK, while the options have no filter to be stored under and are dropped.
  ClickRow(dlg->lbxLayers, 1, {5, 5});
  dlg->cbSheets->setChecked(true);
  dlg->btnOK->click();
  EXPECT_EQ(Item(kSecond)->Visible, 0);
  EXPECT_EQ(map_->TempObjFilter.Flags[0], 0);
  EXPECT_TRUE(Names().empty());
}

TEST_F(FiltersEditTest, CancelPutsBackFlagsMasksOrderAndDates) {
  TLayer* layer = map_->GetLayer(kFirst);
  // Read before any change, as the value Cancel has to bring back.
  const TDateTime today = layer->Get_ActiveDate();
  ClickRow(dlg->lbxLayers, 1, {5, 5});
  // Selects the first layer again, since the click above moved the selection to the second.
  const int k = ChainRow();
  ClickRow(dlg->lbxPrimitives, k, {20, 5});
  ClickRow(dlg->lbxUserObjects, 0, {5, 5});
  // Makes sure the class really is hidden, so that finding it shown after Cancel proves the mask
  // was put back.
  ASSERT_TRUE(filter_rules::IsHidden(Kind(kFirst, k)->UOMask.get(), kRoad));
  Drag(dlg->lbxLayers, 0, 2);
  dlg->pcFilter->setCurrentIndex(2);
  dlg->lbLayerList->setCurrentRow(0);
  dlg->dtpActiveDate->setDate(dlg->dtpActiveDate->date().addYears(-5));
  // The date takes effect before any button is pressed, so Cancel has something to undo.
  EXPECT_LT(layer->Get_ActiveDate(), today);
  dlg->btnCancel->click();
  EXPECT_EQ(map_->Layers->Name(0), kFirstName);
  EXPECT_EQ(map_->Layers->Name(1), kSecondName);
  EXPECT_EQ(Item(kSecond)->Visible, 1);
  // Kind finds the layer by id, so the check doesn't depend on the order of the layers; k is still
  // the chains' row.
  EXPECT_EQ(Kind(kFirst, k)->Selectable, 1);
  EXPECT_FALSE(filter_rules::IsHidden(Kind(kFirst, k)->UOMask.get(), kRoad));
  EXPECT_EQ(layer->Get_ActiveDate(), today);
  // With today's date back, the chain made in SetUp is found again.
  EXPECT_TRUE(layer->Get_CH()->Table().first());
}

TEST_F(FiltersEditTest, TheDateViewsTheLayerAtOnce) {
  TLayer* layer = map_->GetLayer(kFirst);
  dlg->pcFilter->setCurrentIndex(2);
  EXPECT_EQ(dlg->dtpActiveDate->date(), QDate::currentDate());
  // The chain is there at today's date, so its absence below comes from the changed date.
  ASSERT_TRUE(layer->Get_CH()->Table().first());
  dlg->dtpActiveDate->setDate(QDate::currentDate().addYears(-1));
  EXPECT_EQ(layer->Get_ActiveDate(), DayOf(QDate::currentDate().addYears(-1)));
  // The chain was made today: a year earlier it does not exist yet.
  EXPECT_FALSE(layer->Get_CH()->Table().first());
  dlg->lbLayerList->setCurrentRow(1);
  // Each layer has its own date: the second still shows today after the first was moved back.
  EXPECT_EQ(dlg->dtpActiveDate->date(), QDate::currentDate());
  dlg->btnOK->click();
  // OK keeps the chosen date, unlike Cancel, so the chain stays out of view.
  EXPECT_FALSE(layer->Get_CH()->Table().first());
}

using FiltersEditWithoutLayers = QtAppTest;

TEST_F(FiltersEditWithoutLayers, ListsAreEmptyAndThePickerOff) {
  // Declared before the dialog, so it is destroyed after it and the dialog's pointer stays valid.
  TMap map;
  TFiltersEditDlg dlg(nullptr);
  // There is no first row to select here, so filling the lists must cope with having no current
  // layer.
  dlg.Set_Map(&map);
  EXPECT_EQ(dlg.lbxLayers->count(), 0);
  EXPECT_EQ(dlg.lbxPrimitives->count(), 0);
  EXPECT_EQ(dlg.lbLayerList->count(), 0);
  EXPECT_FALSE(dlg.dtpActiveDate->isEnabled());
}

}  // namespace filters_test
