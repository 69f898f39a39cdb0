/*
 * Builds a window's preset bar and turns each click into a call on the store. The Add functions
 * record store and window, then create entries through Make, which registers each one with both
 * and keeps ownership here. A click arrives at a handler, which finds the control to work at and
 * forwards to the store. Saving and creating also catch the store's exceptions and show them in an
 * error box.
 */
#include "gui/presets/YPresetButtons.h"

#include <atomic>

#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/presets/YPresetBarButton.h"
#include "gui/presets/YPresetsMenu.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YRandomPresetName.h"

namespace {

constexpr uint8_t kIconLeftOfText = 1;

}  // namespace

// The callbacks are cut first; buttons_ is destroyed after this body, and each entry then takes
// itself out of the store. The entries can go in either order: one that the store has already
// forgotten finds nothing to remove.
YPresetButtons::~YPresetButtons() { DisconnectAll(); }

// The result refers to the heap object, not to the vector's slot, so it stays valid when later
// calls make buttons_ grow. Add relies on this when it returns the Presets button after making the
// others.
YBarButton& YPresetButtons::Make(YControl& window, const char* name, int32_t icon, uint8_t order, const char* help) {
  // Preset bar buttons: the store enables them with its target and forgets them when they go.
  auto button = std::make_unique<YPresetBarButton>(*store_, YString(name), YCaptionRef::FromIcon(icon, kIconLeftOfText));
  button->SetOrder(order);
  button->SetHelpText(YString(help));
  window.AddAppearanceListener(*button);
  // Window and store get the raw pointer before the move below, which leaves button null.
  store_->AttachedControls.push_back(button.get());
  buttons_.push_back(std::move(button));
  return *buttons_.back();
}

YBarButton* YPresetButtons::Add(YPresetManager& store, YControl& window, int32_t showName, bool withMenu,
                                bool withRandom, bool withArrows) {
  // The handlers read both members at click time, so after another Add call all buttons of this
  // object act on the store and window given last. Use one object per store.
  store_ = &store;
  window_ = &window;
  store.ShowPresetName = showName > 0;
  YBarButton& presets =
      Make(window, "Presets", kPresetsIcon, 156,
           "<name><img icon=presets> Presets</name> button displays a window where you can load and manage the "
           "available presets. Hold Ctrl while clicking to load a random preset instead.");
  // Tracks the last button made, which closes the group. With arrows but no random button that is
  // Next; with neither it is Presets itself.
  YBarButton* made = &presets;
  // The cast holds because Make creates nothing but YPresetBarButton objects.
  store.PresetsButton = static_cast<YPresetBarButton*>(&presets);
  if (showName > 0) {
    const YString& current = store.CurrentPreset.Name;
    // Sets the first caption by hand, as the store has not announced a change yet. An unnamed
    // current preset shows the store's default caption.
    static_cast<YPresetBarButton&>(presets).SetPresetCaption(current.IsEmpty() ? store.DefaultCaption : current,
                                                             kPresetsIcon, true);
    // The name takes the bar's spare width, up to a limit.
    presets.SetLayoutRatio(100);
    presets.SetMaximumWidth(320);
  }
  if (withMenu) {
    presets.Clicked.AddCallback(this, &YPresetButtons::OnPresetsButton);
  } else {
    presets.Clicked.AddCallback(this, &YPresetButtons::OnPresetsWindowButton);
  }
  if (withArrows) {
    // Previous is not recorded in made, since Next always follows it.
    Make(window, "Previous", kPreviousIcon, 157,
         "<name><img icon=lefttriangle> Left arrow</name> button loads the previous preset.")
        .Clicked.AddCallback(this, &YPresetButtons::OnPreviousButton);
    made = &Make(window, "Next", kNextIcon, 158,
                 "<name><img icon=righttriangle> Right arrow</name> button loads the next preset.");
    made->Clicked.AddCallback(this, &YPresetButtons::OnNextButton);
  }
  if (withRandom) {
    made = &Make(window, "Random", kRandomIcon, 159,
                 "<name><img icon=randomize> Randomize</name> button loads a random preset.");
    made->Clicked.AddCallback(this, &YPresetButtons::OnRandomButton);
  }
  made->SetEndsGroup(true);
  // Comes after the group end above, so Save and Create form a group of their own, closed by
  // Create.
  if (showName > 0 && ExtendedPresetTools.load(std::memory_order_relaxed)) AddStoreButtons(store, window);
  return &presets;
}

