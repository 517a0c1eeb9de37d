// TSaveRepViewSettings: the saved column views of the grid export, kept per grid and per user in an
// INI file: section "TRVViewMain" with the last number handed out, and one section per view named
// by its key and number. Reading and writing failures are quiet: the dialog works without views.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formkit/save_rep_view.h"

class TSaveRepViewSettings {
public:
  // "TRVView_<owner>_<parent>_<grid>_<detail>_<user>_<columns>_<detail columns>", the names cleaned.
  static std::string MakeKey(const std::string& owner, const std::string& parent, const std::string& grid,
                             const std::string& detail, const std::string& user, int columns, int detailColumns);

  // A bare file name lies in the program's folder.
  void Open(const std::filesystem::path& iniFileName, const std::string& userName);
  void Load();

  // "Няма" (number -1) and then the names and numbers of the views of the key and the user.
  std::vector<std::pair<std::string, int>> FillViewNames(const std::string& key, const std::string& user) const;
  // The view of the number; null when there is none.
  TSaveRepView* FindView(int number);
  // A new view with the next number, written to the file; answers its number.
  int AddView(TSaveRepView view);
  // The view's columns taken afresh and written.
  void UpdateView(TSaveRepView& view, TSaveRepView::Columns columns, TSaveRepView::Columns detailColumns);
  // The view's section erased and the view dropped; the last number is kept, so numbers never repeat.
  void EraseView(int number);

  int SectionCount() const { return sectionCount_; }
  const std::filesystem::path& IniFileName() const { return iniFileName_; }

private:
  void writeView(const TSaveRepView& view);

  std::filesystem::path iniFileName_;
  std::string userName_;
  int sectionCount_ = 0;
  std::vector<std::unique_ptr<TSaveRepView>> views_;
};
