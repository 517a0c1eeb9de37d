// The new-property number dialog: its proposals and the number check over the real properties
// table, then the dialog as a new polygon of the cadastre layer opens it (keys, texts, the one
// transaction of OK). Messages are read through the message boxes' presenter.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <array>
#include <optional>
#include <vector>

#include "app/core/document/map_document.h"
#include "app/core/mapops/map_view_handlers.h"
#include "app/core/semantic/cadastre/sd_docs.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/core/semantic/cadastre/sd_prava.h"
#include "app/core/semantic/common/cadastre_map_link.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/gui/semantic/cadastre/imot_number_proposal.h"
#include "app/gui/semantic/cadastre/imot_sd_dlg.h"
#include "app/gui/semantic/cadastre/imoti_srch_sheet_dlg.h"
#include "app/gui/semantic/tests/cadastre_window_fixture.h"
#include "formkit/tests/message_box_answer.h"
#include "formkit/tests/typing.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_pg.h"
#include "platform/db/query.h"

namespace imot_sd_dlg_test {

using Parts = std::array<int, 4>;
using Proposal = TImotNumberProposal;
// Lets the expected tables write a part without a proposal inside the same braces as the plain
// numbers, as in {12, 345, 4, kNone}.
constexpr std::nullopt_t kNone = std::nullopt;

// Gives each test a new map with its own properties table. The helpers write a number as four
// parts in the order district, property, building, object, where 0 means the part is absent: {12,
// 345, 2, 0} is building 2 on property 12.345.
class ImotSDDlgTest : public semwin_test::CadastreWindowTest {
protected:
  void SetUp() override {
    CadastreWindowTest::SetUp();
    map = &NewMap();
    // Read only after NewMap, because the code belongs to the map. Number and AddRows both put it
    // into their rows, so a lookup matches what was inserted.
    ekatte = Cadaster().MapLink()->MapEkatte();
  }
  db::Database& Database() { return *Cadaster().Database; }
  // Inserts in the order given, and that order matters: the proposals start from the property
  // added last, not from the highest number. One transaction holds all the rows, which also keeps
  // the case with 5000 of them quick.
  void AddRows(const std::vector<Parts>& rows) {
    semantic::atomically(Database(), [&] {
      for (const Parts& p : rows)
        semantic::execSql(Database(),
                          "INSERT INTO IMOTI (EKNM, IDENTM, IDENTI, IDENTN, IDENTA) VALUES (:e, :m, :i, :n, :a)",
                          {{"e", ekatte}, {"m", p[0]}, {"i", p[1]}, {"n", p[2]}, {"a", p[3]}});
    });
  }
  TSDImotBaseData Number(const Parts& p) const {
    TSDImotBaseData n;
    n.eknm = ekatte;
    n.identm = p[0], n.identi = p[1], n.identn = p[2], n.identa = p[3];
    return n;
  }
  // Turns "not found" into 0, so the tests can check that a property is absent by comparing with
  // 0.
  std::int32_t IdOf(const Parts& p) {
    std::int32_t id = 0;
    return Cadaster().Imoti().FindImotByNumber(Number(p), id) ? id : 0;
  }
  // For queries that return at least one row; at(0) throws on an empty result.
  long long Count(const std::string& sql) { return semantic::selectInts(Database(), sql).at(0); }
  // The dialog that the new polygon opens, answered by `answer` once it is up; the hook's result.
  bool NewPolygon(int type, int info, std::function<void(TImotSDDlg*)> answer) {
    // Has to be armed before CreateData, which runs the dialog modally and returns only once the
    // answer has ended it.
    whenModal<TImotSDDlg>(std::move(answer));
    return Cadaster().CreateData(Polygon(type, info));
  }
  // Texts and Enabled list the edits in the same order as Parts, so a result can be compared
  // directly with a number.
  static QStringList Texts(const TImotSDDlg& d) {
    return {d.edRaion->text(), d.edImot->text(), d.edSgrada->text(), d.edAp->text()};
  }
  static std::vector<bool> Enabled(const TImotSDDlg& d) {
    return {d.edRaion->isEnabled(), d.edImot->isEnabled(), d.edSgrada->isEnabled(), d.edAp->isEnabled()};
  }

