// The import engine over the CAD3 and CAD1 readers, on the exchange library's test maps and a CAD3
// file written for the test, into a real map: which engine operation each record and header item
// reaches, contours by text identifier in CAD3 (digits or not) and by number in CAD1, the
// settlement code from EKATTE or EKNM, and COORDTYPE without effect.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/import/cad_engines.h"
#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/tests/shell/map_document_fixture.h"
#include "formatbank/cad3_writer.h"

namespace cad_engines_test {

using namespace shell_test;
using formatbank::LinePoint;
using formatbank::TCAD1Reader;
using formatbank::TCAD3Reader;

// Settlement code of the map each test imports into. It differs from 68134 in the test files and
// from the 54321 put by hand, so a result of FileEkatte shows whether the code came from the map
// or from a header item.
constexpr int kMapEkatte = 11111;

// The engine over a reader, counting the operations its records reach on their way through it.
template <class TReader>
class Recording : public CCommonImport<TReader> {
  using Engine = CCommonImport<TReader>;

public:
  using Engine::Engine;
  // Calls per operation, with overloads of one name told apart by the words after it in the key.
  // An operation that was not called has no key at all, which ExpectBinding relies on.
  std::map<std::string, int> reached;
  // Contour identifiers in order of arrival, with numbers written as decimal text so that both
  // formats compare the same way.
  std::vector<std::string> idents;

  // Each override counts first and then calls the engine by its qualified name. An unqualified
  // call would dispatch back to the override and recurse without end.
  void PutEKATTE(int code) override {
    ++reached["PutEKATTE"];
    Engine::PutEKATTE(code);
  }
  void PutEKNM(int code) override {
    ++reached["PutEKNM"];
    Engine::PutEKNM(code);
  }
  void PutCOORDTYPE(int code, const std::string& name, const std::string& rest) override {
    ++reached["PutCOORDTYPE"];
    Engine::PutCOORDTYPE(code, name, rest);
  }
  void PutPOINT(int code, int number, double first, double second, double height, int symbolClass, int heightClass,
                const std::string& layerName) override {
    ++reached["PutPOINT"];
    Engine::PutPOINT(code, number, first, second, height, symbolClass, heightClass, layerName);
  }
  void PutLINE(int code, int number, int lineClass, double length, const LinePoint* points, int pointCount,
               const std::string& layerName) override {
    ++reached["PutLINE"];
    Engine::PutLINE(code, number, lineClass, length, points, pointCount, layerName);
  }
  void PutSIGN(int code, int number, double first, double second, double angle, int value,
               const std::string& layerName) override {
    ++reached["PutSIGN"];
    Engine::PutSIGN(code, number, first, second, angle, value, layerName);
  }
  // The overload with an int number does not add to idents: in a CAD1 import the engine hands the
  // contour on to the 64-bit overload, which is virtual and so comes back to this class. Adding
  // here as well would list the contour twice.
  void PutCONTUR(int type, int number, double x, double y, const int* lines, int lineCount,
                 const std::string& layerName) override {
    ++reached["PutCONTUR reader family"];
    Engine::PutCONTUR(type, number, x, y, lines, lineCount, layerName);
  }
  void PutCONTUR(int type, std::int64_t number, double x, double y, const int* lines, int lineCount,
                 const std::string& layerName) override {
    ++reached["PutCONTUR number"];
    idents.push_back(std::to_string(number));
    Engine::PutCONTUR(type, number, x, y, lines, lineCount, layerName);
  }
  // Takes the CAD3 contours, with the identifier recorded exactly as it arrives, quotes included.
  void PutCONTUR(int type, const std::string& ident, double x, double y, const int* lines, int lineCount,
                 const std::string& layerName) override {
    ++reached["PutCONTUR ident"];
    idents.push_back(ident);
    Engine::PutCONTUR(type, ident, x, y, lines, lineCount, layerName);
  }
  // Reached in two ways: straight from the CAD1 reader, and in CAD3 when the engine's six-text
  // form hands its record on. One CAD3 text therefore counts under both keys.
  void PutTEXT(int code, int number, double first, double second, double angle, const std::string& text,
               const std::string& text2, const std::string& text3, const std::string& text4, int value,
               const std::string& layerName) override {
    ++reached["PutTEXT reader family"];
    Engine::PutTEXT(code, number, first, second, angle, text, text2, text3, text4, value, layerName);
  }
  // Differs from the overload above only in the 64-bit value. It is overridden so that a call that
  // slipped to it would show up under its own key.
  void PutTEXT(int code, int number, double first, double second, double angle, const std::string& text,
               const std::string& text2, const std::string& text3, const std::string& text4, std::int64_t value,
               const std::string& layerName) override {
    ++reached["PutTEXT wide"];
    Engine::PutTEXT(code, number, first, second, angle, text, text2, text3, text4, value, layerName);
  }
  void PutTEXT(int code, int number, double first, double second, double angle, const std::string& text,
               const std::string& text2, const std::string& text3, const std::string& text4, const std::string& text5,
               const std::string& layerName) override {
    ++reached["PutTEXT six texts"];
    Engine::PutTEXT(code, number, first, second, angle, text, text2, text3, text4, text5, layerName);
  }
};

// One row of an expected binding. The record is only a label for the failure trace, the operation
// is a key of Recording::reached, and a count of 0 says that the key must be absent.
struct BindingCase {
  const char* record;
  const char* operation;
  int count;
};

class CadEnginesTest : public MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    doc_ = &NewMap("Двигател", kMapEkatte);
    // A failed assertion leaves SetUp at once, and gtest then skips the test body, so no import
    // runs without the cadastre layer.
    ASSERT_TRUE(doc_->GetLayer(kCadastreLid, true));
    // Taken before any import, so that the tests can compare the map's zone with it afterwards.
    zone_ = doc_->Zona;
  }

  // Executes the import and returns it so that the test can read its counts and results. It was
  // given pointers to members of the fixture, so it must not be kept beyond the test.
  template <class TReader>
  std::unique_ptr<Recording<TReader>> Run(const std::string& path) {
    auto import = std::make_unique<Recording<TReader>>(path, &progress_, &sink_, doc_, kCadastreLid, &filters_, true,
                                                       false, false, false);
    import->Execute();
    return import;
  }
  static std::string TestMap(const char* name) { return (ExecutableFolder() / "formatbank_test_data" / name).string(); }

  // Every operation the table names is reached that often, and no operation it leaves out.
  static void ExpectBinding(const std::map<std::string, int>& reached, const std::vector<BindingCase>& cases) {
    std::map<std::string, int> expected;
    // Looks keys up with find, because indexing would need a non-const map and would insert a zero
    // entry for each missing operation.
    for (const BindingCase& c : cases) {
      SCOPED_TRACE(c.record);
      const auto found = reached.find(c.operation);
      EXPECT_EQ(c.count, found == reached.end() ? 0 : found->second) << c.operation;
      // Rows with count 0 stay out of the expected map, since an operation not reached has no
      // entry to match them. In the CAD1 test PutEKATTE is such a row, and a single call to it
      // would fail both checks.
      if (c.count) expected[c.operation] = c.count;
    }
    EXPECT_EQ(expected, reached);
  }

  CMapDocument* doc_ = nullptr;
  int zone_ = 0;
  import_test::ScriptedProgress progress_;
  TImportFilters filters_;
  // Must stay declared before sink_, which is constructed from it; members are initialised in the
  // order of declaration.
  TImportErrorLists lists_{"in.cad"};
  CErrorMngrImpl sink_{lists_};
};

