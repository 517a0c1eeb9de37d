// CViewCreator: makes the views of the open document: the semantic-data view of the current
// layer's database and a new map view. The program's creator knows the window classes.
#pragma once

class CDocViewBase;

class CViewCreator {
public:
  virtual ~CViewCreator() = default;
  // The new or found view, or null when the current layer's database has no view.
  virtual CDocViewBase* CreateSDView() = 0;
  virtual CDocViewBase* CreateMapView() = 0;
};
