// The end-of-redaction protocol of the register tables and its journal on disk: rows of primitives
// that did not survive go, the others stay, and a program killed in the middle of a redaction
// leaves a journal that the next open cleans up after.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>

#include "app/core/semantic/cadastre/sd_docs.h"
#include "app/core/semantic/common/redaction_journal.h"
#include "app/core/semantic/common/sd_cad_base.h"
#include "app/core/semantic/common/sd_transact_emulator.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "semantic_fixture.h"
#include "test_cadaster.h"

namespace redaction_log_test {

constexpr int kPolygon = 3;

// A primitive-linked table of properties, with the add and the end of the redaction the tables of
// the cadastre build on.
class LoggedProperties : public CSDCadBase, public CSDTransactEmulator {
public:
  explicit LoggedProperties(CSDBase* owner)
      : CSDCadBase(owner, "IMOTI"), CSDTransactEmulator(owner, "IMOTI", kPolygon) {}

  int Add(int grId, std::uint8_t kind = 0) {
    Open();
    int id = 0;
    InsertLogged(
        *Owner()->Database,
        [&] {
          Table().append();
          Table().fieldByName("EKNM").setInt(68134);
          Table().fieldByName("IDENTM").setInt(1);
          Table().fieldByName("IDENTI").setInt(grId);
          Table().fieldByName("IDENTN").setInt(0);
          Table().fieldByName("IDENTA").setInt(kind == 2 ? 1 : 0);
          Table().fieldByName("GR_ID").setInt(grId);
          Table().post();
          id = static_cast<int>(Table().fieldByName("ID").asInt());
          return TSDTransactData{id, grId, kind};
        },
        !Owner()->ImportMode);
    return id;
  }

  bool SkipsEntry(const TSDTransactData& entry) const override { return entry.Kind == 2; }

  void EndTransaction(const PrimitiveExists& exists) override {
    Open();
    WalkLogs(Table(), exists, [](const TSDTransactData&, const std::exception&) { throw; });
  }
};

PrimitiveExists existing(std::set<int> infos) {
  return [infos](int kind, int info) { return kind == kPolygon && infos.count(info) > 0; };
}

std::set<int> grIdsOf(const std::string& folder) {
  db::Query q(db::Database::open(folder), "SELECT GR_ID FROM IMOTI");
  q.open();
  std::set<int> out;
  for (q.first(); !q.eof(); q.next()) out.insert(static_cast<int>(q.field(0).asInt()));
  return out;
}

std::set<std::string> docNumbersOf(const std::string& folder) {
  db::Query q(db::Database::open(folder), "SELECT DOCNUM FROM DOCS");
  q.open();
  std::set<std::string> out;
  for (q.first(); !q.eof(); q.next()) out.insert(q.field(0).asString());
  return out;
}

int addDoc(CSDDocs& docs, const char* number) {
  TSDDocData d;
  d.docnum = number;
  return docs.AddDoc(d);
}

// A right of property 1 registered by the document, written straight into the table.
void addRight(const std::string& folder, int doc) {
  db::Table prava(db::Database::open(folder), "PRAVA");
  prava.open();
  prava.append();
  prava.fieldByName("IMOT_ID").setInt(1);
  prava.fieldByName("PERSON_ID").setInt(1);
  prava.fieldByName("REGDOC").setInt(doc);
  prava.fieldByName("REGDATE").setDate(45000);
  prava.fieldByName("PROJ").setBool(false);
  prava.post();
}

std::vector<std::filesystem::path> journals(const std::string& folder) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().starts_with("Redaction.")) out.push_back(e.path());
  return out;
}

// Runs `work` in a child process that then dies by SIGKILL, as a program killed in a redaction.
void RunAndKill(const std::function<void()>& work) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    work();
    kill(getpid(), SIGKILL);
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
}

class RedactionLogTest : public SemanticTest {};

TEST_F(RedactionLogTest, CancelledRedactionDropsAddedRowsAndKeepsRowsMarkedForDeletion) {
  const std::string dir = newCadastre();
  TestCadaster cadaster;
  LoggedProperties imoti(&cadaster);
  cadaster.Open(dir, 0);
  const int kept = imoti.Add(20);
  imoti.EndTransaction(existing({20}));  // an earlier redaction, applied

  imoti.Add(10);                   // a new polygon that the rollback removes
  imoti.LogDelete({kept, 20, 0});  // deletion asked for with its polygon, which the rollback restores
  imoti.Add(30, 2);                // a self-contained object: no primitive of its own
  imoti.EndTransaction(existing({20}));

  EXPECT_EQ(grIdsOf(dir), (std::set<int>{20, 30}));
  EXPECT_TRUE(imoti.InsertLog().empty());
  EXPECT_TRUE(imoti.DeleteLog().empty());
  EXPECT_EQ(cadaster.Journal().pending(), 0u);
  cadaster.Close();
  EXPECT_TRUE(journals(dir).empty());
}

