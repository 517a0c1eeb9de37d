// Build step: the user-object class templates of resources/UO/templates.txt as the "UO" tables of
// the folder "UO/" beside the program and of its kind sub-folders, which new layers copy.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layerstore/user_objects.h"

namespace {

struct ClassLine {
  TUserObjectPrms prms{};
  std::string code;
  std::string name;
};

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(line);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::cerr << "usage: uo_template_builder <templates.txt> <target folder>\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 1;
  }
  // Folder (relative to the target, "" for the target itself) -> its classes.
  std::map<std::string, std::vector<ClassLine>> folders;
  // A class stands once in a folder: a second line of the same type and index would hide the first.
  std::map<std::string, std::set<std::pair<int, int>>> seen;
  std::vector<std::string> current;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      current = Split(line.substr(1, line.size() - 2), ' ');
      if (current.empty()) current.push_back("");
      for (const std::string& folder : current) folders[folder];
      continue;
    }
    const std::vector<std::string> f = Split(line, ';');
    if (f.size() != 7 || current.empty()) {
      std::cerr << argv[1] << ":" << number << ": a class line has seven fields after a [folder] line\n";
      return 1;
    }
    ClassLine c;
    c.prms = {std::stoi(f[0]), std::stoi(f[1]), std::stoi(f[2]), nullptr, 0, std::stoi(f[4]), std::stoi(f[5]), nullptr};
    // The file separates its fields by ";": a code's own ";" (before its order in the group) is a ",".
    c.code = f[3];
    std::replace(c.code.begin(), c.code.end(), ',', ';');
    c.name = f[6];
    for (const std::string& folder : current) {
      if (!seen[folder].insert({c.prms.PrimitiveType, c.prms.UserIndex}).second) {
        std::cerr << argv[1] << ":" << number << ": class " << f[0] << ";" << f[1] << " stands twice in folder \""
                  << folder << "\"\n";
        return 1;
      }
      folders[folder].push_back(c);
    }
  }
  try {
    for (auto& [folder, classes] : folders) {
      const std::filesystem::path path = std::filesystem::path(argv[2]) / folder;
      std::filesystem::create_directories(path);
      std::vector<TUserObjectPrms> prms;
      for (ClassLine& c : classes) {
        c.prms.Code = c.code.c_str();
        c.prms.Name = c.name.c_str();
        prms.push_back(c.prms);
      }
      TUserObjects::CreateTable((path.string() + "/").c_str(), static_cast<int>(prms.size()), prms.data());
    }
  } catch (const std::exception& e) {
    std::cerr << "uo_template_builder: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
