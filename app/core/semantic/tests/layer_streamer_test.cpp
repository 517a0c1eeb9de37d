// The floor scheme's graphics stream without a layer: each kind's record against bytes laid out
// here by hand, the cursor over a run of records, and damaged streams, which must end the walk
// with false before any array is sized by their counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/core/semantic/floors/layer_streamer.h"
#include "app/core/semantic/floors/primitive_stream.h"
#include "utils/memory_stream.h"

namespace layer_streamer_test {

// Little-endian bytes, built field by field independently of the streamer.
class Bytes {
public:
  // The cast to unsigned keeps the right shift of a negative value well defined, so -42 goes out
  // as D6 FF FF FF.
  Bytes& I32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
    return *this;
  }
  // The bit pattern is copied into an integer and sent out from its lowest byte up, so the result
  // does not depend on the byte order of the machine that runs the test.
  Bytes& F64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return *this;
  }
  Bytes& U8(std::uint8_t v) {
    s.push_back(static_cast<char>(v));
    return *this;
  }
  Bytes& Zeros(int n) {
    s.append(static_cast<std::size_t>(n), '\0');
    return *this;
  }
  Bytes& Raw(const std::string& bytes) {
    s += bytes;
    return *this;
  }
  // A header takes 32 bytes: three integers, four zero bytes and two doubles. The zeros put the
  // first date at offset 16, a multiple of eight.
  Bytes& Header(std::int32_t kind, std::int32_t userIndex, std::int32_t info, double birth, double death) {
    return I32(kind).I32(userIndex).I32(info).Zeros(4).F64(birth).F64(death);
  }
  std::string s;
};

// Takes its arguments in the same order as Bytes::Header, so the header handed to the streamer and
// the one laid out by hand can be compared number by number.
CCommonPrimitiveData HeaderOf(std::int32_t kind, std::int32_t userIndex, std::int32_t info, double birth,
                              double death) {
  CCommonPrimitiveData h;
  h.Kind = kind;
  h.UserIndex = userIndex;
  h.Info = info;
  h.BirthDate = birth;
  h.DeathDate = death;
  return h;
}

// Fractions, negatives and values far apart in size. They are compared for exact equality later,
// which holds because a double is stored as its eight bytes and never rounded.
const std::vector<TUPoint> kPoints{{100.5, 200.25}, {-3.0, 4.0}, {1e6, -1e-3}};
// One number for each of the three points, so a chain that uses them must have exactly three
// points. Zero and a negative are among them to show that neither is taken for a missing value.
const std::vector<std::int32_t> kInfos{7, 0, -9};

// The stream is built on the memory object, so the memory must stay declared first: members are
// constructed in the order of their declaration.
struct Memory {
  TMemoryStream memory;
  MemoryPrimitiveStream stream{memory};
  // The size is given explicitly because the records are full of zero bytes, and a string built
  // from the pointer alone would end at the first of them.
  std::string Content() const {
    return {static_cast<const char*>(memory.Memory()), static_cast<std::size_t>(memory.Size())};
  }
  void Load(const std::string& bytes) { memory.LoadFromBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size())); }
};

// One record of every kind, the way a scheme holds them: what the streamer writes and what a
// reader of the format expects byte by byte.
struct GoldenRecords {
  CChainData chainWithInfos, chainPlain;
  CPGData polygonAlone, polygonOfTwo;
  CSymbolData symbol;
  CTextData text, emptyText;
  std::string expected;