void YPresetButtons::AddClipboardButtons(YPresetManager& store, YControl& window) {
  store_ = &store;
  window_ = &window;
  Make(window, "Copy", 63, 165,
       "<name><img icon=clipboardcopy> Copy</name> button copies the settings onto the system clipboard.")
      .Clicked.AddCallback(this, &YPresetButtons::OnCopyButton);
  YBarButton& paste =
      Make(window, "Paste", 64, 165,
           "<name><img icon=clipboardpaste> Paste</name> button loads the settings from the system clipboard.");
  paste.Clicked.AddCallback(this, &YPresetButtons::OnPasteButton);
  paste.SetEndsGroup(true);
}

void YPresetButtons::AddStoreButtons(YPresetManager& store, YControl& window) {
  store_ = &store;
  window_ = &window;
  Make(window, "Save", kSaveIcon, 160,
       "<name><img icon=save> Save</name> button overwrites the selected preset with the current settings.")
      .Clicked.AddCallback(this, &YPresetButtons::OnSaveButton);
  YBarButton& create =
      Make(window, "Create", kCreateIcon, 161,
           "<name><img icon=add> Create</name> button stores the current settings as a new preset with a random name.");
  create.Clicked.AddCallback(this, &YPresetButtons::OnCreateButton);
  create.SetEndsGroup(true);
}

YBarButton* AddPresetButtons(YPresetButtons& bar, YPresetManager& store, YControl& panel) {
  // A showName of 0 keeps Add from making Save and Create itself, so the next call adds them
  // exactly once whatever ExtendedPresetTools says. It also turns the store's ShowPresetName off.
  YBarButton* presets = bar.Add(store, panel, 0, false, true, true);
  bar.AddStoreButtons(store, panel);
  return presets;
}

YBarButton* YPresetButtons::Find(const char* name) const {
  const YString wanted(name);
  // Names are not checked for duplicates when buttons are made; the earliest one wins.
  for (const auto& button : buttons_)
    if (button->GetName() == wanted) return button.get();
  return nullptr;
}

YControl* YPresetButtons::ClickedControl(const YBarButtonArgs& args) const noexcept {
  // The store hands the control on to the owner and to the boxes it shows, which take it for a
  // control: never the bar entry itself.
  if (args.button != nullptr) {
    if (YButton* made = args.button->GetControl()) return made;
  }
  return window_;
}

void YPresetButtons::OnPresetsButton(const YBarButtonArgs& args) {
  // The public handlers can be called directly, before an Add function has set a store.
  if (store_ == nullptr) return;
  YControl* control = ClickedControl(args);
  if ((GetKeyModifiers() & kKeyModifierControl) != 0) {
    store_->LoadRandomPreset(control);
    return;
  }
  if (control == nullptr || !store_->IsTargeted()) return;
  // Without the Edit row the menu returns only 0 or 1, so nonzero means the Presets row was
  // chosen. Loading a preset or adding one has been dealt with inside the call.
  if (ShowPresetsMenu(*store_, *control, false) != 0) store_->OpenPresetsWindow(control);
}
void YPresetButtons::OnPresetsWindowButton(const YBarButtonArgs& args) {
  if (store_ != nullptr) store_->OnPresetsButtonClick(ClickedControl(args));
}
void YPresetButtons::OnPreviousButton(const YBarButtonArgs& args) {
  if (store_ != nullptr) store_->LoadAdjacentPreset(ClickedControl(args), -1);
}
void YPresetButtons::OnNextButton(const YBarButtonArgs& args) {
  if (store_ != nullptr) store_->LoadAdjacentPreset(ClickedControl(args), +1);
}
void YPresetButtons::OnRandomButton(const YBarButtonArgs& args) {
  if (store_ != nullptr) store_->LoadRandomPreset(ClickedControl(args));
}
void YPresetButtons::OnCopyButton(const YBarButtonArgs& args) {
  if (store_ != nullptr) store_->ClipboardCopy(ClickedControl(args));
}
void YPresetButtons::OnPasteButton(const YBarButtonArgs& args) {
  if (store_ != nullptr) store_->ClipboardPaste(ClickedControl(args));
}
void YPresetButtons::OnSaveButton(const YBarButtonArgs& args) {
  if (store_ == nullptr) return;
  YControl* control = ClickedControl(args);
  // Only YException ends in the box; any other exception passes through to the caller.
  try {
    store_->SaveCurrentPreset(control);
  } catch (const YException& e) {
    ShowErrorMessage(control, e.GetMessage());
  }
}
void YPresetButtons::OnCreateButton(const YBarButtonArgs& args) {
  if (store_ == nullptr || !store_->IsTargeted()) return;
  YControl* control = ClickedControl(args);
  try {
    // The name is made inside the try and before CreatePreset starts, so a failure to get one is
    // reported too and leaves the store untouched.
    store_->CreatePreset(control, RandomPresetName());
  } catch (const YException& e) {
    ShowErrorMessage(control, e.GetMessage());
  }
}