  CMapDocument* map = nullptr;
  std::int32_t ekatte = 0;
};

// Refills the table for each case and compares the whole proposal. The cases show the limits too:
// 9999 for a district or property and 999 for a building. When the next number would pass its
// limit, that part is left without a proposal.
TEST_F(ImotSDDlgTest, ProposalsComeFromThePropertyAddedLastAndStopAtTheLimitOfTheEdits) {
  struct Case {
    const char* what;
    std::vector<Parts> rows;  // in the order added
    int type;
    std::optional<Parts> scheme;  // the building of a floor scheme
    Proposal expected;
  };
  // 5000 is added last, so the search starts at 5001, finds everything up to 9999 taken and gives
  // up. The expected empty property part shows that it does not turn back to the free numbers
  // below 5000.
  std::vector<Parts> fullDistrict;
  for (int n = 5001; n <= 9999; ++n) fullDistrict.push_back({12, n, 0, 0});
  fullDistrict.push_back({12, 5000, 0, 0});
  // The next number is the last added plus one, moved on past taken ones. After 12.345.2 building
  // 3 is taken, so 4 is proposed; after 12.345 property 346 is taken, so 347; after district 12,
  // 13 is taken, so 14. Objects follow the same rule within their building: 1, 2, 5 gives 6, while
  // 1, 5, 2 gives 3, because 2 came last and 3 is free.
  const Case cases[] = {
      {"an empty table", {}, CadastrePrimitive::kBuilding, {}, {kNone, kNone, kNone, kNone}},
      {"a building after 12.345.2.0",
       {{12, 345, 0, 0}, {12, 345, 3, 0}, {12, 345, 2, 0}},
       CadastrePrimitive::kBuilding,
       {},
       {12, 345, 4, kNone}},
      {"a land property after 12.345",
       {{12, 346, 0, 0}, {12, 345, 0, 0}},
       CadastrePrimitive::kLand,
       {},
       {12, 347, kNone, kNone}},
      {"a district after 12",
       {{13, 0, 0, 0}, {12, 345, 0, 0}},
       CadastrePrimitive::kDistrict,
       {},
       {14, kNone, kNone, kNone}},
      {"another type: the object is not proposed", {{12, 345, 2, 7}}, 0, {}, {12, 345, 2, kNone}},
      {"the last property an edit holds", {{12, 9999, 0, 0}}, CadastrePrimitive::kLand, {}, {12, kNone, kNone, kNone}},
      {"the last building an edit holds",
       {{12, 345, 999, 0}},
       CadastrePrimitive::kBuilding,
       {},
       {12, 345, kNone, kNone}},
      {"the last district an edit holds",
       {{9999, 0, 0, 0}},
       CadastrePrimitive::kDistrict,
       {},
       {kNone, kNone, kNone, kNone}},
      {"a full district", fullDistrict, CadastrePrimitive::kLand, {}, {12, kNone, kNone, kNone}},
      {"a scheme's building without objects",
       {{12, 345, 2, 0}, {20, 1, 0, 0}},
       CadastrePrimitive::kLand,
       Parts{12, 345, 2, 0},
       {12, 345, 2, 1}},
      {"objects 1, 2, 5 added last",
       {{12, 345, 2, 0}, {12, 345, 2, 1}, {12, 345, 2, 2}, {12, 345, 2, 5}},
       CadastrePrimitive::kLand,
       Parts{12, 345, 2, 0},
       {12, 345, 2, 6}},
      {"objects 1, 5, 2 added last",
       {{12, 345, 2, 0}, {12, 345, 2, 1}, {12, 345, 2, 5}, {12, 345, 2, 2}},
       CadastrePrimitive::kLand,
       Parts{12, 345, 2, 0},
       {12, 345, 2, 3}},
      {"a scheme's building that is gone",
       {{20, 1, 3, 4}},
       CadastrePrimitive::kLand,
       Parts{99, 9, 9, 0},
       {20, 1, 3, kNone}},
  };
  for (const Case& c : cases) {
    // Rows left from the previous case would otherwise count as taken or as the property added
    // last.
    semantic::execSql(Database(), "DELETE FROM IMOTI");
    AddRows(c.rows);
    std::optional<std::int32_t> building;
    // A scheme building that is not in the table gets an id far above those of the few thousand
    // rows added, so it stands for a deleted building. The proposal then falls back to the
    // property added last, 20.1.3 in that case, with no object.
    if (c.scheme) building = IdOf(*c.scheme) ? IdOf(*c.scheme) : 1'000'000;
    // The asked parts depend on the scheme as well as the type: a land polygon gets two parts
    // proposed without a scheme building and four with one.
    const TImotNumberAsk ask = AskedNumberParts(c.type, building.has_value());
    EXPECT_EQ(ProposeNumber(Cadaster().Imoti(), ekatte, c.type, ask, building), c.expected) << c.what;
  }
}

// Checks the two rules behind the dialog separately from it: which parts a polygon type asks for,
// and when a number counts as taken.
TEST_F(ImotSDDlgTest, ThePolygonTypeTellsWhichPartsAreAsked) {
  struct Case {
    int type;
    bool scheme;
    std::array<bool, 4> asked;
    // Whether copying the rights goes with this combination, compared with copyPrava.
    bool copy;
  };
  // A scheme widens what is asked: land goes from two parts to four. A district with a scheme
  // skips the property part but asks for building and object.
  const Case cases[] = {
      {CadastrePrimitive::kBuilding, false, {true, true, true, false}, true},
      {CadastrePrimitive::kLand, false, {true, true, false, false}, false},
      {CadastrePrimitive::kLand, true, {true, true, true, true}, true},
      {CadastrePrimitive::kDistrict, false, {true, false, false, false}, false},
      {CadastrePrimitive::kDistrict, true, {true, false, true, true}, true},
      {0, false, {true, true, true, true}, false},
  };
  for (const Case& c : cases) {
    const TImotNumberAsk ask = AskedNumberParts(c.type, c.scheme);
    EXPECT_EQ(ask.asked, c.asked) << c.type << c.scheme;
    EXPECT_EQ(ask.copyPrava, c.copy) << c.type << c.scheme;
  }
  AddRows({{12, 345, 0, 0}, {12, 345, 2, 0}});
  struct Exists {
    Parts number;
    bool exists;
  };
  // A number exists only if a row has exactly these four parts. 12.345.1 is free although 12.345.2
  // is there, and district 12 alone does not exist although properties in it do.
  for (const Exists& e : {Exists{{12, 345, 0, 0}, true}, Exists{{12, 345, 2, 0}, true}, Exists{{12, 345, 1, 0}, false},
                          Exists{{12, 0, 0, 0}, false}})
    EXPECT_EQ(NumberExists(Cadaster().Imoti(), Number(e.number)), e.exists) << e.number[2];
  // The same four parts under another EKATTE are a different property, so the check has to compare
  // the code as well.
  TSDImotBaseData elsewhere = Number({12, 345, 0, 0});
  elsewhere.eknm = ekatte + 1;
  EXPECT_FALSE(NumberExists(Cadaster().Imoti(), elsewhere)) << "the map's own EKATTE";
}

// The shortest way through the dialog: nothing is typed, and Enter in the first edit takes the
// proposal as it stands.
TEST_F(ImotSDDlgTest, ANewBuildingAcceptsTheProposedNumberWithEnter) {
  AddRows({{12, 345, 0, 0}, {12, 345, 3, 0}, {12, 345, 2, 0}});
  QStringList shown;
  std::vector<bool> enabled;
  bool copyShown = false;
  // The answer copies what the dialog shows into locals, because the dialog has already ended when
  // NewPolygon returns.
  const bool added = NewPolygon(CadastrePrimitive::kBuilding, 501, [&](TImotSDDlg* dialog) {
    shown = Texts(*dialog);
    enabled = Enabled(*dialog);
    copyShown = dialog->cbCopyPrava->isVisible() && dialog->cbCopyPrava->isChecked();
    EXPECT_EQ(dialog->windowTitle(), "Кадастрален номер");
    EXPECT_EQ(QApplication::focusWidget(), dialog->edRaion) << "the first asked part has the focus";
    QTest::keyClick(dialog->edRaion, Qt::Key_Return);
  });
  EXPECT_TRUE(added);
  // Building 2 was added last and 3 is taken, so 4 is proposed. The object part stays empty and
  // disabled for a building.
  EXPECT_EQ(shown, (QStringList{"12", "345", "4", ""}));
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, false}));
  EXPECT_TRUE(copyShown);
  const std::int32_t id = IdOf({12, 345, 4, 0});
  ASSERT_NE(id, 0);
  // The polygon's info, 501, is what ties the property to the map.
  EXPECT_EQ(Count("SELECT GR_ID FROM IMOTI WHERE ID = " + std::to_string(id)), 501) << "bound to its polygon";
}

