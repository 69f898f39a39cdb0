// The Corvane module's embedded resource library, handed to the framework by a static
// initialiser when the library is loaded, before any module object exists: the system start-up
// loads it in place from here. It holds one resource, "ystyle": the default style's library
// (tools/stylegen's ystyle.yrf, wrapped by tools/productimages' productresources), which the
// editor's style is made from; the product description's main colours then override the style's.
#include <cstdint>

#include "CorvaneResourcesDigest.h"
#include "core/system/YSystem.h"

// The digest makes this text change with the library, which a compiler cache never reads.
__asm__("# resources " CORVANE_RESOURCES_DIGEST "\n.section .rodata\n.balign 16\n.globl corvane_embedded_resources\n.hidden corvane_embedded_resources\n"
        "corvane_embedded_resources:\n.incbin \"" CORVANE_STYLE_RESOURCE_FILE "\"\n"
        ".globl corvane_embedded_resources_end\n.hidden corvane_embedded_resources_end\n"
        "corvane_embedded_resources_end:\n.previous\n");
extern "C" const uint8_t corvane_embedded_resources[];
extern "C" const uint8_t corvane_embedded_resources_end[];

namespace {

void RegisterResources() noexcept {
  RegisterEmbeddedResources(corvane_embedded_resources, corvane_embedded_resources_end - corvane_embedded_resources);
}

[[maybe_unused]] const bool kResourcesRegistered = (RegisterResources(), true);

}  // namespace
