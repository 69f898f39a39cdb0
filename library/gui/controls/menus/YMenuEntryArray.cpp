/*
 * Holds each new entry in a unique_ptr until the array has it, so a failed append frees it.
 */
#include "gui/controls/menus/YMenuEntryArray.h"

#include <memory>

YMenuEntry& YMenuEntryArray::Add(const YString& text, const YString& helpText, int32_t icon, int32_t command) {
  auto entry = std::make_unique<YMenuEntry>(YMenuEntry{text, helpText, icon, command});
  entries_.Add(entry.get());
  return *entry.release();
}
