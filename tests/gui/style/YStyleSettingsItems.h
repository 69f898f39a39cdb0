// Style settings as the style tests write and read them: a "StyleConfiguration" item made from
// key and value pairs, and an attribute's text ("<none>" when absent).
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"

namespace style_settings_test {

inline YHashedName Key(const char* name) { return YHashedName(YString(name)); }

inline std::string Text(const YXMLItem& item, const char* key) {
  const YXMLAttribute* a = item.FindAttribute(Key(key));
  return a != nullptr ? a->GetValue().ToString().ToUTF8() : std::string("<none>");
}

inline std::unique_ptr<YXMLItem> Settings(std::initializer_list<std::pair<const char*, const char*>> values) {
  auto item = std::make_unique<YXMLItem>(YString("StyleConfiguration"));
  for (const auto& [key, value] : values) item->SetAttribute(Key(key), YVariant(YString(value)));
  return item;
}

}  // namespace style_settings_test
