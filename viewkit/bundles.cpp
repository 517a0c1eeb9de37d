// Keeping, loading and saving the bundle lists. A save leaves a section exactly as long as its list,
// so that bundles deleted since the last save do not come back on the next load.
#include "viewkit/bundles.h"

#include <set>
#include <string_view>

#include "platform/ini/mem_ini_file.h"
#include "utils/assertion.h"
#include "utils/exception.h"
#include "utils/nx_errors.h"
#include "utils/program_folders.h"
#include "utils/user_prompts.h"
#include "viewkit/bundle_text.h"
#include "viewkit/primitives.h"
#include "viewkit/viewkit_errors.h"

const TLineBundle g_DefaultLineBundle{};
const TTextBundle g_DefaultTextBundle{};
const TSymbolBundle g_DefaultSymbolBundle{};
const TPolygonBundle g_DefaultPolygonBundle{};

namespace {

constexpr int kMaxSlotIndex = 255;
constexpr const char* kShapesSection = "SHAPES";
constexpr const char* kShapeFileName = "lnshapes.shp";

const TLineBundle& DefaultOf(const TLineBundle*) { return g_DefaultLineBundle; }
const TTextBundle& DefaultOf(const TTextBundle*) { return g_DefaultTextBundle; }
const TSymbolBundle& DefaultOf(const TSymbolBundle*) { return g_DefaultSymbolBundle; }
const TPolygonBundle& DefaultOf(const TPolygonBundle*) { return g_DefaultPolygonBundle; }

[[noreturn]] void BadKind() { Nxerrors::NxThrowError(ViewkitErrors::kBadBundleKind); }

template <class Record>
void ReadSection(const ini::TMemIniFile& file, const char* section, TBundles::List<Record>& list) {
  for (const std::string& key : file.ReadSection(section)) {
    auto item = std::make_unique<TBundleItem<Record>>();
    BundleText::Parse(file.ReadString(section, key, ""), item->Bundle);
    list.push_back(std::move(item));
  }
}

// True when the section's keys are "0", "1", ... in this order, so that it can be rewritten in place.
bool HasSlotKeys(const std::vector<std::string>& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys[i] != std::to_string(i)) return false;
  return true;
}

template <class Record>
void WriteSection(ini::TMemIniFile& file, const char* section, const TBundles::List<Record>& list) {
  const std::vector<std::string> keys = file.ReadSection(section);
  if (!HasSlotKeys(keys)) file.EraseSection(section);
  for (std::size_t i = 0; i < list.size(); ++i)
    file.WriteString(section, std::to_string(i),
                     BundleText::Format(list[i] ? list[i]->Bundle : DefaultOf(static_cast<Record*>(nullptr))));
  if (HasSlotKeys(keys))
    for (std::size_t i = list.size(); i < keys.size(); ++i) file.DeleteKey(section, keys[i]);
}

// A name that is no file is looked for, without its folder, in the program's folder. The folder may
// be written with either separator.
std::filesystem::path ShapeFilePath(const std::string& name) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(name, ec)) return name;
  const std::size_t slash = name.find_last_of("/\\");
  return ProgramFolders::Current().ToRead(slash == std::string::npos ? name : name.substr(slash + 1));
}

// The files the user was told about in this run: the display and the print bundles name the same
// one, and every map opened loads them again.
std::set<std::string>& WarnedShapeFiles() {
  static std::set<std::string> files;
  return files;
}

}  // namespace

// A missing or damaged line-shape file must not keep a map from opening: the buffer keeps what it
// had (a pen may have borrowed it), so fresh bundles draw their shaped lines solid, and the user
// hears once which file failed.
void TBundles::LoadShapesOrSolidLines(const std::filesystem::path& path, UserPrompts& prompts) {
  try {
    ShapeBuffer.LoadShapeFile(path);
    WarnedShapeFiles().erase(path.string());
  } catch (const std::exception& e) {
    if (!WarnedShapeFiles().insert(path.string()).second) return;
    prompts.ShowWarning("Файлът с типове линии „" + path.string() + "“ не може да бъде зареден: " + e.what() +
                        "\nЛиниите с шарка се рисуват плътни.");
  }
}

template <>
TBundles::List<TLineBundle>& TBundles::ListOf<TLineBundle>(int kind) {
  if (kind != BundleKind::kLines) BadKind();
  return lists_.lines;
}

template <>
TBundles::List<TTextBundle>& TBundles::ListOf<TTextBundle>(int kind) {
  if (kind != BundleKind::kTexts) BadKind();
  return lists_.texts;
}

template <>
TBundles::List<TSymbolBundle>& TBundles::ListOf<TSymbolBundle>(int kind) {
  switch (kind) {
    case BundleKind::kSymbols: return lists_.symbols;
    case BundleKind::kMarkers: return lists_.markers;
    case BundleKind::kGeosets: return lists_.geosets;
    default: BadKind();
  }
}

template <>
TBundles::List<TPolygonBundle>& TBundles::ListOf<TPolygonBundle>(int kind) {
  if (kind != BundleKind::kFills) BadKind();
  return lists_.fills;
}

template <class Record>
const TBundles::List<Record>& TBundles::ListOf(int kind) const {
  return const_cast<TBundles*>(this)->ListOf<Record>(kind);
}

