// YBoolRef: the bindable boolean, a YValueLink of bool (see gui/controls/YValueLink.h).
#pragma once

#include "gui/controls/YValueLink.h"
