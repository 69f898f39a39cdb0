// The Corvane module's embedded resource library, handed to the framework by a static
// initialiser when the library is loaded, before any module object exists: the system start-up
// loads it in place from here. The block is empty until the product's editor resources (its
// style among them) are compiled in; an empty block loads nothing.
#include <cstdint>

#include "core/system/YSystem.h"

namespace {

const uint8_t kEmbeddedResources[1] = {0};
constexpr int64_t kEmbeddedResourcesSize = 0;

void RegisterResources() noexcept { RegisterEmbeddedResources(kEmbeddedResources, kEmbeddedResourcesSize); }

[[maybe_unused]] const bool kResourcesRegistered = (RegisterResources(), true);

}  // namespace
