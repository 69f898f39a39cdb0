/*
 * Registers each picture of the table with the system, in table order, under a once flag that lets
 * later calls do nothing.
 */
#include "product/ProductImages.h"

#include <mutex>

#include "core/system/YSystem.h"
#include "core/text/YString.h"

void RegisterProductImages() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    YSystem& system = GetSystem();
    for (const ProductImageInfo& image : kProductImages) {
      system.RegisterEmbeddedImage(image.bytes, YString(image.name), image.size);
    }
  });
}
