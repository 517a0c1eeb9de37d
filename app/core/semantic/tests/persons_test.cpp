// The owners table: records with Cyrillic text, the owner number (never in a message), exact
// lookups, case-free name searches with bound values, owners without rights, the address text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/core/semantic/cadastre/post_code_clf.h"
#include "app/core/semantic/cadastre/sd_persons.h"
#include "app/core/semantic/cadastre/sd_rechnik.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "imoti_fixture.h"

namespace persons_test {

// Tests how CSDPersons stores, finds and deletes owners, and how an owner's address becomes text.
// Records are written through the class on the cadastre of ImotiTest and checked by reading them
// back, by SQL or by comparing dumps. PersonAddressTest adds what the address text draws on: a
// postal code table and the dictionaries of localities and streets. The owner number is personal
// data, so the tests also search the error messages to see that it does not appear in them.
constexpr const char* kEgn = "7501014523";

// The least that makes an acceptable owner: a number and a name. Tests set further fields on the
// result when they need them.
TSDPersonData owner(const char* number, const char* name) {
  TSDPersonData d;
  d.person = number;
  d.name = name;
  return d;
}

class PersonsTest : public ImotiTest {
protected:
  CSDPersons persons{&cadaster};
};

TEST_F(PersonsTest, OwnerRoundTripsWithCyrillicText) {
  TSDPersonData d = owner(kEgn, "Мария Иванова-Петрова");
  d.subtype = 2;
  d.country = "BG";
  d.eknm = "68134";
  d.zip = 1000;
  d.mestnost = 3;
  d.ulic = 4;
  d.addrnum = "12А";
  d.addrblok = "215";
  d.addrvhod = "Б";
  d.addret = 4;
  d.addrap = "17";
  d.fulladdr = "ж.к. Младост, бл. 215";
  d.tel = "+359 2 123";
  d.email = "мария@пример.бг";
  d.dead = true;
  d.vnum = "Ц-1";
  d.proizhod = 5;
  d.comment = "наследник по закон \"първи ред\"";
  d.sperson = 0;
  d.firmreg = "ф.д. 12/2001";
  const std::int32_t id = persons.AddPerson(d);
  TSDPersonData back;
  persons.GetPerson(id, back);
  // Comparing whole records catches a field that is lost in writing or in reading without naming
  // each one.
  EXPECT_EQ(back, d);
  d.name = "Мария Петрова";
  // A field emptied by an edit must replace the old value, not leave it standing.
  d.eknm.clear();
  persons.EditPerson(id, d);
  persons.GetPerson(id, back);
  EXPECT_EQ(back, d);
  EXPECT_THROW(persons.GetPerson(id + 1, back), ESemanticData);
}

TEST_F(PersonsTest, NumberIsRequiredUniqueAndNeverNamedInAMessage) {
  try {
    // A number made of spaces counts as empty and is refused before anything is stored, as the
    // count of 0 shows.
    persons.AddPerson(owner("   ", "Без номер"));
    FAIL();
  } catch (const ESemanticData& e) {
    EXPECT_STREQ(e.what(), "Грешка при добавяне на нов собственик: Празно ЕГН/БУЛСТАТ на собсвеник");
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM Persons"), 0);
  const std::int32_t id = persons.AddPerson(owner(kEgn, "Иван"));
  const std::string before = dump();
  try {
    persons.AddPerson(owner(kEgn, "Друг Иван"));
    FAIL();
  } catch (const ESDPersonKeyViolation& e) {
    EXPECT_STREQ(e.what(), "Вече съществува собственик с този номер.");
  }
  const std::int32_t other = persons.AddPerson(owner("8002020000", "Петър"));
  // Taking over another owner's number by an edit breaks the same rule as adding it twice, and
  // gives the same exception.
  EXPECT_THROW(persons.EditPerson(other, owner(kEgn, "Петър")), ESDPersonKeyViolation);
  // Removing the second owner brings the table back to what the first dump recorded. Equal dumps
  // then show that neither refused write touched the first owner.
  semantic::execSql(database(), "DELETE FROM Persons WHERE ID = :id", {{"id", other}});
  EXPECT_EQ(dump(), before);

  // A failure of the engine while writing: the number stays out of the text.
  addTrigger("CREATE TRIGGER fail BEFORE UPDATE ON Persons BEGIN SELECT RAISE(ABORT, 'disk'); END");
  // The triggers make the engine reject the writes, so the errors come from below the class's own
  // checks, where a message could easily carry the bound values along.
  addTrigger("CREATE TRIGGER failAdd BEFORE INSERT ON Persons BEGIN SELECT RAISE(ABORT, 'disk'); END");
  for (auto write : {std::function<void()>([&] { persons.EditPerson(id, owner(kEgn, "Иван")); }),
                     std::function<void()>([&] { persons.AddPerson(owner("6903030000", "Трети")); })}) {
    try {
      write();
      FAIL();
    } catch (const ESemanticData& e) {
      EXPECT_EQ(std::string(e.what()).find(kEgn), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find("6903030000"), std::string::npos) << e.what();
    }
  }
}

TEST_F(PersonsTest, LookupsByNumberAreExactAndByNameIgnoreLetterCase) {
  const std::int32_t company = persons.AddPerson(owner("BG121", "ЕТ „О'Нийл“ 100%"));
  persons.AddPerson(owner("8001010000", "ИВАН Петров"));
  persons.AddPerson(owner("8001010001", "иванка Стоянова"));
  std::int32_t id = -1;
  EXPECT_TRUE(persons.FindPersonByNumber("BG121", id));
  EXPECT_EQ(id, company);
  // The start value -1 lets the test see that a failed lookup leaves the caller's id as it was.
  id = -1;
  // Lookup by number takes the text literally: other letter case, a space at the end or just the
  // beginning of the number are all misses.
  EXPECT_FALSE(persons.FindPersonByNumber("bg121", id));
  EXPECT_FALSE(persons.FindPersonByNumber("BG121 ", id));
  EXPECT_FALSE(persons.FindPersonByNumber("BG12", id));
  EXPECT_EQ(id, -1);

  EXPECT_EQ(persons.QueryPersonsByNumber("BG121")->recordCount(), 1);
  EXPECT_EQ(persons.QueryPersonsByNumber("' OR '1'='1")->recordCount(), 0);
  // Finds both the name in capitals and the longer name that begins with the same letters: a
  // search by name matches part of the text and ignores case in Cyrillic too.
  EXPECT_EQ(persons.QueryPersonsByName("иван")->recordCount(), 2);
  EXPECT_EQ(persons.QueryPersonsByName("о'нийл")->recordCount(), 1);
  EXPECT_EQ(persons.QueryPersonsByName("100%")->recordCount(), 1);
  // The user's text is matched as typed: % and _ are no wildcards.
  persons.AddPerson(owner("8001010002", "Иван_Иванов"));
  // Each pair is a typed text and the names it must find. As a wildcard, % alone would match every
  // owner, but here it finds just the name that contains the sign.
  for (const auto& [text, names] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"И%П", {}},
           {"н_и", {"Иван_Иванов"}},
           {"%", {"ЕТ „О'Нийл“ 100%"}},
           {"\\", {}},
           {"ван", {"ИВАН Петров", "Иван_Иванов", "иванка Стоянова"}}}) {
    auto found = persons.QueryPersonsByName(text);
    std::vector<std::string> got;
    for (found->first(); !found->eof(); found->next()) got.push_back(found->fieldByName("Name").asString());
    // Sorting makes the check independent of the query's order. The expected names are therefore
    // in byte order, where Cyrillic capitals come before small letters.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, names) << text;
  }
  auto list = persons.QueryPersonList();
  ASSERT_EQ(list->recordCount(), 4);
  // The list stands on its first row without a call to first(). That row is not the owner added
  // first, whose number begins with letters.
  EXPECT_EQ(list->fieldByName("Person").asString(), "8001010000");
}

