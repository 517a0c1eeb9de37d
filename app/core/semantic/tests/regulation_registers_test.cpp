// The registers of a regulation database beside its contours: assignments and places to be added
// with their lists, orders, the dictionaries, the issuers' data module, the classifiers and the
// holder of the window's data modules.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/core/semantic/regulation/dm_reg_nomen.h"
#include "app/core/semantic/regulation/dmc_regulacia.h"
#include "app/core/semantic/regulation/sd_reg_static.h"
#include "regulation_fixture.h"

namespace regulation_registers_test {

// Checks the registers around the contours by changing them through a register or data module and
// then reading the rows left behind, mostly with plain SQL. Assignments and places refer to
// contours by row ID, and orders to issuers, so the referred rows are added first. Failures are
// provoked with triggers, a dropped table or a missing folder, after which the message or the
// surviving rows are compared. The last tests cover the classifier lists read from a folder and
// the holder that publishes two global module pointers for as long as it lives.
std::vector<std::string> columnNames(db::Query& q) {
  std::vector<std::string> names;
  for (int i = 0; i < q.fieldCount(); ++i) names.push_back(q.field(i).name());
  return names;
}

class RegulationRegistersTest : public RegulationTest {
protected:
  // The returned IDs are kept because assignments and places refer to a contour by its row ID, not
  // by the polygon numbers 501 and 502. The data module comes last, since it is built on the
  // database that the base SetUp opens.
  void SetUp() override {
    RegulationTest::SetUp();
    firstContur = conturi().AddContur(conturNumber(1, 12, 4), 501);
    secondContur = conturi().AddContur(conturNumber(1, 12, 5), 502);
    nomen = std::make_unique<TdmRegNomen>(&regulation, &map);
  }
  CSDOtrejdania& otrejdania() { return regulation.Otrejdania(); }
  CSDPriMesta& places() { return regulation.PriMesta(); }
  // The record takes the number before the contour and the imot, unlike the parameters here; the
  // three share one type, so a swapped pair would compile unnoticed. The two zeros leave status
  // and doc_id at 0.
  TSDPriMestoData place(std::int32_t contur, std::int32_t imot, std::int32_t number, double area) {
    return {kSofia, number, contur, imot, 0, 0, area};
  }
  // Adds through the module's table, not through the register, so that the code and Eknm are
  // filled in by the module. The ID is read after post, when the row has one.
  std::int32_t issuer(const std::string& name) {
    nomen->tblIzdateli.append();
    nomen->tblIzdateli.fieldByName("Name").setString(name);
    nomen->tblIzdateli.post();
    return static_cast<std::int32_t>(nomen->tblIzdateli.fieldByName("ID").asInt());
  }

