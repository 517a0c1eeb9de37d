// The header cases of the CAD1 and CAD2 reader tests: the items between HEADER and END_HEADER of
// a file that is otherwise whole, and the header callbacks and errors they must give.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formatbank/tests/block_recording.h"

namespace formatbank::test {

struct HeaderCase {
  const char* name;
  std::string header;               // the items between HEADER and END_HEADER
  std::vector<std::string> events;  // the header callbacks
  std::vector<std::string> errors;
};

inline std::string HeaderCaseName(const testing::TestParamInfo<HeaderCase>& info) { return info.param.name; }

class HeaderCaseTest : public testing::TestWithParam<HeaderCase> {
protected:
  // The case's header followed by an empty layer, its control block and table.
  static std::string FileWith(const std::string& table) {
    return "HEADER\n" + GetParam().header + "END_HEADER\nLAYER CADASTER\nEND_LAYER\nCONTROL CADASTER\nEND_CONTROL\n" +
           table;
  }
  // Checks a reader's run over FileWith against the case.
  template <class Run>
  static void ExpectCase(const Run& run) {
    EXPECT_EQ(HeaderEvents(run.events), GetParam().events);
    EXPECT_EQ(run.errors, GetParam().errors);
  }
};

}  // namespace formatbank::test