TEST_F(PersonsTest, OwnersWithoutRightsAreListedAndDeleted) {
  const std::int32_t holder = persons.AddPerson(owner("1", "С право"));
  const std::int32_t idle = persons.AddPerson(owner("2", "Без право"));
  const std::int32_t founder = persons.AddPerson(owner("3", "Собственик на фирма"));
  TSDPersonData firm = owner("4", "Фирма");
  // The firm refers to its founder through sperson. That reference alone must protect the founder,
  // who holds no right.
  firm.sperson = founder;
  const std::int32_t company = persons.AddPerson(firm);
  addRight(1, addDoc("акт"), 45000, std::nullopt, holder);
  addRight(1, addDoc("акт 2"), 45000, std::nullopt, company);
  // The query lists both the idle owner and the founder, while the deletion removes 1: having no
  // rights is enough to be listed but not to be deleted.
  EXPECT_EQ(persons.QueryPersonsWithoutPrava()->recordCount(), 2);
  EXPECT_EQ(persons.DeletePersonsWithoutPrava(), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Persons WHERE ID = :id", {{"id", idle}}), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Persons WHERE ID = :id", {{"id", founder}}), 1);  // named by the firm
  // A second run finds nothing to remove, although the founder still has no rights.
  EXPECT_EQ(persons.DeletePersonsWithoutPrava(), 0);
}

