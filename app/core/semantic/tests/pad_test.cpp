// The PAD side database: creating its nine tables on a fresh and on an existing folder (never
// replacing one, never leaving half of them), the check of an older folder, the writes of the
// importer with their messages, and the seven queries with their filters.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "app/core/semantic/pad/pad_tables.h"
#include "app/core/semantic/pad/sd_pad.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "semantic_fixture.h"

namespace pad_test {

// Runs CSDPad on real tables: creating and checking its folder, adding and editing rows, and
// reading the owner lists. The fixtures build on one another: this one opens pad on a folder that
// does not exist yet, PadRowsTest creates the tables, and PadQueriesTest fills them with linked
// rows. Tests write through the members of pad and check the result mostly through databases they
// open on the same folder themselves. Failures are compared by message text, so the exact wording
// is part of what is tested.
class PadTest : public SemanticTest {
protected:
  void SetUp() override {
    SemanticTest::SetUp();
    // Only the parent folder is made. Open() then finds no PAD folder below it, which is the state
    // before CreateNew(), and CreateNew() has a place to create it in.
    std::filesystem::create_directories(folder());
    pad.Open(padFolder(), 0);
  }

  // The closing slash matters: the error messages quote the path exactly as it was given to
  // Open().
  std::string padFolder() const { return folder() + "PAD/"; }
  std::shared_ptr<db::Database> files() { return db::Database::open(padFolder()); }

  // Returns the first field of the first row, so it also reads a single value, as in SELECT CODE
  // on a table with one row.
  long long count(const std::string& sql) {
    db::Query q(files(), sql);
    q.open();
    return q.field(0).asInt();
  }

  // The column names of each result row, joined.
  static std::vector<std::string> rows(db::Query* q, const std::vector<std::string>& columns) {
    std::vector<std::string> out;
    // A failed query comes back as null. The marker row turns that into an ordinary mismatch in
    // the comparison instead of a crash.
    if (q == nullptr) return {"<no query>"};
    for (bool row = q->first(); row; row = q->next()) {
      std::string line;
      // The bar is added only once the line has some text. Empty columns at the end still show, as
      // in a name followed by three bars, but empty columns at the start leave no trace, so
      // callers put a filled column first.
      for (const std::string& c : columns) line += (line.empty() ? "" : "|") + q->fieldByName(c).asString();
      out.push_back(line);
    }
    return out;
  }

  template <class F>
  static std::string messageOf(F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "<none>";
  }

  CSDPad pad{nullptr};
};

TEST_F(PadTest, OpenWithoutTheFolderLeavesItUnavailable) {
  EXPECT_FALSE(pad.Available());
  EXPECT_EQ(pad.Database->name(), "__Trv200X_TDB_PAD_0");
  EXPECT_EQ(pad.Kind, CSDBase::kNone);
  pad.CreateNew();
  EXPECT_TRUE(pad.Available());
  // A second object on the same folder is available straight after Open(), without a CreateNew()
  // of its own.
  CSDPad again(nullptr);
  again.Open(padFolder(), 0);
  EXPECT_TRUE(again.Available());
}

TEST_F(PadTest, CreatesTheNineTablesWithTheirKeys) {
  pad.CreateNew();
  auto database = files();
  for (const semantic::TableDef& table : semantic::padTables()) {
    ASSERT_TRUE(database->tableExists(table.name)) << table.name;
    const auto fields = database->fieldDefs(table.name);
    // An ASSERT, because the loop below indexes both lists with the same i and would run past the
    // end of the shorter one.
    ASSERT_EQ(fields.size(), table.fields.size()) << table.name;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      EXPECT_EQ(fields[i].name, table.fields[i].name);
      EXPECT_EQ(fields[i].type, table.fields[i].type);
      EXPECT_EQ(fields[i].required, table.fields[i].required) << table.name << "." << fields[i].name;
    }
    const auto indexes = database->indexDefs(table.name);
    // Exactly one index, and a primary one: secondary indexes would be as wrong here as a missing
    // key.
    ASSERT_EQ(indexes.size(), 1u) << table.name;
    EXPECT_TRUE(indexes[0].primary);
  }
  // The two ownership tables are keyed by a pair of ids. This key is what makes a second entry of
  // the same person for the same property or apartment fail.
  EXPECT_EQ(database->indexDefs("IM_OWN")[0].fields, (std::vector<std::string>{"IMOT_ID", "PERSON_ID"}));
  EXPECT_EQ(database->indexDefs("AP_OWN")[0].fields, (std::vector<std::string>{"APART_ID", "PERSON_ID"}));
  // Sizes are not compared in the loop above, so one is checked here: position 4 counted from 0,
  // the fifth column of PERSONS.
  EXPECT_EQ(database->fieldDefs("PERSONS")[4].size, 45);
}

