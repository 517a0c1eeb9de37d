// The floor-scheme table: one scheme per floor of a building, the question and the outline of a
// new scheme written with its row or not at all, and deletions and copies that change every row
// they name or none, each shown against a failure planted in the database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/semantic/floors/floors_prompts.h"
#include "app/core/semantic/floors/layer_streamer.h"
#include "app/core/semantic/floors/primitive_stream.h"
#include "app/core/semantic/floors/sd_floors.h"
#include "imoti_fixture.h"
#include "platform/db/blob_stream.h"
#include "utils/memory_stream.h"
#include "utils/tests/scripted_prompts.h"

namespace floors_test {

// A map whose formed polygons have outlines.
class OutlineMap : public FakeMap {
public:
  std::vector<TUPoint> FormedPolygonOutline(int info) override {
    // Thrown from inside the map, so the tests can see what AddFloor does with its row when the
    // outline cannot be fetched.
    if (failOutline) throw ESemanticData("Слоят не отговаря");
    const auto it = outlines.find(info);
    // A polygon without an entry gives an empty outline and not an error; this is how an unformed
    // building looks to the floors code.
    return it == outlines.end() ? std::vector<TUPoint>{} : it->second;
  }
  std::map<int, std::vector<TUPoint>> outlines;
  bool failOutline = false;
};

// Answers questions from a script and records what it was asked, with the rows of Floors at the
// time of asking.
class ScriptedPrompts : public ScriptedUserPrompts<FloorsPrompts> {
public:
  explicit ScriptedPrompts(std::function<long long()> rows) : rows_(std::move(rows)) {}
  bool AskYesNo(const std::string& text, const std::string& caption) override {
    // The count is taken before the answer is given, so it shows whether the row was already in
    // the table when the user was asked.
    rowsWhenAsked.push_back(rows_());
    return ScriptedUserPrompts::AskYesNo(text, caption);
  }
  ApartmentEntry EnterApartment(int) override { return {}; }
  // The tests here do not depend on apartment entry or sketch parameters, so both prompts give an
  // empty reply.
  std::optional<FloorSkicaParams> AskSkicaParams(const std::vector<std::string>&) override { return std::nullopt; }

  std::vector<long long> rowsWhenAsked;

private:
  std::function<long long()> rows_;
};

// A closed rectangle of 12 by 9: the last point repeats the first, which makes five points for
// four corners.
const std::vector<TUPoint> kOutline{{0, 0}, {12, 0}, {12, 9}, {0, 9}, {0, 0}};
constexpr int kBuildingPolygon = 501;

TSDFloorData floor(std::int32_t imot, std::int32_t etaj, const std::string& name, double begin = 0) {
  TSDFloorData d;
  d.ImotID = imot;
  d.Etaj = etaj;
  d.Name = name;
  // A begin of 0 leaves BegDate empty instead of storing the date 0, so a test can ask for a
  // scheme without a date by omitting the argument.
  if (begin != 0) d.BegDate = begin;
  return d;
}

// The records of a stream: kind and user index each.
std::vector<std::pair<int, int>> recordsOf(const std::string& bytes) {
  TMemoryStream memory;
  memory.LoadFromBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  MemoryPrimitiveStream stream(memory);
  CLayerStreamer cursor({}, {});
  std::vector<std::pair<int, int>> records;
  // ReadFirst and ReadNext return false when there is no further record, so a stream without
  // records gives an empty list.
  for (bool ok = cursor.ReadFirst(&stream); ok; ok = cursor.ReadNext())
    records.emplace_back(cursor.Header().Kind, cursor.Header().UserIndex);
  return records;
}

class FloorsTest : public ImotiTest {
protected:
  void SetUp() override {
    ImotiTest::SetUp();
    outlineMap.outlines[kBuildingPolygon] = kOutline;
    // This building has an outline in the map. The other one, with polygon 502, has none; it
    // serves to show that rows of a second building are left alone.
    building = buildingImoti.AddImot(number(1, 2, 3), kBuildingPolygon);
    other = buildingImoti.AddImot(number(1, 2, 4), 502);
    // prompts is declared after floors and so is not yet constructed when floors is; it can be
    // handed over only here.
    floors.SetPrompts(&prompts);
  }

