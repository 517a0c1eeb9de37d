// The interface of a layer's semantic database: its alias, the empty database of the layers without
// registers, and the table objects' open on first use.
#include <gtest/gtest.h>

#include "app/core/semantic/common/sd_base_cap.h"
#include "app/core/semantic/common/sd_cad_base.h"
#include "app/core/semantic/common/semantic_error.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "semantic_fixture.h"
#include "test_cadaster.h"

namespace sd_base_test {

class SDBaseTest : public SemanticTest {};

TEST_F(SDBaseTest, OpenBindsTheAliasOfTheLayerToTheFolder) {
  TestCadaster cadaster;
  const std::string dir = newCadastre();
  cadaster.Open(dir, 18);
  EXPECT_EQ(cadaster.Number, 18);
  EXPECT_EQ(cadaster.Folder, dir);
  EXPECT_EQ(cadaster.Database->name(), "__Trv200X_TDB_18");
  EXPECT_EQ(db::Database::aliasFolder("__Trv200X_TDB_18"), std::filesystem::path(dir));
  EXPECT_TRUE(cadaster.Database->tableExists("IMOTI"));
}

TEST_F(SDBaseTest, FolderWithoutTrailingSlashGetsOne) {
  TestCadaster cadaster;
  const std::string dir = newCadastre();
  cadaster.Open(dir.substr(0, dir.size() - 1), 0);
  EXPECT_EQ(cadaster.Folder, dir);
}

TEST_F(SDBaseTest, EmptyDatabaseAnswersEveryHookAtOnce) {
  CSDBase_Cap none;
  EXPECT_EQ(none.Kind, CSDBase::kNone);
  EXPECT_EQ(none.ReportServices, nullptr);
  EXPECT_FALSE(none.ImportMode || none.NoOwnerLabels || none.InternalOnly);
  TUPoint position{1, 2};
  unsigned viewIndex = 5;
  unsigned char alignment = 6, decoration = 7;
  double rotation = 0;
  std::string text = "стар текст";
  none.GetLabelText(nullptr, 2, position, viewIndex, alignment, rotation, decoration, text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(viewIndex, 5u);
  EXPECT_EQ(decoration, 7);
  EXPECT_TRUE(none.CreateDataForPrimitive(nullptr));
  EXPECT_FALSE(none.ShowData(nullptr));
  EXPECT_EQ(none.GetEditorForm(nullptr, nullptr), nullptr);
  EXPECT_EQ(none.GetToolbar(), nullptr);
  EXPECT_FALSE(none.FindPointByNumber(1, "105", &position));
  EXPECT_EQ(none.GetPrimitiveName(3, 1), "");
  EXPECT_NO_THROW(none.CreateNew());
  EXPECT_NO_THROW(none.CheckStructure(folder()));
}

TEST_F(SDBaseTest, TableObjectOpensOnFirstUseAndOnceOnly) {
  TestCadaster cadaster;
  CSDCadBase docs(&cadaster, "DOCS");
  EXPECT_NO_THROW(docs.Close());  // never opened: nothing happens
  cadaster.Open(newCadastre(), 0);
  EXPECT_FALSE(docs.Table().isOpen());
  docs.Open();
  ASSERT_TRUE(docs.Table().isOpen());
  docs.Table().append();
  docs.Table().fieldByName("DOCNUM").setString("№ 12/2024");
  docs.Table().post();
  const auto mark = docs.Table().bookmark();
  docs.Open();  // a second open leaves the open table where it stands
  EXPECT_EQ(docs.Table().bookmark(), mark);
  EXPECT_EQ(&docs.Query().database(), cadaster.Database.get());
  docs.Close();
  EXPECT_FALSE(docs.Table().isOpen());
}

TEST_F(SDBaseTest, FailureWrappingKeepsSemanticErrorsAndNamesTheStep) {
  auto wrapped = [](auto&& raise) -> std::string {
    try {
      try {
        raise();
      } catch (...) {
        semantic::rethrowWrapped("Грешка при четене на имот 12: ");
      }
    } catch (const ESemanticData& error) {
      return error.what();
    }
    return "не е хвърлено";
  };
  EXPECT_EQ(wrapped([] { throw ESemanticData("Не е намерен имот с ID = 3"); }), "Не е намерен имот с ID = 3");
  EXPECT_EQ(wrapped([] { throw std::runtime_error("дискът е пълен"); }),
            "Грешка при четене на имот 12: дискът е пълен");
  EXPECT_TRUE(semantic::isKeyViolation(db::DbKeyViolation("IMOTI")));
  EXPECT_FALSE(semantic::isKeyViolation(std::runtime_error("x")));
  EXPECT_EQ(ESemanticData::Fmt("Грешка при отварянето на семантичната БД '%s': %s", "a/", "b").Message(),
            "Грешка при отварянето на семантичната БД 'a/': b");
}

}  // namespace sd_base_test