TEST_F(PadTest, CreatingOnAnExistingFolderKeepsEveryTableAndRow) {
  pad.CreateNew();
  pad.Izdateli.AddIzdatel({1, "Община"});
  pad.Ulici.AddUlica({2, "ул.", "Витоша", "68134", "123"});
  // An older folder whose IMOTI lacks VID: kept, with the column added.
  files()->createTable("OLDT", {{"A", db::FieldType::Integer}}, {});
  // OLDT is not among the PAD definitions. Running the creation again has to pass it by, as well
  // as the PAD tables that already hold rows.
  pad.CreateNew();
  EXPECT_EQ(count("SELECT COUNT(*) FROM IZDATELI"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ULIC WHERE NAME = 'Витоша'"), 1);
  EXPECT_TRUE(files()->tableExists("OLDT"));
  // The next ID follows the kept row, so it is 2. The 3 in the record is the issuer's code and has
  // no bearing on the ID.
  EXPECT_EQ(pad.Izdateli.AddIzdatel({3, "Съд"}), 2);
}

TEST_F(PadTest, FailureWhileCreatingLeavesNoneOfTheTables) {
  // PERSONS exists and is held open elsewhere: it cannot be checked, so nothing is made.
  std::filesystem::create_directories(padFolder());
  // This PERSONS has two of its ten columns, so CreateNew() must alter it rather than accept it as
  // it stands, and it cannot do that while holder has the table open.
  files()->createTable("PERSONS", {{"ID", db::FieldType::AutoInc}, {"NAME", db::FieldType::String, 45}},
                       {{"", {"ID"}, true, true, false}});
  db::Table holder(files(), "PERSONS");
  holder.open();
  const std::string message = messageOf([&] { pad.CreateNew(); });
  // rfind with start 0 compared with 0 is a test for a prefix. What follows the colon comes from
  // below and is not fixed here.
  EXPECT_EQ(message.rfind("Грешка при създаване на нова семантична БД '" + padFolder() + "': ", 0), 0u) << message;
  EXPECT_FALSE(pad.Available());
  // The table must be free again before the second CreateNew(), which would otherwise fail in the
  // same way.
  holder.close();
  for (const char* table : {"IZDATELI", "ULIC", "ADDRESS", "IMOTI", "SGRADI", "APARTS", "IM_OWN", "AP_OWN"})
    EXPECT_FALSE(files()->tableExists(table)) << table;
  // Still the two columns it had: the failed attempt neither extended nor replaced the existing
  // table.
  EXPECT_EQ(files()->fieldDefs("PERSONS").size(), 2u);
  // Once free, the same folder is completed.
  pad.CreateNew();
  EXPECT_TRUE(pad.Available());
  EXPECT_EQ(files()->fieldDefs("PERSONS").size(), 10u);
}

TEST_F(PadTest, FolderThatCannotBeMadeIsTheNestedMessage) {
  CSDPad orphan(nullptr);
  // Here the parent folder is missing too, so the PAD folder cannot be made. The message of that
  // inner failure is expected whole after the outer one.
  orphan.Open(folder("Missing") + "PAD/", 0);
  EXPECT_EQ(messageOf([&] { orphan.CreateNew(); }),
            "Грешка при създаване на нова семантична БД '" + folder("Missing") +
                "PAD/': Грешка при създаване на директорията на PAD базата данни.");
  EXPECT_FALSE(orphan.Available());
}

TEST_F(PadTest, CheckAddsMissingColumnsAndStopsAtAMissingTable) {
  std::filesystem::create_directories(padFolder());
  auto database = files();
  const auto& tables = semantic::padTables();
  // Every table but PERSONS; IMOTI without VID and with a row, SGRADI without its ID.
  for (const semantic::TableDef& table : tables) {
    // PERSONS is left out so that the check has a table to fail on. It is entry 6 of the
    // definitions, after IMOTI and SGRADI and before IM_OWN, and the expectations below depend on
    // that order.
    if (table.name == "PERSONS") continue;
    auto fields = table.fields;
    auto indexes = table.indexes;
    if (table.name == "IMOTI") std::erase_if(fields, [](const db::FieldDef& f) { return f.name == "VID"; });
    // The first field of SGRADI is its ID. The primary index is built on it, so the index has to
    // go with the column or the table could not be created.
    if (table.name == "SGRADI") {
      fields.erase(fields.begin());
      indexes.clear();
    }
    // IM_OWN loses its last column as well. Since it comes after PERSONS, it shows whether the
    // check went on past the missing table.
    if (table.name == "IM_OWN") fields.pop_back();
    database->createTable(table.name, fields, indexes);
  }
  {
    // The scope closes the table before the check, which has to add a column to it. The row is
    // there to show that existing data survives the change.
    db::Table imoti(database, "IMOTI");
    imoti.open();
    imoti.append();
    imoti.fieldByName("CODE").setInt(5);
    imoti.fieldByName("ADDRESS_ID").setInt(1);
    imoti.post();
  }
  const std::string message = messageOf([&] { pad.CheckStructure(padFolder()); });
  EXPECT_NE(message, "<none>");
  const auto imoti = database->fieldDefs("IMOTI");
  // The new column goes to the end and is not required, because the row already stored has no
  // value for it and reads as null.
  EXPECT_EQ(imoti.back().name, "VID");
  EXPECT_FALSE(imoti.back().required);
  EXPECT_EQ(count("SELECT COUNT(*) FROM IMOTI WHERE VID IS NULL AND CODE = 5"), 1);
  EXPECT_EQ(database->fieldDefs("SGRADI").front().name, "CODE");  // no ID is ever added
  // Four columns, one short of the full five. IMOTI above keeps its new column, so the check works
  // table by table and does not take back what it finished before failing.
  EXPECT_EQ(database->fieldDefs("IM_OWN").size(), 4u);            // after the failure: as it was

  // Complete and current: a second check changes nothing.
  database->createTable("PERSONS", tables[6].fields, tables[6].indexes);
  // Now that PERSONS exists, the check runs through to the tables behind it and IM_OWN gets its
  // fifth column.
  pad.CheckStructure(padFolder());
  EXPECT_EQ(database->fieldDefs("IM_OWN").size(), 5u);
  const auto before = database->fieldDefs("IMOTI").size();
  pad.CheckStructure(padFolder());
  EXPECT_EQ(database->fieldDefs("IMOTI").size(), before);
  EXPECT_EQ(count("SELECT COUNT(*) FROM IMOTI"), 1);
}

// Starts each test with the nine tables created and empty, so the first ID given in a table is 1.
class PadRowsTest : public PadTest {
protected:
  void SetUp() override {
    PadTest::SetUp();
    pad.CreateNew();
  }
};

TEST_F(PadRowsTest, AddsGiveTheNewIdAndWriteEveryColumn) {
  EXPECT_EQ(pad.Izdateli.AddIzdatel({501, "Районен съд"}), 1);
  EXPECT_EQ(pad.Izdateli.AddIzdatel({502, "Нотариус „Иванов“"}), 2);
  TSDPadImotData imot;
  // DOCDATE, DOCAREA and VID are left unset for the first row and filled for the second. An unset
  // value must be stored as null, not as 0, since 0 would read as a real date or area.
  imot.CODE = 77;
  // Single and double quotes are in the texts on purpose: they must come back unchanged.
  imot.NOMER1 = "ст. '12'";
  imot.ADDRESS_ID = 3;
  imot.ADDRALL = "гр. София, ул. \"Шипка\" 5";
  const std::int32_t empty = pad.Imoti.AddImot(imot);
  imot.CODE = 78;
  imot.DOCDATE = 45123.0;
  imot.DOCAREA = 512.5;
  imot.VID = 4;
  const std::int32_t full = pad.Imoti.AddImot(imot);
  db::Query q(files(), "SELECT * FROM IMOTI ORDER BY ID");
  q.open();
  ASSERT_TRUE(q.first());
  EXPECT_EQ(q.fieldByName("ID").asInt(), empty);
  EXPECT_TRUE(q.fieldByName("DOCDATE").isNull());
  EXPECT_TRUE(q.fieldByName("DOCAREA").isNull());
  EXPECT_TRUE(q.fieldByName("VID").isNull());
  EXPECT_EQ(q.fieldByName("NOMER1").asString(), "ст. '12'");
  EXPECT_EQ(q.fieldByName("ADDRALL").asString(), "гр. София, ул. \"Шипка\" 5");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.fieldByName("ID").asInt(), full);
  EXPECT_DOUBLE_EQ(q.fieldByName("DOCDATE").asDate(), 45123.0);
  EXPECT_DOUBLE_EQ(q.fieldByName("DOCAREA").asFloat(), 512.5);
  EXPECT_EQ(q.fieldByName("VID").asInt(), 4);
}

TEST_F(PadRowsTest, RequiredColumnLeftEmptyPassesUnchangedAndTheTableGoesOn) {
  // The third value is NOMER, a required column, left empty here. Setting it further down is
  // enough to make the same record acceptable.
  TSDPadSgradaData building{10, 1, {}, 2, {}};
  const std::string message = messageOf([&] { pad.Sgradi.AddSgrada(building); });
  EXPECT_NE(message, "<none>");
  // The engine's own error comes through as it is, without the prefix about a failed add.
  EXPECT_EQ(message.find("Грешка при добавяне"), std::string::npos) << message;
  building.NOMER = 1;
  // ID 1 shows that the refused row used up no number, and that the table was not left in the
  // middle of an append.
  EXPECT_EQ(pad.Sgradi.AddSgrada(building), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM SGRADI"), 1);
}

TEST_F(PadRowsTest, SameOwnershipTwiceIsRefusedAndTheFirstStays) {
  // The key is the first two values, property 1 and person 2. The repeat differs in its other
  // values and is refused all the same.
  pad.ImOwners.AddOwner({1, 2, 1, 2.0, 45000.0});
  EXPECT_EQ(messageOf([&] {
              pad.ImOwners.AddOwner({1, 2, 1, 3.0, {}});
            }),
            "Вече съществува такъв собственик за този имот.");
  pad.ApOwners.AddOwner({5, 2, 1, 4.0});
  EXPECT_THROW(pad.ApOwners.AddOwner({5, 2, {}, {}}), ESDPadOwnerKeyViolation);
  // Another person for the same property is a new key, so IM_OWN ends with two rows.
  pad.ImOwners.AddOwner({1, 3, {}, {}, {}});
  EXPECT_EQ(count("SELECT COUNT(*) FROM IM_OWN"), 2);
  // DOCID2 still holds the 2 of the first call and not the 3 of the refused one, so a repeat does
  // not overwrite.
  EXPECT_EQ(count("SELECT COUNT(*) FROM IM_OWN WHERE DOCID2 = 2"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM AP_OWN"), 1);
}

TEST_F(PadRowsTest, EditsRewriteTheRowOrSayItIsMissing) {
  const std::int32_t id =
      pad.Persons.AddPerson({1, "7501011234", 1, "Иван Петров", "BG", {}, "2", "5", "ул. Раковски 3"});
  TSDPadPersonData changed{1, "7501011234", 1, "Иван Петров Иванов", "BG", 4, "3", "7", "ул. Раковски 3"};
  pad.Persons.EditPerson(id, changed);
  // A second edit of the same row must find it again by ID and replace the name written by the
  // first.
  changed.NAME = "Иван П. Иванов";
  pad.Persons.EditPerson(id, changed);
  EXPECT_EQ(count("SELECT COUNT(*) FROM PERSONS WHERE NAME = 'Иван П. Иванов' AND ADDR_ID = 4"), 1);
  // One person was added, so id + 5 belongs to nobody. The edit must say so instead of adding a
  // row, which the last count of this test confirms.
  EXPECT_EQ(messageOf([&] { pad.Persons.EditPerson(id + 5, changed); }),
            "Не е намерен собственик с ID = " + std::to_string(id + 5));

  const std::int32_t imot = pad.Imoti.AddImot({});
  TSDPadImotData data;
  data.CODE = 9;
  pad.Imoti.EditImot(imot, data);
  EXPECT_EQ(count("SELECT CODE FROM IMOTI"), 9);
  EXPECT_EQ(messageOf([&] { pad.Imoti.EditImot(99, data); }), "Не е намерен имот с id = 99");
  // Pairs each edit of a missing row with its own message. The texts are listed in full because
  // the wording changes with the kind of record.
  struct Case {
    std::function<void()> edit;
    std::string message;
  } missing[] = {
      {[&] { pad.Izdateli.EditIzdatel(9, {}); }, "Не е намерен издател с ID = 9"},
      {[&] { pad.Ulici.EditUlica(9, {}); }, "Не е намерена улица с ID = 9"},
      {[&] { pad.Addresses.EditAddress(9, {}); }, "Не е намерен адрес с ID = 9"},
      {[&] { pad.Sgradi.EditSgrada(9, {}); }, "Не е намерена сграда с ID = 9"},
      {[&] { pad.Aparts.EditApart(9, {}); }, "Не е намерен апартамент с ID = 9"},
  };
  for (const Case& c : missing) EXPECT_EQ(messageOf(c.edit), c.message);
  EXPECT_EQ(count("SELECT COUNT(*) FROM PERSONS"), 1);
}

// pad was opened but its tables were never created, so the failure appears at first use of a
// table. A query throws here as well, unlike a statement that fails on an open database, which
// gives null.
TEST_F(PadTest, TableOfAPadDatabaseNeverCreatedCannotBeOpened) {
  const std::string message = messageOf([&] { pad.Ulici.AddUlica({}); });
  EXPECT_EQ(message.rfind("Грешка при отварянето на семантичната БД '" + padFolder() + "': ", 0), 0u) << message;
  EXPECT_THROW(pad.Ulici.QueryUlici(), ESemanticData);
}

// Two streets, three addresses, properties with owners, a building with apartments.
class PadQueriesTest : public PadRowsTest {
protected:
  void SetUp() override {
    PadRowsTest::SetUp();
    pad.Database->begin();  // one sync of the disk for the whole fixture
    const std::int32_t court = pad.Izdateli.AddIzdatel({1, "Съд"});
    vitosha = pad.Ulici.AddUlica({10, "ул.", "Витоша", "68134", "V1"});
    shipka = pad.Ulici.AddUlica({11, "бул.", "Шипка", "68134", "S1"});
    const std::int32_t a1 = pad.Addresses.AddAddress({100, vitosha, "5", "А", "Център"});
    // The apostrophe in this number is deliberate: the filter tests search for it to show that
    // typed text stays a value.
    const std::int32_t a2 = pad.Addresses.AddAddress({101, vitosha, "7'Б", "", "Център"});
    const std::int32_t a3 = pad.Addresses.AddAddress({102, shipka, "1", "", "Лозенец"});
    TSDPadImotData imot;
    imot.DOCIZD_ID = court;
    imot.ADDRESS_ID = a1;
    imot.NOMER1 = "123";
    const std::int32_t i1 = pad.Imoti.AddImot(imot);
    imot.ADDRESS_ID = a2;
    imot.NOMER1 = "124";
    const std::int32_t i2 = pad.Imoti.AddImot(imot);
    imot.ADDRESS_ID = a3;
    imot.NOMER1 = "125";
    // The third property has no issuer. It must still appear in the owner list with that column
    // empty, so the list cannot depend on finding one.
    imot.DOCIZD_ID.Clear();
    const std::int32_t i3 = pad.Imoti.AddImot(imot);
    ivan = pad.Persons.AddPerson({1, "1", 1, "Иван", "BG", a1, "", "", ""});
    maria = pad.Persons.AddPerson({2, "2", 1, "Мария", "BG", a3, "", "", ""});
    pad.Persons.AddPerson({3, "3", 2, "Без адрес ООД", "BG", {}, "", "", ""});
    // The first property has two owners and each of the other two has one, which makes the four
    // rows the property list expects.
    pad.ImOwners.AddOwner({i1, ivan, 1, 2.0, {}});
    pad.ImOwners.AddOwner({i1, maria, 1, 2.0, {}});
    pad.ImOwners.AddOwner({i2, maria, 1, 1.0, {}});
    pad.ImOwners.AddOwner({i3, ivan, 1, 1.0, {}});
    const std::int32_t building = pad.Sgradi.AddSgrada({1, i1, 1, 4, {}});
    // No property has ID 999. The add is accepted, so the list of apartment owners has to cope
    // with a building whose property is absent.
    const std::int32_t orphanBuilding = pad.Sgradi.AddSgrada({2, 999, 1, 2, {}});
    TSDPadApartData apart;
    apart.SGRADA_ID = building;
    apart.ADDRET = "2";
    apart.ADDRAP = "5";
    pad.ApOwners.AddOwner({pad.Aparts.AddApart(apart), maria, 1, 1.0});
    // The record is used again with changes, so the second apartment keeps the building and number
    // 5 of the first but lies on floor 1. The third keeps that floor and moves to the other
    // building.
    apart.ADDRET = "1";
    pad.ApOwners.AddOwner({pad.Aparts.AddApart(apart), ivan, 1, 1.0});
    apart.SGRADA_ID = orphanBuilding;
    pad.ApOwners.AddOwner({pad.Aparts.AddApart(apart), ivan, 1, 1.0});
    pad.Database->commit();
  }

  std::int32_t vitosha = 0, shipka = 0, ivan = 0, maria = 0;
  const std::vector<std::string> ownerColumns{"OldNum", "OwnerName", "UlicaName", "AddrNum", "DocIzdatel"};
};

TEST_F(PadQueriesTest, ListsOfStreetsAndPersons) {
  EXPECT_EQ(rows(pad.Ulici.QueryUlici().get(), {"id", "code", "type", "name"}).size(), 2u);
  EXPECT_EQ(rows(pad.Persons.QueryPersons().get(), {"id", "code", "egnbstat", "name"}).size(), 3u);
}

TEST_F(PadQueriesTest, PropertyOwnerListOneRowPerOwnership) {
  auto report = pad.Imoti.QueryOwnersReport();
  const auto all = rows(report.get(), ownerColumns);
  // One row for each ownership, so property 123 appears once under each of its two owners. The
  // comparison includes the order, which groups the rows by owner.
  EXPECT_EQ(all, (std::vector<std::string>{"125|Иван|Шипка|1|", "123|Иван|Витоша|5|Съд", "123|Мария|Витоша|5|Съд",
                                           "124|Мария|Витоша|7'Б|Съд"}));
  // Leaving every filter empty must give the same rows in the same order as the unfiltered report.
  EXPECT_EQ(rows(pad.Imoti.QueryOwners({}, {}, "", "").get(), ownerColumns), all);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->fieldCount(), 21);
}

TEST_F(PadQueriesTest, PropertyOwnerFilters) {
  // An empty id or text means no filter, and the filters that are set must all hold. Number and
  // entrance are trimmed first, so "  5 " finds number 5. The whole number has to match: "7'Б"
  // finds property 124 while "7'" finds nothing, and the text with OR is looked up as a number
  // nobody has.
  struct Case {
    pad::OptionalInt person, street;
    std::string number, entrance;
    std::vector<std::string> oldNumbers;
  } cases[] = {
      {ivan, {}, "", "", {"125", "123"}},
      {{}, vitosha, "", "", {"123", "123", "124"}},
      {{}, vitosha, "  5 ", "", {"123", "123"}},
      {{}, {}, "7'Б", "", {"124"}},
      {{}, {}, "7'", "", {}},
      {{}, {}, "5' OR '1'='1", "", {}},
      {maria, vitosha, "5", " А ", {"123"}},
      {4711, {}, "", "", {}},
  };
  for (const Case& c : cases) {
    auto q = pad.Imoti.QueryOwners(c.person, c.street, c.number, c.entrance);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(rows(q.get(), {"OldNum"}), c.oldNumbers) << c.number;
  }
}

TEST_F(PadQueriesTest, ApartmentOwnerListTakesThePropertyOfTheBuilding) {
  const std::vector<std::string> columns{"OwnerName", "ApEt",    "SgradaNum", "SgradaEts",
                                         "OldNum",    "AddrNum", "ApIdealZn"};
  // An apartment has no address of its own here. It leads to its building, then to the property,
  // then to the address, which is how both rows come to show property 123 and number 5.
  const auto all = rows(pad.Aparts.QueryApartOwnersReport().get(), columns);
  // The apartment of the building on a missing property is not listed.
  EXPECT_EQ(all, (std::vector<std::string>{"Иван|1|1|4|123|5|1", "Мария|2|1|4|123|5|1"}));
  EXPECT_EQ(rows(pad.Aparts.QueryApartOwners({}, {}, "", "").get(), columns), all);
  EXPECT_EQ(rows(pad.Aparts.QueryApartOwners(maria, {}, " 5", "А").get(), {"OwnerName"}),
            (std::vector<std::string>{"Мария"}));
  // The property in this street has no building, so the filter leaves nothing. The result must be
  // an empty list and not a failed query, which rows() would show as a marker.
  EXPECT_TRUE(rows(pad.Aparts.QueryApartOwners({}, shipka, "", "").get(), {"OwnerName"}).empty());
}

TEST_F(PadQueriesTest, PersonSearchTakesNumberAndEntranceAsTyped) {
  const std::vector<std::string> columns{"Name", "UlicaName", "AddrNum", "Mahala"};
  // With no filter, the person without an address is listed too, with the address columns empty.
  EXPECT_EQ(rows(pad.Persons.QueryPersonsByAddress({}, {}, "", "").get(), columns),
            (std::vector<std::string>{"Без адрес ООД|||", "Мария|Шипка|1|Лозенец", "Иван|Витоша|5|Център"}));
  EXPECT_EQ(rows(pad.Persons.QueryPersonsByAddress({}, vitosha, "5", "").get(), {"Name"}),
            (std::vector<std::string>{"Иван"}));
  // This search does not trim, unlike the two owner lists: " 5" differs from the stored "5", and
  // two spaces count as a filter that no address meets, not as an empty one.
  EXPECT_TRUE(rows(pad.Persons.QueryPersonsByAddress({}, {}, " 5", "").get(), {"Name"}).empty());
  EXPECT_TRUE(rows(pad.Persons.QueryPersonsByAddress({}, {}, "  ", "").get(), {"Name"}).empty());
  EXPECT_EQ(rows(pad.Persons.QueryPersonsByAddress(maria, {}, "", "").get(), {"Name"}),
            (std::vector<std::string>{"Мария"}));
}

TEST_F(PadQueriesTest, StatementThatFailsGivesNoQuery) {
  // An older folder without the column the list reads.
  pad.Close();
  // Replaces the issuers' table with one that has no name column, after pad has let go of its
  // files. The owner report reads that column and must give null rather than throw.
  files()->createTable("IZDATELI", {{"ID", db::FieldType::AutoInc}, {"CODE", db::FieldType::Integer}},
                       {{"", {"ID"}, true, true, false}});
  EXPECT_EQ(pad.Imoti.QueryOwnersReport(), nullptr);
  // The list of persons does not need the broken table and still works, which also shows that pad
  // opens its database again after Close().
  EXPECT_NE(pad.Persons.QueryPersons(), nullptr);
}

}  // namespace pad_test
