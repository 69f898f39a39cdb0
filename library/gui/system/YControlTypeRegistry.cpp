#include "gui/system/YControlTypeRegistry.h"

YControlTypeRegistry::~YControlTypeRegistry() {
  groups_.Release();
  types_.Release();
}

YControlTypeRegistry& GetControlTypeRegistry() {
  YSystem& system = GetSystem();
  // The window-system lock makes two first uses build one registry; Shutdown deletes it when no
  // window exists any more, so no reader holds it then.
  YScopedLock hold(system.GetWindowSystemLock());
  if (system.GetControlTypeRegistry() == nullptr) system.SetControlTypeRegistry(new YControlTypeRegistry);
  return *static_cast<YControlTypeRegistry*>(system.GetControlTypeRegistry());
}
