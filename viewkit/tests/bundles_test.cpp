// The bundle lists: kinds and record types (8193), the rules of GetBundleRepr, empty slots, the
// load and save of bundle INI files (byte-exact round trips, sections exactly as long as their
// lists, hatch pen styles that come back), the line-shape file of the "SHAPES" section and the
// events.
#include "viewkit/bundles.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <functional>
#include <string>

#include "error_code.h"
#include "shape_file_fixture.h"
#include "utils/assertion.h"
#include "utils/exception.h"
#include "utils/tests/scripted_prompts.h"
#include "viewkit/primitives.h"
#include "viewkit/viewkit_errors.h"

namespace bundles_test {

using vktest::Bytes;

using viewkit_test::CodeOf;

// The two conversions copy byte for byte, so a comparison also sees whether a line ends in "\r\n"
// or "\n".
std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }
Bytes BytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The count starts at -1, so a call that left it unset could not pass for an empty list. A refused
// kind still throws through here.
int Count(const TBundles& b, int kind) {
  int n = -1;
  b.BundleCount(kind, n);
  return n;
}

const TLineBundle kLine0{0, 0.25, {0xFF, 0, 0}};
const TLineBundle kLine1{0x1002, 1.5, {0xFF00, 0xFF0000, 0x808080}};
const TTextBundle kText{0x123456, 2.5, 0x4C};
// The third layer lies beyond the count of 2 and is never written. It must be zero here, or the
// record would not equal itself after a save and a load.
const TSymbolBundle kSymbol{2.5, 2, {225, 450, 0}, {0xFF, 0xFF00, 0}};
// Pen style 10 is written as A. A writer and a reader that disagreed on the number base would show
// with it, which a style below 10 would not reveal.
const TPolygonBundle kFill{0x1000, 0xFFFF, 2, {0, 10}, {0xFF, 0xFF00}, {45, -30}, {0.5, 0}, {2, 1.25}};

class Bundles : public ::testing::Test {
protected:
  // Two lines and one record in each other list. The index is overwritten by every call and its
  // last value is not used.
  void Fill(TBundles& b) {
    int index = -1;
    b.AddBundleRepr(BundleKind::kLines, kLine0, index);
    b.AddBundleRepr(BundleKind::kLines, kLine1, index);
    b.AddBundleRepr(BundleKind::kTexts, kText, index);
    for (int kind : {BundleKind::kSymbols, BundleKind::kMarkers, BundleKind::kGeosets})
      b.AddBundleRepr(kind, kSymbol, index);
    b.AddBundleRepr(BundleKind::kFills, kFill, index);
  }

  // A saved file names "lnshapes.shp", which the test program's folder need not hold: loads it
  // with the "SHAPES" "LINES" value replaced by `shapes`.
  void LoadNaming(TBundles& b, const std::filesystem::path& saved, const std::string& shapes) {
    // The replacement needs the saved text to hold the default name. If it did not, find would
    // give npos and replace would throw std::out_of_range, so the test fails instead of loading
    // some other shape file.
    std::string ini = Text(vktest::ReadBytes(saved));
    const std::string named = "LINES=lnshapes.shp";
    ini.replace(ini.find(named), named.size(), "LINES=" + shapes);
    // The changed text goes to a copy beside the saved file, because the tests still compare or
    // overwrite the saved file itself.
    const std::filesystem::path copy = saved.string() + ".load";
    vktest::WriteBytes(copy, BytesOf(ini));
    b.LoadBundlesRepr(copy, user);
  }

  vktest::ScratchFolder folder;
  ScriptedUserPrompts<> user;
  TBundles bundles;
};

