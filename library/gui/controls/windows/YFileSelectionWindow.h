// YFileSelectionWindow: the toolkit's own open/save window. This is its shell: the window made in
// the owner's windows module, owned by the owner's window, and the members its body works with;
// the body (path field, file list, filter menu, file-name field) is built by BuildBody.
//
//   YFileSelectionWindow window(editor, YString("LoadAudio"), 0, YString("Load audio"), &filters,
//                               YString(), 62);     // the window "File_LoadAudio"
//   if (window.ShowModal() == 1) Load(...);         // 1: a file was chosen
//
// The object name is "File_" followed by the settings name, so each use keeps a stored window
// state of its own. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/YPointerArray.h"
#include "core/containers/YStringArray.h"
#include "core/containers/YTaggedEntries.h"
#include "core/threads/YEvent.h"
#include "gui/controls/base/YControl.h"

class YFileFilterList;

// The record of the window's own event, which the body raises.
struct YFileSelectionArgs {
  void* queue;
  YControl* control;
  int64_t value;
};

class YFileSelectionWindow : public YControl {
 public:
  // The prefix of the object name.
  static constexpr char kNamePrefix[] = "File_";

  // A window of owner's module (a window of its own when owner is null or in no module), made a
  // native window owned by owner's window with title; the members empty; then the body from
  // mode, filters (may be null), the initial file name and the option flags.
  YFileSelectionWindow(YControl* owner, const YString& settingsName, int32_t mode, const YString& title,
                       const YFileFilterList* filters, const YString& initialFileName, uint16_t options);
  // The event, the named lists and the owned object go, in this order, before the control part.
  ~YFileSelectionWindow() override;

  // The object the body keeps with the window (deleted with it; null: none).
  YTaggedObject* GetAuxiliaryObject() const noexcept { return auxiliary_.get(); }
  void SetAuxiliaryObject(std::unique_ptr<YTaggedObject> object) noexcept { auxiliary_ = std::move(object); }
  // The window's named string lists (recent folders, typed names), owned.
  YPointerArray<YNamedStringList>& GetNamedLists() noexcept { return namedLists_; }
  // Two controls of the body it reaches again later (null until the body sets them).
  YControl* GetBodyControl(int32_t index) const noexcept { return bodyControls_[index & 1]; }
  void SetBodyControl(int32_t index, YControl* control) noexcept { bodyControls_[index & 1] = control; }

 private:
  // Builds the window's contents; the shell builds none.
  void BuildBody(int32_t mode, const YFileFilterList* filters, const YString& initialFileName, uint16_t options);

  std::unique_ptr<YTaggedObject> auxiliary_;
  YPointerArray<YNamedStringList> namedLists_;
  YControl* bodyControls_[2] = {nullptr, nullptr};

 public:
  // Declared last, so it is destroyed first: no callback reaches the lists or the object after
  // they went.
  YEvent<YFileSelectionArgs> SelectionEvent;
};