TEST_F(RedactionLogTest, AppliedRedactionDropsRowsOfDeletedPrimitives) {
  const std::string dir = newCadastre();
  TestCadaster cadaster;
  LoggedProperties imoti(&cadaster);
  cadaster.Open(dir, 0);
  const int a = imoti.Add(1), b = imoti.Add(2);
  imoti.EndTransaction(existing({1, 2}));
  imoti.LogDelete({a, 1, 0});
  imoti.LogDelete({b, 2, 0});
  imoti.EndTransaction(existing({2}));  // polygon 1 was deleted and the deletion applied
  EXPECT_EQ(grIdsOf(dir), (std::set<int>{2}));
}

TEST_F(RedactionLogTest, ImportModeLogsItsAdditionsToo) {
  const std::string dir = newCadastre();
  TestCadaster cadaster;
  LoggedProperties imoti(&cadaster);
  cadaster.Open(dir, 0);
  cadaster.ImportMode = true;
  imoti.Add(5);
  ASSERT_EQ(imoti.InsertLog().size(), 1u);
  EXPECT_EQ(cadaster.Journal().pending(), 1u);
  imoti.EndTransaction(existing({}));
  EXPECT_TRUE(grIdsOf(dir).empty());
}

TEST_F(RedactionLogTest, FailedWalkKeepsTheLogs) {
  const std::string dir = newCadastre();
  TestCadaster cadaster;
  LoggedProperties imoti(&cadaster);
  cadaster.Open(dir, 0);
  imoti.Add(1);
  imoti.LogDelete({99, 2, 0});
  EXPECT_THROW(imoti.EndTransaction([](int, int) -> bool { throw std::runtime_error("слоят е затворен"); }),
               std::runtime_error);
  EXPECT_EQ(imoti.InsertLog().size(), 1u);
  EXPECT_EQ(imoti.DeleteLog().size(), 1u);
  imoti.EndTransaction(existing({}));
  EXPECT_TRUE(grIdsOf(dir).empty());
}

TEST_F(RedactionLogTest, ProgramKilledInARedactionLeavesOrphansTheNextOpenCleans) {
  const std::string dir = newCadastre();
  {
    TestCadaster cadaster;
    LoggedProperties imoti(&cadaster);
    cadaster.Open(dir, 0);
    imoti.Add(4);  // committed before the redaction
    imoti.EndTransaction(existing({4}));
  }
  // Dies in the middle of the redaction.
  ASSERT_NO_FATAL_FAILURE(RunAndKill([&] {
    TestCadaster cadaster;
    LoggedProperties imoti(&cadaster);
    cadaster.Open(dir, 0);
    imoti.Add(1);
    imoti.Add(2);
    imoti.Add(3, 2);
    imoti.LogDelete({1, 4, 0});
  }));
  EXPECT_EQ(grIdsOf(dir), (std::set<int>{1, 2, 3, 4}));
  ASSERT_EQ(journals(dir).size(), 1u);

  // The layer kept polygon 2 (say, the redaction was applied just before the end) and lost 1 and 4.
  TestCadaster cadaster;
  LoggedProperties imoti(&cadaster);
  cadaster.SetPrimitiveLookup(existing({2}));
  cadaster.Open(dir, 0);
  EXPECT_EQ(grIdsOf(dir), (std::set<int>{2, 3}));  // 3 is a self-contained object
  EXPECT_TRUE(journals(dir).empty());
}

TEST_F(RedactionLogTest, ImportKilledRightAfterItsCommitLeavesItsRowsToTheNextOpen) {
  const std::string dir = newCadastre();
  // An import adds its rows in one transaction; the log lines wait in memory until its commit.
  ASSERT_NO_FATAL_FAILURE(RunAndKill([&] {
    TestCadaster cadaster;
    LoggedProperties imoti(&cadaster);
    cadaster.Open(dir, 0);
    cadaster.ImportMode = true;
    cadaster.Database->begin();
    for (int grId = 1; grId <= 3; ++grId) imoti.Add(grId);
    cadaster.Database->commit();
    kill(getpid(), SIGKILL);  // before the objects close their files
  }));
  EXPECT_EQ(grIdsOf(dir), (std::set<int>{1, 2, 3}));
  ASSERT_EQ(journals(dir).size(), 1u);
  // The import was cancelled in the layer: none of its polygons is left.
  TestCadaster cadaster;
  LoggedProperties imoti(&cadaster);
  cadaster.SetPrimitiveLookup(existing({}));
  cadaster.Open(dir, 0);
  EXPECT_TRUE(grIdsOf(dir).empty());
  EXPECT_TRUE(journals(dir).empty());
}

