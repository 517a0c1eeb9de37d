// The Word template catalogue: folders of settings files and documents as tables of their edge
// cases, the lists of a settings file, the submenu of the current layer (also on floor schemes
// and on layers without a database) and the registry's list that the main window reads.
#include "app/gui/reports/word/tests/reports_fixture.h"

#include <QMenu>

#include <fstream>

#include "app/core/base/helpers/map_document_error.h"
#include "app/core/base/structured_text/si_record.h"
#include "app/core/base/structured_text/si_text_parser.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/gui/reports/word/word_reports.h"
#include "app/gui/shell/shell_windows.h"
#include "platform/docx/docx_template.h"
#include "platform/report/tests/pdf_readback.h"

namespace word_templates_test {

namespace fs = std::filesystem;
using List = std::array<int, TWordTmlCfg::kListSize>;
using shell_test::ThrownText;

List Listed(std::initializer_list<int> values) {
  List list{};
  std::copy(values.begin(), values.end(), list.begin());
  return list;
}

TEST(WordTemplateListsTest, PiecesAreSignedDecimalsUpToTheirFirstOtherCharacterAndAtMostNineteenAreKept) {
  struct Case {
    std::string value;
    int end;
    List expected;
  } cases[] = {
      {"250, 500,1000", 0, Listed({250, 500, 1000, 0})},
      {"0,18", -1, Listed({0, 18, -1})},
      {"-20", -1, Listed({-20, -1})},
      {"", 0, Listed({0})},
      {" 12abc,x,+7, -3 ", 0, Listed({12, 0, 7, -3, 0})},
      {"99999999999", 0, Listed({INT_MAX, 0})},
  };
  for (const Case& c : cases) EXPECT_EQ(CWordTemplatesMan::ReadList(c.value, c.end), c.expected) << c.value;
  std::string many;
  for (int i = 1; i <= 25; ++i) many += (i > 1 ? "," : "") + std::to_string(i);
  const List kept = CWordTemplatesMan::ReadList(many, 0);
  EXPECT_EQ(kept[18], 19);
  EXPECT_EQ(kept[19], 0);
}

class WordTemplatesTest : public reports_test::ReportsTest {
protected:
  void SetUp() override {
    ReportsTest::SetUp();
    folder_ = (dir_ / "templates").string() + "/";
    fs::create_directories(folder_);
  }
  // A settings file of the records; the document beside it when asked.
  void Template(const std::string& name, const std::vector<std::pair<std::string, std::string>>& records,
                bool withDocument = true, const std::string& document = "") {
    CSISection root("root");
    for (const auto& [key, value] : records) root.SetRecord(key, value);
    CSITextParser parser;
    ASSERT_TRUE(parser.WriteFile(folder_ + name + ".cfg", root));
    if (withDocument) std::ofstream(folder_ + (document.empty() ? name : document) + ".docx") << "doc";
  }
  static std::vector<std::pair<std::string, std::string>> Complete(const std::string& title,
                                                                   const std::string& layers) {
    return {
        {"Title", title}, {"Hint", "Посочете имот"}, {"Layers", layers}, {"ImageWidth", "120"}, {"ImageHeight", "80"}};
  }
  CWordTemplatesMan Loaded() {
    CWordTemplatesMan catalogue;
    catalogue.Load(folder_);
    return catalogue;
  }
  std::vector<std::string> Titles(const CWordTemplatesMan& catalogue) {
    std::vector<std::string> titles;
    for (int i = 0; i < catalogue.TemplateCount(); ++i) titles.push_back(catalogue.GetTemplate(i).Title);
    return titles;
  }
  std::string folder_;
};

TEST_F(WordTemplatesTest, OnlyCompleteSettingsWithTheirDocumentAreTakenInTheOrderOfTheNames) {
  Template("sketch", Complete("Скица", "0"));
  Template("plan", Complete("План", "0"), false);      // no plan.docx
  Template("a.b", Complete("Точка", "0"), true, "a");  // a.b.cfg pairs with a.docx
  auto noHint = Complete("Без подсказка", "0");
  noHint.erase(noHint.begin() + 1);
  Template("nohint", noHint);
  std::ofstream(folder_ + "broken.cfg") << "( Title=x;\r\n( Hint";
  std::ofstream(folder_ + "broken.docx") << "doc";
  Template("empty", Complete("Празен", "0"));
  std::ofstream(folder_ + "empty.cfg", std::ios::trunc).close();
  auto extra = Complete("Допълнителен", "0,18");
  extra.push_back({"DialogType", "3"});
  extra.push_back({"PolygonType", "1"});
  extra.push_back({"Scales", "250, 500,1000"});
  extra.push_back({"Other", "kept"});
  Template("zz", extra);
  const CWordTemplatesMan catalogue = Loaded();
  EXPECT_EQ(Titles(catalogue), (std::vector<std::string>{"Точка", "Скица", "Допълнителен"}));

  const TWordTmlCfg point = catalogue.GetTemplate(0);
  EXPECT_EQ(point.DocPath, folder_ + "a.docx");
  EXPECT_EQ(point.DialogType, -1);
  EXPECT_EQ(point.PolygonType, 2);
  EXPECT_EQ(point.Scales, Listed({0}));
  EXPECT_EQ(point.Layers, Listed({0, -1}));
  EXPECT_EQ(point.ImageWidth, 120);
  EXPECT_EQ(point.ImageHeight, 80);
  const TWordTmlCfg last = catalogue.GetTemplate(2);
  EXPECT_EQ(last.DialogType, 3);
  EXPECT_EQ(last.PolygonType, 1);
  EXPECT_EQ(last.Scales, Listed({250, 500, 1000, 0}));
  EXPECT_EQ(catalogue.GetTemplateSection(2).FindRecord("Other").GetValue(), "kept");

  for (const int bad : {-1, 3}) {
    EXPECT_EQ(ThrownText([&] { catalogue.GetTemplate(bad); }), "Невалиден индекс на шаблон.");
    EXPECT_EQ(ThrownText([&] { catalogue.GetTemplateSection(bad); }), "Невалиден индекс на шаблон.");
  }
  // Loading again replaces what was read.
  CWordTemplatesMan again = Loaded();
  fs::remove(folder_ + "sketch.docx");
  again.Load(folder_);
  EXPECT_EQ(Titles(again), (std::vector<std::string>{"Точка", "Допълнителен"}));
  CWordTemplatesMan none;
  none.Load((dir_ / "missing").string() + "/");
  EXPECT_EQ(none.TemplateCount(), 0);
}

// A database of the floor-scheme kind, standing in for an open scheme.
class SchemeStandIn : public CSDBase {
public:
  SchemeStandIn() : CSDBase(kFloorScheme, nullptr) {}
  void CreateNew() override {}
  void CheckStructure(const std::string&) override {}
};

TEST_F(WordTemplatesTest, TheMenuOffersTheTemplatesOfTheCurrentLayerAndFloorSchemesAndIsAlwaysComplete) {
  Template("a", Complete("Само 0 и 18", "0,18"));
  Template("b", Complete("Етажни планове", "-20"));
  Template("c", Complete("Всичко", "-20,0,16"));
  const CWordTemplatesMan catalogue = Loaded();
  QMenu menu;
  std::vector<int> clicked;
  auto shown = [&] {
    catalogue.FillMenu(
        menu, [&](int index) { clicked.push_back(index); }, *doc_);
    std::vector<std::string> titles;
    for (QAction* item : menu.actions()) titles.push_back(item->text().toStdString());
    return titles;
  };
  EXPECT_EQ(shown(), (std::vector<std::string>{"Само 0 и 18", "Всичко"}));
  menu.actions()[1]->trigger();
  EXPECT_EQ(clicked, std::vector<int>{2});

  // The drawings layer has a database of no kind; a layer kind without one just does not match.
  ASSERT_TRUE(doc_->GetLayer(kDrawingsLid, true));
  ASSERT_TRUE(doc_->SetCurrentLayer(kDrawingsLid, true));
  EXPECT_EQ(shown(), (std::vector<std::string>{"Всичко"}));
  std::unique_ptr<CSDBase> kept = doc_->SetRegister(kDrawingsLid, nullptr);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Всичко"}));
  doc_->SetRegister(kDrawingsLid, std::make_unique<SchemeStandIn>());
  EXPECT_EQ(shown(), (std::vector<std::string>{"Етажни планове", "Всичко"}));

  // The list of the registry carries the floor-scheme entries as the current layer.
  ShellWindows windows;
  RegisterWordReports(windows, *manager_);
  CMapReports::Of(*doc_).LoadTemplates(folder_);
  const std::vector<WordTemplate> listed = *windows.Open(Windows::kWordTemplates, *doc_);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].layers, (std::vector<int>{0, 18}));
  EXPECT_EQ(listed[1].layers, std::vector<int>{kDrawingsLid});
  EXPECT_EQ(listed[1].hint, "Посочете имот");
  doc_->SetRegister(kDrawingsLid, std::move(kept));
}

