// The dictionaries of a cadastre database, with Cyrillic names, repeated pairs and use counts, and
// the address text made from them.
#include <gtest/gtest.h>

#include "app/core/semantic/cadastre/imot_address.h"
#include "app/core/semantic/cadastre/sd_rechnik.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "semantic_fixture.h"
#include "test_cadaster.h"

namespace rechnik_test {

// Runs three dictionaries of one cadastre database through adding, reading, listing and use
// counts, then checks the address text built from two of them. SetUp opens the shared cadaster on
// a new cadastre after the base fixture is ready, and TearDown closes it before the base fixture
// goes. The dictionary objects exist before that Open, so they reach their tables through the
// cadaster when a test first uses them. Rows that refer to an entry are written straight into the
// referring tables, past the dictionary classes.
class RechnikTest : public SemanticTest {
protected:
  void SetUp() override {
    SemanticTest::SetUp();
    cadaster.Open(newCadastre(), 0);
  }
  void TearDown() override {
    cadaster.Close();
    SemanticTest::TearDown();
  }

  // A row of IMOTI or Persons that refers to dictionary entries.
  void addReference(const char* table, const char* column, int id) {
    db::Table t(cadaster.Database, table);
    t.open();
    t.append();
    // Persons and IMOTI rows take a new number from serial_ each time, so repeated references to
    // one entry differ in that field; other tables, such as DOCS, get the reference column alone.
    if (std::string(table) == "Persons") t.fieldByName("Person").setString("P" + std::to_string(serial_++));
    if (std::string(table) == "IMOTI") t.fieldByName("IDENTI").setInt(serial_++);
    t.fieldByName(column).setInt(id);
    t.post();
  }

