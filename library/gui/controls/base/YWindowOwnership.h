// YWindowOwnership: a window's place among the windows that own one another: the window that owns
// it and the windows it owns, in the order they were given to it. Owned windows show, close and
// take input after their owner (YControl's window life); none outlives its owner's tree.
//
// The control owns one as a plain member. The two ends of a link are kept by YControl
// (SetOwnerWindow, the destructor, UnregisterWindow), which changes both windows' members together;
// this class only holds one side. Nothing is owned in the memory sense: the links name windows.
//
//   dialog->SetOwnerWindow(editor);   // dialog's owner is editor; editor's list ends with dialog
//
// GUI thread only; nothing here locks or throws (but AddOwned, std::bad_alloc).
#pragma once

#include <vector>

class YControl;

class YWindowOwnership {
 public:
  YControl* GetOwner() const noexcept { return owner_; }
  void SetOwner(YControl* owner) noexcept { owner_ = owner; }

  const std::vector<YControl*>& GetOwned() const noexcept { return owned_; }
  void AddOwned(YControl* window) { owned_.push_back(window); }
  void RemoveOwned(const YControl* window) noexcept;
  // The list, emptied: the windows a going owner closes.
  std::vector<YControl*> TakeOwned() noexcept;

 private:
  YControl* owner_ = nullptr;
  std::vector<YControl*> owned_;
};
