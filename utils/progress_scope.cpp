// The process's progress scopes: a count, and the listener told of its first and last.
#include "utils/progress_scope.h"

namespace {

int openScopes = 0;
ProgressScopeListener* scopeListener = nullptr;

}  // namespace

TProgressScope::TProgressScope() {
  if (openScopes++ == 0 && scopeListener) scopeListener->ProgressBegins();
}

TProgressScope::~TProgressScope() {
  if (--openScopes == 0 && scopeListener) scopeListener->ProgressEnds();
}

bool TProgressScope::Active() { return openScopes > 0; }

ProgressScopeListener* TProgressScope::SetListener(ProgressScopeListener* next) {
  ProgressScopeListener* previous = scopeListener;
  scopeListener = next;
  return previous;
}