  // Declared before the dictionaries, which are given its address, so it is built first and
  // destroyed last.
  TestCadaster cadaster;
  CSDRechnik localities{&cadaster, CSDRechnik::kLocalities};
  CSDRechnik streets{&cadaster, CSDRechnik::kStreets};
  CSDRechnik issuers{&cadaster, CSDRechnik::kIssuers};
  int serial_ = 1;
};

TEST_F(RechnikTest, AddsAndReadsCyrillicEntries) {
  const int id = streets.AddRechnik({68134, 12, "ул.", "Цар Иван Асен II"});
  TSDRechnikData read;
  streets.GetRechnik(id, read);
  EXPECT_EQ(read.eknm, 68134);
  EXPECT_EQ(read.code, 12);
  EXPECT_EQ(read.prefix, "ул.");
  EXPECT_EQ(read.name, "Цар Иван Асен II");
}

TEST_F(RechnikTest, ReadingAnIssuerLeavesThePrefixAlone) {
  const int id = issuers.AddRechnik({68134, 3, "не се пише", "Община Лом"});
  TSDRechnikData read;
  // A marker set before the read: it survives only if GetRechnik leaves the prefix unwritten for
  // issuers, even though the entry was added with one.
  read.prefix = "свое";
  issuers.GetRechnik(id, read);
  EXPECT_EQ(read.prefix, "свое");
  EXPECT_EQ(read.name, "Община Лом");
  EXPECT_EQ(read.code, 3);
}

TEST_F(RechnikTest, MissingEntryAndRepeatedPair) {
  TSDRechnikData read;
  EXPECT_THROW(localities.GetRechnik(77, read), ESDRechnikMissing);
  localities.AddRechnik({68134, 5, "кв.", "Лозенец"});
  try {
    // Only the pair 68134 and 5 repeats, the name is different, so the refusal does not depend on
    // the name.
    localities.AddRechnik({68134, 5, "кв.", "Лозенец 2"});
    FAIL() << "a repeated EKATTE and code was added";
  } catch (const ESDRechnikViolation& error) {
    EXPECT_STREQ(error.what(), "Вече съществува елемент с такъв ЕКАТТЕ и код.");
  }
  // The refused row is not pending: the next add goes through.
  EXPECT_GT(localities.AddRechnik({68134, 6, "ж.к.", "Младост"}), 0);
  localities.Table().refresh();
  EXPECT_EQ(localities.Table().recordCount(), 2);
}

TEST_F(RechnikTest, EntryWithoutNameIsASemanticErrorAndNothingIsAdded) {
  try {
    localities.AddRechnik({68134, 5, "кв.", ""});
    FAIL();
  } catch (const ESDRechnikViolation&) {
    FAIL() << "not a key violation";
  } catch (const ESemanticData& error) {
    // rfind with position 0 tests for a leading prefix; the rest of the message is left open, and
    // a mismatch prints it whole.
    EXPECT_EQ(std::string(error.what()).rfind("Грешка при добавяне в речник 0: ", 0), 0u) << error.what();
  }
  EXPECT_EQ(localities.Table().recordCount(), 0);
}

TEST_F(RechnikTest, UsageCountsEveryReferringRow) {
  const int lozenets = localities.AddRechnik({68134, 1, "кв.", "Лозенец"});
  const int street = streets.AddRechnik({68134, 1, "ул.", "Тих"});
  const int issuer = issuers.AddRechnik({68134, 1, "", "СГКК"});
  addReference("IMOTI", "MESTNOST", lozenets);
  addReference("IMOTI", "MESTNOST", lozenets);
  addReference("Persons", "Mestnost", lozenets);
  addReference("IMOTI", "ULIC", street);
  // Two IMOTI rows and one Persons row make 3, so the count adds up both tables.
  EXPECT_EQ(localities.GetUsageCount(lozenets), 3);
  EXPECT_EQ(streets.GetUsageCount(street), 1);
  EXPECT_EQ(issuers.GetUsageCount(issuer), 0);
  addReference("DOCS", "IZDATEL", issuer);
  EXPECT_EQ(issuers.GetUsageCount(issuer), 1);
}

TEST_F(RechnikTest, ListGoesInTheOrderOfTheNames) {
  std::int32_t id;
  TSDRechnikData data;
  streets.OpenList();
  EXPECT_FALSE(streets.NextInList(id, data));

  // The later name goes in first, so a list in order of insertion would return Шипка before Витоша
  // and fail.
  const int second = streets.AddRechnik({68134, 2, "ул.", "Шипка"});
  const int first = streets.AddRechnik({68134, 1, "бул.", "Витоша"});
  streets.OpenList();
  ASSERT_TRUE(streets.NextInList(id, data));
  EXPECT_EQ(id, first);
  EXPECT_EQ(data.name, "Витоша");
  EXPECT_EQ(data.prefix, "бул.");
  ASSERT_TRUE(streets.NextInList(id, data));
  EXPECT_EQ(id, second);
  EXPECT_FALSE(streets.NextInList(id, data));
}

TEST_F(RechnikTest, TableObjectRebindsAfterTheDatabaseOpensAnotherFolder) {
  localities.AddRechnik({1, 1, "", "Първа"});
  cadaster.Close();
  cadaster.Open(newCadastre("Other"), 0);
  TSDRechnikData read;
  // The new folder has no entries yet; an object still bound to the old one would find Първа under
  // ID 1 here.
  EXPECT_THROW(localities.GetRechnik(1, read), ESDRechnikMissing);
  localities.AddRechnik({2, 2, "", "Втора"});
  localities.GetRechnik(1, read);
  EXPECT_EQ(read.name, "Втора");
}

TEST_F(RechnikTest, TableObjectOnAMissingFolderFailsWithTheOpenMessage) {
  // Open itself has to accept the missing folder, since it stands outside the try; the failure is
  // expected from the first read.
  cadaster.Open(folder("Missing"), 0);
  TSDRechnikData read;
  try {
    localities.GetRechnik(1, read);
    FAIL();
  } catch (const ESemanticData& error) {
    EXPECT_EQ(
        std::string(error.what()).rfind("Грешка при отварянето на семантичната БД '" + folder("Missing") + "': ", 0),
        0u)
        << error.what();
  }
}

struct AddressCase {
  int a, n;  // object and building parts of the number 1.2
  int mestnost, ulic;
  const char* expected;
};

TEST_F(RechnikTest, AddressTextByKind) {
  const int quarter = localities.AddRechnik({68134, 1, "кв.", "Лозенец"});
  const int street = streets.AddRechnik({68134, 1, "ул.", "Тих"});
  const AddressCase cases[] = {
      {14, 2, quarter, street, "кв.Лозенец ул.Тих №5 бл. 12 вх. А ет. 3 ап. 9"},
      {0, 2, quarter, street, "кв.Лозенец ул.Тих №5 бл. 12"},
      {0, 0, quarter, street, "кв.Лозенец ул.Тих №5"},  // a land property shows no block or flat
      {0, 0, 0, street, " ул.Тих №5"},
      {0, 0, kNoDictionaryEntry, kNoDictionaryEntry, "  №5"},  // the blank between the two names stays
      {0, 0, 999, street, ""},                                 // a missing dictionary row
  };
  // Address details are the same in each case, so the differences come from the number and the two
  // entries. With a = 14 the block, entrance, floor and flat appear; with a = 0 and n = 2 only the
  // block does; with both 0 the text ends at №5. The missing entry 999 empties the whole text
  // instead of throwing, although the street exists.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    TSDImotCommonData d;
    d.identm = 1;
    d.identi = 2;
    d.identn = c.n;
    d.identa = c.a;
    d.mestnost = c.mestnost;
    d.ulic = c.ulic;
    d.addrnum = "5";
    d.addrblok = "12";
    d.addrvhod = "А";
    d.addret = 3;
    d.addrap = "9";
    EXPECT_EQ(ImotNumber::GetAddressText(d, localities, streets), c.expected);
  }
  // Only the first part of the number is set, and that yields no address even with a street number
  // filled in.
  TSDImotCommonData district;
  district.identm = 4;
  district.addrnum = "5";
  EXPECT_EQ(ImotNumber::GetAddressText(district, localities, streets), "");
}

}  // namespace rechnik_test