template <class Action>
void TBundles::WithList(int kind, Action action) {
  switch (kind) {
    case BundleKind::kLines: return action(lists_.lines);
    case BundleKind::kTexts: return action(lists_.texts);
    case BundleKind::kSymbols: return action(lists_.symbols);
    case BundleKind::kMarkers: return action(lists_.markers);
    case BundleKind::kFills: return action(lists_.fills);
    case BundleKind::kGeosets: return action(lists_.geosets);
    default: BadKind();
  }
}

TBundles::TBundles() = default;
TBundles::~TBundles() = default;

void TBundles::List_Flush(int kind) {
  WithList(kind, [](auto& list) { list.clear(); });
}

int TBundles::LoadBundlesRepr(const std::filesystem::path& fileName, UserPrompts& prompts) {
  const ini::TMemIniFile file(fileName);
  Lists loaded;
  ReadSection(file, "LINES", loaded.lines);
  ReadSection(file, "TEXTS", loaded.texts);
  ReadSection(file, "SYMBOLS", loaded.symbols);
  ReadSection(file, "MARKERS", loaded.markers);
  ReadSection(file, "GEOSETS", loaded.geosets);
  ReadSection(file, "FILLS", loaded.fills);
  lists_ = std::move(loaded);
  SymbolFont = file.ReadString(kShapesSection, "SYMBOLS", "NxSymb");
  const std::string shapes = file.ReadString(kShapesSection, "LINES", "");
  if (!shapes.empty()) LoadShapesOrSolidLines(ShapeFilePath(shapes), prompts);
  if (OnLoaded) OnLoaded(*this);
  return 0;
}

int TBundles::SaveBundlesRepr(const std::filesystem::path& fileName) {
  if (OnSave) OnSave(*this);
  ini::TMemIniFile file(fileName);
  WriteSection(file, "LINES", lists_.lines);
  WriteSection(file, "TEXTS", lists_.texts);
  WriteSection(file, "SYMBOLS", lists_.symbols);
  WriteSection(file, "MARKERS", lists_.markers);
  WriteSection(file, "GEOSETS", lists_.geosets);
  WriteSection(file, "FILLS", lists_.fills);
  file.WriteString(kShapesSection, "SYMBOLS", SymbolFont);
  file.WriteString(kShapesSection, "LINES", kShapeFileName);
  file.UpdateFile();
  return 0;
}

template <class Record>
int TBundles::GetBundleRepr(int kind, int index, Record& out) const {
  const List<Record>& list = ListOf<Record>(kind);
  if (list.empty()) {
    out = DefaultOf(&out);
    return 0;
  }
  if (index < 0) throw Exception("Индексът на списъка е извън границите (" + std::to_string(index) + ")");
  const auto& item = list[static_cast<std::size_t>(index) < list.size() ? index : 0];
  out = item ? item->Bundle : DefaultOf(&out);
  return 0;
}

template <class Record>
int TBundles::SetBundleRepr(int kind, int index, const Record& bundle) {
  List<Record>& list = ListOf<Record>(kind);
  NX_ASSERT(index >= 0 && static_cast<std::size_t>(index) < list.size() && index <= kMaxSlotIndex);
  auto& item = list[index];
  if (!item) item = std::make_unique<TBundleItem<Record>>();
  item->Bundle = bundle;
  return 0;
}

template <class Record>
int TBundles::AddBundleRepr(int kind, const Record& bundle, int& index) {
  List<Record>& list = ListOf<Record>(kind);
  list.push_back(std::make_unique<TBundleItem<Record>>(TBundleItem<Record>{bundle}));
  index = static_cast<int>(list.size()) - 1;
  return 0;
}

int TBundles::DeleteBundleRepr(int kind, int index) {
  WithList(kind, [index](auto& list) {
    NX_ASSERT(index >= 0 && static_cast<std::size_t>(index) < list.size() && index <= kMaxSlotIndex);
    list[index].reset();
  });
  return 0;
}

int TBundles::BundleCount(int kind, int& count) const {
  const_cast<TBundles*>(this)->WithList(kind, [&count](const auto& list) { count = static_cast<int>(list.size()); });
  return 0;
}

void TBundles::LendToDrawer(TPrimitives& drawer) const {
  drawer.PenTool()->Set_Shapes(ShapeBuffer.Size() > 0 ? static_cast<const std::uint8_t*>(ShapeBuffer.Memory())
                                                      : nullptr);
  drawer.SymbolTool()->Set_SymbolFace(SymbolFont.empty() ? kDefaultSymbolFont : SymbolFont.c_str());
}

#define TRV_BUNDLE_RECORD(Record)                                        \
  template int TBundles::GetBundleRepr<Record>(int, int, Record&) const; \
  template int TBundles::SetBundleRepr<Record>(int, int, const Record&); \
  template int TBundles::AddBundleRepr<Record>(int, const Record&, int&);
TRV_BUNDLE_RECORD(TLineBundle)
TRV_BUNDLE_RECORD(TTextBundle)
TRV_BUNDLE_RECORD(TSymbolBundle)
TRV_BUNDLE_RECORD(TPolygonBundle)
#undef TRV_BUNDLE_RECORD
