// The field-text context on a real grid: the handlers as a table of rows of a register query, the
// classifier texts by numbering and display mode over a classifier table whose reads are counted,
// and the columns that AddGridColumn adds, in the cells and in the grid's text export alike.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>

#include <filesystem>
#include <memory>

#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/clf_reader.h"
#include "app/gui/semantic/common/field_texts.h"
#include "formkit/data_set_model.h"
#include "formkit/date_utils.h"
#include "formkit/db_hint_grid.h"
#include "formkit/item_view_grid.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

namespace field_grid_test {

struct Row {
  int idealCh;
  double idealZn;
  double area;
  std::string prefix, street;
  double date;
  int docType;
  std::string docNum, docTom, docReg, issuer;
  int vids;
};

class FieldGridTest : public ::testing::Test {
protected:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "field_grid_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    char pattern[] = "/tmp/trvfields-XXXXXX";
    folder_ = mkdtemp(pattern);
    db_ = db::Database::open(folder_.string());
    db_->createTable("CadSD_Clf",
                     {{"clf_type", db::FieldType::Integer},
                      {"nomer", db::FieldType::Integer},
                      {"clf_text", db::FieldType::String, 60},
                      {"clf_data", db::FieldType::String, 60}},
                     {});
    db::Table clf(db_, "CadSD_Clf");
    clf.open();
    for (const auto& [type, code, text] :
         std::vector<std::tuple<int, int, std::string>>{{12, 1, "частна"}, {12, 3, "държавна"}, {112, 3, "общинска"}}) {
      clf.append();
      clf.field(0).setInt(type);
      clf.field(1).setInt(code);
      clf.field(2).setString(text);
      clf.post();
    }
    clf.close();
    db_->createTable("Rows",
                     {{"ID", db::FieldType::Integer},
                      {"IdealCh", db::FieldType::Integer},
                      {"IdealZn", db::FieldType::Float},
                      {"Area", db::FieldType::Float},
                      {"UlicaPrefix", db::FieldType::String, 10},
                      {"Ulica", db::FieldType::String, 40},
                      {"RegDate", db::FieldType::Date},
                      {"DocType", db::FieldType::Integer},
                      {"DocDate", db::FieldType::Date},
                      {"DocNum", db::FieldType::String, 20},
                      {"DocTom", db::FieldType::String, 20},
                      {"DocReg", db::FieldType::String, 20},
                      {"IzdName", db::FieldType::String, 40},
                      {"Vids", db::FieldType::Integer}},
                     {{"", {"ID"}, true, true}});
    table_ = std::make_unique<db::Table>(db_, "Rows");
    table_->open();
    store_ = std::make_unique<CClfReader>(folder_, "CadSD_Clf");
    texts_.ClfDescr = [this](int type, int code) {
      ++reads_;
      return store_->GetDescr(type, code);
    };
    texts_.SD = &cadastre_;
  }
  void TearDown() override {
    grid_.reset();
    table_.reset();
    store_.reset();
    db_.reset();
    std::filesystem::remove_all(folder_);
  }
  void Add(const Row& r) {
    table_->append();
    table_->field(0).setInt(++rows_);
    table_->fieldByName("IdealCh").setInt(r.idealCh);
    table_->fieldByName("IdealZn").setFloat(r.idealZn);
    table_->fieldByName("Area").setFloat(r.area);
    table_->fieldByName("UlicaPrefix").setString(r.prefix);
    table_->fieldByName("Ulica").setString(r.street);
    if (r.date != 0) table_->fieldByName("RegDate").setDate(r.date);
    table_->fieldByName("DocType").setInt(r.docType);
    table_->fieldByName("DocDate").setDate(r.date);
    table_->fieldByName("DocNum").setString(r.docNum);
    table_->fieldByName("DocTom").setString(r.docTom);
    table_->fieldByName("DocReg").setString(r.docReg);
    table_->fieldByName("IzdName").setString(r.issuer);
    table_->fieldByName("Vids").setInt(r.vids);
    table_->post();
  }
  // A grid over the rows with the handlers' columns.
  void Grid() {
    table_->first();
    grid_ = std::make_unique<TDBHintGrid>();
    grid_->SetDataSet(table_.get());
    auto bound = [this](std::string (CRepFieldTexts::*handler)(const db::Field&)) {
      return [this, handler](const db::Field& f) { return (texts_.*handler)(f); };
    };
    ASSERT_TRUE(AddGridColumn(*grid_, "IdealCh", "Дял", bound(&CRepFieldTexts::IdealPartText)));
    ASSERT_TRUE(AddGridColumn(*grid_, "area", "Площ", bound(&CRepFieldTexts::OneDecimalText)));
    ASSERT_TRUE(AddGridColumn(*grid_, "Ulica", "Улица", bound(&CRepFieldTexts::StreetText)));
    ASSERT_TRUE(AddGridColumn(*grid_, "RegDate", "Дата", bound(&CRepFieldTexts::DateText)));
    ASSERT_TRUE(AddGridColumn(*grid_, "DocType", "Документ", bound(&CRepFieldTexts::DocumentText)));
    ASSERT_TRUE(AddGridColumn(*grid_, "Vids", "Собственост", bound(&CRepFieldTexts::VidsText)));
    EXPECT_FALSE(AddGridColumn(*grid_, "Missing", "Няма", nullptr));
  }
  QString Cell(int row, const char* field) {
    const int column = table_->fieldByName(field).position();
    return grid_->Model()->index(row, column).data().toString();
  }

