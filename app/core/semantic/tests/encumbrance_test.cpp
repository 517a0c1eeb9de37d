// Restrictions and easements: key violations, empty values, and deletes that take the documents
// nothing else uses, one row or every row of a property, all or nothing.
#include <gtest/gtest.h>

#include "app/core/semantic/cadastre/sd_ogr.h"
#include "app/core/semantic/cadastre/sd_servituti.h"
#include "imoti_fixture.h"

namespace encumbrance_test {

class EncumbranceTest : public ImotiTest {
protected:
  // Equal arguments give rows with equal keys, which the tests use to provoke violations. A
  // different regdate is enough to make a second row acceptable.
  TSDOgrData restriction(std::int32_t imot, std::int32_t regdoc, double regdate = 45000) {
    TSDOgrData d;
    d.imot_id = imot;
    d.ogrtype.Set(3);
    d.regdate.Set(regdate);
    d.regdoc = regdoc;
    return d;
  }
  // The main property goes to imot_id and the subordinate one to imot_id1; the deletes and lists
  // below depend on which side a property stands.
  TSDServData easement(std::int32_t main, std::int32_t subordinate, std::int32_t regdoc, double regdate = 45000) {
    TSDServData d;
    d.imot_id = main;
    d.imot_id1 = subordinate;
    d.servtype.Set(1);
    d.regdate.Set(regdate);
    d.regdoc = regdoc;
    return d;
  }
  bool docExists(std::int32_t id) { return count("SELECT COUNT(*) FROM DOCS WHERE ID = :id", {{"id", id}}) == 1; }

  CSDOgr ogr{&cadaster};
  CSDServituti servituti{&cadaster};
};

TEST_F(EncumbranceTest, RepeatedRowsAreRefusedAndEmptyValuesStayEmpty) {
  const std::int32_t doc = addDoc("заповед");
  const std::int32_t id = ogr.AddOgr(restriction(1, doc));
  EXPECT_THROW(ogr.AddOgr(restriction(1, doc)), ESDOgrKeyViolation);
  const std::int32_t serv = servituti.AddServitut(easement(1, 2, doc));
  try {
    servituti.AddServitut(easement(1, 2, doc));
    FAIL();
  } catch (const ESDServKeyViolation& e) {
    EXPECT_STREQ(e.what(), "Вече съществува такъв сервитут.");
  }
  // One day later than the first row, so it is accepted. The edit that follows moves it back to
  // 45000, where it would equal the first row, and is refused under the same rule as an insertion.
  const std::int32_t second = ogr.AddOgr(restriction(1, doc, 45001));
  EXPECT_THROW(ogr.EditOgr(second, restriction(1, doc)), ESDOgrKeyViolation);
  EXPECT_EQ(count("SELECT COUNT(*) FROM OGR"), 2);

  TSDOgrData o;
  ogr.GetOgr(id, o);
  // The comparison covers the whole structure, so fields that were not set have to come back
  // unset. An enddoc of 0 means that there is no closing document.
  EXPECT_EQ(o, restriction(1, doc));
  EXPECT_EQ(o.enddoc, 0);
  EXPECT_TRUE(o.status.IsEmpty());
  TSDServData s;
  servituti.GetServitut(serv, s);
  EXPECT_TRUE(s.width.IsEmpty());
  EXPECT_TRUE(s.area.IsEmpty());
  // Unset width and area are stored as NULL, which keeps them distinct from a measured zero.
  EXPECT_EQ(count("SELECT COUNT(*) FROM SERVITUTI WHERE WIDTH IS NULL AND AREA IS NULL"), 1);
  s.width.Set(3.5);
  servituti.EditServitut(serv, s);
  servituti.GetServitut(serv, s);
  EXPECT_EQ(s.width.Value(), 3.5);
  try {
    ogr.GetOgr(999, o);
    FAIL();
  } catch (const ESemanticData& e) {
    EXPECT_STREQ(e.what(), "Не е намерено ограничение  с ID = 999");
  }
  EXPECT_THROW(servituti.EditServitut(999, s), ESemanticData);
}

TEST_F(EncumbranceTest, DeletingARowTakesItsDocumentsWhenNothingElseUsesThem) {
  const std::int32_t reg = addDoc("общ документ"), end = addDoc("отмяна");
  TSDServData a = easement(1, 2, reg), b = easement(1, 3, reg);
  // Both easements name both documents, so the first deletion leaves one use of each and the
  // documents stay. They go with the second.
  a.enddoc = b.enddoc = end;
  const std::int32_t first = servituti.AddServitut(a);
  const std::int32_t second = servituti.AddServitut(b);
  servituti.DeleteServitut(first);
  EXPECT_TRUE(docExists(reg));
  EXPECT_TRUE(docExists(end));
  servituti.DeleteServitut(second);
  EXPECT_FALSE(docExists(reg));
  EXPECT_FALSE(docExists(end));

  const std::int32_t own = addDoc("свой"), used = addDoc("и от право");
  TSDOgrData o = restriction(1, own);
  o.enddoc = used;
  // The right is a use in another table. It keeps this document alive when the restriction goes,
  // while own has no other use and is deleted with the row.
  addRight(1, used);
  ogr.DeleteOgr(ogr.AddOgr(o));
  EXPECT_FALSE(docExists(own));
  EXPECT_TRUE(docExists(used));
  EXPECT_EQ(count("SELECT COUNT(*) FROM OGR"), 0);
}

TEST_F(EncumbranceTest, DeletingEveryRowOfAProperty) {
  const std::int32_t doc = addDoc("акт");
  ogr.AddOgr(restriction(1, doc));
  // The same document as in the row above. It may go only once both rows are deleted, so the count
  // of uses has to be taken again as the rows disappear.
  ogr.AddOgr(restriction(1, doc, 45002));
  ogr.AddOgr(restriction(2, addDoc("друг")));
  servituti.AddServitut(easement(1, 2, addDoc("главен")));
  servituti.AddServitut(easement(3, 1, addDoc("подчинен")));
  servituti.AddServitut(easement(3, 2, addDoc("чужд")));
  ogr.DeleteOgrOfImot(1);
  servituti.DeleteServitutiOfImot(1);
  // Property 1 is the main one in one easement and the subordinate one in another. Both calls are
  // needed to clear it, and the easement between 3 and 2 stays.
  servituti.DeleteServitutiOfImot1(1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM OGR"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM SERVITUTI"), 1);
  EXPECT_FALSE(docExists(doc));
  EXPECT_EQ(count("SELECT COUNT(*) FROM DOCS"), 2);  // "друг" and "чужд"
}