  long long rows() { return count("SELECT COUNT(*) FROM Floors"); }
  std::string graph(std::int32_t id) {
    const auto blob = floors.GetFloorGraph(id);
    // The string gets the full size of the blob first, because read fills existing memory. An
    // empty blob gives an empty string, which the tests compare with "".
    std::string bytes(blob->size(), '\0');
    blob->read(bytes.data(), bytes.size());
    return bytes;
  }
  void setGraph(std::int32_t id, const std::string& bytes) {
    auto blob = floors.GetFloorGraphForWrite(id);
    // A failed ASSERT leaves this helper only and not the test that called it. It also requires
    // the function to return void.
    ASSERT_TRUE(blob);
    blob->write(bytes.data(), bytes.size());
    // The blob is finished before Post stores the row; Post reports success by its result and not
    // by an exception.
    blob->finish();
    ASSERT_TRUE(floors.Post());
  }
  // A scheme of a line, an apartment polygon and a text.
  std::string scheme() {
    TMemoryStream memory;
    MemoryPrimitiveStream s(memory);
    CCommonPrimitiveData h;
    CChainData chain;
    chain.ChainType = 3;
    // The null argument means that the points carry no additional information; the five points are
    // those of kOutline.
    chain.SetPoints(kOutline.data(), nullptr, 5);
    h.Kind = stream_kind::Chain;
    h.UserIndex = 11;
    CLayerStreamer::WriteRecord(&s, h, chain);
    CPGData pg;
    pg.PGType = 2;
    // The polygon is tied to an apartment, the kind of record that CopyFloorGraph has to leave
    // behind. The user indexes 11, 12 and 13 tell the three records apart after a copy.
    pg.ApartmentID = 77;
    pg.SetChains(nullptr, 0);
    h.Kind = stream_kind::Polygon;
    h.UserIndex = 12;
    CLayerStreamer::WriteRecord(&s, h, pg);
    CTextData text;
    text.Text = "Вход";
    h.Kind = stream_kind::Text;
    h.UserIndex = 13;
    CLayerStreamer::WriteRecord(&s, h, text);
    // The size is passed explicitly because the stream is binary and may hold zero bytes, at which
    // a plain C string would end.
    return {static_cast<const char*>(memory.Memory()), static_cast<std::size_t>(memory.Size())};
  }
  std::string onlyPolygons() {
    const std::string all = scheme();
    // The polygon record alone: after the 32 + 12 + 80 bytes of the chain, 64 bytes.
    return all.substr(124, 64);
  }

