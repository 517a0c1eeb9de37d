// The prompts of the map operations answered with the program's message boxes: the question box,
// the plain message, "Внимание" with the warning icon and "Грешка" as the error box shows it.
#pragma once

#include "utils/user_prompts.h"

// The one instance the views hand their operations; it keeps no state.
UserPrompts& MessageBoxPrompts();
