// The zone of an imported file against the map's, with the program's real windows: a map in a zone of
// its own asks before it takes a file of another zone and keeps its own either way, the warning shown
// on the errors list's page that has it; a new map from a file proposes the zone its header names.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <fstream>
#include <string>

#include "app/core/import/tests/import_test_support.h"
#include "app/gui/shell/map_props_dlg.h"
#include "formkit/tests/message_box_answer.h"
#include "parcels_map_fixture.h"

namespace import_zone_test {

constexpr int kParcels = 4;

// The contour map of the import's tests, a header without a fault, whose COORDTYPE names zone 3.
void WriteZone3Map(const std::string& path) {
  formatbank::TCAD4Writer w(path, nullptr, nullptr);
  cad4_contour_map::WriteHeader(w, cad4_contour_map::kEkatte, "K3", true);
  cad4_contour_map::WritePropertyLayer(w, kParcels);
  cad4_contour_map::WritePropertyRows(w, kParcels);
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class ImportZone : public program_test::ParcelsMapTest {
protected:
  // A map of zone 9 with an empty cadastre, open; its folder.
  std::string OpenZone9Map() {
    CMapDocument& map = NewMap("Село", cad4_contour_map::kEkatte);
    EXPECT_TRUE(map.GetLayer(kCadastreLid, true));
    map.Zona = 9;
    map.SaveAttributes();
    const std::string folder = map.Path;
    EXPECT_TRUE(manager_->CloseDocument(true));
    EXPECT_TRUE(window_->OpenMap(folder));
    EXPECT_TRUE(manager_->Document->SetCurrentLayer(kCadastreLid, true));
    widget_test::RunUntilQuiet();
    return folder;
  }
  int Properties() {
    return std::stoi(
        import_test::One(manager_->Document->RegisterOf(kCadastreLid)->Database, "SELECT COUNT(*) FROM IMOTI"));
  }
};

TEST_F(ImportZone, AFileOfAnotherZoneIsAskedAboutAndTheMapKeepsItsOwn) {
  const std::string file = (dir_ / "zone3.cad").string();
  WriteZone3Map(file);
  const std::string folder = OpenZone9Map();
  const std::string question =
      "Файлът е в зона K3, а картата - в зона K9. Картата запазва своята зона, а координатите на файла се внасят "
      "без преобразуване.\nЖелаете ли да продължите с импорта?";
  struct Case {
    int answer;
    int properties;
  };
  for (const Case& c : {Case{MessageBoxes::IDNO, 0}, Case{MessageBoxes::IDYES, kParcels}}) {
    SCOPED_TRACE(c.answer == MessageBoxes::IDYES ? "yes" : "no");
    const std::size_t shown = boxes_.size();
    answers_.assign(1, c.answer);
    std::vector<std::string> listed;
    int page = -1;
    // Refused, the import dialog stays for another file: the user closes it.
    if (c.answer == MessageBoxes::IDNO)
      whenModal<TImportDlg>([](TImportDlg* dialog) { dialog->reject(); }, [&] { return boxes_.size() > shown; });
    {
      ImportDriver driver(file);
      driver.onErrors = [&](TImportErrorsDlg& errors) {
        for (const TGraphError& e : errors.Lists.GraphErrors) listed.push_back(e.text);
        // The page the list opens on, after its own show and before the driver closes it.
        QTimer::singleShot(0, &errors, [&] { page = errors.Pages->currentIndex(); });
      };
      Act("acImport")->trigger();
      widget_test::RunUntilQuiet();
    }
    ASSERT_GT(boxes_.size(), shown);
    EXPECT_EQ(boxes_[shown].text, question);
    ASSERT_NE(manager_->Document, nullptr);
    EXPECT_EQ(manager_->Document->Zona, 9);
    EXPECT_EQ(Properties(), c.properties);
    if (c.answer == MessageBoxes::IDYES) {
      EXPECT_NE(std::find(listed.begin(), listed.end(),
                          "Зоната на файла (K3) е различна от зоната на картата (K9); картата запазва своята зона, "
                          "координатите са внесени без преобразуване"),
                listed.end())
          << testing::PrintToString(listed);
      // The warning alone: the list opens on its graphic page, not on the empty syntax page.
      EXPECT_EQ(page, TImportErrorsDlg::kGraph);
    }
  }
  EXPECT_NE(ReadAll(std::filesystem::path(folder) / "Map.tvm").find("Zona=9"), std::string::npos);
}

TEST_F(ImportZone, ANewMapFromAFileProposesTheZoneOfItsHeader) {
  const std::string file = (dir_ / "zone3.cad").string();
  WriteZone3Map(file);
  QString proposed;
  whenModal<TMapPropsDlg>([&](TMapPropsDlg* props) {
    proposed = props->findChild<QLineEdit*>("edZona")->text();
    props->reject();
  });
  ImportDriver driver(file);
  Act("acImportNewMap")->trigger();
  widget_test::RunUntilQuiet();
  EXPECT_EQ(proposed, "3");
}

}  // namespace import_zone_test
