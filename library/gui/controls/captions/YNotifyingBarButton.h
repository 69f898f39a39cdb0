// YNotifyingBarButton: a bar button of the presets window that tells its owner when it goes: its
// Destroyed event runs at once from the destructor, while the whole entry (name, captions, values,
// the user pointer) can still be read, so the owner can forget every pointer it kept to it.
//
//   auto* folders = new YNotifyingBarButton(YString("Folders"), YCaptionRef(YString("Folders"), 24), true);
//   folders->SetUserPointer(&window);
//   folders->Destroyed.AddCallback(&window, &YPresetsWindow::OnFoldersButtonGone);
//
// The record is {no queue, the bar's button made for the entry (null when none), 0}. The event runs
// exactly once; what a callback throws stays inside the destructor. GUI thread only.
#pragma once

#include "core/text/YString.h"
#include "core/threads/YEvent.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/controls/captions/YCaptionRef.h"

class YNotifyingBarButton : public YBarButton {
 public:
  YNotifyingBarButton() noexcept = default;
  YNotifyingBarButton(const YString& name, const YCaptionRef& caption, bool toggle) : YBarButton(name, caption, toggle) {}
  // Runs Destroyed, then the bar button goes.
  ~YNotifyingBarButton() override;

  // A pointer of the owner's, not owned.
  void* GetUserPointer() const noexcept { return userPointer_; }
  void SetUserPointer(void* pointer) noexcept { userPointer_ = pointer; }

  YEvent<YControlArgs> Destroyed;

 private:
  void* userPointer_ = nullptr;
};
