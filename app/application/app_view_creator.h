// _CAppViewCreator: the program's view creator. The windows come from the registry and are placed
// in the frame by the one who owns the frame; a view kind that has a single window gives the one
// already open.
#pragma once

#include <functional>

#include "app/core/document/view_creator.h"

class CDocManager;
class QWidget;
class ShellWindows;

class _CAppViewCreator : public CViewCreator {
public:
  // `place` puts a new child window into the frame, announces and initialises it; null when the
  // window is not a view.
  _CAppViewCreator(CDocManager& documents, ShellWindows& windows, std::function<CDocViewBase*(QWidget*)> place);

  // The semantic-data window of the current layer's database; null for a database without one.
  // EMapDocument when there is no current layer or it has no database.
  CDocViewBase* CreateSDView() override;
  // A new map view; null when map views are not built yet (the frame's status text says so).
  CDocViewBase* CreateMapView() override;

private:
  CDocManager& documents_;
  ShellWindows& windows_;
  std::function<CDocViewBase*(QWidget*)> place_;
};
