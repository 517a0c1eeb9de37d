// One change of the layer made of several engine calls, each of which opens its own update group:
// it becomes one step of the layer's undo, and a call that fails takes back what the earlier ones
// stored, so that no half of the change stays.
#pragma once

#include <functional>

class TLayer;

// body answers 0 or the code of the call that failed (or raises); the code is answered.
int WholeChange(TLayer& layer, const std::function<int()>& body);
