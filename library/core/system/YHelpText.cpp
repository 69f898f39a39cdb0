/*
 * Resolves a help key through system macros, then the caller's pairs, then a fallback.
 */
#include "core/system/YHelpText.h"

#include <cstring>

#include "core/system/YSystem.h"

YString HelpText(const char* key, YHelpTexts ownTexts, YHelpMissing missing) {
  YString expanded;
  const YString name = YString::FromStaticText(key);
  GetSystem().ExpandTextMacros(expanded, name);
  if (!expanded.IsEmpty()) return expanded;
  for (const auto& pair : ownTexts) {
    if (std::strcmp(pair[0], key) == 0) return YString::FromStaticText(pair[1]);
  }
  // Here expanded is known to be empty, so it serves as Nothing.
  return missing == YHelpMissing::Key ? name : expanded;
}
