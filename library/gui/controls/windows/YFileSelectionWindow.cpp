/*
 * Makes the shell of a file window in two stages: the control is built under the root of the
 * owner's module, then turned into a native window owned by the owner's window.
 */
#include "gui/controls/windows/YFileSelectionWindow.h"

#include "gui/system/YWindowsModule.h"

namespace {

// A free function, since it runs before the base class exists. A null owner and an owner without a
// module both give null.
YControl* FileWindowParent(YControl* owner) {
  if (owner == nullptr || owner->GetModule() == nullptr) return nullptr;
  return &owner->GetModule()->GetRootControl();
}

YString WindowName(const YString& settingsName) {
  YString name(YFileSelectionWindow::kNamePrefix);
  name.Append(settingsName);
  return name;
}

}  // namespace

YFileSelectionWindow::YFileSelectionWindow(YControl* owner, const YString& settingsName, int32_t mode,
                                           const YString& title, const YFileFilterList* filters,
                                           const YString& initialFileName, uint16_t options)
    : YControl(FileWindowParent(owner), WindowName(settingsName)) {
  // Repeats the parent test, so a control made without a parent is never given to InitWindow.
  if (FileWindowParent(owner) != nullptr) InitWindow(owner, title, false, {}, {}, false);
  BuildBody(mode, filters, initialFileName, options);
}

// The members go in reverse order of declaration: the event, the lists, the object.
YFileSelectionWindow::~YFileSelectionWindow() = default;

void YFileSelectionWindow::BuildBody(int32_t mode, const YFileFilterList* filters, const YString& initialFileName,
                                     uint16_t options) {
  (void)mode;
  (void)filters;
  (void)initialFileName;
  (void)options;
}