// Adds one postal code, 1000, that leads to the EKATTE and name of the town, and one entry in each
// dictionary. The address tests vary an owner around these.
class PersonAddressTest : public PersonsTest {
protected:
  void SetUp() override {
    PersonsTest::SetUp();
    auto clf = db::Database::open(folder("Clf"));
    std::filesystem::create_directories(folder("Clf"));
    clf->createTable(
        "PCODE",
        {{"POSTCODE", db::FieldType::Integer}, {"EKATTE", db::FieldType::Integer}, {"NAME", db::FieldType::String, 40}},
        {{"PCODEINDEX", {"POSTCODE"}}, {"EKATTEINDEX", {"EKATTE"}}});
    db::Table t(clf, "PCODE");
    t.open();
    t.append();
    t.fieldByName("POSTCODE").setInt(1000);
    t.fieldByName("EKATTE").setInt(kSofia);
    t.fieldByName("NAME").setString("гр. София");
    t.post();
    locality = localities.AddRechnik({kSofia, 1, "кв.", "Лозенец"});
    street = streets.AddRechnik({kSofia, 1, "ул.", "Тих"});
  }

  // Both dictionaries are the same class on one cadastre, and the kind given here decides which
  // entries each one serves. The ids they return are what an owner stores.
  CSDRechnik localities{&cadaster, CSDRechnik::kLocalities};
  CSDRechnik streets{&cadaster, CSDRechnik::kStreets};
  std::int32_t locality = 0, street = 0;
};