TEST_F(CadEnginesTest, TheCad3TestMapReachesTheEngineByItsBinding) {
  // The same six texts account for both PutTEXT counts: each arrives in the six-text form and is
  // then handed on.
  auto import = Run<TCAD3Reader>(TestMap("cad3_small.cad"));
  ExpectBinding(import->reached, {
                                     {"P", "PutPOINT", 1},
                                     {"L", "PutLINE", 1},
                                     {"S", "PutSIGN", 1},
                                     {"C", "PutCONTUR ident", 2},
                                     {"C, never by number", "PutCONTUR number", 0},
                                     {"C, never the family's callback", "PutCONTUR reader family", 0},
                                     {"T", "PutTEXT six texts", 6},
                                     {"T, handed on", "PutTEXT reader family", 6},
                                     {"T, never the wide form", "PutTEXT wide", 0},
                                     {"EKATTE", "PutEKATTE", 1},
                                     {"EKNM, never", "PutEKNM", 0},
                                     {"COORDTYPE, nowhere", "PutCOORDTYPE", 0},
                                 });
  // The identifiers as the reader gives them: the empty one in its quotes.
  EXPECT_EQ((std::vector<std::string>{"K7", "\"\""}), import->idents);
  EXPECT_EQ(68134, import->FileEkatte());
  // The zone stays 0 in the import and unchanged in the map.
  EXPECT_EQ(0, import->CoordinateZone());
  EXPECT_EQ(zone_, doc_->Zona);
}