TEST_F(WordTemplatesTest, TheDocumentLoadsItsCatalogueFromTheTemplatesFolderOfTheConfiguration) {
  config_->WordTemplatesPath = folder_;
  Template("sketch", Complete("Скица", "0"));
  CMapDocument& other = NewMap("Втора", 68134);
  EXPECT_EQ(Titles(CMapReports::Of(other).Templates()), std::vector<std::string>{"Скица"});
  // The databases got the document's services.
  ASSERT_TRUE(other.RegisterOf(kCadastreLid));
  EXPECT_EQ(other.RegisterOf(kCadastreLid)->ReportServices, other.Reports->Services());
}

// The reports of a document are found through its report services: a document without reports,
// or with reports of another make whose services no document's reports hold, has none.
TEST_F(WordTemplatesTest, TheReportsOfADocumentAreTheOnesItsServicesBelongTo) {
  struct OtherReports : IMapReports {
    OtherReports(CMapDocument& document, CDocManager& manager) : services(document, manager) {}
    CSDReportServicesImp* Services() override { return &services; }
    void SetLastPrimitive(TPrimitive*) override {}
    IIOServicesBase& MapServices() override { return services; }
    void LoadTemplates(const std::string&) override {}
    void PaintOverlay() override {}
    CSDReportServicesImp services;
  };
  CMapDocument& other = NewMap("Втора", 68134);
  ASSERT_TRUE(other.Reports);
  EXPECT_EQ(CMapReports::Of(other).Services(), other.Reports->Services());
  EXPECT_EQ(&CMapReports::Of(other), other.Reports->Services()->Reports());

  const auto refused = [](CMapDocument& document) {
    try {
      CMapReports::Of(document);
      return std::string("no error");
    } catch (const EMapDocument& e) {
      return std::string(e.what());
    }
  };
  std::unique_ptr<IMapReports> kept = std::move(other.Reports);
  EXPECT_EQ(refused(other), "Картата няма услуги за документи.");
  other.Reports = std::make_unique<OtherReports>(other, *manager_);
  EXPECT_EQ(refused(other), "Картата няма услуги за документи.");
  other.Reports = std::move(kept);
  EXPECT_EQ(CMapReports::Of(other).Services(), other.Reports->Services());
}

