// The tables themselves are generated (tools/stylegen) into the build folder; ygui compiles this
// source on its own, apart from the objects the tool links.
#include "gui/style/YStyleBuiltinPictures.h"

#include "YStyleBuiltinPictures.inc"
