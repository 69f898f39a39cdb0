// YPresetBarButton: a bar button of a preset store's commands that is also the store's view of it
// (YPresetControlView): the store sets its caption and enabled state when the current preset
// changes, and the button tells the store when it goes. CreateRandomButton makes the "Random"
// button on its own, for bars built without YPresetButtons.
//
//   auto presets = std::make_unique<YPresetBarButton>(store, YString("Presets"), caption);
//   store.PresetsButton = presets.get();          // the store now updates its caption
//   window.AddAppearanceListener(*presets);
//
// Destroying the store's Presets button makes the store forget it and its other preset controls
// (they belong to the same bar and go with it). GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/threads/YEvent.h"
#include "gui/controls/captions/YBarButton.h"
#include "model/presets/YPresetControlView.h"

class YControl;
class YPresetManager;
class YPresetBarButton;

struct YPresetBarButtonArgs {
  void* queue;  // reserved by YEvent
  YPresetBarButton* button;
  int64_t reserved;
};

class YPresetBarButton : public YBarButton, public YPresetControlView {
 public:
  YPresetBarButton(YPresetManager& manager, const YString& name, const YCaptionRef& caption);
  // Fires Destroyed, then, when it is the store's Presets button, empties the store's PresetsButton
  // and AttachedControls.
  ~YPresetBarButton() override;

  YPresetManager& GetManager() const noexcept { return *manager_; }

  // The caption the store asks for: the text, with icon (when not negative) left of it.
  void SetPresetCaption(const YString& text, int32_t icon, bool singleLine) override;
  void SetPresetEnabled(bool enabled) override { SetEnabled(enabled); }
  bool HasControl() const override { return GetControl() != nullptr; }
  // The bar shows the entry's caption on its next layout; ask for one.
  void RefreshControl() override;

  YEvent<YPresetBarButtonArgs> Destroyed;

 private:
  YPresetManager* manager_;
};

// The randomizer's "Random" bar button on parent's bar (not a toggle, order key 166, ending its
// group): the text "Random" with textCaption, else the standard icon 112. It is one of the store's
// attached preset controls (enabled with the target, forgotten with the bar). With connect its click
// breeds a random preset (YPresetManager::Randomize); without, the caller connects it. The caller
// owns the button.
std::unique_ptr<YBarButton> CreateRandomButton(YPresetManager& manager, YControl& parent, bool textCaption = false,
                                               bool connect = true);