// Separates two kinds of refusal. A text that is no valid number is emptied without a message,
// while a valid but taken number brings a message and stays in the edit. Both keep the dialog
// open.
TEST_F(ImotSDDlgTest, RefusedTextsAndTakenNumbersKeepTheDialogOpen) {
  AddRows({{12, 345, 0, 0}});
  struct Case {
    const char* typed;  // into the property part
    const char* said;   // the message, none for a refused text
    bool kept;          // the dialog stays open
  };
  // The accepted number comes last, since it adds a row. The refused cases before it leave the
  // table as it was, so 346 is still free then.
  const Case cases[] = {{"3a", nullptr, true},
                        {"-7", nullptr, true},
                        {"", nullptr, true},
                        {"345", "Вече съществува имот с този кадастрален номер.", true},
                        {"346", nullptr, false}};
  for (const Case& c : cases) {
    messages_.clear();
    bool open = false;
    QString after;
    bool focused = false;
    const bool added = NewPolygon(CadastrePrimitive::kLand, 600, [&](TImotSDDlg* dialog) {
      dialog->edImot->setFocus();
      dialog->edImot->selectAll();
      // Clears the proposed 346 before typing. Without this the empty case would leave the
      // proposal in place, and Enter would accept it.
      QTest::keyClick(dialog->edImot, Qt::Key_Delete);
      typeText(dialog->edImot, c.typed);
      QTest::keyClick(dialog->edImot, Qt::Key_Return);
      open = dialog->isVisible();
      after = dialog->edImot->text();
      focused = QApplication::focusWidget() == dialog->edImot;
      // A dialog that is still open has to be ended here, or CreateData would not return.
      if (open) QTest::keyClick(dialog->edImot, Qt::Key_Escape);
    });
    EXPECT_EQ(open, c.kept) << c.typed;
    EXPECT_EQ(added, !c.kept) << c.typed;
    if (c.said) {
      EXPECT_TRUE(Said(c.said)) << c.typed;
      EXPECT_EQ(after, c.typed) << "a taken number stays as typed";
    } else if (c.kept) {
      EXPECT_TRUE(messages_.empty()) << c.typed;
      EXPECT_EQ(after, "") << "a refused text is emptied";
      EXPECT_TRUE(focused) << c.typed;
    }
  }
  // The row added at the start plus 346: none of the refused attempts left a row behind.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM IMOTI"), 2);
  EXPECT_NE(IdOf({12, 346, 0, 0}), 0);
}

