// The line-shape buffer: files refused with 8199 (and the buffer kept), the empty buffer's 8200,
// shape numbers outside the count with 8201, and the entry pointers of the offset table.
#include "viewkit/shape_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "error_code.h"
#include "shape_file_fixture.h"
#include "utils/exception.h"
#include "viewkit/viewkit_errors.h"

namespace shape_buffer_test {

using vktest::Bytes;

using viewkit_test::CodeOf;

// Writes line-shape files built in memory to a scratch folder, loads them into a TShapeBuffer and
// compares what it holds with the original bytes. The fixture gives each test its own folder and a
// buffer with nothing loaded, so a test that needs a file writes it first. Expected entry pointers
// come from the offset table in the file itself, read by U32At in the host's byte order, which
// matches the little-endian layout on a little-endian machine.
std::uint32_t U32At(const Bytes& b, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

class ShapeBuffer : public ::testing::Test {
protected:
  vktest::ScratchFolder folder;
  TShapeBuffer buffer;
};

TEST_F(ShapeBuffer, KeepsTheFileUnchangedAndPointsAtEachEntry) {
  const Bytes file = vktest::MarkerShapeFile(3);
  vktest::WriteBytes(folder / "lnshapes.shp", file);
  buffer.LoadShapeFile(folder / "lnshapes.shp");
  // Fatal on a mismatch, because the memcmp below reads file.size() bytes from the buffer.
  ASSERT_EQ(buffer.Size(), static_cast<std::int64_t>(file.size()));
  EXPECT_EQ(std::memcmp(buffer.Memory(), file.data(), file.size()), 0);
  EXPECT_EQ(buffer.Get_Count(), 3);
  const auto* base = static_cast<const std::uint8_t*>(buffer.Memory());
  // Shape numbers start at 1 and the table at byte 8, hence 4 + 4 * n. With three shapes the table
  // ends at byte 20 and an entry takes 31 bytes, so the offsets are 20, 51 and 82.
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(buffer.GetLineInfoPtr(n), base + U32At(file, 4 + 4 * n)) << n;
}

TEST_F(ShapeBuffer, RefusesFilesThatAreNoShapeFilesAndKeepsWhatItHad) {
  const Bytes good = vktest::MarkerShapeFile(2);
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  // The undamaged file has 78 bytes: header 0 to 7, offsets at 8 and 12, entries at 16 and 47. A
  // count of 0x7FFF would need a table of 131068 bytes, and an entry offset of 4 points before the
  // table's end at 16.
  const Case cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }},
      {"shorter than its header", [](Bytes& b) { b.resize(6); }},
      {"size word differs from the size", [](Bytes& b) { b[0] += 1; }},
      {"one byte more than the size word", [](Bytes& b) { b.push_back(0); }},
      {"magic not 18003", [](Bytes& b) { b[4] ^= 1; }},
      {"no shapes", [](Bytes& b) { b[6] = b[7] = 0; }},
      {"offset table beyond the end", [](Bytes& b) { b[6] = 0xFF, b[7] = 0x7F; }},
      {"entry offset beyond the end", [](Bytes& b) { b[12] = b[13] = 0xFF; }},
      {"entry offset inside the table", [](Bytes& b) { b[8] = 4, b[9] = b[10] = b[11] = 0; }},
  };
  vktest::WriteBytes(folder / "good.shp", good);
  buffer.LoadShapeFile(folder / "good.shp");
  for (const Case& c : cases) {
    // A fresh copy keeps one case's damage out of the next.
    Bytes bad = good;
    c.damage(bad);
    vktest::WriteBytes(folder / "bad.shp", bad);
    EXPECT_EQ(CodeOf([&] { buffer.LoadShapeFile(folder / "bad.shp"); }), ViewkitErrors::kBadLineShapeFile) << c.what;
    ASSERT_EQ(buffer.Size(), static_cast<std::int64_t>(good.size())) << c.what;
    EXPECT_EQ(std::memcmp(buffer.Memory(), good.data(), good.size()), 0) << c.what;
  }
}

TEST_F(ShapeBuffer, MissingFileIsAnErrorThatNamesIt) {
  try {
    buffer.LoadShapeFile(folder / "none.shp");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("none.shp"), std::string::npos) << e.Message();
  }
}

TEST_F(ShapeBuffer, EmptyBufferAndShapeNumbersOutsideTheCount) {
  using namespace ViewkitErrors;
  EXPECT_EQ(CodeOf([&] { buffer.Get_Count(); }), kLineShapesEmpty);
  // Number 1 would be the first valid one, so the error must come from the missing file and not
  // from the index.
  EXPECT_EQ(CodeOf([&] { buffer.GetLineInfoPtr(1); }), kLineShapesEmpty);

  vktest::WriteBytes(folder / "big.shp", vktest::MarkerShapeFile(300));
  buffer.LoadShapeFile(folder / "big.shp");
  EXPECT_EQ(buffer.Get_Count(), 300);
  // The accepted numbers end at 255 even though Get_Count reports 300, so 256 and 300 are refused
  // although they lie within the count. Code 0 marks the accepted numbers.
  const struct {
    int number;
    int code;
  } cases[] = {{0, kBadLineShapeIndex},   {-1, kBadLineShapeIndex}, {1, 0}, {255, 0}, {256, kBadLineShapeIndex},
               {300, kBadLineShapeIndex}, {301, kBadLineShapeIndex}};
  for (const auto& c : cases) EXPECT_EQ(CodeOf([&] { buffer.GetLineInfoPtr(c.number); }), c.code) << c.number;
}

}  // namespace shape_buffer_test
