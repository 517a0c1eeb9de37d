// The progress window of an import or export run in the tests.
#pragma once

#include <string>
#include <vector>

#include "formkit/progress_mngr_base.h"

// The progress window of a run: it records its messages and answers a stop from the chosen
// question on, or from the chosen message on.
class ScriptedProgress : public TProgressMngrBase {
public:
  void Show() override {}
  void Hide() override {}
  void SetInterval(int, int) override {}
  void SetMessage(const std::string& text) override {
    messages.push_back(text);
    if (text == stopAtMessage) stopped_ = true;
  }
  int SetProgress(int) override { return 0; }
  int IncProgress(int) override { return 0; }
  void SetCaption(const std::string& text) override { caption = text; }
  bool IsStopped() override {
    if (++questions == stopAtQuestion) stopped_ = true;
    return stopped_;
  }
  void Pulse() override {}

  int stopAtQuestion = -1;
  std::string stopAtMessage = "(never)";
  int questions = 0;
  std::vector<std::string> messages;
  std::string caption;

private:
  bool stopped_ = false;
};