// The new property and the copy of its parent's rights must succeed or fail together. A trigger
// makes the first OK fail, and then the same dialog tries again with the same number.
TEST_F(ImotSDDlgTest, AFailedCopyOfTheRightsLeavesNoRowAndARetryAdds) {
  AddRows({{12, 345, 0, 0}});
  TSDPravoData right;
  right.imot_id = static_cast<std::uint32_t>(IdOf({12, 345, 0, 0}));
  right.person_id = AddOwner("8001010000", "Собственик");
  TSDDocData document;
  document.eknm = ekatte;
  document.docnum = "акт 1";
  // The document comes first because the right stores its id in regdoc.
  right.regdoc = Cadaster().Docs().AddDoc(document);
  right.pravotype = 1;
  Cadaster().Prava().AddPravo(right, CSDPrava::kAcceptAll);
  // Created only after AddPravo, since it refuses each insert into PRAVA, including the one that
  // gives the parent its right.
  semantic::execSql(
      Database(), "CREATE TRIGGER refuse_copy BEFORE INSERT ON PRAVA BEGIN SELECT RAISE(ABORT, 'отказан запис'); END");
  // Counted with the parent's own document already in, so only a copied one could change the
  // number.
  const long long documents = Count("SELECT COUNT(*) FROM DOCS");

  // Starts at -1 so that the 0 expected below can only come from NewId after the failed OK.
  std::int32_t failedId = -1;
  bool open = false;
  const bool added = NewPolygon(CadastrePrimitive::kBuilding, 700, [&](TImotSDDlg* dialog) {
    // The land 12.345 is the only row and has no building yet, so building 1 is proposed.
    EXPECT_EQ(Texts(*dialog), (QStringList{"12", "345", "1", ""}));
    dialog->OKBtn->click();
    open = dialog->isVisible();
    failedId = dialog->NewId();
    EXPECT_EQ(IdOf({12, 345, 1, 0}), 0) << "no row without its rights";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DOCS"), documents) << "no copied document either";
    // The same number again once the copy can be made: no duplicate in the way.
    semantic::execSql(Database(), "DROP TRIGGER refuse_copy");
    // This click succeeds and ends the dialog, so no other answer is needed.
    dialog->OKBtn->click();
  });
  EXPECT_TRUE(open);
  EXPECT_EQ(failedId, 0);
  EXPECT_TRUE(Said("отказан запис"));
  EXPECT_TRUE(added);
  const std::int32_t id = IdOf({12, 345, 1, 0});
  ASSERT_NE(id, 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PRAVA WHERE IMOT_ID = " + std::to_string(id)), 1)
      << "the parent's right copied";
}

// Opens the dialog directly on a building's number, without a polygon. The first three parts are
// then fixed and only the object can be typed.
TEST_F(ImotSDDlgTest, AnObjectOfABuildingAsksOnlyItsPartAndATakenNumberMayEndTheDialog) {
  AddRows({{12, 345, 0, 0}, {12, 345, 2, 0}, {12, 345, 2, 1}});
  struct Case {
    const char* typed;
    bool duplicates;
    int result;
  };
  // Object 1 is taken. With AllowDuplicates the dialog ends with its own result for that; without
  // it the dialog stays open and the answer below rejects it. Object 2 is free and is accepted.
  for (const Case& c : {Case{"1", true, TImotSDDlg::kResultDuplicate}, Case{"1", false, QDialog::Rejected},
                        Case{"2", false, QDialog::Accepted}}) {
    TImotSDDlg dialog(nullptr, Number({12, 345, 2, 0}), Cadaster());
    dialog.AllowDuplicates = c.duplicates;
    std::vector<bool> enabled;
    QStringList shown;
    whenModal<TImotSDDlg>([&](TImotSDDlg* d) {
      enabled = Enabled(*d);
      shown = Texts(*d);
      typeText(d->edAp, c.typed);
      QTest::keyClick(d->edAp, Qt::Key_Return);
      // Only the taken number without AllowDuplicates gets here with the dialog still open; exec
      // would otherwise wait forever.
      if (d->isVisible()) d->reject();
    });
    EXPECT_EQ(dialog.exec(), c.result) << c.typed << c.duplicates;
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, true}));
    // The object part starts empty, although object 1 exists and 2 would be next: no number is
    // proposed this way.
    EXPECT_EQ(shown, (QStringList{"12", "345", "2", ""}));
    // The typed number can be read after each of the three results, even a rejected one.
    EXPECT_EQ(dialog.EnteredNumber().identa, QString(c.typed).toInt());
    if (c.result == QDialog::Accepted) {
      EXPECT_EQ(dialog.NewId(), IdOf({12, 345, 2, 2}));
    }
  }
}

