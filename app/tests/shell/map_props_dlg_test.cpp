// The map attributes dialog driven by keys and clicks on real map folders: a new map made with the
// chosen layer parameters, an open map's attributes written with its known-maps entry, an import's
// record filled, and OK refused, with the user told, wherever a check or a write fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/gui/shell/map_props_dlg.h"
#include "formkit/tests/message_box_answer.h"
#include "formkit/tests/typing.h"
#include "layerstore/layer.h"
#include "map_document_fixture.h"

namespace fs = std::filesystem;

namespace map_props_dlg_test {

using namespace shell_test;

// One message box as the test's presenter saw it.
struct Box {
  std::string text, caption;
};

// Adds to the map document fixture a record of the message boxes, and helpers that work the dialog
// through its widgets as a user would. The widgets are found by their object names, so renaming
// one in the dialog breaks these tests.
class MapPropsDlgTest : public MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    // The presenter that was set before is kept, to be put back in TearDown. The new one answers
    // OK at once, so no box waits for a user and blocks the test.
    fixturePresenter_ = MessageBoxes::SetPresenter([this](const std::string& text, const std::string& caption, int) {
      boxes_.push_back({text, caption});
      return MessageBoxes::IDOK;
    });
  }
  void TearDown() override {
    // The recording presenter captures this object, so it has to go before the object does.
    MessageBoxes::SetPresenter(fixturePresenter_);
    MapDocumentTest::TearDown();
  }

  template <typename Widget = QLineEdit>
  static Widget* Field(TMapPropsDlg& dlg, const char* name) {
    auto* widget = dlg.findChild<Widget*>(name);
    // The ASSERT macros need a function that returns void, so a missing widget is recorded as a
    // failure that gives its name.
    if (!widget) ADD_FAILURE() << "no " << name;
    return widget;
  }
  // Replaces the edit's text as a user does: everything selected, then typed over.
  static void Type(TMapPropsDlg& dlg, const char* name, const QString& text) {
    QLineEdit* edit = Field(dlg, name);
    edit->setFocus();
    edit->selectAll();
    // Typing an empty text would press no key and leave the selected text standing, so the
    // selection is deleted instead.
    if (text.isEmpty()) {
      QTest::keyClick(edit, Qt::Key_Delete);
    } else {
      typeText(edit, text);
    }
  }
  static void ClickOK(TMapPropsDlg& dlg) { QTest::mouseClick(Field<QPushButton>(dlg, "OKBtn"), Qt::LeftButton); }

  // Runs the dialog modally with the user's script; a dialog the script leaves open is cancelled
  // after it, so that the result says whether OK closed it.
  static int Run(TMapPropsDlg& dlg, std::function<void(TMapPropsDlg&)> script) {
    // The script has to be registered before exec, which returns only once the dialog is closed.
    whenModal<TMapPropsDlg>([script](TMapPropsDlg* shown) {
      script(*shown);
      if (shown->isVisible()) QTest::mouseClick(Field<QPushButton>(*shown, "CancelBtn"), Qt::LeftButton);
    });
    return dlg.exec();
  }
  // Name and code typed into an empty new map's dialog.
  static void TypeNameAndCode(TMapPropsDlg& dlg) {
    // These two texts are all that an empty new map needs for OK to succeed; the other edits may
    // stay as they are.
    Type(dlg, "edMapName", "Ново село");
    Type(dlg, "edMapCode", "12345");
  }

  // The attribute file of the folder against the attributes given.
  static void ExpectAttributeFile(const std::string& folder, const std::string& name, int eknm, int zone,
                                  const std::string& postCode, const std::array<std::string, 8>& user) {
    // Reads the file back from the disk instead of asking the document, so a value that changed
    // only in memory does not pass.
    const CMapDocAttributes file = ReadAttributeFile(folder);
    EXPECT_EQ(file.Name, name);
    EXPECT_EQ(file.EKNM, eknm);
    EXPECT_EQ(file.Zona, zone);
    EXPECT_EQ(file.PostCode, postCode);
    EXPECT_EQ(file.UserAttributes, user);
  }
  static CMapDocAttributes ReadAttributeFile(const std::string& folder) {
    CMapDocAttributes attributes;
    // LoadAttributes takes no argument; the record's own path tells it which folder to read.
    attributes.Path = folder;
    attributes.LoadAttributes();
    return attributes;
  }
  static TLayerCreatePrms ParamsOf(const TLayer& layer) {
    // The values follow the field order of TLayerCreatePrms: scale, distance, collinearity, scan
    // dpi, colours. The resolution is taken from x and cut to a whole number to fit the record.
    return {layer.Get_Scale(), layer.Get_DistanceEps(), layer.Get_ColinearEps(),
            static_cast<int>(layer.Get_RasterScanDPI().x), layer.Get_RasterColorsCount()};
  }
  // An open map whose first layer is made with the parameters.
  CMapDocument& OpenMapWith(const TLayerCreatePrms& prms) {
    // The attributes are set before Create, so the map's file and its known-maps entry start out
    // with the old name, against which the tests compare later.
    CMapDocument* document = manager_->NewDocument();
    document->Name = "Старо село";
    document->EKNM = 68134;
    document->SetZona(9);
    document->PostCode = "5800";
    // The order is that of the edits from edMunName to edFirmRegNum; index 1, for example, is
    // shown in edMunCode.
    document->UserAttributes = {"Плевен", "24", "Плевен", "PVN", "1970", "Кадастрална карта", "Геодезия", "1234"};
    document->Create(&prms);
    manager_->SetFrameDocument(document, true);
    return *document;
  }

  // Grows with each box in the order shown. Tests that loop over cases with boxes have to clear it
  // themselves.
  std::vector<Box> boxes_;
  MessageBoxes::Presenter fixturePresenter_;
};

