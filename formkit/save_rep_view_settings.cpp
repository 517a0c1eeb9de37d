// The saved views of save_rep_view_settings.h over the INI layer.
#include "formkit/save_rep_view_settings.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>

#include "formkit/text_utils.h"
#include "platform/ini/mem_ini_file.h"
#include "utils/program_folders.h"

namespace {

constexpr const char* kMainSection = "TRVViewMain";
constexpr const char* kViewPrefix = "TRVView";
constexpr const char* kNoName = "NONAME";

std::string sectionOf(const TSaveRepView& view) { return view.Key + "_" + std::to_string(view.Number); }

int numberAfterLastUnderscore(const std::string& section) {
  const std::size_t at = section.rfind('_');
  if (at == std::string::npos) return -1;
  int number = 0;
  const char* first = section.data() + at + 1;
  const char* last = section.data() + section.size();
  const auto [end, ec] = std::from_chars(first, last, number);
  return ec == std::errc() && end == last && first != last ? number : -1;
}

// The columns of one list: a count key and, per column, its caption and visibility keys.
TSaveRepView::Columns readColumns(const ini::TMemIniFile& file, const std::string& section, const char* count,
                                  const char* name, const char* visible) {
  TSaveRepView::Columns columns;
  const int n = file.ReadInteger(section, count, 0);
  for (int i = 0; i < n; ++i)
    columns.emplace_back(file.ReadString(section, name + std::to_string(i), kNoName),
                         file.ReadBool(section, visible + std::to_string(i), false));
  return columns;
}

void writeColumns(ini::TMemIniFile& file, const std::string& section, const TSaveRepView::Columns& columns,
                  const char* count, const char* name, const char* visible) {
  file.WriteInteger(section, count, static_cast<int>(columns.size()));
  for (std::size_t i = 0; i < columns.size(); ++i) {
    file.WriteString(section, name + std::to_string(i), columns[i].first);
    file.WriteInteger(section, visible + std::to_string(i), columns[i].second ? 1 : 0);
  }
}

}  // namespace

std::string TSaveRepViewSettings::MakeKey(const std::string& owner, const std::string& parent, const std::string& grid,
                                          const std::string& detail, const std::string& user, int columns,
                                          int detailColumns) {
  const std::string cleanDetail = detail.empty() ? std::string(kNoName) : formkit::AClearStr(detail);
  return std::string(kViewPrefix) + "_" + formkit::AClearStr(owner) + "_" + formkit::AClearStr(parent) + "_" +
         formkit::AClearStr(grid) + "_" + cleanDetail + "_" + user + "_" + std::to_string(columns) + "_" +
         std::to_string(detailColumns);
}

void TSaveRepViewSettings::Open(const std::filesystem::path& iniFileName, const std::string& userName) {
  iniFileName_ = iniFileName.has_parent_path() ? iniFileName : ProgramFolders::Current().SettingsFile(iniFileName);
  userName_ = userName;
  Load();
}

void TSaveRepViewSettings::Load() {
  views_.clear();
  try {
    const ini::TMemIniFile file(iniFileName_);
    sectionCount_ = file.ReadInteger(kMainSection, "SectionCount", 0);
    for (const std::string& section : file.ReadSections()) {
      if (section.compare(0, 7, kViewPrefix) != 0 || section == kMainSection) continue;
      auto view = std::make_unique<TSaveRepView>();
      const std::size_t underscore = section.rfind('_');
      view->Key = underscore == std::string::npos ? section : section.substr(0, underscore);
      view->Number = numberAfterLastUnderscore(section);
      view->MasterColumns = readColumns(file, section, "GridColCount", "COL_NAME_", "COL_VIS_");
      view->DetailColumns = readColumns(file, section, "GridColCountD", "COL_NAMED_", "COL_VISD_");
      view->HasDetail = file.ReadInteger(section, "GridColCountD", 0) != 0;
      view->ViewName = file.ReadString(section, "ViewName", kNoName);
      view->User = file.ReadString(section, "User", "NOUSER");
      views_.push_back(std::move(view));
    }
  } catch (const std::exception&) {
    // An unreadable file leaves the views read so far.
  }
}

std::vector<std::pair<std::string, int>> TSaveRepViewSettings::FillViewNames(const std::string& key,
                                                                             const std::string& user) const {
  std::vector<std::pair<std::string, int>> names = {{"Няма", -1}};
  for (const auto& view : views_)
    if (view->Key == key && view->User == user) names.emplace_back(view->ViewName, view->Number);
  return names;
}

TSaveRepView* TSaveRepViewSettings::FindView(int number) {
  for (const auto& view : views_)
    if (view->Number == number) return view.get();
  return nullptr;
}

int TSaveRepViewSettings::AddView(TSaveRepView view) {
  view.HasDetail = !view.DetailColumns.empty();
  view.Number = ++sectionCount_;
  view.Key = MakeKey(view.OwnerName, view.ParentName, view.GridName, view.DetailName, view.User,
                     static_cast<int>(view.MasterColumns.size()), static_cast<int>(view.DetailColumns.size()));
  views_.push_back(std::make_unique<TSaveRepView>(std::move(view)));
  writeView(*views_.back());
  return views_.back()->Number;
}

void TSaveRepViewSettings::UpdateView(TSaveRepView& view, TSaveRepView::Columns columns,
                                      TSaveRepView::Columns detailColumns) {
  view.MasterColumns = std::move(columns);
  view.DetailColumns = std::move(detailColumns);
  view.HasDetail = !view.DetailColumns.empty();
  writeView(view);
}

void TSaveRepViewSettings::writeView(const TSaveRepView& view) {
  try {
    ini::TMemIniFile file(iniFileName_);
    const std::string section = sectionOf(view);
    writeColumns(file, section, view.MasterColumns, "GridColCount", "COL_NAME_", "COL_VIS_");
    if (view.HasDetail) writeColumns(file, section, view.DetailColumns, "GridColCountD", "COL_NAMED_", "COL_VISD_");
    file.WriteString(section, "User", view.User);
    file.WriteString(section, "ViewName", view.ViewName);
    file.WriteInteger(kMainSection, "SectionCount", sectionCount_);
    file.UpdateFile();
  } catch (const std::exception&) {
    // A view that cannot be written stays for this session only.
  }
}

void TSaveRepViewSettings::EraseView(int number) {
  const auto found = std::find_if(views_.begin(), views_.end(), [&](const auto& v) { return v->Number == number; });
  if (found == views_.end()) return;
  try {
    ini::TMemIniFile file(iniFileName_);
    file.EraseSection(sectionOf(**found));
    file.UpdateFile();
  } catch (const std::exception&) {
    // The section stays in the file; the view is gone for this session.
  }
  views_.erase(found);
}
