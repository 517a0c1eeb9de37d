// The error manager and the progress display of the reader tests: both note what reaches them.
#pragma once

#include <string>
#include <vector>

#include "formatbank/error_mngr_base.h"
#include "formkit/progress_mngr_base.h"

namespace formatbank::test {

// What reached the error manager: "code line:column/severity".
class ErrorList : public TErrorMngrBase {
public:
  void AddSynError(int line, int column, int code, int severity) override {
    items.push_back(std::to_string(code) + ' ' + std::to_string(line) + ':' + std::to_string(column) + '/' +
                    std::to_string(severity));
  }
  void AddFileError(const std::string& message) override { files.push_back(message); }
  std::vector<std::string> items;
  std::vector<std::string> files;
};

// A progress display that notes its calls and asks to stop after a number of questions.
class ProgressLog : public TProgressMngrBase {
public:
  void Show() override { calls.push_back("Show"); }
  void Hide() override { calls.push_back("Hide"); }
  void SetInterval(int a, int b) override {
    calls.push_back("SetInterval " + std::to_string(a) + ' ' + std::to_string(b));
  }
  void SetMessage(const std::string& text) override { calls.push_back("SetMessage " + text); }
  int SetProgress(int position) override {
    positions.push_back(position);
    return 0;
  }
  int IncProgress(int) override { return 0; }
  void SetCaption(const std::string&) override {}
  bool IsStopped() override { return ++questions >= stopAfter; }
  void Pulse() override {}

  std::vector<std::string> calls;
  std::vector<int> positions;
  int questions = 0;
  int stopAfter = 1 << 30;
};

}  // namespace formatbank::test
