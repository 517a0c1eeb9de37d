// View filters: the view tree written to a blob and applied again, blobs of other and older maps,
// hidden-class masks, the derived-object options, named filters and filter files.
#include <gtest/gtest.h>

#include <sstream>

#include "layer_fixture.h"
#include "layerstore/layer_errors.h"
#include "map_fixture.h"
#include "utils/exception.h"
#include "utils/memory_stream.h"

namespace view_filter_test {

using namespace map_test;

// A filter blob is a run of 4-byte integers, so the tests can spell one out value by value.
void PutInts(TMemoryStream& s, std::initializer_list<std::int32_t> values) {
  for (std::int32_t v : values) s.Write(&v, 4);
}

// The state a view filter carries, for comparisons.
struct Tree {
  std::vector<int> lids;
  std::vector<std::vector<std::tuple<int, int, int, TBits>>> kinds;
  std::vector<std::pair<int, int>> flags;
  friend bool operator==(const Tree&, const Tree&) = default;
};

Tree TreeOf(TMap& map) {
  Tree t;
  for (int i = 0; i < map.Layers->Count(); ++i) {
    TLayerItem* item = map.Layers->Item(i);
    t.lids.push_back(item->LID);
    t.flags.emplace_back(item->Visible, item->Selectable);
    t.kinds.emplace_back();
    for (int k = 0; k < item->Count(); ++k) {
      TPrimitiveItem* p = item->Item(k);
      // The mask is copied, so later changes to the map do not reach a tree taken earlier. A kind
      // without a mask is recorded as an empty one.
      t.kinds.back().emplace_back(p->Kind, p->Visible, p->Selectable,
                                  p->UOMask ? *p->UOMask : TBits{});
    }
  }
  return t;
}

// The largest class sets the mask length: 50 for type 1 gives 51 bits, and 2 for type 3 gives 3
// bits.
const TUserObjectPrms kClasses[] = {
    {1, 50, 1, "50", 0, 0, 0, "Път"},
    {1, 3, 1, "3", 0, 0, 0, "Улица"},
    {3, 2, 1, "2", 0, 0, 0, "Имот"},
};

class ViewFilterTest : public MapFixture {
protected:
  void SetUp() override {
    MapFixture::SetUp();
    for (int lid : {5, 6, 7}) {
      const std::string path = folder_ + std::to_string(lid) + "/";
      MakeLayer(path, 3, kClasses);
      map_->AddLayer(lid, "Слой " + std::to_string(lid), path);
    }
    map_->Save(folder_);
  }
};

TEST_F(ViewFilterTest, WriteThenApplyRestoresTheViewTree) {
  // Change orders, flags, masks and options, remember them, scramble, apply the blob.
  map_->ReorderFilters(2, 0);
  TLayerItem* item = map_->GetLayerItem(6);
  item->Visible = 0;
  TPrimitiveItem* chains = item->GetPrimitiveByType(1);
  (*chains->UOMask)[3] = true;
  (*chains->UOMask)[50] = true;
  chains->Selectable = 0;
  // The entry is moved out before erase, so the kind item survives and can be put back at the
  // front.
  auto moved = std::move(item->Kinds[4]);
  item->Kinds.erase(item->Kinds.begin() + 4);
  item->Kinds.insert(item->Kinds.begin(), std::move(moved));
  map_->TempObjFilter.Flags[11] = 1;
  map_->TempObjFilter.Set_Color(0x00A0B0C0);
  const Tree before = TreeOf(*map_);
  const TTempObjViewFilter options = map_->TempObjFilter;
  ASSERT_EQ(chains->UOMask->size(), 51u);

  TMemoryStream blob;
  map_->Filter_Write(blob);

  map_->ReorderFilters(0, 2);
  item->Visible = 1;
  chains->UOMask->assign(51, false);
  chains->Selectable = 1;
  map_->TempObjFilter = TTempObjViewFilter();
  // Proves that the scramble took effect; otherwise a Filter_Read that did nothing would pass.
  ASSERT_FALSE(TreeOf(*map_) == before);

  // Writing leaves the position at the end of the stream, so it is rewound before reading.
  blob.SetPosition(0);
  map_->Filter_Read(blob);
  EXPECT_EQ(TreeOf(*map_), before);
  EXPECT_EQ(map_->TempObjFilter, options);
}

TEST_F(ViewFilterTest, ABlobOfOneLayerAndOneKindHidesTheRest) {
  TMemoryStream blob;
  // Layer 7 with only its polygons, visible and selectable, a mask of 40 classes with class 39 and
  // class 2 hidden; an unknown layer 99 is skipped.
  PutInts(blob, {99, 3, 1, 3, 0, -1});
  // Read in order: layer 7, layer flags 3, kind 3, kind flags 3, 40 mask bits in two words, -1 to
  // end the layer and -2 to end the blob. Bit 7 of the second word is class 32 + 7 = 39.
  PutInts(blob, {7, 3, 3, 3, 40, (1 << 2), static_cast<std::int32_t>(1u << 7), -1, -2});
  blob.SetPosition(0);
  map_->Filter_Read(blob);
  // Layers take the order of the blob, so layer 7 moves from last place to first.
  ASSERT_EQ(map_->Layers->Item(0)->LID, 7);
  TLayerItem* seven = map_->Layers->Item(0);
  EXPECT_EQ(seven->Visible, 1);
  EXPECT_EQ(seven->Item(0)->Kind, 3);
  EXPECT_EQ(seven->Item(0)->Visible, 1);
  // Kinds that the blob does not name stay in the layer but lose both flags; the loop over the
  // other layers below expects the same of them.
  for (int k = 1; k < seven->Count(); ++k) {
    EXPECT_EQ(seven->Item(k)->Visible, 0);
    EXPECT_EQ(seven->Item(k)->Selectable, 0);
  }
  // The largest polygon class is 2: the stored 40 bits are cut to 3.
  const TBits& mask = *seven->Item(0)->UOMask;
  EXPECT_EQ(mask, (TBits{false, false, true}));
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(map_->Layers->Item(i)->Visible, 0);
    EXPECT_EQ(map_->Layers->Item(i)->Selectable, 0);
  }
}