  // Fills the structures and then lays out the bytes expected of them. The order and the header
  // numbers here must match WriteAll; a change to one without the other breaks the byte
  // comparison.
  GoldenRecords() {
    chainWithInfos.ChainType = 2;
    chainWithInfos.SetPoints(kPoints.data(), kInfos.data(), 3);
    // Stored in a four-byte field, so 255 becomes FF 00 00 00 and must read back as 255, not as
    // -1.
    chainPlain.ChainType = 255;
    // Without an infos array the flag byte is 0 and nothing follows the points, which makes this
    // record 32 + 12 + 32 = 76 bytes long.
    chainPlain.SetPoints(kPoints.data(), nullptr, 2);
    polygonAlone.Pos = {10, 20};
    polygonAlone.PGType = 2;
    polygonAlone.ApartmentID = 0;
    polygonAlone.SetChains(nullptr, 0);
    const std::int32_t chains[] = {41, -42};
    polygonOfTwo.Pos = {-1.5, 2.5};
    polygonOfTwo.PGType = 1;
    polygonOfTwo.ApartmentID = 3001;
    polygonOfTwo.SetChains(chains, 2);
    symbol.Pos = {5, 6};
    symbol.Align = 102;
    symbol.Rot = 1.25;
    text.Pos = {7, 8};
    text.Align = 108;
    text.Rot = -0.5;
    // Seven bytes in UTF-8 but five in the stream: the stored length counts the bytes after
    // conversion to the code page.
    text.Text = "Ап. 1";
    emptyText.Pos = {9, 10};
    emptyText.Align = 0;
    emptyText.Rot = 0;

    Bytes b;
    b.Header(1, 189, 11, 45000.5, 0).I32(2).I32(3).U8(1).Zeros(3);
    for (const TUPoint& p : kPoints) b.F64(p.x).F64(p.y);
    for (std::int32_t i : kInfos) b.I32(i);
    b.Header(1, 188, 12, 1, 2).I32(255).I32(2).U8(0).Zeros(3);
    for (int i = 0; i < 2; ++i) b.F64(kPoints[i].x).F64(kPoints[i].y);
    b.Header(3, 8, 13, 0, 0).F64(10).F64(20).I32(2).I32(0).I32(0).Zeros(4);
    // The chain numbers follow the fixed part directly, four bytes each and with their sign: 32 +
    // 32 + 8 = 72 bytes, against 64 for the polygon without chains.
    b.Header(3, 69, 14, 0, 0).F64(-1.5).F64(2.5).I32(1).I32(3001).I32(2).Zeros(4).I32(41).I32(-42);
    b.Header(4, 280, 15, 0, 0).F64(5).F64(6).I32(102).Zeros(4).F64(1.25);
    // "Ап. 1" in Windows-1251: А 0xC0, п 0xEF.
    b.Header(5, 7, 16, 0, 0).F64(7).F64(8).I32(108).Zeros(4).F64(-0.5).Zeros(8).I32(5).Raw("\xC0\xEF. 1");
    b.Header(5, 50, 17, 0, 0).F64(9).F64(10).I32(0).Zeros(4).F64(0).Zeros(8).I32(0);
    expected = b.s;
  }

  // Returns void because the ASSERT macros need it. A failed write ends only this method, so the
  // calling test still goes on to its comparison.
  void WriteAll(PrimitiveStream& s) const {
    ASSERT_TRUE(CLayerStreamer::WriteRecord(&s, HeaderOf(1, 189, 11, 45000.5, 0), chainWithInfos));
    ASSERT_TRUE(CLayerStreamer::WriteRecord(&s, HeaderOf(1, 188, 12, 1, 2), chainPlain));
    ASSERT_TRUE(CLayerStreamer::WriteRecord(&s, HeaderOf(3, 8, 13, 0, 0), polygonAlone));
    ASSERT_TRUE(CLayerStreamer::WriteRecord(&s, HeaderOf(3, 69, 14, 0, 0), polygonOfTwo));
    ASSERT_TRUE(CLayerStreamer::WriteRecord(&s, HeaderOf(4, 280, 15, 0, 0), symbol));
    ASSERT_TRUE(CLayerStreamer::WriteRecord(&s, HeaderOf(5, 7, 16, 0, 0), text));
    ASSERT_TRUE(CLayerStreamer::WriteRecord(&s, HeaderOf(5, 50, 17, 0, 0), emptyText));
  }
};

// The two asserts come first so that the loop never indexes past the points that were read. The
// count may not exceed the three entries of kPoints.
void ExpectPoints(const CChainData& chain, int count, bool infos) {
  ASSERT_EQ(count, chain.PointsCount);
  ASSERT_EQ(static_cast<std::size_t>(count), chain.Points.size());
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(kPoints[i].x, chain.Points[i].x);
    EXPECT_EQ(kPoints[i].y, chain.Points[i].y);
  }
  EXPECT_EQ(infos ? 1 : 0, chain.HasPointInfos);
  EXPECT_EQ(infos ? kInfos : std::vector<std::int32_t>{}, chain.PointInfos);
}

