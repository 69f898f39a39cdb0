#include "gui/controls/windows/YPluginWindowBase.h"

// Out of line so that the class's virtual table lives in this library only.
YPluginWindowBase::~YPluginWindowBase() = default;
