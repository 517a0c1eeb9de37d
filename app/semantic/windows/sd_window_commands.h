// The handlers of the items of "Команди" of the semantic-data window that are in this program: each
// asks its question, runs, and says how it went.
#pragma once

#include <functional>

class TSemanticDataViewWnd;

// The handler of the command of that action name; empty for a command not in this program yet.
std::function<void()> WindowCommand(TSemanticDataViewWnd& window, const char* name);
