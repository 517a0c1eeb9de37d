// The save of a record sheet's documents with its row, on the cadastre of a real map: how each
// document is to be written, asked before any write, and all of it undone when the row fails.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/gui/semantic/cadastre/doc_save.h"
#include "app/gui/semantic/tests/prava_sheets_fixture.h"

namespace doc_save_test {

using docsave::TDocWrite;
using semwin_test::PravaSheetsTest;

// Follows documents through the two stages of a save: planning, which counts a document's uses and
// may ask the user, and writing, which carries out the plans and then calls the row's callback
// with the resulting IDs. The first test covers the choice of add, edit or copy, then runs the
// same plans once with a row that throws and once with one that succeeds. The second covers a row
// that may have no document at all. Plans are made before anything is written, so a question is
// never put in the middle of a save.
TEST_F(PravaSheetsTest, DocumentsArePlannedByTheirUsesAndWrittenWithTheirRowOrNotAtAll) {
  const std::int32_t once = AddDoc("един"), shared = AddDoc("общ"), unused = AddDoc("никой");
  // These rights set the number of uses: one for once, two for shared and none for unused. Only
  // the count of two leads to a question.
  AddRight(land, ivan, 1, 2.0, once);
  AddRight(land, maria, 1, 2.0, shared);
  AddRight(building, maria, 1, 2.0, shared);
  TSDDocData changed;
  changed.docnum = "ново";
  std::vector<std::string> asked;
  const auto answer = [&](bool yes) {
    // asked is captured by reference to collect the captions, but yes must be copied, since it is
    // a parameter of the outer lambda and is gone when the inner one runs.
    return [&asked, yes](const std::string& caption, const std::string&) {
      asked.push_back(caption);
      return yes;
    };
  };
  struct Case {
    std::int32_t id;
    bool yes;
    TDocWrite::Kind kind;
    bool asks;
  };
  // The single-use and unused documents get an answer of No and are still planned as edits, so the
  // answer was not consulted. For the shared one, Yes changes it for all its users, while No makes
  // a copy.
  for (const Case c : {Case{0, true, TDocWrite::kAdd, false}, Case{once, false, TDocWrite::kEdit, false},
                       Case{unused, false, TDocWrite::kEdit, false}, Case{shared, true, TDocWrite::kEdit, true},
                       Case{shared, false, TDocWrite::kCopy, true}}) {
    SCOPED_TRACE(c.id);
    asked.clear();
    const TDocWrite plan = docsave::PlanDocWrite(Cadaster().Docs(), c.id, changed, answer(c.yes));
    EXPECT_EQ(plan.kind, c.kind);
    EXPECT_EQ(plan.id, c.id);
    EXPECT_EQ(asked, c.asks ? std::vector<std::string>{"Оновяване на документ"} : std::vector<std::string>{});
  }

  // Two documents and a row that fails: nothing stays, neither the copy nor the change.
  const long long docs = Count("DOCS");
  // The first plan needs no answer because its document has one use. The second is answered No, so
  // it is a copy and would add a row to DOCS.
  const std::vector<TDocWrite> plans = {docsave::PlanDocWrite(Cadaster().Docs(), once, changed),
                                        docsave::PlanDocWrite(Cadaster().Docs(), shared, changed, answer(false))};
  // The callback runs after the documents are written, as it receives their IDs. Its exception
  // must undo them and still reach the caller.
  EXPECT_THROW(docsave::SaveDocsAndRow(Cadaster(), plans, [](const auto&) { throw std::runtime_error("ред"); }),
               std::runtime_error);
  TSDDocData stored;
  // The edit and the copy leave different traces: the old number shows that the edit was undone,
  // the unchanged count that the copy was.
  Cadaster().Docs().GetDoc(once, stored);
  EXPECT_EQ(stored.docnum, "един");
  EXPECT_EQ(Count("DOCS"), docs);

  // The same with a row that is written: the IDs in the plans' order, the row given them.
  std::vector<std::int32_t> given;
  // The same plans are used again, so the failed attempt must not have altered them.
  const std::vector<std::int32_t> ids =
      docsave::SaveDocsAndRow(Cadaster(), plans, [&](const std::vector<std::int32_t>& docIds) { given = docIds; });
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids, given);
  EXPECT_EQ(ids[0], once);
  EXPECT_NE(ids[1], shared) << "the copy";
  Cadaster().Docs().GetDoc(once, stored);
  EXPECT_EQ(stored.docnum, "ново");
  Cadaster().Docs().GetDoc(shared, stored);
  EXPECT_EQ(stored.docnum, "общ") << "the others keep theirs";
  // One more and not two, because the single-use document was changed in place.
  EXPECT_EQ(Count("DOCS"), docs + 1);
}

TEST_F(PravaSheetsTest, AStoredRowWithoutADocumentGetsOneOnlyWhenTheUserEnteredOne) {
  const std::int32_t once = AddDoc("един");
  AddRight(land, ivan, 1, 2.0, once);
  TSDDocData typed;
  typed.docnum = "ново";
  struct Case {
    const char* what;
    std::int32_t id;
    bool entered;
    TDocWrite::Kind kind;
    long long added;
  };
  // Whether the user entered anything matters only while the row has no document. With an ID of
  // its own the plan is an edit in both cases.
  for (const Case c : {Case{"none, none entered", 0, false, TDocWrite::kNone, 0},
                       Case{"none, one entered", 0, true, TDocWrite::kAdd, 1},
                       Case{"its own, none entered", once, false, TDocWrite::kEdit, 0},
                       Case{"its own, changed", once, true, TDocWrite::kEdit, 0}}) {
    SCOPED_TRACE(c.what);
    const TDocWrite plan = docsave::PlanRowDoc(Cadaster().Docs(), c.id, c.entered, typed);
    EXPECT_EQ(plan.kind, c.kind);
    // Counted anew in each turn, because the second case leaves a document behind.
    const long long docs = Count("DOCS");
    std::vector<std::int32_t> given;
    const std::vector<std::int32_t> ids =
        docsave::SaveDocsAndRow(Cadaster(), {plan}, [&](const std::vector<std::int32_t>& docIds) { given = docIds; });
    EXPECT_EQ(ids, given);
    // A plan of kNone still takes its place in the list, with ID 0, so the IDs stay aligned with
    // the plans and the callback can rely on the position.
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0] == 0, c.kind == TDocWrite::kNone) << "the row keeps no document only when none was written";
    EXPECT_EQ(Count("DOCS"), docs + c.added);
  }
}

}  // namespace doc_save_test
