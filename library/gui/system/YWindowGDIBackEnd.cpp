#include "gui/system/YWindowGDIBackEnd.h"

#include "core/image/YBitmap.h"
#include "gui/system/YWin32WindowData.h"
#include "gui/system/YWindowSystemModel.h"

YBitmap* YWindowGDIBackEnd::AcquireWindowBuffer(uintptr_t window) {
  YControl* control = system_.FindWindowControl(static_cast<YWindowHandle>(window));
  if (control == nullptr) return nullptr;
  YWin32WindowData* data = YWindowSystemModel::FindWindowData(*control);
  if (data == nullptr || data->backBuffer.Pixels() == nullptr) return nullptr;
  return &data->backBuffer;
}