TEST(LayerStreamerFormat, EveryKindIsWrittenByteForByte) {
  GoldenRecords golden;
  Memory m;
  golden.WriteAll(m.stream);
  // Compared before the content, so that a missing or extra field shows up as a plain difference
  // in length.
  EXPECT_EQ(golden.expected.size(), m.Content().size());
  EXPECT_EQ(golden.expected, m.Content());
}

TEST(LayerStreamerFormat, TheCursorReadsEveryRecordBackWithItsHeader) {
  GoldenRecords golden;
  Memory m;
  m.Load(golden.expected);
  CLayerStreamer cursor({}, {});
  ASSERT_TRUE(cursor.ReadFirst(&m.stream));
  EXPECT_EQ(1, cursor.Header().Kind);
  EXPECT_EQ(189, cursor.Header().UserIndex);
  EXPECT_EQ(11, cursor.Header().Info);
  EXPECT_EQ(45000.5, cursor.Header().BirthDate);
  // Current points at the cursor's own member for the kind just read, so comparing addresses tells
  // which kind the cursor took the record for.
  EXPECT_EQ(&cursor.Chain(), cursor.Current());
  EXPECT_EQ(2, cursor.Chain().ChainType);
  ExpectPoints(cursor.Chain(), 3, true);

  // The chain after one with infos carries none.
  ASSERT_TRUE(cursor.ReadNext());
  EXPECT_EQ(2.0, cursor.Header().DeathDate);
  EXPECT_EQ(255, cursor.Chain().ChainType);
  ExpectPoints(cursor.Chain(), 2, false);

  ASSERT_TRUE(cursor.ReadNext());
  EXPECT_EQ(&cursor.Polygon(), cursor.Current());
  EXPECT_EQ(0, cursor.Polygon().ChainsCount);
  EXPECT_TRUE(cursor.Polygon().Chains.empty());
  EXPECT_EQ(20.0, cursor.Polygon().Pos.y);
  ASSERT_TRUE(cursor.ReadNext());
  EXPECT_EQ(1, cursor.Polygon().PGType);
  EXPECT_EQ(3001, cursor.Polygon().ApartmentID);
  EXPECT_EQ((std::vector<std::int32_t>{41, -42}), cursor.Polygon().Chains);

  ASSERT_TRUE(cursor.ReadNext());
  EXPECT_EQ(&cursor.Symbol(), cursor.Current());
  EXPECT_EQ(102, cursor.Symbol().Align);
  EXPECT_EQ(1.25, cursor.Symbol().Rot);
  EXPECT_EQ(6.0, cursor.Symbol().Pos.y);

  ASSERT_TRUE(cursor.ReadNext());
  EXPECT_EQ(&cursor.Text(), cursor.Current());
  EXPECT_EQ("Ап. 1", cursor.Text().Text);
  EXPECT_EQ(108, cursor.Text().Align);
  EXPECT_EQ(-0.5, cursor.Text().Rot);
  // The empty text after a full one reads back empty.
  ASSERT_TRUE(cursor.ReadNext());
  EXPECT_EQ("", cursor.Text().Text);
  EXPECT_EQ(10.0, cursor.Text().Pos.y);

  // The stream ends on a record boundary: the walk ends there.
  EXPECT_FALSE(cursor.ReadNext());
  EXPECT_EQ(nullptr, cursor.Current());
  // A second pass starts where the caller rewinds to.
  m.stream.Seek(0);
  // ReadFirst reads from wherever the stream stands, so without the Seek it would start at the
  // end. Info 11 belongs to the first record alone, since the records are numbered 11 to 17.
  ASSERT_TRUE(cursor.ReadFirst(&m.stream));
  EXPECT_EQ(11, cursor.Header().Info);
}

TEST(LayerStreamerFormat, AnEmptyOrMissingStreamGivesNoFirstRecord) {
  Memory m;
  CLayerStreamer cursor({}, {});
  EXPECT_FALSE(cursor.ReadFirst(&m.stream));
  EXPECT_FALSE(cursor.ReadFirst(nullptr));
}

// Windows-1251 has no codes for these characters. The write must answer false instead of storing
// substitutes.
TEST(LayerStreamerFormat, ATextTheCodePageCannotHoldIsNotWritten) {
  CTextData text;
  text.Text = "日本";
  Memory m;
  EXPECT_FALSE(CLayerStreamer::WriteRecord(&m.stream, HeaderOf(5, 7, 1, 0, 0), text));
}