// Kinds 1 to 6 are valid, and each accepts one record type: 1 lines, 2 texts, 5 fills, while 3, 4
// and 6 share the symbol record. The lists are empty throughout, so the kind is refused before the
// index or the contents matter.
TEST_F(Bundles, KindsOutsideTheListsOrOfAnotherRecordTypeAreRefused) {
  TLineBundle line{};
  TTextBundle text{};
  TSymbolBundle symbol{};
  TPolygonBundle fill{};
  int n = 0;
  using ViewkitErrors::kBadBundleKind;
  for (int kind : {0, 7, -1}) {
    EXPECT_EQ(CodeOf([&] { bundles.BundleCount(kind, n); }), kBadBundleKind) << kind;
    EXPECT_EQ(CodeOf([&] { bundles.DeleteBundleRepr(kind, 0); }), kBadBundleKind) << kind;
    EXPECT_EQ(CodeOf([&] { bundles.List_Flush(kind); }), kBadBundleKind) << kind;
  }
  EXPECT_EQ(CodeOf([&] { bundles.GetBundleRepr(2, 0, line); }), kBadBundleKind);
  EXPECT_EQ(CodeOf([&] { bundles.AddBundleRepr(1, text, n); }), kBadBundleKind);
  EXPECT_EQ(CodeOf([&] { bundles.GetBundleRepr(5, 0, symbol); }), kBadBundleKind);
  EXPECT_EQ(CodeOf([&] { bundles.SetBundleRepr(3, 0, fill); }), kBadBundleKind);
  for (int kind : {3, 4, 6}) EXPECT_EQ(CodeOf([&] { bundles.GetBundleRepr(kind, 0, symbol); }), 0) << kind;
}

// The rules depend on the state of the list. An empty list gives the default for every index
// tried, even -1. A list with bundles gives slot 0 for an index past the end but throws for a
// negative one, and a deleted slot gives the default.
TEST_F(Bundles, GetGivesBundleZeroPastTheEndAndTheDefaultForEmptyListsAndSlots) {
  TLineBundle out{};
  bundles.GetBundleRepr(1, 7, out);
  EXPECT_TRUE(out == g_DefaultLineBundle);
  EXPECT_NO_THROW(bundles.GetBundleRepr(1, -1, out)) << "an empty list answers the default";

  int index = -1;
  for (int k = 0; k < 5; ++k) {
    // Slot k gets style k + 1, so the style read back tells which slot answered: 1 means slot 0
    // and 5 means slot 4.
    TLineBundle b{k + 1, 0.5 * k, {static_cast<std::uint32_t>(k), 0, 0}};
    bundles.AddBundleRepr(1, b, index);
    EXPECT_EQ(index, k);
  }
  bundles.GetBundleRepr(1, 7, out);
  EXPECT_EQ(out.Style, 1);
  // Index 5 equals the count, the first one past the end, and already falls back to slot 0.
  bundles.GetBundleRepr(1, 5, out);
  EXPECT_EQ(out.Style, 1);
  bundles.GetBundleRepr(1, 4, out);
  EXPECT_EQ(out.Style, 5);
  EXPECT_THROW(bundles.GetBundleRepr(1, -1, out), Exception);

  // Deleting empties the slot but does not remove it: the count stays 5 and the later bundles keep
  // their indices. Setting the slot fills it again.
  bundles.DeleteBundleRepr(1, 3);
  EXPECT_EQ(Count(bundles, 1), 5);
  bundles.GetBundleRepr(1, 3, out);
  EXPECT_TRUE(out == g_DefaultLineBundle);
  const TLineBundle again{9, 1, {2, 3, 4}};
  bundles.SetBundleRepr(1, 3, again);
  bundles.GetBundleRepr(1, 3, out);
  EXPECT_TRUE(out == again);
}

// Unlike reading, which falls back to slot 0, setting and deleting demand an existing slot, and
// its index must also be at most 255.
TEST_F(Bundles, SetAndDeleteAssertTheirIndex) {
  int index = -1;
  bundles.AddBundleRepr(2, kText, index);
  EXPECT_THROW(bundles.SetBundleRepr(2, 1, kText), EAssertionFailed);
  EXPECT_THROW(bundles.SetBundleRepr(2, -1, kText), EAssertionFailed);
  EXPECT_THROW(bundles.DeleteBundleRepr(2, 1), EAssertionFailed);
  // With the first one this makes 257 bundles, the last at index 256. That slot exists, so the
  // refusals below come from the upper limit of the index and not from the length of the list.
  // Adding has no such limit here.
  for (int k = 1; k <= 256; ++k) bundles.AddBundleRepr(2, kText, index);
  EXPECT_EQ(index, 256);
  EXPECT_NO_THROW(bundles.SetBundleRepr(2, 255, kText));
  EXPECT_THROW(bundles.SetBundleRepr(2, 256, kText), EAssertionFailed);
  EXPECT_THROW(bundles.DeleteBundleRepr(2, 256), EAssertionFailed);
  bundles.List_Flush(2);
  EXPECT_EQ(Count(bundles, 2), 0);
}

