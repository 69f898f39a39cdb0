#include "gui/presets/YPresetBarButton.h"

#include <algorithm>

#include "gui/controls/base/YControl.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "model/presets/YPresetManager.h"

namespace {

constexpr uint8_t kPresetBarIconLeft = 1;
constexpr int32_t kRandomButtonIcon = 112;
constexpr uint8_t kRandomButtonOrder = 159;

// Runs the store's randomizer for the button it was made with.
class YRandomBarButton : public YBarButton {
 public:
  YRandomBarButton(YPresetManager& manager, const YCaptionRef& caption)
      : YBarButton(YString("Random"), caption, false), manager_(&manager) {
    Clicked.AddCallback(this, &YRandomBarButton::OnClick);
  }

 private:
  void OnClick(const YBarButtonArgs& args) {
    (void)args;
    manager_->Randomize();
  }
  YPresetManager* manager_;
};

}  // namespace

YPresetBarButton::YPresetBarButton(YPresetManager& manager, const YString& name, const YCaptionRef& caption)
    : YBarButton(name, caption, false), manager_(&manager) {}

YPresetBarButton::~YPresetBarButton() {
  const YPresetBarButtonArgs args{nullptr, this, 0};
  Destroyed.ExecuteImmediately(args, "YPresetBarButton::Destroyed");
  if (manager_->PresetsButton == this) {
    manager_->PresetsButton = nullptr;
    manager_->AttachedControls.clear();
  } else {
    auto& list = manager_->AttachedControls;
    list.erase(std::remove(list.begin(), list.end(), static_cast<YPresetControlView*>(this)), list.end());
  }
}

void YPresetBarButton::SetPresetCaption(const YString& text, int32_t icon, bool singleLine) {
  (void)singleLine;
  YCaptionRef caption(text, 0);
  if (icon >= 0) {
    YCaption& edited = caption.Edit();
    edited.SetIcon(icon);
    edited.SetPicturePosition(kPresetBarIconLeft);
  }
  SetCaption(caption);
}

void YPresetBarButton::RefreshControl() {
  if (YButton* control = GetControl()) control->InvalidateSelf();
}

std::unique_ptr<YBarButton> CreateRandomButton(YPresetManager& manager, YControl& window) {
  auto button = std::make_unique<YRandomBarButton>(manager, YCaptionRef::FromIcon(kRandomButtonIcon, kPresetBarIconLeft));
  button->SetOrder(kRandomButtonOrder);
  button->SetHelpText(YString("<name><img icon=randomize> Randomize</name> button loads a random preset."));
  window.AddAppearanceListener(*button);
  return button;
}
