// Every document the program makes from the shipped Word templates, for properties with and without
// buildings, owners, regulation rows and places to be added, for a unit of a building and for a map
// window with and without geodetic points: read back with python-docx (every row as many cells as its header, no
// template filler left) and laid out by LibreOffice in one run, on A4 pages where no word of a table breaks.
#include <QPushButton>
#include <QTimer>

#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/gui/reports/word/apart_dialog.h"
#include "app/gui/reports/word/imot_reg_dialog.h"
#include "app/gui/reports/word/skica_dialog.h"
#include "app/gui/reports/word/tests/reports_fixture.h"
#include "app/gui/reports/word/trgo_dialog.h"
#include "platform/docx/tests/office_render.h"

namespace documents_on_paper_test {

namespace fs = std::filesystem;
using reports_test::Lines;

// Template indices in the catalogue, by file name.
constexpr int kUnitTemplate = 0, kContourTemplate = 1, kPropertyTemplate = 2, kRegulationTemplate = 3,
              kPointsTemplate = 4;

class DocumentsOnPaperTest : public reports_test::RegulationSketchTest {
protected:
  void SetUp() override {
    RegulationSketchTest::SetUp();
    UseTemplates({"apart", "reg_kontur", "skica", "skica_reg", "trgo"});
  }
  // The document just printed into the reports folder, kept under the name.
  void Keep(const std::string& name) {
    const auto files = Files(reports_);
    ASSERT_EQ(files.size(), 1u) << name;
    const fs::path kept = dir_ / "documents" / (name + ".docx");
    fs::create_directories(kept.parent_path());
    fs::rename(files[0], kept);
    documents_.push_back(kept);
  }
  template <class Dialog>
  void Print(Dialog& dialog, const std::string& number, const std::string& name) {
    SCOPED_TRACE(name);
    Printed(dialog, number);
    Keep(name);
  }
  // The points sheet of the window, picked as on the map.
  void PrintPoints(const TUWindow& window, const std::string& name) {
    ASSERT_TRUE(doc_->SetCurrentLayer(kCadastreLid, true));
    TRepWordTRGODlg dialog(nullptr, kPointsTemplate, Services());
    QTimer::singleShot(0, [&] { dialog.PickButton().click(); });
    ASSERT_EQ(dialog.Execute(0), ReportDialog::kWantsMap);
    Services().SetLastWindow(&window);
    QTimer::singleShot(0, [&] {
      dialog.PrintButton().click();
      dialog.CloseButton().click();
    });
    dialog.Execute(0);
    Keep(name);
    reports_test::ExpectWholeRowsAndNoFillers(Read(documents_.back()), name);
  }

  std::vector<fs::path> documents_;
};

TEST_F(DocumentsOnPaperTest, EveryShippedTemplatesDocumentKeepsItsRowsWholeAndPrintsOnA4WithoutBrokenWords) {
  Regulation();
  // A bare land property: no building, no owner, no regulation row, no place to be added.
  Land(502, 126, Polygon({7000, 7000}, 10, 10), 100);
  // A property and geodetic points at the coordinates of a real map, as wide as they come.
  const TUPoint far{8512345.678, 4712345.678};
  Land(502, 127, Polygon(far, 20, 20), 400);
  layer_->BeginRedaction(TLayer::WindToQuad({-1e7, -1e7, 1e7, 1e7}), "");
  const int point = shell_test::PlacePoint(*layer_, {far.x - 5.5, far.y - 5.5}, 1, 1234.567);
  layer_->ApplyRedaction();
  TSDGeosetData geoset;
  geoset.nomer = "10001";
  geoset.mx = 0.012;
  geoset.ono = "ТР-55";
  geoset.izravnena = true;
  Cad().Geosets().AddGeoset(geoset, point);

  {
    auto dialog = std::make_unique<TRepWordSkicaDlg>(nullptr, kPropertyTemplate, Services());
    dialog->Now = [] { return reports_test::kNow; };
    for (const auto& [number, name] : std::vector<std::pair<std::string, std::string>>{
             {"502.123", "property"}, {"502.126", "property_bare"}, {"502.123.1", "building"}, {"502.127", "far"}})
      Print(*dialog, number, "skica_" + name);
  }
  {
    auto dialog = std::make_unique<TRepImotRegDlg>(nullptr, kRegulationTemplate, Services());
    dialog->Now = [] { return reports_test::kNow; };
    Print(*dialog, "502.123", "skica_reg_property");
    Print(*dialog, "502.126", "skica_reg_bare");
  }
  {
    ASSERT_TRUE(doc_->SetCurrentLayer(kRegulationLid, true));
    auto dialog = std::make_unique<TRepImotRegDlg>(nullptr, kContourTemplate, Services());
    dialog->Now = [] { return reports_test::kNow; };
    Print(*dialog, "1.12.4", "reg_kontur_assigned");
    Print(*dialog, "1.13", "reg_kontur_bare");
  }
  PrintPoints({far.x - 50, far.y - 50, far.x + 50, far.y + 50}, "trgo_points");
  PrintPoints({-100, -100, -50, -50}, "trgo_none");
  {
    // A unit of a building on its floor scheme, which becomes the current layer.
    UnitScheme();
    auto dialog = std::make_unique<TRepWordApartDlg>(nullptr, kUnitTemplate, Services());
    dialog->Now = [] { return reports_test::kNow; };
    Print(*dialog, "502.123.1.7", "apart");
  }
  ASSERT_EQ(documents_.size(), 11u);

  std::vector<Lines> dumps;
  std::vector<bool> landscape;
  for (const fs::path& document : documents_) {
    dumps.push_back(Read(document));
    landscape.push_back(document.stem().string().rfind("trgo", 0) == 0);  // its table of thirteen columns
  }
  office_render::ExpectA4WithTablesWhole(documents_, dumps, dir_ / "pdf", landscape);
}

}  // namespace documents_on_paper_test