TEST_F(ViewFilterTest, MasksGrowToTheLargestClass) {
  TMemoryStream blob;
  // The first word sets bits 0 and 31, and 0xFF in the second sets bits 32 to 39. The mask then
  // grows from 40 to 51 bits, with the added classes 40 to 50 not hidden.
  PutInts(blob, {6, 3, 1, 3, 40, static_cast<std::int32_t>(0x80000001u), 0xFF, -1, -2});
  blob.SetPosition(0);
  map_->Filter_Read(blob);
  const TBits& mask = *map_->GetLayerItem(6)->GetPrimitiveByType(1)->UOMask;
  ASSERT_EQ(mask.size(), 51u);
  for (int i = 0; i < 51; ++i) EXPECT_EQ(mask[i], i == 0 || i == 31 || (i >= 32 && i < 40)) << i;

  TMemoryStream packed;
  TMap::Bits_Pack(&mask, packed);
  // A 4-byte bit count, then 51 bits rounded up to two 4-byte words: 12 bytes.
  EXPECT_EQ(packed.Size(), 4 + 2 * 4);
}

// Each blob ends before a value the reader still needs. With 64 bits announced, the 1 and the -1
// are both taken as mask words, and no end mark is left. The huge count would call for 67 108 864
// words, far beyond the stream.
TEST_F(ViewFilterTest, CutBlobsAreRefused) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> ints;
  } cases[] = {
      {"no end of layer", {5, 3, 1, 3}},
      {"mask words missing", {5, 3, 1, 3, 64, 1, -1}},
      {"huge mask count", {5, 3, 1, 3, 0x7FFFFFFF, -1}},
      {"no layer flags", {5}},
  };
  for (const Case& c : cases) {
    TMemoryStream blob;
    for (std::int32_t v : c.ints) blob.Write(&v, 4);
    blob.SetPosition(0);
    EXPECT_EQ(layer_test::ErrorCode([&] { map_->Filter_Read(blob); }), layer_error::kFilterInvalid)
        << c.name;
  }
}

