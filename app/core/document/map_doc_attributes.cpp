// The attribute file of a map folder.
#include "app/core/document/map_doc_attributes.h"

#include <charconv>
#include <sstream>

#include "app/core/base/helpers/map_document_error.h"
#include "app/core/base/structured_text/si_text_parser.h"
#include "app/core/document/map_theme_filter.h"

namespace {

constexpr const char* kUserAttributesSection = "UserAttributes";
constexpr const char* kUsedLayersRecord = "UsedLayers";

// The program's message of the failure, then the reader's or writer's own on the next line.
[[noreturn]] void FileFailure(const char* format, const std::string& file, const TSIError& error) {
  throw EMapDocument(EMapDocument::Format(format, file.c_str()).Message() + "\n" + error.message);
}

}  // namespace

std::string CMapDocAttributes::CoordinateSystem() const {
  const std::string& text = UserAttributes[kCoordinateSystemAttribute];
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::to_string(kDefaultCoordinateSystem);
  return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

int CMapDocAttributes::CoordinateSystemCode() const {
  const std::string text = CoordinateSystem();
  int code = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
  return error == std::errc() && end == text.data() + text.size() ? code : kDefaultCoordinateSystem;
}

void CMapDocAttributes::SaveAttributes(std::optional<int> activeLayer) {
  CSISection root;
  Write(root, false);
  CSISection& user = root.AddSection(kUserAttributesSection);
  for (std::size_t i = 0; i < kUserAttributeNames.size(); ++i)
    user.SetRecord(kUserAttributeNames[i], UserAttributes[i]);
  root.SetRecord("ActiveFilter", ActiveFilter);
  const bool known = activeLayer && GetLayerKindIndex(*activeLayer) >= 0;
  root.SetRecord("ActiveLayer", known ? std::to_string(*activeLayer) : "");
  // Without made layers the file stays as older versions wrote it.
  std::string used;
  for (const int lid : UsedLayers) used += (used.empty() ? "" : " ") + std::to_string(lid);
  if (!used.empty()) root.SetRecord(kUsedLayersRecord, used);
  root.SetRecord("ViewScale", std::to_string(ViewScale));
  if (DisplayFilter) DisplayFilter->Save(root);

  const std::string file = Path + kFileName;
  CSITextParser parser;
  if (!parser.WriteFile(file, root))
    FileFailure("Грешка при създаване на атрибутен файл за каратата '%s'", file, parser.Error());
}

int CMapDocAttributes::LoadAttributes() {
  const std::string file = Path + kFileName;
  CSISection root;
  CSITextParser parser;
  if (!parser.ReadFile(file, root))
    FileFailure("Грешка при зареждане на атрибутен файл за каратата '%s'", file, parser.Error());
  Read(root, false);

  const CSISection& user = root.FindSection(kUserAttributesSection);
  for (std::size_t i = 0; i < kUserAttributeNames.size(); ++i)
    UserAttributes[i] = user.FindRecord(kUserAttributeNames[i]).GetValue();
  ActiveFilter = root.FindRecord("ActiveFilter").GetValue();

  const int activeLayer = root.FindRecord("ActiveLayer").GetIntValue();
  if (GetLayerKindIndex(activeLayer) < 0)
    throw EMapDocument::Format("Невалиден текущ слой %d в атрибутния файл на картата '%s', атрибут 'ActiveLayer'",
                               activeLayer, file.c_str());
  UsedLayers.clear();
  const std::string used = root.FindRecord(kUsedLayersRecord).GetValue();
  std::istringstream lids(used);
  for (std::string lid; lids >> lid;) {
    int value = -1;
    const char* end = lid.data() + lid.size();
    const auto read = std::from_chars(lid.data(), end, value);
    if (read.ec != std::errc() || read.ptr != end || GetLayerKindIndex(value) < 0)
      throw EMapDocument::Format("Невалиден списък на слоевете '%s' в атрибутния файл на картата '%s', атрибут '%s'",
                                 used.c_str(), file.c_str(), kUsedLayersRecord);
    UsedLayers.push_back(value);
  }
  const CSIRecord& scale = root.FindRecord("ViewScale");
  if (!scale.IsInvalid()) {
    if (scale.GetIntValue() < 1)
      throw EMapDocument::Format(
          "Невалиден мащаб на изгледа '%s' в атрибутния файл на картата '%s', атрибут 'ViewScale'",
          scale.GetValue().c_str(), file.c_str());
    ViewScale = scale.GetIntValue();
  }
  if (DisplayFilter) DisplayFilter->Load(root);
  return activeLayer;
}
