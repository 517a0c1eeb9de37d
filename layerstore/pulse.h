// The layer's progress pulses use the protocol that every long operation of the system shares.
#pragma once

#include "utils/pulse.h"