// An office's template of its old system: a .doc that LibreOffice wrote from a shipped template is
// converted into the DOCX beside it the first time and kept; later loads take the DOCX. One that
// cannot be converted is named with the reason, in the catalogue and in the main window's list.
TEST_F(WordTemplatesTest, OldOfficeTemplatesAreConvertedOnceAndTheOnesThatCannotBeAreNamed) {
  const fs::path shipped = dir_ / "office.docx";
  fs::copy_file(ExecutableFolder() / "Templates" / "skica.docx", shipped);
  pdf_test::Run("/usr/bin/soffice -env:UserInstallation=" + pdf_test::Quoted("file://" + (dir_ / "profile").string()) +
                " --headless --norestore --convert-to doc --outdir " + pdf_test::Quoted(folder_) + " " +
                pdf_test::Quoted(shipped));
  ASSERT_TRUE(fs::is_regular_file(folder_ + "office.doc"));
  Template("office", Complete("Скица от старата система", "0"), false);
  // A template of the old kind beside its settings file, seen by name, whatever its content.
  Template("older", Complete("Шаблон", "0"), false);
  fs::copy_file(folder_ + "office.doc", folder_ + "older.dot");

  // Without the office program nothing is converted, and each is named.
  const std::string before = CWordTemplatesMan::SetOfficeProgram("trv-no-such-office");
  const CWordTemplatesMan unconverted = Loaded();
  EXPECT_EQ(unconverted.TemplateCount(), 0);
  const std::string missing = " не е преобразуван в DOCX: програмата LibreOffice (trv-no-such-office) не е намерена";
  EXPECT_EQ(unconverted.Problems(),
            (std::vector<std::string>{"Шаблонът office.doc" + missing, "Шаблонът older.dot" + missing}));
  config_->WordTemplatesPath = folder_;
  CMapReports::Of(*doc_).LoadTemplates(folder_);
  ShellWindows windows;
  RegisterWordReports(windows, *manager_);
  const std::vector<WordTemplate> listed = *windows.Open(Windows::kWordTemplates, *doc_);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].name, "Шаблонът office.doc" + missing);
  EXPECT_TRUE(listed[0].unusable);
  EXPECT_EQ(listed[0].layers, std::vector<int>{doc_->CurrentLID()});

  // With it: the DOCX beside the original, which stays; the bookmarks came through.
  fs::remove(folder_ + "older.dot");
  fs::remove(folder_ + "older.cfg");
  CWordTemplatesMan::SetOfficeProgram(before);
  const CWordTemplatesMan catalogue = Loaded();
  EXPECT_TRUE(catalogue.Problems().empty()) << catalogue.Problems().front();
  ASSERT_EQ(Titles(catalogue), std::vector<std::string>{"Скица от старата система"});
  EXPECT_EQ(catalogue.GetTemplate(0).DocPath, folder_ + "office.docx");
  EXPECT_TRUE(fs::is_regular_file(folder_ + "office.doc"));
  const docx::DocxTemplate converted = docx::DocxTemplate::Open(folder_ + "office.docx");
  for (const char* bookmark : {"ImotNomer", "Persons", "PersonName", "Image", "Susedi", "SusediEnd"})
    EXPECT_TRUE(converted.HasBookmark(bookmark)) << bookmark;

  // The next load takes the DOCX made the first time: no office program is asked.
  CWordTemplatesMan::SetOfficeProgram("trv-no-such-office");
  EXPECT_EQ(Titles(Loaded()), std::vector<std::string>{"Скица от старата система"});
  CWordTemplatesMan::SetOfficeProgram(before);
}

}  // namespace word_templates_test