TEST_F(Bundles, SavedFileHasOneKeyPerSlotInTheWrittenForms) {
  Fill(bundles);
  // The text is deleted before another is added. The new one goes to slot 1 and does not reuse
  // slot 0, and the empty slot is saved as a zero bundle, so key 1 still names index 1.
  bundles.DeleteBundleRepr(2, 0);
  int index = -1;
  bundles.AddBundleRepr(2, kText, index);
  bundles.SaveBundlesRepr(folder / "b.ini");
  EXPECT_EQ(Text(vktest::ReadBytes(folder / "b.ini")),
            "[LINES]\r\n0=0 0.25 FF 0 0\r\n1=1002 1.50 FF00 FF0000 808080\r\n"
            "[TEXTS]\r\n0=0.00 0 0\r\n1=2.50 123456 4C\r\n"
            "[SYMBOLS]\r\n0=2.50 225 FF 450 FF00\r\n[MARKERS]\r\n0=2.50 225 FF 450 FF00\r\n"
            "[GEOSETS]\r\n0=2.50 225 FF 450 FF00\r\n"
            "[FILLS]\r\n0=1000 FFFF 0 FF 45.00 0.50 2.00 A FF00 -30.00 0.00 1.25\r\n"
            "[SHAPES]\r\nSYMBOLS=NXSYMB\r\nLINES=lnshapes.shp\r\n");
}

// The shape file must exist before the load, and its two shapes show that the replaced name was
// followed. The copy made by LoadNaming leaves a.ini untouched until the save over it.
TEST_F(Bundles, LoadReadsTheSavedBundlesAndASecondSaveWritesTheSameBytes) {
  Fill(bundles);
  bundles.SaveBundlesRepr(folder / "a.ini");
  const Bytes first = vktest::ReadBytes(folder / "a.ini");

  TBundles loaded;
  vktest::WriteBytes(folder / "lnshapes.shp", vktest::MarkerShapeFile(2));
  LoadNaming(loaded, folder / "a.ini", (folder / "lnshapes.shp").string());
  EXPECT_EQ(loaded.ShapeBuffer.Get_Count(), 2);

  TLineBundle line{};
  loaded.GetBundleRepr(1, 1, line);
  EXPECT_TRUE(line == kLine1);
  TPolygonBundle fill{};
  loaded.GetBundleRepr(5, 0, fill);
  EXPECT_TRUE(fill == kFill) << "hatch pen style 10 comes back as 10";
  TSymbolBundle marker{};
  loaded.GetBundleRepr(4, 0, marker);
  EXPECT_TRUE(marker == kSymbol);
  // The counts are compared for all kinds, so a list that gained or lost a slot would show even
  // where no record is read back.
  for (int kind = 1; kind <= 6; ++kind) EXPECT_EQ(Count(loaded, kind), Count(bundles, kind)) << kind;

  // The first save goes over an existing file and the second creates a new one, and both must give
  // the same bytes. As b.ini had no earlier contents, its LINES value shows that the path the
  // shapes were loaded from is not what gets written.
  loaded.SaveBundlesRepr(folder / "a.ini");
  EXPECT_EQ(vktest::ReadBytes(folder / "a.ini"), first);
  loaded.SaveBundlesRepr(folder / "b.ini");
  EXPECT_EQ(vktest::ReadBytes(folder / "b.ini"), first);
}

// Saving edits the existing file in place: the comment, the other section and the bare "\n" line
// ends survive, while surplus keys go. A list that became empty keeps its section header without
// keys.
TEST_F(Bundles, SaveKeepsForeignLinesAndDropsKeysBeyondTheLists) {
  const std::string before =
      "; display bundles\n[LINES]\n0=0 0.25 FF 0 0\n1=1 0.50 0 0 0\n2=2 0.75 0 0 0\n"
      "[OTHER]\nkey=value\n[TEXTS]\n0=1.00 0 0\n1=2.00 0 0\n";
  vktest::WriteBytes(folder / "c.ini", BytesOf(before));
  bundles.LoadBundlesRepr(folder / "c.ini", user);
  ASSERT_EQ(Count(bundles, 1), 3);
  // The three lines become one and the texts none, so the save has to remove keys 1 and 2 of the
  // first section and both keys of the second.
  bundles.List_Flush(1);
  int index = -1;
  bundles.AddBundleRepr(1, kLine0, index);
  bundles.List_Flush(2);
  bundles.SaveBundlesRepr(folder / "c.ini");
  const std::string after = Text(vktest::ReadBytes(folder / "c.ini"));
  EXPECT_EQ(after.substr(0, after.find("[SHAPES]")),
            "; display bundles\n[LINES]\n0=0 0.25 FF 0 0\n[OTHER]\nkey=value\n[TEXTS]\n");

  TBundles reloaded;
  // An empty LINES value names no shape file, so this load concerns the bundles alone.
  LoadNaming(reloaded, folder / "c.ini", "");
  EXPECT_EQ(Count(reloaded, 1), 1) << "deleted bundles must not come back";
  EXPECT_EQ(Count(reloaded, 2), 0);
}

