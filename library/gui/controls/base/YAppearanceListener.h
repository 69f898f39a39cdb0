// YAppearanceListener: an object that caches values depending on a control's look (a caption-bar
// button, a caption) and is told each time the control's appearance is recomputed.
//
//   button->SetColor(0x00FF0000);          // its own colour: the control will not override it
//   panel->AddAppearanceListener(*button);  // panel is now its owner; told on every update
//
// The control does not own its listeners. One that goes before its owner leaves the owner's list
// (YControl::RemoveAppearanceListener), so no update, help page or bar reaches it (a window's
// preset bar, an editor's own bar buttons go before the control's base part); an owner that goes
// first leaves its listeners without an owner. GUI thread only.
#pragma once

#include "core/system/YColorConversion.h"

class YControl;

class YAppearanceListener {
 public:
  YAppearanceListener() noexcept = default;
  YAppearanceListener(const YAppearanceListener&) = delete;
  YAppearanceListener& operator=(const YAppearanceListener&) = delete;
  // Off the owner's list.
  virtual ~YAppearanceListener();

  // The owner's appearance has just been recomputed (before its geometry).
  virtual void OnAppearanceUpdated() {}

  YControl* GetOwner() const noexcept { return owner_; }
  void SetOwner(YControl* owner) noexcept { owner_ = owner; }
  YColor GetColor() const noexcept { return color_; }
  // An explicit colour: the owner keeps its hands off it.
  void SetColor(YColor color) noexcept {
    color_ = color;
    colorSet_ = true;
  }
  bool HasOwnColor() const noexcept { return colorSet_; }
  // The owner's colour, taken only when none was set explicitly.
  void TakeOwnerColor(YColor color) noexcept {
    if (!colorSet_) color_ = color;
  }

 private:
  YControl* owner_ = nullptr;
  YColor color_ = 0;
  bool colorSet_ = false;
};