  OutlineMap outlineMap;
  // buildingImoti and floors take the address of outlineMap, and floors also takes buildingImoti,
  // so the order of these members matters for their construction.
  CSDImoti buildingImoti{&cadaster, &outlineMap};
  CSDFloors floors{&cadaster, &outlineMap, buildingImoti};
  ScriptedPrompts prompts{[this] { return rows(); }};
  std::int32_t building = 0, other = 0;
};

TEST_F(FloorsTest, ASecondSchemeOfAFloorIsRefusedAndLeavesNoRow) {
  const std::int32_t first = floors.AddFloor(floor(building, 1, "Първи"), true, false);
  // Floor 1 of another building is accepted: the floor number has to be unique within one building
  // only.
  floors.AddFloor(floor(other, 1, "Друга сграда"), true, false);
  const std::string before = dump();
  EXPECT_EQ("Вече съществува схема за този етаж.",
            thrownText([&] { floors.AddFloor(floor(building, 1, "Пак първи"), true, false); }));
  // The same refused call is made twice, once for its text and once for its type. The dump after
  // them shows that neither left a row.
  EXPECT_THROW(floors.AddFloor(floor(building, 1, "Пак първи"), true, false), ESDFloorsKeyViolation);
  EXPECT_EQ(before, dump());

  // Renumbering another scheme onto that floor is refused too, the row as it was.
  const std::int32_t second = floors.AddFloor(floor(building, -1, "Сутерен"), true, false);
  const std::string withSecond = dump();
  EXPECT_THROW(floors.EditFloor(second, floor(building, 1, "Сутерен")), ESDFloorsKeyViolation);
  EXPECT_EQ(withSecond, dump());
  TSDFloorData read;
  floors.GetFloor(first, read);
  EXPECT_EQ(1, read.Etaj);
  EXPECT_EQ("Първи", read.Name);
}

TEST_F(FloorsTest, ARowReadsBackAsWrittenAndMissingRowsAreNamed) {
  const std::int32_t id = floors.AddFloor(floor(building, 2, "Втори", 45000), true, false);
  TSDFloorData edited = floor(building, 3, "Трети", 45001);
  // Only the end date is added here. The edited structure carries no row id, yet the read below
  // returns the right one, since GetFloor fills it from the row.
  edited.EndDate = 46000.0;
  floors.EditFloor(id, edited);
  TSDFloorData read;
  floors.GetFloor(id, read);
  EXPECT_EQ(id, read.ID);
  EXPECT_EQ(building, read.ImotID);
  EXPECT_EQ(3, read.Etaj);
  EXPECT_EQ("Трети", read.Name);
  EXPECT_EQ(45001.0, read.BegDate.Value());
  EXPECT_EQ(46000.0, read.EndDate.Value());
  // Dates cleared again read back empty.
  floors.EditFloor(id, floor(building, 3, "Трети"));
  floors.GetFloor(id, read);
  EXPECT_TRUE(read.BegDate.IsEmpty());
  EXPECT_TRUE(read.EndDate.IsEmpty());

  EXPECT_EQ("Не е намерена етажна схема с ID = 999", thrownText([&] { floors.GetFloor(999, read); }));
  EXPECT_EQ("Не е намерена етажна схема с ID = 999", thrownText([&] { floors.GetFloorGraph(999); }));
  // A missing row is an error for reading, for the graph and for editing alike, but the text for
  // editing differs slightly, so the messages cannot be compared as one.
  EXPECT_EQ("Не е намерено етажна схема с ID = 999", thrownText([&] { floors.EditFloor(999, edited); }));
}

TEST_F(FloorsTest, AFailedRewriteIsReportedAndLeavesTheRow) {
  const std::int32_t id = floors.AddFloor(floor(building, 2, "Втори"), true, false);
  addTrigger("CREATE TRIGGER fail BEFORE UPDATE ON Floors BEGIN SELECT RAISE(ABORT, 'disk'); END");
  // The dump is taken after the trigger is planted, so that the comparison shows only what
  // EditFloor did.
  const std::string before = dump();
  const std::string text = thrownText([&] { floors.EditFloor(id, floor(building, 5, "Пети")); });
  // The message has to start with the operation and the id. The cause after the colon comes from
  // the database and is not compared.
  EXPECT_EQ(0u, text.find("Грешка при модифициране на етажна схема с ID = " + std::to_string(id) + ": ")) << text;
  EXPECT_EQ(before, dump());
}

TEST_F(FloorsTest, TheContourQuestionComesBeforeTheRowAndItsAnswerDecides) {
  struct Case {
    const char* what;
    bool dontAsk, flag, answer;
    bool asked, contour;
  };
  // In every case flag and answer are opposite, so a scheme decided by the wrong one of them
  // fails. The flag counts only when dontAsk is set; otherwise the answer decides.
  const Case cases[] = {
      {"asked, yes", false, false, true, true, true},
      {"asked, no", false, true, false, true, false},
      {"not asked, outline wanted", true, true, false, false, true},
      {"not asked, no outline", true, false, true, false, false},
  };
  int etaj = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompts.told.clear();
    prompts.rowsWhenAsked.clear();
    // Assigning the list also discards an answer that an earlier case left unused because no
    // question was asked.
    prompts.answers = {c.answer};
    const long long before = rows();
    // Each case takes the next floor number, since a second scheme on the same floor would be
    // refused.
    const std::int32_t id = floors.AddFloor(floor(building, etaj++, "Етаж"), c.dontAsk, c.flag);
    EXPECT_EQ(before + 1, rows());
    if (c.asked) {
      ASSERT_EQ(1u, prompts.Asked().size());
      EXPECT_EQ("Създаване на етажна схема: Желаете ли да се създаде и линия за контура на сградата ?",
                prompts.Asked()[0]);
      // The row count at the time of the question equals the count before the call, so the user is
      // asked while the table is still unchanged.
      EXPECT_EQ(before, prompts.rowsWhenAsked[0]);
    } else {
      EXPECT_TRUE(prompts.Asked().empty());
    }
    if (!c.contour) {
      EXPECT_EQ("", graph(id));
      continue;
    }
    TMemoryStream memory;
    const std::string bytes = graph(id);
    memory.LoadFromBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    MemoryPrimitiveStream stream(memory);
    CLayerStreamer cursor({}, {});
    ASSERT_TRUE(cursor.ReadFirst(&stream));
    EXPECT_EQ(stream_kind::Chain, cursor.Header().Kind);
    EXPECT_EQ(189, cursor.Header().UserIndex);
    EXPECT_EQ(0, cursor.Header().Info);
    // A header whose date was left at zero would fail here; the exact value is not fixed.
    EXPECT_GT(cursor.Header().BirthDate, 40000.0);
    EXPECT_EQ(2, cursor.Chain().ChainType);
    EXPECT_EQ(0, cursor.Chain().HasPointInfos);
    // A fatal check, because Points[2] is read below. That point is the corner (12, 9), opposite
    // the origin.
    ASSERT_EQ(5, cursor.Chain().PointsCount);
    EXPECT_EQ(12.0, cursor.Chain().Points[2].x);
    EXPECT_EQ(9.0, cursor.Chain().Points[2].y);
    // The outline is the one and only record of a new scheme.
    EXPECT_FALSE(cursor.ReadNext());
  }
}

