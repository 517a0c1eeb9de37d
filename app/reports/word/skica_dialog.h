// TRepWordSkicaDlg: the Word sketch of a cadastral property, the dialog of every template without a
// dialog of its own. The property is picked on the map or found by its number on the page "Имот";
// the page "Група имоти" makes one document per number of a list, saved in a chosen folder.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "app/reports/word/report_form.h"
#include "utils/calendar.h"

class CSDCadaster;
class QCheckBox;
class QColorDialog;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QWidget;
class TMProgressMngr;

class TRepWordSkicaDlg : public TWordReportForm {
public:
  TRepWordSkicaDlg(QWidget* owner, int templateIndex, CSDReportServicesImp& services);
  ~TRepWordSkicaDlg() override;

  // District, property, building and self-contained part of a typed number; digits and points
  // only, no empty part, at most four parts (the rest ignored).
  static std::optional<std::array<std::int32_t, 4>> ParseNumber(const std::string& text);

  // Finds the typed number; false (the message shown) when it is not a property's.
  bool FindButtonClick();
  bool Print() override;

  // The group run over the set of property IDs into the folder (ending in a separator): one
  // document per property named by its number parts. A property whose data fail is skipped.
  void MakeGroupSketches(const std::set<std::int32_t>& ids, const std::string& folder);
  // The IDs of the memo's lines, each read leniently; unknown and unreadable lines passed over.
  std::set<std::int32_t> GroupIds();

  // The folder of a group run; none when the user cancels. A folder dialog unless replaced.
  using SelectFolder = std::function<std::optional<std::string>(QWidget* owner, const std::string& start)>;
  static SelectFolder SetSelectGroupFolder(SelectFolder select);
  // What "now" is for the rights of the documents; the clock unless replaced.
  std::function<TDateTime()> Now;

  bool Found() const { return found_; }
  int GroupIndex() const { return groupIndex_; }
  QTabWidget* pcSkici;
  QWidget* tsImot;
  QWidget* tsGroup;
  QLineEdit* edImotNomer;
  QPushButton* FindButton;
  QLineEdit* edImotAddr;
  QPlainTextEdit* memoKadNomera;
  QPushButton* btnFromFile;
  QCheckBox* CBImotBorder;
  QCheckBox* CBImotHatch;
  QCheckBox* cbCustomColor;
  QPushButton* btnCustomColorPick;
  QColorDialog* ColorDialog1;
  QCheckBox* cbPntsNumbers;
  QCheckBox* cbLineDists;
  QCheckBox* chkOnlySobstvenost;

  // Stops the group run after the document being made; set by the progress window's button.
  TMProgressMngr* Progress() const { return progress_; }

protected:
  bool CanPrint() const override;
  bool WritesUserField(const std::string& name) const override;
  std::string UserFieldText(const std::string& name, const std::string& text) const override;
  void DrawPicture(TMetafile& picture, const TDrawArea& area, int& scale) override;
  void FillBookmarks(TWTReport& report) override;
  void ObjectPicked() override;

private:
  CSDCadaster& Cadastre();
  void ShowProperty(std::int32_t id);
  void ClearProperty();
  void UpdatePrintButton();

  bool found_ = false;
  int groupIndex_ = 0;
  TMProgressMngr* progress_ = nullptr;
};
