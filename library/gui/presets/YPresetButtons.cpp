#include "gui/presets/YPresetButtons.h"

#include "gui/controls/base/YControl.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/presets/YPresetBarButton.h"
#include "model/presets/YPresetManager.h"

namespace {

constexpr uint8_t kIconLeftOfText = 1;

}  // namespace

YPresetButtons::~YPresetButtons() { DisconnectAll(); }

YBarButton& YPresetButtons::Make(YControl& window, const char* name, int32_t icon, uint8_t order, const char* help) {
  // Preset bar buttons: the store enables them with its target and forgets them when they go.
  auto button = std::make_unique<YPresetBarButton>(*store_, YString(name), YCaptionRef::FromIcon(icon, kIconLeftOfText));
  button->SetOrder(order);
  button->SetHelpText(YString(help));
  window.AddAppearanceListener(*button);
  store_->AttachedControls.push_back(button.get());
  buttons_.push_back(std::move(button));
  return *buttons_.back();
}

YBarButton* YPresetButtons::Add(YPresetManager& store, YControl& window, int32_t showName, bool alternativeClick,
                                bool withRandom, bool withArrows) {
  (void)alternativeClick;
  store_ = &store;
  store.ShowPresetName = showName > 0;
  YBarButton& presets =
      Make(window, "Presets", kPresetsIcon, 156,
           "<name><img icon=presets> Presets</name> button displays a window where you can load and manage the "
           "available presets. Hold Ctrl while clicking to load a random preset instead.");
  YBarButton* made = &presets;
  store.PresetsButton = static_cast<YPresetBarButton*>(&presets);
  if (showName > 0) {
    const YString& current = store.CurrentPreset.Name;
    static_cast<YPresetBarButton&>(presets).SetPresetCaption(current.IsEmpty() ? store.DefaultCaption : current,
                                                             kPresetsIcon, true);
    // The name takes the bar's spare width, up to a limit.
    presets.SetLayoutRatio(100);
    presets.SetMaximumWidth(320);
  }
  presets.Clicked.AddCallback(this, &YPresetButtons::OnPresets);
  if (withArrows) {
    Make(window, "Previous", kPreviousIcon, 157,
         "<name><img icon=lefttriangle> Left arrow</name> button loads the previous preset.")
        .Clicked.AddCallback(this, &YPresetButtons::OnPrevious);
    made = &Make(window, "Next", kNextIcon, 158,
                 "<name><img icon=righttriangle> Right arrow</name> button loads the next preset.");
    made->Clicked.AddCallback(this, &YPresetButtons::OnNext);
  }
  if (withRandom) {
    made = &Make(window, "Random", kRandomIcon, 159,
                 "<name><img icon=randomize> Randomize</name> button loads a random preset.");
    made->Clicked.AddCallback(this, &YPresetButtons::OnRandom);
  }
  made->SetEndsGroup(true);
  return &presets;
}

void YPresetButtons::AddClipboardButtons(YPresetManager& store, YControl& window) {
  store_ = &store;
  Make(window, "Copy", 63, 165,
       "<name><img icon=clipboardcopy> Copy</name> button copies the settings onto the system clipboard.")
      .Clicked.AddCallback(this, &YPresetButtons::OnCopy);
  YBarButton& paste =
      Make(window, "Paste", 64, 165,
           "<name><img icon=clipboardpaste> Paste</name> button loads the settings from the system clipboard.");
  paste.Clicked.AddCallback(this, &YPresetButtons::OnPaste);
  paste.SetEndsGroup(true);
}

void YPresetButtons::AddStoreButtons(YPresetManager& store, YControl& window) {
  store_ = &store;
  Make(window, "Save", kSaveIcon, 160,
       "<name><img icon=save> Save</name> button overwrites the selected preset with the current settings.")
      .Clicked.AddCallback(this, &YPresetButtons::OnSave);
  YBarButton& create = Make(window, "Create", kCreateIcon, 160,
                            "<name><img icon=add> Create</name> button stores the current settings as a new preset.");
  create.Clicked.AddCallback(this, &YPresetButtons::OnCreate);
  create.SetEndsGroup(true);
}

YBarButton* AddPresetButtons(YPresetButtons& bar, YPresetManager& store, YControl& panel) {
  YBarButton* presets = bar.Add(store, panel, 0, false, true, true);
  bar.AddStoreButtons(store, panel);
  return presets;
}

YBarButton* YPresetButtons::Find(const char* name) const {
  const YString wanted(name);
  for (const auto& button : buttons_)
    if (button->GetName() == wanted) return button.get();
  return nullptr;
}

void YPresetButtons::OnPresets(const YBarButtonArgs& args) {
  // The window opens under the control the bar made for the entry.
  if (store_ != nullptr) store_->OnPresetsButtonClick(static_cast<YControl*>(args.button->GetControl()));
}
void YPresetButtons::OnPrevious(const YBarButtonArgs& args) {
  if (store_ != nullptr) store_->LoadAdjacentPreset(args.button, -1);
}
void YPresetButtons::OnNext(const YBarButtonArgs& args) {
  if (store_ != nullptr) store_->LoadAdjacentPreset(args.button, +1);
}
void YPresetButtons::OnRandom(const YBarButtonArgs& args) {
  if (store_ != nullptr) store_->LoadRandomPreset(args.button);
}
void YPresetButtons::OnCopy(const YBarButtonArgs& args) {
  if (store_ != nullptr) store_->ClipboardCopy(args.button);
}
void YPresetButtons::OnPaste(const YBarButtonArgs& args) {
  if (store_ != nullptr) store_->ClipboardPaste(args.button);
}
void YPresetButtons::OnSave(const YBarButtonArgs& args) {
  if (store_ != nullptr) store_->SaveCurrentPreset(args.button);
}
void YPresetButtons::OnCreate(const YBarButtonArgs& args) {
  if (store_ != nullptr) store_->CreatePresetWithDialog(args.button, YString());
}
