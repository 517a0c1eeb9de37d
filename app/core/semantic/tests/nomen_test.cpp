// The nomenclature and owners data modules: next codes (one counter per table, shared by every
// module and safe between processes), default EKATTE, reference clearing on delete.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "app/core/semantic/cadastre/dm_nomen.h"
#include "app/core/semantic/cadastre/dm_persons.h"
#include "app/core/semantic/cadastre/dmc_cadaster.h"
#include "app/core/semantic/cadastre/dmh_cadaster.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "imoti_fixture.h"

namespace nomen_test {

// Checks the codes, default values and delete handling of TdmNomen, and the rules for creating the
// data modules, on a real cadastre opened by ImotiTest. A test changes rows through the module's
// methods or, as a grid would, through its tables, and then reads the stored values back with
// separate SQL. The module works on the base fixture's cadaster and map, so it is made after the
// base SetUp and destroyed before the base TearDown. Codes depend on what was added earlier in the
// same test, so the order of the adds is part of what is expected.
class NomenTest : public ImotiTest {
protected:
  // Uses count() as a general reader of one integer. Table and column names cannot be bound as
  // parameters, so they are joined into the text and must be literals from the tests; only the id
  // is bound.
  std::int32_t codeOf(const char* table, const char* column, std::int32_t id) {
    return static_cast<std::int32_t>(
        count(std::string("SELECT ") + column + " FROM " + table + " WHERE ID = :id", {{"id", id}}));
  }
  // A row posted as a grid posts it: through the module's table, its handlers running.
  std::int32_t postThroughGrid(db::Table& t, const std::vector<std::pair<std::string, db::Value>>& columns) {
    // The fields have to be set between append() and post(), because post() runs the handlers that
    // fill in what is absent. ID is read afterwards, when the row has been stored and the table
    // still stands on it.
    t.append();
    for (const auto& [name, value] : columns) t.fieldByName(name).set(value);
    t.post();
    return static_cast<std::int32_t>(t.fieldByName("ID").asInt());
  }

  void SetUp() override {
    ImotiTest::SetUp();
    module = std::make_unique<TdmNomen>(&cadaster, &map);  // on the open database, as the windows make it
  }
  void TearDown() override {
    // The module goes first because it was built on the cadaster that the base TearDown is about
    // to deal with.
    module.reset();
    ImotiTest::TearDown();
  }

