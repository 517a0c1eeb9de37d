// Documents, orders and property history: share counts decide update or copy, with the user's
// answer injected; a history link is replaced whole.
#include <gtest/gtest.h>

#include "app/core/semantic/cadastre/sd_history.h"
#include "app/core/semantic/cadastre/sd_zapovedi.h"
#include "imoti_fixture.h"

namespace docs_test {

// The questions asked, answered with `answer`.
struct ScriptedAnswer {
  bool answer = false;
  std::vector<std::string> asked;
  semantic::AskYesNo ask() {
    // The callback captures this, so the object has to outlive the store it is given to. It reads
    // answer at the time of the question, so a test can change the answer after SetQuestion.
    return [this](const std::string& caption, const std::string&) {
      asked.push_back(caption);
      return answer;
    };
  }
};

TEST_F(ImotiTest, DocumentShareCounts) {
  const int once = addDoc("1"), twice = addDoc("2"), orphan = addDoc("3"), regAndEnd = addDoc("4");
  // This is the first use of the document; the second is the ENDDOC of an easement below. Uses are
  // therefore added up across tables and across the columns for registration and end.
  const int right = addRight(1, twice);
  insert("OGR", {{"IMOT_ID", 1}, {"REGDOC", once}});
  insert("SERVITUTI", {{"IMOT_ID", 1}, {"ENDDOC", twice}});
  insert("PRAVA", {{"IMOT_ID", 2}, {"PERSON_ID", 1}, {"REGDOC", regAndEnd}, {"ENDDOC", regAndEnd}, {"REGDATE", 1.0}});
  EXPECT_EQ(docs.IsDocShared(once), semantic::kUsedOnce);
  EXPECT_EQ(docs.IsDocShared(twice), semantic::kShared);
  EXPECT_EQ(docs.IsDocShared(orphan), semantic::kUnused);
  EXPECT_EQ(docs.IsDocShared(regAndEnd), semantic::kUsedOnce);  // one row naming it twice
  (void)right;
  // Of the four documents only orphan is named by no row. Deleting it returns 1, and a second pass
  // finds nothing left and returns 0.
  EXPECT_EQ(docs.QueryUnusedDocs()->recordCount(), 1);
  EXPECT_EQ(docs.DeleteUnusedDocs(), 1);
  EXPECT_EQ(docs.DeleteUnusedDocs(), 0);
  TSDDocData d;
  try {
    docs.GetDoc(orphan, d);
    FAIL();
  } catch (const ESemanticData& error) {
    EXPECT_EQ(error.what(), "Не е намарен документ с id = " + std::to_string(orphan));
  }
}

TEST_F(ImotiTest, SharedDocumentIsEditedInPlaceOrCopiedAsTheUserSays) {
  ScriptedAnswer user;
  docs.SetQuestion(user.ask());
  TSDDocData original;
  original.docnum = "№ 15";
  original.comment = "нотариален акт";
  // Two documents with equal contents get separate rows. That is why single, with one right naming
  // it, can be edited below without a question.
  const int single = docs.AddDoc(original), shared = docs.AddDoc(original);
  addRight(1, single);
  addRight(1, shared);
  addRight(2, shared);

  TSDDocData changed = original;
  changed.comment = "поправен";
  EXPECT_EQ(docs.UpdateDoc(single, changed), single);  // one use: no question
  EXPECT_TRUE(user.asked.empty());

  user.answer = false;
  // On a "no" the changed contents go into a new document and its id is returned. A caller has to
  // keep the returned id, since it may differ from the one passed in.
  const int copy = docs.UpdateDoc(shared, changed);
  EXPECT_NE(copy, shared);
  EXPECT_EQ(user.asked, std::vector<std::string>{"Оновяване на документ"});
  TSDDocData read;
  docs.GetDoc(shared, read);
  EXPECT_EQ(read, original);  // the other uses keep the old document
  docs.GetDoc(copy, read);
  EXPECT_EQ(read, changed);

  user.answer = true;
  // On a "yes" the document is rewritten in place and keeps its id, so both rights that name it
  // now show the new contents.
  EXPECT_EQ(docs.UpdateDoc(shared, changed), shared);
  docs.GetDoc(shared, read);
  EXPECT_EQ(read, changed);
}

TEST_F(ImotiTest, OrdersShareCountsAndEmptyEndDate) {
  CSDZapovedi orders(&cadaster);
  ScriptedAnswer user;
  orders.SetQuestion(user.ask());
  TSDCadZapovedData order;
  order.zapnum = "РД-18-1";
  order.zapdate = 44000;
  const int id = orders.AddZapoved(order);
  // The empty end date is stored as NULL and not as 0, and reads back as empty in the comparison
  // below.
  EXPECT_EQ(count("SELECT COUNT(*) FROM Zapovedi WHERE ENDDATE IS NULL"), 1);
  TSDCadZapovedData read;
  orders.GetZapoved(id, read);
  EXPECT_EQ(read, order);
  EXPECT_EQ(orders.IsZapovedShared(id), semantic::kUnused);

  TSDImotPozemlenData land;
  // The cast assigns the part common to all properties and leaves the fields of the land data as
  // they are.
  static_cast<TSDImotCommonData&>(land) = number(1, 1);
  land.regdoc = id;
  imoti.EditImotPozemlen(imoti.AddImot(land, 1), land, false);
  // Replacing the common part again keeps regdoc, so the second property names the same order and
  // its count rises from unused to shared.
  static_cast<TSDImotCommonData&>(land) = number(1, 2);
  imoti.EditImotPozemlen(imoti.AddImot(land, 2), land, false);
  EXPECT_EQ(orders.IsZapovedShared(id), semantic::kShared);

  TSDCadZapovedData ended = order;
  ended.enddate.Set(45000);
  // user.answer is still false, so the shared order is copied: the old one keeps its empty end
  // date and only the copy carries 45000.
  const int copy = orders.UpdateZapoved(id, ended);
  EXPECT_NE(copy, id);
  EXPECT_EQ(user.asked, std::vector<std::string>{"Оновяване на заповед"});
  orders.GetZapoved(id, read);
  EXPECT_TRUE(read.enddate.IsEmpty());
  orders.GetZapoved(copy, read);
  EXPECT_EQ(read.enddate, OptionalDate(45000));

  const std::string before = dump();
  try {
    orders.EditZapoved(7777, order);
    FAIL();
  } catch (const ESemanticData& error) {
    // The outer message names the operation and the id, and the cause is appended after the colon.
    EXPECT_STREQ(error.what(), "Грешка при редактиране на заповед номер 7777: Не е намерена заповед с ID = 7777");
  }
  orders.EndTransaction([](int, int) { return false; });
  EXPECT_EQ(dump(), before);
}

TEST_F(ImotiTest, HistoryLinkIsReplacedWhole) {
  CSDHistory history(&cadaster);
  TSDHistoryData link;
  link.imot_id1 = 5;
  link.imot_id2 = 9;
  link.histype = 1;
  const int first = history.AddHistory(link);
  link.histype = 2;
  // The same pair of properties with another type replaces the earlier link: one row remains, with
  // type 2 and a new id. An id kept from the first call is no longer valid.
  const int second = history.AddHistory(link);
  EXPECT_NE(first, second);
  EXPECT_EQ(count("SELECT COUNT(*) FROM HISTORY"), 1);
  EXPECT_EQ(count("SELECT HISTYPE FROM HISTORY"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM HISTORY WHERE REGDATE IS NULL AND REGDOC IS NULL"), 1);
  // The direction of the link is part of its identity: 9 to 5 does not replace 5 to 9, so two rows
  // remain.
  std::swap(link.imot_id1, link.imot_id2);
  history.AddHistory(link);
  EXPECT_EQ(count("SELECT COUNT(*) FROM HISTORY"), 2);
}

}  // namespace docs_test
