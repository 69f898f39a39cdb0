/*
 * Translates style kinds into names and back through one table indexed by the kind's number.
 */
#include "gui/style/YStyleKind.h"

#include <string>

namespace {

// The order must follow YStyleKind, since the index is the kind. A surplus name fails to compile,
// but a missing one leaves a null entry that the lookup would read through.
constexpr const char* kStyleKindNames[kStyleKindTotal] = {
    "empty",  "nobackground", "window",     "panel",      "control", "display",  "editor",
    "static", "button",       "captionbutton", "checkbox", "tracker", "vtracker", "rotator",
    "knob",   "hscrollbar",   "vscrollbar", "edit",       "switcher", "value",   "selector",
    "progressbar", "tabset",  "menu",       "menubar"};

// ASCII letters equal without regard to case, the whole of both texts.
bool SameAsciiNoCase(const std::string& a, const char* b) noexcept {
  size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  // Both texts must end together, so "edit" does not match "editor".
  return i == a.size() && b[i] == 0;
}

}  // namespace

const char* StyleKindName(int32_t kind) noexcept {
  return kind >= 0 && kind < kStyleKindTotal ? kStyleKindNames[kind] : nullptr;
}

int32_t StyleKindFromName(const YString& name) {
  const std::string text = name.ToUTF8();
  for (int32_t kind = 0; kind < kStyleKindTotal; ++kind)
    if (SameAsciiNoCase(text, kStyleKindNames[kind])) return kind;
  // Unknown names share this answer with "window" itself, so a caller cannot tell them apart.
  return kStyleKindWindow;
}
