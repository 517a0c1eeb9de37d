// What a record or search sheet of a register window uses of the window that hosts it: its go-to
// operations, the document manager, the dictionary sets its selectors list and its pages. Each
// window implements its interface and makes its sheets; a sheet knows the window only through it.
// SheetHost is the cadastre window's, RegulationSheetHost the regulation window's and
// ForestSheetHost the forestry window's.
#pragma once

#include <cstdint>

class CDocManager;
class CDocViewBase;
class CMapDocument;
class CSDRegulacia;
class MapViewCommands;
class QWidget;
class TClfDataSet;

class SheetHost {
public:
  static constexpr std::int32_t kGroupImoti = -1, kGroupSgradi = -2, kGroupPrava = -1, kNewPerson = 0;

  // The dictionary sets the sheets' selectors list; the window keeps them current.
  enum class Dictionary { kMestnosti, kUlici, kIzdateli, kPersons, kPadUlici, kPadPersons };
  virtual TClfDataSet& DictionarySet(Dictionary dictionary) = 0;
  virtual CDocManager& Documents() const = 0;
  // The commands of the active map view, which a group edit acts on; null when none is open.
  MapViewCommands* ActiveMapCommands() const;
  // The window as a view of the document manager.
  virtual CDocViewBase& HostingView() = 0;
  // Hides the tab of a sheet's page; nothing when the window does not hold it.
  virtual void HidePageOf(QWidget* page) = 0;

  // --- go-to operations ---------------------------------------------------------------------------
  virtual void ShowImot(std::int32_t imotId) = 0;
  virtual void ShowPerson(std::int32_t personId) = 0;
  virtual void ShowPersonsSearch() = 0;
  virtual void ShowPravo(std::int32_t pravoId) = 0;
  virtual void NewPravo(std::int32_t imotId, std::int32_t personId) = 0;
  virtual void ShowImotPrava(std::int32_t imotId) = 0;
  virtual void ShowOgr(std::int32_t ogrId) = 0;
  virtual void NewOgr(std::int32_t imotId, int ogrType) = 0;
  virtual void ShowImotOgr(std::int32_t imotId) = 0;
  virtual void ShowServ(std::int32_t servId) = 0;
  virtual void NewServ(std::int32_t imotId, int servType) = 0;
  virtual void ShowImotServ(std::int32_t imotId) = 0;
  virtual void ShowImotFloors(std::int32_t imotId) = 0;
  virtual void ResetPages() = 0;

protected:
  ~SheetHost() = default;
};

// The cadastre window while it lives; null otherwise.
SheetHost* CadastreSheetHost();

class RegulationSheetHost {
public:
  virtual CDocManager& Documents() const = 0;
  // The window as a view of the document manager.
  virtual CDocViewBase& HostingView() = 0;
  // The issuers, ordered by name, for every picker of an order's issuer.
  virtual TClfDataSet& Issuers() = 0;

  virtual void ShowContur(std::int32_t conturId) = 0;
  virtual void ShowOtrejdania(std::int32_t conturId) = 0;
  virtual void ShowPriMesta(std::int32_t conturId) = 0;
  virtual void ShowPriMesto(std::int32_t conturId, std::int32_t imotId, std::int32_t number, std::int32_t orderId,
                            std::int32_t status) = 0;
  virtual void ShowNomenclature() = 0;

protected:
  ~RegulationSheetHost() = default;
};

class ForestSheetHost {
public:
  // Loads the sub-compartment into the record sheet and brings it forward.
  virtual void ShowPodotdel(std::int32_t podotdelId) = 0;
  // The polygon in the active map view (a new one when none is open), highlighted.
  virtual void ShowPodotdelOnMap(std::int32_t grId) = 0;
  // The polygon highlighted in the map view as the view stands.
  virtual void MarkPodotdelOnMap(std::int32_t grId) = 0;

protected:
  ~ForestSheetHost() = default;
};