TEST_F(FloorsTest, ARowWhoseOutlineCannotBeHadIsNotAdded) {
  outlineMap.failOutline = true;
  const std::string before = dump();
  // The arguments suppress the question and ask for the outline, so the call reaches the failing
  // map. The map's own text arrives unchanged, without a prefix.
  EXPECT_EQ("Слоят не отговаря", thrownText([&] { floors.AddFloor(floor(building, 1, "Първи"), true, true); }));
  EXPECT_EQ(before, dump());
  // The table is usable afterwards.
  outlineMap.failOutline = false;
  // The same floor is free again, so the failed attempt left neither a row nor a key behind.
  const std::int32_t id = floors.AddFloor(floor(building, 1, "Първи"), true, true);
  EXPECT_EQ(1u, recordsOf(graph(id)).size());
}

TEST_F(FloorsTest, ABuildingWithoutAFormedPolygonGetsNoOutline) {
  // Polygon 509 has no entry in the map, so its outline is empty. The building exists, unlike
  // property 12345 below.
  const std::int32_t unformed = buildingImoti.AddImot(number(1, 2, 9), 509);
  const std::int32_t id = floors.AddFloor(floor(unformed, 1, "Първи"), true, false);
  // A missing outline is reported by the result false; the graph stays empty and the user is shown
  // nothing.
  EXPECT_FALSE(floors.AddBuildingContour(id, unformed));
  EXPECT_FALSE(floors.AddBuildingContour(id, 12345));  // no such property
  EXPECT_EQ("", graph(id));
  EXPECT_TRUE(prompts.Shown().empty());
}

TEST_F(FloorsTest, TheSchemesOfABuildingGoAllOrNone) {
  floors.AddFloor(floor(building, 1, "Първи"), true, false);
  const std::int32_t second = floors.AddFloor(floor(building, 2, "Втори"), true, false);
  const std::int32_t kept = floors.AddFloor(floor(other, 1, "Чужд"), true, false);
  // Only the deletion of the second scheme fails, so the rows before it may already have gone and
  // have to be restored.
  addTrigger("CREATE TRIGGER fail BEFORE DELETE ON Floors WHEN OLD.ID = " + std::to_string(second) +
             " BEGIN SELECT RAISE(ABORT, 'disk'); END");
  const std::string before = dump();
  EXPECT_THROW(floors.DeleteFloorsOfSgrada(building), ESemanticData);
  EXPECT_EQ(before, dump());

  runOwnConnection(cadaster.Folder, "DROP TRIGGER fail");
  floors.DeleteFloorsOfSgrada(building);
  EXPECT_EQ(1, rows());
  TSDFloorData read;
  floors.GetFloor(kept, read);
  EXPECT_EQ(other, read.ImotID);
  // A building without schemes: nothing happens.
  floors.DeleteFloorsOfSgrada(building);
  EXPECT_EQ(1, rows());
}

