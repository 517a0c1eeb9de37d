// ProgramWindows: the windows of the program's libraries in the shell's registry, as the program
// fills it before its main window opens: the map views and their dialogs, the filters, DXF, the
// layer repair, the cadastre's, regulation's and forestry's forms, the reports and prints, the
// import and the export. The forms live as long as the object, which outlives every document;
// its end empties the registry.
#pragma once

#include <memory>

class CConfig;
class CDocManager;
class ShellWindows;
class TCadastreForms;
class TLesoForms;
class TRegulationForms;

class ProgramWindows {
public:
  ProgramWindows(ShellWindows& windows, CDocManager& documents, CConfig* config);
  ~ProgramWindows();
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

private:
  ShellWindows& windows_;
  std::unique_ptr<TCadastreForms> cadastre_;
  std::unique_ptr<TRegulationForms> regulation_;
  std::unique_ptr<TLesoForms> leso_;
};