// Follows one parcel the whole way: drawn in a redaction, numbered by the dialog, applied, and
// found again through the search sheet by its number.
TEST_F(ImotSDDlgTest, AParcelDrawnInARedactionTakesTheProposedNumberAndIsFoundByIt) {
  AddRows({{12, 345, 0, 0}});
  TLayer* layer = map->GetLayer(kCadastreLid, true);
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(map->BeginRedaction({0, 0, 1000, 1000}));
  // PlacePolygon returns the polygon's info, which the property's gr_id must equal at the end.
  const int info = shell_test::PlacePolygon(*layer, {100, 100}, 20, 30, 0, CadastrePrimitive::kLand);
  ASSERT_NE(info, 0);
  QStringList proposed;
  whenModal<TImotSDDlg>([&](TImotSDDlg* dialog) {
    proposed = Texts(*dialog);
    QTest::keyClick(dialog->edRaion, Qt::Key_Return);
  });
  // The map's new-primitive hook, as the new-polygon tool calls it on the polygon it made.
  EXPECT_TRUE(OnNewPrimitiveData(*map, layer->Get_PG()));
  EXPECT_EQ(proposed, (QStringList{"12", "346", "", ""}));
  EXPECT_TRUE(map->ApplyRedaction()) << "the property stays with its polygon";

  TSemanticDataViewWnd* window = Open();
  auto* search = static_cast<TImotiSrchSheetDlg*>(window->SheetForm(TSemanticDataViewWnd::kImotiSearch));
  search->edRaion->setText("12");
  search->edImot->setText("346");
  QTest::keyClick(search->edImot, Qt::Key_Return);
  ASSERT_NE(search->Query(), nullptr);
  ASSERT_EQ(search->Query()->recordCount(), 1);
  EXPECT_EQ(search->Query()->fieldByName("gr_id").asInt(), info) << "bound to the parcel drawn";
}

}  // namespace imot_sd_dlg_test
