/*
 * Gives a preset store a bar entry it can drive, and builds the standalone randomizer entry on top
 * of it. The store keeps raw pointers to its entries, in PresetsButton or AttachedControls, and
 * pushes caption text into them through the view interface. The destructor therefore takes the
 * entry out of the store again, so the store has to be alive whenever an entry goes.
 */
#include "gui/presets/YPresetBarButton.h"

#include <algorithm>

#include "gui/controls/base/YControl.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "model/presets/YPresetManager.h"

namespace {

constexpr uint8_t kPresetBarIconLeft = 1;
constexpr uint8_t kRandomTextAlignment = 24;
constexpr uint8_t kRandomIconAlignment = 0;
constexpr int32_t kRandomButtonIcon = 112;
constexpr uint8_t kRandomButtonOrder = 166;

// The randomizer's bar button: a preset control of the store (enabled with its target), whose click
// breeds a random preset when it was made connected.
class YRandomBarButton : public YPresetBarButton {
 public:
  YRandomBarButton(YPresetManager& manager, const YCaptionRef& caption, bool connect)
      : YPresetBarButton(manager, YString("Random"), caption) {
    // With connect false the click has no receiver until the caller adds one to Clicked.
    if (connect) Clicked.AddCallback(this, &YRandomBarButton::OnRandomize);
  }

 private:
  void OnRandomize(const YBarButtonArgs& args) {
    (void)args;
    GetManager().Randomize();
  }
};

}  // namespace

YPresetBarButton::YPresetBarButton(YPresetManager& manager, const YString& name, const YCaptionRef& caption)
    : YBarButton(name, caption, false), manager_(&manager) {}

YPresetBarButton::~YPresetBarButton() {
  const YPresetBarButtonArgs args{nullptr, this, 0};
  // Receivers run while this class's members still exist, so GetManager works for them. The part
  // of a derived class is already gone by now.
  Destroyed.ExecuteImmediately(args, "YPresetBarButton::Destroyed");
  if (manager_->PresetsButton == this) {
    manager_->ForgetControls();
  } else {
    auto& list = manager_->AttachedControls;
    // The cast yields the address of the view base, which is what the list holds. An entry that
    // was never attached, or was already forgotten, is simply not found.
    list.erase(std::remove(list.begin(), list.end(), static_cast<YPresetControlView*>(this)), list.end());
  }
}

void YPresetBarButton::SetPresetCaption(const YString& text, int32_t icon, bool singleLine) {
  (void)singleLine;
  YCaptionRef caption(text, 0);
  // Icon 0 is a real icon; a negative value such as -1 leaves plain text.
  if (icon >= 0) {
    YCaption& edited = caption.Edit();
    edited.SetIcon(icon);
    edited.SetPicturePosition(kPresetBarIconLeft);
  }
  SetCaption(caption);
}

void YPresetBarButton::RefreshControl() {
  // There is no control until the bar has made one, and then nothing needs redrawing.
  if (YButton* control = GetControl()) control->InvalidateSelf();
}

std::unique_ptr<YBarButton> CreateRandomButton(YPresetManager& manager, YControl& parent, bool textCaption,
                                               bool connect) {
  const YCaptionRef caption = textCaption ? YCaptionRef(YString("Random"), kRandomTextAlignment)
                                          : YCaptionRef::FromIcon(kRandomButtonIcon, kRandomIconAlignment);
  auto button = std::make_unique<YRandomBarButton>(manager, caption, connect);
  // The list takes no ownership; the entry's destructor removes this pointer when the caller drops
  // the button.
  manager.AttachedControls.push_back(button.get());
  parent.AddAppearanceListener(*button);
  button->SetOrder(kRandomButtonOrder);
  button->SetHelpText(
      YString("<name><img icon=randomize> Random</name> button generates random settings using the existing presets."));
  button->SetEndsGroup(true);
  return button;
}
