// Runs the recording ZEM reader over a text and keeps what it produced.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "formatbank/tests/test_files.h"
#include "formatbank/tests/zem_recorder.h"

namespace formatbank::test {

struct ZemRun {
  std::vector<std::string> events;
  std::vector<std::string> errors;    // every PutError
  std::vector<std::string> reported;  // what reached the error manager
};

inline ZemRun ReadZemFile(const std::string& path, TProgressMngrBase* progress = nullptr) {
  ErrorList list;
  ZemRecorder reader(path, progress, &list);
  reader.Execute();
  return {reader.events, reader.errors, list.items};
}

inline ZemRun ReadZem(const std::string& text, TProgressMngrBase* progress = nullptr) {
  return ReadZemFile(WriteText("run.zem", text), progress);
}

// The events whose name is one of names.
inline std::vector<std::string> Only(const std::vector<std::string>& events, std::vector<std::string> names) {
  std::vector<std::string> out;
  for (const std::string& e : events) {
    const std::string name = e.substr(0, e.find(' '));
    if (std::find(names.begin(), names.end(), name) != names.end()) out.push_back(e);
  }
  return out;
}

// A complete header of fifteen lines, HEADER on line 1 and END_HEADER on line 15.
inline std::vector<std::string> HeaderLines() {
  return {"HEADER",
          "VERSION 2.00",
          "EKNM 12345",
          "NAME Карта",
          "PROGRAM Test",
          "DATE 01.02.2003",
          "SCALE 1:1000",
          "FIRM Фирма",
          "REFERENCE 4500000.000 8500000.000",
          "WINDOW 1.000 2.000 3.000 4.000",
          "PLANDATA 05.06.2004",
          "PLANNUMBER 12",
          "PLANSIGN AB",
          "COORDTYPE 1, БГС",
          "END_HEADER"};
}

inline std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + '\n';
  return text;
}

inline const char* kUlicTable =
    "TABLE ULIC\nF NULIC L 5 0 1\nF TYPE C 4 0\nF NAME C 45 0\nD 1,\"ул\",\"Витоша\"\nEND_TABLE\n";

// The header, a CADASTER layer holding body (its first line is file line 17), the control block
// and a table.
inline std::string InLayer(const std::string& body) {
  return Join(HeaderLines()) + "LAYER CADASTER\n" + body + "END_LAYER\nCONTROL CADASTER\nEND_CONTROL\n" + kUlicTable;
}

}  // namespace formatbank::test