// Compares field by field, so that a failure names the parameter. The tolerances are compared
// exactly, since they are expected to reach the layer or record without any arithmetic.
void ExpectParams(const TLayerCreatePrms& actual, const TLayerCreatePrms& expected) {
  EXPECT_EQ(actual.Scale, expected.Scale);
  EXPECT_EQ(actual.DistanceEps, expected.DistanceEps);
  EXPECT_EQ(actual.ColinearEps, expected.ColinearEps);
  EXPECT_EQ(actual.ScanDPI, expected.ScanDPI);
  EXPECT_EQ(actual.ColorsCount, expected.ColorsCount);
}

TEST_F(MapPropsDlgTest, NewMapIsMadeWithTheLayerParametersChosen) {
  struct Case {
    const char* what;
    std::function<void(TMapPropsDlg&)> choose;
    TLayerCreatePrms made;
  };
  // The second row steps from the defaults by keys: one up from 1 : 1000 gives 500, one down from
  // 256 colours gives the 16 million entry, whose count is 0, and two down from 200 dpi give 300.
  const Case cases[] = {
      {"the defaults", [](TMapPropsDlg&) {}, {1000, 0.001, 0.001, 200, 256}},
      {"others chosen",
       [](TMapPropsDlg& dlg) {
         QTest::keyClick(Field<QComboBox>(dlg, "cbScale"), Qt::Key_Up);
         QTest::keyClick(Field<QComboBox>(dlg, "cbClrBits"), Qt::Key_Down);
         QTest::keyClick(Field<QComboBox>(dlg, "cbScanDpi"), Qt::Key_Down);
         QTest::keyClick(Field<QComboBox>(dlg, "cbScanDpi"), Qt::Key_Down);
         Type(dlg, "edDistEps", "0.01");
         Type(dlg, "edColEps", "0.0025");
       },
       {500, 0.01, 0.0025, 300, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a new document, because a successful OK turns this one into an open map.
    CMapDocument* document = manager_->NewDocument();
    TMapPropsDlg dlg(nullptr, nullptr, document, *config_);
    EXPECT_EQ(dlg.windowTitle(), "Атрибути на нова карта");
    EXPECT_EQ(Field<QComboBox>(dlg, "cbScale")->currentText(), "1 : 1000");
    EXPECT_EQ(Field<QComboBox>(dlg, "cbClrBits")->currentText(), "256 цвята");
    EXPECT_EQ(Field<QComboBox>(dlg, "cbScanDpi")->currentText(), "200 dpi");
    EXPECT_EQ(Field(dlg, "edDistEps")->text(), "0.001");
    EXPECT_EQ(Field(dlg, "edColEps")->text(), "0.001");
    EXPECT_TRUE(Field(dlg, "edMapName")->text().isEmpty());
    // Of the eight user texts only the first and the last are typed. The file must then hold them
    // at both ends with six empty ones between, so a shift by one place would show.
    const int result = Run(dlg, [&](TMapPropsDlg& shown) {
      TypeNameAndCode(shown);
      Type(shown, "edZona", "7");
      Type(shown, "edPKod", "5800");
      Type(shown, "edMunName", "Плевен");
      Type(shown, "edFirmRegNum", "1234");
      c.choose(shown);
      ClickOK(shown);
    });
    ASSERT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(boxes_.empty());
    // OK has to do more than store the attributes: it creates the map and leaves it open with a
    // current layer.
    ASSERT_TRUE(document->Opened());
    ASSERT_NE(document->CurrentLayer, nullptr);
    ExpectParams(ParamsOf(*document->CurrentLayer), c.made);
    const std::vector<fs::path> folders = MapFolders();
    ASSERT_EQ(folders.size(), 1u);
    // The path ends with a separator, so parent_path only strips that: "/m/x/" gives "/m/x", the
    // map folder itself and not the one above it.
    EXPECT_EQ(fs::path(document->Path).parent_path(), folders[0]);
    ExpectAttributeFile(document->Path, "Ново село", 12345, 7, "5800", {"Плевен", "", "", "", "", "", "", "1234"});
    ASSERT_EQ(config_->Maps.size(), 1u);
    EXPECT_EQ(config_->Maps[0]->Name, "Ново село");
    // The map is closed before its folder is removed. Folder and known-maps entry both go, because
    // the next case again expects exactly one of each.
    ASSERT_TRUE(manager_->CloseDocument(true));
    fs::remove_all(dir_ / "maps");
    config_->Maps.clear();
  }
}

// Each case leaves or types one text wrong into an otherwise good new map; OK stays in the dialog.
TEST_F(MapPropsDlgTest, RefusedOkKeepsTheDialogOpenOnTheEdit) {
  struct Case {
    const char* what;
    const char* edit;
    const char* typed;
    const char* message;  // empty: a beep alone
    const char* caption;
    const char* left;  // the edit's text afterwards, all selected
    bool nameStored;
  };
  // The last two rows expect an empty edit because their refusal clears the text; the others keep
  // what was typed, so that the user can correct it. The last row is also the one where the name
  // has already been stored.
  const Case cases[] = {
      {"no name", "edMapName", "", "Моля въведете име на обекта.", "Внимание", "", false},
      {"no code", "edMapCode", "", "Моля въведете код на обекта.", "Внимание", "", false},
      {"distance 0", "edDistEps", "0", "", "", "0", false},
      {"distance no number", "edDistEps", "abc", "", "", "abc", false},
      {"collinearity 0", "edColEps", "0", "", "", "0", false},
      {"collinearity no number", "edColEps", "abc", "", "", "abc", false},
      {"postcode cut short", "edPKod", "58", "", "", "58", false},
      {"zone 4", "edZona", "4", "Невалиден номер на зона на обекта: 4. Валидни зони: 0, 3, 5, 7 и 9.", "Грешка", "4",
       false},
      {"zone no integer", "edZona", "x", "", "", "", false},
      {"code of five zeros", "edMapCode", "00000", "", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Boxes left from the case before would upset the count below.
    boxes_.clear();
    CMapDocument* document = manager_->NewDocument();
    TMapPropsDlg dlg(nullptr, nullptr, document, *config_);
    // These are filled inside the script, while the dialog is still up. After Run it has been
    // cancelled, and its visibility would say nothing about the refusal.
    bool open = false;
    QString left, selected;
    QWidget* focused = nullptr;
    const int result = Run(dlg, [&](TMapPropsDlg& shown) {
      TypeNameAndCode(shown);
      // Types over what TypeNameAndCode has just entered when the row is about the name or the
      // code.
      Type(shown, c.edit, c.typed);
      ClickOK(shown);
      open = shown.isVisible();
      focused = shown.focusWidget();
      left = Field(shown, c.edit)->text();
      selected = Field(shown, c.edit)->selectedText();
    });
    // The rejection comes from the Cancel click in Run, which happens only if OK left the dialog
    // open.
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(open);
    EXPECT_EQ(focused, Field(dlg, c.edit));
    EXPECT_EQ(left, c.left);
    // A selection equal to the whole text means that everything is selected, so the next key
    // replaces it. For a cleared edit both are empty.
    EXPECT_EQ(selected, c.left);
    if (*c.message) {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0].text, c.message);
      EXPECT_EQ(boxes_[0].caption, c.caption);
    } else {
      EXPECT_TRUE(boxes_.empty());
    }
    // The checks write straight into the document, so a late refusal leaves the name there
    // although the dialog was never accepted.
    EXPECT_EQ(document->Name, c.nameStored ? "Ново село" : "");
    // Holds for the row that stores as well, since no row types a valid zone.
    EXPECT_EQ(document->Zona, 0);
    EXPECT_FALSE(document->Opened());
    // No refusal may come after the map folder has been made.
    EXPECT_TRUE(MapFolders().empty());
  }
}

TEST_F(MapPropsDlgTest, FailedCreationKeepsTheDialogOpenWithTheError) {
  // A plain file of that name stands in the way of the directory.
  std::ofstream(dir_ / "maps") << "x";  // the maps root cannot be made
  CMapDocument* document = manager_->NewDocument();
  TMapPropsDlg dlg(nullptr, nullptr, document, *config_);
  bool openAfterFailure = false;
  const int result = Run(dlg, [&](TMapPropsDlg& shown) {
    TypeNameAndCode(shown);
    ClickOK(shown);
    openAfterFailure = shown.isVisible();
    // Removes the obstacle while the dialog is still up, so the second click runs on the same
    // dialog and document. A failed attempt must leave nothing behind that stops the next one.
    fs::remove(dir_ / "maps");
    ClickOK(shown);
  });
  EXPECT_TRUE(openAfterFailure);
  // Counted after both clicks, so it also shows that the second one raised no error.
  ASSERT_EQ(boxes_.size(), 1u);
  // Looks only for a part, as the message may carry details of the failure around it.
  EXPECT_NE(boxes_[0].text.find("Грешка при създаването на директория"), std::string::npos) << boxes_[0].text;
  EXPECT_EQ(boxes_[0].caption, "Грешка");
  // An override cursor left behind by the failed attempt would stay over the whole application.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The second OK, with the cause gone, makes the map.
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_TRUE(document->Opened());
  EXPECT_EQ(MapFolders().size(), 1u);
}

TEST_F(MapPropsDlgTest, UnwritableAttributeFileKeepsTheDialogOpenAndTheKnownName) {
  CMapDocument& map = OpenMapWith({});
  const std::string file = map.Path + "Map.tvm";
  // A directory in the file's place makes the write fail whatever rights the user running the
  // tests has, which a read-only file would not.
  fs::remove(file);
  fs::create_directory(file);
  TMapPropsDlg dlg(nullptr, nullptr, &map, *config_);
  bool openAfterFailure = false;
  std::string knownAfterFailure;
  const int result = Run(dlg, [&](TMapPropsDlg& shown) {
    Type(shown, "edMapName", "Ново име");
    ClickOK(shown);
    openAfterFailure = shown.isVisible();
    // Read between the two clicks, because the second one changes the entry.
    knownAfterFailure = config_->Maps[0]->Name;
    // The directory is empty, so a plain remove is enough to clear the way.
    fs::remove(file);
    ClickOK(shown);
  });
  EXPECT_TRUE(openAfterFailure);
  // The known-maps entry may change only after the attribute file is written; otherwise the list
  // would show a name that the map's own file does not have.
  EXPECT_EQ(knownAfterFailure, "Старо село");
  ASSERT_EQ(boxes_.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this checks how the
  // message begins.
  EXPECT_EQ(boxes_[0].text.rfind("Грешка при създаване на атрибутен файл", 0), 0u) << boxes_[0].text;
  EXPECT_EQ(boxes_[0].caption, "Грешка");
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(ReadAttributeFile(map.Path).Name, "Ново име");
  EXPECT_EQ(config_->Maps[0]->Name, "Ново име");
}

TEST_F(MapPropsDlgTest, OpenMapShowsItsLayerWhichCannotBeChanged) {
  struct Case {
    const char* what;
    TLayerCreatePrms prms;
    const char *scale, *colors, *dpi, *distance, *colinear;
  };
  // The second row has a scale of 3000 and 250 dpi, which the lists lack, so those boxes show
  // nothing, while colour count 0 is an entry. Tolerances appear with up to 15 significant digits:
  // 0.123456789012345678 is rounded to 0.123456789012346, and 1.25e-5 takes the exponent form.
  const Case cases[] = {
      {"values of the lists", {500, 0.002, 0.0005, 300, 16}, "1 : 500", "16 цвята", "300 dpi", "0.002", "0.0005"},
      {"values not in the lists",
       {3000, 0.123456789012345678, 1.25e-5, 250, 0},
       "",
       "16 млн.",
       "",
       "0.123456789012346",
       "1.25e-05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMapDocument& map = OpenMapWith(c.prms);
    TMapPropsDlg dlg(nullptr, nullptr, &map, *config_);
    EXPECT_EQ(dlg.windowTitle(), "Атрибути на карта");
    EXPECT_EQ(Field<QComboBox>(dlg, "cbScale")->currentText(), c.scale);
    EXPECT_EQ(Field<QComboBox>(dlg, "cbClrBits")->currentText(), c.colors);
    EXPECT_EQ(Field<QComboBox>(dlg, "cbScanDpi")->currentText(), c.dpi);
    EXPECT_EQ(Field(dlg, "edDistEps")->text(), c.distance);
    EXPECT_EQ(Field(dlg, "edColEps")->text(), c.colinear);
    // The layer exists already, so its parameters are for reading only, whether or not the lists
    // know them.
    for (const char* name : {"cbScale", "cbClrBits", "cbScanDpi"})
      EXPECT_FALSE(Field<QComboBox>(dlg, name)->isEnabled()) << name;
    for (const char* name : {"edDistEps", "edColEps"}) EXPECT_FALSE(Field(dlg, name)->isEnabled()) << name;
    const std::pair<const char*, const char*> shown[] = {
        {"edMapName", "Старо село"},
        {"edMapCode", "68134"},
        {"edZona", "9"},
        {"edPKod", "5800"},
        {"edMunName", "Плевен"},
        {"edMunCode", "24"},
        {"edRegionName", "Плевен"},
        {"edRegionCode", "PVN"},
        {"edCoordSys", "1970"},
        {"edMapDescr", "Кадастрална карта"},
        {"edFirmName", "Геодезия"},
        {"edFirmRegNum", "1234"},
    };
    for (const auto& [name, text] : shown) EXPECT_EQ(Field(dlg, name)->text(), text) << name;
    // Closes this map before the next case opens its own.
    ASSERT_TRUE(manager_->CloseDocument(true));
  }
}

TEST_F(MapPropsDlgTest, OpenMapWithoutCurrentLayerShowsNoLayerAndStillWrites) {
  CMapDocument& map = OpenMapWith({});
  // Index -1 leaves the open map with no current layer, so the dialog has no parameters to show.
  ASSERT_TRUE(map.SetCurrentLayer(-1, true));
  ASSERT_EQ(map.CurrentLayer, nullptr);
  TMapPropsDlg dlg(nullptr, nullptr, &map, *config_);
  for (const char* name : {"cbScale", "cbClrBits", "cbScanDpi"}) {
    EXPECT_EQ(Field<QComboBox>(dlg, name)->currentIndex(), -1) << name;
    EXPECT_FALSE(Field<QComboBox>(dlg, name)->isEnabled()) << name;
  }
  for (const char* name : {"edDistEps", "edColEps"}) {
    EXPECT_TRUE(Field(dlg, name)->text().isEmpty()) << name;
    EXPECT_FALSE(Field(dlg, name)->isEnabled()) << name;
  }
  // The tolerance edits are empty here, which would stop a new map. For an open one they are not
  // checked, so the attributes can still be saved.
  const int result = Run(dlg, [](TMapPropsDlg& shown) {
    Type(shown, "edMapName", "Ново име");
    ClickOK(shown);
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(ReadAttributeFile(map.Path).Name, "Ново име");
}

TEST_F(MapPropsDlgTest, OpenMapOkWritesTheAttributesAndRenamesTheKnownMap) {
  CMapDocument& map = OpenMapWith({});
  const std::string folder = map.Path;
  // The raw bytes are kept, so that after Cancel even a rewrite with other contents would be
  // noticed.
  const std::string before = ReadBytes(folder + "Map.tvm");
  {
    // The first dialog lives in a block of its own and is gone before the second opens on the same
    // map.
    TMapPropsDlg dlg(nullptr, nullptr, &map, *config_);
    const int result = Run(dlg, [](TMapPropsDlg& shown) {
      Type(shown, "edMapName", "Ново име");
      QTest::keyClick(Field<QPushButton>(shown, "CancelBtn"), Qt::Key_Space);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    // Typing changes only the edits; the document takes the texts when OK is pressed.
    EXPECT_EQ(map.Name, "Старо село");
    EXPECT_EQ(ReadBytes(folder + "Map.tvm"), before);
  }
  TMapPropsDlg dlg(nullptr, nullptr, &map, *config_);
  const int result = Run(dlg, [](TMapPropsDlg& shown) {
    Type(shown, "edMapName", "Ново име");
    Type(shown, "edMapCode", "12345");
    // Clearing is a valid change too: an empty zone is written as 0 and an empty postcode as an
    // empty text.
    Type(shown, "edZona", "");
    Type(shown, "edPKod", "");
    Type(shown, "edMapDescr", "Подробен план");
    QTest::keyClick(Field(shown, "edMapDescr"), Qt::Key_Return);  // the default button
  });
  ASSERT_EQ(result, QDialog::Accepted);
  EXPECT_TRUE(boxes_.empty());
  // The edits that were not touched must keep their values, so of the eight user texts only the
  // sixth differs from those of the opened map.
  ExpectAttributeFile(folder, "Ново име", 12345, 0, "",
                      {"Плевен", "24", "Плевен", "PVN", "1970", "Подробен план", "Геодезия", "1234"});
  // A second configuration object loads the file from the disk, which proves that the renamed
  // entry was saved and not just changed in memory.
  CConfig written(program_);
  ASSERT_TRUE(written.Load());
  ASSERT_EQ(written.Maps.size(), 1u);
  EXPECT_EQ(written.Maps[0]->Path, folder);
  EXPECT_EQ(written.Maps[0]->Name, "Ново име");
  EXPECT_EQ(written.Maps[0]->EKNM, 12345);
}

TEST_F(MapPropsDlgTest, UnwritableConfigurationIsShownAfterTheAttributesAreWritten) {
  CMapDocument& map = OpenMapWith({});
  // Puts a directory where the configuration file belongs, so that saving it fails while the map's
  // own folder stays writable.
  fs::remove(config_->FileName());
  fs::create_directories(config_->FileName());
  TMapPropsDlg dlg(nullptr, nullptr, &map, *config_);
  const int result = Run(dlg, [](TMapPropsDlg& shown) {
    Type(shown, "edMapName", "Ново име");
    ClickOK(shown);
  });
  // By now the attributes are on the disk, so the dialog closes as accepted and the failed save is
  // only reported. This differs from a failed attribute file, which keeps the dialog open.
  EXPECT_EQ(result, QDialog::Accepted);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text.rfind("Грешка при запис на конфигурацията.", 0), 0u) << boxes_[0].text;
  EXPECT_EQ(boxes_[0].caption, "Грешка");
  EXPECT_EQ(ReadAttributeFile(map.Path).Name, "Ново име");
  ASSERT_EQ(config_->Maps.size(), 1u);
  // The entry in memory keeps the new name although it could not be saved.
  EXPECT_EQ(config_->Maps[0]->Name, "Ново име");
  fs::remove_all(config_->FileName());
}

TEST_F(MapPropsDlgTest, ImportFillsTheCallersRecordAndMakesNothing) {
  struct Case {
    const char *distance, *colinear;
    double distanceValue, colinearValue;
  };
  // The limits of the tolerances are taken as they are.
  const Case cases[] = {{"1e-7", "1.5", 1e-7, 1.5}, {"1.5", "1e-7", 1.5, 1e-7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    CMapDocument* document = manager_->NewDocument();
    document->Name = "От файл";
    document->EKNM = 5000;
    document->SetZona(7);
    document->PostCode = "5800";
    document->UserAttributes[1] = "24";
    // No valid choice gives -1, so a field that the dialog failed to fill would be noticed.
    TLayerCreatePrms record{-1, -1, -1, -1, -1};
    // Passing a record is what makes this an import: OK fills it and leaves the creation of the
    // map to the caller. The other tests pass null here.
    TMapPropsDlg dlg(nullptr, &record, document, *config_);
    EXPECT_EQ(dlg.windowTitle(), "Атрибути на нова карта");
    EXPECT_EQ(Field(dlg, "edMapName")->text(), "От файл");
    EXPECT_EQ(Field(dlg, "edMapCode")->text(), "5000");
    EXPECT_EQ(Field(dlg, "edZona")->text(), "7");
    EXPECT_EQ(Field(dlg, "edPKod")->text(), "5800");
    EXPECT_EQ(Field(dlg, "edMunCode")->text(), "24");
    EXPECT_TRUE(Field<QComboBox>(dlg, "cbScale")->isEnabled());
    const int result = Run(dlg, [&](TMapPropsDlg& shown) {
      // One step down from the default 1 : 1000 gives 1500, and Home goes to the first colour
      // entry, which is 2. The resolution is left alone and comes back as 200.
      QTest::keyClick(Field<QComboBox>(shown, "cbScale"), Qt::Key_Down);
      QTest::keyClick(Field<QComboBox>(shown, "cbClrBits"), Qt::Key_Home);
      Type(shown, "edDistEps", c.distance);
      Type(shown, "edColEps", c.colinear);
      ClickOK(shown);
    });
    ASSERT_EQ(result, QDialog::Accepted);
    ExpectParams(record, {1500, c.distanceValue, c.colinearValue, 200, 2});
    EXPECT_EQ(document->Zona, 7);
    EXPECT_EQ(document->UserAttributes[1], "24");
    // The document must stay closed, with no folder and no known-maps entry, since OK makes
    // nothing for an import.
    EXPECT_FALSE(document->Opened());
    EXPECT_TRUE(MapFolders().empty());
    EXPECT_TRUE(config_->Maps.empty());
  }
}

}  // namespace map_props_dlg_test