TEST_F(FloorsTest, ACopyTakesEverythingButThePolygonsIntoEveryTargetOrNone) {
  const std::int32_t source = floors.AddFloor(floor(building, 1, "Първи"), true, false);
  const std::int32_t a = floors.AddFloor(floor(building, 2, "Втори"), true, false);
  const std::int32_t b = floors.AddFloor(floor(building, 3, "Трети"), true, false);
  setGraph(source, scheme());
  // The second target starts with a polygon of its own. It is gone after the copy, which shows
  // that the target's graph is replaced and not extended.
  setGraph(b, onlyPolygons());

  // Planted after the setGraph calls, because they update Floors themselves. It stops the second
  // target only, so what was already written into the first has to be undone.
  addTrigger("CREATE TRIGGER fail BEFORE UPDATE ON Floors WHEN OLD.ID = " + std::to_string(b) +
             " BEGIN SELECT RAISE(ABORT, 'disk'); END");
  const std::string before = dump();
  EXPECT_THROW(floors.CopyFloorGraph(source, {a, b}), ESemanticData);
  EXPECT_EQ(before, dump());

  runOwnConnection(cadaster.Folder, "DROP TRIGGER fail");
  ASSERT_TRUE(floors.CopyFloorGraph(source, {a, b}));
  const std::vector<std::pair<int, int>> copied{{stream_kind::Chain, 11}, {stream_kind::Text, 13}};
  EXPECT_EQ(copied, recordsOf(graph(a)));
  EXPECT_EQ(copied, recordsOf(graph(b)));
  // The source keeps its polygon; the filter applies to what is written into the targets.
  EXPECT_EQ(3u, recordsOf(graph(source)).size());

  // A source of polygons alone copies nothing; the target keeps what it had.
  setGraph(b, onlyPolygons());
  // With the polygons left out nothing remains to copy, so the result is false and the target is
  // not emptied.
  EXPECT_FALSE(floors.CopyFloorGraph(b, {a}));
  EXPECT_EQ(copied, recordsOf(graph(a)));
}

TEST_F(FloorsTest, TheListOfABuildingComesByItsBeginDates) {
  // Floor 2 is entered first but has the later date, so the expected order cannot come from the
  // order of entry.
  floors.AddFloor(floor(building, 2, "Втори", 45002), true, false);
  floors.AddFloor(floor(building, 1, "Първи", 45001), true, false);
  floors.AddFloor(floor(other, 1, "Чужд", 45000), true, false);
  const auto q = floors.QueryFloorsOfSgrada(building);
  ASSERT_TRUE(q);
  std::vector<std::string> names;
  for (bool row = q->first(); row; row = q->next()) {
    names.push_back(q->fieldByName("Name").asString());
    EXPECT_EQ(building, q->fieldByName("ImotID").asInt());
  }
  EXPECT_EQ((std::vector<std::string>{"Първи", "Втори"}), names);
  for (const char* column : {"ID", "Etaj", "Begdate", "Enddate", "FL_Graph"})
    EXPECT_TRUE(q->findField(column)) << column;

  const auto all = floors.QueryAllFloors();
  ASSERT_TRUE(all);
  std::vector<std::string> order;
  for (bool row = all->first(); row; row = all->next()) order.push_back(all->fieldByName("FL_Name").asString());
  // The scheme of the other building has the earliest date of the three and still comes last, so
  // this list is not ordered by date alone. The name column is called FL_Name here and Name in the
  // list of one building.
  EXPECT_EQ((std::vector<std::string>{"Първи", "Втори", "Чужд"}), order);
}

}  // namespace floors_test
