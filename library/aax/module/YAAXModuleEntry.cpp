// The AAX entries of a plug-in module. The four dispatch entries live in the static adapter library;
// nothing inside a module calls them, so without this table the linker would leave them out of the
// module the host loads.
#include "aax/YAAXEntry.h"

namespace {
[[gnu::used]] const void* const kAAXModuleExports[] = {
    reinterpret_cast<const void*>(&YAAXDispatchCreateInstance),
    reinterpret_cast<const void*>(&YAAXDispatchCreateGUI),
    reinterpret_cast<const void*>(&YAAXDispatchGetPluginInformation),
    reinterpret_cast<const void*>(&YAAXProcessCallback),
};
}  // namespace
