// The cases of the tests of the common-record scanners: a file read both ways, with the fast
// scanners and the general path, with LF and with CR LF line ends, and the error it must give.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "formatbank/tests/test_files.h"
#include "utils/cp1251.h"

namespace formatbank::test {

struct ScannerCase {
  const char* name;
  const char* text;  // what the case adds to its file
  const char* code;  // an error the general path must report; "" for a file without errors
};

inline void PrintTo(const ScannerCase& c, std::ostream* os) { *os << c.name; }
inline std::string CaseName(const testing::TestParamInfo<ScannerCase>& info) { return info.param.name; }

// Writes the case's file (UTF-8 text, written in Windows-1251) with each line ending; read(path,
// label) reads it both ways, checks that they agree and returns the errors.
template <class ReadBothWays>
void CheckCase(const ScannerCase& c, const std::string& utf8, const std::string& fileName, ReadBothWays read) {
  const std::string bytes = cp1251::encode(utf8);
  std::string crlf;
  for (char ch : bytes) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  for (const auto& [ending, content] : {std::pair{"LF", bytes}, std::pair{"CRLF", crlf}}) {
    const std::vector<std::string> errors = read(WriteBytes(fileName, content), std::string(ending));
    const std::string code = c.code;
    bool found = false;
    for (const std::string& e : errors) found |= e.compare(0, code.size() + 1, code + ' ') == 0;
    if (code.empty())
      EXPECT_EQ(errors, std::vector<std::string>{}) << ending;
    else
      EXPECT_TRUE(found) << ending << ": no " << code << " in " << testing::PrintToString(errors);
  }
}

}  // namespace formatbank::test
