// The copy of the selection into another layer: what is copied and in which order, what it
// refuses, that a failed copy leaves neither the target layer nor its registers half-written, and
// how the registers follow: dictionary entries, owners and documents reused or added, rights that
// lose their owner or document left out, and the problems told to the user after the copy.
#include "app/core/mapops/copy_to_layer.h"

#include <gtest/gtest.h>

#include "edit_fixture.h"

namespace copy_to_layer_test {

using namespace edit_test;

constexpr TCopyToLayerOptions kWithRegisters{true, false, true};
constexpr const char* kProblems = "Част от семантичните данни не бяха копирани:";
constexpr int kRightKind = 1;
constexpr int kNetworkPoint = 2;

TSDRechnikData Entry(int code, const std::string& name) { return {kEkatte, code, "ул.", name}; }

class CopyTest : public EditTest {
protected:
  // Project parcels 1.51 and 1.52 side by side, the target empty.
  void TwoParcels() {
    auto lines = Frame(0, 0, 100, 100);
    lines.push_back({{50, 0}, {50, 100}});
    Build(*project_, lines, {{{25, 50}, Land(1, 51)}, {{75, 50}, Land(1, 52)}});
  }
  void SelectBoth() {
    Select(*project_, prim_kind::Polygon, PolygonAt(*project_, {25, 50}));
    Select(*project_, prim_kind::Polygon, PolygonAt(*project_, {75, 50}));
  }
  CSDCadaster& Source() { return Cadastre(kProjectCadastreLid); }
  // A selected geodetic point of the project numbered 77 in its register.
  void SelectedPoint() {
    project_->BeginRedaction(TLayer::WindToQuad(kArea), "");
    const int point = shell_test::PlacePoint(*project_, {300, 300}, kNetworkPoint, 10);
    project_->ApplyRedaction();
    TSDGeosetData row;
    row.nomer = "77";
    Source().Geosets().AddGeoset(row, point);
    Select(*project_, prim_kind::GeoPoint, point);
  }
  CSDCadaster& Target() { return Cadastre(kCadastreLid); }
  void SetStreet(int property, std::int32_t street) {
    TSDImotPozemlenData land;
    const std::int32_t id = ImotId(kProjectCadastreLid, 1, property);
    Source().Imoti().GetImotPozemlen(id, land);
    land.ulic = street;
    Source().Imoti().EditImotPozemlen(id, land, false);
  }
  // A right of the owner on the property, registered by a document of the issuer.
  void Right(int property, const std::string& egn, std::int32_t ownerStreet, std::int32_t issuer) {
    std::int32_t person = 0;
    if (!Source().Persons().FindPersonByNumber(egn, person)) {
      TSDPersonData owner;
      owner.person = egn;
      owner.name = "Собственик " + egn;
      owner.ulic = ownerStreet;
      person = Source().Persons().AddPerson(owner);
    }
    TSDDocData doc;
    doc.eknm = kEkatte;
    doc.doctype = 1;
    doc.docnum = "акт " + std::to_string(property);
    doc.izdatel = issuer;
    TSDPravoData right;
    right.imot_id = static_cast<std::uint32_t>(ImotId(kProjectCadastreLid, 1, property));
    right.person_id = person;
    right.regdoc = Source().Docs().AddDoc(doc);
    right.regdate = 40000;
    right.pravotype = kRightKind;
    Source().Prava().AddPravo(right, CSDPrava::kAcceptAll);
  }
  // "number: owner number, issuer name" of every right of the target.
  std::multiset<std::string> TargetRights() {
    std::multiset<std::string> rows;
    db::Query q(Target().Database,
                "SELECT i.IDENTI, p.Person, d.IZDATEL FROM PRAVA pr JOIN IMOTI i ON i.ID = pr.IMOT_ID"
                " JOIN Persons p ON p.ID = pr.PERSON_ID JOIN DOCS d ON d.ID = pr.REGDOC");
    q.open();
    for (bool row = q.first(); row; row = q.next()) {
      TSDRechnikData issuer;
      const std::int32_t id = static_cast<std::int32_t>(q.field(2).asInt());
      if (id > 0) Target().Izdateli().GetRechnik(id, issuer);
      rows.insert("1." + q.field(0).asString() + ": " + q.field(1).asString() + ", " + issuer.name);
    }
    return rows;
  }
  int Rows(CSDCadaster& sd, const std::string& table) {
    db::Query q(sd.Database, "SELECT COUNT(*) FROM " + table);
    q.open();
    return static_cast<int>(q.field(0).asInt());
  }
  std::string TargetStreetOf(int property) {
    TSDImotCommonData common;
    Target().Imoti().GetImotCommon(ImotId(kCadastreLid, 1, property), common);
    if (common.ulic == 0 || common.ulic == kNoDictionaryEntry) return "(няма)";
    TSDRechnikData street;
    Target().Ulici().GetRechnik(common.ulic, street);
    return street.name + " " + std::to_string(street.code);
  }
};

TEST_F(CopyTest, ThePolygonComesWithItsChainsAndOtherLayersEntriesAreIgnored) {
  TwoParcels();
  Build(*target_, Frame(500, 0, 600, 100), {{{550, 50}, Land(1, 60)}});
  Select(*project_, prim_kind::Polygon, PolygonAt(*project_, {25, 50}));
  Select(*target_, prim_kind::Polygon, PolygonAt(*target_, {550, 50}));

  EXPECT_TRUE(CopySelectedToLayer(*manager_, prompts_, selection_, target_, true, true));

  EXPECT_EQ(Topology(*target_), (std::multiset<std::string>{"1.51 5000", "1.60 10000"}));
  EXPECT_EQ(doc_->CurrentLID(), kProjectCadastreLid);
  EXPECT_EQ(selection_.Count(), 2);
  EXPECT_FALSE(target_->Get_InRedaction());
}

TEST_F(CopyTest, TheCurrentLayerAndATargetInARedactionAreRefused) {
  TwoParcels();
  SelectBoth();
  EXPECT_FALSE(CopySelectedToLayer(*manager_, prompts_, selection_, project_, true, true));
  EXPECT_EQ(Topology(*project_), (std::multiset<std::string>{"1.51 5000", "1.52 5000"}));

  target_->BeginRedaction(TLayer::WindToQuad(kArea), "чужда");
  EXPECT_FALSE(CopySelectedToLayer(*manager_, prompts_, selection_, target_, true, true));
  EXPECT_TRUE(prompts_.Said(ScriptedPrompts::kWarning, "е заявена редакция. Копирането не може да се извърши."));
  EXPECT_TRUE(messages_.empty()) << "the copy shows no box of its own: " << messages_.front();
  target_->CancelRedaction();
  EXPECT_TRUE(Topology(*target_).empty());
}

// The target's chain table refuses the commit of the copied chains: the redaction of the copy is
// cancelled, the register rows the copy wrote for its parcels and its point go, and the current
// layer stays.
TEST_F(CopyTest, AFailedCopyCancelsItsRedactionAndLeavesNoRegisterRows) {
  TwoParcels();
  SelectedPoint();
  SelectBoth();
  runOwnConnection(target_->Get_Path(),
                   "CREATE TRIGGER refuse BEFORE UPDATE OF RID ON CH WHEN OLD.RID < 0 AND NEW.RID = 0"
                   " BEGIN SELECT RAISE(ABORT, 'injected'); END;");

  EXPECT_FALSE(CopySelectedToLayer(*manager_, prompts_, selection_, target_, true, true));

  EXPECT_TRUE(prompts_.Said(ScriptedPrompts::kError, "injected"));
  EXPECT_FALSE(target_->Get_InRedaction());
  EXPECT_EQ(doc_->CurrentLID(), kProjectCadastreLid);
  EXPECT_TRUE(Topology(*target_).empty());
  EXPECT_EQ(Rows(Target(), "IMOTI"), 0);
  EXPECT_EQ(Rows(Target(), "GEOSETS"), 0);
  EXPECT_EQ(target_->Get_CH()->FindFirst(kArea, 1, nullptr), false);
}

// Street of a copied property by what the target's dictionary holds.
TEST_F(CopyTest, DictionaryEntriesAreReusedByNameOrAdded) {
  struct Case {
    const char* name;
    std::vector<TSDRechnikData> target;  // the target dictionary before the copy
    std::string street;                  // of the copied property 1.51; empty: not copied
    int entries;                         // of the target dictionary after
  };
  const Case cases[] = {
      {"същото име под друг код", {Entry(7, "Витоша")}, "Витоша 7", 1},
      {"липсва в целта", {}, "Витоша 1", 1},
      {"второ със същото име", {Entry(7, "Витоша"), Entry(8, "Витоша")}, "Витоша 7", 2},
      {"същият код под друго име", {Entry(1, "Раковски")}, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    TwoParcels();
    SetStreet(51, Source().Ulici().AddRechnik(Entry(1, "Витоша")));
    for (const TSDRechnikData& entry : c.target) Target().Ulici().AddRechnik(entry);
    SelectBoth();

    CopyToLayer(*manager_, prompts_, selection_, kCadastreLid, kWithRegisters);

    EXPECT_EQ(Rows(Target(), "Ulici"), c.entries);
    if (c.street.empty()) {
      EXPECT_EQ(ImotId(kCadastreLid, 1, 51), 0);
      EXPECT_TRUE(prompts_.Said(ScriptedPrompts::kWarning, kProblems));
      EXPECT_TRUE(prompts_.Said(ScriptedPrompts::kWarning, "1.51"));
    } else {
      EXPECT_EQ(TargetStreetOf(51), c.street);
      EXPECT_EQ(Told(), "");
    }
    // The other parcel has no street and is copied in every case.
    EXPECT_EQ(TargetStreetOf(52), "(няма)");
  }
}

TEST_F(CopyTest, OwnersAndIssuersAreReusedOrAdded) {
  TwoParcels();
  const std::int32_t court = Source().Izdateli().AddRechnik(Entry(5, "Районен съд"));
  const std::int32_t notary = Source().Izdateli().AddRechnik(Entry(6, "Нотариус"));
  Target().Izdateli().AddRechnik(Entry(9, "Нотариус"));
  // One owner on both properties; documents by an issuer the target lacks and one it has.
  Right(51, "7501010000", 0, court);
  Right(52, "7501010000", 0, notary);
  SelectBoth();

  CopyToLayer(*manager_, prompts_, selection_, kCadastreLid, kWithRegisters);

  EXPECT_EQ(TargetRights(),
            (std::multiset<std::string>{"1.51: 7501010000, Районен съд", "1.52: 7501010000, Нотариус"}));
  EXPECT_EQ(Rows(Target(), "Persons"), 1);
  EXPECT_EQ(Rows(Target(), "Izdateli"), 2);
  EXPECT_EQ(Told(), "");
}

// An owner or a document that cannot be copied keeps its right out of the target; the property
// is copied and the user told why.
TEST_F(CopyTest, ARightWhoseOwnerOrDocumentFailsIsLeftOut) {
  TwoParcels();
  const std::int32_t street = Source().Ulici().AddRechnik(Entry(3, "Шипка"));
  const std::int32_t issuer = Source().Izdateli().AddRechnik(Entry(4, "Общината"));
  Target().Ulici().AddRechnik(Entry(3, "Раковски"));
  Target().Izdateli().AddRechnik(Entry(4, "Съдът"));
  Right(51, "6002020000", street, 0);  // the owner's street collides with the target's code
  Right(52, "6103030000", 0, issuer);  // the issuer collides likewise
  SelectBoth();

  CopyToLayer(*manager_, prompts_, selection_, kCadastreLid, kWithRegisters);

  EXPECT_EQ(Register(kCadastreLid), (std::multiset<std::string>{"1.51", "1.52"}));
  EXPECT_EQ(Rows(Target(), "PRAVA"), 0);
  EXPECT_EQ(Rows(Target(), "DOCS"), 0);
  EXPECT_TRUE(prompts_.Said(ScriptedPrompts::kWarning, "Имот 1.51: собственикът"));
  EXPECT_TRUE(prompts_.Said(ScriptedPrompts::kWarning, "Имот 1.52: документът"));
}

TEST_F(CopyTest, LayersWithoutTheCadastreCopyNoRegistersAndSaySo) {
  TwoParcels();
  SelectBoth();
  TLayer* drawings = doc_->GetLayer(kDrawingsLid, true);
  ASSERT_TRUE(drawings);
  EXPECT_TRUE(CopySelectedToLayer(*manager_, prompts_, selection_, drawings, true, true));
  EXPECT_TRUE(prompts_.Said(ScriptedPrompts::kWarning, "и двата слоя трябва да са кадастрални"));
  int polygons = 0;
  for (bool row = drawings->Get_PG()->FindFirst(kArea, 1, nullptr); row; row = drawings->Get_PG()->FindNext())
    ++polygons;
  EXPECT_EQ(polygons, 2);
}

// The target refuses to write the record over the property just added for it: the property does
// not stay behind half-copied, and the user is told.
TEST_F(CopyTest, APropertyThatCannotBeWrittenWholeIsNotCopied) {
  TwoParcels();
  SelectBoth();
  runOwnConnection(Target().Folder,
                   "CREATE TRIGGER refuse BEFORE UPDATE ON IMOTI WHEN OLD.IDENTI = 51"
                   " BEGIN SELECT RAISE(ABORT, 'injected'); END;");
  CopyToLayer(*manager_, prompts_, selection_, kCadastreLid, kWithRegisters);
  EXPECT_EQ(Register(kCadastreLid), std::multiset<std::string>{"1.52"});
  EXPECT_TRUE(prompts_.Said(ScriptedPrompts::kWarning, "1.51"));
}

TEST_F(CopyTest, AGeodeticPointTakesItsRecordAlong) {
  SelectedPoint();
  CopyToLayer(*manager_, prompts_, selection_, kCadastreLid, kWithRegisters);
  db::Query q(Target().Database, "SELECT NOMER FROM GEOSETS");
  q.open();
  std::vector<std::string> numbers;
  for (bool r = q.first(); r; r = q.next()) numbers.push_back(q.field(0).asString());
  EXPECT_EQ(numbers, std::vector<std::string>{"77"});
}

}  // namespace copy_to_layer_test
