// TMap's view filters: the view tree written to and applied from view filter blobs, the named
// filters of "FT.db" and filter files. Blob integers are 32-bit little-endian; every count read
// from a blob or a file is checked against the bytes that are there before memory is taken.
#include "layerstore/map.h"

#include <cstring>
#include <istream>
#include <iterator>
#include <ostream>

#include "layerstore/layer.h"
#include "layerstore/layer_errors.h"
#include "layerstore/stored_table.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/table.h"
#include "utils/cp1251.h"
#include "utils/exception.h"
#include "utils/memory_stream.h"

namespace {

// Ends a layer's run of kinds: it stands where the next kind number would, so no kind may have
// this value.
constexpr std::int32_t kLayerEnd = -1;
// Ends the layer list: it stands where the next layer's LID would, so no layer may have this
// value.
constexpr std::int32_t kListEnd = -2;

void PutInt(TMemoryStream& s, std::int32_t v) { s.Write(&v, 4); }

bool GetInt(TMemoryStream& s, std::int32_t& v) { return s.Read(&v, 4) == 4; }

std::int64_t Left(const TMemoryStream& s) { return s.Size() - s.Position(); }

// A cursor over "FT.db" of the map folder.
std::unique_ptr<db::Table> FilterTable(const std::string& folder) {
  auto table = std::make_unique<db::Table>(db::Database::open(folder), TMap::kFilterTable);
  // The check against the field list comes first because the callers address fields by position: 0
  // is the name, 1 the blob.
  stored_table::OpenChecked(*table, TMap::FilterTableFields());
  return table;
}

bool FindFilter(db::Table& table, const std::string& name) {
  return table.locate({"Name"}, {db::Value(name)});
}

// Filter_Read does not rewind, so the stream has to stand at its first byte after this.
void PutBlob(TMemoryStream& s, const std::string& bytes) {
  s.LoadFromBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

// Takes the whole buffer whatever the position, so a stream just written needs no rewind.
std::string BytesOf(const TMemoryStream& s) {
  return std::string(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

}  // namespace

// Writes the bit count, then the bits in 32-bit words, lowest bit first. 40 bits make (40 + 31) /
// 32 = 2 words, the second using bits 0 to 7 and leaving the rest zero. A null mask is written as
// count 0, like an empty one, and so reads back as null.
void TMap::Bits_Pack(const TBits* mask, TMemoryStream& s) {
  const std::int32_t n = mask ? static_cast<std::int32_t>(mask->size()) : 0;
  PutInt(s, n);
  for (std::int32_t w = 0; w < (n + 31) / 32; ++w) {
    std::uint32_t word = 0;
    for (int j = 0; j < 32 && 32 * w + j < n; ++j)
      if ((*mask)[static_cast<std::size_t>(32 * w + j)]) word |= 1u << j;
    PutInt(s, static_cast<std::int32_t>(word));
  }
}

void TMap::Bits_Unpack(std::unique_ptr<TBits>& mask, TMemoryStream& s) {
  std::int32_t n = 0;
  if (!GetInt(s, n)) layer_error::Throw(layer_error::kFilterInvalid);
  if (n <= 0) {
    mask.reset();
    return;
  }
  // Widened to 64 bits because adding 31 to a count near the 32-bit maximum would overflow.
  const std::int64_t words = (static_cast<std::int64_t>(n) + 31) / 32;
  // 33 bits need 2 words, so at least 8 bytes must remain. With this checked, the reads in the
  // loop below cannot run short.
  if (words * 4 > Left(s)) layer_error::Throw(layer_error::kFilterInvalid);
  auto bits = std::make_unique<TBits>(static_cast<std::size_t>(n), false);
  for (std::int64_t w = 0; w < words; ++w) {
    std::int32_t word = 0;
    GetInt(s, word);
    for (int j = 0; j < 32 && 32 * w + j < n; ++j)
      (*bits)[static_cast<std::size_t>(32 * w + j)] = (static_cast<std::uint32_t>(word) >> j) & 1;
  }
  mask = std::move(bits);
}

// For each layer: LID, flags, its kinds (number, flags, mask), then the end mark. Positions are
// not stored: the order of the records carries the drawing order of layers and kinds. In the flags
// bit 0 is visible and bit 1 selectable, so visible but not selectable is 1 and both are 3.
void TMap::Filter_Write(TMemoryStream& s) {
  for (int i = 0; i < Layers->Count(); ++i) {
    const TLayerItem* item = Layers->Item(i);
    PutInt(s, item->LID);
    PutInt(s, (item->Visible ? 1 : 0) | (item->Selectable ? 2 : 0));
    for (const auto& [name, kind] : item->Kinds) {
      PutInt(s, kind->Kind);
      PutInt(s, (kind->Visible ? 1 : 0) | (kind->Selectable ? 2 : 0));
      Bits_Pack(kind->UOMask.get(), s);
    }
    PutInt(s, kLayerEnd);
  }
  PutInt(s, kListEnd);
  TempObjFilter.Write(s);
}

// Applies a blob to the tree while reading it. With layers A, B, C and a blob naming C then A, the
// list becomes C, A, B and B is hidden. An empty blob hides every layer.
void TMap::Filter_Read(TMemoryStream& s) {
  // The slot for the next layer found; ids that are not in the map do not advance it.
  int i = 0;
  std::int32_t id = 0;
  while (GetInt(s, id)) {
    if (id == kListEnd) {
      TempObjFilter.Read(s);
      break;
    }
    std::int32_t flags = 0;
    if (!GetInt(s, flags)) layer_error::Throw(layer_error::kFilterInvalid);
    TLayerItem* item = nullptr;
    const int at = Layers_Find(id, &item);
    if (item) {
      Layers->Move(at, i);
      // A layer that is not open stays hidden and unselectable whatever the blob says.
      const bool open = item->Layer() != nullptr;
      item->Visible = open && (flags & 1);
      item->Selectable = open && (flags & 2);
    }
    int max[9] = {};
    if (item && item->Layer()) GetMaxUOIndexes(item->Layer(), max);
    int j = 0;
    for (;;) {
      std::int32_t type = 0;
      if (!GetInt(s, type)) layer_error::Throw(layer_error::kFilterInvalid);
      if (type == kLayerEnd) break;
      std::int32_t kindFlags = 0;
      if (!GetInt(s, kindFlags)) layer_error::Throw(layer_error::kFilterInvalid);
      TPrimitiveItem* kind = nullptr;
      const int k = item ? Primitive_Find(item, type, &kind) : -1;
      std::unique_ptr<TBits> mask;
      // Read before the kind is tested: the mask of an unknown layer or kind must still be
      // consumed, or the next record would be read from its middle.
      Bits_Unpack(mask, s);
      if (!kind) continue;
      // Moves the kind to slot j. Only the owning pointer moves, so the raw pointer in kind stays
      // valid through the erase and insert.
      auto entry = std::move(item->Kinds[static_cast<std::size_t>(k)]);
      item->Kinds.erase(item->Kinds.begin() + k);
      item->Kinds.insert(item->Kinds.begin() + j, std::move(entry));
      kind->Visible = kindFlags & 1;
      kind->Selectable = (kindFlags & 2) != 0;
      // An open layer's kind always gets a mask; when none was stored, this empty one is grown
      // below to all clear bits, which hides no class.
      if (!mask && item->Layer()) mask = std::make_unique<TBits>();
      // One more bit than the highest index, so a maximum of 12 gives 13 bits. Classes beyond a
      // shorter stored mask get clear bits and are shown.
      if (mask)
        mask->resize(static_cast<std::size_t>(max[type >= 0 && type < 9 ? type : 0]) + 1, false);
      kind->UOMask = std::move(mask);
      ++j;
    }
    // Kinds the blob did not name now follow those it did, and are hidden.
    if (item) {
      for (int rest = j; rest < item->Count(); ++rest)
        item->Item(rest)->Visible = item->Item(rest)->Selectable = 0;
      ++i;
    }
  }
  for (int rest = i; rest < Layers->Count(); ++rest)
    Layers->Item(rest)->Visible = Layers->Item(rest)->Selectable = 0;
}

// An empty name leaves the view as it is. The name is set after the load, so a load that throws
// keeps the former one.
void TMap::Set_FilterName(const std::string& name) {
  if (name == filterName_) return;
  if (!name.empty()) LoadFilter(name);
  filterName_ = name;
}

bool TMap::LoadFilter(const std::string& name) {
  auto table = FilterTable(folder_);
  if (!FindFilter(*table, name)) return false;
  TMemoryStream s;
  PutBlob(s, table->field(1).value().rawText());
  Filter_Read(s);
  UpdateExtent(false);
  return true;
}

// Overwrites the filter of that name with the current view, or adds a row when there is none.
void TMap::UpdateFilter(const std::string& name) {
  TMemoryStream s;
  Filter_Write(s);
  auto table = FilterTable(folder_);
  if (FindFilter(*table, name)) {
    table->edit();
  } else {
    table->append();
    table->field(0).setString(name);
  }
  table->field(1).setBytes(BytesOf(s));
  table->post();
}

bool TMap::AddFilter(const std::string& newName, const std::string& sourceName) {
  auto table = FilterTable(folder_);
  if (!FindFilter(*table, sourceName)) return false;
  // Copied before append, which turns the cursor to the new row.
  const std::string data = table->field(1).value().rawText();
  table->append();
  table->field(0).setString(newName);
  table->field(1).setBytes(data);
  table->post();
  return true;
}

bool TMap::RemoveFilter(const std::string& name) {
  auto table = FilterTable(folder_);
  if (!FindFilter(*table, name)) return false;
  table->deleteRow();
  return true;
}

bool TMap::RenameFilter(const std::string& oldName, const std::string& newName) {
  auto table = FilterTable(folder_);
  if (!FindFilter(*table, oldName)) return false;
  table->edit();
  table->field(0).setString(newName);
  table->post();
  return true;
}

void TMap::Get_FiltersList(std::vector<std::string>& list) {
  list.clear();
  auto table = FilterTable(folder_);
  for (bool more = table->first(); more; more = table->next())
    list.push_back(table->field(0).asString());
}

void TMap::SaveFilterToFile(const std::string& name, std::ostream& file) {
  auto table = FilterTable(folder_);
  if (!FindFilter(*table, name)) throw Exception("Не е намерен филтър " + name + " ");
  const std::string data = table->field(1).value().rawText();
  // Filter files carry the name in Windows-1251, as the files of the original program do.
  const std::string encoded = cp1251::encode(name);
  // Counts the encoded bytes, which are what follows: a Cyrillic name of five letters gives 5.
  const auto n = static_cast<std::int32_t>(encoded.size());
  file.write(reinterpret_cast<const char*>(&n), 4);
  file.write(encoded.data(), n);
  // The blob has no length of its own; it runs to the end of the file.
  file.write(data.data(), static_cast<std::streamsize>(data.size()));
  // One test covers the three writes, since a stream stays failed after an error.
  if (!file) throw Exception("Грешка при записа на филтъра " + name);
}

// Stores the blob as it came, without parsing it; its structure is checked when the filter is
// loaded.
void TMap::AddFilterFromFile(std::istream& file) {
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::int32_t n = 0;
  // The name's length is checked against the file before it is read.
  if (bytes.size() < 4) throw Exception("Грешка при зареждане на филтъра");
  std::memcpy(&n, bytes.data(), 4);
  // The sign is tested before the cast, and the size test above keeps the subtraction from
  // wrapping. A 20-byte file allows a name of up to 16 bytes.
  if (n < 0 || static_cast<std::size_t>(n) > bytes.size() - 4)
    throw Exception("Грешка при зареждане на филтъра");
  std::string name = bytes.substr(4, static_cast<std::size_t>(n));
  // The name ends at its first zero byte; without one, find gives npos and substr keeps it whole.
  name = cp1251::decode(name.substr(0, name.find('\0')));
  try {
    auto table = FilterTable(folder_);
    table->append();
    table->field(0).setString(name);
    table->field(1).setBytes(bytes.substr(4 + static_cast<std::size_t>(n)));
    table->post();
  } catch (const db::DbError& e) {
    throw Exception(std::string("Грешка при зареждане на филтър: ") + e.what() + " ");
  }
}
