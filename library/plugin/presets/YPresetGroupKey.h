// The key a named preset group's current preset is kept under in a whole-plug-in preset's "Presets"
// child: the group id's ASCII letters and digits, so "Eq/Dyn" is kept as "EqDyn". Capturing writes
// it and loading a whole-plug-in file reads the group table back by it.
#pragma once

#include "core/text/YString.h"

inline YString PresetsKeyOf(const YString& id) {
  YString key;
  for (int32_t i = 0; i < id.Length(); ++i) {
    const char16_t c = id.At(i);
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) key.AppendChar(c);
  }
  return key;
}
