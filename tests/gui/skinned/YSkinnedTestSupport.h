// What the skinned controls' tests share: layout elements written in memory, pictures painted
// pixel by pixel into an image registry, the message a look read fails with, and a colour
// comparison that allows for stretching and blending.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/image/YImageEntry.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YImageRegistry.h"

namespace skinned_test {

using Attributes = std::vector<std::pair<const char*, const char*>>;

// A "control" element with these attributes, appended to layout (which owns it).
inline YXMLItem& AppendElement(YXMLItem& layout, const Attributes& attributes) {
  YXMLItem& element = layout.AppendSubitem(YString("control"));
  for (const auto& [key, text] : attributes) element.SetAttribute(YHashedName(YString(key)), YVariant(YString(text)));
  return element;
}

// Registers a width x height picture under name whose pixel (x, y) is pixel(x, y).
template <class Pixel>
void AddPicture(YImageRegistry& registry, const char* name, int32_t width, int32_t height, Pixel pixel) {
  auto* entry = new YImageEntry();
  entry->bitmap.SetSize(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) entry->bitmap.Pixels()[y * width + x] = pixel(x, y);
  entry->loaded = true;
  registry.Add(YString(name), entry);
}

// The message of the YException read throws, "no error" when it returns.
template <class Read>
std::string ReadErrorOf(Read&& read) {
  try {
    read();
  } catch (const YException& e) {
    return e.GetMessage().ToUTF8();
  }
  return "no error";
}

// Every channel of a within tolerance of b's: a stretched or blended picture comes out a few levels
// off the full channel.
inline bool ChannelsNear(YColor a, YColor b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

}  // namespace skinned_test
