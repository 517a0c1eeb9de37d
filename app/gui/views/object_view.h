// The map view a window outside the views shows an object of the map in, made ready first: the
// object is brought to the middle of a view that is active and laid out, so that no later resize
// moves it off.
#pragma once

class CDocManager;
class MapViewSite;

// The active map view, or a new one that takes the work area less a margin, activated and laid out.
// A view the user has keeps its state and size: a maximised one stays maximised. Null without a
// frame or a map view.
MapViewSite* ViewToShowObjectIn(CDocManager& documents);