  std::filesystem::path folder_;
  std::shared_ptr<db::Database> db_;
  std::unique_ptr<db::Table> table_;
  std::unique_ptr<CClfReader> store_;
  int reads_ = 0;
  int rows_ = 0;
  CSDCadaster cadastre_{nullptr};
  CRepFieldTexts texts_;
  std::unique_ptr<TDBHintGrid> grid_;
};

TEST_F(FieldGridTest, TheHandlersMakeTheCellsAndTheExportOfTheirColumns) {
  const double day = formkit::EncodeDate(2024, 3, 5);
  Add({-1, 12.5, 100.04, " ул. ", "Витоша ", day, 1, "152", "III", "4711", "Нотариус", 1});
  Add({1, 3.0, 7, "", "", 0, 9, "1", "", "", "Съд", 3});
  Add({2, 7.9, 0.05, "бул.", "", 0, 0, "", "", "", "", 7});
  Add({1, 2, 1, "", "", day, 2, "", "5", "", "", 0});
  Grid();
  struct Case {
    int row;
    const char* field;
    const char* text;
  } cases[] = {
      {0, "IdealCh", "12.5%"},
      {1, "IdealCh", "1/3"},
      {2, "IdealCh", "2/7"},
      {0, "Area", "100.0"},
      {2, "Area", "0.1"},
      {0, "Ulica", "ул.  Витоша"},
      {1, "Ulica", ""},
      {2, "Ulica", "бул."},
      {0, "RegDate", "05.03.2024"},
      {1, "RegDate", ""},
      {0, "DocType", "Нотариус, 152, 05.03.2024, 4711, III"},
      {1, "DocType", ""},
      {2, "DocType", ""},
      {3, "DocType", "05.03.2024, 5"},
      {0, "Vids", "(1)частна"},
      {1, "Vids", "(3)държавна"},
      {2, "Vids", ""},
      {3, "Vids", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Cell(c.row, c.field).toStdString(), c.text) << c.row << " " << c.field;
  // The added columns stand last, in the order they were added, under their titles.
  QHeaderView& header = *grid_->horizontalHeader();
  EXPECT_EQ(header.logicalIndex(header.count() - 1), table_->fieldByName("Vids").position());
  EXPECT_EQ(grid_->Model()->TitleCaption(table_->fieldByName("Area").position()).toStdString(), "Площ");
  // The export reads the same texts.
  TItemViewGrid exported(grid_.get(), false);
  exported.First();
  // The export gives the columns where the grid shows them.
  auto shown = [&header, this](const char* field) { return header.visualIndex(table_->fieldByName(field).position()); };
  EXPECT_EQ(exported.Text(shown("DocType")), "Нотариус, 152, 05.03.2024, 4711, III");
  EXPECT_EQ(exported.Text(shown("IdealCh")), "12.5%");
  EXPECT_EQ(exported.ColumnAt(header.count() - 1).caption, "Собственост");
  // Each code asks the store once however often its cells are drawn: 1, 3, 7 (missing) and 0.
  grid_->Model()->SetTitleCaption(0, "ID");
  for (int row = 0; row < 4; ++row) Cell(row, "Vids");
  EXPECT_EQ(reads_, 4);
}

TEST_F(FieldGridTest, ClassifierTextsFollowTheNumberingAndTheDisplayMode) {
  struct Case {
    bool numbering14;
    int mode;
    int code5, code14;
    const char* text;
  } cases[] = {
      {false, 0, 3, 3, "3"},          {false, 1, 3, 3, "държавна"}, {false, 2, 3, 3, "(3)държавна"},
      {true, 2, 1, 3, "(3)общинска"}, {false, 0, 5, 5, ""},         {false, 2, 5, 5, ""},
      {false, 7, 3, 3, ""},           {true, 1, 3, 5, ""},
  };
  for (const Case& c : cases) {
    texts_.Numbering14 = c.numbering14;
    texts_.DisplayMode = static_cast<std::uint8_t>(c.mode);
    EXPECT_EQ(texts_.GetClfFieldText(12, 112, c.code14, c.code5), c.text) << c.mode << " " << c.code5;
  }
  // Four pairs asked, each read once: (12,3), (112,3), (12,5), (112,5).
  EXPECT_EQ(reads_, 4);
  // Without the cadastre the classifier handlers show nothing.
  Add({1, 2, 1, "", "", 0, 0, "", "", "", "", 3});
  table_->first();
  texts_.SD = nullptr;
  EXPECT_EQ(texts_.VidsText(table_->fieldByName("Vids")), "");
  EXPECT_EQ(texts_.PersonAddressText(table_->fieldByName("Vids")), "");
  EXPECT_EQ(texts_.EmptyText(table_->fieldByName("Vids")), "");
}

}  // namespace field_grid_test