TEST_F(PersonAddressTest, AddressTextByItsParts) {
  CPostCodeClf postCodes(folder("Clf"));
  // Each case starts from an owner with a full address, changes what its name says, and gives the
  // text expected afterwards.
  struct Case {
    const char* name;
    std::function<void(TSDPersonData&)> change;
    const char* expected;
  };
  // The spacing is exact. The place and each dictionary entry end with a space and the number
  // brings one in front, hence two before the number sign. An entry of none still leaves its
  // space: without locality and street there are 1 + 1 + 1 + 1 = 4. An EKATTE of "0" falls back on
  // the postal code, an unknown one does not, and a locality id missing from the dictionary
  // empties the whole text.
  const Case cases[] = {
      {"every part", [](TSDPersonData&) {}, "гр. София кв.Лозенец ул.Тих  № 5 бл. 12 вх. А ет. 3 ап. 9"},
      {"zeros are no parts",
       [](TSDPersonData& d) {
         d.addrnum = d.addrblok = d.addrvhod = d.addrap = "0";
         d.addret = 0;
       },
       "гр. София кв.Лозенец ул.Тих "},
      {"place from the postal code", [](TSDPersonData& d) { d.eknm = "0"; },
       "гр. София кв.Лозенец ул.Тих  № 5 бл. 12 вх. А ет. 3 ап. 9"},
      {"an unknown EKATTE code gives no place", [](TSDPersonData& d) { d.eknm = "99999"; },
       "кв.Лозенец ул.Тих  № 5 бл. 12 вх. А ет. 3 ап. 9"},
      {"no locality or street", [](TSDPersonData& d) { d.mestnost = d.ulic = 0; },
       "гр. София    № 5 бл. 12 вх. А ет. 3 ап. 9"},
      {"a locality missing from the dictionary", [](TSDPersonData& d) { d.mestnost = 999; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The record is built anew on each pass, so the change made by one case cannot reach the next.
    TSDPersonData d = owner(kEgn, "Иван");
    d.eknm = std::to_string(kSofia);
    d.zip = 1000;
    d.mestnost = locality;
    d.ulic = street;
    d.addrnum = "5";
    d.addrblok = "12";
    d.addrvhod = "А";
    d.addret = 3;
    d.addrap = "9";
    c.change(d);
    EXPECT_EQ(CSDPersons::GetAddressText(d, localities, streets, &postCodes), c.expected);
  }
}

// An owner's locality and street of none are null, as deleting the entry leaves them, whether the
// owner is added or edited; the 0 older files hold reads as none.
TEST_F(PersonAddressTest, ADictionaryEntryOfNoneIsNullAndAStoredZeroReadsAsNone) {
  // The two columns follow the same rules, so one body serves both: column names the field for
  // SQL, and member points to the matching field of the record.
  struct Case {
    const char* column;
    const char* number;
    std::int32_t TSDPersonData::*member;
    std::int32_t entry;
    const char* addressWithout;
  };
  const Case cases[] = {
      {"Mestnost", "7501010001", &TSDPersonData::mestnost, locality, "гр. София  ул.Тих  № 5"},
      {"Ulic", "7501010002", &TSDPersonData::ulic, street, "гр. София кв.Лозенец   № 5"},
  };
  CPostCodeClf postCodes(folder("Clf"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    const std::string isNull = std::string("SELECT COUNT(*) FROM Persons WHERE ID = :id AND ") + c.column + " IS NULL";
    TSDPersonData d = owner(c.number, "Иван");
    d.eknm = std::to_string(kSofia);
    d.zip = 1000;
    d.mestnost = locality;
    d.ulic = street;
    d.addrnum = "5";
    // Clears just the field under test; the other keeps its entry, so the address text below shows
    // that one part is missing and not both.
    d.*c.member = 0;
    const std::int32_t added = persons.AddPerson(d);
    EXPECT_EQ(count(isNull, {{"id", added}}), 1) << "added";
    d.*c.member = c.entry;
    persons.EditPerson(added, d);
    EXPECT_EQ(count(isNull, {{"id", added}}), 0) << "edited to an entry";
    d.*c.member = 0;
    persons.EditPerson(added, d);
    EXPECT_EQ(count(isNull, {{"id", added}}), 1) << "edited to none";

    // The 0 is written directly by SQL because AddPerson and EditPerson turn it into null, and
    // this state could not be reached through them.
    semantic::execSql(*cadaster.Database, std::string("UPDATE Persons SET ") + c.column + " = 0 WHERE ID = :id",
                      {{"id", added}});
    TSDPersonData back;
    persons.GetPerson(added, back);
    EXPECT_EQ(back.*c.member, 0);
    EXPECT_EQ(CSDPersons::GetAddressText(back, localities, streets, &postCodes), c.addressWithout);
    back.name = "Иван Петров";
    // Only the name was changed, yet saving the record also turns the stored 0 into null, so old
    // values are put right as owners are edited.
    persons.EditPerson(added, back);
    EXPECT_EQ(count(isNull, {{"id", added}}), 1) << "a stored 0 edited";
  }
}

}  // namespace persons_test
