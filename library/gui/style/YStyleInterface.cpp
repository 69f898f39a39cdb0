/*
 * Supplies the neutral answers a style falls back on: lengths and adjusted colours come back
 * unchanged, the remaining colour queries answer 0, and settings are neither read nor written.
 * Asking such a style for a copy ends in a YException, so a caller must be ready for that where a
 * derived style may not override it.
 */
#include "gui/style/YStyleInterface.h"

#include "core/files/YFile.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"

YStyleInterface::~YStyleInterface() = default;

YStyleInterface* YStyleInterface::GetStyleForWindow(YControl&) noexcept { return this; }

// An empty setting counts as not set. The default path is then worked out on each call and not
// stored, so a folder set later takes effect at once.
YString YStyleInterface::GetStylesFolder() const {
  if (!stylesFolder_.IsEmpty()) return stylesFolder_;
  return YFile::CombinePath(YModule::GetDataPath_Global(YString()), YString("YStyles"));
}

void YStyleInterface::ListStyleNames(YStringArray&) {}
void YStyleInterface::ApplySettings(const YXMLItem&) {}
void YStyleInterface::SaveSettings(YXMLItem&) const {}
bool YStyleInterface::MatchesSettings(YXMLItem&) { return false; }

YStyleInterface* YStyleInterface::CloneStyle() const {
  throw YException(YString("Service \"Clone style\" is not implemented."), kErrorNotImplemented);
}

// Only the bare pointer is kept, in the field SetModule also writes; the defaulted destructor
// leaves the module alone.
void YStyleInterface::Load(YWindowsModule* owner) { module_ = owner; }
YControl* YStyleInterface::CreateSettingsPanel(YControl*) { return nullptr; }
YColor YStyleInterface::GetSelectionColor() const noexcept { return 0; }
YColor YStyleInterface::AdjustColor(YColor colour, const YControl*, uint8_t) { return colour; }
uint8_t YStyleInterface::GetTextShadowAlpha(const YControl&) { return 255; }
YSize YStyleInterface::GetMinimumSize(const YControl&) const { return {}; }
int32_t YStyleInterface::ScaleX(int32_t length) const noexcept { return length; }
int32_t YStyleInterface::ScaleY(int32_t length) const noexcept { return length; }
double YStyleInterface::GetScale() const noexcept { return 1.0; }
void YStyleInterface::UpdateInversion(YControl&) {}
void YStyleInterface::NoOpHook() {}

// Both outputs are written, so a caller may pass uninitialised variables.
void YStyleInterface::GetKnobTextSize(YKnob&, int32_t& width, int32_t& height) {
  width = 0;
  height = 0;
}

YColor YStyleInterface::GetValueControlColor(const YParameterControl&) { return 0; }
YColor YStyleInterface::GetSelectorColor(const YSelector&) { return 0; }
YColor YStyleInterface::GetBarMeterColor(const YControl&) { return 0; }
