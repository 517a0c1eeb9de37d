// CWordTemplatesMan: the catalogue of the Word templates of a map document. Each template is a
// DOCX document X.docx beside its settings file X.cfg (structured text) in the templates folder;
// the catalogue keeps one child section per accepted template, in the order of the file names,
// and beside it the settings the dialogs read. Its submenu offers the templates meant for the
// current layer.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/core/base/structured_text/si_section.h"

class CMapDocument;
class QMenu;

struct TWordTmlCfg {
  static constexpr int kListSize = 20;
  // A Layers entry that offers the template on every floor-scheme layer.
  static constexpr int kAnyFloorScheme = -20;
  static constexpr int kLayersEnd = -1;
  static constexpr int kScalesEnd = 0;

  std::string Title;
  std::string Hint;                     // the prompt while the user picks the report's object
  std::array<int, kListSize> Layers{};  // ended by -1
  int ImageWidth = 0;                   // millimetres
  int ImageHeight = 0;
  std::array<int, kListSize> Scales{};  // ascending, ended by 0
  std::string DocPath;
  int DialogType = -1;
  int PolygonType = 2;
};

class CWordTemplatesMan : public CSISection {
public:
  CWordTemplatesMan() = default;

  // Reads every X.cfg of the folder (ending in the separator) that has its X.docx, in the order of
  // the names; a file that cannot be read or lacks a required key is passed over. An office's
  // X.doc or X.dot without its X.docx is converted by LibreOffice into X.docx beside it the first
  // time, the original kept; one that cannot be converted is named in Problems().
  void Load(const std::string& folder);
  // A message for each office template the catalogue could not take, in the order of the names.
  const std::vector<std::string>& Problems() const { return problems_; }
  // The office program that converts old templates ("soffice" on the search path unless replaced);
  // gives the one before.
  static std::string SetOfficeProgram(std::string program);
  // The submenu rebuilt with the templates offered on the document's current layer, each calling
  // `onClick` with its index, and after them the problems, as items that cannot be chosen.
  void FillMenu(QMenu& menu, const std::function<void(int index)>& onClick, CMapDocument& document) const;
  // Whether the template is meant for the document's current layer.
  bool Offered(int index, CMapDocument& document) const;

  int TemplateCount() const { return static_cast<int>(templates_.size()); }
  // Exception "Невалиден индекс на шаблон." for an index out of range.
  TWordTmlCfg GetTemplate(int index) const;
  const CSISection& GetTemplateSection(int index) const;

  // A list of comma-separated integers: at most 19 kept, then the end marker.
  static std::array<int, TWordTmlCfg::kListSize> ReadList(const std::string& value, int end);
  // A decimal integer after leading blanks, with an optional sign, up to the first other
  // character; 0 without digits.
  static int ReadInt(const std::string& text);

private:
  std::vector<TWordTmlCfg> templates_;
  std::vector<std::string> problems_;
};
