// TProgramWindows: the windows of the program's libraries above the shell (registers, reports,
// printing, import and export), put into the shell's registry the way the program's entry and its
// tests both need them, with the forms that outlive every document of the run.
#pragma once

#include <memory>

#include "app/semantic/windows/cadastre_forms.h"

class CDocManager;
class ShellWindows;
class TLesoForms;
class TRegulationForms;

class TProgramWindows {
public:
  TProgramWindows();
  ~TProgramWindows();
  TProgramWindows(const TProgramWindows&) = delete;
  TProgramWindows& operator=(const TProgramWindows&) = delete;

  // Also makes the map views' thematic filters for the documents of `documents`.
  void Register(ShellWindows& windows, CDocManager& documents);

private:
  TCadastreForms cadastreForms_;
  std::unique_ptr<TRegulationForms> regulationForms_;
  std::unique_ptr<TLesoForms> lesoForms_;
};
