// The handlers of the items of "Команди" of the semantic-data window: each asks its question, runs,
// and says how it went.
#pragma once

#include <functional>

class TSemanticDataViewWnd;

// The handler of the command of that action name; every item of the menu has one.
std::function<void()> WindowCommand(TSemanticDataViewWnd& window, const char* name);
