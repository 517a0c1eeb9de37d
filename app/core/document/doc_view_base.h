// CDocViewBase: what the document manager knows of a child window (a map view, a semantic-data
// view, a raster or intersection view): its document, its kind and the hooks through which it
// hears of document events. The windows themselves derive from it beside their widget class.
#pragma once

#include <cstdint>
#include <optional>

class CMapDocument;
class MapViewCommands;
class MapViewSite;

class CDocViewBase {
public:
  // View kinds.
  static constexpr int kMapView = 0;
  static constexpr int kCadastreView = 1;
  static constexpr int kRasterView = 2;
  static constexpr int kRegulationView = 3;
  static constexpr int kIntersectionView = 5;
  static constexpr int kForestryView = 7;

  // Codes of DataChanged.
  static constexpr int kNomenclatureChanged = 100;
  static constexpr int kOwnersChanged = 101;
  static constexpr int kPadDataChanged = 102;

  CDocViewBase(CMapDocument* document, int viewKind) : Document(document), ViewKind(viewKind) {}
  virtual ~CDocViewBase() = default;
  CDocViewBase(const CDocViewBase&) = delete;
  CDocViewBase& operator=(const CDocViewBase&) = delete;

  // Called once by the creator after registering the view and before showing it.
  virtual void InitView() { Initialised = true; }
  virtual void CurrentLayerChanged() {}
  virtual void UpdateView() {}
  // A state of DocumentListener's redactions.
  virtual void RedactionChanged(int state) {}
  virtual void ViewScaleChanged() {}
  virtual void DataChanged(int code) {}
  virtual void AppActivate(bool activated) {}
  // A long operation on the document begins (true) or ends (false): in between the view keeps what
  // it shows; at the end it shows the document as it is, once, if anything changed for it.
  virtual void LongRunChanged(bool running) {}
  virtual void DisableControls() {}
  virtual void EnableControls() {}

  // The window's close: a view that agrees removes itself from the document manager (and is
  // freed by its window); false when it refuses.
  virtual bool Close() = 0;
  // Whether the view is the active child window of the frame, and making it so.
  virtual bool IsActive() const { return false; }
  virtual void Activate() {}
  // Whether an interactive command runs in the view, and stopping its locators (map views).
  virtual bool IsCommandActive() const { return false; }
  virtual void StopLocators() {}
  // Asks a drawing that runs in the view to stop; true when one runs (its paint has not unwound yet).
  virtual bool StopPainting() { return false; }
  // Whether the view's paint is on the stack: its window cannot be freed until it unwinds.
  virtual bool InPaint() const { return false; }
  // What the windows that show their objects on a map view use of it; null for a view of another kind.
  virtual MapViewSite* MapSite() { return nullptr; }
  // The map commands of the application's map view: picks, windows and redraws; null for another view.
  virtual MapViewCommands* MapCommands() { return nullptr; }
  // The record a register window shows, so that the window reopened with its map shows it again;
  // none for a view that shows no record.
  virtual std::optional<std::int32_t> ShownRecord() const { return std::nullopt; }
  // Shows that record again; a record gone meanwhile is not shown.
  virtual void ShowRecordAgain(std::int32_t id) {}

  CMapDocument* Document;
  const int ViewKind;
  bool Initialised = false;
};