TEST(TempObjViewFilter, ShortStreamsKeepWhatTheyDoNotReach) {
  TTempObjViewFilter f;
  EXPECT_EQ(f.Flags[6], 1);
  EXPECT_EQ(f.Flags[13], 1);
  EXPECT_EQ(f.Flags[11], 0);
  EXPECT_EQ(f.Flags[40], 1);
  TMemoryStream s;
  const std::uint8_t two[] = {1, 1};
  s.Write(two, 2);
  s.SetPosition(0);
  f.Read(s);
  EXPECT_EQ(f.Flags[0], 1);
  EXPECT_EQ(f.Flags[1], 1);
  // Only two bytes were supplied, so Flags[2] keeps its default of 0.
  EXPECT_EQ(f.Flags[2], 0);
  // Stored order: positions 11 and 12 come last.
  TTempObjViewFilter g;
  g.Flags[11] = 7;
  g.Flags[12] = 8;
  TMemoryStream out;
  g.Write(out);
  ASSERT_EQ(out.Size(), 41);
  const auto* bytes = static_cast<const std::uint8_t*>(out.Memory());
  EXPECT_EQ(bytes[39], 7);
  EXPECT_EQ(bytes[40], 8);
  // With positions 11 and 12 moved to the end, Flags[13] takes byte 11. All 41 flags, 0 to 40, are
  // still written.
  EXPECT_EQ(bytes[11], g.Flags[13]);
}

TEST_F(ViewFilterTest, NamedFiltersAndFilterFiles) {
  map_->GetLayerItem(5)->Visible = 0;
  map_->UpdateFilter("Основен");
  map_->GetLayerItem(5)->Visible = 1;
  // Copies the stored filter, not the live view: layer 5 is visible in the map at this point, yet
  // loading the copy under its new name hides it.
  EXPECT_TRUE(map_->AddFilter("Копие", "Основен"));
  EXPECT_FALSE(map_->AddFilter("Копие", "Няма"));
  EXPECT_TRUE(map_->RenameFilter("Копие", "Друг"));
  std::vector<std::string> names;
  map_->Get_FiltersList(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Основен", "Друг"}));

  EXPECT_TRUE(map_->LoadFilter("Друг"));
  EXPECT_EQ(map_->GetLayerItem(5)->Visible, 0);
  EXPECT_FALSE(map_->LoadFilter("Няма"));

  std::stringstream file;
  map_->SaveFilterToFile("Друг", file);
  EXPECT_TRUE(map_->RemoveFilter("Друг"));
  EXPECT_FALSE(map_->RemoveFilter("Друг"));
  // The name comes from the file itself, so the removed filter returns under "Друг".
  map_->AddFilterFromFile(file);
  map_->Get_FiltersList(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Основен", "Друг"}));
  // The imported row carries the same blob.
  std::stringstream a, b;
  map_->SaveFilterToFile("Основен", a);
  map_->SaveFilterToFile("Друг", b);
  // Skips the 4-byte length and the name, which takes one byte per Cyrillic letter in the file but
  // two in these strings. The blobs start at 4 + 7 = 11 and 4 + 4 = 8.
  EXPECT_EQ(a.str().substr(4 + std::string("Основен").size() / 2),
            b.str().substr(4 + std::string("Друг").size() / 2));

  std::stringstream sink;
  try {
    map_->SaveFilterToFile("Няма", sink);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Не е намерен филтър Няма ");
  }
  // The first file is shorter than the 4-byte length; the second announces 9 bytes of name and
  // holds 3. The explicit sizes keep the zero bytes, and the literal is split because a, b and c
  // would otherwise be read as part of the hex escape.
  for (const std::string& bad : {std::string("\x01\x00", 2), std::string("\x09\x00\x00\x00"
                                                                         "abc",
                                                                         7)}) {
    std::stringstream f(bad);
    try {
      map_->AddFilterFromFile(f);
      ADD_FAILURE();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Грешка при зареждане на филтъра");
    }
  }
}

}  // namespace view_filter_test