// The key names play no part in loading: 7, x and 0 become slots 0, 1 and 2 in the order they
// stand. The value of x, with height 2, is therefore found at index 1.
TEST_F(Bundles, KeysAreTakenInFileOrderAndASectionOutOfOrderIsWrittenAnew) {
  vktest::WriteBytes(folder / "d.ini", BytesOf("[TEXTS]\n7=1.00 0 0\nx=2.00 0 0\n0=\n"));
  bundles.LoadBundlesRepr(folder / "d.ini", user);
  ASSERT_EQ(Count(bundles, 2), 3);
  TTextBundle t{};
  bundles.GetBundleRepr(2, 1, t);
  EXPECT_EQ(t.Height, 2.0);
  bundles.GetBundleRepr(2, 2, t);
  EXPECT_TRUE(t == g_DefaultTextBundle) << "an empty value is an all-zero bundle";
  // The keys in the file do not match the slot numbers. The save must still give a file that loads
  // in the same order, which the comparison slot by slot shows.
  bundles.SaveBundlesRepr(folder / "d.ini");
  TBundles reloaded;
  LoadNaming(reloaded, folder / "d.ini", "");
  ASSERT_EQ(Count(reloaded, 2), 3);
  for (int k = 0; k < 3; ++k) {
    TTextBundle a{}, b{};
    bundles.GetBundleRepr(2, k, a);
    reloaded.GetBundleRepr(2, k, b);
    EXPECT_TRUE(a == b) << k;
  }
}

// The lists are filled first, so the zero counts show that a load replaces what was there even
// without a file. The event is still raised, once. The letter case of the font counts: this
// fallback is "NxSymb", while a new TBundles saves "NXSYMB".
TEST_F(Bundles, MissingFileReadsAsEmptyAndTheDefaultSymbolFont) {
  Fill(bundles);
  int loadedEvents = 0;
  bundles.OnLoaded = [&](TBundles& sender) {
    EXPECT_EQ(&sender, &bundles);
    ++loadedEvents;
  };
  bundles.LoadBundlesRepr(folder / "none.ini", user);
  for (int kind = 1; kind <= 6; ++kind) EXPECT_EQ(Count(bundles, kind), 0) << kind;
  EXPECT_EQ(bundles.SymbolFont, "NxSymb");
  EXPECT_EQ(bundles.ShapeBuffer.Size(), 0);
  EXPECT_EQ(loadedEvents, 1);
}

