// The Word template catalogue: reading the folder, the lists of a settings file and the submenu.
#include "app/reports/word/word_templates.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "app/semantic/sd_base.h"
#include "app/shell/document/map_document.h"
#include "app/shell/structured_text/si_record.h"
#include "app/shell/structured_text/si_text_parser.h"
#include "utils/exception.h"

namespace fs = std::filesystem;

namespace {

// Builds the catalogue of Word templates from a folder and offers its entries in a menu. Load
// pairs each .cfg with a .docx, keeps the parsed section as a child and the typed settings in
// templates_, and drops both when a key listed here is absent. FillMenu then asks Offered which
// templates suit the document's current layer, and hands the chosen index to the callback. That
// index also selects the settings in GetTemplate and the raw section in GetTemplateSection, so the
// two collections must stay in step.
constexpr const char* kRequiredKeys[] = {"Title", "Hint", "Layers", "ImageWidth", "ImageHeight"};

// The .cfg files of the folder by name.
std::vector<std::string> SettingsFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(fs::path(folder), error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cfg") == 0 && entry.is_regular_file(error))
      names.push_back(name);
  }
  // Directory order is unspecified; sorting makes the template indexes repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

const std::string& Value(const CSISection& section, const char* key) { return section.FindRecord(key).GetValue(); }

[[noreturn]] void BadIndex() { throw Exception("Невалиден индекс на шаблон."); }

}  // namespace

// Skips leading spaces, takes one optional sign and stops at the first non-digit: " -20x" gives
// -20, and text without digits gives 0.
int CWordTemplatesMan::ReadInt(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  // Capping at INT_MAX + 1 on every step keeps the long long from overflowing, yet lets
  // -2147483648 through; 99999999999 ends as 2147483647.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<long long>(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// "3,-20" becomes 3, -20, end, then zeros; an empty text gives end at once, and "3," gives 3, 0,
// end.
std::array<int, TWordTmlCfg::kListSize> CWordTemplatesMan::ReadList(const std::string& value, int end) {
  std::array<int, TWordTmlCfg::kListSize> list{};
  std::size_t count = 0;
  if (!value.empty()) {
    // One slot stays reserved for the end mark, so entries beyond kListSize - 1 are dropped.
    for (std::size_t from = 0; count + 1 < list.size();) {
      const std::size_t comma = value.find(',', from);
      list[count++] = ReadInt(value.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
  }
  list[count] = end;
  return list;
}

void CWordTemplatesMan::Load(const std::string& folder) {
  Clear();
  SetName("WordTemplates");
  templates_.clear();
  int number = 0;
  for (const std::string& name : SettingsFiles(folder)) {
    // Plain concatenation: folder must end with a separator. The base name stops at the first dot,
    // so "a.b.cfg" looks for "a.docx".
    const std::string document = folder + name.substr(0, name.find('.') + 1) + "docx";
    std::error_code error;
    if (!fs::is_regular_file(document, error)) continue;
    // The number is used up even by a rejected file: if the second of three fails, the sections
    // are named 0 and 2 while templates_ holds them at 0 and 1.
    CSISection& section = AddSection(std::to_string(number++));
    CSITextParser parser;
    const bool read = parser.ReadFile(folder + name, section);
    const bool complete = std::all_of(std::begin(kRequiredKeys), std::end(kRequiredKeys),
                                      [&](const char* key) { return !section.FindRecord(key).IsInvalid(); });
    if (!read || !complete) {
      // A section left behind here would have no entry in templates_ and shift the later ones
      // against it.
      RemoveChild(&section);
      continue;
    }
    TWordTmlCfg settings;
    settings.Title = Value(section, "Title");
    settings.Hint = Value(section, "Hint");
    settings.Layers = ReadList(Value(section, "Layers"), TWordTmlCfg::kLayersEnd);
    settings.ImageWidth = ReadInt(Value(section, "ImageWidth"));
    settings.ImageHeight = ReadInt(Value(section, "ImageHeight"));
    settings.Scales = ReadList(Value(section, "Scales"), TWordTmlCfg::kScalesEnd);
    settings.DocPath = document;
    const CSIRecord& dialog = section.FindRecord("DialogType");
    // An absent DialogType or PolygonType keeps the default of TWordTmlCfg.
    if (!dialog.IsInvalid()) settings.DialogType = ReadInt(dialog.GetValue());
    const CSIRecord& polygon = section.FindRecord("PolygonType");
    if (!polygon.IsInvalid()) settings.PolygonType = ReadInt(polygon.GetValue());
    templates_.push_back(std::move(settings));
  }
}

bool CWordTemplatesMan::Offered(int index, CMapDocument& document) const {
  const TWordTmlCfg& settings = templates_.at(static_cast<std::size_t>(index));
  const int lid = document.CurrentLID();
  if (lid < 0) return false;
  // A layer without a database is no floor scheme: its -20 entries just do not match.
  const CSDBase* sd =
      static_cast<std::size_t>(lid) < document.SDObjects.size() ? document.SDObjects[lid].get() : nullptr;
  const bool floorScheme = sd && sd->Kind == CSDBase::kFloorScheme;
  for (const int entry : settings.Layers) {
    // Stopping here matters: the unused slots behind the end mark are 0 and would match layer 0.
    if (entry == TWordTmlCfg::kLayersEnd) break;
    if (entry == lid || (entry == TWordTmlCfg::kAnyFloorScheme && floorScheme)) return true;
  }
  return false;
}

void CWordTemplatesMan::FillMenu(QMenu& menu, const std::function<void(int index)>& onClick,
                                 CMapDocument& document) const {
  menu.clear();
  for (int i = 0; i < TemplateCount(); ++i) {
    if (!Offered(i, document)) continue;
    QAction* item = menu.addAction(QString::fromStdString(templates_[static_cast<std::size_t>(i)].Title));
    // The item carries the template index, not its menu position: with template 1 of 0..2 not
    // offered, the second item reports 2. onClick is copied into the lambda because the click
    // comes after this call has returned.
    item->setData(i);
    QObject::connect(item, &QAction::triggered, &menu, [onClick, i] { onClick(i); });
  }
}

TWordTmlCfg CWordTemplatesMan::GetTemplate(int index) const {
  // The unsigned cast turns a negative index into a huge one, so a single comparison rejects both
  // ends.
  if (static_cast<unsigned>(index) >= templates_.size()) BadIndex();
  return templates_[static_cast<std::size_t>(index)];
}

const CSISection& CWordTemplatesMan::GetTemplateSection(int index) const {
  const CSIBase& child = GetChild(static_cast<std::uint32_t>(index));
  // Records are refused as well, since the cast below is valid only for a section.
  if (child.IsInvalid() || child.IsRecord()) BadIndex();
  return static_cast<const CSISection&>(child);
}