TEST_F(CadEnginesTest, TheCad1TestMapReachesTheEngineByItsBinding) {
  auto import = Run<TCAD1Reader>(TestMap("cad1_small.cad"));
  ExpectBinding(import->reached, {
                                     {"P", "PutPOINT", 1},
                                     {"L", "PutLINE", 1},
                                     {"S", "PutSIGN", 1},
                                     {"C", "PutCONTUR reader family", 1},
                                     {"C, handed on by number", "PutCONTUR number", 1},
                                     {"C, never by text", "PutCONTUR ident", 0},
                                     {"T", "PutTEXT reader family", 2},
                                     {"T, never six texts", "PutTEXT six texts", 0},
                                     {"T, never the wide form", "PutTEXT wide", 0},
                                     {"EKNM", "PutEKNM", 1},
                                     {"EKATTE, never", "PutEKATTE", 0},
                                     {"COORDTYPE, nowhere", "PutCOORDTYPE", 0},
                                 });
  // The single contour passes two overloads but is listed once, by the 64-bit one.
  EXPECT_EQ(std::vector<std::string>{"45"}, import->idents);
  EXPECT_EQ(68134, import->FileEkatte());
  EXPECT_EQ(zone_, doc_->Zona);
}

// A CAD3 contour whose identifier is all digits is still a text identifier: the property it
// numbers is found by that text, not by a packed number.
TEST_F(CadEnginesTest, Cad3ContoursOfDigitsTakeTheTextPath) {
  const std::string path = (dir_ / "digits.cad").string();
  {
    // The inner block destroys the writer before Run opens the same path for reading.
    formatbank::TCAD3Writer w(path, nullptr, nullptr);
    w.StartHEADER();
    w.PutVERSION(3);
    w.PutEKATTE(68134);
    w.PutNAME("Карта");
    w.PutPROGRAM("test");
    w.PutDATE(formatbank::TDateTime{45000});
    w.PutFIRM("Фирма");
    w.PutREFERENCE(0, 0);
    w.PutWINDOW(0, 0, 10000, 10000);
    w.PutCOORDTYPE(5, "BGS2005");
    w.EndHEADER();
    w.StartLAYER("CADASTER");
    // A closed square with sides of 100: the first point is repeated as the fifth, under the same
    // number 1. Its perimeter, 4 x 100, is the length of 400 given to PutLINE.
    const LinePoint ring[] = {
        {1, 1000, 2000, 0}, {2, 1100, 2000, 0}, {3, 1100, 2100, 0}, {4, 1000, 2100, 0}, {1, 1000, 2000, 0}};
    w.PutLINE(0, 1, 2, 400, ring, 5);
    const int line = 1;
    w.PutCONTUR(2, "100.25", 1050, 2050, &line, 1);
    w.PutTEXT(0, 1, 1010, 2010, 0, "Надпис", "", "", "", "");
    w.EndLAYER();
  }
  auto import = Run<TCAD3Reader>(path);
  EXPECT_EQ(std::vector<std::string>{"100.25"}, import->idents);
  EXPECT_EQ(1, import->reached["PutCONTUR ident"]);
  // Stops the test on a null property, since the next line dereferences it.
  ASSERT_NE(nullptr, import->PropertyOfIdent("100.25"));
  EXPECT_GT(import->PropertyOfIdent("100.25")->ID, 0);
  // The identifier is split at its dot into 100 and 25, and the last column holds the settlement
  // code from the EKATTE item of the header.
  EXPECT_EQ("100|25|68134",
            import_test::One(doc_->RegisterOf(kCadastreLid)->Database, "SELECT IDENTM, IDENTI, EKNM FROM IMOTI"));
  // The file does carry a COORDTYPE item, so the unchanged zone shows that it was passed over.
  EXPECT_EQ(zone_, doc_->Zona);
  EXPECT_EQ(0, import->CoordinateZone());
}

// A header item whose value is the reader's missing number leaves the settlement code.
TEST_F(CadEnginesTest, AMissingSettlementCodeLeavesTheImportsOwn) {
  // Neither import is executed, so the 68134 in the test maps is not read and the header
  // operations can be called by hand.
  Recording<TCAD3Reader> cad3(TestMap("cad3_small.cad"), nullptr, &sink_, doc_, kCadastreLid, &filters_, true, false,
                              false, false);
  Recording<TCAD1Reader> cad1(TestMap("cad1_small.cad"), nullptr, &sink_, doc_, kCadastreLid, &filters_, true, false,
                              false, false);
  // Puts the two engine types, which differ in class and in header operation, behind the same pair
  // of functions so that one loop checks both.
  const struct {
    const char* what;
    std::function<void(int)> put;
    std::function<int()> ekatte;
  } cases[] = {{"CAD3 EKATTE", [&](int code) { cad3.PutEKATTE(code); }, [&] { return cad3.FileEkatte(); }},
               {"CAD1 EKNM", [&](int code) { cad1.PutEKNM(code); }, [&] { return cad1.FileEkatte(); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kMapEkatte, c.ekatte());
    // The order matters: the missing number comes while the map's code 11111 is still in place,
    // and the real code 54321 then proves that the same operation does replace it.
    c.put(kMissingInt);
    EXPECT_EQ(kMapEkatte, c.ekatte());
    c.put(54321);
    EXPECT_EQ(54321, c.ekatte());
  }
}

}  // namespace cad_engines_test
