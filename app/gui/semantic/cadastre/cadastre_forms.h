// TCadastreForms: the program's windows of the cadastre databases (CadastreWindows): the toolbar
// form of each database, kept while the database lives, the forms that are not in this program
// yet, which say so, and the common questions and messages in the message boxes. RegisterCadastreWindows puts them and
// the semantic-data window into the shell's registry.
#pragma once

#include <map>
#include <memory>

#include "app/core/semantic/cadastre/cadastre_windows.h"
#include "app/core/semantic/floors/floors_prompts.h"
#include "utils/message_box_prompts.h"

class CDocManager;
class ShellWindows;
class TCadastreSpecificDlg;
class TFloorsSearchSheetDlg;

class TCadastreForms : public MessageBoxPrompts<CadastreWindows>, public FloorsDialogs {
public:
  TCadastreForms();
  ~TCadastreForms() override;

  bool EnterImot(CSDCadaster& database, const CadastrePrimitive& polygon) override;
  bool EnterGeoset(CSDCadaster& database, const CadastrePrimitive& point, int layerId) override;
  QWidget* GeosetEditor(CSDCadaster& database, const CadastrePrimitive& point, int layerId, QWidget* current) override;
  void ShowImot(CSDCadaster& database, std::int32_t imotId) override;
  QToolBar* CadastreToolbar(CSDCadaster& database) override;
  std::optional<int> ShowFloorsSheet(CSDCadaster& database) override;
  void RunNewSgradaWizard(CSDCadaster& database) override;
  void DatabaseClosing(CSDCadaster& database) override;

  // --- FloorsDialogs: the cadastral-number dialog of an apartment marker, the sketch's settings ---
  FloorsPrompts::ApartmentEntry EnterApartment(int polygonInfo) override;
  std::optional<FloorSkicaParams> AskSkicaParams(const std::vector<std::string>& floorNames) override;

  // The documents whose layers the point dialogs show and whose frame opens the semantic-data window.
  void SetDocuments(CDocManager* documents) { documents_ = documents; }

  // The toolbar form of the database, null before its toolbar was asked for.
  TCadastreSpecificDlg* SpecificForm(CSDCadaster& database) const;
  // The floor-scheme search of the database, made on first use; null without documents.
  TFloorsSearchSheetDlg* FloorsSearch(CSDCadaster& database);

private:
  std::map<CSDCadaster*, std::unique_ptr<TCadastreSpecificDlg>> specific_;
  // The floor-scheme search of each database, kept between uses.
  std::map<CSDCadaster*, std::unique_ptr<TFloorsSearchSheetDlg>> floorsSearch_;
  CDocManager* documents_ = nullptr;
};

// The semantic-data view of the cadastre, the cadastre's windows and the floor schemes' dialogs, for
// the documents of `documents`.
void RegisterCadastreWindows(ShellWindows& windows, CDocManager& documents, TCadastreForms& forms);