TEST_F(RedactionLogTest, DocumentsThatNothingUsesGoWithTheRedaction) {
  const std::string dir = newCadastre();
  {
    TestCadaster cadaster;
    CSDDocs docs(&cadaster);
    cadaster.Open(dir, 0);
    addRight(dir, addDoc(docs, "earlier"));
    addDoc(docs, "left alone");  // added, then the sheet failed before its right
    docs.EndTransaction(existing({}));
    EXPECT_EQ(docNumbersOf(dir), (std::set<std::string>{"earlier"}));
    EXPECT_EQ(cadaster.Journal().pending(), 0u);
  }
  // Dies between adding a document and the right that names it.
  ASSERT_NO_FATAL_FAILURE(RunAndKill([&] {
    TestCadaster cadaster;
    CSDDocs docs(&cadaster);
    cadaster.Open(dir, 0);
    addRight(dir, addDoc(docs, "named"));
    addDoc(docs, "orphan");
  }));
  EXPECT_EQ(docNumbersOf(dir), (std::set<std::string>{"earlier", "named", "orphan"}));

  TestCadaster cadaster;
  CSDDocs docs(&cadaster);
  cadaster.SetPrimitiveLookup(existing({}));
  cadaster.Open(dir, 0);
  EXPECT_EQ(docNumbersOf(dir), (std::set<std::string>{"earlier", "named"}));
  EXPECT_TRUE(journals(dir).empty());
}

TEST_F(RedactionLogTest, JournalOfALiveSessionIsLeftAlone) {
  const std::string dir = newCadastre();
  TestCadaster editing;
  LoggedProperties imoti(&editing);
  editing.Open(dir, 0);
  imoti.Add(1);

  TestCadaster other;  // another workstation opening the same folder meanwhile
  LoggedProperties otherImoti(&other);
  other.SetPrimitiveLookup(existing({}));
  other.Open(dir, 1);
  EXPECT_EQ(grIdsOf(dir), (std::set<int>{1}));
  EXPECT_EQ(journals(dir).size(), 1u);
}

TEST_F(RedactionLogTest, WithoutALookupTheJournalWaitsForALaterOpen) {
  const std::string dir = newCadastre();
  {
    TestCadaster cadaster;
    LoggedProperties imoti(&cadaster);
    cadaster.Open(dir, 0);
    imoti.Add(1);
    cadaster.Close();  // closed in the middle of a redaction: the journal stays
  }
  ASSERT_EQ(journals(dir).size(), 1u);
  TestCadaster blind;
  LoggedProperties blindImoti(&blind);
  blind.Open(dir, 0);
  EXPECT_EQ(journals(dir).size(), 1u);
  blind.SetPrimitiveLookup(existing({}));
  blind.Open(dir, 0);
  EXPECT_TRUE(journals(dir).empty());
  EXPECT_TRUE(grIdsOf(dir).empty());
}

TEST_F(RedactionLogTest, JournalNamesOnlyTablesOfTheDatabase) {
  const std::string dir = newCadastre();
  {
    db::Table persons(db::Database::open(dir), "Persons");
    persons.open();
    persons.append();
    persons.fieldByName("Person").setString("1");
    persons.post();
  }
  std::ofstream(dir + "Redaction.planted.log") << "I Persons 1 1 0\nI IMOTI;DROP 1 1 0\n";
  TestCadaster cadaster;
  LoggedProperties imoti(&cadaster);
  cadaster.SetPrimitiveLookup(existing({}));
  cadaster.Open(dir, 0);
  db::Query q(db::Database::open(dir), "SELECT COUNT(*) FROM Persons");
  q.open();
  EXPECT_EQ(q.field(0).asInt(), 1);
}

TEST_F(RedactionLogTest, JournalLinesCutOffOrClearedLeaveNothingPending) {
  using semantic::RedactionJournal;
  const auto entries =
      RedactionJournal::parse("I IMOTI 5 6 0\nD IMOTI 7 8 0\nI GEOSETS 1 2 0\nC I IMOTI\nI IMOTI 9 10 2\nD IMOTI 11");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].log, semantic::LogKind::Delete);
  EXPECT_EQ(entries[0].id, 7);
  EXPECT_EQ(entries[1].table, "GEOSETS");
  EXPECT_EQ(entries[2].id, 9);
  EXPECT_EQ(entries[2].kind, 2);
}

TEST_F(RedactionLogTest, FailedAddLeavesNeitherRowNorLogEntry) {
  const std::string dir = newCadastre();
  TestCadaster cadaster;
  LoggedProperties imoti(&cadaster);
  cadaster.Open(dir, 0);
  imoti.Add(1);
  EXPECT_THROW(imoti.Add(1), std::exception);  // the same number again: key violation
  EXPECT_EQ(imoti.InsertLog().size(), 1u);
  EXPECT_EQ(grIdsOf(dir), (std::set<int>{1}));
}

}  // namespace redaction_log_test
