// YInputEvent is declared beside the other system records of the core (core/system/YInputEvent.h):
// a parameter's gesture event carries it to the model's host table.
#pragma once

#include "core/system/YInputEvent.h"
