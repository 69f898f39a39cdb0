/*
 * Drops non-owning links to controls by comparing and nulling pointers; no control is dereferenced
 * or deleted here.
 */
#include "gui/controls/base/YControlInputPaths.h"

#include <algorithm>

void YControlInputPaths::RemoveHookControl(const YControl* control) noexcept { std::erase(hookControls_, control); }

void YControlInputPaths::ForgetChild(const YControl* child) noexcept {
  // One child can lie on several paths at once, so each link is tested separately.
  if (focusPathChild_ == child) focusPathChild_ = nullptr;
  if (hoverPathChild_ == child) hoverPathChild_ = nullptr;
  if (capturePathChild_ == child) capturePathChild_ = nullptr;
}

void YControlInputPaths::Clear() noexcept {
  focusedControl_ = nullptr;
  focusPathChild_ = nullptr;
  hoverPathChild_ = nullptr;
  capturePathChild_ = nullptr;
  hookControls_.clear();
}
