// Loading and indexing the line-shape file. Every offset is checked against the file at load time,
// so that an entry pointer handed out always lies inside the buffer.
#include "viewkit/shape_buffer.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <vector>

#include "utils/exception.h"
#include "utils/nx_errors.h"
#include "utils/system_reason.h"
#include "viewkit/viewkit_errors.h"

namespace {

// Reads a line-shape file whole, checks its structure and only then hands it to the inherited
// stream as the buffer's content. Lookups decode the count and offsets from those raw bytes each
// time, so no separate index has to be kept in step. A buffer of size zero means that nothing is
// loaded, and the lookups raise an error for it.
constexpr std::uint16_t kMagic = 18003;
// A limit on lookups only: a file with more shapes still loads, but those above 255 cannot be
// fetched.
constexpr int kMaxShapeNumber = 255;
constexpr std::size_t kHeaderSize = 8;

// Assembling single bytes works at unaligned addresses and on either host byte order. Each byte is
// widened before the shift, so the top one cannot run into a sign bit.
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The size word, the magic, a shape count, an offset table inside the file and every entry
// starting inside the file.
bool IsShapeFile(const std::vector<std::uint8_t>& file) {
  // The length test comes first, so the header reads that follow stay inside the file.
  if (file.size() < kHeaderSize || U32(file.data()) != file.size() || U16(file.data() + 4) != kMagic) return false;
  const std::size_t count = U16(file.data() + 6);
  if (count == 0 || kHeaderSize + 4 * count > file.size()) return false;
  for (std::size_t k = 1; k <= count; ++k) {
    // Entries count from 1: number 1 sits at byte 8, right behind the header. With 3 shapes the
    // table ends at byte 20, the lowest offset accepted.
    const std::uint32_t offset = U32(file.data() + 4 + 4 * k);
    if (offset < kHeaderSize + 4 * count || offset >= file.size()) return false;
  }
  return true;
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in)
    throw Exception("Файлът с типове линии \"" + fileName.string() +
                    "\" не може да бъде отворен: " + system_reason::Text(errno));
  // Stream-buffer iterators take the bytes raw, without skipping white space. An empty file gives
  // an empty list, which IsShapeFile then refuses.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad())
    throw Exception("Файлът с типове линии \"" + fileName.string() +
                    "\" не може да бъде прочетен: " + system_reason::Text(errno));
  return bytes;
}

}  // namespace

void TShapeBuffer::LoadShapeFile(const std::filesystem::path& fileName) {
  const std::vector<std::uint8_t> file = ReadFile(fileName);
  // The check runs on the local copy, before the buffer is touched.
  if (!IsShapeFile(file)) Nxerrors::NxThrowError(ViewkitErrors::kBadLineShapeFile);
  LoadFromBuffer(file.data(), static_cast<std::int64_t>(file.size()));
}

void TShapeBuffer::CheckLoaded() const {
  if (Size() == 0) Nxerrors::NxThrowError(ViewkitErrors::kLineShapesEmpty);
}

int TShapeBuffer::Get_Count() const {
  CheckLoaded();
  return U16(static_cast<const std::uint8_t*>(Memory()) + 6);
}

const std::uint8_t* TShapeBuffer::GetLineInfoPtr(int number) const {
  // Get_Count raises the error for an empty buffer first, so the index error always means a wrong
  // number.
  const int count = Get_Count();
  if (number < 1 || number > count || number > kMaxShapeNumber)
    Nxerrors::NxThrowError(ViewkitErrors::kBadLineShapeIndex);
  const auto* file = static_cast<const std::uint8_t*>(Memory());
  return file + U32(file + 4 + 4 * number);
}
