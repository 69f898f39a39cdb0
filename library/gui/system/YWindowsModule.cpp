#include "gui/system/YWindowsModule.h"

#include "core/system/YStartupHooks.h"
#include "gui/controls/YControl.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindows.h"

// YModule's constructor has completed when this body runs, so a throw from AddReference makes the
// language run ~YModule: the framework start-up is undone and no half-built module remains. The
// style and root are made first: their failure leaves no reference to give back.
YWindowsModule::YWindowsModule() : ownStyle_(std::make_unique<YStyle>()), root_(std::make_unique<YControl>()) {
  globalStyle_ = ownStyle_.get();
  root_->BecomeModuleRoot(*this);
  YWindows& windows = YWindows::AddReference(this);
  if (windows.GetMainModule() == nullptr) windows.SetMainModule(this);
}

YWindowsModule::~YWindowsModule() {
  CloseYWindows();
  if (YWindows* windows = YWindows::Get(); windows != nullptr && windows->GetMainModule() == this) {
    windows->SetMainModule(nullptr);
  }
  YWindows::ReleaseReference();
}

void YWindowsModule::SetGlobalStyle(YStyle* style) noexcept { globalStyle_ = style != nullptr ? style : ownStyle_.get(); }

YWindowSystem& YWindowsModule::GetWindowSystem() const noexcept {
  return windowSystem_ != nullptr ? *windowSystem_ : YWindows::Get()->GetWindowSystem();
}

void YWindowsModule::CloseYWindows() noexcept {}

// One drag and one forced cursor per process: the module's view of YWindows' own.
YControl* YWindowsModule::GetDragSource() const noexcept { return YWindows::Get()->GetDragSource(); }
void YWindowsModule::SetDragSource(YControl* source) noexcept { YWindows::Get()->SetDragSource(source); }
const YString& YWindowsModule::GetDragData() const noexcept { return YWindows::Get()->GetDragData(); }
void YWindowsModule::SetDragData(const YString& data) { YWindows::Get()->SetDragData(data); }
int32_t YWindowsModule::GetForcedCursorKind() const noexcept { return YWindows::Get()->GetForcedCursorKind(); }
void YWindowsModule::SetForcedCursorKind(int32_t kind) noexcept { YWindows::Get()->SetForcedCursorKind(kind); }

namespace {
YModule* NewWindowsModule() { return new YWindowsModule; }
}  // namespace

void RegisterGUIStartupSteps() noexcept {
  SetModuleFactory(&NewWindowsModule);
}

namespace {
[[maybe_unused]] const bool gGUIStepsRegistered = (RegisterGUIStartupSteps(), true);
}  // namespace