TEST_F(EncumbranceTest, FailedDeleteLeavesRowsAndDocumentsAsBefore) {
  const std::int32_t one = ogr.AddOgr(restriction(1, addDoc("първи")));
  ogr.AddOgr(restriction(1, addDoc("втори"), 45001));
  // The trigger refuses to delete the document "втори" only, so the failure comes when the first
  // row and its document have already been removed.
  addTrigger(
      "CREATE TRIGGER fail BEFORE DELETE ON DOCS WHEN OLD.DOCNUM = 'втори'"
      " BEGIN SELECT RAISE(ABORT, 'disk'); END");
  const std::string before = dump();
  EXPECT_THROW(ogr.DeleteOgrOfImot(1), ESemanticData);  // the second row fails after the first went
  // The first restriction and its document have to be back: the deletion of all rows is one unit
  // and not a series of independent ones.
  EXPECT_EQ(dump(), before);
  ogr.DeleteOgr(one);  // a row whose documents can go goes alone
  EXPECT_EQ(count("SELECT COUNT(*) FROM OGR"), 1);
}

TEST_F(EncumbranceTest, ListsOfAPropertyLeaveOutRowsWithoutTheirDocument) {
  TSDDocData d;
  d.doctype = 7;
  const std::int32_t doc = docs.AddDoc(d);
  ogr.AddOgr(restriction(1, doc, 45005));
  // AddOgr accepts an id that belongs to no document, so such a row can exist and the list has to
  // cope with it.
  ogr.AddOgr(restriction(1, doc + 100, 45001));  // its document is missing
  servituti.AddServitut(easement(1, 2, doc));
  servituti.AddServitut(easement(2, 1, doc));  // the property is subordinate there
  auto q = ogr.QueryOgrOfImot(1);
  // Two restrictions belong to property 1 and one is listed. The one without a document drops out,
  // although its date is the earlier.
  ASSERT_EQ(q->recordCount(), 1);
  EXPECT_EQ(q->fieldByName("regdoctype").asInt(), 7);
  EXPECT_EQ(servituti.QueryServitutiOfImot(1)->recordCount(), 1);
}

}  // namespace encumbrance_test
