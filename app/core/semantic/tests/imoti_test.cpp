// The properties table: adding with inheritance, reading the records of each kind, renumbering,
// the cascades of a delete and the end of a redaction, each checked over every table afterwards.
#include <gtest/gtest.h>

#include <functional>

#include "imoti_fixture.h"

namespace imoti_test {

TEST_F(ImotiTest, RecordsOfEachKindReadBackAsWritten) {
  TSDImotPozemlenData land;
  static_cast<TSDImotCommonData&>(land) = number(12, 345);
  land.grarea = 812.5;
  land.mestnost = kNoDictionaryEntry;
  land.ulic = 7;
  land.addrnum = "5А";
  land.comment = "ъгъл с Шипка";
  land.oldident = "стар 12/3";
  land.regdate.Set(44000);
  land.vidt = 1;
  land.ntp_n14 = 9;
  land.vavod = true;
  land.kvartal.Set(14);
  const int id = imoti.AddImot(land, 100);
  imoti.EditImotPozemlen(id, land, false);

  TSDImotPozemlenData read;
  imoti.GetImotPozemlen(id, read);
  EXPECT_EQ(read.identm, 12);
  EXPECT_EQ(read.identi, 345);
  EXPECT_DOUBLE_EQ(read.grarea, 812.5);
  EXPECT_EQ(read.mestnost, 0);  // "none" is an empty column, read back as 0
  EXPECT_EQ(read.ulic, 7);
  EXPECT_EQ(read.addrnum, "5А");
  EXPECT_EQ(read.comment, "ъгъл с Шипка");
  EXPECT_EQ(read.oldident, "стар 12/3");
  EXPECT_EQ(read.regdate, OptionalDate(44000));
  EXPECT_TRUE(read.enddate.IsEmpty());
  EXPECT_EQ(read.vidt, 1);
  EXPECT_EQ(read.ntp_n14, 9);
  EXPECT_TRUE(read.vavod.Value());
  EXPECT_EQ(read.kvartal, OptionalInt(14));
  EXPECT_TRUE(read.parcel.IsEmpty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM IMOTI WHERE MESTNOST IS NULL"), 1);

  TSDImotSgradaData building;
  static_cast<TSDImotCommonData&>(building) = number(12, 345, 1);
  building.et = 4;
  building.god = 30000;
  const int b = imoti.AddImot(building, 101);
  imoti.EditImotSgrada(b, building, false);
  TSDImotSgradaData readBuilding;
  imoti.GetImotSgrada(b, readBuilding);
  EXPECT_EQ(readBuilding.et, 4);
  EXPECT_DOUBLE_EQ(readBuilding.god, 30000);

  TSDImotApData flat;
  EXPECT_THROW(imoti.GetImotAp(b, flat), ESDImotInvalidNumber);  // the record is filled all the same
  EXPECT_EQ(flat.identn, 1);
  EXPECT_THROW(imoti.EditImotAp(b, flat, false), ESDImotInvalidNumber);
}

TEST_F(ImotiTest, ObjectNeedsItsBuildingAndHasNoPolygon) {
  const std::string before = dump();
  EXPECT_THROW(imoti.AddImot(number(1, 2, 3, 4), 55), ESDImotInvalidNumber);
  EXPECT_EQ(dump(), before);

  imoti.AddImot(number(1, 2, 3), 55);
  const int flat = imoti.AddImot(number(1, 2, 3, 4), 56);
  std::int32_t grId = -1;
  TSDImotBaseData n;
  imoti.GetImotBase(flat, n, &grId);
  EXPECT_EQ(grId, 0);
  ASSERT_EQ(imoti.InsertLog().size(), 2u);
  EXPECT_EQ(imoti.InsertLog()[1].Kind, 2);
  // The building's polygon survived; the object names none, and no "polygon 0" makes it go.
  imoti.EndTransaction([](int kind, int info) { return kind == CSDImoti::kPolygonKind && info == 55; });
  EXPECT_EQ(count("SELECT COUNT(*) FROM IMOTI"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM IMOTI WHERE IDENTA = 4"), 1);
}

TEST_F(ImotiTest, AreaComesFromThePolygonOnlyWhenTheRecordHasNone) {
  map.polygons = {{10, 450.25}, {11, 300}};
  struct Case {
    int polygon;
    double recordArea;
    bool importing;
    double stored;
  };
  const Case cases[] = {
      {10, 0, false, 450.25},   // taken from the polygon
      {11, 99.5, false, 99.5},  // the record's area is kept
      {12, 0, false, 0},        // no such polygon
      {11, 0, true, 0},         // an import never asks the layer
  };
  int property = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.polygon);
    cadaster.ImportMode = c.importing;
    TSDImotCommonData d = number(1, property++);
    d.grarea = c.recordArea;
    const int id = imoti.AddImot(d, c.polygon);
    TSDImotBaseData read;
    imoti.GetImotBase(id, read);
    EXPECT_DOUBLE_EQ(read.grarea, c.stored);
  }
  EXPECT_EQ(imoti.InsertLog().size(), 4u);  // imports are logged too
}

TEST_F(ImotiTest, NewBuildingAndObjectInheritTheAddressOfTheirParent) {
  TSDImotCommonData land = number(3, 40);
  land.mestnost = 2;
  land.ulic = 5;
  land.addrnum = "17";
  land.addrblok = "не за сградата";
  land.vids = 4;
  const int landId = imoti.AddImot(land, 1);
  imoti.EditImotCommon(landId, land, false);

  const int newBuilding = imoti.AddImot(number(3, 40, 1), 2);
  TSDImotCommonData building;
  imoti.GetImotCommon(newBuilding, building);
  building.addrblok = "Б";
  building.addrvhod = "2";
  imoti.EditImotCommon(newBuilding, building, false);

  TSDImotCommonData flat = number(3, 40, 1, 9);
  flat.addret = 0;
  const int flatId = imoti.AddImot(flat, 0);

  TSDImotCommonData b, f;
  std::int32_t buildingId = 0;
  ASSERT_TRUE(imoti.FindImotByNumber(number(3, 40, 1), buildingId));
  imoti.GetImotCommon(buildingId, b);
  EXPECT_EQ(b.mestnost, 2);
  EXPECT_EQ(b.ulic, 5);
  EXPECT_EQ(b.addrnum, "17");
  EXPECT_EQ(b.addrblok, "Б");  // its own
  EXPECT_EQ(b.vids, 4);
  imoti.GetImotCommon(flatId, f);
  EXPECT_EQ(f.addrnum, "17");
  EXPECT_EQ(f.addrblok, "Б");
  EXPECT_EQ(f.addrvhod, "2");
  EXPECT_EQ(f.addret, 0);  // floor and flat are never inherited
}

TEST_F(ImotiTest, RepeatedNumberIsRefusedAndLeavesEverythingAsItWas) {
  imoti.AddImot(number(1, 1), 1);
  const std::string before = dump();
  const auto logged = imoti.InsertLog().size();
  try {
    imoti.AddImot(number(1, 1), 2);
    FAIL();
  } catch (const ESDImotKeyViolation& error) {
    EXPECT_STREQ(error.what(), "Вече съществува имот с този кадастрален номер.");
  }
  EXPECT_EQ(dump(), before);
  EXPECT_EQ(imoti.InsertLog().size(), logged);
  EXPECT_GT(imoti.AddImot(number(1, 2), 3), 0);  // nothing left pending
}

TEST_F(ImotiTest, ChangingTheNumber) {
  const int land = imoti.AddImot(number(12, 345), 1);
  const int b1 = imoti.AddImot(number(12, 345, 1), 2);
  imoti.AddImot(number(12, 345, 2), 3);
  const int flat = imoti.AddImot(number(12, 345, 2, 7), 0);

  struct Case {
    int id;
    TSDImotCommonData to;
    const char* error;  // null: accepted
  };
  const Case refused[] = {
      {b1, number(12, 345, 1, 0, 1111), "Сградата не може да си променя ЕКНМ."},
      {flat, number(12, 345, 3, 7), "Апартамента не може да си променя ЕКНМ, района, имота или сградата."},
      {land, number(12, 345, 5), "Новият кадастрален номер не съответства на типа на имота"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.error);
    const std::string before = dump();
    try {
      imoti.ChangeImotNumber(c.id, c.to, false);
      FAIL();
    } catch (const ESemanticData& error) {
      EXPECT_STREQ(error.what(), c.error);
    }
    EXPECT_EQ(dump(), before);
  }

  imoti.ChangeImotNumber(land, number(12, 346), false);  // the land property moves with what stands on it
  EXPECT_EQ(count("SELECT COUNT(*) FROM IMOTI WHERE IDENTI = 346"), 4);
  EXPECT_EQ(count("SELECT COUNT(*) FROM IMOTI WHERE IDENTI = 345"), 0);

  const int other = imoti.AddImot(number(12, 346, 9), 4);
  const std::string before = dump();
  EXPECT_THROW(imoti.ChangeImotNumber(other, number(12, 346, 1), false), ESDImotKeyViolation);
  EXPECT_EQ(dump(), before);
}

TEST_F(ImotiTest, AreaChangesBelowATenThousandthAreNotWritten) {
  map.polygons = {{1, 100}};
  const int id = imoti.AddImot(number(1, 1), 1);
  map.relabelled.clear();
  TSDImotBaseData n = number(1, 1);
  n.grarea = 100.00005;
  imoti.ChangeImotNumber(id, n, true);
  TSDImotBaseData read;
  imoti.GetImotBase(id, read);
  EXPECT_DOUBLE_EQ(read.grarea, 100);
  EXPECT_TRUE(map.relabelled.empty());
  imoti.SetImotArea(id, 100.5);
  imoti.GetImotBase(id, read);
  EXPECT_DOUBLE_EQ(read.grarea, 100.5);
}

TEST_F(ImotiTest, RenumberingADistrict) {
  imoti.AddImot(number(5, 10), 1);
  imoti.AddImot(number(5, 11), 2);
  imoti.AddImot(number(5, 10, 0, 0, 1111), 3);  // another settlement
  imoti.RenumberDistrict(5, 5);
  imoti.RenumberDistrict(5, 7);
  EXPECT_EQ(count("SELECT COUNT(*) FROM IMOTI WHERE IDENTM = 7 AND EKNM = :e", {{"e", kSofia}}), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM IMOTI WHERE IDENTM = 5 AND EKNM = 1111"), 1);

  imoti.AddImot(number(6, 10), 4);
  imoti.AddImot(number(5, 10), 5);
  const std::string before = dump();
  try {
    imoti.RenumberDistrict(5, 6);
    FAIL();
  } catch (const ESemanticData& error) {
    EXPECT_STREQ(error.what(), "Грешка при преномериране на район 5: Има застъпващи се номера на имоти.");
  }
  EXPECT_EQ(dump(), before);
}

class CascadeTest : public ImotiTest {
protected:
  // Building 1.2.3 with two objects, each with a right; the building with a restriction, an easement,
  // a floor scheme and a history link; documents of their own and one shared with land 1.9.
  void SetUp() override {
    ImotiTest::SetUp();
    landId = imoti.AddImot(number(1, 2), 10);
    buildingId = imoti.AddImot(number(1, 2, 3), 11);
    flat1 = imoti.AddImot(number(1, 2, 3, 1), 0);
    flat2 = imoti.AddImot(number(1, 2, 3, 2), 0);
    otherLand = imoti.AddImot(number(1, 9), 12);
    shared = addDoc("общ");
    ownDoc = addDoc("сграда");
    addRight(buildingId, ownDoc);
    addRight(flat1, addDoc("ап. 1"));
    addRight(flat2, addDoc("ап. 2"));
    addRight(otherLand, shared);
    insert("OGR", {{"IMOT_ID", buildingId}, {"OGRTYPE", 1}, {"REGDOC", shared}});
    insert("SERVITUTI", {{"IMOT_ID", otherLand}, {"IMOT_ID1", buildingId}, {"SERVTYPE", 1}, {"REGDOC", addDoc("с")}});
    insert("Floors", {{"FL_ImotID", buildingId}, {"FL_Etaj", 1}});
    insert("HISTORY", {{"IMOT_ID1", buildingId}, {"IMOT_ID2", landId}});
    insert("PRAVA", {{"IMOT_ID", landId}, {"PERSON_ID", 2}, {"REGDOC", addDoc("земя")}, {"REGDATE", 1.0}});
  }

  std::int32_t landId = 0, buildingId = 0, flat1 = 0, flat2 = 0, otherLand = 0, shared = 0, ownDoc = 0;
};

TEST_F(CascadeTest, DeletingABuildingTakesEverythingThatNamesItAndNothingElse) {
  imoti.DeleteImot(buildingId);
  EXPECT_EQ(count("SELECT COUNT(*) FROM IMOTI"), 2);  // the land property and the other land stay
  EXPECT_EQ(count("SELECT COUNT(*) FROM IMOTI WHERE ID = :id", {{"id", landId}}), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM PRAVA"), 2);  // those of the two land properties
  EXPECT_EQ(count("SELECT COUNT(*) FROM PRAVA WHERE IMOT_ID IN (:b, :f1, :f2)",
                  {{"b", buildingId}, {"f1", flat1}, {"f2", flat2}}),
            0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM OGR"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM SERVITUTI"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Floors"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM HISTORY"), 0);
  // The documents nothing uses any more are gone; the shared one stays with the other land.
  EXPECT_EQ(count("SELECT COUNT(*) FROM DOCS"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM DOCS WHERE ID = :id", {{"id", shared}}), 1);
  EXPECT_EQ(map.regulationCleaned, std::vector<std::int32_t>{buildingId});
}

TEST_F(CascadeTest, DeletingALandPropertyLeavesItsBuildings) {
  imoti.DeleteImot(landId);
  EXPECT_EQ(count("SELECT COUNT(*) FROM IMOTI WHERE IDENTI = 2"), 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM HISTORY"), 0);  // the link named the land property too
}

TEST_F(CascadeTest, FailureInTheMiddleOfACascadeLeavesEveryTableAsBefore) {
  const std::string before = dump();
  // The last step of the cascade, deleting the unused documents, fails.
  addTrigger("CREATE TRIGGER fail BEFORE DELETE ON DOCS BEGIN SELECT RAISE(ABORT, 'disk'); END");
  try {
    imoti.DeleteImot(buildingId);
    FAIL();
  } catch (const ESemanticData& error) {
    EXPECT_EQ(error.what(), "Грешка при изтриване на имот с ID = " + std::to_string(buildingId));
  }
  EXPECT_EQ(dump(), before);
}

TEST_F(CascadeTest, ObjectsAreDeletedOnlyAsObjects) {
  const std::string before = dump();
  try {
    imoti.DeleteApartment(buildingId);
    FAIL();
  } catch (const ESemanticData& error) {
    EXPECT_EQ(error.what(), "Не може да се изтрие имот с ID = " + std::to_string(buildingId));
  }
  EXPECT_EQ(dump(), before);
  imoti.DeleteApartment(flat1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM IMOTI WHERE ID = :id", {{"id", flat1}}), 0);
  EXPECT_THROW(imoti.DeleteApartment(flat1), ESemanticData);
}

TEST_F(CascadeTest, EndOfRedaction) {
  imoti.EndTransaction([](int, int) { return true; });  // the fixture's additions: all polygons kept
  // A new polygon whose property got a right meanwhile, then the redaction is cancelled.
  const int drawn = imoti.AddImot(number(1, 50), 60);
  addRight(drawn, addDoc("нов"));
  // The building's polygon was deleted in the same redaction, which the rollback brings back.
  imoti.RequestDeleteImot(buildingId);
  EXPECT_EQ(count("SELECT COUNT(*) FROM IMOTI WHERE ID = :id", {{"id", buildingId}}), 1);  // only logged
  imoti.EndTransaction([](int kind, int info) { return kind == CSDImoti::kPolygonKind && info != 60; });
  EXPECT_EQ(count("SELECT COUNT(*) FROM IMOTI WHERE ID = :id", {{"id", drawn}}), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM PRAVA WHERE IMOT_ID = :id", {{"id", drawn}}), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM DOCS WHERE DOCNUM = 'нов'"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM IMOTI WHERE ID = :id", {{"id", buildingId}}), 1);
  EXPECT_TRUE(imoti.InsertLog().empty());
  EXPECT_TRUE(imoti.DeleteLog().empty());
  EXPECT_THROW(imoti.RequestDeleteImot(9999), ESemanticData);
}

TEST_F(ImotiTest, LookupsByPolygonAndNumber) {
  const int building = imoti.AddImot(number(1, 2, 3), 0);
  const int flat = imoti.AddImot(number(1, 2, 3, 4), 0);
  std::int32_t id = -1;
  // The first row with gr_id 0 is the building: found; were it the object, not.
  EXPECT_TRUE(imoti.FindImotByGrId(0, id));
  EXPECT_EQ(id, building);
  imoti.DeleteImot(building);
  imoti.AddImot(number(1, 2, 3), 0);
  EXPECT_FALSE(imoti.FindImotByGrId(77, id));
  EXPECT_TRUE(imoti.FindImotByNumber(number(1, 2, 3), id));
  EXPECT_FALSE(imoti.FindImotByNumber(number(1, 2, 3, 4), id));  // went with its building
  (void)flat;
  std::vector<std::int32_t> buildings = {99};
  const int land = imoti.AddImot(number(1, 2), 5);
  imoti.GetSgradiOfImot(land, buildings);
  EXPECT_EQ(buildings.size(), 1u);
  EXPECT_THROW(imoti.GetSgradiOfImot(buildings[0], buildings), ESDImotInvalidNumber);
}

// An import run finds the properties it added by their polygon without the table; what was there
// before the run, rows deleted in it and anything after a stop come from the table all the same.
TEST_F(ImotiTest, AnImportRunFindsItsOwnAndTheHeldPropertiesByPolygon) {
  const int held = imoti.AddImot(number(1, 10), 70);
  const int heldBuilding = imoti.AddImot(number(1, 10, 1), 71);
  const auto found = [&](std::int32_t grId) {
    std::int32_t id = -1;
    return imoti.FindImotByGrId(grId, id) ? id : -1;
  };
  const auto run = [&](const std::function<void()>& work, bool stopped) {
    cadaster.ImportRows = cadaster.ImportMode = true;
    database().begin();
    work();
    if (stopped)
      database().rollback();
    else
      database().commit();
    cadaster.ImportRows = cadaster.ImportMode = false;
  };
  int added = 0, inSavepoint = 0;
  run(
      [&] {
        added = imoti.AddImot(number(1, 20), 80);
        // A second row for a polygon the table knew: the one held stays the first found.
        imoti.AddImot(number(1, 21), 70);
        EXPECT_EQ(found(80), added);
        EXPECT_EQ(found(70), held);
        EXPECT_EQ(found(71), heldBuilding);
        EXPECT_EQ(found(81), -1);
        // A row added under a savepoint that is then rolled back is nowhere.
        database().begin();
        inSavepoint = imoti.AddImot(number(1, 22), 82);
        EXPECT_EQ(found(82), inSavepoint);
        database().rollback();
        EXPECT_EQ(found(82), -1);
        // A row of the run deleted in it is gone, also when the delete is taken back.
        imoti.DeleteImot(added);
        EXPECT_EQ(found(80), -1);
        const int again = imoti.AddImot(number(1, 20), 80);
        database().begin();
        imoti.DeleteImot(again);
        database().rollback();
        EXPECT_EQ(found(80), again);
      },
      true);
  // The stopped run left nothing, in the table or in memory.
  EXPECT_EQ(found(80), -1);
  EXPECT_EQ(found(70), held);
  EXPECT_EQ(count("SELECT COUNT(*) FROM IMOTI"), 2);
  // The next run makes a row for the same polygon under another number.
  run(
      [&] {
        EXPECT_EQ(found(80), -1);
        added = imoti.AddImot(number(1, 30), 80);
        EXPECT_EQ(found(80), added);
      },
      false);
  EXPECT_EQ(found(80), added);
  TSDImotBaseData n;
  imoti.GetImotBase(found(80), n);
  EXPECT_EQ(n.identi, 30);
}

// The numbers and areas of an import run's own rows come from memory: after every change of an
// area or a number, at the run's level or in a savepoint kept or taken back, they are the table's.
TEST_F(ImotiTest, AnImportRunReadsItsOwnNumbersAsTheTableHoldsThem) {
  cadaster.ImportRows = cadaster.ImportMode = true;
  database().begin();
  const int land = imoti.AddImot(number(1, 40), 90);
  const int building = imoti.AddImot(number(1, 40, 1), 91);
  const int other = imoti.AddImot(number(1, 50), 92);
  const auto matches = [&](const char* step) {
    for (const int id : {land, building, other}) {
      TSDImotBaseData n;
      std::int32_t grId = -1;
      imoti.GetImotBase(id, n, &grId);
      const std::vector<std::pair<std::string, db::Value>> row = {{"id", id}};
      EXPECT_EQ(n.identm, count("SELECT IDENTM FROM IMOTI WHERE ID = :id", row)) << step << ", row " << id;
      EXPECT_EQ(n.identi, count("SELECT IDENTI FROM IMOTI WHERE ID = :id", row)) << step << ", row " << id;
      EXPECT_EQ(n.identn, count("SELECT IDENTN FROM IMOTI WHERE ID = :id", row)) << step << ", row " << id;
      EXPECT_EQ(n.grarea * 4, count("SELECT IFNULL(GRAREA, 0) * 4 FROM IMOTI WHERE ID = :id", row))
          << step << ", row " << id;
      EXPECT_EQ(grId, count("SELECT GR_ID FROM IMOTI WHERE ID = :id", row)) << step << ", row " << id;
    }
  };
  const struct {
    const char* step;
    std::function<void()> change;
  } steps[] = {
      {"added", [] {}},
      {"an area at the run's level", [&] { imoti.SetImotArea(land, 12.25); }},
      {"an area in a savepoint taken back",
       [&] {
         database().begin();
         imoti.SetImotArea(other, 30.5);
         database().rollback();
       }},
      {"an area in a savepoint kept",
       [&] {
         database().begin();
         imoti.SetImotArea(other, 31.75);
         database().commit();
       }},
      {"a land property moved with its building", [&] { imoti.ChangeImotNumber(land, number(1, 41), false); }},
      {"a number in a savepoint taken back",
       [&] {
         database().begin();
         imoti.ChangeImotNumber(other, number(1, 51), false);
         database().rollback();
       }},
  };
  for (const auto& s : steps) {
    s.change();
    matches(s.step);
  }
  database().rollback();
  cadaster.ImportRows = cadaster.ImportMode = false;
  // The stopped run's rows are gone from memory with the table's.
  TSDImotBaseData n;
  EXPECT_THROW(imoti.GetImotBase(land, n), ESemanticData);
}

// Inside a transaction a row read once is not read again until something writes: a statement of
// another cursor, a post or a rollback in between is seen by the next read.
TEST_F(ImotiTest, ARowReadInATransactionIsReadAgainAfterAnyWrite) {
  const int id = imoti.AddImot(number(3, 40), 90);
  const auto district = [&] {
    TSDImotBaseData n;
    imoti.GetImotBase(id, n);
    return n.identm;
  };
  database().begin();
  EXPECT_EQ(district(), 3);
  db::Query change(cadaster.Database, "UPDATE IMOTI SET IDENTM = 4 WHERE ID = :id");
  change.param("id") = id;
  change.exec();
  EXPECT_EQ(district(), 4);
  database().begin();
  imoti.ChangeImotNumber(id, number(5, 40), false);
  EXPECT_EQ(district(), 5);
  database().rollback();
  EXPECT_EQ(district(), 4);
  database().rollback();
  EXPECT_EQ(district(), 3);
}

TEST_F(ImotiTest, ABrokenTableIsReportedAsSuchNotAsAMissingProperty) {
  imoti.AddImot(number(1, 2, 3), 55);
  // The table goes from under the open register: every look-up fails in the table layer.
  addTrigger("DROP TABLE IMOTI");
  std::int32_t id = 0;
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"FindImotByGrId", [&] { imoti.FindImotByGrId(55, id); }},
      {"FindImotByNumber", [&] { imoti.FindImotByNumber(number(1, 2, 3), id); }},
      // An object whose building cannot be looked up does not have an invalid number.
      {"AddImot", [&] { imoti.AddImot(number(1, 2, 3, 4), 0); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    try {
      call();
      ADD_FAILURE() << "no failure";
    } catch (const ESDImotInvalidNumber& error) {
      ADD_FAILURE() << error.what();
    } catch (const ESemanticData& error) {
      EXPECT_EQ(std::string(error.what()).rfind("Грешка при търсене на имот ", 0), 0u) << error.what();
    }
  }
}

TEST_F(ImotiTest, LabelsAreRefreshedOnlyInARedactionAndNeverDuringAnImport) {
  map.polygons = {{5, 10}};
  map.inRedaction = false;
  try {
    imoti.RefreshImotLabel(5);
    FAIL();
  } catch (const ESemanticData& error) {
    EXPECT_STREQ(error.what(), "Етикетът за този контур не може да бъде обновен автоматично.");
  }
  EXPECT_THROW(imoti.RefreshImotLabel(6), ESemanticData);  // no such polygon
  map.inRedaction = true;
  imoti.RefreshImotLabel(5);
  EXPECT_EQ(map.relabelled, std::vector<int>{5});
  cadaster.ImportMode = true;
  imoti.RefreshImotLabel(5);
  imoti.AddImot(number(1, 1), 5);
  EXPECT_EQ(map.relabelled, std::vector<int>{5});
}

}  // namespace imoti_test
