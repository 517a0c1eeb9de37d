// TSaveRepView: one saved column view of the grid export: which columns of a grid (and of its detail
// grid) go out, for one user, under the name the user gave it.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct TSaveRepView {
  // A column's caption and whether it is checked.
  using Columns = std::vector<std::pair<std::string, bool>>;

  std::string GridName, ParentName, OwnerName;
  std::string DetailName = "NONAME";
  std::string ViewName;
  std::string User;
  std::string Key;  // the INI section's name without "_" and the number
  Columns MasterColumns;
  Columns DetailColumns;
  int Number = -1;
  bool HasDetail = false;
};