  std::int32_t firstContur = 0, secondContur = 0;
  // Destroyed after TearDown has closed the database but before the regulation object itself,
  // because members of a derived class go before those of its base.
  std::unique_ptr<TdmRegNomen> nomen;
};

TEST_F(RegulationRegistersTest, APairIsAssignedOnceAndTheListsGiveTheirColumns) {
  otrejdania().AddOtrejdane({kSofia, firstContur, 7, 3, 315, 90});
  // The same contour and imot with another area, 5: the pair is the key, and the 90 found below
  // shows that the refused row changed nothing.
  EXPECT_THROW(otrejdania().AddOtrejdane({kSofia, firstContur, 7, 3, 315, 5}), ESDOtrejdaneKeyViolation);
  otrejdania().AddOtrejdane({kSofia, secondContur, 7, 3, 315, 0});
  EXPECT_EQ(ints("SELECT area FROM RegOtrejdania WHERE reg_id = " + std::to_string(firstContur)),
            std::vector<std::int64_t>{90});

  const auto ofImot = otrejdania().QueryOtrejdaniaOfImot(7);
  EXPECT_EQ(columnNames(*ofImot), (std::vector<std::string>{"RegID", "RegNum", "RegKv", "RegPar", "RegNn", "RegZap",
                                                            "GrArea", "RegDate", "OtrArea"}));
  std::vector<std::int64_t> contours;
  for (; !ofImot->eof(); ofImot->next()) contours.push_back(ofImot->fieldByName("RegID").asInt());
  EXPECT_EQ(contours, (std::vector<std::int64_t>{firstContur, secondContur}));
  EXPECT_TRUE(otrejdania().QueryOtrejdaniaOfImot(8)->eof());

  otrejdania().DeleteOtrejdane(firstContur, 7);
  otrejdania().DeleteOtrejdaniaOfContur(firstContur);  // none left: nothing changes
  EXPECT_EQ(ints("SELECT reg_id FROM RegOtrejdania"), std::vector<std::int64_t>{secondContur});
  otrejdania().DeleteOtrejdaniaOfImot(7);
  EXPECT_TRUE(ints("SELECT reg_id FROM RegOtrejdania").empty());
}

TEST_F(RegulationRegistersTest, AFailedWriteOrQueryIsReportedToTheCaller) {
  otrejdania().AddOtrejdane({kSofia, firstContur, 7, 3, 315, 90});
  // The trigger makes the engine refuse the delete with a text of its own. Finding that text in
  // the exception proves that the cause reaches the caller, and the count shows that the row
  // stayed.
  rawSql("CREATE TRIGGER stuck BEFORE DELETE ON RegOtrejdania BEGIN SELECT RAISE(ABORT, 'диск'); END");
  EXPECT_NE(thrownText([&] { otrejdania().DeleteOtrejdane(firstContur, 7); }).find("диск"), std::string::npos);
  EXPECT_EQ(ints("SELECT COUNT(*) FROM RegOtrejdania"), std::vector<std::int64_t>{1});
  rawSql("DROP TABLE RegPriMesta");
  EXPECT_NE(thrownText([&] { places().QueryPriMestaOfImot(7); }), "(nothing thrown)");
  EXPECT_NE(thrownText([&] { places().QueryPriMestaOfContur(firstContur); }), "(nothing thrown)");
}

TEST_F(RegulationRegistersTest, OnePlaceIsRewrittenAndDeletedByItsRowWhereItsNumberNamesTwo) {
  // An import may bring two places of one number for the same pair.
  const std::int32_t first = places().AddPriMesto(place(firstContur, 7, 3, 10));
  const std::int32_t twin = places().AddPriMesto(place(firstContur, 7, 3, 20));
  // The area of 0 is never written: after both updates the first row still has its 10, so a
  // rewrite sets status and doc_id and leaves the area.
  TSDPriMestoData settled = place(firstContur, 7, 3, 0);
  settled.status = 2;
  settled.doc_id = 9;
  places().UpdatePriMestoById(first, settled);
  // Two columns come back row after row, so 2, 9 is the first place and 0, 0 the untouched twin.
  EXPECT_EQ(ints("SELECT status, doc_id FROM RegPriMesta ORDER BY ID"), (std::vector<std::int64_t>{2, 9, 0, 0}));
  // Without a row ID the place is found by contour, imot and number, which both rows share, so
  // both end with status 2.
  places().UpdatePriMesto(settled);
  EXPECT_EQ(ints("SELECT status FROM RegPriMesta ORDER BY ID"), (std::vector<std::int64_t>{2, 2}));
  places().UpdatePriMesto(place(secondContur, 7, 3, 0));  // no such place: nothing changes
  EXPECT_EQ(ints("SELECT status FROM RegPriMesta ORDER BY ID"), (std::vector<std::int64_t>{2, 2}));

  places().DeletePriMestoById(twin);
  EXPECT_EQ(ints("SELECT ID FROM RegPriMesta"), std::vector<std::int64_t>{first});
  const auto ofImot = places().QueryPriMestaOfImot(7);
  EXPECT_EQ(columnNames(*ofImot), (std::vector<std::string>{"ConturID", "RegNum", "RegKv", "RegPar", "RegNn", "RegZap",
                                                            "ConturArea", "RegDate", "PriArea"}));
  EXPECT_DOUBLE_EQ(ofImot->fieldByName("PriArea").asFloat(), 10);

  rawSql("CREATE TRIGGER stuck BEFORE UPDATE ON RegPriMesta BEGIN SELECT RAISE(ABORT, 'диск'); END");
  const std::string refused = thrownText([&] { places().UpdatePriMestoById(first, settled); });
  EXPECT_EQ(refused.rfind("Грешка при редактиране на придаваемо място: ", 0), 0u) << refused;
  EXPECT_NE(refused.find("диск"), std::string::npos) << refused;
}

TEST_F(RegulationRegistersTest, OrdersKeepTheirFiveColumnsAndARewriteOfAMissingOneChangesNothing) {
  CSDRegZapovedi& orders = regulation.Zapovedi();
  const std::int32_t id = orders.AddZapoved({kSofia, 3, "РД-12", 45000, 4});
  TSDZapovedData read;
  orders.GetZapoved(id, read);
  EXPECT_EQ(read.docnum, "РД-12");
  EXPECT_EQ(read.izdatel, 4);
  EXPECT_DOUBLE_EQ(read.regdate, 45000);
  semantic::execSql(database(), "UPDATE DOCS SET REGDATE = NULL");
  // The record still holds 45000 from the read above, so the 0 shows that a NULL date overwrites
  // the field and is not skipped.
  orders.GetZapoved(id, read);
  EXPECT_DOUBLE_EQ(read.regdate, 0);

  const std::string before = dump();
  EXPECT_EQ(thrownText([&] { orders.EditZapoved(id + 1, read); }),
            "Грешка при редактиране на заповед номер " + std::to_string(id + 1) +
                ": Не е намерена заповед с ID = " + std::to_string(id + 1));
  EXPECT_EQ(dump(), before);
  EXPECT_EQ(thrownText([&] { orders.GetZapoved(id + 1, read); }),
            "Не е намерена заповед с ID = " + std::to_string(id + 1));
}

TEST_F(RegulationRegistersTest, LocalitiesAndStreetsListNothingAndIssuersAreCountedByTheirOrders) {
  for (CSDRegRechnik* missing : {&regulation.Mestnosti(), &regulation.Ulici()}) {
    missing->OpenList();
    std::int32_t id = -1;
    TSDRechnikData row;
    EXPECT_FALSE(missing->NextInList(id, row));
    EXPECT_EQ(id, -1);
    EXPECT_EQ(missing->GetUsageCount(1), 0);
  }
  CSDRegRechnik& issuers = regulation.Izdateli();
  // Code 0 means no code: it is stored as NULL, as the count below shows, and listed back as 0.
  const std::int32_t none = issuers.AddRechnik({kSofia, 0, "", "Без код"});
  EXPECT_EQ(ints("SELECT COUNT(*) FROM IZDATELI WHERE CodIzd IS NULL"), std::vector<std::int64_t>{1});
  const std::int32_t coded = issuers.AddRechnik({kSofia, 7, "", "Кмет"});
  EXPECT_THROW(issuers.AddRechnik({kSofia, 7, "", "Кмет"}), ESDRechnikViolation);
  regulation.Zapovedi().AddZapoved({kSofia, 1, "1", 0, coded});
  regulation.Zapovedi().AddZapoved({kSofia, 2, "2", 0, coded});
  EXPECT_EQ(issuers.GetUsageCount(static_cast<std::uint32_t>(coded)), 2);
  EXPECT_EQ(issuers.GetUsageCount(static_cast<std::uint32_t>(none)), 0);
  issuers.OpenList();
  std::vector<std::string> names;
  std::int32_t id = 0;
  for (TSDRechnikData row; issuers.NextInList(id, row);) names.push_back(row.name + ":" + std::to_string(row.code));
  EXPECT_EQ(names, (std::vector<std::string>{"Без код:0", "Кмет:7"}));
}

TEST_F(RegulationRegistersTest, IssuerCodesAreHandedOutOnceAcrossModulesAndWorkstations) {
  EXPECT_EQ(thrownText([&] { TdmRegNomen wrong(nullptr, &map); }), "Невалиден обект, подаден на TdmNomen");
  TdmRegNomen second(&regulation, &map);
  issuer("Първи");
  second.tblIzdateli.refresh();
  second.tblIzdateli.append();
  second.tblIzdateli.fieldByName("Name").setString("Втори");
  second.tblIzdateli.post();
  // Another workstation takes the next code meanwhile.
  rawSql("INSERT INTO IZDATELI (Name, Eknm, CodIzd) VALUES ('Трети', 68134, 3)");
  // The first module has not been refreshed since its own row, yet it must get 4 after 1, 2 and
  // the outside 3. The next code therefore has to come from the table as it stands at that moment,
  // not from rows the module has already read.
  issuer("Четвърти");
  EXPECT_EQ(ints("SELECT CodIzd FROM IZDATELI ORDER BY ID"), (std::vector<std::int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(ints("SELECT DISTINCT Eknm FROM IZDATELI"), std::vector<std::int64_t>{kSofia});
}

TEST_F(RegulationRegistersTest, AnIssuersDeleteClearsItsOrdersAndTheRowTogetherOrNotAtAll) {
  const std::int32_t id = issuer("Кмет");
  const std::int32_t kept = issuer("Областен управител");
  regulation.Zapovedi().AddZapoved({kSofia, 1, "1", 0, id});
  regulation.Zapovedi().AddZapoved({kSofia, 2, "2", 0, kept});
  ASSERT_TRUE(nomen->tblIzdateli.findKey({id}));
  // Blocks the delete of the issuer's row, while its orders could still be cleared; the unchanged
  // DOCS list below shows that both steps stand or fall together.
  rawSql("CREATE TRIGGER stuck BEFORE DELETE ON IZDATELI BEGIN SELECT RAISE(ABORT, 'диск'); END");
  EXPECT_THROW(nomen->DeleteCurrent(), std::exception);
  EXPECT_EQ(ints("SELECT IZDATEL FROM DOCS ORDER BY ID"), (std::vector<std::int64_t>{id, kept}));
  rawSql("DROP TRIGGER stuck");

  // DeleteCurrent works on the row the table stands on, so after the failed attempt the table is
  // read again and placed on the issuer once more.
  nomen->tblIzdateli.refresh();
  ASSERT_TRUE(nomen->tblIzdateli.findKey({id}));
  nomen->DeleteCurrent();
  EXPECT_EQ(ints("SELECT IZDATEL FROM DOCS ORDER BY ID"), std::vector<std::int64_t>{kept});
  EXPECT_EQ(ints("SELECT ID FROM IZDATELI"), std::vector<std::int64_t>{kept});
}

class RegulationClfTest : public SemanticTest {
protected:
  // A classifier folder with the regulation table of these rows: type, code, text.
  std::filesystem::path fixture(const std::vector<std::tuple<int, int, std::string>>& rows) {
    const std::filesystem::path clf = root_ / "Clf";
    CSDClf writer(clf, CSDRegClf::kTable);
    writer.CreateTable();
    for (const auto& [type, code, text] : rows) writer.Add(type, code, text);
    return clf;
  }
  static std::vector<std::string> texts(const semantic::TClfDataSet& set) {
    std::vector<std::string> out;
    for (const semantic::TClfData& e : set.entries) out.push_back(std::to_string(e.number) + " " + e.name);
    return out;
  }
};

TEST_F(RegulationClfTest, TheFourListsComeFromTheirTypesAndAMissingTableLeavesThemEmpty) {
  // Codes 2 and 1 of type 1 go in out of order and are expected sorted. Type 2 gets no row, which
  // must give an empty list without an error.
  CSDRegClf clf(fixture({{1, 2, "Смесена зона"}, {1, 1, "Жилищна зона"}, {3, 1, "Ниско"}, {4, 0, "Няма"}}));
  std::vector<std::string> errors;
  TSDRegStatic lists(clf, [&](const std::string& m) { errors.push_back(m); });
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(texts(lists.cdsPrednTerit), (std::vector<std::string>{"1 Жилищна зона", "2 Смесена зона"}));
  EXPECT_TRUE(lists.cdsNachinZastr.entries.empty());
  EXPECT_EQ(texts(lists.cdsHarakterZastr), std::vector<std::string>{"1 Ниско"});
  EXPECT_EQ(clf.GetDescr(4, 0), "Няма");
  // Code 0 without a row gives an empty text, while the equally absent code 5 throws.
  EXPECT_EQ(clf.GetDescr(2, 0), "");
  EXPECT_EQ(thrownText([&] { clf.GetDescr(2, 5); }), "Невалиден код 5 за класификатор от тип 2");

  CSDRegClf missing(root_ / "Elsewhere");
  // The error list was still empty up to here, so the single message expected next means that a
  // missing table is reported once, for type 1, and not once per list.
  TSDRegStatic empty(missing, [&](const std::string& m) { errors.push_back(m); });
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Грешка при BeginEnum за класификатор 1: ", 0), 0u) << errors[0];
  for (const semantic::TClfDataSet* set :
       {&empty.cdsPrednTerit, &empty.cdsNachinZastr, &empty.cdsHarakterZastr, &empty.cdsUredSmetki})
    EXPECT_TRUE(set->entries.empty());
}

TEST_F(RegulationClfTest, TheProgramsClassifierFolderHoldsEveryRegulationType) {
  // The default constructor reads the program's own classifier folder, so this test depends on the
  // data there as well as on the code: a type without rows fails it.
  CSDRegClf clf;
  TSDRegStatic lists(clf, [](const std::string& m) { ADD_FAILURE() << m; });
  for (const semantic::TClfDataSet* set :
       {&lists.cdsPrednTerit, &lists.cdsNachinZastr, &lists.cdsHarakterZastr, &lists.cdsUredSmetki})
    EXPECT_FALSE(set->entries.empty()) << set->type;
}

TEST_F(RegulationTest, OneHolderOfTheWindowsModulesAtATimeAndNoneLeftAfterAFailure) {
  {
    DMC_Regulacia holder(&regulation, &map, {});
    ASSERT_NE(SDRegStatic, nullptr);
    ASSERT_NE(dmRegNomen, nullptr);
    // The second holder is refused in its constructor, and its failure must not clear the
    // pointers, which still belong to the first.
    EXPECT_EQ(thrownText([&] { DMC_Regulacia second(&regulation, &map, {}); }), "Unexpected call to DMC_Regualcia!");
    EXPECT_NE(SDRegStatic, nullptr);
  }
  EXPECT_EQ(SDRegStatic, nullptr);
  EXPECT_EQ(dmRegNomen, nullptr);
  CSDCadaster cadastre(nullptr);
  // A constructor that throws gets no destructor call, so the holder itself has to take back
  // whatever it published before the cadastre was refused; the two null checks watch for that.
  EXPECT_EQ(thrownText([&] { DMC_Regulacia wrong(&cadastre, &map, {}); }), "Невалиден обект, подаден на TdmNomen");
  EXPECT_EQ(SDRegStatic, nullptr);
  EXPECT_EQ(dmRegNomen, nullptr);
  DMC_Regulacia again(&regulation, &map, {});
  EXPECT_NE(dmRegNomen, nullptr);
}

}  // namespace regulation_registers_test