// A damaged stream: the cursor reads the good records before it and then answers false, and no
// count of the damage sizes an array.
struct DamagedCase {
  const char* what;
  std::string bytes;
  // How many records the walk must deliver before the first false.
  int goodRecords;
};

std::string Golden() { return GoldenRecords().expected; }
// Offsets in the golden run: the first chain's record is 32 + 12 + 48 + 12 bytes.
constexpr std::size_t kFirstChain = 104;
// The sum is 380, the offset of the sixth record, so a cut after it leaves five whole records.
constexpr std::size_t kTextStart = 104 + 76 + 64 + 72 + 64;

// Holds the bytes of a single point whatever the count says. With a count of 2 and infos, the body
// would need 2 * 16 + 2 * 4 = 40 bytes and has 16.
std::string ChainOf(std::int32_t count, std::uint8_t infos) {
  return Bytes().Header(1, 1, 1, 0, 0).I32(1).I32(count).U8(infos).Zeros(3).F64(1).F64(2).s;
}
// More than the stream holds, yet small enough that sizing an array by it would succeed.
constexpr std::int32_t kBeyondStream = 100000;

// The cuts are sums of field sizes. The polygon cut is at 104 + 76 + 64 + 32 + 32 + 4 = 312, after
// one of two chain numbers, so three records are good. The chain count 0x40000000 times four bytes
// is 2^32, which a 32-bit product would turn into 0. The unknown kind has good records behind it,
// yet the walk must stop there.
std::vector<DamagedCase> DamagedCases() {
  const std::string g = Golden();
  return {
      {"cut inside a header", g.substr(0, kFirstChain + 10), 1},
      {"cut inside a chain block", g.substr(0, kFirstChain + 32 + 5), 1},
      {"cut inside the points", g.substr(0, 32 + 12 + 20), 0},
      {"cut inside the point infos", g.substr(0, 32 + 12 + 48 + 6), 0},
      {"cut inside a polygon's chain list", g.substr(0, kFirstChain + 76 + 64 + 32 + 32 + 4), 3},
      {"cut inside a text", g.substr(0, kTextStart + 32 + 40 + 4 + 2), 5},
      {"cut inside a text's length", g.substr(0, kTextStart + 32 + 40 + 2), 5},
      {"a huge point count", ChainOf(0x7FFFFFFF, 0), 0},
      {"a point count beyond the stream", ChainOf(kBeyondStream, 0), 0},
      {"point infos beyond the stream", ChainOf(2, 1), 0},
      {"a point count beyond the stream, with infos", ChainOf(kBeyondStream, 1), 0},
      {"a negative point count", Bytes().Header(1, 1, 1, 0, 0).I32(1).I32(-1).U8(0).Zeros(3).s, 0},
      {"a huge chain count",
       Bytes().Header(3, 1, 1, 0, 0).F64(0).F64(0).I32(2).I32(0).I32(0x40000000).Zeros(4).I32(1).s, 0},
      {"a chain count beyond the stream",
       Bytes().Header(3, 1, 1, 0, 0).F64(0).F64(0).I32(2).I32(0).I32(kBeyondStream).Zeros(4).I32(1).s, 0},
      {"a huge text length", Bytes().Header(5, 1, 1, 0, 0).Zeros(40).I32(0x7FFFFFF0).Raw("abc").s, 0},
      {"an unknown kind", g.substr(0, kFirstChain) + Bytes().Header(2, 1, 1, 0, 0).s + g.substr(kFirstChain), 1},
      {"a stray byte at the end", g + "x", 7},
  };
}

TEST(LayerStreamerFormat, ADamagedStreamEndsTheWalkWithFalse) {
  for (const DamagedCase& c : DamagedCases()) {
    SCOPED_TRACE(c.what);
    Memory m;
    m.Load(c.bytes);
    CLayerStreamer cursor({}, {});
    int read = 0;
    for (bool ok = cursor.ReadFirst(&m.stream); ok; ok = cursor.ReadNext()) ++read;
    EXPECT_EQ(c.goodRecords, read);
    EXPECT_EQ(nullptr, cursor.Current());
    // Capacity is checked instead of size because clearing a vector keeps its capacity, so an
    // array sized by a damaged count would still show. The good chains have three points at most.
    EXPECT_LT(cursor.Chain().Points.capacity(), 16u);
    EXPECT_LT(cursor.Polygon().Chains.capacity(), 16u);
  }
}

}  // namespace layer_streamer_test
