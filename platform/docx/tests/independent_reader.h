// Runs one of the tests' reader scripts (python-docx, openpyxl) on a file the code under test wrote
// and gives back the lines the script printed. A missing reader makes the test fail, never pass.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> runReader(const std::string& script, const std::filesystem::path& file) {
  // Both paths come from the test itself; quoted for the shell all the same.
  auto quoted = [](const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  };
  // The system's interpreter, which holds the readers installed as Debian packages.
  const std::string command = "/usr/bin/python3 " + quoted(script) + " " + quoted(file.string()) + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buffer;
  while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
  const int status = pipe ? pclose(pipe.release()) : -1;
  EXPECT_EQ(status, 0) << "the reader failed on " << file << ":\n" << out;
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of the reader's output that begin with the prefix, the prefix taken off.
inline std::vector<std::string> linesOf(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
  return found;
}

// The cells of a row of the reader (docx_dump.py).
inline std::vector<std::string> cellsOf(const std::string& row) {
  std::vector<std::string> cells;
  for (std::size_t from = 0;;) {
    const std::size_t bar = row.find(" | ", from);
    cells.push_back(row.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) return cells;
    from = bar + 3;
  }
}
// The tables of the reader's lines, each as its rows, the header first.
inline std::vector<std::vector<std::string>> tablesOf(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> tables;
  for (const std::string& line : lines) {
    if (line == "TABLE") tables.emplace_back();
    if (line.rfind("ROW:", 0) == 0 && !tables.empty()) tables.back().push_back(line.substr(4));
  }
  return tables;
}
