// YBoolRef: the bindable boolean, a YValueLink of bool (see gui/controls/base/YValueLink.h).
#pragma once

#include "gui/controls/base/YValueLink.h"