  // A pointer rather than a plain member, so that its lifetime can start and end inside SetUp and
  // TearDown.
  std::unique_ptr<TdmNomen> module;
  TdmNomen& nomen() { return *module; }
};

TEST_F(NomenTest, PlaceholderAddsCountOnAndAGridPostMakesTheTableReadAgain) {
  std::vector<int> notices;
  nomen().SetDataChanged([&](int code) { notices.push_back(code); });
  EXPECT_EQ(codeOf("Ulici", "CodUlic", nomen().AddUlica(kSofia)), 1);
  EXPECT_EQ(codeOf("Ulici", "CodUlic", nomen().AddUlica(kSofia)), 2);
  // The counter stands at 2 here. Posting 40 through the module's table makes the next add look at
  // the stored rows again, so it gives 40 + 1 = 41 and not 3.
  postThroughGrid(nomen().tblUlici, {{"Name", "Шипка"}, {"Eknm", kSofia}, {"CodUlic", 40}});
  const std::int32_t id = nomen().AddUlica(kSofia);
  EXPECT_EQ(codeOf("Ulici", "CodUlic", id), 41);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Ulici WHERE ID = :id AND Name = '---' AND Grao IS NULL", {{"id", id}}), 1);
  // Three placeholder adds and one grid post make four writes, and each is announced once with the
  // same code.
  EXPECT_EQ(notices, (std::vector<int>{100, 100, 100, 100}));
}

TEST_F(NomenTest, EachTableHasItsOwnCounter) {
  EXPECT_EQ(codeOf("Mestnosti", "CodMest", nomen().AddMestnost(kSofia)), 1);
  EXPECT_EQ(codeOf("Izdateli", "CodIzd", nomen().AddIzdatel(kSofia)), 1);
  // The counter for localities stands at 1. This insert bypasses the module's table, so the
  // counter does not learn of code 10 and the last add below gives 2, not 11.
  insert("Mestnosti", {{"Name", "Лозенец"}, {"Eknm", kSofia}, {"CodMest", 10}});  // not through the module
  // This post refreshes the issuers' counter, giving 60 + 1 = 61, and must leave the localities'
  // counter alone.
  postThroughGrid(nomen().tblIzdateli, {{"Name", "Община Средец"}, {"Eknm", kSofia}, {"CodIzd", 60}});
  EXPECT_EQ(codeOf("Izdateli", "CodIzd", nomen().AddIzdatel(kSofia)), 61);
  EXPECT_EQ(codeOf("Mestnosti", "CodMest", nomen().AddMestnost(kSofia)), 2);  // counts on, not re-read
}

TEST_F(NomenTest, RowWithoutCodeOrEkatteGetsTheNextCodeAndTheMapsEkatte) {
  // An add with an explicit code also moves the counter, so the row posted next gets 7 + 1 = 8.
  // That row names no Eknm either, and takes it from the map handed to the module in SetUp.
  nomen().AddUlicaCode(kSofia, 7);
  const std::int32_t id = postThroughGrid(nomen().tblUlici, {{"Name", "Витоша"}});
  EXPECT_EQ(codeOf("Ulici", "CodUlic", id), 8);
  EXPECT_EQ(codeOf("Ulici", "Eknm", id), kSofia);
}

TEST_F(NomenTest, TwoModulesOnOneDatabaseNeverGiveTheSameCode) {
  TdmNomen importer(&cadaster, nullptr);  // an importer's private module beside the windows' one
  std::set<std::int32_t> codes;
  // The adds alternate so that a counter kept separately in each module would repeat a number on
  // the very first round.
  for (int i = 0; i < 5; ++i) {
    codes.insert(codeOf("Ulici", "CodUlic", nomen().AddUlica(kSofia)));
    codes.insert(codeOf("Ulici", "CodUlic", importer.AddUlica(kSofia)));
  }
  EXPECT_EQ(codes.size(), 10u);
  // Ten different codes whose greatest is 10, counted from 1, leave no gap: the two modules share
  // one run of numbers.
  EXPECT_EQ(*codes.rbegin(), 10);
}

TEST_F(NomenTest, TwoProcessesOnOneDatabaseNeverGiveTheSameCode) {
  const std::string dir = newCadastre("Shared");
  constexpr int kEach = 40;
  // The cadastre and module are made inside the lambda so that each process opens the database for
  // itself after the fork, instead of the child inheriting a handle its parent is using.
  auto addStreets = [&] {
    TestCadaster other;
    other.Open(dir, 0);
    TdmNomen module(&other, nullptr);
    for (int i = 0; i < kEach; ++i) module.AddUlica(kSofia);
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child must end with _exit on both paths. Returning or letting an exception out would carry
  // it on into the rest of the test run and the fixture's TearDown, a second time. Its exit status
  // is the one result the parent sees.
  if (child == 0) {
    try {
      addStreets();
    } catch (...) {
      _exit(1);
    }
    _exit(0);
  }
  // The parent adds its own 40 streets while the child may still be writing, which is what sets
  // the two against each other.
  addStreets();
  int status = 0;
  waitpid(child, &status, 0);
  // The exit status has a meaning only after a normal exit, hence an ASSERT before it is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  auto database = db::Database::open(dir);
  db::Query q(database, "SELECT COUNT(*), COUNT(DISTINCT CodUlic), MAX(CodUlic) FROM Ulici");
  q.open();
  // With kEach = 40, rows, distinct codes and greatest code must all be 80. A repeated code would
  // lower the second figure, a lost row the first, and a skipped code would raise the third.
  EXPECT_EQ(q.field(0).asInt(), 2 * kEach);
  EXPECT_EQ(q.field(1).asInt(), 2 * kEach);
  EXPECT_EQ(q.field(2).asInt(), 2 * kEach);
}

TEST_F(NomenTest, DeletingAStreetOrLocalityEmptiesEveryReferenceToIt) {
  const std::int32_t street = nomen().AddUlica(kSofia);
  const std::int32_t locality = nomen().AddMestnost(kSofia);
  // The second street is the control: its property must still refer to it after the first street
  // is gone.
  const std::int32_t other = nomen().AddUlica(kSofia);
  insert("IMOTI", {{"EKNM", kSofia}, {"IDENTM", 1}, {"IDENTI", 1}, {"ULIC", street}, {"MESTNOST", locality}});
  insert("IMOTI", {{"EKNM", kSofia}, {"IDENTM", 1}, {"IDENTI", 2}, {"ULIC", other}});
  insert("Persons", {{"Person", "7501010000"}, {"Ulic", street}, {"Mestnost", locality}});
  // DeleteCurrent works on the row the table stands on, so the key search has to succeed first or
  // another row would be the one deleted.
  ASSERT_TRUE(nomen().tblUlici.findKey({street}));
  nomen().DeleteCurrent(nomen().tblUlici);
  ASSERT_TRUE(nomen().tblMestnosti.findKey({locality}));
  nomen().tblMestnosti.deleteRow();  // a grid's own delete runs the same clearing
  EXPECT_EQ(count("SELECT COUNT(*) FROM IMOTI WHERE ULIC = :s OR MESTNOST = :l", {{"s", street}, {"l", locality}}), 0);
  // The person's row is still there with both references null: the clearing empties the columns
  // and does not delete the owner.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Persons WHERE Ulic IS NULL AND Mestnost IS NULL"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM IMOTI WHERE ULIC = :o", {{"o", other}}), 1);
}

TEST_F(NomenTest, IssuerIsClearedFromDocumentsAndKeptWhileOrdersNameIt) {
  const std::int32_t issuer = nomen().AddIzdatel(kSofia);
  TSDDocData d;
  d.izdatel = issuer;
  docs.AddDoc(d);
  const std::int32_t order = insert("Zapovedi", {{"EKNM", kSofia}, {"IZDATEL", issuer}});
  // Comparing the whole dump shows that a refused delete changes nothing, including the document's
  // reference to the issuer, which a permitted delete would have emptied.
  const std::string before = dump();
  ASSERT_TRUE(nomen().tblIzdateli.findKey({issuer}));
  try {
    nomen().DeleteCurrent(nomen().tblIzdateli);
    FAIL() << "an issuer of an order was deleted";
  } catch (const ESemanticData& e) {
    EXPECT_STREQ(e.what(), "Издателят не може да бъде изтрит: има заповеди, издадени от него.");
  }
  EXPECT_EQ(dump(), before);
  semantic::execSql(database(), "DELETE FROM Zapovedi WHERE ID = :id", {{"id", order}});
  // With the order removed, the same delete goes through, and the document stays with a null
  // issuer.
  ASSERT_TRUE(nomen().tblIzdateli.findKey({issuer}));
  nomen().DeleteCurrent(nomen().tblIzdateli);
  EXPECT_EQ(count("SELECT COUNT(*) FROM DOCS WHERE IZDATEL IS NULL"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Izdateli"), 0);
}

TEST_F(NomenTest, FindUlicaByPairKeepsTheTablesIndex) {
  const std::int32_t id = nomen().AddUlicaCode(kSofia, 12);
  // The same code under a neighbouring EKATTE is accepted, since the pair is what must be unique.
  // The lookup below must therefore match both parts to return the first id; a pair that is not
  // stored gives 0.
  nomen().AddUlicaCode(kSofia + 1, 12);
  EXPECT_EQ(nomen().FindUlica(kSofia, 12), id);
  EXPECT_EQ(nomen().FindUlica(kSofia, 13), 0);
  // The search by pair must not leave the table switched to another index, because the same table
  // object serves the grids.
  EXPECT_EQ(nomen().tblUlici.indexName(), "");
  EXPECT_THROW(nomen().AddUlicaCode(kSofia, 12), std::exception);  // the pair is taken
  EXPECT_EQ(count("SELECT COUNT(*) FROM Ulici"), 2);
}

TEST_F(NomenTest, ModulesRefuseADatabaseOfAnotherKind) {
  // A database that differs in kind alone; the empty overrides are there so that it can be
  // created. Both module constructors must refuse it, so reaching FAIL() means one accepted it.
  struct Other : CSDBase {
    Other() : CSDBase(kRegulation, nullptr) {}
    void CreateNew() override {}
    void CheckStructure(const std::string&) override {}
  } regulation;
  try {
    TdmNomen bad(&regulation, nullptr);
    FAIL();
  } catch (const ESemanticData& e) {
    EXPECT_STREQ(e.what(), "Невалиден обект подаден на TdmNomen");
  }
  try {
    TdmPersons bad(&regulation);
    FAIL();
  } catch (const ESemanticData& e) {
    EXPECT_STREQ(e.what(), "Невалиден обект подаден на TdmPersons");
  }
  TdmPersons persons(&cadaster);
  EXPECT_TRUE(persons.tblPersons.isOpen());
}

}  // namespace nomen_test

namespace nomen_test {

TEST_F(NomenTest, OneSetOfWindowModulesAtATimeAndPrivateOnesBeside) {
  CSDClf classifiers(root_ / "Clf");  // a missing table: the classifiers stay empty and are reported
  std::vector<std::string> reported;
  auto sink = [&](const std::string& message) { reported.push_back(message); };
  {
    // The inner scope ends the life of this set, so that the code after it can check that the
    // destructor cleared the global pointers.
    DMC_Cadaster windows(&cadaster, &map, classifiers, sink);
    ASSERT_NE(dmNomen, nullptr);
    ASSERT_NE(dmPersons, nullptr);
    ASSERT_NE(SDCadStatic, nullptr);
    try {
      // A second set would take over the globals while the first is alive, so the constructor must
      // throw.
      DMC_Cadaster second(&cadaster, &map, classifiers, sink);
      FAIL();
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Unexpected call to DMC_Cadaster!");
    }
    TdmNomen* const before = dmNomen;
    // The importer's set lives beside the windows' one and must not touch dmNomen. Its street
    // takes code 1, which is why the windows' module gives 2 next.
    DMH_Cadaster importer(&cadaster, nullptr);
    importer.Nomen().AddUlica(kSofia);
    EXPECT_EQ(dmNomen, before);
    EXPECT_EQ(codeOf("Ulici", "CodUlic", dmNomen->AddUlica(kSofia)), 2);  // one counter for both
  }
  EXPECT_EQ(dmNomen, nullptr);
  EXPECT_EQ(SDCadStatic, nullptr);
  // Once the first set is gone, a new one can be made; the refused attempt has left nothing that
  // blocks it.
  DMC_Cadaster again(&cadaster, &map, classifiers, sink);
  EXPECT_NE(dmPersons, nullptr);
  EXPECT_FALSE(reported.empty());
}

}  // namespace nomen_test