TEST_F(Bundles, ShapeFileNamedByTheShapesSection) {
  const Bytes shapes = vktest::MarkerShapeFile(4);
  // The shape file is put beside the running program, whose folder comes from the Linux link
  // /proc/self/exe. The process id in its name keeps test runs that share the folder from touching
  // each other's file.
  const std::filesystem::path programFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  const std::string name = "viewkit_test_" + std::to_string(::getpid()) + ".shp";
  vktest::WriteBytes(programFolder / name, shapes);
  // The destructor removes the file from the program's folder even when an ASSERT leaves the test
  // early.
  struct Remove {
    std::filesystem::path p;
    ~Remove() { std::filesystem::remove(p); }
  } remove{programFolder / name};

  int loadedEvents = 0;
  bundles.OnLoaded = [&](TBundles&) { ++loadedEvents; };
  // Neither folder exists, one path being in the Windows style. Both must come down to the bare
  // file name, which is then found beside the program.
  for (const std::string& named : {"/no/such/folder/" + name, "C:\\TRV\\" + name}) {
    vktest::WriteBytes(folder / "s.ini", BytesOf("[SHAPES]\nSYMBOLS=MYSYMB\nLINES=" + named + "\n"));
    // The shapes are cleared before each load, so a count of 4 can only come from this load and
    // not from the previous round.
    bundles.ShapeBuffer.Clear();
    bundles.LoadBundlesRepr(folder / "s.ini", user);
    EXPECT_EQ(bundles.SymbolFont, "MYSYMB");
    EXPECT_EQ(bundles.ShapeBuffer.Get_Count(), 4) << named;
  }
  EXPECT_EQ(loadedEvents, 2);

  vktest::WriteBytes(folder / "s.ini", BytesOf("[SHAPES]\nLINES=\n"));
  // This load raises the event too, which makes three so far.
  bundles.LoadBundlesRepr(folder / "s.ini", user);
  EXPECT_EQ(bundles.ShapeBuffer.Get_Count(), 4) << "an empty name keeps the shapes";

  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(user.told.empty()) << user.told.front().text;

  // A damaged or missing shape file: the bundles load all the same, the shapes stay as they were,
  // and the user is warned once per file which one it was.
  Bytes bad = shapes;
  // One changed byte is enough for the file to be refused, while its length stays the same.
  bad[4] = 0;
  vktest::WriteBytes(folder / "bad.shp", bad);
  const std::string badPath = (folder / "bad.shp").string(), gonePath = (folder / "gone.shp").string();
  // The first path comes again as the third round. That load must fail quietly, so three failures
  // give two warnings.
  for (const std::string& named : {badPath, gonePath, badPath}) {
    vktest::WriteBytes(folder / "s.ini", BytesOf("[LINES]\n0=1 1 1 1 1\n[SHAPES]\nLINES=" + named + "\n"));
    EXPECT_NO_THROW(bundles.LoadBundlesRepr(folder / "s.ini", user)) << named;
    EXPECT_EQ(Count(bundles, 1), 1);
    EXPECT_EQ(bundles.ShapeBuffer.Get_Count(), 4);
  }
  // Two loads by name, one with an empty name and three with bad files make six events.
  EXPECT_EQ(loadedEvents, 6) << "the bundles are there after a bad shape file too";
  ASSERT_EQ(user.told.size(), 2u) << "once per file";
  for (const auto& told : user.told) EXPECT_EQ(told.kind, ScriptedUserPrompts<>::kWarning) << told.text;
  const std::string& first = user.told[0].text;
  EXPECT_NE(first.find(badPath), std::string::npos) << first;
  EXPECT_NE(first.find("Линиите с шарка се рисуват плътни."), std::string::npos) << first;
  EXPECT_NE(user.told[1].text.find("gone.shp"), std::string::npos)
      << "named where it was looked for: " << user.told[1].text;
}

TEST_F(Bundles, SaveLetsTheOwnerUpdateTheBundlesFirst) {
  // The handler adds a bundle to the object being saved. It reaches the file only if the handler
  // runs before the lists are written.
  bundles.OnSave = [](TBundles& sender) {
    int index = -1;
    sender.AddBundleRepr(BundleKind::kGeosets, kSymbol, index);
  };
  bundles.SaveBundlesRepr(folder / "e.ini");
  TBundles reloaded;
  LoadNaming(reloaded, folder / "e.ini", "");
  EXPECT_EQ(Count(reloaded, BundleKind::kGeosets), 1);
  EXPECT_EQ(reloaded.SymbolFont, "NXSYMB");
}

// The font name is taken when LendToDrawer is called, so each change of SymbolFont needs another
// call. An empty name selects "NXSYMB"; other names pass with their letter case unchanged.
TEST_F(Bundles, DrawerTakesTheSymbolFontOrTheToolsDefaultForAnEmptyName) {
  TPrimitives drawer;
  const struct {
    const char* font;
    const char* face;
  } cases[] = {{"MYSYMB", "MYSYMB"}, {"", "NXSYMB"}, {"NxSymb", "NxSymb"}};
  for (const auto& c : cases) {
    bundles.SymbolFont = c.font;
    bundles.LendToDrawer(drawer);
    EXPECT_STREQ(drawer.SymbolTool()->Get_SymbolFace(), c.face) << c.font;
    EXPECT_EQ(drawer.PenTool()->Get_Shapes(), nullptr) << "an empty shape buffer lends no shapes";
  }
}

}  // namespace bundles_test
