// TRepWordSkicaDlg: the Word sketch of a cadastral property, the dialog of every template without a
// dialog of its own. The property is picked on the map or found by its number on the page "Имот";
// the page "Група имоти" makes one document per number of a list, saved in a chosen folder.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "app/gui/reports/word/polygon_sketch_form.h"

class CSDCadaster;
class QPlainTextEdit;
class QTabWidget;
class QWidget;
class TMProgressMngr;

class TRepWordSkicaDlg : public TPolygonSketchForm {
public:
  TRepWordSkicaDlg(QWidget* owner, int templateIndex, CSDReportServicesImp& services);
  ~TRepWordSkicaDlg() override;

  // Finds the typed number; false (the message shown) when it is not a property's.
  bool FindButtonClick();
  bool Print() override;

  // The group run over the set of property IDs into the folder (ending in a separator): one
  // document per property named by its number parts. A property whose data fail is skipped.
  // Gives the count of documents saved.
  int MakeGroupSketches(const std::set<std::int32_t>& ids, const std::string& folder);
  // The IDs of the memo's lines, each read leniently; unknown and unreadable lines passed over.
  std::set<std::int32_t> GroupIds();

  // The folder of a group run; none when the user cancels. A folder dialog unless replaced.
  using SelectFolder = std::function<std::optional<std::string>(QWidget* owner, const std::string& start)>;
  static SelectFolder SetSelectGroupFolder(SelectFolder select);
  int GroupIndex() const { return groupIndex_; }
  QTabWidget* pcSkici;
  QWidget* tsImot;
  QWidget* tsGroup;
  QPlainTextEdit* memoKadNomera;
  QPushButton* btnFromFile;

  // Stops the group run after the document being made; set by the progress window's button.
  TMProgressMngr* Progress() const { return progress_; }

protected:
  bool CanPrint() const override;
  int AFieldOffset() const override { return groupIndex_; }
  void FillBookmarks(TWTReport& report) override;
  void ObjectPicked() override;

private:
  CSDCadaster& Cadastre();

  int groupIndex_ = 0;
  TMProgressMngr* progress_ = nullptr;
};
